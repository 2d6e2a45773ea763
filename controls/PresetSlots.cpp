/*
 * Reads and writes a preset list's state through the panel's parameter router and keeps no copy:
 * selection, names, in-use marks and recall flags are fetched on each call. Addresses are built by
 * At for the list's device, with the slot number in the band field. Writes gather the rectangles
 * to repaint in the caller's list, except WriteName, which posts them to the main window itself.
 */
#include "controls/PresetSlots.h"

#include <memory>

#include "controls/BaseControlPanel.h"
#include "core/codec/ParameterValue.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/ParameterRouter.h"

namespace {

constexpr int32_t kNameSub = 0;
constexpr int32_t kInUseSub = 1;

} // namespace

CPresetSlots::CPresetSlots(CBaseControlPanel* panel, const CParameterAddress& address, int rows)
    : m_panel(panel), m_address(address), m_rows(rows)
{
}

CParameterRouter* CPresetSlots::Router() const
{
    return m_panel ? m_panel->GetParameterRouter() : nullptr;
}

CParameterAddress CPresetSlots::At(int32_t command, int32_t band, int32_t sub) const
{
    return CParameterAddress(m_address.deviceId, kDeviceLevelChannel, 0, command, band, sub);
}

int CPresetSlots::GetSelectedSlot() const
{
    CParameterRouter* router = Router();
    if (!router)
        return -1;
    // The selection is stored in the band just past the last slot: with 10 rows the slots are
    // bands 0 to 9 and the selection is band 10. A value outside 0 to 9 then reads as -1.
    const int32_t slot = router->GetParameterValue(At(m_address.parameter, m_rows, 0)).value;
    return slot >= 0 && slot < m_rows ? slot : -1;
}

std::string CPresetSlots::GetSlotName(int slot) const
{
    CParameterRouter* router = Router();
    return router ? router->GetParameterValue(At(m_address.parameter, slot, kNameSub)).text : std::string();
}

bool CPresetSlots::IsSlotInUse(int slot) const
{
    CParameterRouter* router = Router();
    return router && router->GetParameterValue(At(m_address.parameter, slot, kInUseSub)).value == 1;
}

bool CPresetSlots::IsFlagSet(const SCommands& commands, int slot, int box) const
{
    CParameterRouter* router = Router();
    return router &&
           router->GetParameterValue(At(commands.recallFlags, slot, commands.flagSubs[static_cast<size_t>(box)]))
                   .value == 1;
}

void CPresetSlots::WriteSelectedSlot(int slot, std::vector<CRectangle>& rects) const
{
    if (CParameterRouter* router = Router())
        router->SetParameterValue(CParameterValue(At(m_address.parameter, m_rows, 0), slot, ValueKind::Enumeration),
                                  rects, m_panel, true, false, true);
}

void CPresetSlots::ToggleFlag(const SCommands& commands, int slot, int box, std::vector<CRectangle>& rects) const
{
    CParameterRouter* router = Router();
    if (!router)
        return;
    const CParameterAddress flag = At(commands.recallFlags, slot, commands.flagSubs[static_cast<size_t>(box)]);
    // Any value other than 1 counts as off, as in IsFlagSet, so the toggle turns it to 1.
    const int32_t next = router->GetParameterValue(flag).value == 1 ? 0 : 1;
    router->SetParameterValue(CParameterValue(flag, next, ValueKind::OnOff), rects, m_panel, true, false, true);
}

void CPresetSlots::WriteName(const SCommands& commands, int slot, const std::string& text,
                             const CRectangle& listRect) const
{
    CParameterRouter* router = Router();
    // A rename command of 0 stands for a list without renaming; nothing is written or repainted.
    if (!router || commands.rename == 0)
        return;
    std::vector<CRectangle> rects;
    router->SetParameterValue(CParameterValue(At(commands.rename, slot, 0), text), rects, m_panel, true, false, true);
    // Added so that the list is repainted with the new name even if the write returned no
    // rectangles.
    rects.push_back(listRect);
    CCore* core = m_panel->GetCore();
    if (!core)
        return;
    // Each rectangle is posted as a copy of its own, since the local list ends with this call. The
    // panel is cast to CControlPanelInterface before it becomes an integer, because a base's
    // address can differ from the object's; the receiver must cast back to that same type.
    for (const CRectangle& rect : rects)
        if (!rect.IsEmpty())
            core->PostMainRecord(UWM_INVALIDATE_PANEL_RECT, reinterpret_cast<uintptr_t>(static_cast<CControlPanelInterface*>(m_panel)),
                                 std::make_unique<CRectangle>(rect));
}
