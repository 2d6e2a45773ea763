#pragma once
// Pieces of wall-panel records written out by hand.
#include <cstdint>
#include <string>

#include "core/codec/MacAddress.h"
#include "core/codec/RemoteItemEntry.h"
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

// An item entry with words 11 (model), 1 (kind), 2, 3, 4 (value) and the id;
// macFirst 0 gives no MAC.
inline CRemoteItemEntry Item(uint8_t macFirst, int32_t deviceId)
{
    CRemoteItemEntry e;
    if (macFirst)
        e.mac = MacOf(macFirst);
    e.modelCode = 11;
    e.kind = 1;
    e.channel = 2;
    e.source = 3;
    e.value = 4;
    e.deviceId = deviceId;
    return e;
}

// Item's words in the order named: Model, Kind, Channel, Input, Value, iD (9).
inline Bytes ItemWords(const std::string& order)
{
    Bytes out;
    for (char c : order) {
        const int word = c == 'M' ? 11 : c == 'K' ? 1 : c == 'C' ? 2 : c == 'I' ? 3 : c == 'V' ? 4 : 9;
        out = Concat({out, Le32(word)});
    }
    return out;
}
