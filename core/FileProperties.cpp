/*
 * Hands the file properties' fields to the shared versioned-record routine; the order of the calls
 * is the order of the fields.
 */
#include "core/FileProperties.h"

#include "core/VersionedRecord.h"

bool CFileProperties::Serialize(CXPArchive& ar)
{
    return SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CFileProperties& r) {
        io.Byte(r.flagA);
        io.Byte(r.flagB);
        io.Int(r.valueC);
        io.Bytes(r.rawD.data(), r.rawD.size());
        io.Int(r.valueE);
        io.Int(r.m_nextDeviceId);
    });
}
