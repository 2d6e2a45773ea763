/*
 * Hands out device ids and reads or writes the header record through one field list.
 */
#include "core/codec/FileProperties.h"

#include "core/codec/ParameterAddress.h"
#include "core/codec/VersionedRecord.h"

namespace {

int32_t Following(int32_t id)
{
    // Unsigned addition takes the highest id round to the lowest without overflow.
    return static_cast<int32_t>(static_cast<uint32_t>(id) + 1u);
}

} // namespace

int32_t CFileProperties::TakeNextId()
{
    int32_t id = m_nextDeviceId;
    // A counter at 0 gives 1; one at -2 gives -1.
    while (id == kNoDeviceId || id == kCoreDeviceId)
        id = Following(id);
    m_nextDeviceId = Following(id);
    return id;
}

bool CFileProperties::Serialize(CXPArchive& ar)
{
    return SerializeVersionedRecord(ar, *this, [](CRecordFields& io, CFileProperties& r) {
        // This order is the file layout.
        io.Byte(r.flagA);
        io.Byte(r.flagB);
        io.Int(r.valueC);
        io.Bytes(r.rawD.data(), r.rawD.size());
        io.Int(r.valueE);
        io.Int(r.m_nextDeviceId);
    });
}
