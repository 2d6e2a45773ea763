#include "devices/shared/LinkMaskRule.h"

namespace LinkMaskRule {

namespace {

uint8_t Bit(int member)
{
    return static_cast<uint8_t>(1u << member);
}

bool InRange(std::span<const uint8_t> masks, int member)
{
    return member >= 0 && member < static_cast<int>(masks.size()) && member < 8;
}

} // namespace

void ApplyBox(std::span<uint8_t> masks, int a, int c, bool ticked)
{
    if (a == c || !InRange(masks, a) || !InRange(masks, c))
        return;
    const int n = static_cast<int>(masks.size());
    if (ticked) {
        masks[a] |= masks[c];
        for (int b = 0; b < n; ++b)
            if (masks[a] & Bit(b))
                masks[b] = masks[a];
        return;
    }
    masks[a] &= static_cast<uint8_t>(~Bit(c));
    for (int b = 0; b < n; ++b) {
        if (!(masks[b] & Bit(c)))
            continue;
        masks[b] = b == c ? Bit(b) : static_cast<uint8_t>(masks[b] & ~Bit(c));
    }
}

bool IsLeader(std::span<const uint8_t> masks, int member)
{
    if (!InRange(masks, member))
        return false;
    return (masks[member] & (Bit(member) - 1)) == 0;
}

void Reset(std::span<uint8_t> masks)
{
    for (int b = 0; b < static_cast<int>(masks.size()) && b < 8; ++b)
        masks[b] = Bit(b);
}

} // namespace LinkMaskRule
