/*
 * Stores and loads the wall panel's pages through an archive, and passes MAC and model updates on
 * to the entries a page holds. Serialize deals with the name and then calls the page's
 * SerializePage, which settles a version of its own and takes the row layout from a table above.
 * The two version numbers are independent, so one page type can change its layout without touching
 * the others.
 */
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
// Parallel to kGainVersions by index: versions 3 and 2 carry five settings, version 1 three. A row
// added to one table needs its partner at the same place in the other.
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
        // Any other version reads no name: m_name stays as it is and the page part is read
        // straight after the number.
        if (version == 1) {
            std::string name;
            // Read into a local first, so a failed read leaves m_name untouched.
            if (!ar.ReadString(name))
                return false;
            m_name = std::move(name);
        }
        return SerializePage(ar);
    } catch (...) {
        // An exception from either part ends here as a plain false, so callers have one kind of
        // failure to handle.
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

// The device id is ignored; only the MAC and the model code are passed on.
void CZepaGainChangeItemData::SetDeviceModel(int32_t, const CMacAddress& mac, int32_t modelCode)
{
    SetModelOfEntries(entries, mac, modelCode);
}

bool CZepaGainChangeItemData::SerializePage(CXPArchive& ar)
{
    const SPageVersion* version = SerializePageVersion(ar, kGainVersions);
    // The pointer points into kGainVersions, so subtracting the table's start gives the row's
    // index: version 1 is row 2, hence three settings. The null test has to come first.
    return version && SerializeGainPart(ar, kGainSettings[version - kGainVersions], version->row);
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
    return OutputsHaveMacs();
}

void CZepaSourceSelectItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToSources(deviceId, mac);
}

void CZepaSourceSelectItemData::SetDeviceModel(int32_t, const CMacAddress& mac, int32_t modelCode)
{
    SetModelOfSources(mac, modelCode);
}

bool CZepaSourceSelectItemData::SerializePage(CXPArchive& ar)
{
    const SPageVersion* version = SerializePageVersion(ar, kSourceVersions);
    return version && SerializeSourcePart(ar, version->row);
}
