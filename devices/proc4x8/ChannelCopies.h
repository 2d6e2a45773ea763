#pragma once
// The field sets that a channel paste, a link copy and the routing wizard
// take from one channel of a settings record into another, of either
// generation.
// Channels are indices 0-11 (inputs A-D, then outputs 1-8); callers check
// that both lie on the side a set belongs to.
#include "devices/proc4x8/SelvaSettings.h"

namespace ChannelCopies {

constexpr int kInputs = CSelvaSettings::kInputs;
constexpr int kChannels = CSelvaSettings::kChannels;

inline bool IsInput(int channel) { return channel >= 0 && channel < kInputs; }
inline bool IsOutput(int channel) { return channel >= kInputs && channel < kChannels; }

// The sets both generations' records hold by the same names.
// Gain, both extra levels, flag and lock bytes.
template <class Settings>
void Gain(Settings& to, int t, const Settings& from, int f)
{
    to.gains[t] = from.gains[f];
}

// Both delays and the lock.
template <class Settings>
void Delay(Settings& to, int t, const Settings& from, int f)
{
    to.delays[t] = from.delays[f];
}

// Inputs: every word, the reference level included.
template <class Settings>
void Compressor(Settings& to, int t, const Settings& from, int f)
{
    to.compressors[t] = from.compressors[f];
    to.compressors[t].SetReferenceLevel(from.compressors[f].GetReferenceLevel());
}

// The PEQ bands and the high-pass filter.
template <class Settings>
void InputEq(Settings& to, int t, const Settings& from, int f)
{
    for (int b = 0; b < Settings::kInputBands; ++b)
        to.inputBands[Settings::InputBand(t, b)] = from.inputBands[Settings::InputBand(f, b)];
    to.inputHighPass[t] = from.inputHighPass[f];
}

// Outputs: the PEQ bands, the high-pass and low-pass filters.
template <class Settings>
void OutputEq(Settings& to, int t, const Settings& from, int f)
{
    const int tj = t - Settings::kInputs, fj = f - Settings::kInputs;
    for (int b = 0; b < Settings::kOutputBands; ++b)
        to.outputBands[Settings::OutputBand(tj, b)] = from.outputBands[Settings::OutputBand(fj, b)];
    to.outputHighPass[tj] = from.outputHighPass[fj];
    to.outputLowPass[tj] = from.outputLowPass[fj];
}

// Every field but the reference level.
template <class Settings>
void Limiter(Settings& to, int t, const Settings& from, int f)
{
    to.limiters[t - Settings::kInputs] = from.limiters[f - Settings::kInputs];
}

// The 4 cross-points that feed the output.
template <class Settings>
void CrossPoints(Settings& to, int t, const Settings& from, int f)
{
    for (int i = 0; i < Settings::kInputs; ++i)
        to.crossPoints[Settings::CrossPoint(i, t - Settings::kInputs)] =
            from.crossPoints[Settings::CrossPoint(i, f - Settings::kInputs)];
}

// The second generation's own sets.
void Geq(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
// The 3 dynamic-EQ bands, their reference levels kept.
void InputDeq(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
// The output's 1024 coefficients and its FIR name.
void Fir(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
// Whether any of the output's coefficients is not 0.
bool HasFirCoefficients(const CSelvaSettings& settings, int channel);

} // namespace ChannelCopies
