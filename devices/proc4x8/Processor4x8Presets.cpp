// The 100 preset slots as the program changes them: store, delete, reset to
// defaults and the two per-channel EQ resets over links.
#include "devices/proc4x8/Processor4x8Device.h"

#include <cstring>

#include <boost/format.hpp>

#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"

namespace {

constexpr int32_t kStoreCommand = 114;
constexpr int32_t kDeleteCommand = 116;
constexpr uint32_t kStorePayloadSize = 229;
constexpr uint32_t kStoreTimeoutUsb = 300;
constexpr uint32_t kStoreTimeoutUdp = 200;
constexpr uint32_t kDeleteTimeoutUsb = 250;
constexpr uint32_t kDeleteTimeoutUdp = 100;
constexpr int32_t kGeqObject = 11;
constexpr int32_t kGeqFlatten = 2;
constexpr int32_t kFilterBypass = 5;
constexpr int32_t kFilterObject = 3;

constexpr std::array<uint32_t, 8> kInputBandFrequencies = {3175, 6250, 12500, 25000, 50000, 100000, 200000, 400000};
constexpr std::array<uint32_t, 16> kOutputBandFrequencies = {3175,  4375,  6250,   8750,   12500,  17500,
                                                             25000, 35000, 50000,  70000,  100000, 140000,
                                                             200000, 280000, 400000, 560000};

template <std::size_t N>
void ResetUnlockedBands(CFilterObj* bands, const std::array<uint32_t, N>& frequencies)
{
    for (std::size_t b = 0; b < N; ++b)
        if (bands[b].GetSettings().lock == 0)
            bands[b].SetDefaultFrequency(frequencies[b]);
}

} // namespace

void CProcessor4x8Device::SetEqDefeat(int channel, bool on, int32_t activeBands)
{
    if (channel < 0 || channel >= kChannels)
        return;
    m_eqDefeat[channel] = on ? 1 : 0;
    m_eqDefeatWords[channel] = on ? activeBands : 0;
}

std::unique_ptr<CMessage> CProcessor4x8Device::BuildStoreMessage(int slot) const
{
    uint8_t payload[kStorePayloadSize] = {};
    PutU32LE(payload, static_cast<uint32_t>(slot));
    PutU32LE(payload + 4, kStorePayloadSize - 8);
    std::memcpy(payload + 8, m_presetHeaders[slot].name.data(), CPresetHeader4x8::kNameSize);
    // The slot's name is kept, so the field always ends in a terminator.
    payload[8 + CPresetHeader4x8::kNameSize - 1] = 0;
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(payload + 72 + c * CPresetHeader4x8::kChannelNameSize, m_currentHeader.channelNames[c].data(),
                    CPresetHeader4x8::kChannelNameSize);
    std::memcpy(payload + 216, m_currentHeader.linkMasks.data(), kChannels);
    payload[228] = m_currentHeader.routingMode;
    auto message = std::make_unique<CMessage>(-1, 0, kStoreCommand, kStorePayloadSize, payload);
    message->SetTimeout(GetUsbHandle() ? kStoreTimeoutUsb : kStoreTimeoutUdp);
    return message;
}

void CProcessor4x8Device::StorePreset(int slot)
{
    if (slot < 0 || slot >= kPresetCount)
        return;
    {
        CScopedLock lock(*this);
        std::unique_ptr<CMessage> message = BuildStoreMessage(slot);
        CSelvaPresetHeader& stored = m_presetHeaders[slot];
        const auto oldName = stored.name;
        m_currentHeader.recallFlags = m_used[slot] ? stored.recallFlags : 0;
        m_used[slot] = 1;
        CSelvaSettings& settings = m_presetSettings[slot];
        settings = *m_current;
        stored = m_currentHeader;
        // The slot keeps what the bypass-all hid: bands it found active are
        // stored active, every other band with its own bypass.
        for (int c = 0; c < kChannels; ++c) {
            if (!m_eqDefeat[c])
                continue;
            const bool input = c < kInputs;
            const int bands = input ? CSelvaSettings::kInputBands : CSelvaSettings::kOutputBands;
            for (int b = 0; b < bands; ++b) {
                if ((m_eqDefeatWords[c] >> b & 1) == 0)
                    continue;
                CFilterObj& band = input ? settings.inputBands[CSelvaSettings::InputBand(c, b)]
                                         : settings.outputBands[CSelvaSettings::OutputBand(c - kInputs, b)];
                CParameterValue value(CParameterAddress(GetId(), c, kFilterObject, kFilterBypass, b, 0), 0,
                                      ValueKind::OnOff);
                band.ApplyChange(value, false);
            }
        }
        stored.name = oldName;
        QueueMessage(std::move(message));
        m_info.currentPreset = static_cast<uint8_t>(slot + 1);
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
    const int slot = m_selectedPreset;
    {
        CScopedLock lock(*this);
        auto message = std::make_unique<CMessage>(0, kDeleteCommand, static_cast<uint32_t>(slot));
        message->SetTimeout(GetUsbHandle() ? kDeleteTimeoutUsb : kDeleteTimeoutUdp);
        QueueMessage(std::move(message));
        m_used[slot] = 0;
        m_presetHeaders[slot].SetName((boost::format("Preset %d") % (slot + 1)).str());
        m_presetHeaders[slot].recallFlags = 0;
        if ((m_info.currentPreset & CDeviceInfo::kPresetNumberMask) == slot + 1)
            m_info.currentPreset = 0;
    }
    CControlPanelInterface* panel = GetBuiltControlPanel();
    if (!panel || !GetCore())
        return;
    CParameterValue name;
    name.address = CParameterAddress(GetId(), kDeviceLevelChannel, 0, kPresetNameParameter, 0, 0);
    GetCore()->NotifyParameterChanged(name);
    GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}

void CProcessor4x8Device::ResetToDefaults()
{
    {
        CScopedLock lock(*this);
        InitDefaultSettings(*m_current, m_currentHeader, "Current Settings");
        m_eqDefeat.fill(0);
        m_eqDefeatWords.fill(0);
        for (int c = kInputs; c < kChannels; ++c) {
            auto g = m_current->gains[c].GetSettings();
            g.flags |= CGainObj::kMute;
            m_current->gains[c].SetSettings(g);
        }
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
    if (channel < 0 || channel >= kInputs)
        return;
    const CParameterValue flat(CParameterAddress(GetId(), channel, kGeqObject, kGeqFlatten, 0, 0), 1,
                               ValueKind::OnOff);
    for (int i = 0; i < kInputs; ++i) {
        if ((m_currentHeader.linkMasks[channel] >> i & 1) == 0)
            continue;
        {
            CScopedLock lock(*this);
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
                    ResetUnlockedBands(&m_current->inputBands[CSelvaSettings::InputBand(i, 0)],
                                       kInputBandFrequencies);
            QueueMessage(BuildBlockMessage(0, 1));
        } else if (channel >= kInputs && channel < kChannels) {
            for (int o = kInputs; o < kChannels; ++o)
                if (IsChannelLinked(channel, o))
                    ResetUnlockedBands(&m_current->outputBands[CSelvaSettings::OutputBand(o - kInputs, 0)],
                                       kOutputBandFrequencies);
            QueueMessage(BuildBlockMessage(0, 3));
            QueueMessage(BuildBlockMessage(0, 4));
        } else {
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
