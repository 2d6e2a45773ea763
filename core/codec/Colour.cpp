/*
 * One field list serves loading and storing, so both directions keep the same byte order.
 */
#include "core/codec/Colour.h"

#include "core/codec/VersionedRecord.h"

bool CColour::Serialize(CXPArchive& ar)
{
    return SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CColour& r) {
        io.Byte(r.A);
        io.Byte(r.R);
        io.Byte(r.G);
        io.Byte(r.B);
    });
}
