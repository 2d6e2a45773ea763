/*
 * Saves, loads and checks a button whose own data is one list of routing entries, using the shared
 * entry templates.
 */
#include "core/codec/RemoteRoutingChangeItemData.h"

#include "core/codec/RemoteItemRecords.h"
#include "core/codec/VersionedRecord.h"

bool CRemoteRoutingChangeItemData::IsValid() const
{
    return AllEntriesHaveMacs(m_entries);
}

void CRemoteRoutingChangeItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    // An entry that already has a MAC keeps it, even when its device id matches.
    AssignMacToEntries(m_entries, deviceId, mac);
}

bool CRemoteRoutingChangeItemData::Serialize(CXPArchive& ar)
{
    return CRemoteControlItemData::Serialize(ar) && SerializeRecordVersion(ar) && SerializeRecordList(m_entries, ar);
}
