/*
 * Moves one output channel between a settings object, a record and an archive, with one record
 * type per processor generation. TakeFrom copies the channel out, Write and Read carry the record
 * through the file, and the first-generation record can go back into settings through ApplyTo. The
 * order of the Serialize calls is the file format, so writer and reader must change together. Read
 * does not test ranges; that is left to a separate IsValid call.
 */
#include "devices/proc4x8/OutputChannelFiles.h"

#include "core/codec/XPArchive.h"

// Gains and delays are indexed by channel over inputs and outputs, the other arrays by output
// alone: channel 6 is output 2. A channel below 4 would give a negative index.
void SOutputChannelRecord::TakeFrom(const CSelvaSettings& s, int channel)
{
    const int j = channel - CSelvaSettings::kInputs;
    gain = s.gains[channel];
    delay = s.delays[channel];
    // Assignment keeps the record's own reference level, against which a
    // threshold is read and kept: the output's comes along.
    limiter = s.limiters[j];
    limiter.SetReferenceLevel(s.limiters[j].GetReferenceLevel());
    for (int b = 0; b < CSelvaSettings::kOutputBands; ++b)
        bands[b] = s.outputBands[CSelvaSettings::OutputBand(j, b)];
    highPass = s.outputHighPass[j];
    lowPass = s.outputLowPass[j];
    const auto first = s.firCoefficients.begin() + CSelvaSettings::FirTap(j, 0);
    fir.assign(first, first + CSelvaSettings::kFirTaps);
    firName = s.firNames[j];
}

void SOutputChannelRecord::Write(CXPArchive& ar)
{
    ar.WriteInt(kVersion);
    gain.Serialize(ar);
    delay.Serialize(ar);
    limiter.Serialize(ar);
    for (CFilterObj& band : bands)
        band.Serialize(ar);
    highPass.Serialize(ar);
    lowPass.Serialize(ar);
    // A record read from a file below version 3 has no taps; the resize pads it with zeros so that
    // the field has its fixed length.
    fir.resize(CSelvaSettings::kFirTaps);
    ar.WriteInts(fir.data(), fir.size());
    SerializeString(firName, ar);
}

using PresetFiles4x8::EReadResult;

EReadResult SOutputChannelRecord::Read(CXPArchive& ar)
{
    uint32_t version = 0;
    if (!ar.ReadInt(version))
        return EReadResult::Corrupt;
    if (version > kVersion)
        return EReadResult::UnknownVersion;
    // An object record of an unknown version keeps what the object held and
    // reading goes on; only a short stream fails the file.
    ReadObjects(ar, CSelvaSettings::kOutputBands);
    // Cleared for every version, or a reused record would keep the previous file's FIR beside the
    // new filters.
    fir.clear();
    firName.clear();
    if (version == kVersion) {
        fir.resize(CSelvaSettings::kFirTaps);
        ar.ReadInts(fir.data(), fir.size());
        SerializeString(firName, ar);
    }
    return ar.IsGood() ? EReadResult::Ok : EReadResult::Corrupt;
}

// Works on a scratch record, so any result but Ok leaves this one as it was. The scratch starts
// from this record's objects because an object record of an unknown version keeps what the object
// held, and that has to be this record's value, not a default.
EReadResult SOutputChannelRecord::ReadKora(CXPArchive& ar)
{
    // Through the first generation's own record, over what this one holds.
    SKoraOutputChannelRecord kora;
    kora.gain = gain;
    kora.delay = delay;
    kora.limiter = limiter;
    kora.limiter.SetReferenceLevel(limiter.GetReferenceLevel());
    for (int b = 0; b < kKoraBands; ++b)
        kora.bands[b] = bands[b];
    kora.highPass = highPass;
    kora.lowPass = lowPass;
    const EReadResult result = kora.Read(ar);
    if (result != EReadResult::Ok)
        return result;
    gain = kora.gain;
    delay = kora.delay;
    limiter = kora.limiter;
    // The file has only 8 bands; without the reset the upper ones would keep whatever filters the
    // record held before.
    for (int b = 0; b < CSelvaSettings::kOutputBands; ++b) {
        if (b < kKoraBands)
            bands[b] = kora.bands[b];
        else
            bands[b].Reset();
    }
    highPass = kora.highPass;
    lowPass = kora.lowPass;
    fir.clear();
    firName.clear();
    return EReadResult::Ok;
}

// Must follow the order in Write. The results of the single Serialize calls are dropped; Read
// tests the stream once at the end.
void SOutputChannelRecord::ReadObjects(CXPArchive& ar, int bandCount)
{
    gain.Serialize(ar);
    delay.Serialize(ar);
    limiter.Serialize(ar);
    for (int b = 0; b < bandCount; ++b)
        bands[b].Serialize(ar);
    highPass.Serialize(ar);
    lowPass.Serialize(ar);
}

bool SOutputChannelRecord::IsValid() const
{
    if (!gain.IsValid() || !delay.IsValid() || !limiter.IsValid() || !highPass.IsValid() || !lowPass.IsValid())
        return false;
    for (const CFilterObj& band : bands)
        if (!band.IsValid())
            return false;
    return true;
}

// Channel 6 is output 2, so it takes outputBands 16-23 and outputDeqBands 4 and 5.
void SKoraOutputChannelRecord::TakeFrom(const CKoraSettings& s, int channel)
{
    const int j = channel - CKoraSettings::kInputs;
    gain = s.gains[channel];
    delay = s.delays[channel];
    limiter = s.limiters[j];
    limiter.SetReferenceLevel(s.limiters[j].GetReferenceLevel());
    for (int b = 0; b < CKoraSettings::kOutputBands; ++b)
        bands[b] = s.outputBands[CKoraSettings::OutputBand(j, b)];
    highPass = s.outputHighPass[j];
    lowPass = s.outputLowPass[j];
    for (int b = 0; b < CKoraSettings::kDeqBands; ++b) {
        const CDEQObj& from = s.outputDeqBands[CKoraSettings::DeqBand(j, b)];
        deq[b] = from;
        deq[b].SetReferenceLevel(from.GetReferenceLevel());
    }
}

// Plain assignment, without the SetReferenceLevel calls of TakeFrom, is what leaves the channel's
// reference levels in place.
void SKoraOutputChannelRecord::ApplyTo(CKoraSettings& s, int channel) const
{
    const int j = channel - CKoraSettings::kInputs;
    s.gains[channel] = gain;
    s.delays[channel] = delay;
    s.limiters[j] = limiter;
    for (int b = 0; b < CKoraSettings::kOutputBands; ++b)
        s.outputBands[CKoraSettings::OutputBand(j, b)] = bands[b];
    s.outputHighPass[j] = highPass;
    s.outputLowPass[j] = lowPass;
    for (int b = 0; b < CKoraSettings::kDeqBands; ++b)
        s.outputDeqBands[CKoraSettings::DeqBand(j, b)] = deq[b];
}

void SKoraOutputChannelRecord::Write(CXPArchive& ar)
{
    ar.WriteInt(kVersion);
    gain.Serialize(ar);
    delay.Serialize(ar);
    limiter.Serialize(ar);
    for (CFilterObj& band : bands)
        band.Serialize(ar);
    highPass.Serialize(ar);
    lowPass.Serialize(ar);
    for (CDEQObj& band : deq)
        band.Serialize(ar);
}

EReadResult SKoraOutputChannelRecord::Read(CXPArchive& ar)
{
    uint32_t version = 0;
    if (!ar.ReadInt(version))
        return EReadResult::Corrupt;
    // Version 0 is refused as well, unlike in the second-generation Read.
    if (version != kVersion)
        return EReadResult::UnknownVersion;
    gain.Serialize(ar);
    delay.Serialize(ar);
    limiter.Serialize(ar);
    for (CFilterObj& band : bands)
        band.Serialize(ar);
    highPass.Serialize(ar);
    lowPass.Serialize(ar);
    for (CDEQObj& band : deq)
        band.Serialize(ar);
    return ar.IsGood() ? EReadResult::Ok : EReadResult::Corrupt;
}

bool SKoraOutputChannelRecord::IsValid() const
{
    if (!gain.IsValid() || !delay.IsValid() || !limiter.IsValid() || !highPass.IsValid() || !lowPass.IsValid())
        return false;
    for (const CFilterObj& band : bands)
        if (!band.IsValid())
            return false;
    for (const CDEQObj& band : deq)
        if (!band.IsValid())
            return false;
    return true;
}
