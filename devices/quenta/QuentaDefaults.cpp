/*
 * Puts one settings object and one header into their starting state in place. One pass over the
 * outputs resets each output's records together with its matrix points, and the header then gets
 * its mode, sample rate, masks and names. Nothing is sent to a device from here; that is left to
 * the caller.
 */
#include "devices/quenta/QuentaDefaults.h"

#include "devices/quenta/QuentaPresetHeader.h"
#include "devices/quenta/QuentaSettings.h"
#include "devices/shared/DefaultObjects.h"

namespace {

constexpr int32_t kEmptyMeter = -6000;
// In 0.01 Hz like the band table, so 1000 is 10 Hz and the 2000000 below is 20 kHz.
constexpr uint32_t kHighPassFrequency = 1000;
constexpr uint32_t kLowPassFrequency = 2000000;
constexpr int32_t kHighPassType = 108;
constexpr int32_t kLowPassType = 208;

} // namespace

void InitQuentaDefaults(CQuentaSettings& settings, CQuentaPresetHeader& header, const std::string& name,
                        bool amplifier)
{
    for (int o = 0; o < CQuentaSettings::kOutputs; ++o) {
        settings.outputGains[o].Reset();
        settings.offsetGains[o].Reset();
        settings.delays[o].Reset();
        settings.outputMeters[o].SetSettings({.level = kEmptyMeter});
        for (int b = 0; b < CQuentaSettings::kBands; ++b)
            settings.bands[CQuentaSettings::Band(o, b)].SetDefaultFrequency(kQuentaBandFrequencies[b]);
        DefaultObjects::ResetCrossover(settings.highPass[o], kHighPassFrequency, kHighPassType, 0);
        DefaultObjects::ResetCrossover(settings.lowPass[o], kLowPassFrequency, kLowPassType, 1);
        DefaultObjects::ResetDynamics(settings.limiters[o], kQuentaLimiterDefault);
        settings.inputGains[o].Reset();
        for (int i = 0; i < CQuentaSettings::kInputs; ++i) {
            CGainObj& point = settings.crossPoints[CQuentaSettings::CrossPoint(i, o)];
            point.Reset();
            // Only the diagonal stays open: input 3 feeds output 3, while its point to output 4 is
            // muted. The flag is added after Reset, which would otherwise wipe it.
            if (i != o) {
                auto g = point.GetSettings();
                g.flags |= CGainObj::kMute;
                point.SetSettings(g);
            }
        }
    }
    header.modeByte = 0;
    header.sampleRate = 96000;
    header.SetDefaultMasks();
    for (int o = 0; o < CQuentaPresetHeader::kOutputCount; ++o) {
        // Index 2 gives "Output C" on an amplifier and "Output 3" elsewhere.
        const std::string label = amplifier ? std::string(1, static_cast<char>('A' + o)) : std::to_string(o + 1);
        header.SetOutputName(o, "Output " + label);
    }
    header.SetName(name);
}
