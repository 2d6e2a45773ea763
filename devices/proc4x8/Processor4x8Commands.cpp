/*
 * Maps the numbers of device-level commands to functions that act on the device or answer with a
 * value. A set finds its row and goes through the shared dispatcher, while a get calls the row's
 * getter directly. Both look in the device family's own rows before the common table. Functions
 * that drive the panel use it without a null check, so their rows must carry the panel flag;
 * getters can run without that check and handle a missing panel themselves.
 */
#include "devices/proc4x8/Processor4x8Commands.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <iterator>

#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/KoraRoutingWizardPropSheet.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8Dialogs.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/DeviceFiles.h"
#include "devices/shared/FixedText.h"
#include "platform/FileDialog.h"

namespace {

constexpr uint32_t kRecallTimeoutUsb = 400;
constexpr uint32_t kRecallTimeoutUdp = 200;
// The panel's view numbers equal the commands that show them, since ShowView passes the command
// number on as the view. This one is therefore also the view of command 4.
constexpr int kPresetsView = 4;

// Indexed by the header's routingMode, so the order is fixed: mode 0 is the mix matrix and mode 2
// the 1x8 crossover.
constexpr const char* kRoutingModeTexts[] = {
    "Routing Mode : Mix Matrix",          "Routing Mode : Free Routing",
    "Routing Mode : 1x8 Crossover",       "Routing Mode : 2x4 Crossover",
    "Routing Mode : 4x2 Crossover",       "Routing Mode : 2x3 Crossover + 2 Aux",
    "Routing Mode : 2x3 Crossover",       "Routing Mode : 2x2 Crossover + 2 Aux",
};

CParameterValue OnOff(const CParameterAddress& address, bool on)
{
    return CParameterValue(address, on ? 1 : 0, ValueKind::OnOff);
}

CParameterValue Number(const CParameterAddress& address, int32_t number)
{
    return CParameterValue(address, number, ValueKind::Enumeration);
}

// An answer that carries only the address. Getters return it when there is no panel to ask, and
// GetDeviceLevelValue when the command has no getter.
CParameterValue Empty(const CParameterAddress& address)
{
    CParameterValue value;
    value.address = address;
    return value;
}

// The text after the last "." of the file's name; empty without one.
CString ExtensionOf(const CString& path)
{
    // The folders are cut off first, so a dot in a folder name is not taken for the start of an
    // extension. "hall.v2.abc" gives "abc", and a name that ends in its dot gives an empty text.
    const CString name = std::filesystem::path(path).filename().wstring();
    const std::size_t dot = name.rfind(L'.');
    return dot == CString::npos ? CString() : name.substr(dot + 1);
}

} // namespace

// The bodies of the rows: the device's members, which they reach as its
// friend.
class CProcessor4x8Commands
{
public:
    using D = CProcessor4x8Device;
    using V = CParameterValue;
    using A = CParameterAddress;

    // --- What the commands share --------------------------------------------

    // The rows that drive or read the panel's own state build it, so that
    // they find it as it would have been all along.
    static CProcessor4x8PanelHooks* Panel(D& d) { return dynamic_cast<CProcessor4x8PanelHooks*>(d.GetControlPanel()); }
    // Handed to the dispatcher through kTable as the test for rows that need a panel. Asking also
    // builds the panel, as Panel does.
    static bool HasPanel(D& d) { return Panel(d) != nullptr; }

    static void RedrawPanel(D& d) { d.RedrawPanel(); }



    // Slots count from 0 here, unlike the preset number in currentPreset, which counts from 1.
    static bool IsSlot(int32_t slot) { return slot >= 0 && slot < D::kPresetCount; }

    // --- Views and channels ---------------------------------------------------

    static void ShowView(D& d, const V& v)
    {
        Panel(d)->SetView(v.address.parameter);
        RedrawPanel(d);
    }

    static void ShowEqView(D& d, const V& v)
    {
        CProcessor4x8PanelHooks* panel = Panel(d);
        // The address names a channel in sub only when its index is 1. Otherwise the current
        // channel is selected again, so the view opens on a channel either way.
        panel->SelectChannel(v.address.index == 1 ? v.address.sub : panel->GetSelectedChannel());
        panel->SetView(1);
        RedrawPanel(d);
    }

    // Selects the current channel again after the view change, so that the new view is given its
    // channel.
    static void ShowChannelView(D& d, const V& v)
    {
        CProcessor4x8PanelHooks* panel = Panel(d);
        panel->SetView(v.address.parameter);
        panel->SelectChannel(panel->GetSelectedChannel());
        RedrawPanel(d);
    }

    static void SelectChannelButton(D& d, const V& v)
    {
        // The channel comes from the address and may be out of range; such a command is dropped
        // before the panel is touched.
        if (v.address.object < 0 || v.address.object >= D::kChannels)
            return;
        CProcessor4x8PanelHooks* panel = Panel(d);
        panel->SelectChannel(v.address.object);
        // Sets the view it already has, so the panel goes through its view change for the newly
        // selected channel.
        panel->SetView(panel->GetView());
        RedrawPanel(d);
    }

    static void SetStripMode(D& d, const V& v)
    {
        CProcessor4x8PanelHooks* panel = Panel(d);
        // The command number itself is stored as the sub mode, so commands 9, 10 and 30 give modes
        // 9, 10 and 30. IsStripMode depends on this when it compares the mode with the command
        // asked about.
        panel->SetSubMode(v.address.parameter);
        panel->SetView(0);
        RedrawPanel(d);
    }

    static V IsView(D& d, const A& a)
    {
        CProcessor4x8PanelHooks* panel = Panel(d);
        // On when the view number equals the command number, which lights the button of the view
        // on show.
        return panel ? OnOff(a, panel->GetView() == a.parameter) : Empty(a);
    }

    static V IsStripMode(D& d, const A& a)
    {
        CProcessor4x8PanelHooks* panel = Panel(d);
        // The sub mode outlives a change of view, so it counts only while view 0, the one
        // SetStripMode switches to, is showing.
        return panel ? OnOff(a, panel->GetView() == 0 && panel->GetSubMode() == a.parameter) : Empty(a);
    }

    static V IsLinkedWithSelected(D& d, const A& a)
    {
        CProcessor4x8PanelHooks* panel = Panel(d);
        // On for channels linked with the selected one, so a linked group can light up together.
        return panel ? OnOff(a, d.IsChannelLinked(a.object, panel->GetSelectedChannel())) : Empty(a);
    }

    static void ToggleGlobalEq(D& d, const V&)
    {
        // The device keeps the flag and the panel is told of it. ShowsGlobalEq reads the device's
        // copy and so can answer without a panel.
        d.m_showGlobalEq = !d.m_showGlobalEq;
        Panel(d)->SetShowGlobalEq(d.m_showGlobalEq);
        RedrawPanel(d);
    }

    static V ShowsGlobalEq(D& d, const A& a) { return OnOff(a, d.m_showGlobalEq); }

    // --- Names ------------------------------------------------------------------

    static void RenameDevice(D& d, const V& v) { d.RenameDevice(v.text); }

    static V DeviceName(D& d, const A& a) { return V(a, d.GetName()); }

    static void RenameChannel(D& d, const V& v) { d.RenameChannel(v.address.object, v.text); }

    static V ChannelName(D& d, const A& a) { return V(a, d.m_currentHeader.GetChannelName(a.object)); }

    static V LinkedChannelNames(D& d, const A& a)
    {
        std::string names;
        for (int c = 0; c < D::kChannels; ++c) {
            if (!d.IsChannelLinked(a.object, c))
                continue;
            if (!names.empty())
                names += " \\ ";
            names += d.m_currentHeader.GetChannelName(c);
        }
        return V(a, names);
    }

    static V RoutingModeText(D& d, const A& a)
    {
        const uint8_t mode = d.m_currentHeader.routingMode;
        // The mode is a raw byte of the header, so it is checked against the table: 7 is the last
        // with a text, and 8 or more gives an empty one.
        return V(a, mode < std::size(kRoutingModeTexts) ? kRoutingModeTexts[mode] : "");
    }

    // --- Presets in the device ---------------------------------------------------

    static void Identify(D& d, const V&) { d.IdentifyDevice(); }

    static void Store(D& d, const V&) { d.ConfirmStore(); }

    static void Delete(D& d, const V&) { d.ConfirmDelete(); }

    static void Reset(D& d, const V&) { d.ConfirmReset(); }

    static void Recall(D& d, const V&) { d.RecallSelectedPreset(kRecallTimeoutUsb, kRecallTimeoutUdp); }

    static void BeginRename(D& d, const V&)
    {
        CProcessor4x8PanelHooks* panel = Panel(d);
        // Renaming starts only on a used slot and only while the preset list is showing. In other
        // cases the command does nothing and says nothing.
        if (d.IsPresetUsed(d.m_selectedPreset) && panel->GetView() == kPresetsView)
            panel->BeginPresetRename();
    }

    static void RenamePreset(D& d, const V& v) { d.RenamePresetSlot(v.address.index, v.text); }

    static void SelectPreset(D& d, const V& v) { d.SelectPresetFromList(v.address.index, v.value); }

    static V PresetSlot(D& d, const A& a)
    {
        // The address selects one of three answers. With sub 0, a slot index gives the preset's
        // name or "--", and the index just past the last slot gives the number of the selected
        // slot. With another sub the answer is whether the slot is used.
        if (a.sub == 0 && IsSlot(a.index))
            return V(a, d.IsPresetUsed(a.index) ? d.m_presetHeaders[a.index].GetName() : std::string("--"));
        if (a.sub == 0 && a.index == D::kPresetCount)
            return Number(a, d.m_selectedPreset);
        return OnOff(a, a.sub != 0 && d.IsPresetUsed(a.index));
    }

    static void SetRecallFlag(D& d, const V& v) { d.SetRecallOption(v.address.index, v.address.sub, v.value); }

    static V RecallOption(D& d, const A& a)
    {
        // An unused slot shows all its options as off, whatever its stored header holds.
        if (!d.IsPresetUsed(a.index))
            return OnOff(a, false);
        const CSelvaPresetHeader& header = d.m_presetHeaders[a.index];
        switch (a.sub) {
        case 0:
            // The flag means that the output mutes are kept, while the answer tells whether they
            // are recalled, so it is inverted: a set bit reads as off.
            return OnOff(a, (header.recallFlags & RecallFlag::kKeepOutputMutes) == 0);
        case 1:
            return OnOff(a, header.RecallsInputs());
        case 2:
            return OnOff(a, header.RecallsMatrix());
        case 3:
            return OnOff(a, header.RecallsOutputs());
        case 4:
            return OnOff(a, (header.recallFlags & RecallFlag::kOption4) != 0);
        default:
            return OnOff(a, false);
        }
    }

    static V CurrentPresetName(D& d, const A& a)
    {
        const uint8_t current = d.m_info.currentPreset;
        // One byte holds both the preset number and a modified flag, so the number is masked out
        // first. Numbers start at 1 and the headers at 0: preset 3 named "Hall" is read from
        // header 2 and shows as "*Hall" once modified.
        const int number = current & CDeviceInfo::kPresetNumberMask;
        if (number == 0 || number > D::kPresetCount)
            return V(a, std::string());
        const std::string name = d.m_presetHeaders[number - 1].GetName();
        return V(a, (current & CDeviceInfo::kPresetModified) ? "*" + name : name);
    }

    // --- The routing wizard, the AES pairs, the resets -------------------------

    static void RoutingWizard(D& d, const V&) { d.RunRoutingWizardWhileBusy(); }

    static void SetAesPair(D& d, const V& v) { d.SetPairMode(v.address.index, v.value); }

    static V AesPair(D& d, const A& a)
    {
        // There are eight pairs, one bit each. With aesPairs at 5, indices 0 and 2 give 1 and the
        // others 0; an index outside 0 to 7 gives 0 without being used as a shift.
        if (a.index < 0 || a.index > 7)
            return Number(a, 0);
        return Number(a, (d.m_info.aesPairs >> a.index) & 1);
    }

    static void ChannelCommand(D& d, const V& v, const char* question)
    {
        // The command number goes along so that the device can tell the GEQ and PEQ requests apart
        // after the question.
        d.ConfirmChannelCommand(v.address.index, v.address.parameter, question);
    }

    static void FlattenGeq(D& d, const V& v)
    {
        ChannelCommand(d, v, "This will force all faders to 0dB. Are you sure you want to continue?");
    }

    static void ResetPeq(D& d, const V& v)
    {
        ChannelCommand(d, v, "This will reset all PEQ to default settings. Are you sure you want to continue?");
    }

    static V Off(D&, const A& a) { return OnOff(a, false); }

    static V LoadProgress(D& d, const A& a)
    {
        // Holds the lock over both reads so that the two counters belong together.
        CDevice::CScopedLock lock(d);
        const uint32_t expected = d.GetExpectedReplies();
        // Taken as 64 bits so that the multiplication by 100 cannot overflow 32 bits. The division
        // rounds down: 2 of 3 replies give 66. With none expected the answer is 0, which also
        // avoids dividing by zero.
        const uint64_t received = d.GetReceivedReplies();
        return Number(a, expected == 0 ? 0 : static_cast<int32_t>(received * 100 / expected));
    }

    // --- Files ----------------------------------------------------------------

    static void OpenPresetFile(D& d, const V&)
    {
        // A device without file texts has no titles, patterns or extensions to offer, so each file
        // command ends here.
        if (!d.FileTexts())
            return;
        const SFamilyFileTexts& t = *d.FileTexts();
        // The pattern includes locked presets only if the device supports them.
        const CString path =
            AskFile(false, t.openPresetTitle, t.openPresetFilter,
                    d.SupportsLockedSettings() ? t.openPresetPatternWithLocked : t.openPresetPattern,
                    t.presetExtension);
        if (path.empty())
            return;
        const CString extension = ExtensionOf(path);
        // The extension alone picks the reader, and an unknown one loads nothing. The test with
        // Shift must stay before the plain locked one, which would otherwise catch every locked
        // file.
        if (extension == t.presetExtension)
            d.LoadPresetFile(path);
        else if (extension == t.koraPresetExtension)
            d.LoadKoraPresetFile(path);
        else if (extension == t.lockedPresetExtension && IsShiftHeld())
            d.LoadLockedPresetFileUnlocked(path);
        else if (extension == t.lockedPresetExtension)
            d.LoadLockedPresetFile(path);
    }

    static void SavePresetFile(D& d, const V&)
    {
        if (!d.FileTexts())
            return;
        const SFamilyFileTexts& t = *d.FileTexts();
        // Shift switches from an ordinary save to a locked one.
        if (!IsShiftHeld()) {
            const CString path =
                AskFile(true, t.savePresetTitle, t.savePresetFilter, t.savePresetPattern, t.presetExtension);
            if (!path.empty())
                d.SavePresetFile(path);
            return;
        }
        // Checked before the dialog opens, so the user is not asked for a password that could not
        // be used.
        if (d.m_current->HasLockedParameters()) {
            CCore::ShowMessageBox("Cannot re-lock a preset with locked parameters", false);
            return;
        }
        // The dialog works on copies, so whatever it changes goes into the file and not into the
        // running device.
        CSelvaSettings settings = *d.m_current;
        CSelvaPresetHeader header = d.m_currentHeader;
        // No password means the dialog was given up, and nothing is saved. The path is asked for
        // only afterwards, so giving up here spares the user the file dialog.
        const std::optional<std::string> password = RunLockedSettingsDialog(settings, header);
        if (!password)
            return;
        const CString path =
            AskFile(true, t.saveLockedTitle, t.saveLockedFilter, t.saveLockedPattern, t.lockedPresetExtension);
        if (!path.empty())
            d.SaveLockedPresetFile(path, header, settings, *password);
    }

    static void SaveLibraryFile(D& d, const V&)
    {
        if (!d.FileTexts())
            return;
        const SFamilyFileTexts& t = *d.FileTexts();
        const CString path =
            AskFile(true, t.saveLibraryTitle, t.saveLibraryFilter, t.saveLibraryPattern, t.libraryExtension);
        if (!path.empty())
            d.SaveLibraryFile(path);
    }

    static void OpenLibraryFile(D& d, const V&)
    {
        if (!d.FileTexts())
            return;
        const SFamilyFileTexts& t = *d.FileTexts();
        const CString path =
            AskFile(false, t.openLibraryTitle, t.openLibraryFilter, t.openLibraryPattern, t.libraryExtension);
        if (path.empty())
            return;
        const CString extension = ExtensionOf(path);
        // The dialog may return a library of either generation. Any other extension ends the
        // command before a reader or the progress display is set up.
        const bool firstGeneration = extension == t.koraLibraryExtension;
        if (!firstGeneration && extension != t.libraryExtension)
            return;
        // Attached before the reader queues, so the first replies reach it.
        CLibraryLoadProgress progress(d);
        if (!(firstGeneration ? d.LoadKoraLibraryFile(path) : d.LoadLibraryFile(path)))
            return;
        // Only now: a cancelled or refused file leaves the current preset named.
        d.m_info.currentPreset = 0;
        // Progress is measured in replies from the device, so without a connection there is
        // nothing to wait for, and the loaded library simply stays in place.
        if (d.IsConnected())
            progress.Run();
    }

    // --- PIN, firmware, FIR ---------------------------------------------------

    static void Lock(D& d, const V&) { d.RunLockCommand(); }
    static void Firmware(D& d, const V&) { d.RunFirmwareCommand(); }

    static void FirConfiguration(D& d, const V&)
    {
        RunFirConfigDialog(d);
        // This row does not require a panel, so one may be missing here. If there is one, its view
        // is set again to pick up what the dialog changed.
        if (CProcessor4x8PanelHooks* panel = d.PanelHooks()) {
            panel->SetView(panel->GetView());
            RedrawPanel(d);
        }
    }
};

namespace {

using C = CProcessor4x8Commands;
constexpr int kLocal = LinkBehaviour::Local;
constexpr int kLinked = LinkBehaviour::Linked;
constexpr int kWarn = LinkBehaviour::LocalWithWarning;

// clang-format off
constexpr SDeviceCommandRow<CProcessor4x8Device> kCommands[] = {
    // command, panel, link, asks, set, get
    {0,  true,  kLocal,  false, &C::ShowView,            &C::IsView},
    {1,  true,  kLocal,  false, &C::ShowEqView,          &C::IsView},
    {2,  true,  kLocal,  false, &C::ShowChannelView,     &C::IsView},
    {3,  true,  kLocal,  false, &C::ShowChannelView,     &C::IsView},
    {4,  true,  kLocal,  false, &C::ShowView,            &C::IsView},
    {5,  true,  kLocal,  false, &C::ShowView,            &C::IsView},
    {6,  true,  kLocal,  false, &C::ShowView,            &C::IsView},
    {7,  true,  kLocal,  false, &C::SelectChannelButton, &C::IsLinkedWithSelected},
    {8,  false, kLocal,  false, &C::RenameDevice,        &C::DeviceName},
    {9,  true,  kLocal,  false, &C::SetStripMode,        &C::IsStripMode},
    {10, true,  kLocal,  false, &C::SetStripMode,        &C::IsStripMode},
    {11, false, kLocal,  true,  &C::Firmware,            &C::Off},
    {12, false, kLocal,  false, &C::Identify,            nullptr},
    {13, false, kWarn,   true,  &C::Store,               nullptr},
    {14, false, kWarn,   true,  &C::Recall,              nullptr},
    {15, false, kWarn,   true,  &C::Delete,              nullptr},
    {16, true,  kLocal,  false, &C::BeginRename,         nullptr},
    {17, false, kLocal,  false, &C::RenamePreset,        nullptr},
    {18, false, kLocal,  false, &C::SelectPreset,        &C::PresetSlot},
    {19, false, kLocal,  false, &C::SetRecallFlag,       &C::RecallOption},
    {20, false, kWarn,   false, nullptr,                 nullptr},
    {21, false, kWarn,   false, &C::RenameChannel,       &C::ChannelName},
    {22, false, kWarn,   true,  &C::RoutingWizard,       nullptr},
    {23, false, kWarn,   false, nullptr,                 &C::RoutingModeText},
    {24, false, kWarn,   true,  &C::OpenPresetFile,      nullptr},
    {25, false, kWarn,   true,  &C::SavePresetFile,      nullptr},
    {26, false, kWarn,   true,  &C::Reset,               nullptr},
    {27, false, kWarn,   false, &C::SetAesPair,          &C::AesPair},
    {28, false, kWarn,   true,  &C::SaveLibraryFile,     nullptr},
    {29, false, kWarn,   true,  &C::OpenLibraryFile,     nullptr},
    // The set is the panel's strip mode; the value the linked names.
    {30, true,  kLocal,  false, &C::SetStripMode,        &C::LinkedChannelNames},
    {31, false, kWarn,   false, nullptr,                 &C::CurrentPresetName},
    {32, false, kWarn,   true,  &C::Lock,                nullptr},
    {33, true,  kLocal,  false, &C::ToggleGlobalEq,      &C::ShowsGlobalEq},
    {34, false, kLinked, false, nullptr,                 &C::Off},
    {35, false, kLinked, true,  &C::FlattenGeq,          &C::Off},
    {36, false, kLinked, true,  &C::ResetPeq,            &C::Off},
    {37, false, kWarn,   true,  &C::FirConfiguration,    &C::Off},
    {38, false, kLocal,  false, nullptr,                 &C::LoadProgress},
};
// clang-format on

constexpr SDeviceCommandTable<CProcessor4x8Device> kTable{kCommands, &C::HasPanel};

} // namespace

// Searches only the common table; a family's own rows are found through the device's
// FindCommandRow.
const SDeviceCommandRow<CProcessor4x8Device>* FindDeviceCommand(int32_t command)
{
    return FindDeviceCommand(kTable, command);
}

const SDeviceCommandRow<CProcessor4x8Device>* CProcessor4x8Device::FindCommandRow(int32_t command) const
{
    // Family rows come first, so a family can replace a common command by using its number again
    // or add numbers of its own.
    for (const SDeviceCommandRow<CProcessor4x8Device>& row : FamilyCommands())
        if (row.command == command)
            return &row;
    return FindDeviceCommand(kTable, command);
}

void CProcessor4x8Device::SetDeviceLevelValue(const CParameterValue& value, bool, bool)
{
    // The two flags are not used: what a command needs is described by its row and by the table's
    // panel test.
    DispatchDeviceCommand(*this, FindCommandRow(value.address.parameter), kTable.hasPanel, value);
}

CParameterValue CProcessor4x8Device::GetDeviceLevelValue(const CParameterAddress& address)
{
    const SDeviceCommandRow<CProcessor4x8Device>* row = FindCommandRow(address.parameter);
    // Covers both an unknown number and a command that can only be set, such as 12, whose getter
    // is null. The caller gets back the address with no value.
    if (!row || !row->get)
        return Empty(address);
    return row->get(*this, address);
}
