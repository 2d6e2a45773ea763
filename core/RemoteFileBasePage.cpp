/*
 * Gives each new page a random identifier, and saves or loads its name and identifier after a
 * version word of 1.
 */
#include "core/RemoteFileBasePage.h"

#include "core/RandomId.h"
#include "core/XPArchive.h"

CRemoteFileBasePage::CRemoteFileBasePage()
    : m_identifier(NewRandomId())
{
}

bool CRemoteFileBasePage::Serialize(CXPArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteInt(1u);
        ar.WriteString(m_name);
        SerializeUuid(m_identifier, ar);
        return ar.IsGood();
    }
    uint32_t version = 0;
    if (!ar.ReadInt(version) || version != 1)
        return false;
    std::string name;
    boost::uuids::uuid id = m_identifier;
    if (!(ar.ReadString(name) && SerializeUuid(id, ar)))
        return false;
    // Both reads have succeeded by now; a failure above leaves the page as it was.
    m_name = std::move(name);
    m_identifier = id;
    return true;
}
