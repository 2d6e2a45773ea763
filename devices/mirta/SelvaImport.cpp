/*
 * Turns a Selva preset into a Mirta one in two separate functions. InitTemporaries puts a Selva
 * header and settings into their default state, and MapPreset copies such a pair into the Mirta
 * form. The two families differ in their number of inputs, so outputs change channel number on the
 * way and the extra Mirta inputs are muted in the matrix. Both functions work on the objects
 * passed in and keep no state between calls.
 */
#include "devices/mirta/SelvaImport.h"

#include "devices/mirta/MirtaDefaults.h"
#include "devices/shared/DefaultObjects.h"

namespace SelvaImport {

namespace {

constexpr int kSelvaInputs = CSelvaSettings::kInputs;
constexpr int kOutputs = CSelvaSettings::kOutputs;
constexpr int kMirtaInputs = CMirtaSettings::kInputs;

} // namespace

void InitTemporaries(CSelvaPresetHeader& header, CSelvaSettings& s, bool amplifier)
{
    using namespace DefaultObjects;
    using namespace MirtaDefaults;
    header = CSelvaPresetHeader();
    // Must follow the assignment above, which would otherwise put the rate back to the header's
    // own default.
    header.sampleRate = 96000;
    for (int c = 0; c < CSelvaSettings::kChannels; ++c) {
        s.gains[c].Reset();
        s.delays[c].Reset();
    }
    for (int i = 0; i < kSelvaInputs; ++i) {
        for (int b = 0; b < CSelvaSettings::kInputBands; ++b)
            s.inputBands[CSelvaSettings::InputBand(i, b)].SetDefaultFrequency(kInputBandFrequencies[b]);
        ResetCrossover(s.inputHighPass[i], kHighPassFrequency, kHighPassType, 0);
        for (int b = 0; b < CSelvaSettings::kDeqBands; ++b)
            ResetDynamics(s.deqBands[CSelvaSettings::DeqBand(i, b)], kReferenceLevel);
        ResetDynamics(s.compressors[i], kReferenceLevel);
    }
    for (int j = 0; j < kOutputs; ++j) {
        for (int b = 0; b < CSelvaSettings::kOutputBands; ++b)
            s.outputBands[CSelvaSettings::OutputBand(j, b)].SetDefaultFrequency(kOutputBandFrequencies[b]);
        ResetCrossover(s.outputHighPass[j], kHighPassFrequency, kHighPassType, 0);
        ResetCrossover(s.outputLowPass[j], kLowPassFrequency, kLowPassType, 1);
        // Only the first kAmplifierOutputs outputs of an amplifier get the amplifier's limiter
        // reference; its remaining outputs use the common one.
        const bool stage = amplifier && j < kAmplifierOutputs;
        ResetDynamics(s.limiters[j], stage ? kAmplifierLimiterReference : kReferenceLevel);
        for (int i = 0; i < kSelvaInputs; ++i)
            s.crossPoints[CSelvaSettings::CrossPoint(i, j)].Reset();
    }
}

// Overwrites only what the Selva preset has. Offset gains, the network matrix, the extra inputs'
// own objects and the rest of the header keep what the target held, so the target must be in a
// defined state beforehand. The source is not changed.
void MapPreset(CMirtaPresetHeader& to, CMirtaSettings& t, const CSelvaPresetHeader& from, const CSelvaSettings& f)
{
    for (int i = 0; i < kSelvaInputs; ++i) {
        t.gains[i] = f.gains[i];
        t.delays[i] = f.delays[i];
        // The band count is the target's, but the index is worked out by each class for its own
        // array, since the layouts need not agree.
        for (int b = 0; b < CMirtaSettings::kInputBands; ++b)
            t.inputBands[CMirtaSettings::InputBand(i, b)] = f.inputBands[CSelvaSettings::InputBand(i, b)];
        t.inputHighPass[i] = f.inputHighPass[i];
        // The Mirta inputs have two dynamic EQ bands: the third is dropped.
        for (int b = 0; b < CMirtaSettings::kDeqBands; ++b)
            t.deqBands[CMirtaSettings::DeqBand(i, b)] = f.deqBands[CSelvaSettings::DeqBand(i, b)];
        t.compressors[i] = f.compressors[i];
        // The mask's value is taken as it stands; only the slot it is stored in can change.
        to.linkMasks[i] = from.linkMasks[i];
        to.channelNames[i] = from.channelNames[i];
    }
    for (int j = 0; j < kOutputs; ++j) {
        // Outputs start after the inputs on both sides, so the channel numbers differ: output 2 is
        // Mirta channel 10, but kSelvaInputs + 2 in the source.
        const int c = kMirtaInputs + j;
        t.gains[c] = f.gains[kSelvaInputs + j];
        t.delays[c] = f.delays[kSelvaInputs + j];
        for (int b = 0; b < CMirtaSettings::kOutputBands; ++b)
            t.outputBands[CMirtaSettings::OutputBand(j, b)] = f.outputBands[CSelvaSettings::OutputBand(j, b)];
        t.outputHighPass[j] = f.outputHighPass[j];
        t.outputLowPass[j] = f.outputLowPass[j];
        t.limiters[j] = f.limiters[j];
        for (int i = 0; i < kSelvaInputs; ++i)
            t.localMatrix[CMirtaSettings::CrossPoint(i, j)] = f.crossPoints[CSelvaSettings::CrossPoint(i, j)];
        // Inputs the Selva lacks are muted towards this output, so they add nothing to the
        // imported mix. The cross-point's gain and other flags are read first and written back
        // unchanged.
        for (int i = kSelvaInputs; i < kMirtaInputs; ++i) {
            CGainObj& cross = t.localMatrix[CMirtaSettings::CrossPoint(i, j)];
            auto g = cross.GetSettings();
            g.flags |= CGainObj::kMute;
            cross.SetSettings(g);
        }
        to.linkMasks[c] = from.linkMasks[kSelvaInputs + j];
        to.channelNames[c] = from.channelNames[kSelvaInputs + j];
    }
    to.name = from.name;
}

} // namespace SelvaImport
