/*
 * Saves and loads a lockout entry: version word 1, MAC, count, and the stamp as two 32-bit words,
 * low word first.
 */
#include "core/PinLockoutEntry.h"

#include "core/XPArchive.h"

bool CPinLockoutEntry::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            mac.Serialize(ar);
            ar.WriteInt(count);
            const auto raw = static_cast<uint64_t>(stamp);
            // A stamp of 0x100000002 is written as 2 and then 1.
            ar.WriteInt(static_cast<uint32_t>(raw));
            ar.WriteInt(static_cast<uint32_t>(raw >> 32));
            return ar.IsGood();
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version) || version != 1)
            return false;
        CPinLockoutEntry read;
        uint32_t low = 0;
        uint32_t high = 0;
        if (!read.mac.Serialize(ar) || !ar.ReadInt(read.count) || !ar.ReadInt(low) || !ar.ReadInt(high))
            return false;
        // The high word is widened before the shift, because shifting a 32-bit value by 32 is
        // undefined.
        read.stamp = static_cast<int64_t>((static_cast<uint64_t>(high) << 32) | low);
        *this = read;
        return true;
    } catch (...) {
        return false;
    }
}
