/*
 * Saves and loads a user as a record version, then the name, user code and reserved word.
 */
#include "core/RemoteUser.h"

#include "core/VersionedRecord.h"

bool CRemoteUser::Serialize(CXPArchive& ar)
{
    if (!SerializeRecordVersion(ar))
        return false;
    return SerializeRecordFields(ar, *this, [](CRecordFields& io, CRemoteUser& r) {
        io.String(r.m_name);
        io.Int(r.m_userCode);
        io.Int(r.m_reserved);
    });
}
