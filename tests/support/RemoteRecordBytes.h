#pragma once
// Pieces of wall-panel records written out by hand.
#include <cstdint>
#include <string>

#include "core/codec/MacAddress.h"
#include "tests/support/ByteHelpers.h"

inline Bytes Le32(int64_t v)
{
    const auto u = static_cast<uint32_t>(v);
    return Hex({static_cast<int>(u & 0xFF), static_cast<int>((u >> 8) & 0xFF), static_cast<int>((u >> 16) & 0xFF),
                static_cast<int>(u >> 24)});
}

// Version 1 and the six bytes.
inline Bytes MacRecord(const CMacAddress& mac)
{
    Bytes out = Le32(1);
    out.insert(out.end(), mac.bytes.begin(), mac.bytes.end());
    return out;
}

inline Bytes Str(const std::string& s)
{
    Bytes out = Le32(static_cast<int64_t>(s.size()));
    out.insert(out.end(), s.begin(), s.end());
    return out;
}

inline CMacAddress MacOf(uint8_t first)
{
    const uint8_t raw[6] = {first, 2, 3, 4, 5, 6};
    return CMacAddress(raw);
}

// What a memory store archive holds after its own version word.
inline Bytes Stored(const CXPArchive& ar)
{
    Bytes all = Written(ar);
    return Bytes(all.begin() + 4, all.end());
}

// A load archive over a record, behind the archive's version word.
inline Bytes Archived(const Bytes& record)
{
    return Concat({Le32(1), record});
}
