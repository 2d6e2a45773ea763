/*
 * Walks the arrays of one preset's processing objects to archive them, test them, and adjust their
 * locks and thresholds. A single private field walk fixes the archive order for storing and
 * loading alike. The methods that change objects edit a copy of each object's settings and set it
 * back.
 */
#include "devices/loma/LomaSettings.h"

#include <algorithm>

#include "core/codec/DynamicsLevels.h"
#include "core/codec/ObjectFieldStream.h"
#include "core/codec/XPArchive.h"

namespace {

// Needs objects whose settings have a lock member. ClearLocks treats the dynamic EQ bands itself,
// since theirs sit in two device bytes.
template <class Array>
void ClearLockBytes(Array& objects)
{
    for (auto& object : objects) {
        auto s = object.GetSettings();
        s.lock = 0;
        object.SetSettings(s);
    }
}

} // namespace

bool CLomaSettings::ObjectFields(CXPArchive& ar)
{
    // The order of these calls is the archive layout: gain and delay channel by channel, then each
    // input, then each output. Swapping two calls would load stored files into the wrong objects.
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
    for (int o = 0; o < kOutputs; ++o) {
        for (int b = 0; b < kOutputBands; ++b)
            field(outputBands[OutputBand(o, b)]);
        field(outputHighPass[o]);
        field(outputLowPass[o]);
        for (int b = 0; b < kDeqBands; ++b)
            field(outputDeqBands[DeqBand(o, b)]);
        field(limiters[o]);
        // Stored output by output although the array runs input by input: output 1 writes elements
        // 1, 5, 9 and 13.
        for (int i = 0; i < kInputs; ++i)
            field(crossPoints[CrossPoint(i, o)]);
    }
    return field.Whole();
}

bool CLomaSettings::Serialize(CXPArchive& ar)
{
    return SerializeObjectRecord(ar, *this, &CLomaSettings::ObjectFields, kVersion, kVersion, "CLomaSettings::Serialize");
}

bool CLomaSettings::IsValid() const
{
    auto allValid = [](const auto& objects) {
        return std::all_of(objects.begin(), objects.end(), [](const auto& o) { return o.IsValid(); });
    };
    return allValid(gains) && allValid(delays) && allValid(compressors) && allValid(inputHighPass) &&
           allValid(inputBands) && allValid(inputDeqBands) && allValid(outputHighPass) && allValid(outputLowPass) &&
           allValid(limiters) && allValid(outputBands) && allValid(outputDeqBands);
}

bool CLomaSettings::HasLockedParameters(int inputCount) const
{
    // Gains and delays are packed after the model's inputs, the output arrays start at 0: with two
    // inputs, output 1 is gains[3] but outputHighPass[1]. The clamp keeps first + o at 7 or below,
    // the last channel.
    const int first = std::clamp(inputCount, 0, kInputs);
    for (int o = 0; o < kOutputs; ++o) {
        const int channel = first + o;
        // The limiter's lock counts by its low byte alone, so 0x100 would not be a lock.
        if (gains[channel].GetSettings().lock != 0 || delays[channel].GetSettings().lock != 0 ||
            outputHighPass[o].GetSettings().lock != 0 || outputLowPass[o].GetSettings().lock != 0 ||
            (limiters[o].GetSettings().lock & 0xFF) != 0)
            return true;
        for (int b = 0; b < kOutputBands; ++b)
            if (outputBands[OutputBand(o, b)].GetSettings().lock != 0)
                return true;
    }
    return false;
}

void CLomaSettings::ClearLocks()
{
    ClearLockBytes(gains);
    ClearLockBytes(delays);
    ClearLockBytes(inputBands);
    ClearLockBytes(inputHighPass);
    ClearLockBytes(outputBands);
    ClearLockBytes(outputHighPass);
    ClearLockBytes(outputLowPass);
    ClearLockBytes(limiters);
    ClearLockBytes(crossPoints);
    ClearLockBytes(compressors);
    for (auto* bands : {&inputDeqBands, &outputDeqBands}) {
        for (CDEQObj& band : *bands) {
            auto s = band.GetSettings();
            s.deviceByteA = 0;
            s.deviceByteB = 0;
            band.SetSettings(s);
        }
    }
}

void CLomaSettings::HoldThresholds()
{
    for (CLimiterObj& limiter : limiters) {
        auto s = limiter.GetSettings();
        // The bound comes from the object itself, so it must already have this model's reference
        // level when this runs.
        s.threshold = ClampThreshold(s.threshold, limiter.GetReferenceLevel());
        limiter.SetSettings(s);
    }
    for (CCompressorObj& compressor : compressors) {
        auto s = compressor.GetSettings();
        s.dynamics.threshold = ClampThreshold(s.dynamics.threshold, compressor.GetReferenceLevel());
        compressor.SetSettings(s);
    }
    for (auto* bands : {&inputDeqBands, &outputDeqBands}) {
        for (CDEQObj& band : *bands) {
            auto s = band.GetSettings();
            s.dynamics.threshold = ClampThreshold(s.dynamics.threshold, band.GetReferenceLevel());
            band.SetSettings(s);
        }
    }
}
