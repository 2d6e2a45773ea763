/*
 * Stores a source-select button as the common button part, a version word of 1, the outputs and
 * the states. Each state is a name with a list of entries of its own.
 */
#include "core/RemoteSourceSelectItemData.h"

#include "core/RemoteItemRecords.h"

bool CRemoteSourceSelectItemData::SState::Serialize(CXPArchive& ar)
{
    if (ar.IsStoring()) {
        ar.WriteString(name);
        return SerializeRecordList(entries, ar);
    }
    SState read;
    if (!(ar.ReadString(read.name) && SerializeRecordList(read.entries, ar)))
        return false;
    *this = std::move(read);
    return true;
}

bool CRemoteSourceSelectItemData::IsValid() const
{
    return AllEntriesHaveMacs(m_outputs);
}

void CRemoteSourceSelectItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(m_outputs, deviceId, mac);
    // The states hold entries separate from the outputs, so they need the MAC as well.
    for (SState& state : m_states)
        AssignMacToEntries(state.entries, deviceId, mac);
}

bool CRemoteSourceSelectItemData::Serialize(CXPArchive& ar)
{
    if (!CRemoteControlItemData::Serialize(ar))
        return false;
    if (ar.IsStoring()) {
        ar.WriteInt(1u);
        SerializeRecordList(m_outputs, ar);
        return SerializeRecordList(m_states, ar);
    }
    uint32_t version = 0;
    if (!ar.ReadInt(version) || version != 1)
        return false;
    // Both lists are read before either is replaced; otherwise a failure in the states would leave
    // new outputs with old states.
    std::vector<CRemoteItemEntry> outputs;
    std::vector<SState> states;
    if (!(SerializeRecordList(outputs, ar) && SerializeRecordList(states, ar)))
        return false;
    m_outputs = std::move(outputs);
    m_states = std::move(states);
    return true;
}
