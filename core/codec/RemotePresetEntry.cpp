/*
 * One field list saves and loads the 18-byte record; kRecordSize must follow any change to it.
 */
#include "core/codec/RemotePresetEntry.h"

#include "core/codec/VersionedRecord.h"

bool CRemotePresetEntry::Serialize(CXPArchive& ar)
{
    return SerializeRecordFields(ar, *this, [](CRecordFields& io, CRemotePresetEntry& r) {
        io.Record(r.mac);
        io.Int(r.presetSlot);
        io.Int(r.deviceId);
    });
}
