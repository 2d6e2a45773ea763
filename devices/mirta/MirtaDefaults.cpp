/*
 * Builds the factory state of a settings record and its preset header from the model code alone.
 * InitDefaultSettings first runs ResetChannels over the channel processing, then reduces the local
 * and network matrices to their diagonals, and last fills in the header. ResetChannels also works
 * by itself and leaves both matrices as they were. The amplifier test affects the limiter
 * reference of the first outputs and the style of the channel names.
 */
#include "devices/mirta/MirtaDefaults.h"

#include <cstdio>

#include "core/system/DSPDevice.h"
#include "devices/mirta/MirtaPresetHeader.h"
#include "devices/mirta/MirtaSettings.h"
#include "devices/shared/DefaultObjects.h"

namespace MirtaDefaults {

namespace {

void SetMeter(CMeterObj& meter, int32_t level)
{
    meter.SetSettings({.level = level});
}

// One diagonal route per output: every other cross-point muted.
void ResetMatrix(std::array<CGainObj, CMirtaSettings::kInputs * CMirtaSettings::kOutputs>& matrix, int output)
{
    for (int i = 0; i < CMirtaSettings::kInputs; ++i) {
        CGainObj& cross = matrix[CMirtaSettings::CrossPoint(i, output)];
        cross.Reset();
        // Mute is added to the settings just reset, so the rest of the cross-point stays at its
        // default. For output 3, input 3 stays open while inputs 0-2 and 4-7 are muted.
        if (i != output) {
            auto g = cross.GetSettings();
            g.flags |= CGainObj::kMute;
            cross.SetSettings(g);
        }
    }
}

} // namespace

std::string DefaultChannelName(int channel, bool amplifier)
{
    const bool input = channel < CMirtaPresetHeader::kInputs;
    // Outputs count from zero again: channel 9 gives n = 1, so "Output 2", or "Output B" on an
    // amplifier.
    const int n = input ? channel : channel - CMirtaPresetHeader::kInputs;
    char text[16];
    if (amplifier)
        std::snprintf(text, sizeof text, input ? "Input %c" : "Output %c", 'A' + n);
    else
        std::snprintf(text, sizeof text, input ? "Input %d" : "Output %d", n + 1);
    return text;
}

void ResetChannels(int32_t modelCode, CMirtaSettings& s)
{
    using DefaultObjects::ResetCrossover;
    using DefaultObjects::ResetDynamics;
    const bool amplifier = CDSPDevice::IsAmplifierModel(modelCode);
    for (int c = 0; c < CMirtaSettings::kChannels; ++c) {
        s.gains[c].Reset();
        s.delays[c].Reset();
        SetMeter(s.levelMeters[c], kMeterFloor);
    }
    for (int i = 0; i < CMirtaSettings::kInputs; ++i) {
        // Frequencies are in hundredths of a hertz, so 3175 is 31.75 Hz. The table is indexed by
        // band and needs an entry for each one.
        for (int b = 0; b < CMirtaSettings::kInputBands; ++b)
            s.inputBands[CMirtaSettings::InputBand(i, b)].SetDefaultFrequency(kInputBandFrequencies[b]);
        ResetCrossover(s.inputHighPass[i], kHighPassFrequency, kHighPassType, 0);
        for (int b = 0; b < CMirtaSettings::kDeqBands; ++b)
            ResetDynamics(s.deqBands[CMirtaSettings::DeqBand(i, b)], kReferenceLevel);
        ResetDynamics(s.compressors[i], kReferenceLevel);
        SetMeter(s.inputReductionMeters[i], kMeterFloor);
    }
    for (int j = 0; j < CMirtaSettings::kOutputs; ++j) {
        for (int b = 0; b < CMirtaSettings::kOutputBands; ++b)
            s.outputBands[CMirtaSettings::OutputBand(j, b)].SetDefaultFrequency(kOutputBandFrequencies[b]);
        ResetCrossover(s.outputHighPass[j], kHighPassFrequency, kHighPassType, 0);
        ResetCrossover(s.outputLowPass[j], kLowPassFrequency, kLowPassType, 1);
        // Amplifier outputs 0-3 take 1400, the others 2200. GetLimiterReference splits at channel
        // 12, which is output 4 after the 8 inputs, so the two have to change together.
        ResetDynamics(s.limiters[j],
                      amplifier && j < kAmplifierOutputs ? kAmplifierLimiterReference : kReferenceLevel);
        s.offsetGains[j].Reset();
    }
}

void InitDefaultSettings(int32_t modelCode, CMirtaSettings& s, CMirtaPresetHeader& header, const std::string& name)
{
    const bool amplifier = CDSPDevice::IsAmplifierModel(modelCode);
    ResetChannels(modelCode, s);
    for (int j = 0; j < CMirtaSettings::kOutputs; ++j) {
        ResetMatrix(s.localMatrix, j);
        ResetMatrix(s.networkMatrix, j);
    }

    header.SetRoutingMode(0);
    header.sampleRate = CMirtaPresetHeader::kSampleRate;
    header.SetDefaultMasks();
    for (int c = 0; c < CMirtaPresetHeader::kChannels; ++c)
        header.SetChannelName(c, DefaultChannelName(c, amplifier));
    header.SetName(name);
}

} // namespace MirtaDefaults
