/*
 * Saves and loads what pages have in common, and gives each new page a random identifier that a
 * successful read replaces.
 */
#include "core/codec/RemoteFileBasePage.h"

#include "core/codec/RandomId.h"
#include "core/codec/VersionedRecord.h"

CRemoteFileBasePage::CRemoteFileBasePage()
    : m_identifier(NewRandomId())
{
}

bool CRemoteFileBasePage::Serialize(CXPArchive& ar)
{
    if (!SerializeRecordVersion(ar))
        return false;
    if (ar.IsStoring()) {
        ar.WriteString(m_name);
        SerializeUuid(m_identifier, ar);
        return ar.IsGood();
    }
    std::string name;
    boost::uuids::uuid id = m_identifier;
    // Both values go into locals first, so a record cut off after its name changes neither field.
    if (!(ar.ReadString(name) && SerializeUuid(id, ar)))
        return false;
    m_name = std::move(name);
    m_identifier = id;
    return true;
}
