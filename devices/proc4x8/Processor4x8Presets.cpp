// The 100 preset slots as the program changes them: store, delete, reset to
// defaults and the two per-channel EQ resets over links.
#include "devices/proc4x8/Processor4x8Device.h"


#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/DefaultObjects.h"
#include "devices/shared/PresetSlots.h"

namespace {

// Changes the preset slots and the current settings in local memory and queues the messages that
// make the device follow. Store and delete pass the bundle from Slots() to the shared slot
// functions, while the resets edit m_current directly. Local edits and their messages share one
// lock scope, and panels are told after that scope ends. The two EQ defeat arrays hold the bypass
// state: SetEqDefeat writes them, a store consults them and a reset to defaults clears them.
constexpr int32_t kDeleteCommand = 116;
constexpr uint32_t kStoreTimeoutUsb = 300;
constexpr uint32_t kStoreTimeoutUdp = 200;
constexpr uint32_t kDeleteTimeoutUsb = 250;
constexpr uint32_t kDeleteTimeoutUdp = 100;
constexpr int32_t kGeqObject = 11;
constexpr int32_t kGeqFlatten = 2;

constexpr std::array<uint32_t, 8> kInputBandFrequencies = {3175, 6250, 12500, 25000, 50000, 100000, 200000, 400000};
constexpr std::array<uint32_t, 16> kOutputBandFrequencies = {3175,  4375,  6250,   8750,   12500,  17500,
                                                             25000, 35000, 50000,  70000,  100000, 140000,
                                                             200000, 280000, 400000, 560000};

} // namespace

// Flag and band word change together, so a nonzero word implies that bypass is on. Switching on
// with bands 5 stores 1 and 5; switching off stores 0 and 0 whatever activeBands holds.
void CProcessor4x8Device::SetEqDefeat(int channel, bool on, int32_t activeBands)
{
    if (channel < 0 || channel >= kChannels)
        return;
    m_eqDefeat[channel] = on ? 1 : 0;
    m_eqDefeatWords[channel] = on ? activeBands : 0;
}

std::unique_ptr<CMessage> CProcessor4x8Device::BuildStoreMessage(int slot) const
{
    return BuildStoreFrame(slot, kStoreTimeoutUsb, kStoreTimeoutUdp);
}

void CProcessor4x8Device::StorePreset(int slot)
{
    if (slot < 0 || slot >= kPresetCount)
        return;
    {
        CScopedLock lock(*this);
        std::unique_ptr<CMessage> message = BuildStoreMessage(slot);
        StoreIntoSlot(Slots(), slot);
        CSelvaSettings& settings = m_presetSettings[slot];
        // Must follow StoreIntoSlot, since the filters are looked up in the slot's settings. The
        // current settings are not reached from here, so their bypass state stays as it is.
        StoreBypassedBandsActive(std::span<const uint8_t>(m_eqDefeat), std::span<const int32_t>(m_eqDefeatWords),
                                 GetId(), [&settings](int c, int b) -> CFilterObj* {
                                     // Input channels index inputBands directly and output
                                     // channels count from kInputs, so channel kInputs is output
                                     // 0. A band the channel does not have gives null instead of
                                     // running into the next channel's bands.
                                     if (c < kInputs)
                                         return b < CSelvaSettings::kInputBands
                                                    ? &settings.inputBands[CSelvaSettings::InputBand(c, b)]
                                                    : nullptr;
                                     return b < CSelvaSettings::kOutputBands
                                                ? &settings.outputBands[CSelvaSettings::OutputBand(c - kInputs, b)]
                                                : nullptr;
                                 });
        QueueMessage(std::move(message));
    }
    if (GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(GetBuiltControlPanel()));
}

void CProcessor4x8Device::StoreCurrentPreset()
{
    StorePreset(m_selectedPreset);
}

void CProcessor4x8Device::DeletePreset()
{
    // Read once, so that the message and the local deletion name the same slot.
    const int slot = m_selectedPreset;
    {
        CScopedLock lock(*this);
        auto message = std::make_unique<CMessage>(0, kDeleteCommand, static_cast<uint32_t>(slot));
        message->SetTimeout(GetUsbHandle() ? kDeleteTimeoutUsb : kDeleteTimeoutUdp);
        QueueMessage(std::move(message));
        DeleteFromSlot(Slots(), slot, CDeviceInfo::kPresetNumberMask);
    }
    AnnouncePresetDeleted(*this, kPresetNameParameter);
}

// Both callers build this inside their lock, because it spans the current settings, their header,
// the slot arrays and the current preset number.
SPresetSlots<CSelvaPresetHeader, CSelvaSettings> CProcessor4x8Device::Slots()
{
    return {*m_current, m_currentHeader, m_presetHeaders, m_presetSettings, m_used, m_info.currentPreset};
}

void CProcessor4x8Device::ResetToDefaults()
{
    {
        CScopedLock lock(*this);
        InitDefaultSettings(*m_current, m_currentHeader, "Current Settings");
        m_eqDefeat.fill(0);
        m_eqDefeatWords.fill(0);
        // Outputs come out of a reset muted. This has to follow InitDefaultSettings, so the mute
        // lands on the default gains, and precede the block messages, so they carry it. The flag
        // is ORed in to keep the other default flags.
        for (int c = kInputs; c < kChannels; ++c) {
            auto g = m_current->gains[c].GetSettings();
            g.flags |= CGainObj::kMute;
            m_current->gains[c].SetSettings(g);
        }
        // Preset 0 addresses the current settings. Block 2 goes first here, while a full slot
        // transfer sends it last.
        for (int block : {2, kHeaderBlock, 0, 1, 3, 4})
            QueueMessage(BuildBlockMessage(0, block));
        QueueFirSet(0);
    }
    m_info.currentPreset = 0;
    CControlPanelInterface* panel = GetBuiltControlPanel();
    if (!panel)
        return;
    if (CProcessor4x8PanelHooks* hooks = PanelHooks())
        hooks->InvalidateGraphs();
    if (GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}

void CProcessor4x8Device::FlattenLinkedGeq(int channel)
{
    // GEQs are indexed by input alone, so an output channel ends the call with nothing changed.
    if (channel < 0 || channel >= kInputs)
        return;
    const CParameterValue flat(CParameterAddress(GetId(), channel, kGeqObject, kGeqFlatten, 0, 0), 1,
                               ValueKind::OnOff);
    for (int i = 0; i < kInputs; ++i) {
        // Bit i of the channel's mask stands for input i: a mask of binary 0101 flattens inputs 0
        // and 2. The channel's own bit must be set too, or its GEQ is skipped and no message is
        // queued.
        if ((m_currentHeader.linkMasks[channel] >> i & 1) == 0)
            continue;
        {
            CScopedLock lock(*this);
            // Just the addressed channel yields a message for the device. The linked inputs are
            // changed in the local settings and nothing is queued for them.
            if (i == channel) {
                if (std::unique_ptr<CMessage> message = m_current->geqs[i].ApplyChange(flat, true)) {
                    message->SetKeepQueued(true);
                    QueueMessage(std::move(message));
                }
            } else {
                m_current->geqs[i].ApplyChange(flat, false);
            }
        }
        if (GetCore())
            GetCore()->NotifyParameterChanged(flat);
    }
}

void CProcessor4x8Device::ResetChannelPeq(int channel)
{
    {
        CScopedLock lock(*this);
        if (channel >= 0 && channel < kInputs) {
            for (int i = 0; i < kInputs; ++i)
                if (m_currentHeader.linkMasks[channel] >> i & 1)
                    DefaultObjects::ResetUnlockedBands(&m_current->inputBands[CSelvaSettings::InputBand(i, 0)],
                                                       kInputBandFrequencies);
            // Queued once after the loop, so a single message covers all the linked inputs.
            // Outputs work the same way but need two blocks, 3 and 4.
            QueueMessage(BuildBlockMessage(0, 1));
        } else if (channel >= kInputs && channel < kChannels) {
            for (int o = kInputs; o < kChannels; ++o)
                if (IsChannelLinked(channel, o))
                    DefaultObjects::ResetUnlockedBands(
                        &m_current->outputBands[CSelvaSettings::OutputBand(o - kInputs, 0)], kOutputBandFrequencies);
            QueueMessage(BuildBlockMessage(0, 3));
            QueueMessage(BuildBlockMessage(0, 4));
        } else {
            // A channel outside both ranges leaves here, before any redraw.
            return;
        }
    }
    CControlPanelInterface* panel = GetBuiltControlPanel();
    if (!panel)
        return;
    if (CProcessor4x8PanelHooks* hooks = PanelHooks())
        hooks->InvalidateEqGraphs();
    if (GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}
