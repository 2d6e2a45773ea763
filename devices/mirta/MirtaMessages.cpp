// The device-level frames a matrix processor sends back. I/O thread, device
// mutex held: each handler checks the frame, queues the requests it implies
// and hands what it decoded to the user-interface thread, where the records
// and panels belong.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include <boost/format.hpp>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/MessageWindowInterface.h"
#include "devices/mirta/MirtaBlockCodec.h"
#include "devices/mirta/MirtaCurrentBlock.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaMeters.h"
#include "devices/mirta/MirtaPanelHooks.h"
#include "devices/shared/FixedText.h"
#include "devices/shared/MinimumPayloads.h"
#include "devices/shared/SettingsBlockFrame.h"
#include "devices/shared/WallPanelRelay.h"

namespace {

constexpr uint32_t kInfoOffset = 8;
constexpr uint32_t kCurrentBlockPrefix = 8;
constexpr uint32_t kNameField = 64;
constexpr uint32_t kNetworkNameCount = 8;
constexpr int kBlocksPerPreset = CMirtaBlockCodec::kBlockCount;
constexpr int kSystemView = 7;
constexpr int kPresetsView = 6;
constexpr int kDeqView = 3;
constexpr int kNetworkInputsView = 5;
constexpr int kNetworkSourcesView = 39;
constexpr int kOutputsView = 1;
constexpr int32_t kGpioParameter = 36;
constexpr int kGpioContacts = 4;
// OnCurrentBlock applies the values of these two blocks with m_busy raised.
constexpr int kLocalMatrixBlock = 3;
constexpr int kNetworkMatrixBlock = 4;

// The least each frame must hold before any field of it is read.
constexpr SMinimumPayload kMinimumPayloads[] = {
    {Command::FirmwareStart, 4},
    {Command::FirmwareChunk, 4},
    {Command::FirmwareFinished, 4},
    {Command::DeviceInfo, kInfoOffset + CMirtaDeviceInfo::kImageSize},
    {Command::Meters, MirtaMeters::kMinPayload},
    {Command::StorePreset, 12},
    {Command::RecallPreset, 4},
    {Command::DeletePreset, 4},
    {Command::PresetName, 8},
    {Command::PresetDirectory, 4},
    {Command::PresetHeader, CMirtaBlockCodec::kHeaderPayloadSize},
    {Command::PresetSettingsBlock, SettingsBlockFrame::kPrefixSize},
    {Command::DeviceStatusRecord, CMirtaDevice::kStatusWords * 4},
    {Command::DeviceStatusValue, 4},
    {Command::LockWord, 4},
    {Command::ChannelBlockValues, kCurrentBlockPrefix},
    {Command::StateBytes, kGpioContacts},
    {Command::NetworkInputNames, 8 + kNetworkNameCount * kNameField},
    {Command::NetworkOutputNames, 8 + kNetworkNameCount * kNameField},
};

// Whether a dropped reply leaves a load's count short: the stored blocks are
// counted, and a stored preset's header brings them. A payload too short to
// name its preset is taken as counted.
bool AwaitedByLoad(int32_t command, uint32_t length, const uint8_t* payload)
{
    if (command == Command::PresetSettingsBlock)
        return true;
    // Preset 0 is the header of the current settings. OnPresetHeader requests no blocks for it, so
    // losing it costs a load nothing.
    return command == Command::PresetHeader && (length < 4 || GetU32LE(payload) != 0);
}

// The name's bytes over the whole field, the rest zeroed: a shorter name
// leaves nothing of the one before.
void ReplaceName(std::array<uint8_t, CMirtaPresetHeader::kNameSize>& field, const std::vector<uint8_t>& name)
{
    field.fill(0);
    std::copy_n(name.begin(), std::min(name.size(), field.size()), field.begin());
}

} // namespace

// The checks run from general to specific: a missing payload, the least size for the command, the
// file transfer range, then the switch. Handlers of the commands in kMinimumPayloads can read
// their fixed fields without measuring again, but must still check the counts and indices the
// payload carries.
void CMirtaDevice::OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload)
{
    if (length > 0 && !payload)
        return;
    if (!HoldsMinimumPayload(kMinimumPayloads, command, length)) {
        DropFrame(command, length, payload); // a short frame is dropped whole
        return;
    }
    // Both ends of this range belong to the file transfer. m_transfer judges the reply and
    // ApplyTransferStep acts on its answer, so these commands do not reach the switch.
    if (command >= Command::RemoteFileFirst && command <= Command::RemoteFileLast) {
        ApplyTransferStep(m_transfer.OnReply(command, payload, length));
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
        OnStoredBlock(length, payload);
        break;
    // A settings block counts as one step of progress here, just as its acknowledgement does in
    // OnAcknowledged.
    case Command::SettingsBlock:
        OnProgress();
        break;
    case Command::DeviceStatusRecord: {
        std::array<uint32_t, kStatusWords> status{};
        for (int n = 0; n < kStatusWords; ++n)
            status[n] = GetU32LE(payload + 4 * n);
        // The words are decoded first and captured by value, because the lambda runs on the other
        // thread and must not depend on the frame's payload. m_status is set before the message is
        // posted, so whoever handles the message finds the new record.
        PostHandOver([status](CDevice& device) {
            auto& self = static_cast<CMirtaDevice&>(device);
            self.m_status = status;
            self.PostToMainWindow(UWM_DEVICE_STATUS_RECORD, 0);
        });
        break;
    }
    case Command::DeviceStatusValue:
        PostToMainWindow(UWM_DEVICE_STATUS_WORD, GetU32LE(payload));
        break;
    case Command::LockWord: {
        const uint32_t word = GetU32LE(payload);
        // The word goes into the same field the PIN lock reads and stores. Only an open System
        // view is shown again; other views are left alone.
        PostHandOver([word](CDevice& device) {
            auto& self = static_cast<CMirtaDevice&>(device);
            self.m_info.lockWord = word;
            self.ShowViewAgain(kSystemView);
        });
        break;
    }
    case Command::SettingsChanged:
        QueueSettingsRefetch();
        break;
    case Command::WallPanelRelay:
        OnWallPanelRelay(length, payload);
        break;
    case Command::ChannelBlockValues:
        OnCurrentBlock(length, payload);
        break;
    case Command::StateBytes:
        OnGpio(payload);
        break;
    case Command::NetworkInputNames:
    case Command::NetworkOutputNames:
        OnNetworkNames(command, length, payload);
        break;
    default:
        break;
    }
}

void CMirtaDevice::DropFrame(int32_t command, uint32_t length, const uint8_t* payload)
{
    NoteDroppedFrame(command, length);
    // A load ends when its count of blocks is reached. A dropped block, or a dropped stored header
    // whose blocks will now not be requested, would leave it waiting, so the load is failed
    // instead.
    if (AwaitedByLoad(command, length, payload))
        FailLoading();
}

void CMirtaDevice::OnAcknowledged(int32_t command)
{
    // Settings blocks belong to the counted transfer. Any other acknowledgement is offered to the
    // file transfer, which decides what it means.
    if (command == Command::SettingsBlock) {
        OnProgress();
        return;
    }
    ApplyTransferStep(m_transfer.OnAcknowledged(command));
}

void CMirtaDevice::OnProgress()
{
    // The step is counted before the window is looked up, so progress advances even while no
    // window is attached. The message carries the device as a CDevice pointer, and the receiver
    // has to cast it back to that same type.
    const uint32_t percent = CountTransferStep();
    // Attached and detached under the mutex, which the caller holds.
    if (CMessageWindowInterface* progress = GetProgressWindow())
        progress->PostMessage(UWM_PROGRESS, percent, reinterpret_cast<intptr_t>(static_cast<CDevice*>(this)));
}

void CMirtaDevice::OnDeviceInformation(const uint8_t* payload)
{
    CMirtaDeviceInfo info;
    // The image starts 8 bytes into the payload. The minimum for this command is that offset plus
    // kImageSize, so the whole image lies inside the frame.
    info.LoadFromImage(payload + kInfoOffset);
    PostHandOver([info](CDevice& device) {
        auto& self = static_cast<CMirtaDevice&>(device);
        self.m_info = info;
        self.SetName(info.GetName());
        // The program's global mute wins over the device's: when the two differ, the device is
        // sent the program's state and the program keeps its own.
        if (CCore* core = self.GetCore(); core && core->GetGlobalMute() != info.globalToggle)
            self.SendGlobalToggle(core->GetGlobalMute());
        self.PostToMainWindow(UWM_REFRESH_SIDEBAR, 0);
        self.PostToMainWindow(UWM_REFRESH_MAIN_PANEL, 0);
        self.ShowViewAgain();
    });
}

// Leaves a copy of the panel's state where the meter handler can read it on the I/O thread without
// touching the panel itself. It has to be called again whenever the view, the channel or the open
// state changes, or meters are filtered for the wrong view.
void CMirtaDevice::NotePanelState(int view, int selectedChannel, bool open)
{
    m_panelView = view;
    m_panelChannel = selectedChannel;
    m_panelOpen = open;
}

bool CMirtaDevice::IsInputMeterViewShown() const
{
    // The view is loaded once, so both comparisons judge the same value even if the panel switches
    // in between.
    const int view = m_panelView.load();
    return m_panelOpen.load() && (view == kInputsView || view == kMixerView);
}

bool CMirtaDevice::IsOutputMeterViewShown() const
{
    const int view = m_panelView.load();
    return m_panelOpen.load() && (view == kOutputsView || view == kMixerView);
}

bool CMirtaDevice::IsDeqMeterViewShown(int channel) const
{
    // This view shows one channel's meters, so the channel must match as well as the view.
    return m_panelOpen.load() && m_panelView.load() == kDeqView && m_panelChannel.load() == channel;
}

void CMirtaDevice::OnMeters(uint32_t length, const uint8_t* payload)
{
    CCore* core = GetCore();
    // The system monitor needs the input levels and the outputs even when this device's panel is
    // closed. Input reductions are for the panel alone, so the monitor does not ask for them.
    const bool monitor = core && core->IsSystemMonitorCurrent();
    MirtaMeters::SVisibility visible;
    visible.inputLevels = monitor || IsInputMeterViewShown();
    visible.inputReductions = IsInputMeterViewShown();
    visible.outputs = monitor || IsOutputMeterViewShown();
    const int channel = m_panelChannel.load();
    // The value -1 equals no input number, so Decode then adds no dynamic EQ meters.
    visible.deqInput = IsDeqMeterViewShown(channel) ? channel : -1;
    std::optional<MirtaMeters::SDecoded> decoded = MirtaMeters::Decode(GetId(), payload, length, visible);
    if (!decoded)
        return;
    const auto panel = reinterpret_cast<uintptr_t>(GetBuiltControlPanel());
    // Meter frames keep coming, so a redraw is posted only when the count differs from the last
    // one. The new count is kept even if the System view is closed. An absent count, from a
    // shorter frame, leaves the old one standing.
    if (decoded->errorCount && *decoded->errorCount != m_messageErrorCount.load()) {
        m_messageErrorCount = *decoded->errorCount;
        if (m_panelOpen.load() && m_panelView.load() == kSystemView)
            PostToMainWindow(UWM_REDRAW_PANEL_POSTED, panel);
    }
    // Unlike the error count, a change here redraws the panel whichever view it shows, provided a
    // panel has been built.
    if (decoded->fireAlarmMute && *decoded->fireAlarmMute != m_fireAlarmMute.load()) {
        m_fireAlarmMute = *decoded->fireAlarmMute;
        if (panel)
            PostToMainWindow(UWM_REDRAW_PANEL_POSTED, panel);
    }
    // The batch is moved out, so decoded->batch must not be used after this call.
    PostMeterFrame(std::move(decoded->batch), monitor);
}

void CMirtaDevice::OnPresetConfirmation(int32_t command, uint32_t length, const uint8_t* payload)
{
    const uint32_t slot = GetU32LE(payload);
    // Compared while still unsigned, so a huge number is refused here and cannot turn into a
    // negative index in the cast below.
    if (slot >= static_cast<uint32_t>(kPresetSlots)) {
        DropFrame(command, length, payload);
        return;
    }
    const int s = static_cast<int>(slot);
    // The name's count and its bytes, both inside the payload.
    auto name = [&](uint32_t countAt, std::vector<uint8_t>& out) {
        const uint32_t n = GetU32LE(payload + countAt);
        // The subtraction cannot wrap: the minimum payloads, 12 bytes for a store and 8 for a
        // name, cover the count itself. For a store of 20 bytes, countAt is 8 and at most 20 - 8 -
        // 4 = 8 name bytes are accepted. A name over 64 bytes is refused, not cut.
        if (n > kNameField || n > length - countAt - 4)
            return false;
        out.assign(payload + countAt + 4, payload + countAt + 4 + n);
        return true;
    };
    switch (command) {
    case Command::StorePreset: {
        const uint32_t flags = GetU32LE(payload + 4);
        std::vector<uint8_t> bytes;
        if (!name(8, bytes)) {
            DropFrame(command, length, payload);
            return;
        }
        PostHandOver([s, flags, bytes](CDevice& device) {
            auto& self = static_cast<CMirtaDevice&>(device);
            self.m_used[s] = 1;
            // The confirmation brings only flags and a name, so the slot's settings and header are
            // copied from the current ones as they stand when the lambda runs.
            self.m_presetSettings[s] = *self.m_current;
            self.m_presetHeaders[s] = self.m_currentHeader;
            // The flags and the name must follow the header copy, which would otherwise overwrite
            // them with the current header's.
            self.m_presetHeaders[s].recallFlags = flags;
            ReplaceName(self.m_presetHeaders[s].name, bytes);
            // Slots count from 0 but currentPreset counts from 1, with 0 for none: storing slot 4
            // sets it to 5.
            self.m_info.currentPreset = static_cast<uint8_t>(s + 1);
            self.RedrawAndRefreshRemotes();
        });
        break;
    }
    case Command::RecallPreset:
        PostHandOver([s](CDevice& device) {
            auto& self = static_cast<CMirtaDevice&>(device);
            self.ApplyRecalledPreset(s);
            self.ShowViewAgain();
        });
        break;
    case Command::DeletePreset:
        PostHandOver([s](CDevice& device) {
            auto& self = static_cast<CMirtaDevice&>(device);
            // Deleting marks the slot unused and resets its name and flags, so slot 4 becomes
            // "Preset 5". The slot's settings stay in memory.
            self.m_used[s] = 0;
            self.m_presetHeaders[s].SetName((boost::format("Preset %d") % (s + 1)).str());
            self.m_presetHeaders[s].recallFlags = 0;
            // If the deleted preset was the current one, no preset is current any more. The live
            // settings are not changed.
            if (self.m_info.CurrentPreset() == s + 1)
                self.m_info.currentPreset = 0;
            self.NotifyPresetCaption();
            self.RedrawAndRefreshRemotes();
        });
        break;
    case Command::PresetName: {
        std::vector<uint8_t> bytes;
        if (!name(4, bytes)) {
            DropFrame(command, length, payload);
            return;
        }
        PostHandOver([s, bytes](CDevice& device) {
            auto& self = static_cast<CMirtaDevice&>(device);
            ReplaceName(self.m_presetHeaders[s].name, bytes);
            if (self.m_info.CurrentPreset() == self.m_selectedPreset + 1)
                self.NotifyPresetCaption();
            self.RedrawAndRefreshRemotes();
        });
        break;
    }
    default:
        break;
    }
}

void CMirtaDevice::OnPresetDirectory(uint32_t length, const uint8_t* payload)
{
    const uint32_t n = GetU32LE(payload);
    // The least payload is 4 bytes, so length - 4 cannot wrap. A directory of 10 flags needs at
    // least 14 bytes.
    if (n > static_cast<uint32_t>(kPresetSlots) || n > length - 4) {
        DropFrame(Command::PresetDirectory, length, payload);
        return;
    }
    std::vector<uint8_t> flags(payload + 4, payload + 4 + n);
    uint32_t queued = 0;
    for (uint32_t slot = 0; slot < n; ++slot) {
        // Only a flag of exactly 1 leads to a request; m_used still receives each flag as it was
        // sent.
        if (flags[slot] != 1)
            continue;
        // Header requests count presets from 1 because 0 asks for the current settings, so slot 0
        // is requested as 1.
        auto request = std::make_unique<CMessage>(-1, 0, Command::PresetHeader, slot + 1, true);
        request->SetKeepQueued(true);
        QueueMessage(std::move(request));
        ++queued;
    }
    // The load counts blocks, not headers: three used slots make three times kBlocksPerPreset.
    // With no used slot no load is started, since no block would arrive to end it.
    if (queued > 0)
        StartLoading(kBlocksPerPreset * queued);
    PostHandOver([flags](CDevice& device) {
        auto& self = static_cast<CMirtaDevice&>(device);
        // The count was capped at kPresetSlots above. A directory with fewer flags leaves the
        // later slots as they were.
        std::copy(flags.begin(), flags.end(), self.m_used.begin());
    });
}

void CMirtaDevice::OnPresetHeader(uint32_t length, const uint8_t* payload)
{
    CMirtaPresetHeader header;
    uint32_t preset = 0;
    // The number must be in range before it serves as an index, and the payload must decode before
    // the number means anything.
    if (!CMirtaBlockCodec::LoadHeaderPayload(payload, length, header, preset) ||
        preset > CMirtaBlockCodec::kMaxPresetNumber) {
        DropFrame(Command::PresetHeader, length, payload);
        return;
    }
    if (preset == 0) {
        PostHandOver([header](CDevice& device) {
            auto& self = static_cast<CMirtaDevice&>(device);
            // Compared before the assignment on the next line, which overwrites the old mode. The
            // view is shown again only when the mode differs.
            const bool modeChanged = self.m_currentHeader.RoutingMode() != header.RoutingMode();
            self.m_currentHeader = header;
            if (modeChanged)
                self.ShowViewAgain();
        });
        return;
    }
    const int slot = static_cast<int>(preset) - 1;
    PostHandOver([header, slot](CDevice& device) {
        auto& self = static_cast<CMirtaDevice&>(device);
        self.m_presetHeaders[slot] = header;
        self.ShowViewAgain(kPresetsView);
    });
    // Each stored header brings on the requests for its blocks, the ones OnPresetDirectory has
    // already counted. Adding or skipping a request here would put that count out of step.
    for (int block = 0; block < kBlocksPerPreset; ++block) {
        std::vector<uint8_t> words(8);
        // Block requests count slots from 0, unlike header requests: the header of preset 3 asks
        // for its blocks with slot 2.
        PutU32LE(words.data(), static_cast<uint32_t>(slot));
        PutU32LE(words.data() + 4, static_cast<uint32_t>(block));
        auto request = std::make_unique<CMessage>(-1, 0, Command::PresetSettingsBlock, 8u, words.data());
        request->SetKeepQueued(true);
        QueueMessage(std::move(request));
    }
}

void CMirtaDevice::OnStoredBlock(uint32_t length, const uint8_t* payload)
{
    uint32_t slot = 0;
    int block = 0;
    // The block number indexes kBlockDataSize below, so nothing may use it until Parse has
    // accepted the frame.
    if (!SettingsBlockFrame::Parse(payload, length, CMirtaBlockCodec::kBlockDataSize, slot, block) ||
        slot >= static_cast<uint32_t>(kPresetSlots)) {
        DropFrame(Command::PresetSettingsBlock, length, payload);
        return;
    }
    const uint8_t* data = payload + SettingsBlockFrame::kPrefixSize;
    // The lambda gets its own copy of the bytes, as it runs after this handler has moved on.
    std::vector<uint8_t> bytes(data, data + CMirtaBlockCodec::kBlockDataSize[block]);
    PostHandOver([slot, block, bytes](CDevice& device) {
        auto& self = static_cast<CMirtaDevice&>(device);
        CMirtaBlockCodec::LoadBlock(self.m_presetSettings[slot], block, bytes.data(),
                                    static_cast<uint32_t>(bytes.size()));
    });
    // Counted behind its hand-over: the load's end comes after the block.
    CountReply();
}

void CMirtaDevice::OnCurrentBlock(uint32_t length, const uint8_t* payload)
{
    const uint32_t block = GetU32LE(payload);
    // IsBlock comes first because the second test uses the block as an index. The subtraction is
    // sound because the minimum payload already covers the 8-byte prefix.
    if (!CMirtaBlockCodec::IsBlock(static_cast<int>(block)) ||
        length - kCurrentBlockPrefix < CMirtaBlockCodec::kBlockDataSize[block]) {
        DropFrame(Command::ChannelBlockValues, length, payload);
        return;
    }
    // Read back through a copy, so each object keeps its reference level.
    CMirtaSettings scratch = *m_current;
    std::vector<CParameterValue> values =
        MirtaCurrentBlock::Decode(GetId(), static_cast<int>(block), payload + kCurrentBlockPrefix,
                                  length - kCurrentBlockPrefix, scratch);
    const bool matrix = block == kLocalMatrixBlock || block == kNetworkMatrixBlock;
    // For a matrix block the busy range covers all the values. For other blocks it is 0 to 0,
    // which is empty, and ApplyReported leaves m_busy alone.
    const std::size_t busyEnd = matrix ? values.size() : 0;
    PostHandOver([values, busyEnd](CDevice& device) {
        static_cast<CMirtaDevice&>(device).ApplyReported(values, 0, busyEnd);
    });
}

void CMirtaDevice::OnGpio(const uint8_t* payload)
{
    std::array<uint8_t, kGpioContacts> gpio{};
    std::copy_n(payload, kGpioContacts, gpio.begin());
    const int32_t id = GetId();
    PostHandOver([gpio, id](CDevice& device) {
        auto& self = static_cast<CMirtaDevice&>(device);
        CCore* core = self.GetCore();
        for (int k = 0; k < kGpioContacts; ++k) {
            // The record is updated before the core is tested, so it follows the contacts even
            // when the device has no core.
            self.m_info.gpio[k] = gpio[k];
            if (!core)
                continue;
            std::vector<CRectangle> rects;
            core->SetParameterValue(CParameterValue(CParameterAddress(id, kDeviceLevelChannel, 0, kGpioParameter, k, 0),
                                                    gpio[k], ValueKind::Enumeration),
                                    rects, nullptr, false, false, true);
        }
    });
}

void CMirtaDevice::OnNetworkNames(int32_t command, uint32_t length, const uint8_t* payload)
{
    // The sixteen names come in two frames of eight, and this word tells which. Half 1 fills
    // entries 8 to 15; a value above 1 would land past them and is dropped.
    const uint32_t half = GetU32LE(payload + 4);
    if (half > 1) {
        DropFrame(command, length, payload);
        return;
    }
    std::array<std::string, kNetworkNameCount> names;
    // The minimum payload is 8 + 8 * 64 = 520 bytes, so all eight fields can be read without a
    // further check.
    for (uint32_t k = 0; k < kNetworkNameCount; ++k)
        names[k] = ReadFixedText(payload + 8 + kNameField * k, kNameField);
    const bool inputs = command == Command::NetworkInputNames;
    PostHandOver([names, half, inputs](CDevice& device) {
        auto& self = static_cast<CMirtaDevice&>(device);
        auto& target = inputs ? self.m_networkNames.inputs : self.m_networkNames.outputs;
        std::copy(names.begin(), names.end(), target.begin() + kNetworkNameCount * half);
        self.ShowViewAgain(inputs ? kNetworkInputsView : kNetworkSourcesView);
    });
}

void CMirtaDevice::QueueSettingsRefetch()
{
    // Asks for the current header, preset 0, and then for each input and output channel.
    // StartLoading is not called, so these replies are not counted as a load.
    QueueMessage(std::make_unique<CMessage>(-1, 0, Command::PresetHeader, 0u, true));
    for (int c = 0; c < CMirtaSettings::kInputs; ++c)
        QueueMessage(std::make_unique<CMessage>(c, -1, Command::DeviceInfo, 0u, true));
    for (int o = 0; o < GetNumOutputs(); ++o)
        QueueMessage(std::make_unique<CMessage>(CMirtaSettings::kInputs + o, -1, Command::DeviceInfo, 0u, true));
}

void CMirtaDevice::OnWallPanelRelay(uint32_t length, const uint8_t* data)
{
    const std::optional<SWallPanelRelay> relay = DecodeWallPanelRelay(data, length);
    // A relay that does not decode is ignored without going through DropFrame, so it is not noted
    // as a dropped frame.
    if (!relay)
        return;
    const CMacAddress mac = GetMac();
    if (relay->type == RelayType::PresetRecall) {
        std::vector<int> slots;
        // A relay can hold entries for several devices. Those for other addresses or with a slot
        // out of range are skipped one by one, and the rest are recalled in the order listed.
        for (const SRelayPresetEntry& entry : relay->presets)
            if (RelayTargets(entry.mac, mac) && entry.slot < static_cast<uint32_t>(kPresetSlots))
                slots.push_back(static_cast<int>(entry.slot));
        if (!slots.empty())
            PostHandOver([slots](CDevice& device) {
                for (int slot : slots)
                    static_cast<CMirtaDevice&>(device).ApplyRecalledPreset(slot);
            });
        return;
    }
    constexpr uint32_t inputs = CMirtaSettings::kInputs;
    auto channelOk = [](uint32_t channel) { return channel < static_cast<uint32_t>(kChannels); };
    // A crosspoint joins an output to an input, so the channel must lie from kInputs up to
    // kChannels and the input below kInputs.
    auto crossOk = [](uint32_t channel, uint32_t input) {
        return channel >= inputs && channel < static_cast<uint32_t>(kChannels) && input < inputs;
    };
    std::vector<CParameterValue> changes =
        RelayChanges(*relay, RelayContract::kMirta, mac, GetId(), inputs, channelOk, crossOk);
    // Mirrored into the model only: the device made the change itself, and
    // the wall panels that sent it need no gains report back.
    if (!changes.empty())
        PostHandOver([changes](CDevice& device) { static_cast<CMirtaDevice&>(device).ApplyThroughCore(changes); });
}

// --- The user-interface side ---------------------------------------------------

void CMirtaDevice::ApplyReported(const std::vector<CParameterValue>& values, std::size_t busyBegin,
                                 std::size_t busyEnd)
{
    CCore* core = GetCore();
    if (!core)
        return;
    // Both flags are saved and put back, not simply cleared, so a caller that had already raised
    // them finds them still raised.
    const uint8_t receiving = m_receiving;
    const uint8_t busy = m_busy;
    m_receiving = 1;
    for (std::size_t n = 0; n < values.size(); ++n) {
        // With busyBegin 2 and busyEnd 5, m_busy goes up before value 2 and is restored after
        // value 4. The restore happens inside the loop, so busyEnd must not exceed the number of
        // values or the flag would stay up.
        if (n == busyBegin && busyEnd > busyBegin)
            m_busy = 1;
        std::vector<CRectangle> rects;
        core->SetParameterValue(values[n], rects, nullptr, false, false, true);
        if (n + 1 == busyEnd)
            m_busy = busy;
    }
    m_receiving = receiving;
}

void CMirtaDevice::ApplyThroughCore(const std::vector<CParameterValue>& values)
{
    CCore* core = GetCore();
    if (!core)
        return;
    // The same core call as in ApplyReported, but m_receiving and m_busy are left as they are. The
    // rectangles the call collects are dropped.
    for (const CParameterValue& value : values) {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, false, false, true);
    }
}

void CMirtaDevice::PostToMainWindow(uint32_t message, uintptr_t wParam)
{
    // Without a core the message is silently dropped, so callers need no check of their own.
    if (GetCore())
        GetCore()->PostMainMessage(message, wParam, 0);
}

void CMirtaDevice::ShowViewAgain(int view)
{
    CMirtaPanelHooks* hooks = PanelHooks();
    // A negative view stands for whichever view is showing. Otherwise nothing happens unless the
    // named view is the one on screen, so news for a hidden view does not disturb the user.
    if (!hooks || (view >= 0 && hooks->GetView() != view))
        return;
    hooks->SetView(hooks->GetView());
    // Noted after SetView, so the copy the meter handler reads matches what the panel now shows.
    NotePanelState(hooks->GetView(), hooks->GetSelectedChannel(), hooks->IsOpen());
    PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
}

void CMirtaDevice::NotifyPresetCaption()
{
    if (!GetBuiltControlPanel() || !GetCore())
        return;
    // Only the address is filled in. The notice says which parameter changed, not its new value,
    // so a listener has to look that up.
    CParameterValue value;
    value.address = CParameterAddress(GetId(), kDeviceLevelChannel, 0, kCurrentPresetParameter, 0, 0);
    GetCore()->NotifyParameterChanged(value);
}

void CMirtaDevice::RedrawAndRefreshRemotes()
{
    RedrawPanel();
    // This message is sent here after a preset is stored, deleted or renamed too, so its handler
    // must not assume that a load has just ended.
    if (GetCore())
        GetCore()->SendMainMessage(UWM_DEVICE_LOAD_COMPLETE, 0);
}
