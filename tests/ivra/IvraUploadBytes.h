#pragma once
// Upload files laid out by hand: PNG headers and end chunks, flash data with
// a layout block.
#include <cstdint>
#include <numeric>

#include "tests/support/ByteHelpers.h"

inline void PutBE32(Bytes& b, std::size_t at, uint32_t v)
{
    b[at] = static_cast<uint8_t>(v >> 24);
    b[at + 1] = static_cast<uint8_t>(v >> 16);
    b[at + 2] = static_cast<uint8_t>(v >> 8);
    b[at + 3] = static_cast<uint8_t>(v);
}

// Signature, a 13-byte IHDR chunk (CRC not examined), then the end chunk.
inline Bytes PngBytes(uint32_t width, uint32_t height, uint8_t depth = 8, uint8_t colourType = 6,
                      uint8_t interlace = 0)
{
    Bytes b = Hex({0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13, 'I', 'H', 'D', 'R'});
    b.resize(33, 0);
    PutBE32(b, 16, width);
    PutBE32(b, 20, height);
    b[24] = depth;
    b[25] = colourType;
    b[28] = interlace;
    const Bytes end = Hex({0, 0, 0, 0, 'I', 'E', 'N', 'D', 0xAE, 0x42, 0x60, 0x82});
    b.insert(b.end(), end.begin(), end.end());
    return b;
}

// A layout block that is no real controller's: 16 little-endian words 1..16.
inline Bytes FixtureLayout()
{
    Bytes b(64, 0);
    for (uint32_t w = 0; w < 16; ++w)
        b[4 * w] = static_cast<uint8_t>(w + 1);
    return b;
}

// Version 7, the word at 4 five, the layout, a tail, the checksum set.
inline Bytes FlashBytes(const Bytes& layout, const Bytes& tail = {})
{
    Bytes b(16, 0);
    b[3] = 7;
    PutBE32(b, 4, 5);
    b.insert(b.end(), layout.begin(), layout.end());
    b.insert(b.end(), tail.begin(), tail.end());
    uint32_t sum = 0;
    for (std::size_t at = 16; at < b.size(); at += 4) {
        uint32_t word = 0;
        for (std::size_t k = 0; k < 4 && at + k < b.size(); ++k)
            word |= uint32_t{b[at + k]} << (8 * k);
        sum += word;
    }
    PutBE32(b, 12, sum);
    return b;
}
