/*
 * Stores and loads one lockout entry through a single field list serving both directions.
 */
#include "core/codec/PinLockoutEntry.h"

#include "core/codec/VersionedRecord.h"

bool CPinLockoutEntry::Serialize(CXPArchive& ar)
{
    return SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CPinLockoutEntry& r) {
        io.Record(r.mac);
        io.Int(r.count);
        io.Int64(r.stamp);
    });
}
