#include "shell/ControlDialog.h"

#include <algorithm>

#include <QWidget>

#include "controls/BaseControlPanel.h"
#include "controls/MainView.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/MessageWindowInterface.h"
#include "platform/HostWindow.h"
#include "platform/InputCodes.h"
#include "platform/QtHostWindow.h"
#include "shell/ScreenFit.h"

namespace {

// The value edit box and the lists' name edit boxes.
constexpr int kValueEditId = 1066;
constexpr int kNameEditId = 1067;

bool IsEditKey(int virtualKey)
{
    switch (virtualKey) {
    case VK_TAB:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
    case VK_RETURN:
    case VK_ESCAPE:
        return true;
    default:
        return false;
    }
}

CWindowRect ToWindow(const CRectangle& r)
{
    return {r.left, r.top, r.right, r.bottom};
}

} // namespace

CControlDialog::CControlDialog(CBaseControlPanel* panel, CMessageWindowInterface* mainWindow)
    : m_panel(panel), m_mainWindow(mainWindow), m_window(std::make_unique<CHostWindow>(this))
{
    if (m_panel) {
        m_panel->SetHostWindow(this);
        m_panel->SetShownInWindow(true);
    }
    m_window->SetCloseHandler([this] { OnCancel(); });
}

CControlDialog::~CControlDialog()
{
    if (m_panel) {
        m_panel->SetShownInWindow(false);
        if (m_panel->GetHostWindow() == this)
            m_panel->SetHostWindow(nullptr);
    }
    if (m_destroyed)
        m_destroyed(this);
}

void CControlDialog::Create()
{
    if (m_panel) {
        // At the preferred size where the window stands, as far as the screen
        // holds it; the rest of the panel scrolls.
        const CSizeValue& preferred = m_panel->GetPreferredSize();
        QWidget& frame = *platform::FrameWidget(*m_window);
        const QRect fitted =
            FitOnScreen(frame, QRect(frame.geometry().topLeft(), QSize(preferred.width, preferred.height)));
        m_window->SetMinimumWindowSize(std::min(preferred.width, fitted.width()),
                                       std::min(preferred.height, fitted.height()));
        m_window->SetWindowSize(fitted.width(), fitted.height());
        frame.setGeometry(fitted); // placed without its frame, as fitted
        // The window may have had that size already, and then heard nothing.
        OnSize(m_window->GetClientWidth(), m_window->GetClientHeight());
        UpdateTitle();
    }
    m_window->Show();
}

void CControlDialog::DestroyWindow()
{
    m_window.reset();
    delete this;
}

void CControlDialog::DetachPanel(CBaseControlPanel* panel)
{
    if (panel == m_panel)
        m_panel = nullptr;
}

void CControlDialog::UpdateTitle()
{
    if (m_panel)
        m_window->SetWindowTitle(Utf8ToCString(m_panel->GetPanelName()));
}

void CControlDialog::InvalidateRects(const std::vector<CRectangle>& rects)
{
    if (!m_panel)
        return;
    std::vector<CRectangle> once;
    once.reserve(rects.size());
    for (const CRectangle& rect : rects)
        if (std::find(once.begin(), once.end(), rect) == once.end())
            once.push_back(rect);
    const CCore* core = m_panel->GetCore();
    const bool meters = core && core->IsApplyingDeviceBatch();
    for (const CRectangle& rect : once) {
        if (rect.Width() == 0 || rect.Height() == 0)
            continue;
        const CRectangle drawn = meters ? m_panel->RedrawMeterRect(rect, true, true) : m_panel->RedrawRect(rect, true, true);
        m_window->InvalidateRect(ToWindow(drawn));
    }
    m_window->UpdateNow();
}

void CControlDialog::RedrawDeferredRects()
{
    if (!m_panel)
        return;
    std::vector<CRectangle> deferred;
    deferred.swap(m_panel->GetDeferredRects());
    InvalidateRects(deferred);
}

void CControlDialog::RedrawAll()
{
    if (!m_panel)
        return;
    const CWindowRect client = m_window->GetClientRect();
    m_panel->PrepareFullRedraw();
    const CRectangle drawn =
        m_panel->RedrawRect(CRectangle(client.left, client.top, client.right, client.bottom), true, true);
    m_window->InvalidateRect(ToWindow(drawn));
}

void CControlDialog::OnOK()
{
    PostClose();
}

void CControlDialog::OnCancel()
{
    PostClose();
}

void CControlDialog::PostClose()
{
    if (m_mainWindow)
        m_mainWindow->PostMessage(UWM_CLOSE_CONTROL_DIALOG, reinterpret_cast<uintptr_t>(this), 0);
}

void CControlDialog::OnPaint(CPaintTarget& target, const CWindowRect& clip)
{
    if (!m_panel)
        return;
    CRectangle box(clip.left, clip.top, clip.right, clip.bottom); // normalised
    m_panel->Paint(target, box);
}

// A scroll bar that comes or goes resizes the client area again, and the
// window hears of it from within; each bar changes at most once a round, so a
// few rounds settle it.
void CControlDialog::OnSize(int, int)
{
    if (!m_panel)
        return;
    if (m_fitting) {
        m_refit = true;
        return;
    }
    m_fitting = true;
    for (int round = 0; round < 4 && m_panel; ++round) {
        m_refit = false;
        Fit();
        if (!m_refit)
            break;
    }
    m_fitting = false;
    m_window->InvalidateAll();
}

// The panel is laid out at the client size, but never below its preferred
// size: a smaller window shows bars and scrolls over it.
void CControlDialog::Fit()
{
    const CSizeValue& preferred = m_panel->GetPreferredSize();
    const int width = m_window->GetClientWidth();
    const int height = m_window->GetClientHeight();
    const int layoutWidth = std::max(width, preferred.width);
    const int layoutHeight = std::max(height, preferred.height);
    if (layoutWidth != m_builtWidth || layoutHeight != m_builtHeight) {
        m_builtWidth = layoutWidth;
        m_builtHeight = layoutHeight;
        // The rebuild starts the panel at its origin; the bars keep their place.
        const int x = m_panel->GetScrollX(), y = m_panel->GetScrollY();
        m_panel->RebuildSurface(layoutWidth, layoutHeight);
        m_panel->SetScrollX(x);
        m_panel->SetScrollY(y);
    }
    UpdateBar(ScrollBarKind::Horizontal, width, ContentWidth());
    UpdateBar(ScrollBarKind::Vertical, height, layoutHeight);
}

// A panel may lay a view out wider than the size it was built at.
int CControlDialog::ContentWidth() const
{
    return std::max(m_builtWidth, m_panel->GetContentSize().width);
}

void CControlDialog::UpdateScrollBars()
{
    if (!m_panel || m_fitting || m_builtWidth < 0)
        return;
    UpdateBar(ScrollBarKind::Horizontal, m_window->GetClientWidth(), ContentWidth());
}

void CControlDialog::UpdateBar(ScrollBarKind bar, int client, int content)
{
    const bool horizontal = bar == ScrollBarKind::Horizontal;
    const bool shown = client < content;
    const int position =
        shown ? std::clamp(horizontal ? m_panel->GetScrollX() : m_panel->GetScrollY(), 0, content - client) : 0;
    SetScroll(bar, position);
    m_window->ShowScrollBar(bar, shown);
    if (shown)
        m_window->SetScrollInfo(bar, CScrollInfo{0, content, client, position});
}

void CControlDialog::SetScroll(ScrollBarKind bar, int position)
{
    if (bar == ScrollBarKind::Horizontal)
        m_panel->SetScrollX(position);
    else
        m_panel->SetScrollY(position);
}

void CControlDialog::OnScroll(ScrollBarKind bar, int code, int thumbPosition)
{
    if (!m_panel || !m_window->IsScrollBarShown(bar))
        return;
    const bool horizontal = bar == ScrollBarKind::Horizontal;
    const int client = horizontal ? m_window->GetClientWidth() : m_window->GetClientHeight();
    const int content = horizontal ? ContentWidth() : m_builtHeight;
    const int current = horizontal ? m_panel->GetScrollX() : m_panel->GetScrollY();
    const int position = NextScrollPosition(code, current, thumbPosition, std::max(content - client, 0));
    SetScroll(bar, position);
    m_window->SetScrollInfo(bar, CScrollInfo{0, content, client, position});
    m_window->InvalidateAll();
}

void CControlDialog::OnMouseEvent(int code, CWindowPoint point, unsigned keyFlags, int notches)
{
    switch (code) {
    case MouseLeftDown:
    case MouseLeftUp:
    case MouseRightDown:
    case MouseMove:
    case MouseLeftDoubleClick:
        notches = 0;
        break;
    case MouseWheel:
        break;
    default:
        return; // the window hands on no other mouse message
    }
    if (!m_panel)
        return;
    std::vector<CRectangle> rects;
    m_panel->OnMouseEvent(code, CPointValue(point.x, point.y), keyFlags, rects, notches);
    InvalidateRects(rects);
}

// Tab, the arrows, Enter and Escape belong to an open edit box, so that they
// commit, cancel or move within it and never close the window.
void CControlDialog::OnKeyDown(int virtualKey, unsigned keyFlags)
{
    // Alt would take the keyboard to the window's menu: an open edit box is
    // committed first, and the panel never sees the key.
    if (virtualKey == VK_MENU) {
        if (!m_window->SendKeyToEditBox(kValueEditId, VK_RETURN))
            m_window->SendKeyToEditBox(kNameEditId, VK_RETURN);
        return;
    }
    if (IsEditKey(virtualKey) &&
        (m_window->SendKeyToEditBox(kValueEditId, virtualKey) || m_window->SendKeyToEditBox(kNameEditId, virtualKey)))
        return;
    if (!m_panel)
        return;
    std::vector<CRectangle> rects;
    m_panel->OnKeyDown(virtualKey, keyFlags, rects);
    InvalidateRects(rects);
}

intptr_t CControlDialog::OnWindowMessage(uint32_t message, uintptr_t wParam, intptr_t)
{
    if (message == UWM_END_INPLACE_EDIT && m_panel)
        m_panel->EndInPlaceEdit(static_cast<int>(wParam));
    return 0;
}
