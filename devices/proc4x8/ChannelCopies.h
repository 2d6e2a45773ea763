#pragma once
// The field sets that a channel paste, a link copy and the routing wizard
// take from one channel of a second-generation settings record into another.
// Channels are indices 0-11 (inputs A-D, then outputs 1-8); callers check
// that both lie on the side a set belongs to.
#include "devices/proc4x8/SelvaSettings.h"

namespace ChannelCopies {

constexpr int kInputs = CSelvaSettings::kInputs;
constexpr int kChannels = CSelvaSettings::kChannels;

inline bool IsInput(int channel) { return channel >= 0 && channel < kInputs; }
inline bool IsOutput(int channel) { return channel >= kInputs && channel < kChannels; }

// Gain, both extra levels, flag and lock bytes.
void Gain(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
// Both delays and the lock.
void Delay(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
// Inputs: every word, the reference level included.
void Compressor(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
void Geq(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
// The 8 PEQ bands and the high-pass filter.
void InputEq(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
// The 3 dynamic-EQ bands, their reference levels kept.
void InputDeq(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
// Outputs: the 16 PEQ bands, the high-pass and low-pass filters.
void OutputEq(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
// Every field but the reference level.
void Limiter(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
// The 4 cross-points that feed the output.
void CrossPoints(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
// The output's 1024 coefficients and its FIR name.
void Fir(CSelvaSettings& to, int t, const CSelvaSettings& from, int f);
// Whether any of the output's coefficients is not 0.
bool HasFirCoefficients(const CSelvaSettings& settings, int channel);

} // namespace ChannelCopies
