#include "core/codec/RandomId.h"

#include <boost/uuid/random_generator.hpp>

#include "core/codec/VersionedRecord.h"

boost::uuids::uuid NewRandomId()
{
    // A generator is not safe to share between threads; each keeps its own.
    thread_local boost::uuids::random_generator generator;
    return generator();
}

bool SerializeUuid(boost::uuids::uuid& id, CXPArchive& ar)
{
    return SerializeVersionedRecord(ar, id,
                                    [](CRecordFields& io, boost::uuids::uuid& r) { io.Bytes(r.data, sizeof r.data); });
}
