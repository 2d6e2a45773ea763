/*
 * Stores, checks, unlocks and partly copies the processing objects of one preset. Serialize passes
 * ObjectFields on as a member pointer, so loading and storing share one walk over the objects. The
 * other methods go through the arrays by themselves, so a new kind of object has to be added to
 * them one by one. Gains and delays are indexed by channel, with the outputs after the eight
 * inputs, while the other output objects are indexed by the output itself. Meters take no part in
 * any of these methods.
 */
#include "devices/mirta/MirtaSettings.h"

#include "core/codec/ObjectFieldStream.h"
#include "core/codec/XPArchive.h"
#include "devices/proc4x8/LockClearing.h"
#include "devices/shared/PresetHeaderFields.h"

// The order of the calls is the record's layout, with no names or tags written here. Moving,
// adding or removing a field makes stored records of the same version unreadable.
bool CMirtaSettings::ObjectFields(CXPArchive& ar)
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
            field(deqBands[DeqBand(i, b)]);
        field(compressors[i]);
    }
    for (int j = 0; j < kOutputs; ++j) {
        for (int b = 0; b < kOutputBands; ++b)
            field(outputBands[OutputBand(j, b)]);
        field(outputHighPass[j]);
        field(outputLowPass[j]);
        field(offsetGains[j]);
        field(limiters[j]);
        // The record goes output by output while the array is laid out input by input. For output
        // 1 this visits elements 1, 9, 17 and so on up to 57, so the matrix cannot be replaced by
        // one straight run over the array.
        for (int i = 0; i < kInputs; ++i)
            field(localMatrix[CrossPoint(i, j)]);
        for (int i = 0; i < kInputs; ++i)
            field(networkMatrix[CrossPoint(i, j)]);
    }
    return field.Whole();
}

bool CMirtaSettings::Serialize(CXPArchive& ar)
{
    return SerializeObjectRecord(ar, *this, &CMirtaSettings::ObjectFields, kVersion, kVersion, "CMirtaSettings::Serialize");
}

// Stops at the first object that fails its own range test.
bool CMirtaSettings::IsValid() const
{
    for (int i = 0; i < kInputs; ++i) {
        if (!gains[i].IsValid() || !delays[i].IsValid() || !compressors[i].IsValid() || !inputHighPass[i].IsValid())
            return false;
        for (int b = 0; b < kInputBands; ++b)
            if (!inputBands[InputBand(i, b)].IsValid())
                return false;
        for (int b = 0; b < kDeqBands; ++b)
            if (!deqBands[DeqBand(i, b)].IsValid())
                return false;
    }
    for (int j = 0; j < kOutputs; ++j) {
        // Output 3 has its gain and delay at channel 11, but its offset gain, limiter and filters
        // at index 3.
        const int channel = kInputs + j;
        if (!gains[channel].IsValid() || !delays[channel].IsValid() || !offsetGains[j].IsValid() ||
            !limiters[j].IsValid() || !outputHighPass[j].IsValid() || !outputLowPass[j].IsValid())
            return false;
        for (int b = 0; b < kOutputBands; ++b)
            if (!outputBands[OutputBand(j, b)].IsValid())
                return false;
    }
    return true;
}

// False does not mean that no lock exists: one on an input or a cross-point goes unreported.
// ClearLocks reaches further than this test, so calling it only when this is true would leave such
// locks in place.
bool CMirtaSettings::HasLockedParameters() const
{
    for (int j = 0; j < kOutputs; ++j) {
        const int channel = kInputs + j;
        if (HasLock(gains[channel]) || HasLock(offsetGains[j]) || HasLock(delays[channel]) ||
            HasLock(outputHighPass[j]) || HasLock(outputLowPass[j]) || HasLock(limiters[j]))
            return true;
        for (int b = 0; b < kOutputBands; ++b)
            if (HasLock(outputBands[OutputBand(j, b)]))
                return true;
    }
    return false;
}

// The leading :: is needed because this method's name hides the free functions, and an unqualified
// call would not find them.
void CMirtaSettings::ClearLocks()
{
    ::ClearLocks(gains);
    ::ClearLocks(offsetGains);
    ::ClearLocks(delays);
    ::ClearLocks(inputBands);
    ::ClearLocks(inputHighPass);
    ::ClearLocks(deqBands);
    ::ClearLocks(compressors);
    ::ClearLocks(outputBands);
    ::ClearLocks(outputHighPass);
    ::ClearLocks(outputLowPass);
    ::ClearLocks(limiters);
    ::ClearLocks(localMatrix);
}

// The three parts are decided independently. Flags 0xA, which is 0x2 and 0x8, leave inputs and
// outputs alone and take the two matrices.
void CMirtaSettings::CopyForRecall(const CMirtaSettings& from, uint32_t flags)
{
    if (RecallsInputs(flags)) {
        for (int i = 0; i < kInputs; ++i) {
            gains[i] = from.gains[i];
            delays[i] = from.delays[i];
            compressors[i] = from.compressors[i];
            for (int b = 0; b < kInputBands; ++b)
                inputBands[InputBand(i, b)] = from.inputBands[InputBand(i, b)];
            inputHighPass[i] = from.inputHighPass[i];
            for (int b = 0; b < kDeqBands; ++b)
                deqBands[DeqBand(i, b)] = from.deqBands[DeqBand(i, b)];
        }
    }
    if (RecallsMatrix(flags)) {
        // Both matrices are taken whole, so cross-points of inputs the model lacks are overwritten
        // as well.
        localMatrix = from.localMatrix;
        networkMatrix = from.networkMatrix;
    }
    if (RecallsOutputs(flags)) {
        for (int j = 0; j < kOutputs; ++j) {
            const int c = kInputs + j;
            gains[c] = from.gains[c];
            offsetGains[j] = from.offsetGains[j];
            delays[c] = from.delays[c];
            limiters[j] = from.limiters[j];
            for (int b = 0; b < kOutputBands; ++b)
                outputBands[OutputBand(j, b)] = from.outputBands[OutputBand(j, b)];
            outputHighPass[j] = from.outputHighPass[j];
            outputLowPass[j] = from.outputLowPass[j];
        }
    }
}
