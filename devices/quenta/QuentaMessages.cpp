// The frames a Quenta device sends. I/O thread, device mutex held: each
// handler checks the frame, queues the requests it implies and hands what it
// decoded to the user-interface thread, where the records and panels belong.
#include <algorithm>
#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/MessageWindowInterface.h"
#include "devices/quenta/QuentaBlockCodec.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaMeters.h"
#include "devices/quenta/QuentaObjectMap.h"
#include "devices/quenta/QuentaPanelHooks.h"
#include "devices/quenta/QuentaReceivedValues.h"
#include "devices/shared/FixedText.h"
#include "devices/shared/PresetSlots.h"
#include "devices/shared/WallPanelRelay.h"

namespace {

constexpr uint32_t kNameField = 64;
constexpr uint32_t kDirectoryMax = 100;
// The image starts at byte 8, so the frame needs 8 + 132 = 140 bytes.
constexpr uint32_t kInfoPayload = 8 + CQuentaDeviceInfo::kImageSize;
// Eight leading bytes, the second word of which picks the half, then eight names of 64 bytes: 520
// in all.
constexpr uint32_t kNamesHalfPayload = 8 + 8 * kNameField;
constexpr int32_t kPresetNameParameter = 29;
constexpr int kNetworkNamesView = 3;
constexpr int kPresetsView = 4;
constexpr int kSystemView = 5;

// The least each frame holds before any field of it is read; the names and
// the directory are then checked against their own counts.
struct SMinimumPayload {
    int32_t command;
    uint32_t bytes;
};
constexpr SMinimumPayload kMinimumPayloads[] = {
    {Command::FirmwareStart, 4},
    {Command::FirmwareChunk, 4},
    {Command::DeviceInfo, kInfoPayload},
    {Command::Meters, QuentaMeters::kMinPayload},
    {Command::StorePreset, 12},
    {Command::RecallPreset, 4},
    {Command::DeletePreset, 4},
    {Command::PresetName, 8},
    {Command::PresetDirectory, 4},
    {Command::PresetHeader, CQuentaBlockCodec::kHeaderPayloadSize},
    {Command::PresetSettingsBlock, CQuentaBlockCodec::kBlockPrefixSize},
    {Command::DeviceStatusRecord, CQuentaDevice::kStatusSize},
    {Command::DeviceStatusValue, 4},
    {Command::DeviceSwitches, 1},
    {Command::LockWord, 4},
    {Command::ChannelBlockValues, CQuentaBlockCodec::kCurrentBlockPrefixSize},
    {Command::StateBytes, 4},
    {Command::NetworkInputNames, kNamesHalfPayload},
};

// A command without a row passes at any length, as SettingsChanged and WallPanelRelay do. Its
// handler must not read the payload without a check of its own.
bool HoldsMinimum(int32_t command, uint32_t length)
{
    for (const SMinimumPayload& row : kMinimumPayloads)
        if (row.command == command)
            return length >= row.bytes;
    return true;
}

bool IsPresetSlot(uint32_t slot)
{
    // Compared unsigned, so a huge number from a frame is refused before it is cast to an int
    // index.
    return slot < static_cast<uint32_t>(CQuentaDevice::kUsedPresets);
}

// A name of n bytes from `at`, within the 64-byte field and the payload.
bool NameFits(uint32_t length, uint32_t at, uint32_t n)
{
    // The count is capped before the sum, so it cannot wrap. A count of 200 at byte 12 asks for 12
    // + 64 = 76 bytes.
    return length >= at + std::min(n, kNameField);
}

std::string NameAt(const uint8_t* payload, uint32_t at, uint32_t n)
{
    // Call only after NameFits accepted the same position and count.
    return ReadFixedText(payload + at, std::min(n, kNameField));
}

// Builds a request of little-endian 32-bit words. It is kept queued because requests for different
// slots or blocks differ only in their payload, and coalescing must not merge them.
std::unique_ptr<CMessage> InFlight(int32_t command, std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> payload(words.size() * 4);
    std::size_t at = 0;
    for (uint32_t w : words) {
        PutU32LE(payload.data() + at, w);
        at += 4;
    }
    auto message =
        std::make_unique<CMessage>(-1, 0, command, static_cast<uint32_t>(payload.size()), payload.data());
    message->SetKeepQueued(true);
    return message;
}

} // namespace

// Tests for a missing payload and then for the minimum length before the switch. The handlers rely
// on this and read their fixed fields unchecked; only counts, slot numbers and variable parts are
// left for them to test.
void CQuentaDevice::OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload)
{
    if (length > 0 && !payload)
        return;
    if (!HoldsMinimum(command, length)) {
        DropFrame(command, length);
        return;
    }
    switch (command) {
    case Command::FirmwareStart:
    case Command::FirmwareChunk:
    case Command::FirmwareFinished:
        OnFirmwareUploadReply(command, payload);
        break;
    case Command::DeviceInfo:
        OnDeviceInformation(payload);
        break;
    case Command::Meters:
        OnMeters(length, payload);
        break;
    case Command::StorePreset:
    case Command::RecallPreset:
    case Command::DeletePreset:
    case Command::PresetName:
        OnPresetConfirmation(command, length, payload);
        break;
    case Command::PresetDirectory:
        OnPresetDirectory(length, payload);
        break;
    case Command::PresetHeader:
        OnPresetHeader(length, payload);
        break;
    case Command::PresetSettingsBlock:
        OnPresetBlock(length, payload);
        break;
    case Command::DeviceStatusRecord: {
        // Copied out because the function handed over runs later, on another thread, when the
        // frame's bytes may be gone.
        std::array<uint8_t, kStatusSize> status{};
        std::memcpy(status.data(), payload, kStatusSize);
        HandOver([status](CQuentaDevice& self) {
            self.m_status = status;
            self.PostToMainWindow(UWM_DEVICE_STATUS_RECORD, 0);
        });
        break;
    }
    case Command::DeviceStatusValue:
        // Changes no record, so the value goes straight to the main window.
        PostToMainWindow(UWM_DEVICE_STATUS_WORD, GetU32LE(payload));
        break;
    case Command::DeviceSwitches:
    case Command::LockWord: {
        const bool modeBits = command == Command::DeviceSwitches;
        // The switches frame may be a single byte long, so a 32-bit read is made only for the lock
        // word.
        const uint32_t value = modeBits ? payload[0] : GetU32LE(payload);
        HandOver([modeBits, value](CQuentaDevice& self) {
            if (modeBits)
                self.m_info.modeBits = static_cast<uint8_t>(value);
            else
                self.m_info.lockWord = value;
            // The record is updated in any case; only the System view is refreshed for it.
            if (self.PanelShowsView(kSystemView))
                self.PanelTail();
        });
        break;
    }
    case Command::SettingsChanged:
        // The frame brings no values, so they are asked for: the header of preset 0, which is the
        // current one, then one request per output.
        QueueMessage(std::make_unique<CMessage>(0, Command::PresetHeader, 0u));
        for (int o = 0; o < kOutputs; ++o)
            QueueMessage(std::make_unique<CMessage>(o, -1, Command::DeviceInfo, 0u, true));
        break;
    case Command::WallPanelRelay:
        OnWallPanelRelay(length, payload);
        break;
    case Command::ChannelBlockValues:
        OnCurrentBlock(length, payload);
        break;
    case Command::StateBytes: {
        // Stored and shown only: the contacts' function command would send
        // the report back to the device.
        std::array<uint8_t, 4> gpio{};
        std::memcpy(gpio.data(), payload, gpio.size());
        HandOver([gpio](CQuentaDevice& self) {
            self.m_info.gpio = gpio;
            self.PanelTail();
        });
        break;
    }
    case Command::NetworkInputNames: {
        // Half 0 fills names 0-7 and half 1 names 8-15; anything higher would index past them.
        const uint32_t half = GetU32LE(payload + 4);
        if (half > 1) {
            DropFrame(command, length);
            return;
        }
        std::array<std::string, 8> names;
        // A name that fills its field may end inside a multi-byte character, so it is cut at a
        // whole one.
        for (uint32_t i = 0; i < names.size(); ++i)
            names[i] = CutAtCharacter(ReadFixedText(payload + 8 + kNameField * i, kNameField), kNameField);
        HandOver([half, names](CQuentaDevice& self) {
            for (uint32_t i = 0; i < names.size(); ++i)
                self.m_networkInputNames[8 * half + i] = names[i];
            if (self.PanelShowsView(kNetworkNamesView))
                self.PanelTail();
        });
        break;
    }
    default:
        break;
    }
}

// Takes frames that are too short or name a slot or half that does not exist. Besides noting the
// frame it ends a load that can no longer complete.
void CQuentaDevice::DropFrame(int32_t command, uint32_t length)
{
    NoteDroppedFrame(command, length);
    // A stored preset's header or block that a load awaits will not come.
    if (command == Command::PresetSettingsBlock || command == Command::PresetHeader)
        FailLoading();
}

void CQuentaDevice::OnDeviceInformation(const uint8_t* payload)
{
    // Decoded into a local record here; the device's own is replaced in one go on the
    // user-interface thread.
    CQuentaDeviceInfo info;
    info.LoadFromImage(payload + 8);
    HandOver([info](CQuentaDevice& self) {
        self.m_info = info;
        self.SetName(CutAtCharacter(info.GetName(), CQuentaDeviceInfo::kNameSize));
        // The program's mute state wins: a device that reports another one is sent the program's.
        if (CCore* core = self.GetCore(); core && core->GetGlobalMute() != info.globalToggle)
            self.SendGlobalToggle(core->GetGlobalMute());
        self.PostToMainWindow(UWM_REFRESH_SIDEBAR, 0);
        self.PostToMainWindow(UWM_REFRESH_MAIN_PANEL, 0);
        self.PanelTail();
    });
}

void CQuentaDevice::OnMeters(uint32_t length, const uint8_t* payload)
{
    CCore* core = GetCore();
    // The meters are wanted by the system monitor or by the panel's own views. The decoder is told
    // whether either is showing.
    const bool monitor = core && core->IsSystemMonitorCurrent();
    std::optional<QuentaMeters::SDecoded> decoded =
        QuentaMeters::Decode(GetId(), payload, length, monitor || AreMetersShown());
    if (!decoded)
        return;
    CControlPanelInterface* panel = GetBuiltControlPanel();
    // The exchange stands before the panel tests on purpose: it must store the new count even when
    // no panel shows it, and && would skip it otherwise. A redraw is posted only when the count
    // changed and the System view is open.
    if (decoded->errorCount && m_messageErrorCount.exchange(*decoded->errorCount) != *decoded->errorCount &&
        panel && m_panelOpen.load() && m_panelView.load() == kSystemView)
        PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(panel));
    // Redraws whichever view is showing, unlike the error count, and likewise stores the state
    // before it looks for a panel.
    if (decoded->fireAlarmMute && m_fireAlarmMute.exchange(*decoded->fireAlarmMute) != *decoded->fireAlarmMute &&
        panel)
        PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(panel));
    PostMeterFrame(std::move(decoded->batch), monitor);
}

void CQuentaDevice::OnPresetConfirmation(int32_t command, uint32_t length, const uint8_t* payload)
{
    // Checked once for all four commands; below, s is used as an index without another test.
    const uint32_t slot = GetU32LE(payload);
    if (!IsPresetSlot(slot)) {
        DropFrame(command, length);
        return;
    }
    const int s = static_cast<int>(slot);
    switch (command) {
    case Command::StorePreset: {
        // After the slot come the recall flags at byte 4, the name length at 8 and the name at 12.
        const uint32_t flags = GetU32LE(payload + 4);
        const uint32_t n = GetU32LE(payload + 8);
        if (!NameFits(length, 12, n)) {
            DropFrame(command, length);
            return;
        }
        const std::string name = NameAt(payload, 12, n);
        HandOver([s, flags, name](CQuentaDevice& self) {
            self.m_used[s] = 1;
            // The confirmation carries no settings, so the slot is filled from the current ones
            // here. Flags and name come from the frame and must be set after the header is copied,
            // or the copy would overwrite them.
            self.m_presetSettings[s] = *self.m_current;
            self.m_presetHeaders[s] = self.m_currentHeader;
            self.m_presetHeaders[s].recallFlags = flags;
            self.m_presetHeaders[s].SetName(name);
            // Presets count from 1 here and slots from 0, so slot 0 becomes preset 1. The modified
            // bit is cleared with it.
            self.m_info.currentPreset = static_cast<uint8_t>(s + 1);
            self.RedrawAndCompleteLoad();
        });
        break;
    }
    case Command::RecallPreset:
        HandOver([s](CQuentaDevice& self) {
            self.RecallPresetLocally(s);
            self.PanelTail();
        });
        break;
    case Command::DeletePreset:
        HandOver([s](CQuentaDevice& self) {
            // The mask keeps the modified bit, 0x80, out of the preset number.
            DeleteFromSlot(self.Slots(), s, CQuentaDeviceInfo::kPresetNumberMask);
            self.NotifyPresetName();
            self.RedrawAndCompleteLoad();
        });
        break;
    case Command::PresetName: {
        const uint32_t n = GetU32LE(payload + 4);
        if (!NameFits(length, 8, n)) {
            DropFrame(command, length);
            return;
        }
        const std::string name = NameAt(payload, 8, n);
        HandOver([s, name](CQuentaDevice& self) {
            self.m_presetHeaders[s].SetName(name);
            // A current preset of 0x83 is number 3, modified, and matches selected slot 2. Other
            // renames do not touch the name shown for the current preset.
            if ((self.m_info.currentPreset & CQuentaDeviceInfo::kPresetNumberMask) == self.m_selectedPreset + 1)
                self.NotifyPresetName();
            self.RedrawAndCompleteLoad();
        });
        break;
    }
    default:
        break;
    }
}

void CQuentaDevice::OnPresetDirectory(uint32_t length, const uint8_t* payload)
{
    // Capped before it is used, so 4 + n below cannot wrap.
    const uint32_t n = std::min(GetU32LE(payload), kDirectoryMax);
    if (length < 4 + n) {
        DropFrame(Command::PresetDirectory, length);
        return;
    }
    std::vector<uint8_t> flags(payload + 4, payload + 4 + n);
    uint32_t queued = 0;
    for (uint32_t slot = 0; slot < n && IsPresetSlot(slot); ++slot) {
        if (!flags[slot])
            continue;
        // Only the headers are asked for here; OnPresetHeader asks for the blocks when each
        // arrives. The slot goes out plus 1 because 0 names the current preset.
        QueueMessage(InFlight(Command::PresetHeader, {slot + 1}));
        ++queued;
    }
    // The load counts blocks, not headers, so three used slots wait for three times kBlockCount
    // replies. With no slot in use no load starts, since no reply would end it.
    if (queued > 0)
        StartLoading(CQuentaBlockCodec::kBlockCount * queued);
    HandOver([flags](CQuentaDevice& self) { std::copy(flags.begin(), flags.end(), self.m_used.begin()); });
}

void CQuentaDevice::OnPresetHeader(uint32_t length, const uint8_t* payload)
{
    const uint32_t preset = GetU32LE(payload);
    // Numbers run from 0, the current preset, to kUsedPresets, the last slot plus 1, so the upper
    // bound itself is valid.
    if (preset > static_cast<uint32_t>(kUsedPresets)) {
        DropFrame(Command::PresetHeader, length);
        return;
    }
    CQuentaPresetHeader header;
    header.LoadFromImage(payload + 8);
    if (preset == 0) {
        HandOver([header](CQuentaDevice& self) {
            // Compared before the header is replaced. The panel is refreshed only for a changed
            // mode.
            const bool modeChanged = self.m_currentHeader.modeByte != header.modeByte;
            self.m_currentHeader = header;
            if (modeChanged)
                self.PanelTail();
        });
        return;
    }
    const int slot = static_cast<int>(preset) - 1;
    HandOver([header, slot](CQuentaDevice& self) {
        self.m_presetHeaders[slot] = header;
        if (self.PanelShowsView(kPresetsView))
            self.PanelTail();
    });
    // Block requests name the slot counted from 0, while the header request that led here counted
    // from 1.
    for (uint32_t block = 0; block < CQuentaBlockCodec::kBlockCount; ++block)
        QueueMessage(InFlight(Command::PresetSettingsBlock, {static_cast<uint32_t>(slot), block}));
}

void CQuentaDevice::OnPresetBlock(uint32_t length, const uint8_t* payload)
{
    const uint32_t slot = GetU32LE(payload);
    const uint32_t block = GetU32LE(payload + 4);
    if (!CQuentaBlockCodec::IsBlock(block))
        return; // not one of the load's, and not counted
    const uint32_t size = CQuentaBlockCodec::kBlockDataSize[block];
    // The minimum check has made sure of the prefix, so the subtraction cannot wrap. Bytes beyond
    // the block's size are accepted and ignored.
    if (!IsPresetSlot(slot) || length - CQuentaBlockCodec::kBlockPrefixSize < size) {
        DropFrame(Command::PresetSettingsBlock, length);
        return;
    }
    std::vector<uint8_t> data(payload + CQuentaBlockCodec::kBlockPrefixSize,
                              payload + CQuentaBlockCodec::kBlockPrefixSize + size);
    HandOver([slot, block, data](CQuentaDevice& self) {
        CQuentaBlockCodec::LoadBlock(self.m_presetSettings[slot], static_cast<int>(block), data.data(),
                                     static_cast<uint32_t>(data.size()));
    });
    // After the hand-over, so that the load completes behind the last block.
    CountReply();
}

void CQuentaDevice::OnCurrentBlock(uint32_t length, const uint8_t* payload)
{
    const uint32_t block = GetU32LE(payload);
    if (!CQuentaBlockCodec::IsBlock(block))
        return;
    // Decoded here on the I/O thread, so only finished values cross over. A block that yields none
    // is dropped as damaged.
    std::vector<CParameterValue> values = QuentaReceivedValues::FromCurrentBlock(
        GetId(), block, payload + CQuentaBlockCodec::kCurrentBlockPrefixSize,
        length - CQuentaBlockCodec::kCurrentBlockPrefixSize);
    if (values.empty()) {
        DropFrame(Command::ChannelBlockValues, length);
        return;
    }
    // True because the values are the device's own state, which must not mark the preset modified.
    HandOver([values](CQuentaDevice& self) { self.ApplyReportedValues(values, true); });
}

// Turns a channel frame into parameter values and hands them over. The result is false with or
// without values, so it does not tell whether any were applied.
bool CQuentaDevice::OnParameterMessage(const CMessage& frame)
{
    std::vector<CParameterValue> values =
        QuentaReceivedValues::FromChannelFrame(GetId(), frame.GetTarget(), frame.GetIndex(), frame.GetCommand(),
                                               frame.GetPayload(), frame.GetPayloadLength());
    if (values.empty())
        return false;
    // A whole output is the device's own state: it marks nothing modified.
    const bool wholeOutput = frame.GetIndex() == -1;
    HandOver([values, wholeOutput](CQuentaDevice& self) { self.ApplyReportedValues(values, wholeOutput); });
    return false;
}

void CQuentaDevice::OnWallPanelRelay(uint32_t length, const uint8_t* data)
{
    const SRelayContract& contract = RelayContract::kQuenta;
    const std::optional<SWallPanelRelay> relay = DecodeWallPanelRelay(data, length);
    // Frames that do not decode are left without being noted as dropped.
    if (!relay || !contract.acceptsEvents)
        return;
    const CMacAddress mac = GetMac();
    const int32_t id = GetId();
    // A relay frame can name several devices, so each entry is matched against this device's MAC
    // address.
    auto ours = [&mac](const CMacAddress& entry) { return RelayTargets(entry, mac); };
    auto isOutput = [](uint32_t channel) { return channel < static_cast<uint32_t>(kOutputs); };

    if (relay->type == RelayType::PresetRecall) {
        std::vector<int> slots;
        for (const SRelayPresetEntry& entry : relay->presets)
            if (ours(entry.mac) && IsPresetSlot(entry.slot))
                slots.push_back(static_cast<int>(entry.slot));
        if (!slots.empty())
            HandOver([slots](CQuentaDevice& self) {
                // Recalled in the order of the frame, so the last entry for this device decides
                // what is current.
                for (int slot : slots)
                    self.RecallPresetLocally(slot);
            });
        return;
    }

    // Both ends of a matrix crossing must exist on this device before the change is accepted.
    auto crossOk = [&isOutput](uint32_t channel, uint32_t input) {
        return isOutput(channel) && input < static_cast<uint32_t>(kNetworkInputs);
    };
    const std::vector<CParameterValue> changes =
        RelayChanges(*relay, contract, mac, id, static_cast<uint32_t>(kNetworkInputs), isOutput, crossOk);
    if (changes.empty())
        return;
    // Mirrored into the model only: the device made the change itself.
    HandOver([changes](CQuentaDevice& self) { self.ApplyReportedValues(changes, false); });
}

void CQuentaDevice::OnAcknowledged(int32_t command)
{
    // Settings blocks are also acknowledged outside a transfer; with a total of 0 they count for
    // nothing. LoadLibraryFile sets the total before it queues.
    if (command != Command::SettingsBlock || GetTransferTotal() == 0)
        return;
    // Counted even while no progress window is attached, so a window attached later gets the right
    // percentage.
    const uint32_t percent = CountTransferStep();
    // Attached and detached under the mutex, which the caller holds.
    if (CMessageWindowInterface* progress = GetProgressWindow())
        progress->PostMessage(UWM_PROGRESS, percent, reinterpret_cast<intptr_t>(static_cast<CDevice*>(this)));
}

// --- The user-interface side ---------------------------------------------------

void CQuentaDevice::HandOver(std::function<void(CQuentaDevice&)> apply)
{
    // Moves work from the I/O thread to the user-interface thread. What the function captures must
    // be held by value, since the frame and the handler's locals are gone when it runs.
    PostHandOver([apply = std::move(apply)](CDevice& device) {
        auto& self = static_cast<CQuentaDevice&>(device);
        // The linking dialog works on the settings meanwhile: what the
        // device reported waits for it, in order.
        if (self.m_busy) {
            // Busy is tested when the work runs, not when it was posted, so nothing reaches the
            // settings under an open dialog.
            self.m_heldHandOvers.push_back(apply);
            return;
        }
        apply(self);
    });
}

void CQuentaDevice::ClearBusy()
{
    // Cleared first, because the loop below stops as soon as it finds the device busy.
    m_busy = 0;
    std::deque<std::function<void(CQuentaDevice&)>> held;
    // Taken into a local queue, so work that gets held again while this runs does not disturb the
    // loop.
    held.swap(m_heldHandOvers);
    while (!held.empty() && !m_busy) {
        held.front()(*this);
        held.pop_front();
    }
    // A hand-over that set the device busy again keeps the rest waiting.
    while (!held.empty()) {
        // Put back from the last to the first, each at the front: with B and C left, C goes in and
        // then B before it. They stay ahead of anything held meanwhile.
        m_heldHandOvers.push_front(std::move(held.back()));
        held.pop_back();
    }
}

void CQuentaDevice::ApplyReportedValues(const std::vector<CParameterValue>& values, bool suppressModified)
{
    CCore* core = GetCore();
    if (!core)
        return;
    // Restored at the end rather than set to 0, so a suppression already in force outlasts this
    // call.
    const uint8_t before = m_suppressModified;
    if (suppressModified)
        m_suppressModified = 1;
    for (const CParameterValue& value : values) {
        std::vector<CRectangle> changed;
        // The changed rectangles are thrown away: this function itself redraws nothing.
        core->SetParameterValue(value, changed, nullptr, false, false, true);
    }
    m_suppressModified = before;
}

void CQuentaDevice::PostToMainWindow(uint32_t message, uintptr_t wParam)
{
    if (GetCore())
        GetCore()->PostMainMessage(message, wParam, 0);
}

// Refreshes an existing panel from the changed records by setting the view it already has, then
// posts the redraw. Without hooks it does nothing, so callers need not test for a panel.
void CQuentaDevice::PanelTail()
{
    CQuentaPanelHooks* hooks = PanelHooks();
    if (!hooks)
        return;
    hooks->SetView(hooks->GetView());
    PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
}

bool CQuentaDevice::PanelShowsView(int view)
{
    CQuentaPanelHooks* hooks = PanelHooks();
    // True also guarantees that the hooks exist, which callers on the same thread use.
    return hooks && hooks->GetView() == view;
}

void CQuentaDevice::NotifyPresetName()
{
    if (!GetBuiltControlPanel() || !GetCore())
        return;
    // Reports the preset name as a device-level parameter, so whatever follows that parameter
    // learns the new value.
    GetCore()->NotifyParameterChanged(
        GetParameterValue(CParameterAddress(GetId(), kDeviceLevelChannel, 0, kPresetNameParameter, 0, 0)));
}

void CQuentaDevice::RedrawAndCompleteLoad()
{
    CCore* core = GetCore();
    if (!core)
        return;
    // The redraw goes first, and the completion message is sent even when the device has no panel.
    if (CControlPanelInterface* panel = GetBuiltControlPanel())
        core->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
    core->SendMainMessage(UWM_DEVICE_LOAD_COMPLETE, 0);
}

void CQuentaDevice::NotePanelState(int view, bool open)
{
    // Leaves a copy of the panel's state for the I/O thread: OnMeters reads these two values there
    // instead of asking the panel, which belongs to the user-interface thread.
    m_panelView = view;
    m_panelOpen = open;
}

bool CQuentaDevice::AreMetersShown() const
{
    // Views 0 and 1 are the ones that count as showing meters; in the others the panel gives no
    // reason to decode them.
    const int view = m_panelView.load();
    return m_panelOpen.load() && (view == 0 || view == 1);
}
