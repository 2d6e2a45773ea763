#include "controls/MainView.h"

#include <algorithm>

#include "controls/BaseControlPanel.h"
#include "core/codec/TextHelpers.h"
#include "platform/HostWindow.h"
#include "platform/InPlaceEdit.h"
#include "platform/InputCodes.h"

namespace {

constexpr int kLineStep = 5;  // pixels, not scaled by the DPI
constexpr int kPageStep = 30;
constexpr size_t kToolTipLength = 79;

CRectangle FromWindow(const CWindowRect& r)
{
    return CRectangle(r.left, r.top, r.right, r.bottom);
}

} // namespace

CMainView::CMainView() : m_ownWindow(std::make_unique<CHostWindow>(this)), m_window(m_ownWindow.get()) {}

CMainView::CMainView(CHostWindow& window) : m_window(&window)
{
    m_window->SetClient(this);
}

CMainView::~CMainView()
{
    if (m_panel && m_panel->GetHostWindow() == this)
        m_panel->SetHostWindow(nullptr);
    if (m_ownWindow)
        m_ownWindow.reset(); // hears nothing more from here on
    else if (m_window->GetClient() == this)
        m_window->SetClient(nullptr);
}

void CMainView::SetPanel(CBaseControlPanel* panel)
{
    // The panel shown before must not call back into this view.
    if (m_panel && m_panel != panel && m_panel->GetHostWindow() == this)
        m_panel->SetHostWindow(nullptr);
    m_panel = panel;
    if (m_panel) {
        m_panel->SetHostWindow(this);
        m_sizePending = false;
        Rebuild();
    } else {
        m_window->ShowScrollBar(ScrollBarKind::Horizontal, false);
        m_window->ShowScrollBar(ScrollBarKind::Vertical, false);
        m_horizontal.position = 0;
        m_vertical.position = 0;
    }
    m_window->InvalidateAll();
}

void CMainView::RedrawRects(const std::vector<CRectangle>& rects)
{
    if (!m_panel)
        return;
    SettleSize();
    for (const CRectangle& rect : rects) {
        if (rect.IsEmpty())
            continue;
        const CRectangle drawn = m_panel->RedrawRect(rect, true, true);
        m_window->InvalidateRect({drawn.left - m_horizontal.position, drawn.top - m_vertical.position,
                                  drawn.right - m_horizontal.position, drawn.bottom - m_vertical.position});
    }
    m_window->UpdateNow();
}

void CMainView::RedrawAll()
{
    if (!m_panel)
        return;
    SettleSize();
    m_panel->PrepareFullRedraw();
    // The whole content: parts scrolled out of view must not stay stale.
    const CSizeValue& content = m_panel->GetContentSize();
    m_panel->RedrawRect(CRectangle(0, 0, content.width, content.height), true, true);
    m_window->InvalidateAll();
}

void CMainView::RedrawDeferredRects()
{
    if (!m_panel)
        return;
    SettleSize();
    std::vector<CRectangle> kept;
    kept.swap(m_panel->GetDeferredRects());
    // Nothing of its own to show: what else is invalid paints when Qt asks,
    // not synchronously once per device batch.
    if (kept.empty())
        return;
    std::vector<CRectangle> once;
    once.reserve(kept.size());
    for (size_t i = 0; i < kept.size(); ++i) {
        const CRectangle& rect = kept[i];
        if (i > 0 && rect == CRectangle())
            continue;
        if (std::find(once.begin(), once.end(), rect) == once.end())
            once.push_back(rect);
    }
    RedrawRects(once);
}

const CScrollInfo& CMainView::GetScrollInfo(ScrollBarKind bar) const
{
    return bar == ScrollBarKind::Horizontal ? m_horizontal : m_vertical;
}

void CMainView::UpdateScrollBars()
{
    if (!m_panel)
        return;
    UpdateBar(ScrollBarKind::Horizontal);
    UpdateBar(ScrollBarKind::Vertical);
}

// Showing or hiding a bar resizes the client area, so the sizes are read
// after it.
void CMainView::UpdateBar(ScrollBarKind bar)
{
    const bool horizontal = bar == ScrollBarKind::Horizontal;
    auto client = [&] { return horizontal ? m_window->GetClientWidth() : m_window->GetClientHeight(); };
    auto content = [&] {
        const CSizeValue& size = m_panel->GetContentSize();
        return horizontal ? size.width : size.height;
    };
    CScrollInfo& info = horizontal ? m_horizontal : m_vertical;
    if (client() < content()) {
        m_window->ShowScrollBar(bar, true);
        info.minimum = 0;
        info.maximum = content();
        info.page = client();
        info.position = horizontal ? m_panel->GetScrollX() : m_panel->GetScrollY();
        m_window->SetScrollInfo(bar, info);
    } else {
        m_window->ShowScrollBar(bar, false);
        info.position = 0;
    }
}

void CMainView::OnPaint(CPaintTarget& target, const CWindowRect& clip)
{
    m_painted = true;
    SettleSize();
    if (m_panel)
        m_panel->Paint(target, FromWindow(clip));
}

void CMainView::SettleSize()
{
    if (!m_sizePending)
        return;
    m_sizePending = false;
    Rebuild();
}

void CMainView::DetachPanel(CBaseControlPanel* panel)
{
    if (panel == m_panel)
        m_panel = nullptr;
}

void CMainView::OnSize(int, int)
{
    if (!m_panel)
        return;
    if (m_rebuilding) {
        m_resizedWhileRebuilding = true;
        return;
    }
    // A window being laid out and shown for the first time passes through
    // sizes nobody sees: the panel is built once, for the size it is first
    // painted at, or as soon as anything asks it for its layout.
    if (!m_painted) {
        m_sizePending = true;
        return;
    }
    Rebuild();
}

// A scroll bar that comes or goes while the panel is rebuilt resizes the
// client area again. The panel is then rebuilt for the new size after the
// first rebuild has finished, never inside it, so that its layout always
// follows the last size. Each bar changes at most once a round, so a few
// rounds settle it.
void CMainView::Rebuild()
{
    m_rebuilding = true;
    for (int round = 0; round < 4 && m_panel; ++round) {
        m_resizedWhileRebuilding = false;
        m_panel->RebuildSurface(m_window->GetClientWidth(), m_window->GetClientHeight());
        UpdateScrollBars();
        if (!m_resizedWhileRebuilding)
            break;
    }
    m_rebuilding = false;
}

void CMainView::OnMouseEvent(int code, CWindowPoint point, unsigned keyFlags, int notches)
{
    if (!m_panel)
        return;
    SettleSize();
    std::vector<CRectangle> rects;
    m_panel->OnMouseEvent(code, CPointValue(point.x, point.y), keyFlags, rects, notches);
    RedrawRects(rects);
}

// The panel keeps its hovered control when the mouse leaves the window.
void CMainView::OnMouseLeave() {}

void CMainView::OnKeyDown(int virtualKey, unsigned keyFlags)
{
    if (!m_panel)
        return;
    SettleSize();
    std::vector<CRectangle> rects;
    m_panel->OnKeyDown(virtualKey, keyFlags, rects);
    RedrawRects(rects);
}

int NextScrollPosition(int code, int position, int thumbPosition, int end)
{
    switch (code) {
    case SB_LINEUP:
        position = std::max(position - kLineStep, 0);
        break;
    case SB_LINEDOWN:
        position = std::min(position + kLineStep, end);
        break;
    case SB_PAGEUP:
        position = std::max(position - kPageStep, 0);
        break;
    case SB_PAGEDOWN:
        position = std::min(position + kPageStep, end);
        break;
    case SB_THUMBPOSITION:
    case SB_THUMBTRACK:
        // The bar's range ends one past the last position that shows content.
        position = std::clamp(thumbPosition, 0, end);
        break;
    case SB_TOP:
        position = 0;
        break;
    case SB_BOTTOM:
        position = end;
        break;
    default:
        break;
    }
    return position;
}

void CMainView::OnScroll(ScrollBarKind bar, int code, int thumbPosition)
{
    if (!m_panel)
        return;
    SettleSize();
    const bool horizontal = bar == ScrollBarKind::Horizontal;
    const CSizeValue& content = m_panel->GetContentSize();
    const int last = horizontal ? content.width - m_window->GetClientWidth()
                                : content.height - m_window->GetClientHeight();
    const int end = std::max(last, 0);
    CScrollInfo& info = horizontal ? m_horizontal : m_vertical;
    const int position = NextScrollPosition(code, info.position, thumbPosition, end);
    info.position = position;
    if (horizontal)
        m_panel->SetScrollX(position);
    else
        m_panel->SetScrollY(position);
    m_window->SetScrollInfo(bar, info);
    m_window->InvalidateAll();
}

CString CMainView::GetToolTipText(CWindowPoint point)
{
    if (!m_panel)
        return {};
    SettleSize();
    CString text = Utf8ToCString(m_panel->GetToolTip(point.x, point.y));
    if (text.size() > kToolTipLength)
        text.resize(kToolTipLength);
    return text;
}

intptr_t CMainView::OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t)
{
    if (message == UWM_END_INPLACE_EDIT && m_panel)
        m_panel->EndInPlaceEdit(static_cast<int>(wParam));
    return 0;
}
