/*
 * Stores and loads a preset's DSP objects in one fixed order and answers questions about their
 * validity and locks. Serialize passes ObjectFields to the shared record helper, so one walk
 * defines the format for both directions.
 */
#include "devices/quenta/QuentaSettings.h"

#include "core/codec/ObjectFieldStream.h"
#include "core/codec/XPArchive.h"
#include "devices/proc4x8/LockClearing.h"

bool CQuentaSettings::ObjectFields(CXPArchive& ar)
{
    CObjectFieldStream field(ar);
    // Gains and delays of all outputs come before any other object; merging the two loops would
    // change the format.
    for (int o = 0; o < kOutputs; ++o) {
        field(outputGains[o]);
        field(delays[o]);
    }
    for (int o = 0; o < kOutputs; ++o) {
        for (int b = 0; b < kBands; ++b)
            field(bands[Band(o, b)]);
        field(highPass[o]);
        field(lowPass[o]);
        field(offsetGains[o]);
        field(limiters[o]);
        // The input gain of the same number rides in the output's loop.
        field(inputGains[o]);
        // The record goes output by output although the array is grouped by input: output 2 visits
        // elements 2, 18, 34 and so on.
        for (int i = 0; i < kInputs; ++i)
            field(crossPoints[CrossPoint(i, o)]);
    }
    return field.Whole();
}

bool CQuentaSettings::Serialize(CXPArchive& ar)
{
    return SerializeObjectRecord(ar, *this, &CQuentaSettings::ObjectFields, 1u, 1u, "CQuentaSettings::Serialize");
}

bool CQuentaSettings::IsValid() const
{
    for (int o = 0; o < kOutputs; ++o) {
        if (!outputGains[o].IsValid() || !offsetGains[o].IsValid() || !delays[o].IsValid() ||
            !limiters[o].IsValid() || !highPass[o].IsValid() || !lowPass[o].IsValid())
            return false;
        for (int b = 0; b < kBands; ++b)
            if (!bands[Band(o, b)].IsValid())
                return false;
    }
    return true;
}

bool CQuentaSettings::HasLockedParameters() const
{
    for (int o = 0; o < kOutputs; ++o) {
        if (HasLock(outputGains[o]) || HasLock(offsetGains[o]) || HasLock(delays[o]))
            return true;
        for (int b = 0; b < kBands; ++b)
            if (HasLock(bands[Band(o, b)]))
                return true;
        if (HasLock(highPass[o]) || HasLock(lowPass[o]) || HasLock(limiters[o]))
            return true;
    }
    return false;
}

// Covers the same seven arrays as HasLockedParameters. Keep both lists in step, or a preset could
// still count as locked after clearing.
void CQuentaSettings::ClearLocks()
{
    ::ClearLocks(outputGains);
    ::ClearLocks(offsetGains);
    ::ClearLocks(delays);
    ::ClearLocks(bands);
    ::ClearLocks(highPass);
    ::ClearLocks(lowPass);
    ::ClearLocks(limiters);
}
