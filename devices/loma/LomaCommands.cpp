// The device-level commands of a Loma device (channel -1): its rows of the
// shared command table (DeviceCommandTable.h).
#include <cstring>
#include <filesystem>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/loma/LomaChannelCopies.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaDialogs.h"
#include "devices/loma/LomaPanelHooks.h"
#include "devices/loma/LomaPresetFiles.h"
#include "devices/loma/LomaPresetListHooks.h"
#include "devices/shared/DeviceCommandTable.h"
#include "devices/shared/DeviceFiles.h"
#include "devices/shared/DeviceNameFrame.h"
#include "devices/shared/FixedText.h"
#include "devices/shared/PinLock.h"
#include "platform/FileDialog.h"

namespace {

constexpr int32_t kIdentifyCommand = 112;
constexpr int32_t kStoreCommand = 114;
constexpr int32_t kRecallCommand = 115;
constexpr int32_t kDeleteCommand = 116;
constexpr int32_t kSampleRateCommand = 121;
constexpr int32_t kChannelNamesCommand = 122;
constexpr uint32_t kStoreTimeout = 100;
constexpr uint32_t kChannelNamesTimeoutUsb = 500;
constexpr uint32_t kChannelNamesTimeoutUdp = 50;
constexpr uint32_t kNameTimeout = 30;
// One past the last row, so it cannot be mistaken for one of the rows 0-19 in the same address
// field.
constexpr int32_t kSelectedRowIndex = 20;
constexpr int kMixerView = 0;
// The one recall flag that adds something when set; the bits for the parts work the other way
// round, as SetRecallFlag shows.
constexpr uint32_t kMuteOnRecall = 0x1;
constexpr int32_t kMuteParameter = 1;

CParameterValue OnOff(const CParameterAddress& address, bool on)
{
    return {address, on ? 1 : 0, ValueKind::OnOff};
}

// The file dialogs' texts.
constexpr const wchar_t* kLibraryFilter = L"Loma Library Files";
constexpr const wchar_t* kLibraryPattern = L"*.lomalib";
constexpr const wchar_t* kLibraryExtension = L"lomalib";
constexpr const wchar_t* kPresetFilter = L"Fenn Preset Files";
constexpr const wchar_t* kPresetExtension = L"fennpre";
constexpr const wchar_t* kLockedPresetExtension = L"fennlpre";

// The text after the last "." of the file's name; empty without one.
CString ExtensionOf(const CString& path)
{
    // Only the file's name is searched, so a dot in a folder's name does not count: "set.1/live"
    // has no extension, and "live.2.fennpre" has "fennpre".
    const CString name = std::filesystem::path(path).filename().wstring();
    const std::size_t dot = name.rfind(L'.');
    return dot == CString::npos ? CString() : name.substr(dot + 1);
}

// {u32 a}, a device-level value message.
std::unique_ptr<CMessage> Value(int32_t command, uint32_t value)
{
    return std::make_unique<CMessage>(0, command, value);
}

} // namespace

// The firmware dialog's side of the device; the family has no PIN lock.
class CLomaFirmwareTarget final : public CPinLockTarget
{
public:
    // Keeps references to the device and its info, so it must not outlive either; Firmware makes
    // it on the stack for the length of one command. The redraw comes in as a pointer because its
    // class is defined further down.
    CLomaFirmwareTarget(CLomaDevice& device, CDeviceInfo& info, void (*redraw)(CLomaDevice&))
        : m_device(device), m_info(info), m_redraw(redraw)
    {
    }

    CDevice& GetLockDevice() override { return m_device; }
    uint32_t GetLockWord() override { return 0; }
    uint32_t GetAccessBits() override { return 0; }
    void StoreLock(uint32_t, uint32_t) override {}
    void ShowLockChange() override {}
    CString GetFirmwareLine() override { return m_device.GetModel().firmwareLine; }
    // Writes through the reference into the store's own info record, not into a copy.
    void SetFirmwareVersion(uint32_t version) override { m_info.firmwareVersion = version; }
    void ShowFirmwareChange() override { m_redraw(m_device); }

private:
    CLomaDevice& m_device;
    CDeviceInfo& m_info;
    void (*m_redraw)(CLomaDevice&);
};

// The bodies of the rows: the device's members, which they reach as its
// friend.
class CLomaCommands
{
public:
    using D = CLomaDevice;
    using V = CParameterValue;
    using A = CParameterAddress;

    // Null without a panel. The setters of commands 0 to 3 use the result unchecked and rely on
    // their rows being marked as needing a panel; the getters test it themselves.
    static CLomaPanelHooks* Panel(D& d) { return d.PanelHooks(); }
    static bool HasPanel(D& d) { return d.PanelHooks() != nullptr; }

    static void Redraw(D& d)
    {
        // Needs both a panel that has been built and a core to carry the message; without either
        // it does nothing, so callers need no test of their own.
        if (CControlPanelInterface* panel = d.GetBuiltControlPanel(); panel && d.GetCore())
            d.GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
    }
    static void Send(D& d, uint32_t message, uintptr_t wParam = 0)
    {
        if (d.GetCore())
            d.GetCore()->SendMainMessage(message, wParam);
    }
    static void Queue(D& d, std::unique_ptr<CMessage> message)
    {
        // Held for this one message only. The command bodies call this without holding the lock
        // themselves.
        CDevice::CScopedLock lock(d);
        d.QueueMessage(std::move(message));
    }
    // The panel's preset list: rows 0-19.
    static bool IsRow(int32_t row) { return row >= 0 && row < D::kListedPresets; }
    // Store, Recall and Delete index the presets with this and do not check it again.
    // SelectOrRenamePreset keeps it in range by refusing other rows.
    static int32_t Row(D& d) { return d.m_selectedPresetRow; }

    // --- Views ----------------------------------------------------------------

    static void ShowMixer(D& d, const V&)
    {
        Panel(d)->SetView(kMixerView);
        Redraw(d);
    }
    // 1 EQ, 2 dynamic EQ, of the channel in extra.
    static void ShowChannelView(D& d, const V& v)
    {
        // The channel is chosen before the view is set, so the view is set with the new channel in
        // place. The command number doubles as the view number: command 2 sets view 2, and IsView
        // compares the same two.
        Panel(d)->SelectChannel(v.address.sub);
        Panel(d)->SetView(v.address.parameter);
        Redraw(d);
    }
    static void SelectChannel(D& d, const V& v)
    {
        CLomaPanelHooks* panel = Panel(d);
        panel->SelectChannel(v.address.object);
        // Sets the view it already has once more, now that another channel is selected.
        panel->SetView(panel->GetView());
        Redraw(d);
    }

    // Without a panel the panel's own state reads empty.
    static V IsView(D& d, const A& a)
    {
        // GetDeviceLevelValue calls a getter without asking for a panel, hence the test here.
        CLomaPanelHooks* panel = Panel(d);
        return panel ? OnOff(a, panel->GetView() == a.parameter) : V();
    }
    static V IsSelectedChannel(D& d, const A& a)
    {
        CLomaPanelHooks* panel = Panel(d);
        return panel ? OnOff(a, panel->GetSelectedChannel() == a.object) : V();
    }
    // For a command that opens something and has no state to show, such as the firmware dialog.
    static V Off(D&, const A& a) { return OnOff(a, false); }

    // --- Names ----------------------------------------------------------------

    static V DeviceName(D& d, const A& a) { return {a, d.GetName()}; }
    static V ChannelName(D& d, const A& a) { return {a, d.m_store.currentHeader.GetChannelName(a.object)}; }

    static void RenameDevice(D& d, const V& v)
    {
        // Cut to one byte less than the field, which leaves room for a closing zero. The same cut
        // text is kept here and sent, so the two names agree.
        const std::string name = CutAtCharacter(v.text, kDeviceNameFieldSize - 1);
        d.SetName(name);
        Queue(d, BuildDeviceNameMessage(name, kNameTimeout));
        Send(d, UWM_PANEL_NAME_CHANGED, reinterpret_cast<uintptr_t>(d.GetBuiltControlPanel()));
        Send(d, UWM_REFRESH_SIDEBAR);
        Send(d, UWM_REFRESH_MAIN_PANEL);
        Send(d, UWM_DEVICE_LOAD_COMPLETE);
    }

    static void RenameChannel(D& d, const V& v)
    {
        // A header slot, not a compact channel, so outputs start at the header's side offset. A
        // number outside the slots changes and sends nothing.
        const int32_t slot = v.address.object;
        if (slot < 0 || slot >= CLomaPresetHeader::kChannelSlots)
            return;
        CLomaPresetHeader& header = d.m_store.currentHeader;
        header.SetChannelName(slot, v.text);
        // The command carries the whole name table behind its length in bytes, not just the
        // changed name. The new name must therefore be in the header before the table is copied.
        uint8_t payload[4 + sizeof header.channelNames];
        PutU32LE(payload, sizeof header.channelNames);
        std::memcpy(payload + 4, header.channelNames.data(), sizeof header.channelNames);
        auto message = std::make_unique<CMessage>(-1, 0, kChannelNamesCommand, sizeof payload, payload);
        // A USB handle means that the device is on USB, where this command gets ten times the
        // timeout it has over UDP.
        message->SetTimeout(d.GetUsbHandle() ? kChannelNamesTimeoutUsb : kChannelNamesTimeoutUdp);
        Queue(d, std::move(message));
    }

    static void Identify(D& d, const V&) { Queue(d, Value(kIdentifyCommand, 0)); }

    // The recorded version follows the newest file only once the device
    // confirmed the whole upload; a model without a line only redraws.
    static void Firmware(D& d, const V&)
    {
        if (*d.m_model.firmwareLine == L'\0') {
            Redraw(d);
            return;
        }
        CLomaFirmwareTarget target(d, d.m_store.info, &Redraw);
        PinLock::RunFirmwareCommand(target);
    }

    // --- Presets --------------------------------------------------------------

    static void Store(D& d, const V&)
    {
        const int32_t slot = Row(d);
        CLomaPresetStore& store = d.m_store;
        const CLomaPresetHeader& current = store.currentHeader;
        // Has to be a copy: the slot's header is overwritten below and then gets this name back.
        // Storing thus keeps the slot's own name instead of giving it that of the current header.
        const auto name = store.headers[slot].name;
        // The slot, the byte count of what follows, the preset name, all channel names, then 4
        // input and 4 output link masks. No settings are in it; the store's copy of them is made
        // separately below. The 8 at the start is left out of the count.
        uint8_t payload[8 + CLomaPresetHeader::kNameSize + sizeof current.channelNames + 8];
        PutU32LE(payload, static_cast<uint32_t>(slot));
        PutU32LE(payload + 4, sizeof payload - 8);
        uint8_t* at = payload + 8;
        std::memcpy(at, name.data(), name.size());
        at += name.size();
        std::memcpy(at, current.channelNames.data(), sizeof current.channelNames);
        at += sizeof current.channelNames;
        std::memcpy(at, current.inputLinkMasks.data(), 4);
        std::memcpy(at + 4, current.outputLinkMasks.data(), 4);
        d.SetPresetUsed(slot, true);
        // Brings the stored copy in line with the command, so that a later recall of this slot can
        // be followed without asking the device.
        store.settings[slot] = *store.current;
        store.headers[slot] = current;
        store.headers[slot].name = name;
        auto message = std::make_unique<CMessage>(-1, 0, kStoreCommand, sizeof payload, payload);
        message->SetTimeout(kStoreTimeout);
        Queue(d, std::move(message));
        // The bare slot number carries no modified mark, so the preset's name loses its "*".
        store.SetCurrentPreset(static_cast<uint8_t>(slot));
        Redraw(d);
    }

    static void Recall(D& d, const V&)
    {
        const int32_t slot = Row(d);
        // An empty slot is neither requested from the device nor copied.
        if (!d.IsPresetUsed(slot))
            return;
        // The device gets only the slot number. The lines below repeat the recall on the settings
        // held here.
        Queue(d, Value(kRecallCommand, static_cast<uint32_t>(slot)));
        CLomaPresetStore& store = d.m_store;
        const CLomaPresetHeader& header = store.headers[slot];
        CopyRecalledParts(d, store.settings[slot], header, *store.current);
        // Names and link masks come over whatever the recall flags keep. The current header's own
        // name and flags are not touched.
        store.currentHeader.channelNames = header.channelNames;
        store.currentHeader.inputLinkMasks = header.inputLinkMasks;
        store.currentHeader.outputLinkMasks = header.outputLinkMasks;
        store.SetCurrentPreset(static_cast<uint8_t>(slot));
        if ((header.recallFlags & kMuteOnRecall) && d.GetCore()) {
            // The mutes belong to the recall and must not mark the preset just set as modified.
            // The flag is cleared again after the loop, or later changes by the user would go
            // unmarked too.
            d.m_suppressModified = 1;
            for (int o = 0; o < d.m_model.outputs; ++o) {
                std::vector<CRectangle> rects;
                const V mute({d.GetId(), d.m_model.inputs + o, ObjectNumber::Gain, kMuteParameter, 0, 0}, 1,
                             ValueKind::OnOff);
                // Set with sending off. Outputs are addressed by compact channel, so output 1
                // behind 4 inputs is channel 5.
                d.GetCore()->SetParameterValue(mute, rects, nullptr, false, false, false);
            }
            d.m_suppressModified = 0;
        }
        if (CLomaPanelHooks* panel = Panel(d)) {
            panel->InvalidateGraphs();
            Redraw(d);
        }
    }

    // The parts of a stored preset its recall flags recall, as the device
    // recalls them; the output dynamic EQ bands stay.
    static void CopyRecalledParts(D& d, const CLomaSettings& from, const CLomaPresetHeader& header, CLomaSettings& to)
    {
        const int inputs = d.m_model.inputs;
        // The three parts are tested one by one, and a part that is kept leaves the current values
        // as they are. With no flag set all three are taken.
        if (header.RecallsInputs()) {
            for (int i = 0; i < inputs; ++i) {
                to.gains[i] = from.gains[i];
                to.delays[i] = from.delays[i];
                to.compressors[i] = from.compressors[i];
                LomaChannelCopies::InputEq(to, i, from, i);
                LomaChannelCopies::InputDeq(to, i, from, i);
            }
        }
        // The matrix is a part of its own: recalling the outputs does not bring their cross-points
        // along.
        if (header.RecallsMatrix())
            for (int o = 0; o < CLomaSettings::kOutputs; ++o)
                for (int i = 0; i < inputs; ++i)
                    to.crossPoints[CLomaSettings::CrossPoint(i, o)] = from.crossPoints[CLomaSettings::CrossPoint(i, o)];
        if (header.RecallsOutputs()) {
            // Runs over all the outputs of the record, not just the model's; gains and delays
            // follow directly after the model's inputs.
            for (int o = 0; o < CLomaSettings::kOutputs; ++o) {
                to.gains[inputs + o] = from.gains[inputs + o];
                to.delays[inputs + o] = from.delays[inputs + o];
                to.limiters[o] = from.limiters[o];
                LomaChannelCopies::OutputEq(to, o, from, o);
            }
        }
    }

    static void Delete(D& d, const V&)
    {
        const int32_t slot = Row(d);
        Queue(d, Value(kDeleteCommand, static_cast<uint32_t>(slot)));
        // Only the used mark goes; the slot's header and settings stay in the store. Lists then
        // show "--", and Recall refuses the slot.
        d.SetPresetUsed(slot, false);
        const uint8_t current = d.m_store.GetCurrentPreset();
        // The value for none is ruled out before masking, so it is not read as a slot number. The
        // mask also takes off the modified mark, so a current preset with unsaved changes is
        // matched as well.
        if (current != CLomaPresetStore::kNoPreset && (current & CDeviceInfo::kPresetNumberMask) == slot)
            d.m_store.SetCurrentPreset(CLomaPresetStore::kNoPreset);
        if (HasPanel(d))
            Redraw(d);
    }

    // Over the preset list as the mixer view shows it.
    static void BeginRename(D& d, const V&)
    {
        auto* list = dynamic_cast<CLomaPresetListHooks*>(d.GetBuiltControlPanel());
        // The order of the tests matters: a list was found only if there is a built panel, and the
        // used slot and the view are asked for after that.
        if (list && d.IsPresetUsed(Row(d)) && Panel(d)->GetView() == kMixerView)
            list->BeginPresetRename();
    }

    // The slot renamed is the one its name frame carries.
    static void RenamePreset(D& d, const V& v)
    {
        // Taken from the address and not from the selected row, so the selection may move while a
        // name is being typed.
        const int32_t slot = v.address.index;
        if (!IsRow(slot))
            return;
        // Set before the message is built, since that is given only the slot.
        d.m_store.headers[slot].SetName(v.text);
        Queue(d, d.BuildPresetNameMessage(slot));
    }

    static void SelectOrRenamePreset(D& d, const V& v)
    {
        // One command serves two purposes: index 20 selects the row in the value, while 0-19
        // rename that row. PresetList reads the same way.
        if (v.address.index != kSelectedRowIndex) {
            RenamePreset(d, v);
            return;
        }
        // A row outside 0-19 leaves the selection where it was.
        if (IsRow(v.value))
            d.m_selectedPresetRow = v.value;
    }

    // Sub 0: row index's name ("--" unused) or, at index 20, the selected
    // row; another sub: whether the slot is used.
    static V PresetList(D& d, const A& a)
    {
        const int32_t index = a.index;
        // The upper limit is tested first, so a slot past the used marks reads as off without
        // being looked up.
        if (a.sub != 0)
            return OnOff(a, index < CLomaPresetStore::kUsedSlots && d.IsPresetUsed(index));
        if (index == kSelectedRowIndex)
            return {a, d.m_selectedPresetRow, ValueKind::Enumeration};
        if (IsRow(index))
            return {a, d.IsPresetUsed(index) ? d.m_store.headers[index].GetName() : std::string("--")};
        return OnOff(a, false);
    }

    // The boxes tick what a recall does: mute, then the parts it recalls.
    static V RecallFlag(D& d, const A& a)
    {
        // An unused row shows all its boxes unticked, even though its stored flags may say
        // otherwise.
        if (!IsRow(a.index) || !d.IsPresetUsed(a.index))
            return OnOff(a, false);
        const CLomaPresetHeader& header = d.m_store.headers[a.index];
        switch (a.sub) {
        case 0:
            return OnOff(a, (header.recallFlags & kMuteOnRecall) != 0);
        case 1:
            return OnOff(a, header.RecallsInputs());
        case 2:
            return OnOff(a, header.RecallsMatrix());
        case 3:
            return OnOff(a, header.RecallsOutputs());
        default:
            return OnOff(a, false);
        }
    }

    // The slot's name, "*" after it while modified; empty for none.
    static V CurrentPresetName(D& d, const A& a)
    {
        // The byte holds a slot number and a modified mark together: slot 4 with the mark reads as
        // the name of slot 4 and "*".
        const uint8_t current = d.m_store.GetCurrentPreset();
        const int slot = current & CDeviceInfo::kPresetNumberMask;
        // 255 is none; a byte naming a slot past the device's names nothing.
        if (current == CLomaPresetStore::kNoPreset || slot >= CLomaPresetStore::kUsedSlots)
            return {a, std::string()};
        std::string text = d.m_store.headers[slot].GetName();
        if (current & CDeviceInfo::kPresetModified)
            text += "*";
        return {a, text};
    }

    static void SetRecallFlag(D& d, const V& v)
    {
        const int32_t slot = v.address.index;
        const int32_t flag = v.address.sub;
        if (!IsRow(slot))
            return;
        if (d.IsPresetUsed(slot) && flag >= 0 && flag <= 3) {
            // A reference into the stored header, so the block queued below already has the new
            // flags. The range test above also keeps the shift within bits 0 to 3.
            uint32_t& flags = d.m_store.headers[slot].recallFlags;
            const uint32_t bit = 1u << flag;
            // Bit 0 mutes on recall; bits 1-3 keep a part, which a ticked box recalls.
            const bool set = flag == 0 ? v.value == 1 : v.value != 1;
            // Unticking the matrix box is flag 2 with value 0: set is true, bit 2 (value 4) goes
            // in and the matrix is kept on recall. Ticking it clears the bit again.
            flags = set ? flags | bit : flags & ~bit;
        }
        // The first argument is 0 for the current settings, so stored slots are shifted by one:
        // slot 0 goes as 1 and slot 19 as 20.
        Queue(d, d.BuildSettingsBlock(slot + 1, Command::HeaderBlock));
    }

    static void SwitchSampleRate(D& d, const V&)
    {
        CDeviceInfo& info = d.m_store.info;
        // Toggles between two rates: 48000 becomes 96000, and any other value goes to 48000. The
        // record is changed first because both the message and the call after it take the rate
        // from there.
        info.sampleRate = info.sampleRate == 48000 ? 96000 : 48000;
        Queue(d, Value(kSampleRateCommand, info.sampleRate));
        d.OnSampleRateChanged(info.sampleRate);
        if (HasPanel(d))
            Redraw(d);
    }

    // --- Files and the linking dialog --------------------------------------

    static void SaveLibrary(D& d, const V&)
    {
        const CString path =
            AskFile(true, L" Save Loma Library File", kLibraryFilter, kLibraryPattern, kLibraryExtension);
        if (!path.empty())
            d.SaveLibraryFile(path);
    }

    static void OpenLibrary(D& d, const V&)
    {
        const CString path =
            AskFile(false, L"Open Loma Library File", kLibraryFilter, kLibraryPattern, kLibraryExtension);
        if (path.empty())
            return;
        // Attached before the reader queues, so the first replies reach it.
        CLibraryLoadProgress progress(d);
        // The file is loaded with or without a connection. The progress is run only when loading
        // succeeded and there is a device to answer.
        if (d.LoadLibraryFile(path) && d.IsConnected())
            progress.Run();
    }

    static void SavePreset(D& d, const V&)
    {
        // Shift held at the click turns the command into saving a locked preset; without it the
        // current preset is saved as it stands.
        if (!IsShiftHeld()) {
            const CString path =
                AskFile(true, L"Save Fenn Preset File", kPresetFilter, L"*.fennpre", kPresetExtension);
            if (!path.empty())
                d.SavePresetFile(path);
            return;
        }
        // Refused before any dialog opens, so locks that came with a loaded preset cannot be
        // replaced by new ones.
        if (d.m_store.current->HasLockedParameters(d.m_model.inputs)) {
            CCore::ShowMessageBox("Cannot re-lock a preset with locked parameters", false);
            return;
        }
        // The locks go into copies only: the current settings keep none.
        CLomaSettings settings = *d.m_store.current;
        CLomaPresetHeader header = d.m_store.currentHeader;
        // Works on the two copies made above and returns the password. No value means that the
        // dialog gave none, and nothing is saved.
        std::optional<std::string> password = RunLockedSettingsDialog(settings, header, d.m_model);
        if (!password)
            return;
        const CString path = AskFile(true, L"Save Fenn Locked Preset File", L"Fenn Locked Preset Files",
                                     L"*.fennlpre", kLockedPresetExtension);
        // The copies are the command's own: the key's derivation, which
        // takes a while, holds no mutex.
        if (!path.empty())
            d.SaveLockedPresetFile(path, header, settings, *password);
        // Outside the test of the path, so the text is also wiped when no file was chosen.
        LomaPresetFiles::WipeText(*password);
    }

    static void OpenPreset(D& d, const V&)
    {
        const CString path =
            AskFile(false, L"Open Fenn Preset File", kPresetFilter, L"*.fennpre;*.fennlpre", kPresetExtension);
        if (path.empty())
            return;
        // The extension picks the reader, not the content. Both kinds are listed in one dialog,
        // and an extension that is neither loads nothing.
        const CString extension = ExtensionOf(path);
        if (extension == kPresetExtension)
            d.LoadPresetFile(path);
        else if (extension == kLockedPresetExtension)
            d.LoadLockedPresetFile(path, IsShiftHeld());
    }

    static void Linking(D& d, const V&) { RunLinkingDialog(d); }
};

namespace {

using C = CLomaCommands;
// Local keeps a command on the clicked device, and Linked lets it reach the other members of its
// link. The short names keep the table's columns readable.
constexpr int kLocal = LinkBehaviour::Local;
constexpr int kLinked = LinkBehaviour::Linked;

// clang-format off
constexpr SDeviceCommandRow<CLomaDevice> kCommands[] = {
    // command, panel, link, asks, set, get
    // The rename, the firmware dialog, the in-place rename, the library and
    // preset files and the linking dialog act on the device clicked alone:
    // one name, one dialog, not one per member of its link.
    {0,  true,  kLinked, false, &C::ShowMixer,            &C::IsView},
    {1,  true,  kLinked, false, &C::ShowChannelView,      &C::IsView},
    {2,  true,  kLinked, false, &C::ShowChannelView,      &C::IsView},
    {3,  true,  kLinked, false, &C::SelectChannel,        &C::IsSelectedChannel},
    {4,  false, kLocal,  false, &C::RenameDevice,         &C::DeviceName},
    {5,  false, kLinked, false, &C::RenameChannel,        &C::ChannelName},
    {6,  false, kLocal,  true,  &C::Firmware,             &C::Off},
    {7,  false, kLinked, false, &C::Identify,             nullptr},
    {8,  false, kLinked, false, &C::Store,                nullptr},
    {9,  false, kLinked, false, &C::Recall,               nullptr},
    {10, false, kLinked, false, &C::Delete,               nullptr},
    {11, true,  kLocal,  false, &C::BeginRename,          nullptr},
    {12, false, kLinked, false, &C::RenamePreset,         nullptr},
    {13, false, kLinked, false, &C::SelectOrRenamePreset, &C::PresetList},
    {14, false, kLinked, false, &C::SetRecallFlag,        &C::RecallFlag},
    {15, false, kLinked, false, &C::SwitchSampleRate,     nullptr},
    {16, false, kLocal,  true,  &C::SaveLibrary,          nullptr},
    {17, false, kLocal,  true,  &C::OpenLibrary,          nullptr},
    {18, false, kLinked, false, nullptr,                  &C::CurrentPresetName},
    {19, false, kLocal,  true,  &C::Linking,              nullptr},
    {20, false, kLocal,  true,  &C::SavePreset,           nullptr},
    {21, false, kLocal,  true,  &C::OpenPreset,           nullptr},
};
// clang-format on

constexpr SDeviceCommandTable<CLomaDevice> kTable{kCommands, &C::HasPanel};

} // namespace

// The setter comes from the table row whose command number matches the value's parameter. HasPanel
// goes along in the table for the rows marked as needing a panel.
void CLomaDevice::SetDeviceLevelValue(const CParameterValue& value)
{
    DispatchDeviceCommand(*this, kTable, value);
}

// Only device-level commands can be local. Channel values and command numbers without a row count
// as linked, so a new command that opens a dialog needs a row saying otherwise: 4 is local, 9 is
// linked.
int CLomaDevice::GetLinkBehaviour(const CParameterValue& value)
{
    if (value.address.channel != kDeviceLevelChannel)
        return LinkBehaviour::Linked;
    const SDeviceCommandRow<CLomaDevice>* row = FindDeviceCommand(kTable, value.address.parameter);
    return row ? row->linkBehaviour : LinkBehaviour::Linked;
}

// A command without a row or without a getter, such as 7, reads as an empty value. The getter runs
// whether or not there is a panel, so it must cope with a null one.
CParameterValue CLomaDevice::GetDeviceLevelValue(const CParameterAddress& address)
{
    const SDeviceCommandRow<CLomaDevice>* row = FindDeviceCommand(kTable, address.parameter);
    return row && row->get ? row->get(*this, address) : CParameterValue();
}
