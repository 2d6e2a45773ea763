/*
 * Saves and loads a user, settling the record version first so that a refused one leaves the
 * fields unread.
 */
#include "core/codec/RemoteUser.h"

#include "core/codec/VersionedRecord.h"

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
