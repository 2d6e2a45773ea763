/*
 * Fills a settings record and its header with the family's default values, in place and through
 * the caller's references. The loops run over the record's full capacity, while the model supplies
 * just the two reference levels that the dynamics are reset against. Channel objects come first,
 * then the input and output sides with their crosspoints, then the links and names. No lock is
 * taken and nothing is sent; both are left to the caller.
 */
#include "devices/loma/LomaDefaults.h"

#include <cstdint>

#include "devices/loma/LomaModels.h"
#include "devices/loma/LomaPresetHeader.h"
#include "devices/loma/LomaSettings.h"
#include "devices/shared/DefaultObjects.h"

using DefaultObjects::ResetCrossover;
using DefaultObjects::ResetDynamics;

namespace {

// Read in the hundredths of a hertz that the crossover constants below use, 6350 is 63.5 Hz and
// 200000 is 2 kHz, about an octave a step.
constexpr uint32_t kInputBandFrequencies[CLomaSettings::kInputBands] = {6350, 12500, 25000, 50000, 100000, 200000};
constexpr uint32_t kOutputBandFrequencies[CLomaSettings::kOutputBands] = {6350,   12500,  25000,  50000,
                                                                          100000, 200000, 400000, 800000};
constexpr uint32_t kHighPassFrequency = 1000;   // 10 Hz
constexpr uint32_t kLowPassFrequency = 2000000; // 20 kHz
constexpr int32_t kHighPassType = 108;
constexpr int32_t kLowPassType = 208;
// CLomaDevice::GetMeterLevel divides levels by 100, so this is -60 dB.
constexpr int32_t kMeterFloor = -6000;

void SetMeter(CMeterObj& meter, int32_t level)
{
    // Read, changed and written back whole, so the meter's other settings keep their values.
    auto s = meter.GetSettings();
    s.level = level;
    meter.SetSettings(s);
}

} // namespace

void ResetLomaPresetRecords(CLomaSettings& s, CLomaPresetHeader& header, const std::string& name,
                            const SLomaModel& model)
{
    for (int c = 0; c < CLomaSettings::kChannels; ++c) {
        s.gains[c].Reset();
        s.delays[c].Reset();
        SetMeter(s.levelMeters[c], kMeterFloor);
    }
    for (int i = 0; i < CLomaSettings::kInputs; ++i) {
        for (int b = 0; b < CLomaSettings::kInputBands; ++b)
            s.inputBands[CLomaSettings::InputBand(i, b)].SetDefaultFrequency(kInputBandFrequencies[b]);
        ResetCrossover(s.inputHighPass[i], kHighPassFrequency, kHighPassType, 0);
        for (int b = 0; b < CLomaSettings::kDeqBands; ++b)
            s.inputDeqBands[CLomaSettings::DeqBand(i, b)].Reset();
        ResetDynamics(s.compressors[i], model.inputReferenceLevel);
        SetMeter(s.inputDynamicsMeters[i], kMeterFloor);
    }
    for (int o = 0; o < CLomaSettings::kOutputs; ++o) {
        for (int b = 0; b < CLomaSettings::kOutputBands; ++b)
            s.outputBands[CLomaSettings::OutputBand(o, b)].SetDefaultFrequency(kOutputBandFrequencies[b]);
        ResetCrossover(s.outputHighPass[o], kHighPassFrequency, kHighPassType, 0);
        ResetCrossover(s.outputLowPass[o], kLowPassFrequency, kLowPassType, 1);
        for (int b = 0; b < CLomaSettings::kDeqBands; ++b)
            s.outputDeqBands[CLomaSettings::DeqBand(o, b)].Reset();
        ResetDynamics(s.limiters[o], model.outputReferenceLevel);
        for (int i = 0; i < CLomaSettings::kInputs; ++i)
            s.crossPoints[CLomaSettings::CrossPoint(i, o)].Reset();
    }

    header.SetDefaultLinkMasks();
    // One pass names a slot on each side: k = 1 gives "Input B" in slot 1 and "Output 2" in slot
    // kSideSlots + 1.
    for (int k = 0; k < CLomaPresetHeader::kSideSlots; ++k) {
        header.SetChannelName(k, "Input " + std::string(1, static_cast<char>('A' + k)));
        header.SetChannelName(CLomaPresetHeader::kSideSlots + k, "Output " + std::to_string(k + 1));
    }
    header.SetName(name);
}
