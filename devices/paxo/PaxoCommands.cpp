// Where this family's device-level commands differ from the 4x8 rows: no
// routing wizard, no FIR dialog, and no locked preset writer.
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/paxo/PaxoDevice.h"
#include "devices/proc4x8/Processor4x8Commands.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/PinLock.h"

namespace {

constexpr int32_t kRoutingWizardCommand = 22;
constexpr int32_t kSavePresetCommand = 25;
constexpr int32_t kShowViewAgainCommand = 37;
// No front-panel recall option: that is model 301's alone.
constexpr SPinLockOptions kLockOptions{0, true, true, true};

} // namespace

// The rows' bodies, as the device's members reach the panel.
class CPaxoCommands
{
public:
    using D = CProcessor4x8Device;
    using V = CParameterValue;

    // The busy flag's moment passes; no wizard opens.
    static void RoutingWizard(D& d, const V&)
    {
        d.SetBusy();
        d.ClearBusy();
    }

    // The 4x8 save without SHIFT; with it only the check, since this family
    // writes no locked preset file.
    static void SavePresetFile(D& d, const V& v)
    {
        if (!IsShiftHeld()) {
            FindDeviceCommand(kSavePresetCommand)->set(d, v);
            return;
        }
        if (d.GetCurrentSettings().HasLockedParameters())
            CCore::ShowMessageBox("Cannot re-lock a preset with locked parameters", false);
    }

    static void ShowViewAgain(D& d, const V&)
    {
        CProcessor4x8PanelHooks* panel = Paxo(d).PanelHooks();
        panel->SetView(panel->GetView());
        if (d.GetCore())
            d.GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(d.GetControlPanel()));
    }

    static V Off(D&, const CParameterAddress& a) { return V(a, 0, ValueKind::OnOff); }

private:
    // The rows are this family's only.
    static CPaxoDevice& Paxo(D& d) { return static_cast<CPaxoDevice&>(d); }
};

namespace {

using C = CPaxoCommands;
constexpr int kWarn = LinkBehaviour::LocalWithWarning;

// clang-format off
constexpr SDeviceCommandRow<CProcessor4x8Device> kCommands[] = {
    // command, panel, link, asks, set, get
    {kRoutingWizardCommand,  false, kWarn, false, &C::RoutingWizard,  nullptr},
    {kSavePresetCommand,     false, kWarn, true,  &C::SavePresetFile, nullptr},
    {kShowViewAgainCommand,  true,  kWarn, false, &C::ShowViewAgain,  &C::Off},
};
// clang-format on

} // namespace

std::span<const SDeviceCommandRow<CProcessor4x8Device>> CPaxoDevice::FamilyCommands() const
{
    return kCommands;
}

const SPinLockOptions& CPaxoDevice::LockOptions() const
{
    return kLockOptions;
}
