/*
 * One field list serves both saving and loading, so its order is the stored order.
 */
#include "core/system/SnapshotBlob.h"

#include "core/codec/VersionedRecord.h"

bool CSnapshotBlob::Serialize(CXPArchive& ar)
{
    return SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CSnapshotBlob& r) {
        io.Int(r.deviceId);
        io.Byte(r.flag);
        io.Blob(r.data);
    });
}
