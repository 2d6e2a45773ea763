// The device-level frames a first-generation 4x8 processor sends back.
// I/O thread, device mutex held: each handler checks the frame, queues the
// requests it implies and hands what it decoded to the user-interface thread,
// where the records and panels belong.
#include <cstring>
#include <memory>
#include <vector>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/MessageWindowInterface.h"
#include "devices/kora/KoraBlockCodec.h"
#include "devices/kora/KoraChannelRecords.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraMeters.h"
#include "devices/kora/KoraModels.h"
#include "devices/proc4x8/ChannelFrames4x8.h"
#include "devices/shared/GainsReport.h"
#include "devices/shared/MinimumPayloads.h"
#include "devices/shared/PresetHeaderFields.h"
#include "devices/shared/WallPanelRelay.h"

namespace {

// The least each frame must hold before any field of it is read.
constexpr SMinimumPayload kMinimumPayloads[] = {
    {Command::FirmwareStart, 4},        {Command::FirmwareChunk, 4},
    {Command::DeviceInfo, 92},          {Command::Meters, KoraMeters::kMinPayload},
    {Command::RecallPreset, 4},         {Command::PresetDirectory, 4},
    {Command::PresetHeader, CKoraBlockCodec::kHeaderPayloadSize},
    {Command::PresetSettingsBlock, CKoraBlockCodec::kBlockPrefixSize},
    {Command::DeviceStatusRecord, 60},  {Command::DeviceSwitches, 1},
    {Command::LockWord, 4},             {Command::WallPanelRelay, 12},
    {Command::RemoteGains, 192},        {Command::Mutes, 60},
};

// Kora's panel views.
constexpr int kStripsView = 0;
constexpr int kDeqView = 2;
constexpr int kPresetsView = 3;
constexpr int kMonitorView = 5;
// In a header frame 0 names the current preset and 1 to 100 name the stored slots 0 to 99.
constexpr uint32_t kPresetNumberMax = 100;
constexpr uint32_t kBlocksPerPreset = CKoraBlockCodec::kBlockCount;
// A gains or mutes record lists 12 channel values and then 32 cross points, 44 in all.
constexpr std::size_t kRecordChannels = 12;
constexpr std::size_t kRecordCrossPoints = 32;

constexpr bool SupportsLockedSettingsAt(uint32_t version)
{
    // Version 0 passes as supporting locks. Any other version must lie above the constant, so
    // kLastLockedFirmware itself does not pass.
    return version == 0 || version > CKoraDevice::kLastLockedFirmware;
}

// Packs each word as four little-endian bytes, so {3, 1} becomes 03 00 00 00 01 00 00 00. Such
// requests can differ in their payload alone, so they are marked to stay queued and coalescing
// does not merge them.
std::unique_ptr<CMessage> Request(int32_t command, std::initializer_list<uint32_t> words, bool usb)
{
    std::vector<uint8_t> payload(words.size() * 4);
    std::size_t at = 0;
    for (uint32_t w : words) {
        PutU32LE(payload.data() + at, w);
        at += 4;
    }
    auto message = std::make_unique<CMessage>(-1, 0, command, static_cast<uint32_t>(payload.size()), payload.data());
    message->SetKeepQueued(true);
    message->SetTimeout(KoraModels::Period(KoraModels::EPeriod::FollowUp, usb));
    return message;
}

// Mirrored into the model only: the device made the change itself.
void ApplyThroughCore(CDevice& device, const std::vector<CParameterValue>& changes)
{
    CCore* core = device.GetCore();
    if (!core)
        return;
    for (const CParameterValue& change : changes) {
        std::vector<CRectangle> rects;
        core->SetParameterValue(change, rects, nullptr, false, false, true);
    }
}

} // namespace

bool CKoraDevice::SupportsLockedSettings() const
{
    // The version is atomic because this is asked both from the I/O thread's handlers and from the
    // file commands.
    return SupportsLockedSettingsAt(m_reportedFirmware.load());
}

void CKoraDevice::OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload)
{
    // An empty frame may come without a payload pointer. A command listed in the minimum table is
    // then stopped by the next test.
    if (length > 0 && !payload)
        return;
    // The handlers below rely on this test: they read their fixed fields, and subtract prefix
    // sizes from the length, without checking again.
    if (!HoldsMinimumPayload(kMinimumPayloads, command, length)) {
        DropFrame(command, length, payload); // a short frame is dropped whole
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
    case Command::RecallPreset: {
        const uint32_t slot = GetU32LE(payload);
        // Compared unsigned, so a very large number is refused instead of turning into a negative
        // index.
        if (slot >= static_cast<uint32_t>(kPresetCount)) {
            DropFrame(command, length, payload);
            return;
        }
        // Only the number is captured, because the hand-over runs later and must not depend on the
        // frame's buffer.
        PostHandOver([slot](CDevice& device) {
            auto& self = static_cast<CKoraDevice&>(device);
            self.RecallPresetLocally(static_cast<int>(slot));
            self.PanelTail();
        });
        break;
    }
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
        std::array<uint8_t, kStatusSize> status{};
        // Copied out for the same reason: the closure carries its own bytes, not a pointer into
        // the frame.
        std::memcpy(status.data(), payload, kStatusSize);
        PostHandOver([status](CDevice& device) { static_cast<CKoraDevice&>(device).m_status = status; });
        break;
    }
    case Command::DeviceSwitches:
    case Command::LockWord:
        OnSwitchesOrLockWord(command, payload, kSystemView);
        break;
    case Command::SettingsChanged:
        QueueRefetchOfChangedSettings();
        break;
    case Command::WallPanelRelay:
        OnWallPanelRelay(length, payload);
        break;
    case Command::RemoteGains:
    case Command::Mutes:
        OnRemoteRecord(command, length, payload);
        break;
    default:
        break;
    }
}

void CKoraDevice::DropFrame(int32_t command, uint32_t length, const uint8_t* payload)
{
    NoteDroppedFrame(command, length);
    // A stored preset's header and every block are what a load counts.
    const bool awaited = command == Command::PresetSettingsBlock ||
                         (command == Command::PresetHeader && (length < 4 || GetU32LE(payload) != 0));
    if (awaited)
        FailLoading();
}

void CKoraDevice::OnAcknowledged(int32_t command)
{
    // The device acknowledges each settings block of a bulk send.
    if (command != Command::SettingsBlock || !IsTransferring())
        return;
    // The step is counted even when no progress window is open, so the total stays right if one
    // appears later.
    const uint32_t percent = CountTransferStep();
    // Posted, not sent, so the I/O thread does not wait for the window while it holds the mutex.
    // The cast to CDevice* comes before the one to an integer, so a receiver casting back to
    // CDevice* gets the right address.
    if (CMessageWindowInterface* progress = GetProgressWindow())
        progress->PostMessage(UWM_PROGRESS, percent, reinterpret_cast<uintptr_t>(static_cast<CDevice*>(this)));
}

void CKoraDevice::OnMeters(uint32_t length, const uint8_t* payload)
{
    CCore* core = GetCore();
    const bool monitor = core && core->IsSystemMonitorCurrent();
    // Each atomic is read once into a local, so all the tests below see the same value even if the
    // user changes the view meanwhile.
    const bool open = m_panelOpen.load();
    const int view = m_panelView.load();
    const int channel = m_panelChannel.load();
    KoraMeters::SVisibility visible;
    visible.levels = monitor || (open && (view == kStripsView || view == kMonitorView));
    visible.inputReductions = open && view == kStripsView;
    // -1 stands for no channel. With the DEQ view open, channel 5 gives 5, while a channel outside
    // the device's range gives -1.
    visible.deqChannel = open && view == kDeqView && channel >= 0 && channel < kChannels ? channel : -1;
    const uint32_t readers = MeterReaders(visible.levels, visible.inputReductions, visible.deqChannel, monitor,
                                          open && view == kSystemView);
    // The lambda captures this function's locals by reference, so it may be called only before
    // OnMeters returns.
    TakeMeters(payload, length, readers, kSystemView, monitor,
               [&] { return KoraMeters::Decode(GetId(), payload, length, visible); });
}

void CKoraDevice::OnPresetDirectory(uint32_t length, const uint8_t* payload)
{
    const uint32_t n = GetU32LE(payload);
    // The minimum payload of 4 keeps the subtraction from wrapping, and this form avoids the
    // overflow that n + 4 could have. A 104-byte frame can announce up to 100 flags.
    if (n > length - 4) {
        DropFrame(Command::PresetDirectory, length, payload);
        return;
    }
    // Flags beyond the store are not ours.
    std::vector<uint8_t> flags(payload + 4, payload + 4 + std::min<uint32_t>(n, kPresetCount));
    const bool clearLocks = !SupportsLockedSettings();
    const bool usb = GetUsbHandle() != 0;
    uint32_t queued = 0;
    for (uint32_t slot = 0; slot < flags.size(); ++slot) {
        if (flags[slot] == 0)
            continue;
        // Header numbers start at 1 for stored presets, so slot 0 is asked for as 1, and
        // OnPresetHeader takes the 1 off again.
        auto request = std::make_unique<CMessage>(-1, 0, Command::PresetHeader, slot + 1, true);
        request->SetKeepQueued(true);
        request->SetTimeout(KoraModels::Period(KoraModels::EPeriod::FollowUp, usb));
        QueueMessage(std::move(request));
        ++queued;
    }
    if (queued > 0)
        StartLoading(kBlocksPerPreset * queued);
    PostHandOver([flags, clearLocks](CDevice& device) {
        auto& self = static_cast<CKoraDevice&>(device);
        if (clearLocks)
            self.m_current->ClearLocks();
        // A directory shorter than the store leaves the flags of the slots beyond it unchanged.
        std::copy(flags.begin(), flags.end(), self.m_used.begin());
    });
}

void CKoraDevice::OnPresetHeader(uint32_t length, const uint8_t* payload)
{
    CKoraPresetHeader header;
    uint32_t preset = 0;
    // The number is tested only after the codec has accepted the payload, because until then it is
    // still the initial 0, which would pass for the current preset.
    if (!CKoraBlockCodec::LoadHeaderPayload(payload, length, header, preset) || preset > kPresetNumberMax) {
        DropFrame(Command::PresetHeader, length, payload);
        return;
    }
    if (preset == 0) {
        PostHandOver([header](CDevice& device) {
            auto& self = static_cast<CKoraDevice&>(device);
            // Compared before the assignment, which would make both sides equal. Of the header's
            // changes only a new routing mode asks for the panel's update.
            const bool modeChanged = self.m_currentHeader.routingMode != header.routingMode;
            self.m_currentHeader = header;
            if (modeChanged)
                self.PanelTail();
        });
        return;
    }
    const uint32_t slot = preset - 1;
    PostHandOver([header, slot](CDevice& device) {
        auto& self = static_cast<CKoraDevice&>(device);
        self.m_presetHeaders[slot] = header;
        if (self.PanelShowsView(kPresetsView))
            self.PanelTail();
    });
    const bool usb = GetUsbHandle() != 0;
    // Block requests name the slot from 0, while header requests count from 1: preset 1 asks for
    // the blocks of slot 0. They are queued in ascending order, which OnPresetBlock relies on for
    // the last block.
    for (uint32_t block = 0; block < kBlocksPerPreset; ++block)
        QueueMessage(Request(Command::PresetSettingsBlock, {slot, block}, usb));
}

void CKoraDevice::OnPresetBlock(uint32_t length, const uint8_t* payload)
{
    const uint32_t slot = GetU32LE(payload);
    const uint32_t block = GetU32LE(payload + 4);
    const uint32_t body = GetU32LE(payload + 8);
    // The block number must pass before it is used as an index into the size table below.
    if (slot >= static_cast<uint32_t>(kPresetCount) || !CKoraBlockCodec::IsBlock(static_cast<int>(block))) {
        DropFrame(Command::PresetSettingsBlock, length, payload);
        return;
    }
    const uint32_t size = CKoraBlockCodec::kBlockDataSize[block];
    // Both the announced size and the bytes really present must cover the block. A longer body is
    // accepted, and just the first size bytes are taken.
    if (body < size || length - CKoraBlockCodec::kBlockPrefixSize < size) {
        DropFrame(Command::PresetSettingsBlock, length, payload);
        return;
    }
    const uint8_t* data = payload + CKoraBlockCodec::kBlockPrefixSize;
    std::vector<uint8_t> copy(data, data + size);
    // Locks are cleared once, with the last block, and after it is loaded, so that locks brought
    // by any of the blocks go too.
    const bool clearLocks = block == kBlocksPerPreset - 1 && !SupportsLockedSettings();
    PostHandOver([slot, block, copy, clearLocks](CDevice& device) {
        auto& self = static_cast<CKoraDevice&>(device);
        CKoraSettings& settings = self.m_presetSettings[slot];
        CKoraBlockCodec::LoadBlock(settings, static_cast<int>(block), copy.data(), static_cast<uint32_t>(copy.size()));
        if (clearLocks)
            settings.ClearLocks();
    });
    // Counted as soon as the frame passes its tests, not when the user-interface thread has loaded
    // it.
    CountReply();
}

void CKoraDevice::OnRemoteRecord(int32_t command, uint32_t length, const uint8_t* payload)
{
    const bool gains = command == Command::RemoteGains;
    const std::size_t count = kRecordChannels + kRecordCrossPoints;
    const std::optional<SReceivedReport> record =
        gains ? ParseGainsReport(payload, length, count) : ParseMutesRecord(payload, length, count);
    // A record for another model or another device is no error, so it is ignored without being
    // noted as a dropped frame.
    if (!record || record->modelCode != GetModelCode() || !RelayTargets(record->mac, GetMac()))
        return;
    const int32_t id = GetId();
    // Gain and matrix objects share the numbering: parameter 0 is the gain and 1 the mute. Any
    // nonzero mute value is passed on as 1.
    const int32_t parameter = gains ? 0 : 1;
    auto value = [gains](const CParameterAddress& address, int32_t raw) {
        return gains ? CParameterValue(address, raw) : CParameterValue(address, raw != 0 ? 1 : 0, ValueKind::OnOff);
    };
    std::vector<CParameterValue> changes;
    const int channels = GetNumChannels();
    for (int c = 0; c < channels; ++c)
        changes.push_back(value(CParameterAddress(id, c, ObjectNumber::Gain, parameter, 0, 0), record->values[c]));
    for (int o = 0; o < GetNumOutputs(); ++o)
        for (int i = 0; i < kInputs; ++i)
            changes.push_back(value(CParameterAddress(id, kInputs + o, ObjectNumber::Matrix, parameter, id, i),
                                    record->values[kRecordChannels + kInputs * o + i]));
    PostHandOver([changes](CDevice& device) { ApplyThroughCore(device, changes); });
}

// Returns true only for a decoded full dump. A frame that cannot be decoded and a decoded single
// change both give false.
bool CKoraDevice::OnParameterMessage(const CMessage& frame)
{
    const KoraChannelRecords::SReferences references{GetFullScaleLevel(), KoraModels::LimiterLevel(GetModelCode())};
    std::optional<SChannelFrame4x8> decoded =
        KoraChannelRecords::Decode(GetId(), GetNumChannels(), frame.GetTarget(), frame.GetIndex(),
                                   frame.GetCommand(), frame.GetPayload(), frame.GetPayloadLength(), references);
    if (!decoded)
        return false;
    // Read before the move below, after which the decoded frame should no longer be used. The
    // shared pointer lets the closure be copied without copying the frame.
    const bool record = decoded->dump;
    auto shared = std::make_shared<const SChannelFrame4x8>(std::move(*decoded));
    PostHandOver([shared](CDevice& device) { static_cast<CKoraDevice&>(device).ApplyChannelFrame(*shared); });
    return record;
}

void CKoraDevice::CopyStoredPresetForRecall(int slot)
{
    const CKoraPresetHeader& header = m_presetHeaders[slot];
    // The stored header's flags steer both copies, so settings and header agree on what the recall
    // replaces.
    m_current->CopyForRecall(m_presetSettings[slot], header.recallFlags);
    m_currentHeader.CopyForRecall(header, header.recallFlags);
}

void CKoraDevice::TakeStoredPresetForRecall(int slot)
{
    CopyStoredPresetForRecall(slot);
    // Muting comes after the copy, which could otherwise overwrite it with the stored gains. With
    // the flag set, the outputs keep the mutes that the copy left.
    if ((m_presetHeaders[slot].recallFlags & RecallFlag::kKeepOutputMutes) == 0)
        MuteOutputs(m_current->gains);
}
