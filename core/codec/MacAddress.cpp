/*
 * Stores or reads the six address bytes as one field of a versioned record.
 */
#include "core/codec/MacAddress.h"

#include "core/codec/VersionedRecord.h"

bool CMacAddress::Serialize(CXPArchive& ar)
{
    return SerializeVersionedRecord(ar, *this,
                                    [](CRecordFields& io, CMacAddress& r) { io.Bytes(r.bytes.data(), r.bytes.size()); });
}
