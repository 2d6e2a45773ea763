/*
 * Builds, at compile time, a table with one row for each command from 0 to 34, and looks up or
 * runs commands through it. A row joins a getter that gives a control its value, a setter that
 * carries out a write, the behaviour towards linked devices, and flags for needing a panel and for
 * asking the user. Getters answer at the address they were asked for, and several return an empty
 * value when there is no panel or the index is out of range. Setters mostly pass the address and
 * value on to the device. Those that use the panel do so without a null test, so their rows must
 * have needsPanel set.
 */
#include "devices/kora/KoraCommands.h"

#include <array>
#include <string>

#include "core/system/Core.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraLockedSettings.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"

namespace {

using Row = SDeviceCommandRow<CKoraDevice>;
using LinkBehaviour::Linked;
using LinkBehaviour::Local;
using LinkBehaviour::LocalWithWarning;

// Sizes the table and ends the loop that fills it, so a command added above 34 needs this raised
// as well as cases in SetOf, GetOf and LinkOf.
constexpr int32_t kLastCommand = 34;
constexpr int32_t kPresetsShown = CKoraDevice::kStoredPresets;
// Set in the current preset number when the settings differ from the stored slot; the lower seven
// bits hold the number, counted from 1.
constexpr uint8_t kModifiedBit = 0x80;
constexpr int kPresetsView = 3;
// Both timeouts are handed over on every recall; the choice between them is not made here.
constexpr uint32_t kRecallTimeoutUsb = 2000;
constexpr uint32_t kRecallTimeoutUdp = 200;

// Indexed by the header's routing mode, so the order is fixed. A mode of 8 or more gives an empty
// text.
constexpr const char* kRoutingModeTexts[] = {
    "Routing Mode : Mix Matrix",          "Routing Mode : Free Routing",
    "Routing Mode : 1x8 Crossover",       "Routing Mode : 2x4 Crossover",
    "Routing Mode : 4x2 Crossover",       "Routing Mode : 2x3 Crossover + 2 Aux",
    "Routing Mode : 2x3 Crossover",       "Routing Mode : 2x2 Crossover + 2 Aux",
};

using V = CParameterValue;
using A = CParameterAddress;

// Carries the address but no value, for questions that cannot be answered.
V Empty(const A& a)
{
    V value;
    value.address = a;
    return value;
}

V OnOff(const A& a, bool on)
{
    return V(a, on ? 1 : 0, ValueKind::OnOff);
}

V Off(CKoraDevice&, const A& a)
{
    return OnOff(a, false);
}

// Views are numbered like the commands that open them, so command 3 shows as on while view 3 is
// open.
V IsView(CKoraDevice& d, const A& a)
{
    CProcessor4x8PanelHooks* panel = d.Panel();
    return panel ? OnOff(a, panel->GetView() == a.parameter) : Empty(a);
}

V IsLinkedWithSelected(CKoraDevice& d, const A& a)
{
    CProcessor4x8PanelHooks* panel = d.Panel();
    return panel ? OnOff(a, d.IsChannelLinked(a.object, panel->GetSelectedChannel())) : Empty(a);
}

V DeviceName(CKoraDevice& d, const A& a)
{
    return V(a, d.GetName());
}

// The strip mode holds the number of the command that chose it, and counts as on only while view 0
// is open.
V IsStripMode(CKoraDevice& d, const A& a)
{
    CProcessor4x8PanelHooks* panel = d.Panel();
    return panel ? OnOff(a, panel->GetView() == 0 && panel->GetSubMode() == a.parameter) : Empty(a);
}

// Extra 0: a slot's name ("--" while free), or the selection at band 30;
// otherwise whether the slot is used.
V PresetList(CKoraDevice& d, const A& a)
{
    const int slot = a.index;
    // Must come before the range check, which would reject this index as one past the last slot.
    if (a.sub == 0 && slot == kPresetsShown)
        return V(a, d.GetSelectedPreset(), ValueKind::Enumeration);
    if (slot < 0 || slot >= kPresetsShown)
        return Empty(a);
    if (a.sub != 0)
        return OnOff(a, d.IsPresetUsed(slot));
    return V(a, d.IsPresetUsed(slot) ? d.GetPresetHeader(slot).GetName() : std::string("--"));
}

// Options 0-3 show the recall features the flags leave on; 4 the stored bit.
V RecallOption(CKoraDevice& d, const A& a)
{
    const int slot = a.index;
    if (slot < 0 || slot >= kPresetsShown || !d.IsPresetUsed(slot) || a.sub < 0 || a.sub > 4)
        return OnOff(a, false);
    const uint32_t flags = d.GetPresetHeader(slot).recallFlags;
    // The first four bits switch a feature off, so their display is inverted. With option 2 the
    // bit is 4: flags of 4 show off and flags of 0 show on. Option 4 is bit 16 and shows on when
    // set.
    const uint32_t bit = 1u << a.sub;
    return OnOff(a, a.sub == 4 ? (flags & bit) != 0 : (flags & bit) == 0);
}

V ChannelName(CKoraDevice& d, const A& a)
{
    if (a.object < 0 || a.object >= CKoraDevice::kChannels)
        return Empty(a);
    return V(a, d.GetCurrentHeader().GetChannelName(a.object));
}

V RoutingModeText(CKoraDevice& d, const A& a)
{
    const uint8_t mode = d.GetCurrentHeader().routingMode;
    return V(a, mode < std::size(kRoutingModeTexts) ? std::string(kRoutingModeTexts[mode]) : std::string());
}

V PairModeBit(CKoraDevice& d, const A& a)
{
    if (a.index < 0 || a.index > 7)
        return Empty(a);
    // With aesPairs at binary 1010, index 3 gives 1 and index 2 gives 0.
    return V(a, (d.GetInfo().aesPairs >> a.index) & 1, ValueKind::Enumeration);
}

// The channel's link group of its own side, in channel order.
V LinkedNames(CKoraDevice& d, const A& a)
{
    if (a.object < 0 || a.object >= CKoraDevice::kChannels)
        return Empty(a);
    std::string text;
    for (int c = 0; c < CKoraDevice::kChannels; ++c) {
        if (!d.IsChannelLinked(a.object, c))
            continue;
        if (!text.empty())
            text += " \\ ";
        text += d.GetCurrentHeader().GetChannelName(c);
    }
    return V(a, text);
}

V CurrentPresetName(CKoraDevice& d, const A& a)
{
    const uint8_t current = d.GetInfo().currentPreset;
    // A value of 0x83 gives slot number 3, read from header index 2 and shown with a leading
    // asterisk. Both 0 and 0x80 leave number 0, no preset, and give an empty text.
    const int n = current & ~kModifiedBit;
    if (n == 0 || n > CKoraDevice::kPresetCount)
        return V(a, std::string());
    const std::string name = d.GetPresetHeader(n - 1).GetName();
    return V(a, (current & kModifiedBit) != 0 ? "*" + name : name);
}

V GlobalEq(CKoraDevice& d, const A& a)
{
    return OnOff(a, d.ShowsGlobalEq());
}

// --- What writing a command does --------------------------------------------

bool InModel(CKoraDevice& d, int32_t channel)
{
    return channel >= 0 && channel < d.GetNumChannels();
}

void ShowView(CKoraDevice& d, const V& v)
{
    d.Panel()->SetView(v.address.parameter);
    d.RedrawPanel();
}

void ShowEqView(CKoraDevice& d, const V& v)
{
    CProcessor4x8PanelHooks* panel = d.Panel();
    // Index 1 asks for the EQ of the channel in sub. If that channel is out of range the whole
    // command is dropped and the view stays; any other index opens the view for the channel
    // already selected.
    if (v.address.index == 1) {
        if (!InModel(d, v.address.sub))
            return;
        panel->SelectChannel(v.address.sub);
    }
    panel->SetView(1);
    d.RedrawPanel();
}

// The DEQ view binds to the selected channel as it opens.
void ShowDeqView(CKoraDevice& d, const V&)
{
    CProcessor4x8PanelHooks* panel = d.Panel();
    panel->SetView(2);
    panel->SelectChannel(panel->GetSelectedChannel());
    d.RedrawPanel();
}

void SelectChannel(CKoraDevice& d, const V& v)
{
    if (!InModel(d, v.address.object))
        return;
    CProcessor4x8PanelHooks* panel = d.Panel();
    panel->SelectChannel(v.address.object);
    // Applies the open view again after the selection has changed, without moving to another view.
    panel->SetView(panel->GetView());
    d.RedrawPanel();
}

void SetStripMode(CKoraDevice& d, const V& v)
{
    CProcessor4x8PanelHooks* panel = d.Panel();
    panel->SetSubMode(v.address.parameter);
    // The strip modes belong to view 0, so choosing one also opens that view.
    panel->SetView(0);
    d.RedrawPanel();
}

void RenameDevice(CKoraDevice& d, const V& v)
{
    d.RenameDevice(v.text);
}

void Firmware(CKoraDevice& d, const V&)
{
    d.RunFirmwareCommand();
}

void OpenPresetFile(CKoraDevice& d, const V&)
{
    d.OpenPresetFile();
}

void SavePresetFile(CKoraDevice& d, const V&)
{
    // The locked settings dialog is passed in as a function, leaving it to the device when to run
    // it.
    d.SavePresetFileCommand(RunKoraLockedSettingsDialog);
}

void SaveLibraryFile(CKoraDevice& d, const V&)
{
    d.SaveLibraryFileCommand();
}

void OpenLibraryFile(CKoraDevice& d, const V&)
{
    d.OpenLibraryFileCommand();
}

void Identify(CKoraDevice& d, const V&)
{
    d.IdentifyDevice();
}

void Store(CKoraDevice& d, const V&)
{
    d.ConfirmStore();
}

void Recall(CKoraDevice& d, const V&)
{
    d.RecallSelectedPreset(kRecallTimeoutUsb, kRecallTimeoutUdp);
}

void Delete(CKoraDevice& d, const V&)
{
    d.ConfirmDelete();
}

void BeginRename(CKoraDevice& d, const V&)
{
    CProcessor4x8PanelHooks* panel = d.Panel();
    // Renaming starts only for a used slot and only while the preset view is open.
    if (d.IsPresetUsed(d.GetSelectedPreset()) && panel->GetView() == kPresetsView)
        panel->BeginPresetRename();
}

void RenamePreset(CKoraDevice& d, const V& v)
{
    d.RenamePresetSlot(v.address.index, v.text);
}

void SelectPreset(CKoraDevice& d, const V& v)
{
    d.SelectPresetFromList(v.address.index, v.value);
}

void SetRecallOption(CKoraDevice& d, const V& v)
{
    d.SetRecallOption(v.address.index, v.address.sub, v.value);
}

void SwitchSampleRate(CKoraDevice& d, const V&)
{
    // The switch happens only after the user agrees; declining leaves the device untouched.
    if (CCore::ShowMessageBox(
            "This will halt the device and it will need rebooting for the sample rate change to take effect. Continue?",
            true))
        d.SwitchSampleRate();
}

void RenameChannel(CKoraDevice& d, const V& v)
{
    d.RenameChannel(v.address.object, v.text);
}

void RoutingWizard(CKoraDevice& d, const V&)
{
    d.RunRoutingWizardWhileBusy();
}

void Reset(CKoraDevice& d, const V&)
{
    d.ConfirmReset();
}

void SetPairMode(CKoraDevice& d, const V& v)
{
    d.SetPairMode(v.address.index, v.value);
}

void Lock(CKoraDevice& d, const V&)
{
    d.RunLockCommand();
}

void ToggleGlobalEq(CKoraDevice& d, const V&)
{
    // The device keeps the setting, so it is changed first and the panel is then given the
    // device's state.
    d.SetShowGlobalEq(!d.ShowsGlobalEq());
    d.Panel()->SetShowGlobalEq(d.ShowsGlobalEq());
    d.RedrawPanel();
}

void ResetPeq(CKoraDevice& d, const V& v)
{
    // Here the index carries the channel and the parameter is the command number itself.
    d.ConfirmChannelCommand(v.address.index, v.address.parameter,
                            "This will reset all PEQ to default settings. Are you sure you want to continue?");
}

// The setter with the two flags that depend on it, kept together so that MakeRows can read them
// from a single switch.
struct SSetOf {
    Row::Set set;
    bool needsPanel;
    bool asks;
};

// 22, 30 and 33 only show. The file commands ask through their dialogs.
constexpr SSetOf SetOf(int32_t command)
{
    switch (command) {
    case 0: case 3: case 4: case 5:
        return {ShowView, true, false};
    case 1:
        return {ShowEqView, true, false};
    case 2:
        return {ShowDeqView, true, false};
    case 6:
        return {SelectChannel, true, false};
    case 7:
        return {RenameDevice, false, false};
    // Command 29 selects a strip mode like 8 and 9, but its getter returns the names of the linked
    // channels instead of an on or off state.
    case 8: case 9: case 29:
        return {SetStripMode, true, false};
    case 10:
        return {Firmware, false, true};
    case 11:
        return {Identify, false, false};
    case 12:
        return {Store, false, true};
    case 13:
        return {Recall, false, true};
    case 14:
        return {Delete, false, true};
    case 15:
        return {BeginRename, true, false};
    case 16:
        return {RenamePreset, false, false};
    case 17:
        return {SelectPreset, false, false};
    case 18:
        return {SetRecallOption, false, false};
    case 19:
        return {SwitchSampleRate, false, true};
    case 20:
        return {RenameChannel, false, false};
    case 21:
        return {RoutingWizard, false, true};
    case 23:
        return {OpenPresetFile, false, true};
    case 24:
        return {SavePresetFile, false, true};
    case 27:
        return {SaveLibraryFile, false, true};
    case 28:
        return {OpenLibraryFile, false, true};
    case 25:
        return {Reset, false, true};
    case 26:
        return {SetPairMode, false, false};
    case 31:
        return {Lock, false, true};
    case 32:
        return {ToggleGlobalEq, true, false};
    case 34:
        return {ResetPeq, false, true};
    // A null setter marks a command that has no write action.
    default:
        return {nullptr, false, false};
    }
}

constexpr Row::Get GetOf(int32_t command)
{
    switch (command) {
    case 0: case 1: case 2: case 3: case 4: case 5:
        return IsView;
    case 6:
        return IsLinkedWithSelected;
    case 7:
        return DeviceName;
    case 8: case 9:
        return IsStripMode;
    case 10: case 34:
        return Off;
    case 17:
        return PresetList;
    case 18:
        return RecallOption;
    case 20:
        return ChannelName;
    case 22:
        return RoutingModeText;
    case 26:
        return PairModeBit;
    case 29:
        return LinkedNames;
    case 30:
        return CurrentPresetName;
    case 32:
        return GlobalEq;
    // Null for commands that have no value to show, such as store, recall and the file commands.
    default:
        return nullptr;
    }
}

// The link column: what reaches linked devices, what stays here with a
// warning, and what stays here quietly. The bodies join the rows with the
// family's commands.
constexpr int LinkOf(int32_t command)
{
    // By these ranges a recall, 13, stays here with a warning, selecting a preset, 17, stays here
    // quietly, and a PEQ reset, 34, reaches linked devices.
    if ((command >= 12 && command <= 14) || (command >= 19 && command <= 28) || command == 30 || command == 31)
        return LocalWithWarning;
    if (command == 33 || command == 34)
        return Linked;
    return Local;
}

constexpr std::array<Row, kLastCommand + 1> MakeRows()
{
    std::array<Row, kLastCommand + 1> rows{};
    // Each row is stored at the position of its own command number, with no gaps, including
    // commands that have neither a getter nor a setter.
    for (int32_t command = 0; command <= kLastCommand; ++command)
        rows[command] = Row{command, SetOf(command).needsPanel, LinkOf(command), SetOf(command).asks,
                            SetOf(command).set, GetOf(command)};
    return rows;
}

constexpr std::array<Row, kLastCommand + 1> kRows = MakeRows();

// The function beside the rows tells the shared code whether a device has a panel, which goes with
// the needsPanel flag of each row.
const SDeviceCommandTable<CKoraDevice> kTable{kRows, [](CKoraDevice& d) { return d.Panel() != nullptr; }};

} // namespace

// Looks in the same table that RunKoraCommand dispatches through, so a row found here describes
// what a write would do.
const SDeviceCommandRow<CKoraDevice>* FindKoraCommand(int32_t command)
{
    return FindDeviceCommand(kTable, command);
}

void RunKoraCommand(CKoraDevice& device, const CParameterValue& value)
{
    DispatchDeviceCommand(device, kTable, value);
}
