/*
 * Shows the system's link groups as list rows, where row n is group n, and lets the user pick and
 * rename them. The current group lives in the parameter behind m_address: a press writes the row
 * there and Draw reads it back into the selection. A double click opens an edit box over the
 * current row, and the box hands its text to CommitRename, which stores it in the group and marks
 * the system as modified.
 */
#include "shell/LinkListControl.h"

#include "controls/BaseControlPanel.h"
#include "controls/PanelHost.h"
#include "core/codec/DpiScale.h"
#include "core/system/Core.h"
#include "core/system/LinkGroup.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/ParameterRouter.h"
#include "platform/InputCodes.h"

namespace {

constexpr int kEditorId = 1067;

CRectangle Grown(const CRectangle& r)
{
    return CRectangle(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
}

} // namespace

CLinkListControl::CLinkListControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t left,
                                   int32_t top, int32_t right, int32_t bottom)
    : CScrollableListControl(owner, address, 0, left, top, right, bottom)
{
    UseLinkListLook();
    SetSelectionColour(static_cast<int32_t>(0xFF2B2B2Bu));
}

// The box closes without ending, so a rename still open stores nothing.
CLinkListControl::~CLinkListControl() = default;

int CLinkListControl::CurrentGroup()
{
    CParameterRouter* router = GetRouter();
    // Without a router the answer is -1, which Draw and BeginRename treat as no current group.
    return router ? router->GetParameterValue(m_address).value : -1;
}

void CLinkListControl::Draw(CSurface& surface, CGraphics& graphics, const CRectangle& clip)
{
    const int current = CurrentGroup();
    // The selection follows the parameter at each draw, so a change made elsewhere shows too. A
    // value outside the rows leaves the old selection.
    if (current >= 0 && current < GetItemCount())
        m_selection = static_cast<uint32_t>(current);
    CScrollableListControl::Draw(surface, graphics, clip);
}

void CLinkListControl::OnMouse(int code, const CPointValue& point, unsigned keyFlags,
                               std::vector<CRectangle>& rects, int notches)
{
    // Read before the base class handles the event, since that call may start or end a drag. A
    // press that belongs to a drag must not pick a row as well.
    const bool wasDragging = m_dragging;
    CScrollableListControl::OnMouse(code, point, keyFlags, rects, notches);
    switch (code) {
    case MouseLeftDown: {
        if (!m_rect.PtInRect(point) || !IsVisible() || wasDragging || m_dragging)
            return;
        m_pressed = true;
        rects.push_back(m_rect);
        m_owner->SetCapturedControl(this);
        const int n = GetItemCount();
        // A press below the last row matches nothing: the control is pressed and captured, but the
        // current group stays.
        for (int row = 0; row < n; ++row) {
            if (!GetRowRect(row).PtInRect(point))
                continue;
            if (CParameterRouter* router = GetRouter())
                router->SetParameterValue(CParameterValue(m_address, row, ValueKind::Enumeration), rects, m_owner,
                                          true, false, true);
            m_selection = static_cast<uint32_t>(row);
            return;
        }
        return;
    }
    case MouseLeftUp:
        m_pressed = false;
        rects.push_back(m_rect);
        m_owner->SetCapturedControl(nullptr);
        return;
    case MouseLeftDoubleClick:
        // Renames the current group, not the row under the pointer; the first press of the double
        // click has normally made them the same.
        if (m_rect.PtInRect(point) && IsVisible() && !m_editor.IsOpen())
            BeginRename();
        return;
    default:
        return;
    }
}

CRectangle CLinkListControl::OnParameterChanged(const CParameterValue& value)
{
    // The whole list is repainted for a change, and an empty rectangle is returned when the value
    // has no kind or the list is hidden.
    return value.kind != ValueKind::None && IsVisible() ? m_rect : CRectangle();
}

int CLinkListControl::GetItemCount()
{
    CCore* core = m_owner->GetCore();
    return core ? static_cast<int>(core->GetLinkGroups().size()) : 0;
}

std::string CLinkListControl::GetItemText(int row)
{
    CCore* core = m_owner->GetCore();
    const CLinkGroup* group = core ? core->GetLinkGroup(row) : nullptr;
    return group ? group->GetName() : std::string();
}

void CLinkListControl::BeginRename()
{
    CCore* core = m_owner->GetCore();
    CPanelHost* host = m_owner->GetHostWindow();
    CHostWindow* window = host ? host->GetHostWindow() : nullptr;
    const int current = CurrentGroup();
    const CLinkGroup* group = core ? core->GetLinkGroup(current) : nullptr;
    if (!group || !window)
        return;
    // Remembered because the current group may change while the box is open, and the text belongs
    // to the group it was opened for.
    m_renamedGroup = current;
    const CRectangle r = Grown(GetRowRect(current));
    const int x = m_owner->GetScrollX();
    const int y = m_owner->GetScrollY();
    // Row rectangles are in panel coordinates and the box needs window ones, so the scroll offset
    // is taken off: a grown top of 399 with the panel scrolled by 150 gives 249.
    m_editor.CreateEditor(*window, CRectangle(r.left - x, r.top - y, r.right - x, r.bottom - y), kEditorId, this,
                          m_font, group->GetName());
}

void CLinkListControl::CommitRename(const std::string& text)
{
    CCore* core = m_owner->GetCore();
    // Looked up again rather than kept as a pointer, so a group that no longer exists drops the
    // text.
    CLinkGroup* group = core ? core->GetLinkGroup(m_renamedGroup) : nullptr;
    if (!group)
        return;
    group->SetName(text);
    // A renamed link is part of the system file, so closing should ask.
    core->SetModified(true);
    core->PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
}
