/*
 * Stores and loads a point through one field list shared by both directions.
 */
#include "core/codec/PointValue.h"

#include "core/codec/VersionedRecord.h"

bool CPointValue::Serialize(CXPArchive& ar)
{
    return SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CPointValue& r) {
        io.Int(r.x);
        io.Int(r.y);
    });
}
