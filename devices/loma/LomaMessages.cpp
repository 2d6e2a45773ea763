// The device-level frames a Loma device sends back, the settings blocks and
// the two directions of synchronisation. The frame handlers run on the I/O
// thread with the device mutex held: each checks its frame, queues the
// requests the frame implies and hands what it decoded to the user-interface
// thread, where the records and the panel belong.
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/MessageWindowInterface.h"
#include "devices/loma/LomaBlockCodec.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaMeters.h"
#include "devices/loma/LomaPanelHooks.h"
#include "devices/shared/FixedText.h"
#include "devices/shared/MinimumPayloads.h"

namespace {

constexpr uint32_t kBlockTimeout = 100;
constexpr int kMixerView = 0;
constexpr uint32_t kInfoPayload = 92;
constexpr uint32_t kInfoOffset = 8;
constexpr uint32_t kHeaderImageOffset = 8;
constexpr uint32_t kMaxDirectory = CLomaPresetStore::kSlots;
constexpr uint32_t kStatusSize = 44;
constexpr uint32_t kPresetNameSize = CLomaPresetHeader::kNameSize;
constexpr uint32_t kPresetNamePayload = 8 + kPresetNameSize;

// The least each frame must hold before any field of it is read; the
// directory, the blocks and the meters check the rest themselves.
constexpr SMinimumPayload kMinimumPayloads[] = {
    {Command::FirmwareStart, 4},       {Command::FirmwareChunk, 4},       {Command::DeviceInfo, kInfoPayload},
    {Command::PresetDirectory, 4},     {Command::PresetHeader, LomaBlockCodec::kHeaderPayloadSize},
    {Command::PresetSettingsBlock, LomaBlockCodec::kPrefixSize}, {Command::DeviceStatusRecord, kStatusSize},
    {Command::DeviceStatusValue, 4},
};


// Marks a message so that a later one with the same header does not take its place in the queue.
// The message must not be null.
std::unique_ptr<CMessage> Kept(std::unique_ptr<CMessage> message)
{
    message->SetKeepQueued(true);
    return message;
}

// {u32 a, u32 b}, a device-level request.
std::unique_ptr<CMessage> TwoWords(int32_t command, uint32_t a, uint32_t b)
{
    uint8_t payload[8];
    PutU32LE(payload, a);
    PutU32LE(payload + 4, b);
    return std::make_unique<CMessage>(-1, 0, command, sizeof payload, payload);
}

} // namespace

void CLomaDevice::OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload)
{
    // A null payload is accepted only with length 0, since some commands need no bytes at all.
    if (length > 0 && !payload)
        return;
    // The size of a meters frame depends on the model's inputs, so it cannot stand in the constant
    // table. With 2 inputs it is 4 * (4 * 2 + 20) = 112 bytes.
    const bool shortMeters = command == Command::Meters && length < LomaMeters::PayloadSize(m_model.inputs);
    if (!HoldsMinimumPayload(kMinimumPayloads, command, length) || shortMeters) {
        NoteDroppedFrame(command, length); // a short frame is dropped whole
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
        // The closure runs later on the other thread, so it captures its own copy of the bytes and
        // not the payload pointer. The handlers below do the same with what they decode.
        std::array<uint8_t, kStatusSize> status{};
        std::memcpy(status.data(), payload, kStatusSize);
        PostHandOver([status](CDevice& device) {
            auto& self = static_cast<CLomaDevice&>(device);
            self.m_status = status;
            self.PostToMainWindow(UWM_DEVICE_STATUS_RECORD, 0);
        });
        break;
    }
    // A single word fits into the window message itself, so nothing has to be handed over or
    // stored first.
    case Command::DeviceStatusValue:
        PostToMainWindow(UWM_DEVICE_STATUS_WORD, GetU32LE(payload));
        break;
    default:
        break;
    }
}

// Only settings blocks count as steps of a transfer. A header block goes out under a command of
// its own, so its acknowledgement returns here at once.
void CLomaDevice::OnAcknowledged(int32_t command)
{
    if (command != Command::SettingsBlock)
        return;
    // Counted before the window is looked at, so the count advances even when no progress window
    // is attached.
    const uint32_t percent = CountTransferStep();
    // Outside a counted upload there is no share of it to show. The window
    // is attached and detached under the mutex, which the caller holds.
    CMessageWindowInterface* progress = GetProgressWindow();
    if (progress && IsTransferring())
        progress->PostMessage(UWM_PROGRESS, percent, 0);
}

void CLomaDevice::OnDeviceInformation(const uint8_t* payload)
{
    CDeviceInfo info;
    info.LoadFromImage(payload + kInfoOffset);
    PostHandOver([info](CDevice& device) {
        auto& self = static_cast<CLomaDevice&>(device);
        // Must be read before the record is replaced on the next line, or the comparison below
        // would never see a change of rate.
        const uint32_t previousRate = self.m_store.info.sampleRate;
        self.m_store.info = info;
        self.SetName(CutAtCharacter(info.GetName(), CDeviceInfo::kNameSize));
        self.OnSampleRateChanged(info.sampleRate);
        if (CLomaPanelHooks* hooks = self.PanelHooks())
            hooks->SetView(hooks->GetView());
        // The core's global mute wins: a device that reports another state is sent the core's.
        if (CCore* core = self.GetCore(); core && core->GetGlobalMute() != info.globalToggle)
            self.SendGlobalToggle(core->GetGlobalMute());
        if (info.sampleRate != previousRate)
            self.ShowPanelViewAgain();
        self.PostToMainWindow(UWM_REFRESH_SIDEBAR, 0);
        self.PostToMainWindow(UWM_REFRESH_MAIN_PANEL, 0);
    });
}

void CLomaDevice::OnMeters(uint32_t length, const uint8_t* payload)
{
    std::unique_ptr<CParameterValueBatch> batch = LomaMeters::Decode(GetId(), m_model.inputs, payload, length);
    if (!batch)
        return;
    // Without a core, the system monitor counts as not current.
    PostMeterFrame(std::move(batch), GetCore() && GetCore()->IsSystemMonitorCurrent());
}

void CLomaDevice::OnPresetDirectory(uint32_t length, const uint8_t* payload)
{
    // The cap keeps the copy into m_store.used within its slots, however many flags the frame
    // announces.
    const uint32_t taken = std::min(GetU32LE(payload), kMaxDirectory);
    // The minimum payload of 4 has been checked, so the subtraction cannot wrap. A frame of 14
    // bytes has room for 10 flags, and one that announces 10 just passes.
    if (length - 4 < taken) {
        NoteDroppedFrame(Command::PresetDirectory, length);
        return;
    }
    std::vector<uint8_t> flags(payload + 4, payload + 4 + taken);
    // Only the device's own slots are asked for.
    const uint32_t asked = std::min<uint32_t>(taken, CLomaPresetStore::kUsedSlots);
    // First link of a chain: each used slot's header is requested here, and OnPresetHeader then
    // requests that slot's blocks. Headers are numbered from 1, because 0 means the current one,
    // so slot 0 is asked for as preset 1.
    for (uint32_t slot = 0; slot < asked; ++slot)
        if (flags[slot] == 1)
            QueueMessage(Kept(std::make_unique<CMessage>(0, Command::PresetHeader, slot + 1)));
    PostHandOver([flags](CDevice& device) {
        auto& self = static_cast<CLomaDevice&>(device);
        // A directory shorter than the store leaves the remaining flags as they were.
        std::copy(flags.begin(), flags.end(), self.m_store.used.begin());
    });
}

void CLomaDevice::OnPresetHeader(uint32_t length, const uint8_t* payload)
{
    const uint32_t preset = GetU32LE(payload);
    // Preset 0 is the current header and 1 to kUsedSlots are the stored ones, so kUsedSlots itself
    // is still valid. Preset 3 ends up in headers[2].
    if (preset > static_cast<uint32_t>(CLomaPresetStore::kUsedSlots)) {
        NoteDroppedFrame(Command::PresetHeader, length);
        return;
    }
    CLomaPresetHeader header;
    header.LoadFromImage(payload + kHeaderImageOffset);
    if (preset == 0) {
        PostHandOver([header](CDevice& device) { static_cast<CLomaDevice&>(device).m_store.currentHeader = header; });
        return;
    }
    const uint32_t slot = preset - 1;
    // Block requests carry the slot counted from 0, unlike the header request that led here. They
    // are kept because both share one command, and the second must not replace the first.
    for (uint32_t block : {0u, 1u})
        QueueMessage(Kept(TwoWords(Command::PresetSettingsBlock, slot, block)));
    PostHandOver([header, slot](CDevice& device) {
        auto& self = static_cast<CLomaDevice&>(device);
        self.m_store.headers[slot] = header;
        CLomaPanelHooks* hooks = self.PanelHooks();
        // A stored header that arrives rebuilds the panel only while the mixer view is shown.
        if (hooks && hooks->GetView() == kMixerView)
            self.ShowPanelViewAgain();
    });
}

void CLomaDevice::OnPresetBlock(uint32_t length, const uint8_t* payload)
{
    const uint32_t slot = GetU32LE(payload);
    const uint32_t block = GetU32LE(payload + 4);
    // Numbers above 1 become -1 before the conversion to int, so a large value from the frame
    // cannot turn into a valid block.
    const int blockNumber = block <= 1 ? static_cast<int>(block) : -1;
    const uint32_t size = LomaBlockCodec::DataSize(blockNumber, m_model.inputs);
    // The minimum payload covers the prefix, so the length left for data cannot wrap. The size
    // needed follows from the block and the model's inputs.
    if (slot >= static_cast<uint32_t>(CLomaPresetStore::kUsedSlots) || !LomaBlockCodec::IsBlock(blockNumber) ||
        length - LomaBlockCodec::kPrefixSize < size) {
        NoteDroppedFrame(Command::PresetSettingsBlock, length);
        return;
    }
    const uint8_t* data = payload + LomaBlockCodec::kPrefixSize;
    // Takes exactly the block's size; bytes after it are ignored.
    std::vector<uint8_t> bytes(data, data + size);
    PostHandOver([slot, blockNumber, bytes](CDevice& device) {
        auto& self = static_cast<CLomaDevice&>(device);
        LomaBlockCodec::LoadBlock(self.m_store.settings[slot], blockNumber, self.m_model.inputs, bytes.data(),
                                  static_cast<uint32_t>(bytes.size()));
    });
}

// Without a core the message is dropped silently.
void CLomaDevice::PostToMainWindow(uint32_t message, uintptr_t wParam)
{
    if (GetCore())
        GetCore()->PostMainMessage(message, wParam, 0);
}

// Sets the view to the one it already has, then posts a redraw that names the panel. Its callers
// here are closures handed over to the user-interface thread, since the hooks work on the panel.
void CLomaDevice::ShowPanelViewAgain()
{
    CLomaPanelHooks* hooks = PanelHooks();
    if (!hooks)
        return;
    hooks->SetView(hooks->GetView());
    PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
}

// --- Settings blocks and synchronisation -------------------------------------

std::unique_ptr<CMessage> CLomaDevice::BuildSettingsBlock(int preset, int block)
{
    if (preset < 0 || preset > CLomaPresetStore::kUsedSlots)
        return nullptr;
    const bool current = preset == 0;
    const auto number = static_cast<uint32_t>(preset);
    std::vector<uint8_t> payload;
    int32_t command = Command::SettingsBlock;
    if (block == Command::HeaderBlock) {
        command = Command::HeaderBlock;
        payload = LomaBlockCodec::BuildHeaderPayload(number, current ? m_store.currentHeader
                                                                     : m_store.headers[preset - 1]);
    } else if (LomaBlockCodec::IsBlock(block)) {
        // For preset 0 this dereferences m_store.current, which must be set by then.
        payload = LomaBlockCodec::BuildBlockPayload(number, current ? *m_store.current : m_store.settings[preset - 1],
                                                    block, m_model.inputs);
    } else {
        return nullptr;
    }
    auto message = std::make_unique<CMessage>(-1, 0, command, static_cast<uint32_t>(payload.size()), payload.data());
    // The data blocks of all presets share one command, so without this a later block could
    // replace one still waiting.
    message->SetKeepQueued(true);
    message->SetTimeout(kBlockTimeout);
    return message;
}

// The slot counts from 0 here, unlike the preset of BuildSettingsBlock. The payload is the slot,
// the name's size and the whole fixed-size name field, so its length does not depend on the text.
std::unique_ptr<CMessage> CLomaDevice::BuildPresetNameMessage(int slot) const
{
    if (slot < 0 || slot >= CLomaPresetStore::kUsedSlots)
        return nullptr;
    uint8_t name[kPresetNamePayload];
    PutU32LE(name, static_cast<uint32_t>(slot));
    PutU32LE(name + 4, kPresetNameSize);
    std::memcpy(name + 8, m_store.headers[slot].name.data(), kPresetNameSize);
    return std::make_unique<CMessage>(-1, 0, Command::PresetName, kPresetNamePayload, name);
}

// Direction 0 reads from the device: the requests queued here are only the start, as the
// directory's reply brings on those for headers and blocks. Any other direction sends the current
// preset and then the used slots from the store.
void CLomaDevice::SyncToDevice(int direction)
{
    QueueMessage(std::make_unique<CMessage>(0, Command::DeviceInfo, 0u));
    // Kept, so that the directory's header requests, which share its header,
    // never take its place.
    QueueMessage(Kept(std::make_unique<CMessage>(0, Command::PresetHeader, 0u)));
    if (direction == 0) {
        const uint8_t none[4] = {};
        for (int channel = 0; channel < GetNumChannels(); ++channel)
            QueueMessage(std::make_unique<CMessage>(channel, -1, Command::DeviceInfo, sizeof none, none));
        QueueMessage(std::make_unique<CMessage>(0, Command::PresetDirectory, 0u));
        return;
    }
    // The current header goes before its two data blocks, all of them as preset 0.
    for (int block : {static_cast<int>(Command::HeaderBlock), 0, 1})
        QueueMessage(BuildSettingsBlock(0, block));
    QueueMessage(std::make_unique<CMessage>(0, Command::SyncRequest, 0u));
    for (int slot = 0; slot < CLomaPresetStore::kUsedSlots; ++slot) {
        if (!m_store.used[slot])
            continue;
        // The name takes the slot from 0 and the blocks take the preset from 1, so slot 0 sends
        // name 0 and the blocks of preset 1. The slot is within range, so Kept gets no null
        // message.
        QueueMessage(Kept(BuildPresetNameMessage(slot)));
        for (int block : {0, 1})
            QueueMessage(BuildSettingsBlock(slot + 1, block));
    }
}
