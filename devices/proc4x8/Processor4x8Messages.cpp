// The device-level frames a second-generation 4x8 processor sends back.
// I/O thread, device mutex held: each handler checks the frame, queues the
// requests it implies and hands what it decoded to the user-interface thread,
// where the records and panels belong.
#include <cstring>
#include <memory>
#include <vector>

#include <boost/format.hpp>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/MessageWindowInterface.h"
#include "devices/proc4x8/FirCoefficients.h"
#include "devices/proc4x8/Meters4x8.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/proc4x8/SelvaBlockCodec.h"
#include "devices/shared/FixedText.h"
#include "devices/shared/MinimumPayloads.h"
#include "devices/shared/WallPanelRelay.h"

namespace {

// The least each frame must hold before any field of it is read.
constexpr SMinimumPayload kMinimumPayloads[] = {
    {Command::FirmwareStart, 4},      {Command::FirmwareChunk, 4},     {Command::DeviceInfo, 92},
    {Command::Meters, Meters4x8::kMinPayload}, {Command::StorePreset, 12}, {Command::RecallPreset, 4},
    {Command::DeletePreset, 4},       {Command::PresetName, 8},        {Command::PresetDirectory, 4},
    {Command::PresetHeader, 264},     {Command::PresetSettingsBlock, 12}, {Command::DeviceStatusRecord, 60},
    {Command::DeviceStatusValue, 4},  {Command::DeviceSwitches, 1},    {Command::LockWord, 4},
    {Command::WallPanelRelay, 12},    {Command::FirDataRequest, 1036}, {Command::FirNamesRequest, 516},
    {155, 4},                         {156, 4},                        {157, 4},
};

// Whether a dropped reply of this command leaves a load's count short: the
// blocks and a stored preset's FIR replies are counted, and a stored preset's
// header brings counted replies; the current preset's bring none. A payload
// too short to name its preset is taken as counted.
bool AwaitedByLoad(int32_t command, uint32_t length, const uint8_t* payload)
{
    switch (command) {
    case Command::PresetSettingsBlock:
        return true;
    case Command::PresetHeader:
    case Command::FirDataRequest:
    case Command::FirNamesRequest:
        // The length test comes first, so a truncated or null payload is never read. Preset word 3
        // gives true, preset word 0 gives false, and a three-byte frame gives true without a read.
        return length < 4 || GetU32LE(payload) != 0;
    default:
        return false;
    }
}

constexpr int kSystemView = 5;
constexpr int kPresetsView = 4;
constexpr uint32_t kMaxNameBytes = 64;
constexpr uint32_t kPresetRequestTimeoutUdp = 15;
// One FIR reply carries 1024 bytes, which is 256 taps of four bytes. They follow a 12-byte lead,
// and 12 + 1024 = 1036 is the minimum listed for FirDataRequest, so these numbers must change
// together.
constexpr uint32_t kFirChunkBytes = 1024;
constexpr uint32_t kFirChunkTaps = 256;
constexpr uint32_t kFirNameField = 64;
// Header and FIR frames number presets from 1 and use 0 for the current settings, so preset n
// lives at index n - 1. The handlers index the preset arrays after checking against this limit
// alone, so those arrays need at least 100 entries.
constexpr uint32_t kPresetNumberMax = 100;

// Firmware from 100170 on holds FIR filters; 1 to 100120 cannot hold locked
// settings (0 is a version not yet reported). Read from the version the
// device reported on this thread, not from the information record.
constexpr bool SupportsFirAt(uint32_t version) { return version >= CFirCoefficients::kFirstFirmware; }
// Callers clear the locks when this is false. Treating 0 as supported leaves the locks alone until
// a version is known; 100120 gives false and 100121 gives true.
constexpr bool SupportsLockedSettingsAt(uint32_t version) { return version == 0 || version > 100120; }

uint32_t FirTaps(uint8_t mode)
{
    return CFirCoefficients::GetFirTapCount(mode);
}

uint32_t FirChunkCount(const CPresetHeader4x8& header)
{
    // Taps per output, times the outputs set in the mask, times four bytes, over the chunk size.
    // With 1024 taps and three outputs that is 1024 * 3 * 4 / 1024 = 12 chunks, four for each
    // output. Requests and replies both rely on this count, which keeps their chunk numbering in
    // step.
    return FirTaps(header.firMode) * static_cast<uint32_t>(CFirCoefficients::CountMaskBits(header.firMask)) * 4 /
           kFirChunkBytes;
}

std::unique_ptr<CMessage> WordsMessage(int32_t command, std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> payload(words.size() * 4);
    std::size_t at = 0;
    for (uint32_t w : words) {
        PutU32LE(payload.data() + at, w);
        at += 4;
    }
    return std::make_unique<CMessage>(-1, 0, command, static_cast<uint32_t>(payload.size()), payload.data());
}

} // namespace

// Filters a frame by command range, pointer and minimum length, then hands it to one handler.
// Because the length is settled here, the handlers read their fixed fields without testing again
// and check just what depends on the content, such as a name length or a slot number.
void CProcessor4x8Device::OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload)
{
    if (command < Command::FirmwareStart || command > Command::DeviceValuesLast)
        return;
    // A null pointer with a length would be read further on. An empty frame may pass with a null
    // pointer, so a handler whose command has no row in the table must not count on a payload;
    // SettingsChanged reads none.
    if (length > 0 && !payload)
        return;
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
        // The closure runs later on the user-interface thread, so it carries its own copy of the
        // bytes and not the frame's pointer. kStatusSize must stay within the 60 bytes the table
        // guarantees.
        std::array<uint8_t, kStatusSize> status{};
        std::memcpy(status.data(), payload, kStatusSize);
        PostHandOver([status](CDevice& device) {
            auto& self = static_cast<CProcessor4x8Device&>(device);
            self.m_status = status;
            self.PostToMainWindow(UWM_DEVICE_STATUS_RECORD, 0);
        });
        break;
    }
    case Command::DeviceStatusValue:
        PostToMainWindow(UWM_DEVICE_STATUS_WORD, GetU32LE(payload));
        break;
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
    case Command::FirDataRequest:
        OnFirChunk(length, payload);
        break;
    case Command::FirNamesRequest:
        OnFirNames(length, payload);
        break;
    case 155:
    case 156:
    case 157:
        // The three commands map to consecutive window messages, 156 to UWM_DEVICE_COMMAND_155 +
        // 1, so the two numbers after that constant must stay reserved for them.
        PostToMainWindow(UWM_DEVICE_COMMAND_155 + static_cast<uint32_t>(command - 155), GetU32LE(payload));
        break;
    default:
        break;
    }
}

void CProcessor4x8Device::DropFrame(int32_t command, uint32_t length, const uint8_t* payload)
{
    // If a load was waiting for this reply, the load ends as failed: a dropped reply is not
    // counted, so the expected total could not be reached.
    NoteDroppedFrame(command, length);
    if (AwaitedByLoad(command, length, payload))
        FailLoading();
}

void CProcessor4x8Device::OnAcknowledged(int32_t command)
{
    if (command != Command::SettingsBlock && command != Command::FirCoefficients && command != Command::FirNames)
        return;
    // Counted before the window is looked up, so the percentage stays right when the progress
    // window is attached partway through a transfer.
    const uint32_t percent = CountTransferStep();
    // Attached and detached under the mutex, which the caller holds.
    if (CMessageWindowInterface* progress = GetProgressWindow())
        progress->PostMessage(UWM_PROGRESS, percent, 0);
}

void CProcessor4x8Base::OnDeviceInformation(const uint8_t* payload)
{
    CDeviceInfo info;
    info.LoadFromImage(payload + 8);
    // Set at once on this thread, since the preset handlers that decide about FIR filters and
    // locks may run before the posted closure has replaced m_info.
    m_reportedFirmware = info.firmwareVersion;
    PostHandOver([info](CDevice& device) {
        auto& self = static_cast<CProcessor4x8Base&>(device);
        // Read before m_info is overwritten; afterwards the comparison would find the two rates
        // equal and the panel would keep the old one.
        const uint32_t previousRate = self.m_info.sampleRate;
        self.m_info = info;
        self.SetName(CutAtCharacter(info.GetName(), CDeviceInfo::kNameSize));
        if (info.sampleRate != previousRate) {
            self.SetPanelSampleRate(info.sampleRate);
            self.PanelTail();
        }
        if (CCore* core = self.GetCore()) {
            // The host's global mute wins: a device that reports another state is sent the host's,
            // and the host does not take over the device's.
            if (core->GetGlobalMute() != info.globalToggle)
                self.SendGlobalToggle(core->GetGlobalMute());
        }
        self.PostToMainWindow(UWM_REFRESH_SIDEBAR, 0);
        self.PostToMainWindow(UWM_REFRESH_MAIN_PANEL, 0);
        self.PanelTail();
    });
}

// Works out which readouts are on show and has the frame decoded for those. The panel's state is
// read through atomics because the panel itself belongs to the user-interface thread.
void CProcessor4x8Device::OnMeters(uint32_t length, const uint8_t* payload)
{
    CCore* core = GetCore();
    const bool monitor = core && core->IsSystemMonitorCurrent();
    const bool open = m_panelOpen.load();
    const int view = m_panelView.load();
    const int channel = m_panelChannel.load();
    Meters4x8::SVisibility visible;
    visible.levels = monitor || (open && (view == 0 || view == 6));
    visible.inputReductions = open && view == 0;
    visible.deqInput = open && view == 2 && channel >= 0 && channel < kInputs ? channel : -1;
    // The system view shows the error count the frame carries.
    const uint32_t readers =
        MeterReaders(visible.levels, visible.inputReductions, visible.deqInput, monitor, open && view == kSystemView);
    // The decoder captures locals by reference, so TakeMeters has to run it before returning and
    // must not keep it.
    TakeMeters(payload, length, readers, kSystemView, monitor,
               [&] { return Meters4x8::Decode(GetId(), payload, length, visible, InputReductionWords()); });
}

uint32_t CProcessor4x8Base::MeterReaders(bool levels, bool inputReductions, int deqChannel, bool monitor,
                                         bool systemView)
{
    // Levels take bit 0, input reductions bit 1, the monitor bit 2, the system view bit 3, and the
    // DEQ channel plus one the bits from 4 up. The plus one maps -1, no channel, to 0; DEQ channel
    // 2 with nothing else shown gives 3 << 4 = 48. Different sets of readers thus give different
    // words.
    return static_cast<uint32_t>(levels) | static_cast<uint32_t>(inputReductions) << 1 |
           static_cast<uint32_t>(monitor) << 2 | static_cast<uint32_t>(systemView) << 3 |
           static_cast<uint32_t>(deqChannel + 1) << 4;
}

bool CProcessor4x8Base::HandOverMeters(std::optional<int32_t> errorCount, std::unique_ptr<CParameterValueBatch> batch,
                                       int systemView, bool monitor)
{
    // A frame without a count, or with an unchanged one, causes no redraw here. A new count is
    // stored even while the system view is closed, so it is there when the view opens.
    if (errorCount && *errorCount != m_messageErrorCount.load()) {
        m_messageErrorCount = *errorCount;
        if (m_panelOpen.load() && m_panelView.load() == systemView)
            PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
    }
    return PostMeterFrame(std::move(batch), monitor);
}

void CProcessor4x8Device::OnPresetConfirmation(int32_t command, uint32_t length, const uint8_t* payload)
{
    const uint32_t slot = GetU32LE(payload);
    // The closures below index the preset arrays without a test of their own, so a slot out of
    // range has to be rejected here.
    if (slot >= static_cast<uint32_t>(kPresetCount)) {
        DropFrame(command, length, payload);
        return;
    }
    const int s = static_cast<int>(slot);
    switch (command) {
    case Command::StorePreset: {
        const uint32_t flags = GetU32LE(payload + 4);
        const uint32_t n = GetU32LE(payload + 8);
        // The name follows a 12-byte lead. The subtraction cannot wrap because the table
        // guarantees 12 bytes: with a length of 20, a name of 8 passes and one of 9 is dropped.
        if (n > kMaxNameBytes || n > length - 12) {
            DropFrame(command, length, payload);
            return;
        }
        std::vector<uint8_t> name(payload + 12, payload + 12 + n);
        PostHandOver([s, flags, name](CDevice& device) {
            auto& self = static_cast<CProcessor4x8Device&>(device);
            self.m_used[s] = 1;
            // The confirmation brings no settings, so the preset is filled from the host's copy of
            // the current settings and header. The header copy must come before the flags and the
            // name from the frame, or it would overwrite them.
            self.m_presetSettings[s] = *self.m_current;
            self.m_presetHeaders[s] = self.m_currentHeader;
            self.m_presetHeaders[s].recallFlags = flags;
            std::copy(name.begin(), name.end(), self.m_presetHeaders[s].name.begin());
            self.m_info.currentPreset = static_cast<uint8_t>(s + 1);
            self.RedrawAndRefreshRemotes();
        });
        break;
    }
    case Command::RecallPreset:
        PostHandOver([s](CDevice& device) {
            auto& self = static_cast<CProcessor4x8Device&>(device);
            self.RecallPresetLocally(s);
            self.PanelTail();
        });
        break;
    case Command::DeletePreset:
        PostHandOver([s](CDevice& device) {
            auto& self = static_cast<CProcessor4x8Device&>(device);
            self.m_used[s] = 0;
            CSelvaPresetHeader& header = self.m_presetHeaders[s];
            header.SetName((boost::format("Preset %d") % (s + 1)).str());
            header.recallFlags = 0;
            // currentPreset counts from 1 and is masked because the byte holds more than the
            // number. Deleting the preset in use clears the whole byte.
            if ((self.m_info.currentPreset & CDeviceInfo::kPresetNumberMask) == s + 1)
                self.m_info.currentPreset = 0;
            self.NotifyPresetName();
            self.RedrawAndRefreshRemotes();
        });
        break;
    case Command::PresetName: {
        const uint32_t n = GetU32LE(payload + 4);
        if (n > kMaxNameBytes || n > length - 8) {
            DropFrame(command, length, payload);
            return;
        }
        std::vector<uint8_t> name(payload + 8, payload + 8 + n);
        PostHandOver([s, name](CDevice& device) {
            auto& self = static_cast<CProcessor4x8Device&>(device);
            std::copy(name.begin(), name.end(), self.m_presetHeaders[s].name.begin());
            if ((self.m_info.currentPreset & CDeviceInfo::kPresetNumberMask) == self.m_selectedPreset + 1)
                self.NotifyPresetName();
            self.RedrawAndRefreshRemotes();
        });
        break;
    }
    default:
        break;
    }
}

// Starts the chain of a preset load: each used slot gets a header request, and the header's reply
// in turn asks for that preset's settings blocks and FIR data.
void CProcessor4x8Device::OnPresetDirectory(uint32_t length, const uint8_t* payload)
{
    const uint32_t n = GetU32LE(payload);
    if (n > static_cast<uint32_t>(kPresetCount) || n > length - 4) {
        DropFrame(Command::PresetDirectory, length, payload);
        return;
    }
    std::vector<uint8_t> flags(payload + 4, payload + 4 + n);
    const bool clearLocks = !SupportsLockedSettingsAt(m_reportedFirmware.load());
    uint32_t queued = 0;
    for (uint32_t slot = 0; slot < n; ++slot) {
        if (flags[slot] != 1)
            continue;
        // The slot is sent plus one because a header request for 0 would ask for the current
        // settings.
        auto request = std::make_unique<CMessage>(-1, 0, Command::PresetHeader, slot + 1, true);
        request->SetKeepQueued(true);
        QueueMessage(std::move(request));
        ++queued;
    }
    // Five settings blocks are expected for each used preset, so three presets start a load of 15
    // replies. Headers are not counted, and OnPresetHeader adds the FIR replies when there are
    // some. Replies are handled on this thread, so none can be counted before this call.
    if (queued > 0)
        StartLoading(5 * queued);
    PostHandOver([flags, clearLocks](CDevice& device) {
        auto& self = static_cast<CProcessor4x8Device&>(device);
        if (clearLocks)
            self.m_current->ClearLocks();
        std::copy(flags.begin(), flags.end(), self.m_used.begin());
    });
}

// Queues one request for each chunk and then one for the names. The return value counts the chunks
// alone; a caller that tracks replies adds one for the names.
uint32_t CProcessor4x8Device::QueueFirRequests(int32_t preset, const CPresetHeader4x8& header, uint32_t timeout)
{
    const uint32_t chunks = FirChunkCount(header);
    for (uint32_t k = 0; k < chunks; ++k) {
        auto request = WordsMessage(Command::FirDataRequest, {static_cast<uint32_t>(preset), k});
        request->SetKeepQueued(true);
        request->SetTimeout(timeout);
        QueueMessage(std::move(request));
    }
    auto names = WordsMessage(Command::FirNamesRequest, {static_cast<uint32_t>(preset)});
    names->SetKeepQueued(true);
    names->SetTimeout(timeout);
    QueueMessage(std::move(names));
    return chunks;
}

void CProcessor4x8Device::OnPresetHeader(uint32_t length, const uint8_t* payload)
{
    const uint32_t preset = GetU32LE(payload);
    if (preset > kPresetNumberMax) {
        DropFrame(Command::PresetHeader, length, payload);
        return;
    }
    CSelvaPresetHeader header;
    header.LoadFromImage(payload + 8);
    const bool fir = SupportsFirAt(m_reportedFirmware.load()) && header.firMode != 0;
    if (preset == 0) {
        PostHandOver([header](CDevice& device) {
            auto& self = static_cast<CProcessor4x8Device&>(device);
            const bool modeChanged = self.m_currentHeader.routingMode != header.routingMode;
            self.m_currentHeader = header;
            if (modeChanged)
                self.PanelTail();
        });
        // The returned count is left unused because these replies stay outside the load's total;
        // OnFirChunk and OnFirNames skip CountReply for preset 0 to match.
        if (fir)
            QueueFirRequests(0, header, CMessage::kDefaultTimeout);
        return;
    }
    const int slot = static_cast<int>(preset) - 1;
    PostHandOver([header, slot](CDevice& device) {
        auto& self = static_cast<CProcessor4x8Device&>(device);
        self.m_presetHeaders[slot] = header;
        if (self.PanelShowsView(kPresetsView))
            self.PanelTail();
    });
    const uint32_t timeout = GetUsbHandle() ? CMessage::kDefaultTimeout : kPresetRequestTimeoutUdp;
    // These requests match the five replies per preset that OnPresetDirectory counted, so adding
    // or removing a block means changing that factor too. They carry the slot from 0, whereas
    // header and FIR requests carry the preset number from 1.
    for (uint32_t block : {0u, 1u, 3u, 4u, 2u}) {
        auto request = WordsMessage(Command::PresetSettingsBlock, {static_cast<uint32_t>(slot), block});
        request->SetKeepQueued(true);
        if (!GetUsbHandle())
            request->SetTimeout(kPresetRequestTimeoutUdp);
        QueueMessage(std::move(request));
    }
    // Twelve chunks and the names reply add 13. This happens before a reply to the block requests
    // above can be handled, so the load cannot reach its total too early.
    if (fir)
        AddExpectedReplies(QueueFirRequests(static_cast<int32_t>(preset), header, timeout) + 1);
}

void CProcessor4x8Device::OnPresetBlock(uint32_t length, const uint8_t* payload)
{
    const uint32_t slot = GetU32LE(payload);
    const uint32_t block = GetU32LE(payload + 4);
    // IsBlock has to come before the size table is indexed with the block number. The table's
    // minimum of 12 keeps the subtraction from wrapping.
    if (slot >= static_cast<uint32_t>(kPresetCount) || !CSelvaBlockCodec::IsBlock(static_cast<int>(block)) ||
        length - 12 < CSelvaBlockCodec::kBlockDataSize[block]) {
        DropFrame(Command::PresetSettingsBlock, length, payload);
        return;
    }
    std::vector<uint8_t> data(payload + 12, payload + 12 + CSelvaBlockCodec::kBlockDataSize[block]);
    // The locks are cleared after block 2 has been loaded, so lock values from that block do not
    // survive on firmware that cannot hold them.
    const bool clearLocks = block == 2 && !SupportsLockedSettingsAt(m_reportedFirmware.load());
    PostHandOver([slot, block, data, clearLocks](CDevice& device) {
        auto& self = static_cast<CProcessor4x8Device&>(device);
        CSelvaSettings& settings = self.m_presetSettings[slot];
        CSelvaBlockCodec::LoadBlock(settings, static_cast<int>(block), data.data(), static_cast<uint32_t>(data.size()));
        if (clearLocks)
            settings.ClearLocks();
    });
    CountReply();
}

void CProcessor4x8Device::OnFirChunk(uint32_t length, const uint8_t* payload)
{
    const uint32_t preset = GetU32LE(payload);
    const uint32_t chunk = GetU32LE(payload + 4);
    if (preset > kPresetNumberMax) {
        DropFrame(Command::FirDataRequest, length, payload);
        return;
    }
    std::vector<int32_t> taps(kFirChunkTaps);
    for (uint32_t t = 0; t < kFirChunkTaps; ++t)
        taps[t] = GetI32LE(payload + 12 + 4 * t);
    PostHandOver([preset, chunk, taps](CDevice& device) {
        auto& self = static_cast<CProcessor4x8Device&>(device);
        // The header is looked up inside the closure because the records belong to that thread,
        // and a header received earlier has had its own closure posted ahead of this one.
        const CPresetHeader4x8& header = preset == 0 ? self.m_currentHeader : self.m_presetHeaders[preset - 1];
        CSelvaSettings& settings = preset == 0 ? *self.m_current : self.m_presetSettings[preset - 1];
        const uint32_t perOutput = FirTaps(header.firMode) / kFirChunkTaps;
        // A mode with fewer than 256 taps gives perOutput 0, which would divide by zero below. The
        // chunk test keeps out a reply that does not fit the header now in place.
        if (perOutput == 0 || chunk >= FirChunkCount(header))
            return;
        // Chunks are numbered through the enabled outputs one after another. With 1024 taps and
        // outputs 1 and 3 in the mask, perOutput is 4; chunk 6 gives e = 1, which is output 3, and
        // 6 % 4 = 2 puts the data at its tap 512.
        const uint32_t e = chunk / perOutput;
        uint32_t seen = 0;
        for (int output = 0; output < kOutputs; ++output) {
            if ((header.firMask >> output & 1) == 0)
                continue;
            if (seen++ != e)
                continue;
            const int first = CSelvaSettings::FirTap(output, static_cast<int>(kFirChunkTaps * (chunk % perOutput)));
            std::copy(taps.begin(), taps.end(), settings.firCoefficients.begin() + first);
            return;
        }
    });
    if (preset != 0)
        CountReply(); // the current preset's FIR was asked outside the count
}

void CProcessor4x8Device::OnFirNames(uint32_t length, const uint8_t* payload)
{
    const uint32_t preset = GetU32LE(payload);
    if (preset > kPresetNumberMax) {
        DropFrame(Command::FirNamesRequest, length, payload);
        return;
    }
    std::array<std::string, kOutputs> names;
    // The names lie in fixed 64-byte fields after the preset number, so output 2 starts at 4 + 128
    // = 132.
    for (int output = 0; output < kOutputs; ++output)
        names[output] = ReadFixedText(payload + 4 + kFirNameField * output, kFirNameField);
    PostHandOver([preset, names](CDevice& device) {
        auto& self = static_cast<CProcessor4x8Device&>(device);
        CSelvaSettings& settings = preset == 0 ? *self.m_current : self.m_presetSettings[preset - 1];
        settings.firNames = names;
    });
    if (preset != 0)
        CountReply();
}

void CProcessor4x8Base::OnWallPanelRelay(uint32_t length, const uint8_t* data)
{
    const SRelayContract& contract = RelayContract::kProcessor4x8;
    const std::optional<SWallPanelRelay> relay = DecodeWallPanelRelay(data, length);
    if (!relay || !contract.acceptsEvents)
        return;
    const CMacAddress mac = GetMac();
    const int32_t id = GetId();
    auto ours = [&mac](const CMacAddress& entry) { return RelayTargets(entry, mac); };
    const auto channels = static_cast<uint32_t>(GetNumChannels());
    auto channelOk = [channels](uint32_t channel) { return channel < channels; };
    // A cross-point names an output channel and an input. With 4 inputs and 12 channels, channels
    // 4 to 11 and inputs 0 to 3 are accepted.
    auto crossOk = [channels](uint32_t channel, uint32_t input) {
        return channel >= static_cast<uint32_t>(kInputs) && channel < channels &&
               input < static_cast<uint32_t>(kInputs);
    };

    // A recall applies a whole preset and is not turned into parameter changes. Entries for other
    // devices or with a slot out of range are sifted out first, so RecallPresetLocally gets a
    // valid index.
    if (relay->type == RelayType::PresetRecall) {
        std::vector<int> slots;
        for (const SRelayPresetEntry& entry : relay->presets)
            if (ours(entry.mac) && entry.slot < static_cast<uint32_t>(kPresetCount))
                slots.push_back(static_cast<int>(entry.slot));
        if (!slots.empty())
            PostHandOver([slots](CDevice& device) {
                for (int slot : slots)
                    static_cast<CProcessor4x8Base&>(device).RecallPresetLocally(slot);
            });
        return;
    }

    const std::vector<CParameterValue> changes =
        RelayChanges(*relay, contract, mac, id, static_cast<uint32_t>(kInputs), channelOk, crossOk);
    if (changes.empty())
        return;
    // Mirrored into the model only: the device made the change itself, and
    // the wall panels that sent it need no gains report back.
    PostHandOver([changes](CDevice& device) {
        CCore* core = device.GetCore();
        if (!core)
            return;
        for (const CParameterValue& change : changes) {
            std::vector<CRectangle> rects;
            core->SetParameterValue(change, rects, nullptr, false, false, true);
        }
    });
}

void CProcessor4x8Base::OnSwitchesOrLockWord(int32_t command, const uint8_t* payload, int systemView)
{
    const bool pairs = command == Command::DeviceSwitches;
    // A switch frame is guaranteed one byte and a lock word four, so reading a word for both could
    // run past the end of a switch frame.
    const uint32_t value = pairs ? payload[0] : GetU32LE(payload);
    PostHandOver([pairs, value, systemView](CDevice& device) {
        auto& self = static_cast<CProcessor4x8Base&>(device);
        if (pairs)
            self.m_info.aesPairs = static_cast<uint8_t>(value);
        else
            self.m_info.lockWord = value;
        if (self.PanelShowsView(systemView))
            self.PanelTail();
    });
}

void CProcessor4x8Base::QueueRefetchOfChangedSettings()
{
    // The reply comes back as the header of preset 0, which also fetches the current FIR data
    // where there is some, outside a load's count.
    QueueMessage(std::make_unique<CMessage>(-1, 0, Command::PresetHeader, 0u, true));
    for (int c = 0; c < GetNumChannels(); ++c)
        QueueMessage(std::make_unique<CMessage>(c, -1, Command::DeviceInfo, 0u, true));
}

// --- The user-interface side ---------------------------------------------------

void CProcessor4x8Base::PanelTail()
{
    CProcessor4x8PanelHooks* hooks = PanelHooks();
    if (!hooks)
        return;
    // Setting the view already shown makes the panel apply it again to the changed records. The
    // redraw is posted last, after the state has been refreshed.
    hooks->SetView(hooks->GetView());
    RefreshPanelState();
    PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
}

bool CProcessor4x8Base::PanelShowsView(int view)
{
    CProcessor4x8PanelHooks* hooks = PanelHooks();
    return hooks && hooks->GetView() == view;
}

void CProcessor4x8Device::NotifyPresetName()
{
    if (!GetBuiltControlPanel() || !GetCore())
        return;
    CParameterValue value;
    value.address = CParameterAddress(GetId(), kDeviceLevelChannel, 0, kPresetNameParameter, 0, 0);
    GetCore()->NotifyParameterChanged(value);
}

void CProcessor4x8Device::RedrawAndRefreshRemotes()
{
    CCore* core = GetCore();
    if (!core)
        return;
    // Without a built panel the redraw is skipped, but the load-complete message below still goes
    // out.
    if (CControlPanelInterface* panel = GetBuiltControlPanel())
        core->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
    core->SendMainMessage(UWM_DEVICE_LOAD_COMPLETE, 0);
}
