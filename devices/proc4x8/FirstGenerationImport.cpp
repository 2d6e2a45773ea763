/*
 * Carries first-generation presets into second-generation records. InitTemporaries prepares the
 * records a file is read over; MapPreset and PasteDevice then move the result across. Both rely on
 * MapSettings for the audio objects and MapHeaderCommon for the shared header, and differ in what
 * they do with the remaining fields: MapPreset expects a target already at its defaults, while
 * PasteDevice works over live records and resets the extra bands itself.
 */
#include "devices/proc4x8/FirstGenerationImport.h"

#include <array>

#include "devices/shared/DefaultObjects.h"

namespace FirstGenerationImport {

namespace {

using DefaultObjects::ResetCrossover;
using DefaultObjects::ResetDynamics;

constexpr const auto& kBandFrequencies = CKoraSettings::kBandFrequencies;
constexpr int32_t kLimiterReference = 2200;

// Copies each object to the same channel and band. The band arrays are flat and the generations
// differ in bands per channel, so each side uses its own index function; a straight array copy
// would put bands on the wrong channels. The loops stop at the first generation's counts and leave
// further bands to the callers.
void MapSettings(CSelvaSettings& to, const CKoraSettings& from)
{
    for (int c = 0; c < CKoraSettings::kChannels; ++c) {
        to.gains[c] = from.gains[c];
        to.delays[c] = from.delays[c];
    }
    for (int i = 0; i < CKoraSettings::kInputs; ++i) {
        for (int b = 0; b < CKoraSettings::kInputBands; ++b)
            to.inputBands[CSelvaSettings::InputBand(i, b)] = from.inputBands[CKoraSettings::InputBand(i, b)];
        to.inputHighPass[i] = from.inputHighPass[i];
        for (int b = 0; b < CKoraSettings::kDeqBands; ++b)
            to.deqBands[CSelvaSettings::DeqBand(i, b)] = from.inputDeqBands[CKoraSettings::DeqBand(i, b)];
        to.compressors[i] = from.compressors[i];
        to.compressors[i].SetReferenceLevel(from.compressors[i].GetReferenceLevel());
    }
    for (int j = 0; j < CKoraSettings::kOutputs; ++j) {
        for (int b = 0; b < CKoraSettings::kOutputBands; ++b)
            to.outputBands[CSelvaSettings::OutputBand(j, b)] = from.outputBands[CKoraSettings::OutputBand(j, b)];
        to.outputHighPass[j] = from.outputHighPass[j];
        to.outputLowPass[j] = from.outputLowPass[j];
        to.limiters[j] = from.limiters[j];
    }
    // Both generations index cross-points input-major.
    for (std::size_t x = 0; x < from.crossPoints.size(); ++x)
        to.crossPoints[x] = from.crossPoints[x];
}

// Works on the shared base header. FIR is switched off explicitly, because a paste target may have
// it running. Sample rate and routing mode are left out, since only MapPreset takes them over.
void MapHeaderCommon(CPresetHeader4x8& to, const CPresetHeader4x8& from)
{
    to.name = from.name;
    to.channelNames = from.channelNames;
    to.reserved212 = from.reserved212;
    to.recallFlags = from.recallFlags;
    to.reserved224 = from.reserved224;
    to.linkMasks = from.linkMasks;
    to.firOptions = 0;
    to.firMode = 0;
    to.firMask = 0;
}

} // namespace

void InitTemporaries(CKoraPresetHeader& header, CKoraSettings& s, int32_t fullScaleLevel)
{
    header = CKoraPresetHeader();
    // Must follow the header reset, which would otherwise overwrite it.
    header.sampleRate = 96000;
    for (int c = 0; c < CKoraSettings::kChannels; ++c) {
        s.gains[c].Reset();
        s.delays[c].Reset();
    }
    for (int i = 0; i < CKoraSettings::kInputs; ++i) {
        for (int b = 0; b < CKoraSettings::kInputBands; ++b)
            s.inputBands[CKoraSettings::InputBand(i, b)].SetDefaultFrequency(kBandFrequencies[b]);
        ResetCrossover(s.inputHighPass[i], 1000, 108, 0);
        for (int b = 0; b < CKoraSettings::kDeqBands; ++b)
            ResetDynamics(s.inputDeqBands[CKoraSettings::DeqBand(i, b)], fullScaleLevel);
        ResetDynamics(s.compressors[i], fullScaleLevel);
    }
    for (int j = 0; j < CKoraSettings::kOutputs; ++j) {
        for (int b = 0; b < CKoraSettings::kOutputBands; ++b)
            s.outputBands[CKoraSettings::OutputBand(j, b)].SetDefaultFrequency(kBandFrequencies[b]);
        ResetCrossover(s.outputHighPass[j], 1000, 108, 0);
        ResetCrossover(s.outputLowPass[j], 2000000, 208, 1);
        // The mapping drops these bands, but the first-generation record still stores and
        // validates them, so they need defaults too.
        for (int b = 0; b < CKoraSettings::kDeqBands; ++b)
            ResetDynamics(s.outputDeqBands[CKoraSettings::DeqBand(j, b)], fullScaleLevel);
        // Limiters start from their own fixed level and do not follow fullScaleLevel.
        ResetDynamics(s.limiters[j], kLimiterReference);
    }
    for (CGainObj& cross : s.crossPoints)
        cross.Reset();
}

void MapPreset(CSelvaPresetHeader& to, CSelvaSettings& toSettings, const CKoraPresetHeader& from,
               const CKoraSettings& fromSettings)
{
    MapSettings(toSettings, fromSettings);
    MapHeaderCommon(to, from);
    to.sampleRate = from.sampleRate;
    to.routingMode = from.routingMode;
    // With FIR off no output needs aligning, so the delays go to zero as well.
    to.firDelays.fill(0);
}

void PasteDevice(CSelvaPresetHeader& to, CSelvaSettings& s, const CKoraPresetHeader& from,
                 const CKoraSettings& fromSettings)
{
    MapSettings(s, fromSettings);
    for (int i = 0; i < CSelvaSettings::kInputs; ++i) {
        // Starts where the first generation's bands end, so the bands just mapped survive. Without
        // the reset, the target's old extra bands would keep shaping the pasted sound.
        for (int b = CKoraSettings::kInputBands; b < CSelvaSettings::kInputBands; ++b)
            s.inputBands[CSelvaSettings::InputBand(i, b)].Reset();
        for (int b = CKoraSettings::kDeqBands; b < CSelvaSettings::kDeqBands; ++b)
            s.deqBands[CSelvaSettings::DeqBand(i, b)].Reset();
    }
    for (int j = 0; j < CSelvaSettings::kOutputs; ++j)
        for (int b = CKoraSettings::kOutputBands; b < CSelvaSettings::kOutputBands; ++b)
            s.outputBands[CSelvaSettings::OutputBand(j, b)].Reset();
    MapHeaderCommon(to, from);
}

} // namespace FirstGenerationImport
