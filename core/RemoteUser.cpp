#include "core/RemoteUser.h"

#include "core/XPArchive.h"

bool CRemoteUser::Serialize(CXPArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(1u);
        ar.WriteString(m_name);
        ar.WriteInt(m_userCode);
        ar.WriteInt(m_reserved);
        return ar.IsGood();
    }
    uint32_t version = 0;
    if (!ar.ReadInt(version) || version != 1)
        return false;
    CRemoteUser read;
    if (!(ar.ReadString(read.m_name) && ar.ReadInt(read.m_userCode) && ar.ReadInt(read.m_reserved)))
        return false;
    *this = read;
    return true;
}
