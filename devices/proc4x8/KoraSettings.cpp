/*
 * Walks the audio objects of a first-generation preset to store, load, validate, unlock or
 * selectively recall them. Gains and delays lie in arrays shared by both sides, inputs first,
 * while the other objects have arrays for each side. Bands and cross-points sit in flat arrays
 * reached through index functions. Serialize drives ObjectFields, which alone fixes the order of
 * the stored objects.
 */
#include "devices/proc4x8/KoraSettings.h"

#include "core/codec/ObjectFieldStream.h"
#include "core/codec/XPArchive.h"
#include "devices/proc4x8/LockClearing.h"
#include "devices/shared/PresetHeaderFields.h"

// The order here is the stored format, so moving a line makes existing records unreadable. Gain
// and delay alternate for all channels, then each input follows as a block, then each output. An
// output's block ends with its cross-points from every input, although the array itself is ordered
// by input.
bool CKoraSettings::ObjectFields(CXPArchive& ar)
{
    CObjectFieldStream field(ar);
    for (int c = 0; c < kChannels; ++c) {
        field(gains[c]);
        field(delays[c]);
    }
    for (int i = 0; i < kInputs; ++i) {
        for (int b = 0; b < kInputBands; ++b)
            field(inputBands[InputBand(i, b)]);
        field(inputHighPass[i]);
        for (int b = 0; b < kDeqBands; ++b)
            field(inputDeqBands[DeqBand(i, b)]);
        field(compressors[i]);
    }
    for (int j = 0; j < kOutputs; ++j) {
        for (int b = 0; b < kOutputBands; ++b)
            field(outputBands[OutputBand(j, b)]);
        field(outputHighPass[j]);
        field(outputLowPass[j]);
        for (int b = 0; b < kDeqBands; ++b)
            field(outputDeqBands[DeqBand(j, b)]);
        field(limiters[j]);
        for (int i = 0; i < kInputs; ++i)
            field(crossPoints[CrossPoint(i, j)]);
    }
    return field.Whole();
}

bool CKoraSettings::Serialize(CXPArchive& ar)
{
    // The oldest accepted version is 1. A record of that version has its locks cleared, so
    // whatever it held in them has no effect.
    return SerializeObjectRecord(ar, *this, &CKoraSettings::ObjectFields, kVersion, 1u, "CKoraSettings::Serialize",
                                 [](CKoraSettings& settings, uint32_t version) {
                                     if (version == 1)
                                         settings.ClearLocks();
                                 });
}

// Stops at the first object that fails its own check.
bool CKoraSettings::IsValid() const
{
    for (int i = 0; i < kInputs; ++i) {
        if (!gains[i].IsValid() || !delays[i].IsValid() || !compressors[i].IsValid() || !inputHighPass[i].IsValid())
            return false;
        for (int b = 0; b < kInputBands; ++b)
            if (!inputBands[InputBand(i, b)].IsValid())
                return false;
        for (int b = 0; b < kDeqBands; ++b)
            if (!inputDeqBands[DeqBand(i, b)].IsValid())
                return false;
    }
    for (int j = 0; j < kOutputs; ++j) {
        // Output j follows the inputs in the shared arrays, so output 0 is channel 4.
        const int channel = kInputs + j;
        if (!gains[channel].IsValid() || !delays[channel].IsValid() || !outputHighPass[j].IsValid() ||
            !limiters[j].IsValid() || !outputLowPass[j].IsValid())
            return false;
        for (int b = 0; b < kOutputBands; ++b)
            if (!outputBands[OutputBand(j, b)].IsValid())
                return false;
        for (int b = 0; b < kDeqBands; ++b)
            if (!outputDeqBands[DeqBand(j, b)].IsValid())
                return false;
    }
    return true;
}

// Looks at the output side alone; a lock on an input object does not make it true.
bool CKoraSettings::HasLockedParameters() const
{
    for (int j = 0; j < kOutputs; ++j) {
        const int channel = kInputs + j;
        if (HasLock(gains[channel]) || HasLock(delays[channel]) || HasLock(outputHighPass[j]) ||
            HasLock(outputLowPass[j]) || HasLock(limiters[j]))
            return true;
        for (int b = 0; b < kOutputBands; ++b)
            if (HasLock(outputBands[OutputBand(j, b)]))
                return true;
    }
    return false;
}

// The member hides the free functions of the same name, so the calls need the leading colons to
// reach them.
void CKoraSettings::ClearLocks()
{
    ::ClearLocks(gains);
    ::ClearLocks(delays);
    ::ClearLocks(inputBands);
    ::ClearLocks(inputHighPass);
    ::ClearLocks(inputDeqBands);
    ::ClearLocks(compressors);
    ::ClearLocks(outputBands);
    ::ClearLocks(outputHighPass);
    ::ClearLocks(outputLowPass);
    ::ClearLocks(outputDeqBands);
    ::ClearLocks(limiters);
    ::ClearLocks(crossPoints);
}

// Each flag leaves out one part independently of the others; with none of the three set,
// everything is copied. With only kSkipOutputs set, the inputs and the whole matrix still come
// over, including cross-points that feed the skipped outputs.
void CKoraSettings::CopyForRecall(const CKoraSettings& from, uint32_t flags)
{
    if ((flags & RecallFlag::kSkipInputs) == 0) {
        for (int i = 0; i < kInputs; ++i) {
            // Gains and delays go one by one, because copying the whole array would overwrite the
            // side that a flag protects.
            gains[i] = from.gains[i];
            for (int b = 0; b < kInputBands; ++b)
                inputBands[InputBand(i, b)] = from.inputBands[InputBand(i, b)];
            inputHighPass[i] = from.inputHighPass[i];
            for (int b = 0; b < kDeqBands; ++b)
                inputDeqBands[DeqBand(i, b)] = from.inputDeqBands[DeqBand(i, b)];
            compressors[i] = from.compressors[i];
            delays[i] = from.delays[i];
        }
    }
    if ((flags & RecallFlag::kSkipMatrix) == 0)
        crossPoints = from.crossPoints;
    if ((flags & RecallFlag::kSkipOutputs) == 0) {
        for (int j = 0; j < kOutputs; ++j) {
            const int c = kInputs + j;
            gains[c] = from.gains[c];
            for (int b = 0; b < kOutputBands; ++b)
                outputBands[OutputBand(j, b)] = from.outputBands[OutputBand(j, b)];
            outputHighPass[j] = from.outputHighPass[j];
            outputLowPass[j] = from.outputLowPass[j];
            for (int b = 0; b < kDeqBands; ++b)
                outputDeqBands[DeqBand(j, b)] = from.outputDeqBands[DeqBand(j, b)];
            limiters[j] = from.limiters[j];
            delays[c] = from.delays[c];
        }
    }
}
