/*
 * Saves and loads a gain button's limits, step, option words and entries, and leaves the MAC
 * handling to the shared entry templates.
 */
#include "core/codec/RemoteGainChangeItemData.h"

#include "core/codec/RemoteItemRecords.h"
#include "core/codec/VersionedRecord.h"

bool CRemoteGainChangeItemData::IsValid() const
{
    return AllEntriesHaveMacs(m_entries);
}

void CRemoteGainChangeItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(m_entries, deviceId, mac);
}

bool CRemoteGainChangeItemData::Serialize(CXPArchive& ar)
{
    if (!CRemoteControlItemData::Serialize(ar) || !SerializeRecordVersion(ar))
        return false;
    if (ar.IsStoring()) {
        // This order is the image layout, and the indexes 0 to 4 used after reading must match it.
        for (int32_t word : {maximum, minimum, step, option1, option2})
            ar.WriteInt(word);
        return SerializeRecordList(m_entries, ar);
    }
    int32_t words[5] = {};
    for (int32_t& word : words)
        if (!ar.ReadInt(word))
            return false;
    // This is the last step that can fail, so it may read straight into m_entries: on failure the
    // list keeps its old entries and the five words are not yet assigned.
    if (!SerializeRecordList(m_entries, ar))
        return false;
    maximum = words[0];
    minimum = words[1];
    step = words[2];
    option1 = words[3];
    option2 = words[4];
    return true;
}
