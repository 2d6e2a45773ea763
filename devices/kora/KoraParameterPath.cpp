/*
 * Finds the processing object behind a channel address through one table. Each row of kObjects
 * joins an object number to the side it exists on, its linking rule and a small getter, and the
 * shared ParameterPath4x8 search works over those rows. The getters check band and sub but not the
 * channel, so the caller must have checked the channel's range first, as CKoraDevice::FindObject
 * does. The pointers lead into the settings passed in and last no longer than they do.
 */
#include "devices/kora/KoraParameterPath.h"

#include "devices/proc4x8/KoraSettings.h"

namespace KoraParameterPath {

namespace {

using S = CKoraSettings;
using ParameterPath4x8::ELink;
using ParameterPath4x8::ESide;
constexpr int kInputs = S::kInputs;

CProcObj* Gain(S& s, int c, int, int) { return &s.gains[c]; }
CProcObj* CrossPoint(S& s, int c, int, int sub)
{
    // The sub index is the input and the channel is the output: channel 6 with sub 2 is input 2
    // into output 2.
    return sub >= 0 && sub < kInputs ? &s.crossPoints[S::CrossPoint(sub, c - kInputs)] : nullptr;
}
CProcObj* Delay(S& s, int c, int, int) { return &s.delays[c]; }
// Inputs: bands 0-5, 6 the high-pass; outputs: 0-7, 8 the high-pass, 9 the
// low-pass.
CProcObj* Filter(S& s, int c, int band, int)
{
    // Band numbers mean different things on each side: band 6 of channel 1 is that input's
    // high-pass, while band 6 of channel 5 is an ordinary band of output 1.
    if (c < kInputs) {
        if (band >= 0 && band < S::kInputBands)
            return &s.inputBands[S::InputBand(c, band)];
        return band == S::kInputBands ? &s.inputHighPass[c] : nullptr;
    }
    const int o = c - kInputs;
    if (band >= 0 && band < S::kOutputBands)
        return &s.outputBands[S::OutputBand(o, band)];
    if (band == S::kOutputBands)
        return &s.outputHighPass[o];
    return band == S::kOutputBands + 1 ? &s.outputLowPass[o] : nullptr;
}
// An input channel would give a negative index here; the row's Outputs side is what keeps inputs
// away.
CProcObj* Limiter(S& s, int c, int, int) { return &s.limiters[c - kInputs]; }
CProcObj* Compressor(S& s, int c, int, int) { return &s.compressors[c]; }
CProcObj* DynamicEq(S& s, int c, int band, int)
{
    if (band < 0 || band >= S::kDeqBands)
        return nullptr;
    return c < kInputs ? &s.inputDeqBands[S::DeqBand(c, band)] : &s.outputDeqBands[S::DeqBand(c - kInputs, band)];
}
CProcObj* LevelMeter(S& s, int c, int, int) { return &s.levelMeters[c]; }
CProcObj* LimiterMeter(S& s, int c, int, int) { return &s.outputReductionMeters[c - kInputs]; }
CProcObj* BandMeter(S& s, int c, int band, int)
{
    if (band < 0 || band >= S::kDeqBands)
        return nullptr;
    return c < kInputs ? &s.inputDeqMeters[S::DeqBand(c, band)] : &s.outputDeqMeters[S::DeqBand(c - kInputs, band)];
}
CProcObj* CompressorMeter(S& s, int c, int, int) { return &s.inputReductionMeters[c]; }

// CKoraDevice::ReachesLinkedChannels reads the link column: All passes every parameter on to
// linked channels, Gain leaves out mute and polarity, None passes nothing. A side must match what
// its getter can index.
constexpr SObjectRow kObjects[] = {
    {ObjectNumber::Gain, ESide::Both, ELink::Gain, Gain},
    {ObjectNumber::Matrix, ESide::Outputs, ELink::None, CrossPoint},
    {ObjectNumber::Delay, ESide::Both, ELink::All, Delay},
    {ObjectNumber::Filter, ESide::Both, ELink::All, Filter},
    {ObjectNumber::Limiter, ESide::Outputs, ELink::All, Limiter},
    {ObjectNumber::Compressor, ESide::Inputs, ELink::All, Compressor},
    {ObjectNumber::DynamicEq, ESide::Both, ELink::All, DynamicEq},
    {ObjectNumber::Meter, ESide::Both, ELink::None, LevelMeter},
    {ObjectNumber::SecondMeter, ESide::Outputs, ELink::None, LimiterMeter},
    {ObjectNumber::DynamicEqMeter, ESide::Both, ELink::None, BandMeter},
    {ObjectNumber::ThirdMeter, ESide::Inputs, ELink::None, CompressorMeter},
};

} // namespace

std::span<const SObjectRow> ObjectRows()
{
    return kObjects;
}

const SObjectRow* FindObjectRow(int32_t object)
{
    return ParameterPath4x8::FindObjectRowIn(ObjectRows(), object);
}

CProcObj* FindObject(CKoraSettings& settings, const CParameterAddress& address)
{
    return ParameterPath4x8::FindObjectIn(ObjectRows(), settings, address);
}

} // namespace KoraParameterPath
