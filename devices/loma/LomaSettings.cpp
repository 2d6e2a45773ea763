#include "devices/loma/LomaSettings.h"

#include <algorithm>
#include <memory>

#include "core/codec/FaultLog.h"
#include "core/codec/ObjectFieldStream.h"
#include "core/codec/XPArchive.h"

bool CLomaSettings::ObjectFields(CXPArchive& ar)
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
    for (int o = 0; o < kOutputs; ++o) {
        for (int b = 0; b < kOutputBands; ++b)
            field(outputBands[OutputBand(o, b)]);
        field(outputHighPass[o]);
        field(outputLowPass[o]);
        for (int b = 0; b < kDeqBands; ++b)
            field(outputDeqBands[DeqBand(o, b)]);
        field(limiters[o]);
        for (int i = 0; i < kInputs; ++i)
            field(crossPoints[CrossPoint(i, o)]);
    }
    return field.Whole();
}

bool CLomaSettings::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(kVersion);
            ObjectFields(ar);
            return ar.IsGood();
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version) || version != kVersion)
            return false;
        auto read = std::make_unique<CLomaSettings>(*this);
        if (!read->ObjectFields(ar))
            return false;
        *this = *read;
        return true;
    } catch (...) {
        ReportCodecFault("CLomaSettings::Serialize");
        return false;
    }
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
    const int first = std::clamp(inputCount, 0, kInputs);
    for (int o = 0; o < kOutputs; ++o) {
        const int channel = first + o;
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
