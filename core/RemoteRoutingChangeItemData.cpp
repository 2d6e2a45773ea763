/*
 * Stores a routing-change button as the common button part, a version word of 1 and the list of
 * entries. The validity test and the assignment of MACs work on that same list.
 */
#include "core/RemoteRoutingChangeItemData.h"

#include "core/RemoteItemRecords.h"

bool CRemoteRoutingChangeItemData::IsValid() const
{
    return AllEntriesHaveMacs(m_entries);
}

void CRemoteRoutingChangeItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(m_entries, deviceId, mac);
}

bool CRemoteRoutingChangeItemData::Serialize(CXPArchive& ar)
{
    if (!CRemoteControlItemData::Serialize(ar))
        return false;
    if (ar.IsStoring()) {
        ar.WriteInt(1u);
        return SerializeRecordList(m_entries, ar);
    }
    uint32_t version = 0;
    if (!ar.ReadInt(version) || version != 1)
        return false;
    return SerializeRecordList(m_entries, ar);
}
