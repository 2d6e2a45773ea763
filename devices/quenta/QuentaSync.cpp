// Header and settings blocks and the two directions of synchronisation.
#include "devices/quenta/QuentaDevice.h"

#include "core/codec/ProtocolCommands.h"
#include "devices/quenta/QuentaBlockCodec.h"
#include "devices/shared/DeviceNameFrame.h"

namespace {

constexpr uint32_t kBlockTimeout = 100;
constexpr uint32_t kDeviceNameTimeout = 50;
// Network input names come from this firmware on.
constexpr uint32_t kNetworkNamesFirmware = 200047;

// Takes ownership and hands it back, so that a message can be marked inside the QueueMessage call
// that consumes it.
std::unique_ptr<CMessage> InFlight(std::unique_ptr<CMessage> message)
{
    message->SetKeepQueued(true);
    return message;
}

} // namespace

// Preset 0 stands for the live settings and 1 to kUsedPresets for the stored ones, which sit one
// lower in the arrays: preset 3 reads m_presetHeaders[2] and m_presetSettings[2]. The preset
// number goes into the payload unchanged, 0 included. A preset outside that range, or a block that
// is neither kHeaderBlock nor known to the codec, gives a null pointer.
std::unique_ptr<CMessage> CQuentaDevice::BuildBlockMessage(int preset, int block) const
{
    if (preset < 0 || preset > kUsedPresets)
        return nullptr;
    const bool current = preset == 0;
    std::vector<uint8_t> payload;
    int32_t command = Command::SettingsBlock;
    if (block == kHeaderBlock) {
        command = Command::HeaderBlock;
        payload = CQuentaBlockCodec::BuildHeaderPayload(static_cast<uint32_t>(preset),
                                                        current ? m_currentHeader : m_presetHeaders[preset - 1]);
    } else if (CQuentaBlockCodec::IsBlock(block)) {
        payload = CQuentaBlockCodec::BuildBlockPayload(static_cast<uint32_t>(preset),
                                                       current ? *m_current : m_presetSettings[preset - 1], block);
    } else {
        return nullptr;
    }
    auto message = std::make_unique<CMessage>(-1, 0, command, static_cast<uint32_t>(payload.size()), payload.data());
    // All settings blocks go out under one command, and the preset and block numbers are handed
    // over only inside the payload. Kept queued, a block is not replaced by the next one with the
    // same header.
    message->SetKeepQueued(true);
    message->SetTimeout(kBlockTimeout);
    return message;
}

// Queues one header and kBlockCount settings blocks, in that order. The preset must be within 0 to
// kUsedPresets, since the message is queued without a null check.
void CQuentaDevice::QueuePresetBlocks(int preset)
{
    QueueMessage(BuildBlockMessage(preset, kHeaderBlock));
    for (int block = 0; block < CQuentaBlockCodec::kBlockCount; ++block)
        QueueMessage(BuildBlockMessage(preset, block));
}

void CQuentaDevice::SendDeviceName()
{
    // Held across both reading the name and queueing the message.
    CScopedLock lock(*this);
    QueueMessage(BuildDeviceNameMessage(GetName(), kDeviceNameTimeout));
}

// Any direction but 0 sends this program's state to the device; 0 asks the device for its own.
// Both only queue messages, so the order here is the order of queueing.
void CQuentaDevice::SyncToDevice(int direction)
{
    const bool networkNames = m_info.firmwareVersion >= kNetworkNamesFirmware;
    if (direction != 0) {
        QueueMessage(BuildDeviceNameMessage(GetName(), kDeviceNameTimeout));
        QueuePresetBlocks(0);
        QueueMessage(std::make_unique<CMessage>(0, Command::DeviceInfo, 0u));
        QueueMessage(std::make_unique<CMessage>(0, Command::SyncRequest, 0u));
        // Presets not in use are skipped, so a sync sends nothing for them. The flag of preset n
        // is at n - 1.
        for (int n = 1; n <= kUsedPresets; ++n)
            if (m_used[n - 1])
                QueuePresetBlocks(n);
    } else {
        QueueMessage(std::make_unique<CMessage>(0, Command::DeviceInfo, 0u));
        // In flight, so that the directory's header requests, which share
        // its header, never take its place.
        QueueMessage(InFlight(std::make_unique<CMessage>(0, Command::PresetHeader, 0u)));
        // One request per block, told apart only by the block number, hence in flight as well.
        for (uint32_t block = 0; block < CQuentaBlockCodec::kBlockCount; ++block)
            QueueMessage(InFlight(std::make_unique<CMessage>(0, Command::ChannelBlockValues, block)));
        QueueMessage(std::make_unique<CMessage>(0, Command::StateBytes, 0u));
        QueueMessage(std::make_unique<CMessage>(0, Command::PresetDirectory, 0u));
    }
    // Queued last in both directions: even when the settings are sent out, the names are still
    // requested, in two halves. Older firmware gets no such request.
    if (networkNames)
        for (uint32_t half = 0; half < 2; ++half)
            QueueMessage(InFlight(std::make_unique<CMessage>(0, Command::NetworkInputNames, half)));
}
