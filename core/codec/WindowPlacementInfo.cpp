/*
 * Archives a window placement through one field list for both directions, so reordering the calls
 * changes the stored layout.
 */
#include "core/codec/WindowPlacementInfo.h"

#include "core/codec/VersionedRecord.h"

bool CWindowPlacementInfo::Serialize(CXPArchive& ar)
{
    return SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CWindowPlacementInfo& r) {
        io.Int(r.flags);
        io.Int(r.showCommand);
        io.Record(r.maximisedPosition);
        io.Record(r.minimisedPosition);
        io.Record(r.normalRect);
    });
}
