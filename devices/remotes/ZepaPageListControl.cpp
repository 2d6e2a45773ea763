/*
 * Shows the pages of a wall panel as a numbered list and turns mouse input into parameter writes.
 * The rows are read from the model through the addresses in m_parameters, so the same code serves
 * any panel whose numbers are passed to the protected constructor. Pressing selects a row,
 * dragging moves the current page and a double click opens the rename editor.
 */
#include "devices/remotes/ZepaPageListControl.h"

#include <boost/format.hpp>

#include "controls/BaseControlPanel.h"
#include "devices/remotes/RemoteNameEdits.h"
#include "platform/InputCodes.h"

namespace {

// In field order: count, name, move, rename and the limit of 40 pages. The two fields left out
// stay 0, which means no visibility boxes.
constexpr SPageListParameters kZepaPages{10, 11, 49, 8, 40};

} // namespace

CZepaPageListControl::CZepaPageListControl(CBaseControlPanel* owner, const CParameterAddress* address, uint32_t,
                                           int32_t left, int32_t top, int32_t right, int32_t bottom)
    : CZepaPageListControl(owner, address, kZepaPages, std::make_unique<CWinZepaPageNameEdit>(), left, top, right,
                           bottom)
{
}

CZepaPageListControl::CZepaPageListControl(CBaseControlPanel* owner, const CParameterAddress* address,
                                           const SPageListParameters& parameters,
                                           std::unique_ptr<CPresetNameEdit> editor, int32_t left, int32_t top,
                                           int32_t right, int32_t bottom)
    : CRemoteModelListControl(owner, address, std::move(editor), left, top, right, bottom), m_parameters(parameters)
{
}

CZepaPageListControl::~CZepaPageListControl() = default;

int CZepaPageListControl::GetItemCount()
{
    return ReadCount(m_parameters.count, m_parameters.limit);
}

std::string CZepaPageListControl::GetItemText(int row)
{
    // Rows outside the current count give an empty text; row 0 is shown as "1. " and its name.
    if (row < 0 || row >= GetItemCount())
        return {};
    return boost::str(boost::format("%d. ") % (row + 1)) + Read(m_parameters.name, row).text;
}

void CZepaPageListControl::OnMouse(int code, const CPointValue& point, unsigned keyFlags,
                                   std::vector<CRectangle>& rects, int notches)
{
    // The base class sees each event first, so the tests below work on the state it leaves.
    CScrollableListControl::OnMouse(code, point, keyFlags, rects, notches);
    switch (code) {
    case MouseLeftDown:
    case MouseLeftUp: {
        const int row = HandlePress(code, point, rects);
        if (row >= 0)
            OnRowPressed(row, point, rects);
        return;
    }
    case MouseMove: {
        if (!m_pressed || m_dragging || !m_rect.PtInRect(point))
            return;
        const int n = GetItemCount();
        for (int row = 0; row < n; ++row) {
            if (!GetItemRect(row).PtInRect(point))
                continue;
            // Mouse moves arrive many times within one row. Since m_selection takes the new row at
            // once, dragging from row 2 to row 3 writes 3 a single time, without waiting for the
            // model to follow.
            if (static_cast<uint32_t>(row) != m_selection) {
                Write(CParameterValue(At(m_parameters.move), row, ValueKind::Enumeration), rects);
                m_selection = static_cast<uint32_t>(row);
                rects.push_back(m_rect);
            }
            return;
        }
        return;
    }
    case MouseLeftDoubleClick: {
        const int current = GetModelSelection();
        if (current >= 0 && GrownByPixel(GetItemRect(current)).PtInRect(point) && !m_rename.IsOpen())
            BeginRename();
        return;
    }
    default:
        return;
    }
}

void CZepaPageListControl::BeginRename()
{
    const int row = GetModelSelection();
    // A negative row means the model has no current page. The open check is repeated here because
    // BeginRename is public and can be called without a double click.
    if (row < 0 || m_rename.IsOpen())
        return;
    m_rename.Begin(*this, m_font, GrownByPixel(GetItemRect(row)), At(m_parameters.rename, row),
                   Read(m_parameters.name, row).text);
}
