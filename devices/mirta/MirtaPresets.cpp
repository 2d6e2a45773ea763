// The preset slots as the program changes them: store, delete, the reset of
// a channel's PEQ and of the current settings.
#include <cstring>

#include <boost/format.hpp>

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "devices/mirta/MirtaDefaults.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaPanelHooks.h"

namespace {

// Two words, the preset name, 16 channel names, three masks of 16 and the routing mode: 8 + 64 +
// 192 + 48 + 1 = 313.
constexpr uint32_t kStorePayloadSize = 313;
constexpr uint32_t kStoreTimeout = 300;
constexpr uint32_t kDeleteTimeout = 100;
constexpr int32_t kFilterObject = 3;
constexpr int32_t kFilterBypass = 5;
constexpr int32_t kCurrentPresetParameter = 31;
constexpr int kInputs = CMirtaSettings::kInputs;

} // namespace

void CMirtaDevice::SetSelectedPreset(int slot)
{
    // A slot outside the range leaves the selection as it was; DeletePreset indexes with it
    // unchecked and relies on that.
    if (slot >= 0 && slot < kPresetSlots)
        m_selectedPreset = slot;
}

void CMirtaDevice::SetEqBypassAll(int channel, bool on, uint32_t activeBands)
{
    if (channel < 0 || channel >= kChannels)
        return;
    // The mask remembers which bands were active when the bypass went on, bit b for band b.
    // StorePreset uses it to store those bands active; switching off clears it.
    m_eqBypassAll[channel] = on ? 1 : 0;
    m_bypassMemory[channel] = on ? activeBands : 0;
}

bool CMirtaDevice::IsChannelLinked(int a, int b) const
{
    // Links exist only within inputs or within outputs, because a mask has just eight bits,
    // counted from the start of the side.
    const bool sameSide = (a < kInputs) == (b < kInputs);
    if (a < 0 || a >= kChannels || b < 0 || b >= kChannels || !sameSide)
        return false;
    // Only a's mask is consulted. For a = 9 and b = 10, bit 2 of linkMasks[9] decides; a channel
    // counts as linked to itself only if its own bit is set.
    return (m_currentHeader.linkMasks[a] >> (b % kInputs) & 1) != 0;
}

// Builds the store frame from the slot's own preset name and the current header's channel names,
// masks and routing mode. The slot is not checked here, so the caller must have bounded it.
std::unique_ptr<CMessage> CMirtaDevice::BuildStoreMessage(int slot) const
{
    uint8_t payload[kStorePayloadSize] = {};
    PutU32LE(payload, static_cast<uint32_t>(slot));
    // The second word counts the bytes behind the two leading words: 313 - 8 = 305.
    PutU32LE(payload + 4, kStorePayloadSize - 8);
    std::memcpy(payload + 8, m_presetHeaders[slot].name.data(), CMirtaPresetHeader::kNameSize);
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(payload + 72 + c * CMirtaPresetHeader::kChannelNameSize, m_currentHeader.channelNames[c].data(),
                    CMirtaPresetHeader::kChannelNameSize);
    // The frame holds the masks as three runs of 16 bytes, at 264, 280 and 296, unlike the header
    // record, which interleaves them per channel.
    std::memcpy(payload + 264, m_currentHeader.linkMasks.data(), kChannels);
    std::memcpy(payload + 280, m_currentHeader.secondMasks.data(), kChannels);
    std::memcpy(payload + 296, m_currentHeader.thirdMasks.data(), kChannels);
    payload[312] = m_currentHeader.RoutingMode();
    auto message = std::make_unique<CMessage>(-1, 0, Command::StorePreset, kStorePayloadSize, payload);
    message->SetTimeout(kStoreTimeout);
    return message;
}

void CMirtaDevice::StorePreset(int slot)
{
    if (slot < 0 || slot >= kPresetSlots)
        return;
    {
        CScopedLock lock(*this);
        std::unique_ptr<CMessage> message = BuildStoreMessage(slot);
        CMirtaPresetHeader& stored = m_presetHeaders[slot];
        // Copying the whole current header into the slot would replace its name, so the name is
        // saved here and put back at the end, matching the one sent in the message.
        const auto oldName = stored.name;
        // A used slot keeps its recall flags, an empty one starts with 0. This has to run before
        // the slot is marked used, and before the copy that carries the flags into it.
        m_currentHeader.recallFlags = m_used[slot] ? stored.recallFlags : 0;
        m_used[slot] = 1;
        CMirtaSettings& settings = m_presetSettings[slot];
        settings = *m_current;
        stored = m_currentHeader;
        // The slot keeps what Bypass All EQ hid: the bands it found active
        // are stored active; every other band keeps its own bypass, which
        // for a band that is not locked Bypass All EQ has set.
        for (int c = 0; c < kChannels; ++c) {
            if (!m_eqBypassAll[c])
                continue;
            const bool input = c < kInputs;
            const int bands = input ? CMirtaSettings::kInputBands : CMirtaSettings::kOutputBands;
            for (int b = 0; b < bands; ++b) {
                // A mask of 0x05, for example, turns bands 0 and 2 active and passes over the
                // rest.
                if ((m_bypassMemory[c] >> b & 1) == 0)
                    continue;
                CFilterObj& band = input ? settings.inputBands[CMirtaSettings::InputBand(c, b)]
                                         : settings.outputBands[CMirtaSettings::OutputBand(c - kInputs, b)];
                // Only the slot's copy changes; the current settings stay bypassed as they are.
                band.ApplyChange(CParameterValue(CParameterAddress(GetId(), c, kFilterObject, kFilterBypass, b, 0), 0,
                                                 ValueKind::OnOff),
                                 false);
            }
        }
        stored.name = oldName;
        QueueMessage(std::move(message));
        // The current preset counts from 1, and 0 stands for none, so slot 4 becomes 5.
        m_info.currentPreset = static_cast<uint8_t>(slot + 1);
    }
    RedrawPanel();
}

void CMirtaDevice::StoreCurrentPreset()
{
    StorePreset(m_selectedPreset);
}

void CMirtaDevice::DeletePreset()
{
    const int slot = m_selectedPreset;
    {
        CScopedLock lock(*this);
        auto message = std::make_unique<CMessage>(0, Command::DeletePreset, static_cast<uint32_t>(slot));
        message->SetTimeout(kDeleteTimeout);
        QueueMessage(std::move(message));
        // Only the used flag, name and recall flags are reset; the slot's settings stay in memory
        // until something overwrites them.
        m_used[slot] = 0;
        m_presetHeaders[slot].SetName((boost::format("Preset %d") % (slot + 1)).str());
        m_presetHeaders[slot].recallFlags = 0;
        // Deleting the preset in force leaves none current; deleting another does not touch the
        // number.
        if (m_info.CurrentPreset() == slot + 1)
            m_info.currentPreset = 0;
    }
    // Without a built panel or a core there is nobody to notify, and the deletion above already
    // stands.
    CControlPanelInterface* panel = GetBuiltControlPanel();
    if (!panel || !GetCore())
        return;
    CParameterValue name;
    name.address = CParameterAddress(GetId(), -1, 0, kCurrentPresetParameter, 0, 0);
    GetCore()->NotifyParameterChanged(name);
    RedrawPanel();
}

void CMirtaDevice::ResetChannelPeq(int channel)
{
    if (channel < 0 || channel >= kChannels)
        return;
    const bool input = channel < kInputs;
    {
        CScopedLock lock(*this);
        // Walks the channel's own side, 0-7 or 8-15, so linked channels are reset along with it.
        for (int other = input ? 0 : kInputs; other < (input ? kInputs : kChannels); ++other) {
            if (!IsChannelLinked(channel, other))
                continue;
            const int bands = input ? CMirtaSettings::kInputBands : CMirtaSettings::kOutputBands;
            for (int b = 0; b < bands; ++b) {
                CFilterObj& band = input ? m_current->inputBands[CMirtaSettings::InputBand(other, b)]
                                         : m_current->outputBands[CMirtaSettings::OutputBand(other - kInputs, b)];
                // Locked bands keep their settings, even on the channel that was asked for.
                if (band.GetSettings().lock != 0)
                    continue;
                band.SetDefaultFrequency(input ? MirtaDefaults::kInputBandFrequencies[b]
                                               : MirtaDefaults::kOutputBandFrequencies[b]);
            }
        }
        // The blocks are chosen by side, not by channel, and queued once after the loop, so they
        // go out with every linked channel's changes in them. Both arrays have the same type,
        // which the conditional needs.
        for (int block : input ? std::array{0, 1} : std::array{5, 6})
            QueueMessage(BuildBlockMessage(0, block));
    }
    if (CMirtaPanelHooks* hooks = PanelHooks())
        hooks->InvalidateStrips();
    RedrawPanel();
}

void CMirtaDevice::ResetToDefaults()
{
    {
        CScopedLock lock(*this);
        InitDefaultSettings(*m_current, m_currentHeader, "Current Settings");
        // A remembered band mask would otherwise outlive the settings it describes, and the next
        // StorePreset would apply it to the defaults.
        ClearEqBypassState();
        // Outputs come out of a reset muted. This follows the defaults, which would overwrite it,
        // and the flag is or-ed in so that the other gain flags survive.
        for (int c = kInputs; c < kChannels; ++c) {
            auto g = m_current->gains[c].GetSettings();
            g.flags |= CGainObj::kMute;
            m_current->gains[c].SetSettings(g);
        }
        // Queued last, once the defaults and the mutes are both in place.
        QueuePreset(0);
    }
    m_info.currentPreset = 0;
    RefreshPanel(false);
}
