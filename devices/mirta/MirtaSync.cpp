// Settings blocks, the two directions of synchronisation and the recall the
// device made itself.
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/mirta/MirtaBlockCodec.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaPanelHooks.h"

namespace {

constexpr uint32_t kBlockTimeout = 100;
// The firmware that reports its GPIO contacts (above) and its network
// channel names (from).
constexpr uint32_t kLastFirmwareWithoutGpio = 200074;
constexpr uint32_t kFirstFirmwareWithNetworkNames = 200108;

std::unique_ptr<CMessage> Request(int32_t command, uint32_t value = 0)
{
    return std::make_unique<CMessage>(0, command, value);
}

} // namespace

// Preset 0 is the current state and presets from 1 up are the stored slots, so preset 3 reads
// index 2 of the preset arrays. The result is null for a preset or block out of range. The payload
// is taken from the state at the time of the call, so a later change needs a new message.
std::unique_ptr<CMessage> CMirtaDevice::BuildBlockMessage(int preset, int block) const
{
    if (preset < 0 || preset > kPresetSlots)
        return nullptr;
    const bool current = preset == 0;
    std::vector<uint8_t> payload;
    int32_t command = Command::SettingsBlock;
    if (block == kHeaderBlock) {
        command = Command::HeaderBlock;
        payload = CMirtaBlockCodec::BuildHeaderPayload(static_cast<uint32_t>(preset),
                                                       current ? m_currentHeader : m_presetHeaders[preset - 1]);
    } else if (CMirtaBlockCodec::IsBlock(block)) {
        payload = CMirtaBlockCodec::BuildBlockPayload(static_cast<uint32_t>(preset),
                                                      current ? *m_current : m_presetSettings[preset - 1], block);
    } else {
        return nullptr;
    }
    auto message = std::make_unique<CMessage>(-1, 0, command, static_cast<uint32_t>(payload.size()), payload.data());
    message->SetKeepQueued(true);
    message->SetTimeout(kBlockTimeout);
    return message;
}

// The header goes first, then the numbered blocks in rising order.
void CMirtaDevice::QueuePreset(int preset)
{
    QueueMessage(BuildBlockMessage(preset, kHeaderBlock));
    for (int block = 0; block < CMirtaBlockCodec::kBlockCount; ++block)
        QueueMessage(BuildBlockMessage(preset, block));
}

void CMirtaDevice::QueueCurrentSettings()
{
    // Held until the header and the blocks are built, so that they belong to the same state.
    CScopedLock lock(*this);
    QueuePreset(0);
}

void CMirtaDevice::QueueNetworkNameRequests()
{
    if (m_info.firmwareVersion < kFirstFirmwareWithNetworkNames)
        return;
    QueueMessage(Request(Command::NetworkInputNames));
    QueueMessage(Request(Command::NetworkOutputNames));
}

// A direction other than 0 sends this side's state to the device; 0 asks the device for its own.
// Both only queue messages, so nothing has been answered when this returns.
void CMirtaDevice::SyncToDevice(int direction)
{
    if (direction != 0) {
        SendDeviceName();
        QueuePreset(0);
        QueueMessage(Request(Command::DeviceInfo));
        QueueMessage(Request(Command::SyncRequest));
        // Presets count from 1 and the used flags from 0. Empty slots are skipped, so nothing is
        // sent to the device for them.
        for (int n = 1; n <= kPresetSlots; ++n)
            if (m_used[n - 1])
                QueuePreset(n);
        QueueNetworkNameRequests();
        return;
    }
    QueueMessage(Request(Command::DeviceInfo));
    QueueMessage(Request(Command::PresetHeader));
    for (int block = 0; block < CMirtaBlockCodec::kBlockCount; ++block) {
        // The blocks are asked for one at a time, with the block number as the request's value.
        auto request = Request(Command::ChannelBlockValues, static_cast<uint32_t>(block));
        request->SetKeepQueued(true);
        QueueMessage(std::move(request));
    }
    // Strictly above: firmware 200074 is not asked, 200075 is. The network names use the opposite
    // form, where 200108 itself is asked.
    if (m_info.firmwareVersion > kLastFirmwareWithoutGpio)
        QueueMessage(Request(Command::StateBytes));
    QueueMessage(Request(Command::PresetDirectory));
    QueueNetworkNameRequests();
}

// Repeats here a recall the device has already made, so nothing is queued back to it. The slot
// counts from 0.
void CMirtaDevice::ApplyRecalledPreset(int slot)
{
    // Decoded on the I/O thread: the settings and the panel are the user
    // interface's, so nothing is written there.
    if (GetCore() && GetCore()->IsIoThread()) {
        // The call posts itself with the slot held by value, and the second run, off the I/O
        // thread, goes past this branch.
        PostHandOver([slot](CDevice& device) { static_cast<CMirtaDevice&>(device).ApplyRecalledPreset(slot); });
        return;
    }
    // Tested after the hand-over, so a slot emptied while the call was waiting is not applied.
    if (!IsPresetUsed(slot))
        return;
    {
        CScopedLock lock(*this);
        const CMirtaPresetHeader& header = m_presetHeaders[slot];
        // The flags come from the recalled preset's own header, and the same value steers
        // settings, header and mutes.
        const uint32_t flags = header.recallFlags;
        m_current->CopyForRecall(m_presetSettings[slot], flags);
        m_currentHeader.CopyForRecall(header, flags);
        // Without the flag, outputs 8 to 15 come up muted whatever the preset stored, even if the
        // recall left the outputs alone. Only the mute bit is added; the gain's other settings
        // stay.
        if ((flags & RecallFlag::kKeepOutputMutes) == 0) {
            for (int c = CMirtaSettings::kInputs; c < kChannels; ++c) {
                auto g = m_current->gains[c].GetSettings();
                g.flags |= CGainObj::kMute;
                m_current->gains[c].SetSettings(g);
            }
        }
        // The current preset is kept counting from 1, so slot 0 becomes 1.
        m_info.currentPreset = static_cast<uint8_t>(slot + 1);
    }
    // Done outside the lock's scope because it ends in a message sent to the main window.
    RefreshPanel(true);
}

// With showView false the view is not set again, and only the strips and compressor graphs are
// marked before the redraw.
void CMirtaDevice::RefreshPanel(bool showView)
{
    CControlPanelInterface* panel = GetBuiltControlPanel();
    if (!panel)
        return;
    if (CMirtaPanelHooks* hooks = PanelHooks()) {
        if (showView)
            hooks->SetView(hooks->GetView());
        hooks->InvalidateStrips();
        hooks->InvalidateCompressorGraphs();
    }
    RedrawPanel();
}

// Looks the panel up again, so it can be called by itself. Without a core there is nobody to send
// the message to and nothing happens.
void CMirtaDevice::RedrawPanel()
{
    if (CControlPanelInterface* panel = GetBuiltControlPanel(); panel && GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}
