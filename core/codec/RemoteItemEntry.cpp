/*
 * One field list serves both saving and loading, so its order is the record layout; a new field
 * also changes kRecordSize, now 34.
 */
#include "core/codec/RemoteItemEntry.h"

#include "core/codec/VersionedRecord.h"

bool CRemoteItemEntry::Serialize(CXPArchive& ar)
{
    return SerializeRecordFields(ar, *this, [](CRecordFields& io, CRemoteItemEntry& r) {
        io.Record(r.mac);
        io.Int(r.modelCode);
        io.Int(r.kind);
        io.Int(r.channel);
        io.Int(r.source);
        io.Int(r.value);
        io.Int(r.deviceId);
    });
}
