#pragma once
// The field sets that the channel links, the clipboard's pastes, the link
// groups' copies and a recall take from one channel of a Loma settings
// record into another. Inputs and outputs by their own numbers; every
// assignment keeps the target's reference levels.
#include "devices/loma/LomaSettings.h"

namespace LomaChannelCopies {

// The 6 EQ bands and the high-pass filter.
void InputEq(CLomaSettings& to, int input, const CLomaSettings& from, int source);
// Both dynamic EQ bands.
void InputDeq(CLomaSettings& to, int input, const CLomaSettings& from, int source);
// The 8 EQ bands, the high-pass and low-pass filters.
void OutputEq(CLomaSettings& to, int output, const CLomaSettings& from, int source);
void OutputDeq(CLomaSettings& to, int output, const CLomaSettings& from, int source);
// The 4 cross-points that feed the output.
void CrossPoints(CLomaSettings& to, int output, const CLomaSettings& from, int source);

} // namespace LomaChannelCopies
