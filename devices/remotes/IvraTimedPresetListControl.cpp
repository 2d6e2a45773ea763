/*
 * Lists timed presets straight from the model: count, names, enable flags and the current row are
 * read when needed and no copy is kept. A press goes through the shared handling, which yields the
 * row, and toggles the flag if it hit the box. A double click on the current row's text opens the
 * name editor, which reads the name under one parameter and is given another to write to.
 */
#include "devices/remotes/IvraTimedPresetListControl.h"

#include <boost/format.hpp>

#include "core/codec/DpiScale.h"
#include "devices/remotes/RemoteNameEdits.h"
#include "platform/InputCodes.h"

namespace {

constexpr int32_t kRename = 83;
constexpr int32_t kEnabled = 84;
constexpr int32_t kName = 85;
constexpr int32_t kCount = 86;
constexpr int kMostTimedPresets = 10;
const CColour kDisabledGrey(255, 127, 127, 127);

} // namespace

CIvraTimedPresetListControl::CIvraTimedPresetListControl(CBaseControlPanel* owner, const CParameterAddress* address,
                                                         uint32_t, int32_t left, int32_t top, int32_t right,
                                                         int32_t bottom)
    : CRemoteModelListControl(owner, address, std::make_unique<CWinIvraTimedPresetNameEdit>(), left, top, right,
                              bottom)
{
}

CIvraTimedPresetListControl::~CIvraTimedPresetListControl() = default;

int CIvraTimedPresetListControl::GetItemCount()
{
    return ReadCount(kCount, kMostTimedPresets);
}

std::string CIvraTimedPresetListControl::GetItemText(int row)
{
    // The count is read again for each text, so a row that has gone from the model gives an empty
    // string instead of a stale name.
    if (row < 0 || row >= GetItemCount())
        return {};
    return boost::str(boost::format("%d. ") % (row + 1)) + Read(kName, row).text;
}

CRectangle CIvraTimedPresetListControl::GetItemRect(int row)
{
    CRectangle r = GetRowRect(row);
    // The text ends exactly where the enable box starts, 1 + 14 = 15 before the row's end at a
    // scale of 1. GetEnableBoxRect uses the same two widths, so they must be changed together.
    r.right -= ScaleForDpi(1) + ScaleForDpi(14);
    return r;
}

CRectangle CIvraTimedPresetListControl::GetEnableBoxRect(int row)
{
    CRectangle r = GetRowRect(row);
    r.left = r.right - ScaleForDpi(1) - ScaleForDpi(14);
    r.right = r.left + ScaleForDpi(14);
    return r;
}

void CIvraTimedPresetListControl::DrawItem(CSurface&, CGraphics& graphics, int row)
{
    // Only the value 1 counts as enabled. The same flag picks the colour and the filling, so text
    // and box always agree.
    const bool enabled = Read(kEnabled, row).value == 1;
    const CColour& colour = enabled ? m_textColour : kDisabledGrey;
    DrawRow(graphics, row, colour);
    DrawBox(graphics, GetEnableBoxRect(row), colour, enabled);
}

void CIvraTimedPresetListControl::OnMouse(int code, const CPointValue& point, unsigned keyFlags,
                                          std::vector<CRectangle>& rects, int notches)
{
    // Calls the scrolling list directly, passing over CRemoteModelListControl, since the presses
    // are handed to HandlePress below.
    CScrollableListControl::OnMouse(code, point, keyFlags, rects, notches);
    if (code == MouseLeftDown || code == MouseLeftUp) {
        // Both press and release go through here; a negative row means there is nothing to toggle.
        const int row = HandlePress(code, point, rects);
        if (row >= 0 && GetEnableBoxRect(row).PtInRect(point))
            Toggle(At(kEnabled, row), rects);
        return;
    }
    if (code == MouseLeftDoubleClick) {
        // The row is the model's current one, not one worked out from the point, so a double click
        // on another row or away from the text opens nothing.
        const int current = GetModelSelection();
        if (current >= 0 && GrownByPixel(GetItemRect(current)).PtInRect(point) && !m_rename.IsOpen())
            BeginRename();
    }
}

void CIvraTimedPresetListControl::BeginRename()
{
    const int row = GetModelSelection();
    // Checked here as well because the method is public and can be called without a double click.
    // It does nothing without a current row or while an editor is already open.
    if (row < 0 || m_rename.IsOpen())
        return;
    // The editor covers the same grown rectangle that the double click is tested against.
    m_rename.Begin(*this, m_font, GrownByPixel(GetItemRect(row)), At(kRename, row), Read(kName, row).text);
}
