/*
 * Keeps link groups as bit masks, with one set of templates behind the 8-bit and 16-bit overloads.
 * Changes rewrite the caller's array in place and rely on every member's own bit being set
 * beforehand, as Reset leaves it. An index outside the array or the mask's width changes nothing
 * and leads nothing.
 */
#include "devices/shared/LinkMaskRule.h"

namespace LinkMaskRule {

namespace {

template <class Mask>
constexpr int kMembers = 8 * sizeof(Mask);

template <class Mask>
Mask Bit(int member)
{
    return static_cast<Mask>(1u << member);
}

template <class Mask>
bool InRange(std::span<const Mask> masks, int member)
{
    return member >= 0 && member < static_cast<int>(masks.size()) && member < kMembers<Mask>;
}

template <class Mask>
void ApplyBoxTo(std::span<Mask> masks, int a, int c, bool ticked)
{
    if (a == c || !InRange<Mask>(masks, a) || !InRange<Mask>(masks, c))
        return;
    const int n = static_cast<int>(masks.size());
    if (ticked) {
        // With masks 0011, 0011, 0100, ticking row 0, column 2 makes mask 0 0111; each member
        // named there then takes that value, so both groups merge whole.
        masks[a] |= masks[c];
        for (int b = 0; b < n; ++b)
            if (masks[a] & Bit<Mask>(b))
                masks[b] = masks[a];
        return;
    }
    masks[a] &= static_cast<Mask>(~Bit<Mask>(c));
    // Unticking row 0, column 2 of 0111, 0111, 0111 leaves 0011, 0011, 0100: the others drop c,
    // and c keeps only its own bit.
    for (int b = 0; b < n; ++b) {
        if (!(masks[b] & Bit<Mask>(c)))
            continue;
        masks[b] = b == c ? Bit<Mask>(b) : static_cast<Mask>(masks[b] & ~Bit<Mask>(c));
    }
}

template <class Mask>
bool IsLeaderOf(std::span<const Mask> masks, int member)
{
    if (!InRange<Mask>(masks, member))
        return false;
    // Member 2 of group 0110 does not lead, as 0110 & 0011 leaves bit 1.
    return (masks[member] & (Bit<Mask>(member) - 1)) == 0;
}

template <class Mask>
void ResetAll(std::span<Mask> masks)
{
    for (int b = 0; b < static_cast<int>(masks.size()) && b < kMembers<Mask>; ++b)
        masks[b] = Bit<Mask>(b);
}

} // namespace

void ApplyBox(std::span<uint8_t> masks, int row, int column, bool ticked)
{
    ApplyBoxTo(masks, row, column, ticked);
}

void ApplyBox(std::span<uint16_t> masks, int row, int column, bool ticked)
{
    ApplyBoxTo(masks, row, column, ticked);
}

bool IsLeader(std::span<const uint8_t> masks, int member)
{
    return IsLeaderOf(masks, member);
}

bool IsLeader(std::span<const uint16_t> masks, int member)
{
    return IsLeaderOf(masks, member);
}

void Reset(std::span<uint8_t> masks)
{
    ResetAll(masks);
}

void Reset(std::span<uint16_t> masks)
{
    ResetAll(masks);
}

} // namespace LinkMaskRule
