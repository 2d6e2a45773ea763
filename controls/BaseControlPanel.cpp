/*
 * Draws controls into an off-screen surface and turns host input into calls on those controls. A
 * host first has the surface built, which also sizes and draws the content; after that, events
 * yield rectangles, a redraw refreshes them on the surface, and Paint copies the surface to the
 * target. The captured, focused and hovered pointers decide who receives input, and they point
 * into the same owned storage as the lists, so removal has to clear both. Client points become
 * content points by adding the scroll position.
 */
#include "controls/BaseControlPanel.h"

#include <algorithm>

#include "controls/BaseControl.h"
#include "controls/PanelHost.h"
#include "core/system/Core.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"
#include "platform/PaintTarget.h"

namespace {

constexpr uint32_t kBackground = 0xFF141464u; // red 20, green 20, blue 100

} // namespace

// A null router falls back to the core, so m_router is null only if both are. m_drawn starts out
// pointing at a member of this same object; taking the address before that list is constructed is
// fine because nothing is read through it yet.
CBaseControlPanel::CBaseControlPanel(CCore* core, CParameterRouter* router)
    : m_core(core), m_router(router ? router : core), m_drawn(&m_controls)
{
}

CBaseControlPanel::~CBaseControlPanel()
{
    // The destructor body runs before any member is destroyed, so the host lets go of the panel
    // while its controls and surface still exist.
    if (m_host)
        m_host->DetachPanel(this);
}

void CBaseControlPanel::Adopt(std::unique_ptr<CBaseControl> control, uint32_t lists)
{
    CBaseControl* raw = control.get();
    m_owned.push_back(std::move(control));
    if (lists & kAllList)
        m_controls.push_back(raw);
    if (lists & kMeterList)
        m_meters.push_back(raw);
    // When the drawn list is m_controls itself, a control filed under both kAllList and kDrawnList
    // was already added above, and a second entry would draw it twice. With kDrawnList alone it is
    // added here, and then it is also hit-tested. If m_drawn points at a separate view, both lists
    // get the control.
    if ((lists & kDrawnList) && !(m_drawn == &m_controls && (lists & kAllList)))
        m_drawn->push_back(raw);
    if (lists & kTabList)
        m_tabOrder.push_back(raw);
}

CRectangle CBaseControlPanel::RemoveControl(CBaseControl* control)
{
    // The pointer is only compared until it is found among the owned controls, so one that belongs
    // to another panel is never dereferenced.
    const auto owned = std::find_if(m_owned.begin(), m_owned.end(),
                                    [&](const std::unique_ptr<CBaseControl>& entry) { return entry.get() == control; });
    if (owned == m_owned.end())
        return {};
    // m_drawn may be the same vector as m_controls; the second pass then finds nothing to erase.
    for (std::vector<CBaseControl*>* list : {&m_controls, &m_meters, m_drawn, &m_tabOrder})
        list->erase(std::remove(list->begin(), list->end(), control), list->end());
    for (CBaseControl** held : {&m_captured, &m_focused, &m_hovered})
        if (*held == control)
            *held = nullptr;
    // Read before the erase below, which destroys the control.
    const CRectangle rect = control->GetRect();
    m_owned.erase(owned);
    return rect;
}

bool CBaseControlPanel::Paint(CPaintTarget& target, const CRectangle& clip)
{
    if (!m_surface)
        return false;
    // The source position is the clip moved by the scroll: with m_scroll.y at 100 and clip.top at
    // 20, copying starts at surface row 120 and lands at row 20 of the target.
    target.CopyFromSurface(*m_surface, m_scroll.x + clip.left, m_scroll.y + clip.top,
                           {clip.left, clip.top, clip.right, clip.bottom});
    return true;
}

CRectangle CBaseControlPanel::RedrawRect(const CRectangle& rect, bool returnRect, bool drawBackground)
{
    // Goes through the virtual GetControls, so a derived panel can choose which list is drawn.
    return Redraw(*GetControls(), rect, returnRect, drawBackground);
}

CRectangle CBaseControlPanel::RedrawMeterRect(const CRectangle& rect, bool returnRect, bool)
{
    return Redraw(m_meters, rect, returnRect, false);
}

CRectangle CBaseControlPanel::Redraw(const std::vector<CBaseControl*>& list, const CRectangle& rect, bool returnRect,
                                     bool drawBackground)
{
    if (!m_graphics || !m_graphics->IsValid())
        return {};
    // Only left and top are clamped: a request of (-5, -3, 20, 10) gives a clip of (0, 0, 20, 10).
    // Controls are tested against this clip and handed it, and it is also the rectangle returned.
    CRectangle clip = rect;
    clip.left = std::max(clip.left, 0);
    clip.top = std::max(clip.top, 0);
    m_graphics->SetDeviceClip(rect.left, rect.top, rect.right, rect.bottom);
    if (drawBackground)
        DrawBackground(clip);
    // By index: a control may change the list it is drawn from.
    for (size_t i = 0; i < list.size(); ++i) {
        CBaseControl* control = list[i];
        if (control->IsVisible() && control->GetRect().Intersects(clip))
            control->Draw(*m_surface, *m_graphics, clip);
    }
    // Without this the next drawing on the same graphics would stay confined to the rectangle just
    // redrawn.
    m_graphics->ResetDeviceClip();
    return returnRect ? clip : CRectangle();
}

void CBaseControlPanel::DrawBackground(const CRectangle& clip)
{
    if (!m_graphics)
        return;
    // Hard edges: a smoothed fill would only half cover the border pixels,
    // leaving a trace of what was there before.
    const SmoothingMode mode = m_graphics->GetSmoothingMode();
    m_graphics->SetSmoothingMode(SmoothingMode::None);
    m_graphics->FillRectangle(CBrush(kBackground),
                              CRectF(static_cast<float>(clip.left), static_cast<float>(clip.top),
                                     static_cast<float>(clip.Width()), static_cast<float>(clip.Height())));
    m_graphics->SetSmoothingMode(mode);
}

// Needs m_contentSize to be current, since the scroll position is clamped against it. With content
// 500 high, a client height of 200 and a scroll of 400, the sum 600 passes the end and the scroll
// drops to 300. Content smaller than the client would give a negative result, so it becomes 0.
void CBaseControlPanel::OnSize(const CRectangle& client)
{
    m_visibleSize.SetSize(client.Width(), client.Height());
    // Never scrolled past the end of the content, nor before its start.
    if (m_visibleSize.width + m_scroll.x > m_contentSize.width)
        m_scroll.x = std::max(m_contentSize.width - m_visibleSize.width, 0);
    if (m_visibleSize.height + m_scroll.y > m_contentSize.height)
        m_scroll.y = std::max(m_contentSize.height - m_visibleSize.height, 0);
    if (m_host)
        m_host->UpdateScrollBars();
}

CBaseControl* CBaseControlPanel::ControlAt(const std::vector<CBaseControl*>& list, const CPointValue& point)
{
    // The first match wins, so list order settles overlaps. Because edges count as inside, a point
    // at x = 10 belongs to whichever of two neighbours spanning 0 to 10 and 10 to 20 comes first.
    for (CBaseControl* control : list)
        if (control->IsVisible() && control->GetBoundingRect().PtInRect(point))
            return control;
    return nullptr;
}

bool CBaseControlPanel::IsInTabOrder(const CBaseControl* control) const
{
    return std::find(m_tabOrder.begin(), m_tabOrder.end(), control) != m_tabOrder.end();
}

void CBaseControlPanel::OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags,
                                     std::vector<CRectangle>& rects, int notches)
{
    const CPointValue content = point + m_scroll;
    // A captured control receives every event wherever the point lies, and focus and hover stay as
    // they were until it releases the mouse.
    if (m_captured) {
        m_captured->OnMouse(code, content, keyFlags, rects, notches);
        return;
    }

    // A press outside every visible tab control leaves found null and so clears the focus. Panels
    // without a tab order skip this and keep whatever focus was set.
    if (code == MouseLeftDown && !m_tabOrder.empty()) {
        CBaseControl* found = nullptr;
        for (CBaseControl* control : *m_drawn) {
            if (control->IsVisible() && IsInTabOrder(control) && control->GetBoundingRect().PtInRect(content)) {
                found = control;
                break;
            }
        }
        // The control that loses the focus this way is not told: only Tab
        // calls OnFocusLost.
        if (m_focused)
            rects.push_back(m_focused->GetRect());
        m_focused = found;
    }

    if (code == MouseMove) {
        CBaseControl* found = ControlAt(m_controls, content);
        // Acts only when the control under the pointer changes, so moving within one control
        // causes no repaint. The old control is told before the new one, and moving onto empty
        // content leaves none hovered.
        if (found != m_hovered) {
            if (m_hovered)
                rects.push_back(m_hovered->OnMouseLeave());
            if (found)
                rects.push_back(found->OnMouseEnter());
            m_hovered = found;
        }
    }

    if (CBaseControl* target = ControlAt(m_controls, content))
        target->OnMouse(code, content, keyFlags, rects, notches);
}

CRectangle CBaseControlPanel::OnMouseLeave()
{
    if (!m_hovered)
        return {};
    CBaseControl* control = m_hovered;
    // Cleared first, so the panel no longer counts the control as hovered while its handler runs,
    // and a later move back over it enters it afresh.
    m_hovered = nullptr;
    return control->OnMouseLeave();
}

void CBaseControlPanel::CollectChanged(const std::vector<CBaseControl*>& list, const CParameterValue& value,
                                       std::vector<CRectangle>& rects)
{
    // Deferring only redirects the rectangles. Each matching control is still told of the value at
    // once, so its state is current when the deferred area is finally drawn.
    const bool deferring = m_core && m_core->IsDeferringRedraws();
    for (size_t i = 0; i < list.size(); ++i) {
        CBaseControl* control = list[i];
        if (!control->Matches(value))
            continue;
        const CRectangle rect = control->OnParameterChanged(value);
        (deferring ? m_deferredRects : rects).push_back(rect);
    }
}

void CBaseControlPanel::OnParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects)
{
    CollectChanged(m_controls, value, rects);
}

void CBaseControlPanel::OnMeterParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects)
{
    CollectChanged(m_meters, value, rects);
}

bool CBaseControlPanel::IsDragArea(const CPointValue&)
{
    return false;
}

void CBaseControlPanel::PrepareFullRedraw() {}

int32_t CBaseControlPanel::GetPrimaryColour()
{
    return 0;
}

int32_t CBaseControlPanel::GetSecondaryColour()
{
    return 0;
}

int32_t CBaseControlPanel::GetAccentColour()
{
    return -1; // opaque white
}

void CBaseControlPanel::EndInPlaceEdit(int) {}

bool CBaseControlPanel::HitTest(int x, int y)
{
    // OnMouseEvent would hand the event to the captured control at any position, so every point
    // counts as a hit during a capture.
    if (m_captured)
        return true;
    const CPointValue point(x, y);
    return std::any_of(m_controls.begin(), m_controls.end(),
                       [&](CBaseControl* control) { return control->GetBoundingRect().PtInRect(point); });
}

std::string CBaseControlPanel::GetToolTip(int x, int y)
{
    // Searches the drawn list rather than m_controls, so a panel showing its own view gives
    // tooltips only for what that view contains.
    const CBaseControl* control = ControlAt(*m_drawn, CPointValue(x, y) + m_scroll);
    return control ? control->GetToolTip() : std::string();
}

void CBaseControlPanel::SetScrollX(int x)
{
    m_scroll.x = x;
}

void CBaseControlPanel::SetScrollY(int y)
{
    m_scroll.y = y;
}

int CBaseControlPanel::GetScrollX()
{
    return m_scroll.x;
}

int CBaseControlPanel::GetScrollY()
{
    return m_scroll.y;
}

std::vector<CBaseControl*>* CBaseControlPanel::GetControls()
{
    return m_drawn;
}

void CBaseControlPanel::PanelHook(int) {}

CSizeValue CBaseControlPanel::SetContentSize(const CSizeValue& requested)
{
    m_contentSize = requested;
    return m_contentSize;
}

void CBaseControlPanel::RebuildSurface(int width, int height)
{
    // The graphics draw on the surface and must be released before it.
    m_graphics.reset();
    m_surface.reset();
    // The content may come out larger than the client area, and the surface takes the content
    // size. It must be set before OnSize, which limits the scroll by it.
    const CSizeValue content = SetContentSize(CSizeValue(width, height));
    m_surface = std::make_unique<CSurface>(content.width, content.height);
    m_graphics = std::make_unique<CGraphics>(*m_surface);
    OnSize(CRectangle(0, 0, width, height));
    // The whole content, not only the client area: a panel taller than its
    // host shows the rest when scrolled.
    RedrawRect(CRectangle(0, 0, content.width, content.height), false, true);
    // The first full redraw happens before smoothing is switched on.
    m_graphics->SetSmoothingMode(SmoothingMode::HighQuality);
}

void CBaseControlPanel::OnKeyDown(int virtualKey, unsigned keyFlags, std::vector<CRectangle>& rects)
{
    if (!m_focused)
        return;
    switch (virtualKey) {
    case VK_TAB: {
        CBaseControl* next =
            (keyFlags & MK_SHIFT) ? GetPrevTabControl(m_focused) : GetNextTabControl(m_focused);
        if (!next)
            return;
        // The focus mark has to vanish from one control and appear on the other, so both
        // rectangles are reported. With a single control in the tab order, next is that same
        // control: it is told of the loss and keeps the focus.
        rects.push_back(m_focused->GetRect());
        m_focused->OnFocusLost();
        m_focused = next;
        rects.push_back(m_focused->GetRect());
        break;
    }
    case VK_RETURN: {
        // Kept in a local so that both rectangles belong to the same control even if OnEnter moves
        // the focus. Taking one before and one after covers a control that changes size or place.
        CBaseControl* control = m_focused;
        rects.push_back(control->GetRect());
        control->OnEnter();
        rects.push_back(control->GetRect());
        break;
    }
    case VK_ESCAPE:
    case VK_LEFT:
    case VK_UP:
    case VK_RIGHT:
    case VK_DOWN:
        rects.push_back(m_focused->OnKey(virtualKey, keyFlags));
        break;
    default:
        break;
    }
}

CBaseControl* CBaseControlPanel::GetNextTabControl(const CBaseControl* control) const
{
    const auto it = std::find(m_tabOrder.begin(), m_tabOrder.end(), control);
    if (it == m_tabOrder.end())
        return nullptr;
    // With tab order A, B, C the control after C is A, and a lone control is its own successor.
    return std::next(it) == m_tabOrder.end() ? m_tabOrder.front() : *std::next(it);
}

CBaseControl* CBaseControlPanel::GetPrevTabControl(const CBaseControl* control) const
{
    const auto it = std::find(m_tabOrder.begin(), m_tabOrder.end(), control);
    if (it == m_tabOrder.end())
        return nullptr;
    return it == m_tabOrder.begin() ? m_tabOrder.back() : *std::prev(it);
}

void CBaseControlPanel::CloseWindow()
{
    if (!m_shownInWindow || !m_host)
        return;
    // Cleared before the host is called, so a repeated call, even one made while the window is
    // closing, returns at the check above.
    m_shownInWindow = false;
    m_host->CloseHostWindow();
}
