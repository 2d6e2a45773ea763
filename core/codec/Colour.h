#pragma once
#include <cstdint>

class CXPArchive;

// A colour as four bytes in the order A, R, G, B; alpha 255 is opaque.
class CColour
{
public:
    CColour() = default;
    explicit CColour(uint32_t argb) { SetARGB(argb); }
    CColour(uint8_t a, uint8_t r, uint8_t g, uint8_t b) : A(a), R(r), G(g), B(b) {}

    void SetARGB(uint32_t argb)
    {
        A = static_cast<uint8_t>(argb >> 24);
        R = static_cast<uint8_t>(argb >> 16);
        G = static_cast<uint8_t>(argb >> 8);
        B = static_cast<uint8_t>(argb);
    }
    uint32_t GetARGB() const
    {
        return (static_cast<uint32_t>(A) << 24) | (static_cast<uint32_t>(R) << 16) |
               (static_cast<uint32_t>(G) << 8) | B;
    }
    // The byte quad: version 1, then A, R, G, B one byte each; another
    // version or a truncated record changes nothing.
    bool Serialize(CXPArchive& ar);

    bool operator==(const CColour&) const = default;

    uint8_t A = 0;
    uint8_t R = 0;
    uint8_t G = 0;
    uint8_t B = 0;
};
