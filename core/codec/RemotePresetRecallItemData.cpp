/*
 * Saves, loads and checks a button whose own data is just a list of preset entries; with no
 * entries it counts as valid.
 */
#include "core/codec/RemotePresetRecallItemData.h"

#include "core/codec/RemoteItemRecords.h"
#include "core/codec/VersionedRecord.h"

bool CRemotePresetRecallItemData::IsValid() const
{
    return AllEntriesHaveMacs(m_entries);
}

void CRemotePresetRecallItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(m_entries, deviceId, mac);
}

bool CRemotePresetRecallItemData::Serialize(CXPArchive& ar)
{
    // The list comes last, so a failure at any step leaves m_entries as it was.
    return CRemoteControlItemData::Serialize(ar) && SerializeRecordVersion(ar) && SerializeRecordList(m_entries, ar);
}
