#include "devices/proc4x8/Processor4x8Device.h"

#include <cstdio>
#include <cstring>

#include <boost/format.hpp>

#include "core/codec/ByteOrder.h"
#include "core/codec/ImageResource.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/SnapshotBlob.h"
#include "devices/proc4x8/Processor4x8Commands.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/DefaultObjects.h"
#include "devices/shared/DeviceNameFrame.h"
#include "devices/shared/GainsReport.h"
#include "devices/shared/PinGate.h"
#include "devices/shared/PresetStoreArchive.h"
#include "devices/shared/RemotePresetItems.h"
#include "devices/shared/UpdateIcon.h"

namespace {

constexpr uint32_t kNameTimeoutUsb = 100;
constexpr uint32_t kNameTimeoutUdp = 50;

constexpr std::array<uint32_t, 8> kInputBandFrequencies = {3175, 6250, 12500, 25000, 50000, 100000, 200000, 400000};
constexpr std::array<uint32_t, 16> kOutputBandFrequencies = {3175,  4375,  6250,   8750,   12500,  17500,
                                                             25000, 35000, 50000,  70000,  100000, 140000,
                                                             200000, 280000, 400000, 560000};
constexpr uint32_t kHighPassFrequency = 1000;
constexpr uint32_t kLowPassFrequency = 2000000;
constexpr int32_t kHighPassType = 108;
constexpr int32_t kLowPassType = 208;
constexpr int32_t kMeterFloor = -6000;
constexpr int32_t kClipLevel = -100;

using DefaultObjects::ResetCrossover;
using DefaultObjects::ResetDynamics;

void SetMeter(CMeterObj& meter, int32_t level)
{
    meter.SetSettings({.level = level});
}

} // namespace

CProcessor4x8Device::CProcessor4x8Device(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                                         const CMacAddress& mac, UsbHandle usbHandle)
    : CDSPDevice(core, modelCode, deviceId, name, mac),
      m_presetSettings(kPresetCount),
      m_current(std::make_unique<CSelvaSettings>())
{
    SetUsbHandle(usbHandle);
    InitDefaultSettings(*m_current, m_currentHeader, "Current Settings");
    for (int n = 1; n <= kPresetCount; ++n)
        InitDefaultSettings(m_presetSettings[n - 1], m_presetHeaders[n - 1], (boost::format("Preset %d") % n).str());
}

CProcessor4x8Device::~CProcessor4x8Device() = default;

void CProcessor4x8Device::FinishConstruction()
{
    m_brandImageId = BrandImageIdOf(GetModelCode());
    m_brandImage = std::make_unique<CImageResource>(m_brandImageId);
    SetPanelSampleRate(m_info.sampleRate);
}

const CImageResource* CProcessor4x8Device::GetWarningImage()
{
    return GetUpdateIcon();
}

int32_t CProcessor4x8Device::ReferenceLevel() const
{
    return GetFullScaleLevel();
}

void CProcessor4x8Device::InitDefaultSettings(CSelvaSettings& s, CSelvaPresetHeader& header,
                                              const std::string& name) const
{
    const int32_t reference = ReferenceLevel();
    for (int c = 0; c < kChannels; ++c) {
        s.gains[c].Reset();
        s.delays[c].Reset();
        SetMeter(s.levelMeters[c], kMeterFloor);
    }
    for (int i = 0; i < kInputs; ++i) {
        for (int b = 0; b < CSelvaSettings::kInputBands; ++b)
            s.inputBands[CSelvaSettings::InputBand(i, b)].SetDefaultFrequency(kInputBandFrequencies[b]);
        ResetCrossover(s.inputHighPass[i], kHighPassFrequency, kHighPassType, 0);
        for (int b = 0; b < CSelvaSettings::kDeqBands; ++b)
            ResetDynamics(s.deqBands[CSelvaSettings::DeqBand(i, b)], reference);
        s.geqs[i].Reset();
        ResetDynamics(s.compressors[i], reference);
        SetMeter(s.inputReductionMeters[i], kMeterFloor);
    }
    for (int j = 0; j < kOutputs; ++j) {
        for (int b = 0; b < CSelvaSettings::kOutputBands; ++b)
            s.outputBands[CSelvaSettings::OutputBand(j, b)].SetDefaultFrequency(kOutputBandFrequencies[b]);
        ResetCrossover(s.outputHighPass[j], kHighPassFrequency, kHighPassType, 0);
        ResetCrossover(s.outputLowPass[j], kLowPassFrequency, kLowPassType, 1);
        ResetDynamics(s.limiters[j], GetDefaultFullScaleLevel());
        for (int i = 0; i < kInputs; ++i) {
            CGainObj& cross = s.crossPoints[CSelvaSettings::CrossPoint(i, j)];
            cross.Reset();
            if (i % 2 != j % 2) {
                auto g = cross.GetSettings();
                g.flags |= CGainObj::kMute;
                cross.SetSettings(g);
            }
        }
        for (int t = 0; t < CSelvaSettings::kFirTaps; ++t)
            s.firCoefficients[CSelvaSettings::FirTap(j, t)] = 0;
        s.firNames[j].clear();
    }

    header.routingMode = 0;
    header.ClearFir();
    header.sampleRate = 96000;
    header.SetDefaultLinkMasks();
    const bool amplifier = IsAmplifierModel();
    for (int c = 0; c < kChannels; ++c) {
        char text[16];
        if (c < kInputs)
            std::snprintf(text, sizeof text, "Input %c", 'A' + c);
        else if (amplifier)
            std::snprintf(text, sizeof text, "Output %c", 'A' + (c - kInputs));
        else
            std::snprintf(text, sizeof text, "Output %d", c - kInputs + 1);
        header.SetChannelName(c, text);
    }
    header.SetName(name);
}

bool CProcessor4x8Device::IsChannelLinked(const CPresetHeader4x8& header, int a, int b)
{
    if (a >= 0 && a < kInputs)
        return b >= 0 && b < kInputs && (header.linkMasks[a] >> b & 1) != 0;
    if (a >= kInputs && a < kChannels)
        return b >= kInputs && b < kChannels && (header.linkMasks[a] >> (b - kInputs) & 1) != 0;
    return false;
}

std::string CProcessor4x8Device::GetChannelName(int channel)
{
    return m_currentHeader.GetChannelName(channel);
}

int CProcessor4x8Device::GetLinkBehaviour(const CParameterValue& value)
{
    if (value.address.channel != kDeviceLevelChannel)
        return LinkBehaviour::Linked;
    const auto* row = FindDeviceCommand(value.address.parameter);
    return row ? row->linkBehaviour : LinkBehaviour::Local;
}

bool CProcessor4x8Device::IsChannelClipping(int channel)
{
    return IsConnected() && channel >= 0 && channel < kChannels &&
           m_current->levelMeters[channel].GetSettings().level > kClipLevel;
}

void CProcessor4x8Device::SetPresetModified(bool modified)
{
    uint8_t& current = m_info.currentPreset;
    if (!modified) {
        current &= CDeviceInfo::kPresetNumberMask;
        return;
    }
    if (m_applyingValues || (current & CDeviceInfo::kPresetNumberMask) == 0 || (current & CDeviceInfo::kPresetModified))
        return;
    current |= CDeviceInfo::kPresetModified;
    if (GetControlPanel() && GetCore()) {
        CParameterValue value;
        value.address = CParameterAddress(GetId(), kDeviceLevelChannel, 0, kPresetNameParameter, 0, 0);
        GetCore()->NotifyParameterChanged(value);
    }
}

void CProcessor4x8Device::ShowControlPanel()
{
    if (!PassPinGate(*this, m_info.lockWord))
        return;
    CControlPanelInterface* panel = GetControlPanel();
    if (panel && GetCore())
        GetCore()->ShowPanel(panel);
    RefreshPanelState();
}

bool CProcessor4x8Device::IsFirmwareUpdateAvailable()
{
    const uint32_t version = m_info.firmwareVersion;
    return version != 0 && GetCore() && version < GetCore()->GetNewestFirmwareVersion(FirmwareLine());
}

void CProcessor4x8Device::QueueMessage(std::unique_ptr<CMessage> message)
{
    QueueProcessorMessage(std::move(message));
}

int32_t CProcessor4x8Device::GetSerialNumber() const
{
    return GetI32LE(m_status.data() + kStatusSize - 4);
}

void CProcessor4x8Device::SetSerialNumber(int32_t serial)
{
    PutU32LE(m_status.data() + kStatusSize - 4, static_cast<uint32_t>(serial));
}

CProcessor4x8PanelHooks* CProcessor4x8Device::PanelHooks()
{
    return dynamic_cast<CProcessor4x8PanelHooks*>(GetControlPanel());
}

void CProcessor4x8Device::PostToMainWindow(uint32_t message, uintptr_t wParam)
{
    if (GetCore())
        GetCore()->PostMainMessage(message, wParam, 0);
}

// --- The system file and snapshots -------------------------------------------

bool CProcessor4x8Device::Serialize(CXPArchive& ar)
{
    if (!CDSPDevice::Serialize(ar))
        return false;
    const SPresetStore<CDeviceInfo, CSelvaPresetHeader, CSelvaSettings> store{
        m_info, *m_current, m_currentHeader, m_presetHeaders, m_presetSettings, m_used};
    if (!SerializePresetStore(ar, store))
        return false;
    if (ar.IsStoring())
        return true;
    SetMac(m_info.GetMac());
    if (CProcessor4x8PanelHooks* hooks = PanelHooks())
        hooks->SetView(0);
    return true;
}

std::unique_ptr<CSnapshotBlob> CProcessor4x8Device::CreateSnapshotBlob()
{
    std::vector<uint8_t> bytes = CreateSettingsBlob(m_currentHeader, *m_current, false);
    if (bytes.empty())
        return nullptr;
    return std::make_unique<CSnapshotBlob>(GetId(), std::move(bytes));
}

void CProcessor4x8Device::ApplySnapshotBlob(const CSnapshotBlob& blob)
{
    ApplySettingsBlob(blob.data, m_currentHeader, *m_current);
    m_eqDefeat.fill(0);
    m_eqDefeatWords.fill(0);
    // Sent whether or not the blob was taken: the device follows the
    // settings the program shows.
    QueueCurrentSettings();
    m_info.currentPreset = 0;
    if (CProcessor4x8PanelHooks* hooks = PanelHooks())
        hooks->InvalidateGraphs();
    if (CControlPanelInterface* panel = GetControlPanel(); panel && GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}

// --- Wall panels: the gains report and the item lists -----------------------

void CProcessor4x8Device::SendGainsToRemotePanels()
{
    // The channel gains, then the cross-points output-major: output 1 with
    // inputs A-D first.
    std::array<int32_t, kChannels + kOutputs * kInputs> levels{};
    for (int c = 0; c < kChannels; ++c)
        levels[c] = m_current->gains[c].GetSettings().gain;
    for (int j = 0; j < kOutputs; ++j)
        for (int i = 0; i < kInputs; ++i)
            levels[kChannels + j * kInputs + i] =
                m_current->crossPoints[CSelvaSettings::CrossPoint(i, j)].GetSettings().gain;
    const std::vector<uint8_t> report = BuildGainsReport(GetModelCode(), GetMac(), levels);
    CCore::SendToRemotePanels(static_cast<uint32_t>(report.size()), report.data());
}

std::string CProcessor4x8Device::GetPresetItemText(int index)
{
    return PresetItemText(GetName(), m_used, index, [this](int slot) { return m_presetHeaders[slot].GetName(); });
}

void CProcessor4x8Device::GetPresetItems(std::vector<CRemotePresetEntry>& items)
{
    AppendPresetItems(items, m_used, GetMac(), GetId());
}

std::string CProcessor4x8Device::ItemText(int32_t channel, int32_t source, int32_t kind, const char* matrixText,
                                          const char* invalidText)
{
    std::string text = GetName() + " - ";
    const bool channelOk = channel >= 0 && channel < kChannels;
    if (kind == 0 && channelOk)
        return text + GetChannelName(channel);
    if (kind == 1 && channelOk && source >= 0 && source < kInputs)
        return text + GetChannelName(channel) + matrixText + GetChannelName(source);
    return text + invalidText;
}

std::string CProcessor4x8Device::GetGainItemText(int32_t channel, int32_t source, int32_t kind)
{
    return ItemText(channel, source, kind, " - Matrix Gain from ", "Invalid Gain");
}

std::string CProcessor4x8Device::GetMuteItemText(int32_t channel, int32_t source, int32_t kind)
{
    return ItemText(channel, source, kind, " - Matrix Mute from ", "Invalid Mute");
}

void CProcessor4x8Device::FillItemEntry(CRemoteItemEntry& entry, int32_t kind, int32_t channel, int32_t source) const
{
    entry.mac = GetMac();
    entry.modelCode = GetModelCode();
    entry.kind = kind;
    entry.channel = channel;
    entry.source = source;
    entry.value = 0;
    entry.deviceId = GetId();
}

int CProcessor4x8Device::GetGainItems(std::vector<CRemoteItemEntry>& items, int filter)
{
    if (filter == 0 || filter == 1) {
        for (int c = filter == 0 ? 0 : kInputs; c < kChannels; ++c)
            FillItemEntry(items.emplace_back(), 0, c, 0);
    }
    if (filter == 0 || filter == 2) {
        for (int j = 0; j < kOutputs; ++j)
            for (int i = 0; i < kInputs; ++i)
                FillItemEntry(items.emplace_back(), 1, kInputs + j, i);
    }
    return GetNumOutputs();
}

void CProcessor4x8Device::GetMuteItems(std::vector<CRemoteItemEntry>& items)
{
    for (int c = 0; c < kChannels; ++c)
        FillItemEntry(items.emplace_back(), 0, c, 0);
    for (int j = 0; j < kOutputs; ++j)
        for (int i = 0; i < kInputs; ++i)
            FillItemEntry(items.emplace_back(), 1, kInputs + j, i);
}

// --- Information and names ----------------------------------------------------

std::string CProcessor4x8Device::GetInformationText()
{
    const auto& m = m_info.mac;
    const uint32_t v = m_info.firmwareVersion;
    std::string text = (boost::format("IP : %s\n") % GetIpAddress()).str();
    char line[128];
    std::snprintf(line, sizeof line, "MAC : %d:%d:%d:%d:%d:%d / %02X:%02X:%02X:%02X:%02X:%02X\n", m[0], m[1], m[2],
                  m[3], m[4], m[5], m[0], m[1], m[2], m[3], m[4], m[5]);
    text += line;
    text += (boost::format("Sample Rate : %d\n") % m_info.sampleRate).str();
    text += (boost::format("Firmware Version : %d.%d.%d.%d\n") % (v / 10000000) % ((v % 10000000) / 100000) %
             ((v % 100000) / 1000) % (v % 1000))
                .str();
    const int32_t serial = GetSerialNumber();
    if (serial != 0 && serial != -1)
        text += (boost::format("Serial Number : %s\n") % std::to_string(serial)).str();
    text += (boost::format("Message Error Count : %s\n") % std::to_string(m_messageErrorCount)).str();
    return text;
}

std::unique_ptr<CMessage> CProcessor4x8Device::BuildDeviceNameMessage() const
{
    return ::BuildDeviceNameMessage(GetName(), GetUsbHandle() ? kNameTimeoutUsb : kNameTimeoutUdp);
}

std::unique_ptr<CMessage> CProcessor4x8Device::BuildChannelNamesMessage() const
{
    constexpr uint32_t kNames = kChannels * CPresetHeader4x8::kChannelNameSize;
    uint8_t payload[4 + kNames + 1] = {};
    PutU32LE(payload, kNames + 1);
    for (int c = 0; c < kChannels; ++c)
        std::memcpy(payload + 4 + c * CPresetHeader4x8::kChannelNameSize, m_currentHeader.channelNames[c].data(),
                    CPresetHeader4x8::kChannelNameSize);
    payload[4 + kNames] = m_currentHeader.routingMode;
    auto message = std::make_unique<CMessage>(-1, 0, kChannelNamesCommand, sizeof payload, payload);
    message->SetTimeout(GetUsbHandle() ? kNameTimeoutUsb : kNameTimeoutUdp);
    return message;
}

std::unique_ptr<CMessage> CProcessor4x8Device::BuildLinkMasksMessage() const
{
    auto message = std::make_unique<CMessage>(-1, 0, kLinkMasksCommand, kChannels, m_currentHeader.linkMasks.data());
    message->SetTimeout(GetUsbHandle() ? kNameTimeoutUsb : kNameTimeoutUdp);
    return message;
}

void CProcessor4x8Device::SendDeviceName()
{
    CScopedLock lock(*this);
    QueueMessage(BuildDeviceNameMessage());
}

void CProcessor4x8Device::SendChannelNames()
{
    CScopedLock lock(*this);
    QueueMessage(BuildChannelNamesMessage());
    QueueMessage(BuildLinkMasksMessage());
}

void CProcessor4x8Device::SetPanelSampleRate(uint32_t sampleRate)
{
    CProcessor4x8PanelHooks* hooks = PanelHooks();
    if (!hooks)
        return;
    hooks->ApplySampleRate(sampleRate);
    PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetControlPanel()));
}

void CProcessor4x8Device::Disconnect()
{
    CDSPDevice::Disconnect();
    CloseTransferProgress();
    CProcessor4x8PanelHooks* hooks = PanelHooks();
    if (hooks && hooks->IsOpen())
        PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetControlPanel()));
}

namespace {

constexpr int32_t kAesModels[] = {235, 301, 304, 305, 306, 311, 312, 313, 314, 315, 316, 317, 318, 319, 320};

} // namespace

bool CProcessor4x8Device::HasAesInputs(int32_t modelCode)
{
    for (int32_t code : kAesModels)
        if (code == modelCode)
            return true;
    return false;
}

bool CProcessor4x8Device::HasAesOutputs(int32_t modelCode)
{
    return modelCode != 306 && HasAesInputs(modelCode);
}
