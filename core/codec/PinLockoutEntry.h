#pragma once
#include <cstdint>

#include "core/codec/MacAddress.h"

class CXPArchive;

// The wrong-PIN count of one device.
class CPinLockoutEntry
{
public:
    // Bytes of one entry in the table file.
    static constexpr uint32_t kRecordSize = 26;

    CPinLockoutEntry() = default;
    CPinLockoutEntry(const CMacAddress& mac, uint32_t count, int64_t stamp)
        : mac(mac), count(count), stamp(stamp)
    {
    }

    // u32 version 1, the MAC record, u32 count, the 8-byte stamp. Reading
    // answers false for another version or a record cut short, and then
    // leaves the entry as it was.
    bool Serialize(CXPArchive& ar);

    bool operator==(const CPinLockoutEntry&) const = default;

    CMacAddress mac;
    uint32_t count = 0;
    // Seconds from the table's epoch to the last lockout; 0 until the first.
    int64_t stamp = 0;
};
