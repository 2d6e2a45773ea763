/*
 * Carries the gain and source-select parts of a page through an archive, and passes MAC and model
 * changes on to the entries they hold. Loading fills locals and touches the members after the last
 * read has succeeded; storing writes straight from the members.
 */
#include "devices/remotes/RemotePageParts.h"

#include "core/codec/RemoteItemRecords.h"
#include "core/codec/XPArchive.h"

bool SRemoteGainPart::SerializeGainPart(CXPArchive& ar, int settingCount, EntryRow row)
{
    // The array follows the record's order, so a smaller settingCount cuts from the end: 3 leaves
    // out display offset and flags. It must not exceed 5, the array's size.
    int32_t settings[5] = {maximum, minimum, step, displayOffset, flags};
    if (ar.IsStoring()) {
        for (int i = 0; i < settingCount; ++i)
            ar.WriteInt(settings[i]);
        return SerializeEntryList(entries, ar, row);
    }
    // The array was filled from the members, so without this a three-setting record would keep the
    // old offset and flags.
    settings[3] = settings[4] = 0;
    for (int i = 0; i < settingCount; ++i)
        if (!ar.ReadInt(settings[i]))
            return false;
    std::vector<CRemoteItemEntry> read;
    if (!SerializeEntryList(read, ar, row))
        return false;
    maximum = settings[0];
    minimum = settings[1];
    step = settings[2];
    displayOffset = settings[3];
    flags = settings[4];
    entries.insert(entries.end(), read.begin(), read.end());
    return true;
}

bool SRemoteGainPart::HasMatrixGains() const
{
    return HasMatrixEntries(entries);
}

bool SRemoteSourcePart::SerializeSourcePart(CXPArchive& ar, EntryRow row)
{
    if (ar.IsStoring()) {
        SerializeEntryList(outputs, ar, row);
        return SerializeStateList(states, ar, row);
    }
    // Both lists are read before either joins: if the states fail, the outputs already read are
    // dropped with them.
    std::vector<CRemoteItemEntry> readOutputs;
    std::vector<CSourceSelectGroup> readStates;
    if (!SerializeEntryList(readOutputs, ar, row) || !SerializeStateList(readStates, ar, row))
        return false;
    outputs.insert(outputs.end(), readOutputs.begin(), readOutputs.end());
    states.insert(states.end(), readStates.begin(), readStates.end());
    return true;
}

bool SRemoteSourcePart::OutputsHaveMacs() const
{
    return AllEntriesHaveMacs(outputs);
}

void SRemoteSourcePart::AssignMacToSources(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(outputs, deviceId, mac);
    for (CSourceSelectGroup& state : states)
        AssignMacToEntries(state.entries, deviceId, mac);
}

void SRemoteSourcePart::SetModelOfSources(const CMacAddress& mac, int32_t modelCode)
{
    SetModelOfEntries(outputs, mac, modelCode);
    for (CSourceSelectGroup& state : states)
        SetModelOfEntries(state.entries, mac, modelCode);
}
