// The 30 preset slots as the program changes them: store, recall and delete.
#include "devices/quenta/QuentaDevice.h"

#include <cstring>

#include <boost/format.hpp>

#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/quenta/QuentaPanelHooks.h"

namespace {

constexpr int32_t kStoreCommand = 114;
constexpr int32_t kRecallCommand = 115;
constexpr int32_t kDeleteCommand = 116;
constexpr uint32_t kStorePayloadSize = 457;
constexpr uint32_t kStoreTimeout = 300;
constexpr uint32_t kRecallTimeout = 200;
constexpr uint32_t kDeleteTimeout = 100;
constexpr int32_t kFilterObject = 3;
constexpr int32_t kFilterBypass = 5;
constexpr int32_t kPresetNameParameter = 29;

} // namespace

void CQuentaDevice::SetPresetUsed(int slot, bool used)
{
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
    m_eqBandMasks[output] = on ? activeBands : 0;
}

std::unique_ptr<CMessage> CQuentaDevice::BuildStoreMessage(int slot) const
{
    uint8_t payload[kStorePayloadSize] = {};
    PutU32LE(payload, static_cast<uint32_t>(slot));
    PutU32LE(payload + 4, kStorePayloadSize - 8);
    std::memcpy(payload + 8, m_presetHeaders[slot].name.data(), CQuentaPresetHeader::kNameSize);
    // The slot's name is kept, so the field always ends in a terminator.
    payload[8 + CQuentaPresetHeader::kNameSize - 1] = 0;
    for (int o = 0; o < kOutputs; ++o)
        std::memcpy(payload + 72 + o * CQuentaPresetHeader::kOutputNameSize, m_currentHeader.outputNames[o].data(),
                    CQuentaPresetHeader::kOutputNameSize);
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
        std::unique_ptr<CMessage> message = BuildStoreMessage(slot);
        CQuentaPresetHeader& stored = m_presetHeaders[slot];
        const auto oldName = stored.name;
        m_currentHeader.recallFlags = m_used[slot] ? stored.recallFlags : 0;
        m_used[slot] = 1;
        CQuentaSettings& settings = m_presetSettings[slot];
        settings = *m_current;
        stored = m_currentHeader;
        // The slot keeps what Bypass All EQ hid: the bands it found active
        // are stored active, every other band with its own bypass.
        for (int o = 0; o < kOutputs; ++o) {
            if (!m_eqBypassed[o])
                continue;
            for (int b = 0; b < CQuentaSettings::kBands; ++b) {
                if ((m_eqBandMasks[o] >> b & 1) == 0)
                    continue;
                CParameterValue value(CParameterAddress(GetId(), o, kFilterObject, kFilterBypass, b, 0), 0,
                                      ValueKind::OnOff);
                settings.bands[CQuentaSettings::Band(o, b)].ApplyChange(value, false);
            }
        }
        stored.name = oldName;
        QueueMessage(std::move(message));
        m_info.currentPreset = static_cast<uint8_t>(slot + 1);
    }
    if (GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(GetControlPanel()));
}

void CQuentaDevice::StoreCurrentPreset()
{
    StorePreset(m_selectedPreset);
}

void CQuentaDevice::DeletePreset()
{
    const int slot = m_selectedPreset;
    if (!IsPresetUsed(slot))
        return;
    {
        CScopedLock lock(*this);
        auto message = std::make_unique<CMessage>(0, kDeleteCommand, static_cast<uint32_t>(slot));
        message->SetTimeout(kDeleteTimeout);
        QueueMessage(std::move(message));
        m_used[slot] = 0;
        m_presetHeaders[slot].SetName((boost::format("Preset %d") % (slot + 1)).str());
        m_presetHeaders[slot].recallFlags = 0;
        if ((m_info.currentPreset & CQuentaDeviceInfo::kPresetNumberMask) == slot + 1)
            m_info.currentPreset = 0;
    }
    CControlPanelInterface* panel = GetControlPanel();
    if (!panel || !GetCore())
        return;
    CParameterValue name;
    name.address = CParameterAddress(GetId(), kDeviceLevelChannel, 0, kPresetNameParameter, 0, 0);
    GetCore()->NotifyParameterChanged(name);
    GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}

void CQuentaDevice::RecallPreset(int slot)
{
    if (!IsPresetUsed(slot) || slot >= kUsedPresets)
        return;
    const CQuentaPresetHeader& header = m_presetHeaders[slot];
    const uint32_t flags = header.recallFlags;
    {
        CScopedLock lock(*this);
        auto message = std::make_unique<CMessage>(0, kRecallCommand, static_cast<uint32_t>(slot));
        message->SetTimeout(kRecallTimeout);
        QueueMessage(std::move(message));
        const CQuentaSettings& source = m_presetSettings[slot];
        CQuentaSettings& current = *m_current;
        // Each object's own assignment (a limiter keeps its reference
        // level); the meters are not copied.
        if (::RecallsMatrix(flags)) {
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
        m_info.currentPreset = static_cast<uint8_t>(slot + 1);
        ClearEqBypassState();
    }
    if ((flags & RecallFlag::kKeepOutputMutes) == 0 && GetCore()) {
        // Muted as the panel mutes, without marking the preset modified.
        m_suppressModified = 1;
        for (int o = 0; o < kOutputs; ++o) {
            CParameterValue mute(CParameterAddress(GetId(), o, 0, 1, 0, 0), 1, ValueKind::OnOff);
            std::vector<CRectangle> changed;
            GetCore()->SetParameterValue(mute, changed, nullptr, false, false, true);
        }
        m_suppressModified = 0;
    }
    CControlPanelInterface* panel = GetControlPanel();
    if (!panel || !GetCore())
        return;
    if (CQuentaPanelHooks* hooks = PanelHooks())
        hooks->InvalidateEqGraphs();
    GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}
