/*
 * Stores or reads the six address fields as one versioned record, in the order in which the lambda
 * names them.
 */
#include "core/codec/ParameterAddress.h"

#include "core/codec/VersionedRecord.h"

bool CParameterAddress::Serialize(CXPArchive& ar)
{
    return SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CParameterAddress& r) {
        io.Int(r.deviceId);
        io.Int(r.channel);
        io.Int(r.object);
        io.Int(r.parameter);
        io.Int(r.index);
        io.Int(r.sub);
    });
}
