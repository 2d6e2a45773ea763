/*
 * Copies GEQ, dynamic EQ and FIR data between channels of second-generation records. Input sets
 * use the channel number as it is, while FIR data is indexed by output through Out(). Nothing here
 * checks a range, so the caller must have chosen the right side first.
 */
#include "devices/proc4x8/ChannelCopies.h"

#include <algorithm>

namespace ChannelCopies {

namespace {

// Channel 4, the first output, becomes 0 and channel 11 becomes 7; an input would give a negative
// index.
int Out(int channel)
{
    return channel - kInputs;
}

} // namespace

void Geq(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    to.geqs[t] = from.geqs[f];
}

void InputDeq(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    for (int b = 0; b < CSelvaSettings::kDeqBands; ++b)
        to.deqBands[CSelvaSettings::DeqBand(t, b)] = from.deqBands[CSelvaSettings::DeqBand(f, b)];
}

void Fir(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    const auto first = from.firCoefficients.begin() + CSelvaSettings::FirTap(Out(f), 0);
    std::copy(first, first + CSelvaSettings::kFirTaps, to.firCoefficients.begin() + CSelvaSettings::FirTap(Out(t), 0));
    to.firNames[Out(t)] = from.firNames[Out(f)];
}

bool HasFirCoefficients(const CSelvaSettings& settings, int channel)
{
    // An output's taps lie in one run from tap 0, and the search stops at the first one that is
    // not 0.
    const auto first = settings.firCoefficients.begin() + CSelvaSettings::FirTap(Out(channel), 0);
    return std::any_of(first, first + CSelvaSettings::kFirTaps, [](int32_t c) { return c != 0; });
}

} // namespace ChannelCopies
