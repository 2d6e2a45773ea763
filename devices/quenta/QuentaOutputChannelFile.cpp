/*
 * Carries one output's processing settings between the live settings and a versioned archive.
 * TakeFrom fills a record that Write stores; on the way back, Read fills a record, IsValid tests
 * its ranges and ApplyTo copies it into an output. Write and Read must go through the objects in
 * the same order. The output index is used unchecked, so callers must keep it within 0-15.
 */
#include "devices/quenta/QuentaOutputChannelFile.h"

#include "core/codec/XPArchive.h"

using QuentaPresetFiles::EReadResult;

void SQuentaOutputChannelRecord::TakeFrom(const CQuentaSettings& s, int output)
{
    gain = s.outputGains[output];
    delay = s.delays[output];
    limiter = s.limiters[output];
    // Assigning a limiter leaves the target's reference level as it was, so the level is copied
    // separately. ApplyTo does not do this, and the output there keeps its own.
    limiter.SetReferenceLevel(s.limiters[output].GetReferenceLevel());
    for (int b = 0; b < CQuentaSettings::kBands; ++b)
        bands[b] = s.bands[CQuentaSettings::Band(output, b)];
    highPass = s.highPass[output];
    lowPass = s.lowPass[output];
    offsetGain = s.offsetGains[output];
    hasOffsetGain = true;
}

void SQuentaOutputChannelRecord::ApplyTo(CQuentaSettings& s, int output) const
{
    s.outputGains[output] = gain;
    s.delays[output] = delay;
    s.limiters[output] = limiter;
    for (int b = 0; b < CQuentaSettings::kBands; ++b)
        s.bands[CQuentaSettings::Band(output, b)] = bands[b];
    s.highPass[output] = highPass;
    s.lowPass[output] = lowPass;
    // A record read from a version 1 file leaves the output's present offset gain alone.
    if (hasOffsetGain)
        s.offsetGains[output] = offsetGain;
}

void SQuentaOutputChannelRecord::Write(CXPArchive& ar)
{
    ar.WriteInt(kVersion);
    gain.Serialize(ar);
    delay.Serialize(ar);
    limiter.Serialize(ar);
    for (CFilterObj& band : bands)
        band.Serialize(ar);
    highPass.Serialize(ar);
    lowPass.Serialize(ar);
    offsetGain.Serialize(ar);
}

EReadResult SQuentaOutputChannelRecord::Read(CXPArchive& ar)
{
    uint32_t version = 0;
    if (!ar.ReadInt(version))
        return EReadResult::Corrupt;
    // Refused before any object is read, so the record is still unchanged here.
    if (version != kFirstVersion && version != kVersion)
        return EReadResult::UnknownVersion;
    gain.Serialize(ar);
    delay.Serialize(ar);
    limiter.Serialize(ar);
    for (CFilterObj& band : bands)
        band.Serialize(ar);
    highPass.Serialize(ar);
    lowPass.Serialize(ar);
    hasOffsetGain = version == kVersion;
    if (hasOffsetGain)
        offsetGain.Serialize(ar);
    // The stream is tested once, after all the objects, so on Corrupt the record may already be
    // partly overwritten.
    return ar.IsGood() ? EReadResult::Ok : EReadResult::Corrupt;
}

bool SQuentaOutputChannelRecord::IsValid() const
{
    if (!gain.IsValid() || !delay.IsValid() || !limiter.IsValid() || !highPass.IsValid() || !lowPass.IsValid() ||
        !offsetGain.IsValid())
        return false;
    for (const CFilterObj& band : bands)
        if (!band.IsValid())
            return false;
    return true;
}
