/*
 * Saves and loads a button's outputs together with its named states, each of which carries a list
 * of entries of its own. MACs are handed out to both kinds of list, but only the outputs decide
 * whether the button is valid.
 */
#include "core/codec/RemoteSourceSelectItemData.h"

#include "core/codec/RemoteItemRecords.h"
#include "core/codec/VersionedRecord.h"

bool CRemoteSourceSelectItemData::SState::Serialize(CXPArchive& ar)
{
    return SerializeRecordFields(ar, *this, [](CRecordFields& io, SState& r) {
        io.String(r.name);
        // The nested list brings its own count, so states may differ in length.
        io.Record(r.entries, SerializeRecordList<CRemoteItemEntry>);
    });
}

bool CRemoteSourceSelectItemData::IsValid() const
{
    return AllEntriesHaveMacs(m_outputs);
}

void CRemoteSourceSelectItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(m_outputs, deviceId, mac);
    for (SState& state : m_states)
        AssignMacToEntries(state.entries, deviceId, mac);
}

bool CRemoteSourceSelectItemData::Serialize(CXPArchive& ar)
{
    if (!CRemoteControlItemData::Serialize(ar) || !SerializeRecordVersion(ar))
        return false;
    if (ar.IsStoring()) {
        SerializeRecordList(m_outputs, ar);
        return SerializeRecordList(m_states, ar);
    }
    // Both lists are read into locals so that damage in the states cannot leave new outputs beside
    // old states.
    std::vector<CRemoteItemEntry> outputs;
    std::vector<SState> states;
    if (!(SerializeRecordList(outputs, ar) && SerializeRecordList(states, ar)))
        return false;
    m_outputs = std::move(outputs);
    m_states = std::move(states);
    return true;
}
