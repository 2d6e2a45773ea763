#pragma once
// How ticking and unticking a box of a linking grid changes one side's link
// masks (bit j of mask i: member j is in member i's group; every member's own
// bit is set; all members of a group hold the same mask; the lowest member
// leads). A side has as many members as its mask has bits: 8 or 16.
#include <cstdint>
#include <span>

namespace LinkMaskRule {

// Ticking (row a, column c) joins c's group to a's; unticking takes c out of
// a's group into one of its own. A diagonal box changes nothing.
void ApplyBox(std::span<uint8_t> masks, int row, int column, bool ticked);
void ApplyBox(std::span<uint16_t> masks, int row, int column, bool ticked);
// The group's lowest member: no bit below its own.
bool IsLeader(std::span<const uint8_t> masks, int member);
bool IsLeader(std::span<const uint16_t> masks, int member);
// Every member alone.
void Reset(std::span<uint8_t> masks);
void Reset(std::span<uint16_t> masks);

} // namespace LinkMaskRule
