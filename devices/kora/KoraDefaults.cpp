// The family's factory defaults of one settings slot.
#include <cstdio>

#include "core/system/DSPDevice.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraModels.h"
#include "devices/shared/DefaultObjects.h"

namespace {

using DefaultObjects::ResetCrossover;
using DefaultObjects::ResetDynamics;
using S = CKoraSettings;

constexpr uint32_t kHighPassFrequency = 1000;
constexpr uint32_t kLowPassFrequency = 2000000;
constexpr int32_t kHighPassType = 108;
constexpr int32_t kLowPassType = 208;
constexpr int32_t kMeterFloor = -6000;

// Replaces the meter's whole settings record; the fields not named here take their initial values.
void SetMeter(CMeterObj& meter, int32_t level)
{
    meter.SetSettings({.level = level});
}

} // namespace

// The loops run over the family's full channel counts, not the model's, so a six-output model also
// has defaults in the outputs it does not use.
void CKoraDevice::InitDefaultSettings(int32_t modelCode, CKoraSettings& s, CKoraPresetHeader& header,
                                      const std::string& name)
{
    // The DEQ bands and input compressors start from the model's full-scale level, the output
    // limiters from a level of their own.
    const int32_t reference = CDSPDevice::GetFullScaleLevel(modelCode);
    const int32_t limiterReference = KoraModels::LimiterLevel(modelCode);
    for (int c = 0; c < S::kChannels; ++c) {
        s.gains[c].Reset();
        s.delays[c].Reset();
        SetMeter(s.levelMeters[c], kMeterFloor);
    }
    for (int i = 0; i < S::kInputs; ++i) {
        for (int b = 0; b < S::kInputBands; ++b)
            s.inputBands[S::InputBand(i, b)].SetDefaultFrequency(S::kBandFrequencies[b]);
        ResetCrossover(s.inputHighPass[i], kHighPassFrequency, kHighPassType, 0);
        for (int b = 0; b < S::kDeqBands; ++b)
            ResetDynamics(s.inputDeqBands[S::DeqBand(i, b)], reference);
        ResetDynamics(s.compressors[i], reference);
        SetMeter(s.inputReductionMeters[i], kMeterFloor);
    }
    for (int o = 0; o < S::kOutputs; ++o) {
        for (int b = 0; b < S::kOutputBands; ++b)
            s.outputBands[S::OutputBand(o, b)].SetDefaultFrequency(S::kBandFrequencies[b]);
        ResetCrossover(s.outputHighPass[o], kHighPassFrequency, kHighPassType, 0);
        ResetCrossover(s.outputLowPass[o], kLowPassFrequency, kLowPassType, 1);
        for (int b = 0; b < S::kDeqBands; ++b)
            ResetDynamics(s.outputDeqBands[S::DeqBand(o, b)], reference);
        ResetDynamics(s.limiters[o], limiterReference);
        // Inputs A and C feed the odd outputs, B and D the even ones.
        for (int i = 0; i < S::kInputs; ++i) {
            CGainObj& cross = s.crossPoints[S::CrossPoint(i, o)];
            cross.Reset();
            // Equal parity stays open. Output index 2 keeps inputs 0 and 2 (A and C) and has 1 and
            // 3 (B and D) muted.
            if (i % 2 != o % 2) {
                // The settings are read back and only the mute flag added, so the gain that Reset
                // gave the cross point survives.
                auto g = cross.GetSettings();
                g.flags |= CGainObj::kMute;
                cross.SetSettings(g);
            }
        }
    }

    // Mode 0 is the one in which the panel shows the matrix as mixing knobs, which suits the cross
    // points set above.
    header.routingMode = 0;
    header.sampleRate = KoraModels::SampleRate(modelCode);
    header.SetDefaultLinkMasks();
    const bool amplifier = CDSPDevice::IsAmplifierModel(modelCode);
    // Inputs are lettered on every model, outputs only on amplifiers: channel 5 becomes "Output B"
    // there and "Output 2" elsewhere. The longest name, with its terminator, fits the 16 bytes.
    for (int c = 0; c < S::kChannels; ++c) {
        char text[16];
        if (c < S::kInputs)
            std::snprintf(text, sizeof text, "Input %c", 'A' + c);
        else if (amplifier)
            std::snprintf(text, sizeof text, "Output %c", 'A' + (c - S::kInputs));
        else
            std::snprintf(text, sizeof text, "Output %d", c - S::kInputs + 1);
        header.SetChannelName(c, text);
    }
    header.SetName(name);
}
