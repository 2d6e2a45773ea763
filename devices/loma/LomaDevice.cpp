/*
 * Holds a device's state in one store: its information record, the current settings with their
 * header, and the preset slots. The constructor fills that store with defaults, and Serialize
 * replaces it from an archive. Channel queries translate the model's channel numbers into header
 * slots or meter objects. Whatever touches the panel or the core first checks that it is there,
 * since the device also works without them.
 */
#include "devices/loma/LomaDevice.h"

#include <algorithm>

#include "core/codec/FamilyIds.h"
#include "core/codec/ImageResource.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "devices/loma/LomaDefaults.h"
#include "devices/loma/LomaPanelHooks.h"
#include "devices/loma/LomaSystemInfo.h"

namespace {

constexpr uint32_t kDefaultSampleRate = 96000;
constexpr uint32_t kDeqSampleRate = 48000;
constexpr float kOfflineMeterLevel = -200.0f;
constexpr float kClipLevel = -1.0f;

// Slots count from 0 and names from 1: slot 0 is "Preset 1".
std::string PresetName(int slot)
{
    return "Preset " + std::to_string(slot + 1);
}

} // namespace

CLomaDevice::CLomaDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                         const CMacAddress& mac)
    : CDSPDevice(core, modelCode, deviceId, name, mac),
      m_model(FindLomaModel(modelCode)),
      m_tileLogo(std::make_unique<CImageResource>(TileLogoId(modelCode))),
      m_tileCache(std::make_unique<CTileMeterCache>())
{
    // The reset uses m_model for the reference levels, so it has to run after the initialiser list
    // has bound it.
    ResetPresetRecords(*m_store.current, m_store.currentHeader, "Current Settings");
    for (int slot = 0; slot < CLomaPresetStore::kUsedSlots; ++slot)
        ResetPresetRecords(m_store.settings[slot], m_store.headers[slot], PresetName(slot));
    // Slots past the device's keep the record's defaults, named all the same.
    for (int slot = CLomaPresetStore::kUsedSlots; slot < CLomaPresetStore::kSlots; ++slot)
        m_store.headers[slot].SetName(PresetName(slot));
    OnSampleRateChanged(kDefaultSampleRate);
}

// Defined here because the header only forward-declares CImageResource, and destroying its
// unique_ptr needs the complete type.
CLomaDevice::~CLomaDevice() = default;

void CLomaDevice::ResetPresetRecords(CLomaSettings& settings, CLomaPresetHeader& header,
                                     const std::string& name) const
{
    ResetLomaPresetRecords(settings, header, name, m_model);
}

int CLomaDevice::GetDeviceType()
{
    return DeviceType::Loma;
}

bool CLomaDevice::IsPresetUsed(int slot) const
{
    return slot >= 0 && slot < CLomaPresetStore::kSlots && m_store.used[slot] != 0;
}

void CLomaDevice::SetPresetUsed(int slot, bool used)
{
    if (slot >= 0 && slot < CLomaPresetStore::kSlots)
        m_store.used[slot] = used ? 1 : 0;
}

std::string CLomaDevice::GetChannelName(int channel)
{
    const int inputs = m_model.inputs;
    if (channel >= 0 && channel < inputs)
        return m_store.currentHeader.GetChannelName(channel);
    // Outputs follow the inputs as channels but start at kSideSlots in the header: with two
    // inputs, channel 3 is the second output and reads slot kSideSlots + 1.
    if (channel >= inputs && channel < inputs + m_model.outputs)
        return m_store.currentHeader.GetChannelName(CLomaPresetHeader::kSideSlots + channel - inputs);
    return {};
}

float CLomaDevice::GetMeterLevel(int channel)
{
    // Tested before the range, so offline every channel number answers -200.
    if (!IsConnected())
        return kOfflineMeterLevel;
    if (channel < 0 || channel >= GetNumChannels())
        return 0.0f;
    // Stored in hundredths of a dB: -650 becomes -6.5.
    return static_cast<float>(m_store.current->levelMeters[channel].GetSettings().level) / 100.0f;
}

bool CLomaDevice::IsChannelClipping(int channel)
{
    // The comparison is strict: a stored -100 is exactly -1 dB and does not count, -99 does.
    return GetMeterLevel(channel) > kClipLevel;
}

void CLomaDevice::ShowControlPanel()
{
    if (GetCore())
        GetCore()->ShowPanel(GetControlPanel());
}

bool CLomaDevice::UpgradeFirmware(const CString& path)
{
    m_firmwarePath = path;
    // A model without a line matches no file.
    return StartFirmwareUpload(path, m_model.firmwareLine, kFirmwareStartTimeout);
}

bool CLomaDevice::IsFirmwareUpdateAvailable()
{
    const uint32_t version = m_store.info.firmwareVersion;
    // Version 0 or an empty firmware line leaves nothing to compare, so no update is offered.
    if (version == 0 || *m_model.firmwareLine == L'\0' || !GetCore())
        return false;
    return version < GetCore()->GetNewestFirmwareVersion(m_model.firmwareLine);
}

void CLomaDevice::QueueMessage(std::unique_ptr<CMessage> message)
{
    QueueProcessorMessage(std::move(message));
}

CLomaPanelHooks* CLomaDevice::PanelHooks()
{
    // Null while no panel is built, and also for a panel that lacks the hooks; callers must test
    // it.
    return dynamic_cast<CLomaPanelHooks*>(GetBuiltControlPanel());
}

std::string CLomaDevice::GetSystemInfoText()
{
    return LomaSystemInfoText(GetIpAddress(), m_store.info);
}

void CLomaDevice::OnControlPanelBuilt()
{
    OnSampleRateChanged(m_store.info.sampleRate);
}

void CLomaDevice::OnSampleRateChanged(uint32_t sampleRate)
{
    CLomaPanelHooks* hooks = PanelHooks();
    if (!hooks)
        return;
    for (int output = 0; output < m_model.outputs; ++output)
        hooks->Add48dBTypes(output);
    hooks->ShowDeqButton(sampleRate == kDeqSampleRate);
    // Last, so that the layout is computed with the slope types and the DEQ button already in
    // place.
    hooks->Relayout();
}

void CLomaDevice::SetPresetModified(bool modified)
{
    // One byte holds the preset number in its low bits and the modified mark in its top bit: 3
    // becomes 131 when modified and 3 again when cleared.
    const uint8_t current = m_store.GetCurrentPreset();
    if (!modified) {
        // 255 names no preset; without its top bit it would name slot 127.
        if (current != CLomaPresetStore::kNoPreset)
            m_store.SetCurrentPreset(current & CDeviceInfo::kPresetNumberMask);
        return;
    }
    // A preset already marked returns here, so a run of edits notifies the core once rather than
    // on every change.
    if (m_suppressModified || current == CLomaPresetStore::kNoPreset || (current & CDeviceInfo::kPresetModified))
        return;
    m_store.SetCurrentPreset(current | CDeviceInfo::kPresetModified);
    if (GetBuiltControlPanel() && GetCore())
        GetCore()->NotifyParameterChanged(
            GetParameterValue({GetId(), kDeviceLevelChannel, 0, kCurrentPresetParameter, 0, 0}));
}

bool CLomaDevice::Serialize(CXPArchive& ar)
{
    if (!CDSPDevice::Serialize(ar))
        return false;
    // The base part comes first in the archive and must be read first; if it fails, the store is
    // not touched.
    const bool whole = m_store.Serialize(ar);
    // Only a complete load hands over the MAC; storing or a refused part leaves the device's
    // address alone.
    if (whole && !ar.IsStoring()) {
        CMacAddress mac;
        std::copy(m_store.info.mac.begin(), m_store.info.mac.end(), mac.bytes.begin());
        SetMac(mac);
    }
    return whole;
}
