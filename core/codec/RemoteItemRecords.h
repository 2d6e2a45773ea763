#pragma once
// Lists of records inside a remote control file image. An image comes from a
// device, so every count read from it is held against the bytes left before
// anything is allocated, and every record is read whole before it joins its
// list.
//
// Also what the entry-carrying buttons share: an entry is valid once it knows
// its device's MAC, and a device matched to the system gives its MAC to the
// entries that were made for it by id.
#include <cstdint>
#include <vector>

#include "core/codec/MacAddress.h"
#include "core/codec/XPArchive.h"

// Whether `count` records of at least `minimalSize` bytes each can still be in
// the archive. A stream that cannot tell its size is trusted to fail on its
// own once it runs short.
inline bool CountFits(const CXPArchive& ar, uint32_t count, uint32_t minimalSize)
{
    if (!ar.IsGood())
        return false;
    const int64_t remaining = ar.GetRemaining();
    if (remaining < 0)
        return true;
    return static_cast<uint64_t>(count) * minimalSize <= static_cast<uint64_t>(remaining);
}

// A u32 count and the records. T gives kRecordSize (its bytes in the image)
// and bool Serialize(CXPArchive&). Reading replaces the list only when every
// record was read whole.
template <class T>
bool SerializeRecordList(std::vector<T>& records, CXPArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(static_cast<uint32_t>(records.size()));
        for (T& record : records)
            record.Serialize(ar);
        return ar.IsGood();
    }
    uint32_t count = 0;
    if (!ar.ReadInt(count) || !CountFits(ar, count, T::kRecordSize))
        return false;
    std::vector<T> read;
    for (uint32_t i = 0; i < count; ++i) {
        T record;
        if (!record.Serialize(ar))
            return false;
        read.push_back(std::move(record));
    }
    records = std::move(read);
    return true;
}

template <class TEntry>
bool AllEntriesHaveMacs(const std::vector<TEntry>& entries)
{
    for (const TEntry& entry : entries)
        if (entry.mac.IsZero())
            return false;
    return true;
}

template <class TEntry>
void AssignMacToEntries(std::vector<TEntry>& entries, int32_t deviceId, const CMacAddress& mac)
{
    for (TEntry& entry : entries)
        if (entry.mac.IsZero() && entry.deviceId == deviceId)
            entry.mac = mac;
}

// A device that reports its model gives it to the entries that name its MAC;
// entries without a MAC name no device yet.
template <class TEntry>
void SetModelOfEntries(std::vector<TEntry>& entries, const CMacAddress& mac, int32_t modelCode)
{
    for (TEntry& entry : entries)
        if (!entry.mac.IsZero() && entry.mac == mac)
            entry.modelCode = modelCode;
}

// Kinds 1 and 12 are matrix cross-points, whose gain stops at 0 dB.
template <class TEntry>
bool HasMatrixEntries(const std::vector<TEntry>& entries)
{
    for (const TEntry& entry : entries)
        if (entry.kind == 1 || entry.kind == 12)
            return true;
    return false;
}
