#include "devices/quenta/QuentaDefaults.h"

#include "devices/quenta/QuentaPresetHeader.h"
#include "devices/quenta/QuentaSettings.h"

namespace {

constexpr int32_t kEmptyMeter = -6000;

CFilterObj::SSettings Crossover(uint32_t frequency, int32_t type, bool bypassed)
{
    CFilterObj::SSettings s;
    s.gain = 0;
    s.frequency = frequency;
    s.q = 100;
    s.type = type;
    s.bypass = bypassed ? 1 : 0;
    s.lock = 0;
    return s;
}

} // namespace

void InitQuentaDefaults(CQuentaSettings& settings, CQuentaPresetHeader& header, const std::string& name,
                        bool amplifier)
{
    for (int o = 0; o < CQuentaSettings::kOutputs; ++o) {
        settings.outputGains[o].Reset();
        settings.offsetGains[o].Reset();
        settings.delays[o].Reset();
        settings.outputMeters[o].SetSettings({kEmptyMeter});
        for (int b = 0; b < CQuentaSettings::kBands; ++b)
            settings.bands[CQuentaSettings::Band(o, b)].SetDefaultFrequency(kQuentaBandFrequencies[b]);
        settings.highPass[o].SetSettings(Crossover(1000, 108, false));
        settings.lowPass[o].SetSettings(Crossover(2000000, 208, true));
        CLimiterObj& limiter = settings.limiters[o];
        limiter.Reset();
        auto s = limiter.GetSettings();
        s.threshold = kQuentaLimiterDefault;
        limiter.SetSettings(s);
        limiter.SetReferenceLevel(kQuentaLimiterDefault);
        settings.inputGains[o].Reset();
        for (int i = 0; i < CQuentaSettings::kInputs; ++i) {
            CGainObj& point = settings.crossPoints[CQuentaSettings::CrossPoint(i, o)];
            point.Reset();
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
        const std::string label = amplifier ? std::string(1, static_cast<char>('A' + o)) : std::to_string(o + 1);
        header.SetOutputName(o, "Output " + label);
    }
    header.SetName(name);
}
