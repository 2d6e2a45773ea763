/*
 * Shows the core's snapshots as rows of names, selects one on a click and renames the current one
 * on a double click. It keeps no copy of the list: the count comes from the core, the names and
 * the current index from the parameter router, each time they are needed. Selections and new names
 * go back through the router too, as commands told apart by their code.
 */
#include "shell/SnapshotListControl.h"

#include "controls/BaseControlPanel.h"
#include "controls/PanelHost.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"

namespace {

constexpr int kEditorId = 1067;
constexpr int32_t kRename = 25;
constexpr int32_t kName = 27;
constexpr int32_t kSelect = 28;

// Only the code and the index vary. The index picks a snapshot when a name is read; the other
// commands leave it at 0.
CParameterAddress Command(int32_t code, int32_t index = 0)
{
    return CParameterAddress(-2, 0, 0, code, index, 0);
}

// Room for the rename box to reach one pixel past the row on each side, at any screen resolution.
CRectangle Grown(const CRectangle& r)
{
    return CRectangle(r.left - 1, r.top - 1, r.right + 1, r.bottom + 1);
}

} // namespace

CSnapshotListControl::CSnapshotListControl(CBaseControlPanel* owner, const CParameterAddress* address, int32_t left,
                                           int32_t top, int32_t right, int32_t bottom)
    : CBaseControl(owner, left, top, right, bottom, address, 0)
{
    // Used for the rename box; Draw names the font and size of the rows itself.
    m_font.Set("Oxygen", CColour(255, 255, 255, 255), 11.0f);
}

// The box closes without ending, so a rename still open stores nothing.
CSnapshotListControl::~CSnapshotListControl() = default;

int CSnapshotListControl::SnapshotCount() const
{
    const CCore* core = m_owner->GetCore();
    return core ? static_cast<int>(core->GetSnapshots().size()) : 0;
}

// Without a router the result is -1, which matches no row in Draw and keeps BeginRename from
// opening.
int CSnapshotListControl::CurrentSnapshot() const
{
    CParameterRouter* router = GetRouter();
    return router ? router->GetParameterValue(Command(kSelect)).value : -1;
}

std::string CSnapshotListControl::SnapshotName(int index) const
{
    CParameterRouter* router = GetRouter();
    return router ? router->GetParameterValue(Command(kName, index)).text : std::string();
}

// Rows follow each other without gaps, each bottom being the next top. At 96 dpi the margin is 2
// pixels and the right edge lies 3 inside the control. Nothing is checked against the row count or
// the control's bottom, so callers have to do that.
CRectangle CSnapshotListControl::GetRowRect(int row) const
{
    const int dpi = GetScreenDpi();
    const int m = dpi / 48;
    const int h = ScaleForDpi(14);
    return CRectangle(m_rect.left + m, m_rect.top + m + row * h, m_rect.right - dpi / 96 - m,
                      m_rect.top + m + (row + 1) * h);
}

void CSnapshotListControl::Draw(CSurface&, CGraphics& graphics, const CRectangle&)
{
    if (!m_visible)
        return;
    const int dpi = GetScreenDpi();
    FillRoundRect(graphics, m_rect, dpi / 24, m_backgroundColour);
    DrawRoundRect(graphics, m_rect, dpi / 24, static_cast<unsigned>(dpi / 48), m_frameColour);

    // Rows past the bottom cannot be clicked, so they are not shown either.
    const CClipRegion saved = graphics.GetClip();
    // A last row that fits only in part is cut at the control's edge.
    graphics.IntersectClip(ToRectF(m_rect));
    const int current = CurrentSnapshot();
    const int n = SnapshotCount();
    for (int i = 0; i < n; ++i) {
        const CRectangle row = GetRowRect(i);
        if (row.top >= m_rect.bottom)
            break;
        // Filled before the text, which would otherwise be covered.
        if (i == current)
            graphics.FillRectangle(CBrush(m_selectionColour.GetARGB()), ToRectF(row));
        DrawTextInRect(graphics, row, "Oxygen", 12, SnapshotName(i), kTextAlignLeft | 0x20, m_textColour);
    }
    // The same graphics object serves whatever is drawn next, so the narrower clip must not stay.
    graphics.SetClip(saved);
}

void CSnapshotListControl::OnMouse(int code, const CPointValue& point, unsigned, std::vector<CRectangle>& rects,
                                   int)
{
    switch (code) {
    case MouseLeftDown: {
        m_pressed = true;
        rects.push_back(m_rect);
        // Captured before the hit test, so even a press that selects nothing is paired with the
        // release in MouseLeftUp, wherever the button is let go.
        m_owner->SetCapturedControl(this);
        if (!m_rect.PtInRect(point) || !m_visible)
            return;
        // Rows are tried from the top and the first that holds the point wins. A click below the
        // last row leaves the selection alone, while one on the current row sends it again.
        const int n = SnapshotCount();
        for (int i = 0; i < n; ++i) {
            if (!GetRowRect(i).PtInRect(point))
                continue;
            if (CParameterRouter* router = GetRouter())
                router->SetParameterValue(CParameterValue(Command(kSelect), i, ValueKind::Enumeration), rects,
                                          m_owner, true, false, true);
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
        // The point only has to be inside the control: the current snapshot is renamed, even when
        // the double click lands below the rows. Normally the first click has just selected the
        // row under the cursor.
        if (m_rect.PtInRect(point) && m_visible && !m_editor.IsOpen())
            BeginRename();
        return;
    default:
        return;
    }
}

// The value's address is not looked at: a value of any kind but None gives the whole list, since a
// change may affect more than one row. A hidden control gives an empty rectangle.
CRectangle CSnapshotListControl::OnParameterChanged(const CParameterValue& value)
{
    return value.kind != ValueKind::None && m_visible ? m_rect : CRectangle();
}

void CSnapshotListControl::BeginRename()
{
    CPanelHost* host = m_owner->GetHostWindow();
    CHostWindow* window = host ? host->GetHostWindow() : nullptr;
    const int current = CurrentSnapshot();
    // Covers a missing router (-1) and an index that no longer fits the list.
    if (!window || current < 0 || current >= SnapshotCount())
        return;
    const CRectangle r = Grown(GetRowRect(current));
    // Rows are in the panel's content coordinates, the box in those of the window. With a vertical
    // scroll of 40, a row at 100 grows to 99 and the box opens at 59.
    const int x = m_owner->GetScrollX();
    const int y = m_owner->GetScrollY();
    m_editor.CreateEditor(*window, CRectangle(r.left - x, r.top - y, r.right - x, r.bottom - y), kEditorId, this,
                          m_font, SnapshotName(current));
}

void CSnapshotListControl::CommitRename(const std::string& text)
{
    CParameterRouter* router = GetRouter();
    if (!router)
        return;
    std::vector<CRectangle> rects;
    // The command carries no snapshot index, unlike the reading of a name, so the text goes out
    // without saying which row the box was opened on.
    router->SetParameterValue(CParameterValue(Command(kRename), text), rects, m_owner, true, false, true);
    // Sent after the new name has been handed over, so the refresh can show it. The rectangles
    // collected above are not passed on.
    if (CCore* core = m_owner->GetCore())
        core->PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
}
