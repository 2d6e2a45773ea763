/*
 * Makes random UUIDs, and saves or loads one as a version word of 1 and its raw bytes.
 */
#include "core/RandomId.h"

#include <boost/uuid/random_generator.hpp>

#include "core/XPArchive.h"

boost::uuids::uuid NewRandomId()
{
    // A generator is not safe to share between threads; each keeps its own.
    thread_local boost::uuids::random_generator generator;
    return generator();
}

bool SerializeUuid(boost::uuids::uuid& id, CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            // No length is stored, since a UUID has a fixed size of sixteen bytes.
            ar.Write(id.data, sizeof id.data);
            return ar.IsGood();
        }
        uint32_t version = 0;
        ar.ReadInt(version);
        if (version != 1)
            return false;
        // The caller's id keeps its value unless all the bytes arrive.
        boost::uuids::uuid read{};
        for (uint8_t& b : read.data)
            if (!ar.ReadByte(b))
                return false;
        id = read;
        return true;
    } catch (...) {
        return false;
    }
}
