/*
 * Shows the states as numbered rows and turns mouse input into a parameter change or an in-place
 * rename. A press passes the base class and SelectRowOnPress, then sends the row to the router; a
 * double click opens the name editor with a commit address that carries the row. The list works on
 * its own copies of the states, which parameter changes do not refresh.
 */
#include "devices/remotes/SourceSelectListControl.h"

#include <memory>

#include <boost/format.hpp>

#include "controls/BaseControlPanel.h"
#include "core/codec/ParameterValue.h"
#include "core/system/ParameterRouter.h"
#include "devices/remotes/RemoteNameEdits.h"
#include "platform/InputCodes.h"

namespace {

constexpr int32_t kRenameState = 48;

} // namespace

CSourceSelectListControl::CSourceSelectListControl(CBaseControlPanel* owner, const CParameterAddress* address,
                                                   uint32_t, int32_t left, int32_t top, int32_t right,
                                                   int32_t bottom)
    : CScrollableListControl(owner, address, 0, left, top, right, bottom),
      m_rename(std::make_unique<CWinZepaSourceSelectNameEdit>())
{
    UseLinkListLook();
}

CSourceSelectListControl::~CSourceSelectListControl() = default;

std::string CSourceSelectListControl::GetItemText(int row)
{
    if (row < 0 || static_cast<size_t>(row) >= m_states.size())
        return {};
    // Rows count from 0 but are shown from 1: row 2 named "Bar" reads "3. Bar".
    return boost::str(boost::format("%d. ") % (row + 1)) + m_states[static_cast<size_t>(row)].name;
}

void CSourceSelectListControl::OnMouse(int code, const CPointValue& point, unsigned keyFlags,
                                       std::vector<CRectangle>& rects, int notches)
{
    CScrollableListControl::OnMouse(code, point, keyFlags, rects, notches);
    // Taken before SelectRowOnPress gets m_pressed, so the test below can tell a new press from
    // one already held.
    const bool wasPressed = m_pressed;
    SelectRowOnPress(code, point, rects, m_pressed);
    const int n = GetItemCount();
    if (code == MouseLeftDown && m_pressed && !wasPressed) {
        for (int row = 0; row < n; ++row) {
            if (!GetRowRect(row).PtInRect(point))
                continue;
            if (CParameterRouter* router = GetRouter()) {
                // The list's own address with its last two parts set to 0. The row goes out as the
                // value, counted from 0, so the line shown as "3." sends 2.
                const CParameterAddress current(m_address.deviceId, m_address.channel, m_address.object,
                                                m_address.parameter, 0, 0);
                router->SetParameterValue(CParameterValue(current, row, ValueKind::Enumeration), rects, m_owner,
                                          true, false, true);
            }
            break;
        }
    } else if (code == MouseLeftDoubleClick && m_rect.PtInRect(point) && IsVisible()) {
        for (int row = 0; row < n; ++row)
            if (GetRowRect(row).PtInRect(point)) {
                BeginRename(row);
                break;
            }
    }
}

void CSourceSelectListControl::BeginRename(int row)
{
    // The row indexes m_states below, so it has to be in range. An edit already open is left
    // alone, and the selection with it.
    if (row < 0 || row >= GetItemCount() || m_rename.IsOpen())
        return;
    m_selection = static_cast<uint32_t>(row);
    // The row travels in the address's fifth part, telling the commit which state gets the new
    // name.
    const CParameterAddress commit(m_address.deviceId, m_address.channel, m_address.object, kRenameState, row, 0);
    m_rename.Begin(*this, m_font, GrownByPixel(GetItemRect(row)), commit, m_states[static_cast<size_t>(row)].name);
}
