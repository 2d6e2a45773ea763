/*
 * Saves, loads and clears the header record. A received block is wrapped in an archive and then
 * takes the same path through Serialize as a header inside a larger image, so both share one
 * layout.
 */
#include "core/codec/RemoteFileInfo.h"

#include "core/codec/RandomId.h"
#include "core/codec/VersionedRecord.h"

CRemoteFileInfo::CRemoteFileInfo()
    : m_identifier(NewRandomId())
{
}

bool CRemoteFileInfo::Serialize(CXPArchive& ar)
{
    if (!SerializeRecordVersion(ar))
        return false;
    if (ar.IsStoring()) {
        ar.WriteString(m_fileName);
        SerializeUuid(m_identifier, ar);
        m_mac.Serialize(ar);
        ar.WriteInt(m_headerConstant);
        ar.WriteInt(m_imageSize);
        return ar.IsGood();
    }
    // A copy, not a new header: that would draw an identifier for nothing.
    CRemoteFileInfo read(*this);
    // The chain reads in exactly the order the storing branch writes and stops at the first
    // failure, with only the copy changed so far.
    if (!(ar.ReadString(read.m_fileName) && SerializeUuid(read.m_identifier, ar) && read.m_mac.Serialize(ar) &&
          ar.ReadInt(read.m_headerConstant) && ar.ReadInt(read.m_imageSize)))
        return false;
    *this = read;
    return true;
}

bool CRemoteFileInfo::LoadFromBuffer(const void* bytes, size_t length)
{
    if (!bytes)
        return false;
    CXPArchive ar(bytes, length);
    return Serialize(ar);
}

void CRemoteFileInfo::Reset()
{
    m_fileName.clear();
    m_mac = CMacAddress();
    m_headerConstant = 0;
    m_imageSize = 0;
}

bool CRemoteFileInfo::IsEmpty() const
{
    // The identifier does not count here: the constructor draws one for every header, so it cannot
    // show whether anything was filled in.
    return m_fileName.empty() && m_mac.IsZero() && m_headerConstant == 0 && m_imageSize == 0;
}
