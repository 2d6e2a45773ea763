// The 30 preset slots as the program changes them: store, recall and
// delete; and the resets of the current settings.
#include "devices/quenta/QuentaDevice.h"

#include <cstring>

#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/quenta/QuentaDefaults.h"
#include "devices/quenta/QuentaPanelHooks.h"
#include "devices/shared/DefaultObjects.h"
#include "devices/shared/PresetSlots.h"

namespace {

constexpr int32_t kStoreCommand = 114;
constexpr int32_t kRecallCommand = 115;
constexpr int32_t kDeleteCommand = 116;
// 8 bytes of slot and length, 64 of name, 192 of output names, 192 of masks and the mode byte:
// 457.
constexpr uint32_t kStorePayloadSize = 457;
constexpr uint32_t kStoreTimeout = 300;
constexpr uint32_t kRecallTimeout = 200;
constexpr uint32_t kDeleteTimeout = 100;
constexpr int32_t kPresetNameParameter = 29;
// The blocks that hold the outputs' EQ.
constexpr int kOutputBlocks[] = {6, 7, 8, 9};

} // namespace

void CQuentaDevice::SetPresetUsed(int slot, bool used)
{
    // The used flags run to kPresetSlots, while selection, names and recalls stop at kUsedPresets.
    // That is why the recalls test the upper bound again after asking whether the slot is used.
    if (slot >= 0 && slot < kPresetSlots)
        m_used[slot] = used ? 1 : 0;
}

void CQuentaDevice::SetSelectedPreset(int slot)
{
    if (slot >= 0 && slot < kUsedPresets)
        m_selectedPreset = slot;
}

std::string CQuentaDevice::GetPresetName(int slot) const
{
    if (slot < 0 || slot >= kUsedPresets)
        return {};
    return m_presetHeaders[slot].GetName();
}

void CQuentaDevice::SetEqBypass(int output, bool on, uint32_t activeBands)
{
    if (output < 0 || output >= kOutputs)
        return;
    m_eqBypassed[output] = on ? 1 : 0;
    // The mask is kept only while the bypass is on and is zeroed with it, so StorePreset never
    // sees bands left from an earlier bypass.
    m_eqBandMasks[output] = on ? activeBands : 0;
}

// Mixes two sources: the preset name comes from the slot's own header, while output names, masks
// and mode byte come from the current header. It reads shared state without locking, so the caller
// holds the device lock, as StorePreset does.
std::unique_ptr<CMessage> CQuentaDevice::BuildStoreMessage(int slot) const
{
    uint8_t payload[kStorePayloadSize] = {};
    PutU32LE(payload, static_cast<uint32_t>(slot));
    // Counts the bytes after these two words: 457 - 8 = 449.
    PutU32LE(payload + 4, kStorePayloadSize - 8);
    std::memcpy(payload + 8, m_presetHeaders[slot].name.data(), CQuentaPresetHeader::kNameSize);
    // The slot's name is kept, so the field always ends in a terminator.
    payload[8 + CQuentaPresetHeader::kNameSize - 1] = 0;
    for (int o = 0; o < kOutputs; ++o)
        std::memcpy(payload + 72 + o * CQuentaPresetHeader::kOutputNameSize, m_currentHeader.outputNames[o].data(),
                    CQuentaPresetHeader::kOutputNameSize);
    // The sets stand one after another at 264, 328 and 392, as in the header image; the last ends
    // at 456, where the mode byte follows.
    for (int o = 0; o < kOutputs; ++o) {
        PutU32LE(payload + 264 + 4 * o, m_currentHeader.linkMasks[o]);
        PutU32LE(payload + 328 + 4 * o, m_currentHeader.secondMasks[o]);
        PutU32LE(payload + 392 + 4 * o, m_currentHeader.thirdMasks[o]);
    }
    payload[456] = m_currentHeader.modeByte;
    auto message = std::make_unique<CMessage>(-1, 0, kStoreCommand, kStorePayloadSize, payload);
    message->SetTimeout(kStoreTimeout);
    return message;
}

void CQuentaDevice::StorePreset(int slot)
{
    if (slot < 0 || slot >= kUsedPresets)
        return;
    {
        CScopedLock lock(*this);
        // Built before StoreIntoSlot works on the slot, and under the same lock, so no other
        // holder of the lock can change the current header between the message and the stored
        // copy.
        std::unique_ptr<CMessage> message = BuildStoreMessage(slot);
        StoreIntoSlot(Slots(), slot);
        CQuentaSettings& settings = m_presetSettings[slot];
        // Works on the slot's copy, leaving the current settings alone. The masks have 32 bits but
        // an output has 16 bands; without the null for higher numbers, Band(o, 16) would reach
        // band 0 of the next output.
        StoreBypassedBandsActive(std::span<const uint8_t>(m_eqBypassed), std::span<const uint32_t>(m_eqBandMasks),
                                 GetId(), [&settings](int o, int b) -> CFilterObj* {
                                     return b < CQuentaSettings::kBands ? &settings.bands[CQuentaSettings::Band(o, b)]
                                                                        : nullptr;
                                 });
        QueueMessage(std::move(message));
    }
    if (GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
}

void CQuentaDevice::StoreCurrentPreset()
{
    StorePreset(m_selectedPreset);
}

void CQuentaDevice::DeletePreset()
{
    // Read once, so the message, the removal and the used test all concern the same slot even if
    // the selection changes meanwhile.
    const int slot = m_selectedPreset;
    if (!IsPresetUsed(slot))
        return;
    {
        CScopedLock lock(*this);
        auto message = std::make_unique<CMessage>(0, kDeleteCommand, static_cast<uint32_t>(slot));
        message->SetTimeout(kDeleteTimeout);
        QueueMessage(std::move(message));
        DeleteFromSlot(Slots(), slot, CQuentaDeviceInfo::kPresetNumberMask);
    }
    AnnouncePresetDeleted(*this, kPresetNameParameter);
}

// Bundles the current state with the slots for the shared store and delete helpers. The spans are
// views into the device's own arrays, cut to kUsedPresets, so use the result only while holding
// the lock.
SPresetSlots<CQuentaPresetHeader, CQuentaSettings> CQuentaDevice::Slots()
{
    return {*m_current,
            m_currentHeader,
            std::span<CQuentaPresetHeader>(m_presetHeaders.data(), kUsedPresets),
            std::span<CQuentaSettings>(m_presetSettings.data(), kUsedPresets),
            std::span<uint8_t>(m_used.data(), kUsedPresets),
            m_info.currentPreset};
}

// The part common to both recalls. The caller holds the lock and has checked the slot. The slot's
// own flags decide what is copied; whatever they leave out keeps its current value.
void CQuentaDevice::CopyRecalledParts(int slot)
{
    const CQuentaPresetHeader& header = m_presetHeaders[slot];
    const uint32_t flags = header.recallFlags;
    const CQuentaSettings& source = m_presetSettings[slot];
    CQuentaSettings& current = *m_current;
    // Each object's own assignment (a limiter keeps its reference level);
    // the meters are not copied.
    if (::RecallsMatrix(flags)) {
        // The input gains sit before the matrix, so they are recalled with it and not with the
        // outputs.
        current.crossPoints = source.crossPoints;
        current.inputGains = source.inputGains;
    }
    if (::RecallsOutputs(flags)) {
        current.outputGains = source.outputGains;
        current.offsetGains = source.offsetGains;
        current.delays = source.delays;
        current.limiters = source.limiters;
        current.bands = source.bands;
        current.highPass = source.highPass;
        current.lowPass = source.lowPass;
    }
    m_currentHeader.CopyForRecall(header, flags);
    // Stored counting from 1, so slot 4 becomes 5; ResetToDefaults puts 0 here, which no slot can
    // yield.
    m_info.currentPreset = static_cast<uint8_t>(slot + 1);
}

// Queues the recall command for the device and makes the same change to the local copy, so the
// settings blocks need not be sent.
void CQuentaDevice::RecallPreset(int slot)
{
    if (!IsPresetUsed(slot) || slot >= kUsedPresets)
        return;
    const uint32_t flags = m_presetHeaders[slot].recallFlags;
    {
        CScopedLock lock(*this);
        auto message = std::make_unique<CMessage>(0, kRecallCommand, static_cast<uint32_t>(slot));
        message->SetTimeout(kRecallTimeout);
        QueueMessage(std::move(message));
        CopyRecalledParts(slot);
        ClearEqBypassState();
    }
    // The flag asks to keep the mutes, so a clear bit is what mutes all 16 outputs.
    if ((flags & RecallFlag::kKeepOutputMutes) == 0 && GetCore()) {
        // Muted as the panel mutes, without marking the preset modified.
        std::vector<CParameterValue> mutes;
        // Object 0, parameter 1 is the output gain's mute, the same address that a received gain
        // frame yields.
        for (int o = 0; o < kOutputs; ++o)
            mutes.emplace_back(CParameterAddress(GetId(), o, 0, 1, 0, 0), 1, ValueKind::OnOff);
        ApplyReportedValues(mutes, true);
    }
    RedrawWithEqGraphs();
}

// Changes only the local copy: unlike RecallPreset it queues no recall command, and it sets the
// mutes straight in the gain objects instead of applying them as reported values.
void CQuentaDevice::RecallPresetLocally(int slot)
{
    if (!IsPresetUsed(slot) || slot >= kUsedPresets)
        return;
    {
        CScopedLock lock(*this);
        CopyRecalledParts(slot);
        if ((m_presetHeaders[slot].recallFlags & RecallFlag::kKeepOutputMutes) == 0)
            for (CGainObj& gain : m_current->outputGains) {
                // This is a copy, so the mute takes effect only with SetSettings; the other flags
                // are preserved by the OR.
                auto g = gain.GetSettings();
                g.flags |= CGainObj::kMute;
                gain.SetSettings(g);
            }
    }
    if (CQuentaPanelHooks* hooks = PanelHooks())
        hooks->SetView(hooks->GetView());
    RedrawWithEqGraphs();
}

void CQuentaDevice::ResetToDefaults()
{
    {
        CScopedLock lock(*this);
        InitDefaultSettings(*m_current, m_currentHeader, "Current Settings");
        ClearEqBypassState();
        // The defaults are put in place first, since they would overwrite a mute set earlier.
        for (CGainObj& gain : m_current->outputGains) {
            auto g = gain.GetSettings();
            g.flags |= CGainObj::kMute;
            gain.SetSettings(g);
        }
        // Comes after the defaults and the mutes, so that no block is queued with the outputs
        // still open.
        QueuePresetBlocks(0);
    }
    m_info.currentPreset = 0;
    RedrawWithEqGraphs();
}

void CQuentaDevice::ResetChannelPeq(int output)
{
    if (output < 0 || output >= kOutputs)
        return;
    {
        CScopedLock lock(*this);
        // Only the link set defines the group. With the mask 0x0005 for output 0, outputs 0 and 2
        // are reset; an output is reset itself only through its own bit, which the default masks
        // set.
        const uint32_t group = m_currentHeader.linkMasks[output];
        for (int o = 0; o < kOutputs; ++o)
            if (group >> o & 1)
                DefaultObjects::ResetUnlockedBands(&m_current->bands[CQuentaSettings::Band(o, 0)],
                                                   kQuentaBandFrequencies);
        // All four EQ blocks are queued whichever outputs changed, since a group may spread over
        // any of them.
        for (int block : kOutputBlocks)
            QueueMessage(BuildBlockMessage(0, block));
    }
    RedrawWithEqGraphs();
}

// Does nothing until a panel has been built. The graphs are invalidated before the redraw is
// requested, so that the redraw finds them out of date. The callers here have released the device
// lock by then.
void CQuentaDevice::RedrawWithEqGraphs()
{
    CControlPanelInterface* panel = GetBuiltControlPanel();
    if (!panel || !GetCore())
        return;
    if (CQuentaPanelHooks* hooks = PanelHooks())
        hooks->InvalidateEqGraphs();
    GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}
