// The device-level command bodies both 4x8 generations run word for word;
// each family's table calls them and adds what is its own. User-interface
// thread.
#include "devices/proc4x8/Processor4x8Base.h"

#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/KoraRoutingWizardPropSheet.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/FixedText.h"

namespace {

constexpr int32_t kIdentifyCommand = 112;
constexpr int32_t kRecallCommand = 115;
constexpr int32_t kPresetNameCommand = 117;
constexpr int32_t kPairModesCommand = 130;
constexpr int32_t kRecallFlagsCommand = 134;
constexpr int32_t kStoreCommand = 114;
// The bytes add up as 8 for slot and length, the preset name up to offset 72, twelve channel names
// of 12 bytes up to 216, twelve link masks up to 228, and one routing byte, which gives 229.
constexpr uint32_t kStorePayloadSize = 229;
// A name longer than the device's field keeps one byte less than the field.
constexpr std::size_t kDeviceNameField = 50;
constexpr std::size_t kDeviceNameKept = 49;

bool Confirm(const char* question)
{
    return CCore::ShowMessageBox(question, true);
}

} // namespace

// Takes the device lock for this one message only. Callers that must change state and queue in one
// step hold the lock themselves.
void CProcessor4x8Base::QueueLocked(std::unique_ptr<CMessage> message)
{
    CScopedLock lock(*this);
    QueueMessage(std::move(message));
}

void CProcessor4x8Base::RedrawPanel()
{
    // Nothing is sent until a panel has been built and the device has a core.
    if (CControlPanelInterface* panel = GetBuiltControlPanel(); panel && GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}

void CProcessor4x8Base::RefreshWallPanels()
{
    if (GetCore())
        GetCore()->SendMainMessage(UWM_DEVICE_LOAD_COMPLETE, 0);
}

void CProcessor4x8Base::IdentifyDevice()
{
    QueueLocked(std::make_unique<CMessage>(0, kIdentifyCommand, 0u));
}

void CProcessor4x8Base::RenameDevice(const std::string& text)
{
    // A 50-byte name is stored whole, while one of 51 bytes is cut to the 49-byte limit.
    SetName(text.size() > kDeviceNameField ? CutAtCharacter(text, kDeviceNameKept) : text);
    SendDeviceName();
    if (CCore* core = GetCore()) {
        core->PostMainMessage(UWM_PANEL_NAME_CHANGED, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()), 0);
        core->PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
        core->PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
        core->PostMainMessage(UWM_DEVICE_LOAD_COMPLETE, 0, 0);
    }
}

void CProcessor4x8Base::ConfirmStore()
{
    // An empty slot is stored into without asking; the question guards only a slot that would lose
    // its contents.
    if (IsPresetUsed(m_selectedPreset) && !Confirm("This will overwrite the currently stored preset. Continue?"))
        return;
    StoreCurrentPreset();
    RefreshWallPanels();
}

void CProcessor4x8Base::ConfirmDelete()
{
    // The used test comes first, so an empty slot ends here before any question appears.
    if (!IsPresetUsed(m_selectedPreset) ||
        !Confirm("This will permanently delete the currently selected preset. Continue?"))
        return;
    DeletePreset();
    RefreshWallPanels();
}

void CProcessor4x8Base::ConfirmReset()
{
    if (Confirm("This will reset the current settings and mute the device. Continue?"))
        ResetToDefaults();
}

// Queues the recall and then brings the program's own copy into the same state at once, without
// waiting for a reply. An unused slot does nothing.
void CProcessor4x8Base::RecallSelectedPreset(uint32_t usbTimeout, uint32_t udpTimeout)
{
    const int slot = m_selectedPreset;
    if (!IsPresetUsed(slot))
        return;
    auto message = std::make_unique<CMessage>(0, kRecallCommand, static_cast<uint32_t>(slot));
    message->SetTimeout(GetUsbHandle() ? usbTimeout : udpTimeout);
    QueueLocked(std::move(message));

    const uint32_t flags = StoredHeader4x8(slot).recallFlags;
    {
        // The lock covers just the copy of the stored preset into the current state and is
        // released before the core is called below.
        CScopedLock lock(*this);
        CopyStoredPresetForRecall(slot);
    }
    // Slots count from 0 and preset numbers from 1, so slot 2 becomes 3 and 0 stays free to mean
    // no preset. Writing the whole byte also drops a modified mark left from before.
    m_info.currentPreset = static_cast<uint8_t>(slot + 1);
    // These remember which bands the whole-EQ bypass switched off. Kept across a recall, they
    // would make the next toggle release bands of a preset it never touched.
    m_eqDefeat.fill(0);
    m_eqDefeatWords.fill(0);

    CCore* core = GetCore();
    // The flag is a negative one: when it is clear, the recall mutes the outputs.
    if ((flags & RecallFlag::kKeepOutputMutes) == 0 && core) {
        // The device mutes itself; these only follow it, and mark nothing.
        m_applyingValues = true;
        std::vector<CRectangle> rects;
        for (int j = 0; j < GetNumOutputs(); ++j) {
            const CParameterValue mute(CParameterAddress(GetId(), kInputs + j, ObjectNumber::Gain, 1, 0, 0), 1,
                                       ValueKind::OnOff);
            core->SetParameterValue(mute, rects, nullptr, false, false, true);
        }
        // While this stays set, SetPresetModified ignores every change, so it has to be cleared
        // before the user's next edit.
        m_applyingValues = false;
    }
    if (CProcessor4x8PanelHooks* panel = PanelHooks()) {
        panel->InvalidateGraphs();
        RedrawPanel();
    }
}

void CProcessor4x8Base::RenamePresetSlot(int slot, const std::string& text)
{
    if (slot < 0 || slot >= StoredPresetCount())
        return;
    CPresetHeader4x8& header = EditableStoredHeader4x8(slot);
    header.SetName(text);
    // The slot renamed: the row being edited may no longer be the selected
    // one by the time the edit commits.
    uint8_t payload[8 + CPresetHeader4x8::kNameSize];
    PutU32LE(payload, static_cast<uint32_t>(slot));
    PutU32LE(payload + 4, CPresetHeader4x8::kNameSize);
    // Copied from the header after SetName, so the device gets the name exactly as the program now
    // holds it and not the raw text.
    std::memcpy(payload + 8, header.name.data(), CPresetHeader4x8::kNameSize);
    QueueLocked(std::make_unique<CMessage>(-1, 0, kPresetNameCommand, sizeof payload, payload));
    // Only the preset in use shows its name at device level. The mask removes the modified mark,
    // so slot 2 matches number 3 whether or not the preset was edited.
    if (GetBuiltControlPanel() && GetCore() && (m_info.currentPreset & CDeviceInfo::kPresetNumberMask) == slot + 1) {
        CParameterValue name;
        name.address = CParameterAddress(GetId(), kDeviceLevelChannel, 0, PresetNameParameter(), 0, 0);
        GetCore()->NotifyParameterChanged(name);
    }
    RefreshWallPanels();
}

void CProcessor4x8Base::SelectPresetFromList(int band, int32_t slot)
{
    // The list's selection is the band past its stored presets.
    if (band == StoredPresetCount() && slot >= 0 && slot < StoredPresetCount())
        m_selectedPreset = slot;
}

// Options 0 to 3 are stored inverted, as bits that hold something back, and option 4 is stored
// directly. Turning option 0 on therefore clears kKeepOutputMutes, and the next recall of the slot
// mutes the outputs.
void CProcessor4x8Base::SetRecallOption(int slot, int option, int32_t value)
{
    if (slot < 0 || slot >= kPresetCount)
        return;
    uint32_t& flags = EditableStoredHeader4x8(slot).recallFlags;
    // An unused slot keeps its flags, and so does an option outside 0 to 4, but the message below
    // still goes out with the word as it stands.
    if (slot < StoredPresetCount() && IsPresetUsed(slot)) {
        static constexpr uint32_t kNegativeBits[] = {RecallFlag::kKeepOutputMutes, RecallFlag::kSkipInputs,
                                                     RecallFlag::kSkipMatrix, RecallFlag::kSkipOutputs};
        const bool on = value == 1;
        if (option >= 0 && option < 4)
            flags = on ? flags & ~kNegativeBits[option] : flags | kNegativeBits[option];
        else if (option == 4)
            flags = on ? flags | RecallFlag::kOption4 : flags & ~RecallFlag::kOption4;
    }
    // Sent also when nothing changed: the device keeps the program's word.
    uint8_t payload[8];
    PutU32LE(payload, static_cast<uint32_t>(slot));
    PutU32LE(payload + 4, flags);
    QueueLocked(std::make_unique<CMessage>(-1, 0, kRecallFlagsCommand, sizeof payload, payload));
}

void CProcessor4x8Base::RenameChannel(int channel, const std::string& text)
{
    if (channel < 0 || channel >= GetNumChannels())
        return;
    // The 12-byte field keeps 11 bytes and its terminator.
    EditableCurrentHeader4x8().SetChannelName(channel, text);
    SendChannelNames();
}

void CProcessor4x8Base::RunRoutingWizardWhileBusy()
{
    // Busy, the wizard's matrix changes leave the routing mode alone.
    SetBusy();
    RunRoutingWizard(*this, GetCore());
    // Ends the exemption: from here a matrix change under crossover routing switches the mode to
    // free routing again.
    ClearBusy();
}

void CProcessor4x8Base::SetPairMode(int bit, int32_t value)
{
    if (bit < 0 || bit > 7)
        return;
    // Bit 3 gives the mask 0x08. The other seven bits keep their state, and the message carries
    // the whole byte, not just the changed bit.
    const auto mask = static_cast<uint8_t>(1u << bit);
    uint8_t& pairs = m_info.aesPairs;
    pairs = value != 0 ? pairs | mask : pairs & ~mask;
    QueueLocked(std::make_unique<CMessage>(0, kPairModesCommand, static_cast<uint32_t>(pairs)));
}

void CProcessor4x8Base::ConfirmChannelCommand(int channel, int32_t command, const char* question)
{
    CCore* core = GetCore();
    // The question is the last test, so the user is never asked about a command that could not be
    // carried out.
    if (!core || channel < 0 || channel >= GetNumChannels() || !Confirm(question))
        return;
    std::vector<CRectangle> rects;
    // Object -1 marks a channel command, which ApplyChannelValue hands to RunChannelCommand; the
    // command number travels in the parameter's place.
    const CParameterValue value(CParameterAddress(GetId(), channel, -1, command, 0, 0), 1, ValueKind::OnOff);
    core->SetParameterValue(value, rects, nullptr, true, false, true);
}

void CProcessor4x8Base::SetPresetModified(bool modified)
{
    uint8_t& current = m_info.currentPreset;
    if (!modified) {
        current &= CDeviceInfo::kPresetNumberMask;
        return;
    }
    // No mark is set while the program itself applies values or when no preset is current. A mark
    // already set returns too, so a run of edits notifies only once.
    if (m_applyingValues || (current & CDeviceInfo::kPresetNumberMask) == 0 || (current & CDeviceInfo::kPresetModified))
        return;
    current |= CDeviceInfo::kPresetModified;
    if (GetBuiltControlPanel() && GetCore()) {
        // Only the address is filled in: the notification tells which parameter changed and
        // carries no new text.
        CParameterValue value;
        value.address = CParameterAddress(GetId(), kDeviceLevelChannel, 0, PresetNameParameter(), 0, 0);
        GetCore()->NotifyParameterChanged(value);
    }
}

// Builds the message but leaves the queueing to the caller. The name comes from the stored slot,
// while channel names, link masks and routing mode come from the current state.
std::unique_ptr<CMessage> CProcessor4x8Base::BuildStoreFrame(int slot, uint32_t usbTimeout, uint32_t udpTimeout) const
{
    const CPresetHeader4x8& current = CurrentHeader4x8();
    uint8_t payload[kStorePayloadSize] = {};
    PutU32LE(payload, static_cast<uint32_t>(slot));
    // The length leaves out the slot and length fields themselves: 229 - 8 = 221.
    PutU32LE(payload + 4, kStorePayloadSize - 8);
    std::memcpy(payload + 8, StoredHeader4x8(slot).name.data(), CPresetHeader4x8::kNameSize);
    // The slot's name is kept, so the field always ends in a terminator.
    payload[8 + CPresetHeader4x8::kNameSize - 1] = 0;
    // Each name has a fixed place, so channel 2 starts at 72 + 2 * 12 = 96.
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(payload + 72 + c * CPresetHeader4x8::kChannelNameSize, current.channelNames[c].data(),
                    CPresetHeader4x8::kChannelNameSize);
    std::memcpy(payload + 216, current.linkMasks.data(), kChannels);
    payload[228] = current.routingMode;
    auto message = std::make_unique<CMessage>(-1, 0, kStoreCommand, kStorePayloadSize, payload);
    message->SetTimeout(GetUsbHandle() ? usbTimeout : udpTimeout);
    return message;
}

void CProcessor4x8Base::ShowLoadedSystemFile()
{
    // Reads the address out of m_info, which must already hold the loaded file's data.
    SetMac(m_info.GetMac());
    if (CProcessor4x8PanelHooks* hooks = PanelHooks())
        hooks->SetView(0);
}
