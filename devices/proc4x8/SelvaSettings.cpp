/*
 * Stores, loads and copies a preset's whole parameter set and manages its lock bytes. ObjectFields
 * fixes one field order for both directions, and the FIR coefficients and names follow it in the
 * record. Serialize loads through ReadInPlace on a heap copy and takes the result over only when
 * it is whole.
 */
#include "devices/proc4x8/SelvaSettings.h"

#include <algorithm>
#include <memory>

#include "core/codec/FaultLog.h"
#include "core/codec/ObjectFieldStream.h"
#include "core/codec/XPArchive.h"
#include "devices/proc4x8/LockClearing.h"
#include "devices/proc4x8/PresetHeader4x8.h"

// The order of these calls is the record's layout, so moving one makes existing records load into
// the wrong objects. Gains and delays alternate over all channels, then come the input blocks,
// then the output blocks, each ending with the cross-points that lead to that output.
bool CSelvaSettings::ObjectFields(CXPArchive& ar)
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
        field(geqs[i]);
    }
    for (int j = 0; j < kOutputs; ++j) {
        for (int b = 0; b < kOutputBands; ++b)
            field(outputBands[OutputBand(j, b)]);
        field(outputHighPass[j]);
        field(outputLowPass[j]);
        field(limiters[j]);
        for (int i = 0; i < kInputs; ++i)
            field(crossPoints[CrossPoint(i, j)]);
    }
    return field.Whole();
}

bool CSelvaSettings::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kVersion);
            // The result is not used when storing; the archive's own state decides at the end.
            ObjectFields(ar);
            ar.WriteInts(firCoefficients.data(), firCoefficients.size());
            for (std::string& firName : firNames)
                SerializeString(firName, ar);
            return ar.IsGood();
        }
        // On the heap: the record is some 50 KB.
        auto read = std::make_unique<CSelvaSettings>(*this);
        // A record that breaks off halfway spoils the copy and leaves this object as it was.
        if (!read->ReadInPlace(ar))
            return false;
        *this = *read;
        return true;
    } catch (...) {
        ReportCodecFault("CSelvaSettings::Serialize");
        return false;
    }
}

// Loads straight into this object, so after a false return it may hold a mix of old and new
// values. Callers that need the old state back must work on a copy, as Serialize does.
bool CSelvaSettings::ReadInPlace(CXPArchive& ar)
{
    try {
        uint32_t version = 0;
        if (!ar.ReadInt(version) || version < 1 || version > kVersion)
            return false;
        bool whole = ObjectFields(ar);
        // Versions 1 and 2 end after the objects, version 3 adds the coefficients and version 4
        // the names. What a record lacks is cleared, so nothing of the previous preset stays
        // behind.
        if (version >= 3) {
            // Once something has failed, the short circuit stops further reading.
            whole = whole && ar.ReadInts(firCoefficients.data(), firCoefficients.size());
        } else {
            firCoefficients.fill(0);
        }
        if (version >= 4) {
            for (std::string& firName : firNames)
                whole = whole && SerializeString(firName, ar);
        } else {
            firNames.fill(std::string());
        }
        if (!whole)
            return false;
        // Has to follow the reading, since the loaded objects bring their own lock bytes.
        if (version == 1)
            ClearLocks();
        return true;
    } catch (...) {
        ReportCodecFault("CSelvaSettings::ReadInPlace");
        return false;
    }
}

// Looks at the output side alone, the same kinds of object CSelvaLockedSettings stages. Locks on
// inputs or cross-points do not count, although ClearLocks clears those too.
bool CSelvaSettings::HasLockedParameters() const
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

// The leading :: is needed, because the plain name would find this member and hide the free
// function.
void CSelvaSettings::ClearLocks()
{
    ::ClearLocks(gains);
    ::ClearLocks(delays);
    ::ClearLocks(inputBands);
    ::ClearLocks(inputHighPass);
    ::ClearLocks(deqBands);
    ::ClearLocks(compressors);
    ::ClearLocks(geqs);
    ::ClearLocks(outputBands);
    ::ClearLocks(outputHighPass);
    ::ClearLocks(outputLowPass);
    ::ClearLocks(limiters);
    ::ClearLocks(crossPoints);
}

// The three flags work independently and a set flag leaves its part untouched. With kSkipInputs
// and kSkipMatrix both set, only the output side is taken over; with none set, all three parts
// are.
void CSelvaSettings::CopyForRecall(const CSelvaSettings& from, uint32_t flags)
{
    if ((flags & RecallFlag::kSkipInputs) == 0) {
        for (int i = 0; i < kInputs; ++i) {
            gains[i] = from.gains[i];
            delays[i] = from.delays[i];
            compressors[i] = from.compressors[i];
            for (int b = 0; b < kInputBands; ++b)
                inputBands[InputBand(i, b)] = from.inputBands[InputBand(i, b)];
            inputHighPass[i] = from.inputHighPass[i];
            for (int b = 0; b < kDeqBands; ++b)
                deqBands[DeqBand(i, b)] = from.deqBands[DeqBand(i, b)];
            geqs[i] = from.geqs[i];
        }
    }
    // A cross-point belongs to an input and an output at once, so the matrix goes as a whole under
    // its own flag.
    if ((flags & RecallFlag::kSkipMatrix) == 0)
        crossPoints = from.crossPoints;
    if ((flags & RecallFlag::kSkipOutputs) == 0) {
        for (int j = 0; j < kOutputs; ++j) {
            const int c = kInputs + j;
            gains[c] = from.gains[c];
            delays[c] = from.delays[c];
            limiters[j] = from.limiters[j];
            for (int b = 0; b < kOutputBands; ++b)
                outputBands[OutputBand(j, b)] = from.outputBands[OutputBand(j, b)];
            outputHighPass[j] = from.outputHighPass[j];
            outputLowPass[j] = from.outputLowPass[j];
            // The coefficients of all outputs share one flat array, where output j owns kFirTaps
            // values from FirTap(j, 0). The name goes along so that it still matches them.
            std::copy_n(from.firCoefficients.begin() + FirTap(j, 0), kFirTaps, firCoefficients.begin() + FirTap(j, 0));
            firNames[j] = from.firNames[j];
        }
    }
}
