#include "devices/zepa/ZepaItemData.h"

#include "core/codec/FaultLog.h"
#include "core/codec/RemoteItemRecords.h"
#include "core/codec/XPArchive.h"

namespace {

using namespace EntryRows;

constexpr SPageVersion kPresetVersions[] = {{2, kPresetWithId}, {1, kPresetNoId}};
constexpr SPageVersion kRoutingVersions[] = {{2, kModelLast}, {1, kNoModelNoId}};
constexpr SPageVersion kSourceVersions[] = {{2, kModelBeforeValue}, {1, kModelBeforeValueNoId}};

// Gain versions also differ in how many of the five settings they carry.
constexpr SPageVersion kGainVersions[] = {{3, kModelLast}, {2, kNoModelNoId}, {1, kNoModelNoId}};
constexpr int kGainSettings[] = {5, 5, 3};

} // namespace

bool CZepaItemData::Serialize(CXPArchive& ar)
{
    try {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            ar.WriteString(m_name);
            return SerializePage(ar);
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version))
            return false;
        if (version == 1) {
            std::string name;
            if (!ar.ReadString(name))
                return false;
            m_name = std::move(name);
        }
        return SerializePage(ar);
    } catch (...) {
        ReportCodecFault("CZepaItemData::Serialize");
        return false;
    }
}

bool CZepaPresetRecallItemData::IsValid() const
{
    return AllEntriesHaveMacs(entries);
}

void CZepaPresetRecallItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(entries, deviceId, mac);
}

bool CZepaPresetRecallItemData::SerializePage(CXPArchive& ar)
{
    const SPageVersion* version = SerializePageVersion(ar, kPresetVersions);
    return version && SerializeEntryList(entries, ar, version->row);
}

bool CZepaGainChangeItemData::IsValid() const
{
    return AllEntriesHaveMacs(entries);
}

void CZepaGainChangeItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(entries, deviceId, mac);
}

void CZepaGainChangeItemData::SetDeviceModel(int32_t, const CMacAddress& mac, int32_t modelCode)
{
    SetModelOfEntries(entries, mac, modelCode);
}

bool CZepaGainChangeItemData::HasMatrixGains() const
{
    return HasMatrixEntries(entries);
}

bool CZepaGainChangeItemData::SerializePage(CXPArchive& ar)
{
    const SPageVersion* version = SerializePageVersion(ar, kGainVersions);
    if (!version)
        return false;
    const int settingCount = kGainSettings[version - kGainVersions];
    // A version without offset and flags leaves them 0.
    int32_t settings[5] = {maximum, minimum, step, displayOffset, flags};
    if (ar.IsStoring()) {
        for (int32_t setting : settings)
            ar.WriteInt(setting);
        return SerializeEntryList(entries, ar, version->row);
    }
    settings[3] = settings[4] = 0;
    for (int i = 0; i < settingCount; ++i)
        if (!ar.ReadInt(settings[i]))
            return false;
    std::vector<CRemoteItemEntry> read;
    if (!SerializeEntryList(read, ar, version->row))
        return false;
    maximum = settings[0];
    minimum = settings[1];
    step = settings[2];
    displayOffset = settings[3];
    flags = settings[4];
    entries.insert(entries.end(), read.begin(), read.end());
    return true;
}

bool CZepaRoutingChangeItemData::IsValid() const
{
    return AllEntriesHaveMacs(entries);
}

void CZepaRoutingChangeItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(entries, deviceId, mac);
}

void CZepaRoutingChangeItemData::SetDeviceModel(int32_t, const CMacAddress& mac, int32_t modelCode)
{
    SetModelOfEntries(entries, mac, modelCode);
}

bool CZepaRoutingChangeItemData::SerializePage(CXPArchive& ar)
{
    const SPageVersion* version = SerializePageVersion(ar, kRoutingVersions);
    return version && SerializeEntryList(entries, ar, version->row);
}

bool CZepaSourceSelectItemData::IsValid() const
{
    return AllEntriesHaveMacs(outputs);
}

void CZepaSourceSelectItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(outputs, deviceId, mac);
    for (CSourceSelectGroup& state : states)
        AssignMacToEntries(state.entries, deviceId, mac);
}

void CZepaSourceSelectItemData::SetDeviceModel(int32_t, const CMacAddress& mac, int32_t modelCode)
{
    SetModelOfEntries(outputs, mac, modelCode);
    for (CSourceSelectGroup& state : states)
        SetModelOfEntries(state.entries, mac, modelCode);
}

bool CZepaSourceSelectItemData::SerializePage(CXPArchive& ar)
{
    const SPageVersion* version = SerializePageVersion(ar, kSourceVersions);
    if (!version)
        return false;
    if (ar.IsStoring()) {
        SerializeEntryList(outputs, ar, version->row);
        return SerializeStateList(states, ar, version->row);
    }
    std::vector<CRemoteItemEntry> readOutputs;
    std::vector<CSourceSelectGroup> readStates;
    if (!SerializeEntryList(readOutputs, ar, version->row) || !SerializeStateList(readStates, ar, version->row))
        return false;
    outputs.insert(outputs.end(), readOutputs.begin(), readOutputs.end());
    states.insert(states.end(), readStates.begin(), readStates.end());
    return true;
}
