/*
 * Builds a 4x8 processor's default state, saves and restores it, and answers the base class's
 * questions about limits, timeouts and locks. The constructor fills one set of current settings
 * through InitDefaultSettings, then copies it into the preset slots or leaves them for Serialize
 * to build. Serialize and the snapshot pair work on those same current settings and headers. A
 * snapshot is applied in a fixed order: replace the settings, clear the EQ defeat state, queue
 * everything to the device, then refresh the panel.
 */
#include "devices/proc4x8/Processor4x8Device.h"

#include <cstdio>
#include <string>

#include "core/codec/XPArchive.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/SnapshotBlob.h"
#include "devices/proc4x8/Processor4x8Commands.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/DefaultObjects.h"
#include "devices/shared/PresetStoreArchive.h"

namespace {

constexpr uint32_t kNameTimeoutUsb = 100;
constexpr uint32_t kNameTimeoutUdp = 50;
constexpr uint32_t kAfterPushTimeoutUsb = 250;
constexpr uint32_t kFirmwareStartTimeoutUsb = 8000;
constexpr uint32_t kFirmwareStartTimeoutUdp = 1000;
constexpr uint32_t kLastLockedFirmware = 100120;

// Each entry is about double the one before. InitDefaultSettings indexes this by band, so it needs
// an entry for every one of kInputBands.
constexpr std::array<uint32_t, 8> kInputBandFrequencies = {3175, 6250, 12500, 25000, 50000, 100000, 200000, 400000};
// Twice as dense as the input table: the even positions repeat its eight frequencies and the odd
// ones fall between them.
constexpr std::array<uint32_t, 16> kOutputBandFrequencies = {3175,  4375,  6250,   8750,   12500,  17500,
                                                             25000, 35000, 50000,  70000,  100000, 140000,
                                                             200000, 280000, 400000, 560000};
constexpr uint32_t kHighPassFrequency = 1000;
constexpr uint32_t kLowPassFrequency = 2000000;
constexpr int32_t kHighPassType = 108;
constexpr int32_t kLowPassType = 208;
// Below kClipLevel, so a meter that has received nothing yet does not count as clipping.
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
                                         const CMacAddress& mac, UsbHandle usbHandle, bool forLoading)
    : CProcessor4x8Base(core, modelCode, deviceId, name, mac, usbHandle),
      m_current(std::make_unique<CSelvaSettings>())
{
    InitDefaultSettings(*m_current, m_currentHeader, "Current Settings");
    // The defaults differ only by the name: copying one costs less than
    // building each of the hundred.
    if (forLoading)
        m_presetSettings.reserve(kPresetCount);
    else
        m_presetSettings.assign(kPresetCount, *m_current);
    // Names count from 1 and the array from 0: "Preset 1" is element 0 and "Preset 100" element
    // 99.
    for (int n = 1; n <= kPresetCount; ++n) {
        m_presetHeaders[n - 1] = m_currentHeader;
        m_presetHeaders[n - 1].SetName("Preset " + std::to_string(n));
    }
}

CProcessor4x8Device::~CProcessor4x8Device() = default;

int32_t CProcessor4x8Device::ReferenceLevel() const
{
    return GetFullScaleLevel();
}

// Writes only to the two records passed in, so it can prepare any pair without changing the
// device's own state. Settings and header are filled together because the FIR state and the
// channels are described in both.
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
        // Limiters take the default full-scale level, while the compressors and dynamic EQ above
        // take ReferenceLevel(). They are separate calls, so a change to one does not carry over
        // to the other.
        ResetDynamics(s.limiters[j], GetDefaultFullScaleLevel());
        for (int i = 0; i < kInputs; ++i) {
            CGainObj& cross = s.crossPoints[CSelvaSettings::CrossPoint(i, j)];
            cross.Reset();
            // Inputs and outputs of unequal parity are muted: A and C (0, 2) keep outputs 0, 2, 4
            // and 6, B and D (1, 3) keep 1, 3, 5 and 7. The flag is added to the settings read
            // back after Reset, so their other values stay.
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
        // Channel 0 becomes "Input A" and 3 "Input D"; channel 4 becomes "Output A" on an
        // amplifier and "Output 1" otherwise, channel 11 "Output H" or "Output 8".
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

int CProcessor4x8Device::GetLinkBehaviour(const CParameterValue& value)
{
    if (value.address.channel != kDeviceLevelChannel)
        return LinkBehaviour::Linked;
    // The lookup takes a family's row before the 4x8 one, so a family can change how a number
    // links. A number without a row stays on this device.
    const auto* row = FindCommandRow(value.address.parameter);
    return row ? row->linkBehaviour : LinkBehaviour::Local;
}

bool CProcessor4x8Device::IsChannelClipping(int channel)
{
    // The range test must come before the array access. The comparison is strict: a level of -100
    // is not clipping, -99 is. A disconnected device reports false whatever level its meters last
    // held.
    return IsConnected() && channel >= 0 && channel < kChannels &&
           m_current->levelMeters[channel].GetSettings().level > kClipLevel;
}

const CGainObj& CProcessor4x8Device::CrossPointGain(int input, int output) const
{
    return m_current->crossPoints[CSelvaSettings::CrossPoint(input, output)];
}

bool CProcessor4x8Device::HasLockedSettings() const
{
    if (m_current->HasLockedParameters())
        return true;
    // Walks the slots that exist, so it also works on a device made for loading whose slots are
    // not built yet.
    for (const CSelvaSettings& settings : m_presetSettings)
        if (settings.HasLockedParameters())
            return true;
    return false;
}

uint32_t CProcessor4x8Device::LockedFallbackBound() const
{
    return kLastLockedFirmware;
}

CProcessor4x8Base::SPeriods CProcessor4x8Device::Periods() const
{
    // The values are matched by position, so their order must follow the fields of SPeriods; two
    // swapped timeouts would still compile.
    return {kNameTimeoutUsb,      kNameTimeoutUdp,         CMessage::kDefaultTimeout,
            kAfterPushTimeoutUsb, kFirmwareStartTimeoutUsb, kFirmwareStartTimeoutUdp};
}

// --- The system file and snapshots -------------------------------------------

bool CProcessor4x8Device::Serialize(CXPArchive& ar)
{
    // Settings still to be built are the defaults the current ones hold
    // until the file is read over them.
    std::unique_ptr<CSelvaSettings> defaults;
    // True only for a device constructed with forLoading, which reserved room but built no slots.
    // Otherwise defaults stays null and the existing slots are used.
    if (m_presetSettings.size() < kPresetCount)
        defaults = std::make_unique<CSelvaSettings>(*m_current);
    if (!CDSPDevice::Serialize(ar)) {
        // Even a failed load leaves all hundred slots in place, so later access by slot index
        // stays within the vector.
        if (defaults)
            m_presetSettings.resize(kPresetCount, *defaults);
        return false;
    }
    SPresetStore<CDeviceInfo, CSelvaPresetHeader, CSelvaSettings> store{
        m_info, *m_current, m_currentHeader, m_presetHeaders, m_presetSettings, m_used};
    // Missing slots cannot be handed over as existing records, so the store gets the vector itself
    // and the defaults to build them from.
    if (defaults) {
        store.settings = {};
        store.unbuilt = &m_presetSettings;
        store.defaults = defaults.get();
    }
    if (!SerializePresetStore(ar, store))
        return false;
    if (!ar.IsStoring())
        ShowLoadedSystemFile();
    return true;
}

std::unique_ptr<CSnapshotBlob> CProcessor4x8Device::CreateSnapshotBlob()
{
    std::vector<uint8_t> bytes = CreateSettingsBlob(m_currentHeader, *m_current, false);
    // An empty result means no snapshot could be made; callers must expect null.
    if (bytes.empty())
        return nullptr;
    return std::make_unique<CSnapshotBlob>(GetId(), std::move(bytes));
}

void CProcessor4x8Device::ApplySnapshotBlob(const CSnapshotBlob& blob)
{
    ApplySettingsBlob(blob.data, m_currentHeader, *m_current);
    // The defeat words remember which bands were active in the settings just replaced, so keeping
    // them could bring back the wrong bands.
    m_eqDefeat.fill(0);
    m_eqDefeatWords.fill(0);
    // Sent whether or not the blob was taken: the device follows the
    // settings the program shows.
    QueueCurrentSettings();
    // The current settings now come from the snapshot, so no stored preset counts as current.
    m_info.currentPreset = 0;
    // Graphs are invalidated before the redraw is requested, so that they are computed again from
    // the new settings. Both steps are skipped when there is no panel to update.
    if (CProcessor4x8PanelHooks* hooks = PanelHooks())
        hooks->InvalidateGraphs();
    if (CControlPanelInterface* panel = GetBuiltControlPanel(); panel && GetCore())
        GetCore()->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(panel));
}

namespace {

// HasAesOutputs reads this list too: a code added here gains AES outputs as well as inputs unless
// it is excluded there.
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
    // Model 306 is the one listed code with AES inputs but no AES outputs; 305, for example, has
    // both.
    return modelCode != 306 && HasAesInputs(modelCode);
}
