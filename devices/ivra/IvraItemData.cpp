/*
 * Stores and loads the panes, the IP-command buttons and the timed presets in an archive, with the
 * same functions serving both directions. CIvraItemData::Serialize handles the common start
 * (version, name, colour) and then calls the virtual SerializePane, where each pane type reads or
 * writes its own version word and body. The field order is the stored format, so both directions
 * have to change together. Exceptions thrown on the way are caught by Guarded and turned into a
 * false result. Timed presets are not panes and have a Serialize of their own, without a colour.
 */
#include "devices/ivra/IvraItemData.h"

#include <algorithm>
#include <cstdio>

#include "core/codec/FaultLog.h"
#include "core/codec/RemoteItemRecords.h"
#include "core/codec/VersionedRecord.h"
#include "core/codec/XPArchive.h"
#include "devices/shared/FixedText.h"

namespace {

using namespace EntryRows;

// Every pane record has version 1 only.
constexpr SPageVersion kPresetVersion[] = {{1, kPresetNoId}};
// A table pairs each accepted version with the row layout its entries use; a further version would
// be a further row. Gain and routing panes share this one.
constexpr SPageVersion kItemVersion[] = {{1, kModelFirst}};
constexpr SPageVersion kSourceVersion[] = {{1, kModelBeforeValueNoId}};

// Catches what the stream throws: the pane keeps what was read.
template <class F>
bool Guarded(const char* where, F serialize)
{
    try {
        return serialize();
    } catch (...) {
        // The fault is reported under the caller's name, and the caller sees an ordinary failure;
        // nothing thrown by serialize leaves this function.
        ReportCodecFault(where);
        return false;
    }
}

} // namespace

bool CIvraItemData::Serialize(CXPArchive& ar)
{
    return Guarded("CIvraItemData::Serialize", [&] {
        if (ar.IsStoring()) {
            ar.WriteInt(1u);
            ar.WriteString(m_name);
            colour.Serialize(ar);
            // The pane part alone decides the result when storing.
            return SerializePane(ar);
        }
        uint32_t version = 0;
        if (!ar.ReadInt(version))
            return false;
        if (version == 1) {
            // Read into a local first, so a failed read leaves the old name. Once it is assigned,
            // the new name stays even if the colour or the pane part fails afterwards.
            std::string name;
            if (!ar.ReadString(name))
                return false;
            m_name = std::move(name);
            // Another colour version leaves the colour; a short one ends here.
            if (!colour.Serialize(ar) && !ar.IsGood())
                return false;
        }
        return SerializePane(ar);
    });
}

bool CIvraPresetRecallItemData::IsValid() const
{
    return AllEntriesHaveMacs(entries);
}

void CIvraPresetRecallItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(entries, deviceId, mac);
}

bool CIvraPresetRecallItemData::SerializePane(CXPArchive& ar)
{
    // A null version means that no row of the table applies; the entries are then not touched and
    // the pane part fails.
    const SPageVersion* version = SerializePageVersion(ar, kPresetVersion);
    return version && SerializeEntryList(entries, ar, version->row);
}

bool CIvraGainChangeItemData::IsValid() const
{
    return AllEntriesHaveMacs(entries);
}

void CIvraGainChangeItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(entries, deviceId, mac);
}

bool CIvraGainChangeItemData::SerializePane(CXPArchive& ar)
{
    const SPageVersion* version = SerializePageVersion(ar, kItemVersion);
    return version && SerializeGainPart(ar, 5, version->row);
}

bool CIvraRoutingChangeItemData::IsValid() const
{
    return AllEntriesHaveMacs(entries);
}

void CIvraRoutingChangeItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(entries, deviceId, mac);
}

bool CIvraRoutingChangeItemData::SerializePane(CXPArchive& ar)
{
    const SPageVersion* version = SerializePageVersion(ar, kItemVersion);
    return version && SerializeEntryList(entries, ar, version->row);
}

bool CIvraSourceSelectItemData::IsValid() const
{
    return OutputsHaveMacs();
}

void CIvraSourceSelectItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToSources(deviceId, mac);
}

bool CIvraSourceSelectItemData::SerializePane(CXPArchive& ar)
{
    const SPageVersion* version = SerializePageVersion(ar, kSourceVersion);
    return version && SerializeSourcePart(ar, version->row);
}

bool CIvraIPCommandButton::Serialize(CXPArchive& ar)
{
    const bool whole = SerializeRecordFields(ar, *this, [](CRecordFields& io, CIvraIPCommandButton& r) {
        io.Byte(r.enabled);
        io.Int(r.format);
        io.Bytes(r.label.data(), r.label.size());
        io.Bytes(r.command.data(), r.command.size());
        io.Int(r.commandLength);
        io.Int(r.address);
        io.Int(r.port);
        io.Int(r.protocol);
    });
    // A stored length of 500 becomes 300 and -1 becomes 0, so the length cannot point outside the
    // command array. This also runs after a short read, whose result is still returned as a
    // failure.
    commandLength = std::clamp(commandLength, 0, kCommandCapacity);
    return whole;
}

std::string CIvraIPCommandButton::GetLabel() const
{
    return ReadFixedText(label.data(), label.size());
}

void CIvraIPCommandButton::SetLabel(const std::string& text)
{
    WriteFixedText(label.data(), label.size(), text);
}

CIvraIPCommandItemData::CIvraIPCommandItemData(std::string name, uint32_t argb)
    : CIvraItemData(std::move(name), argb)
{
    // New panes start with "Button 1" to "Button 3" and port 1, which replaces the button's own
    // default of 1992.
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        buttons[i].SetLabel("Button " + std::to_string(i + 1));
        buttons[i].port = 1;
    }
}

bool CIvraIPCommandItemData::SerializePane(CXPArchive& ar)
{
    if (!SerializeRecordVersion(ar))
        return false;
    if (ar.IsStoring()) {
        // The single results are not looked at; the state of the archive after the last button
        // speaks for all three.
        for (CIvraIPCommandButton& button : buttons)
            button.Serialize(ar);
        return ar.IsGood();
    }
    // The buttons are loaded into a separate array and taken over together: if the third one
    // fails, the pane keeps its previous three.
    std::array<CIvraIPCommandButton, 3> read;
    for (CIvraIPCommandButton& button : read)
        if (!button.Serialize(ar))
            return false;
    buttons = read;
    return true;
}

bool CIvraTimedPresetRecallItemData::IsValid() const
{
    return AllEntriesHaveMacs(entries);
}

void CIvraTimedPresetRecallItemData::AssignDeviceMac(int32_t deviceId, const CMacAddress& mac)
{
    AssignMacToEntries(entries, deviceId, mac);
}

bool CIvraTimedPresetRecallItemData::Serialize(CXPArchive& ar)
{
    return Guarded("CIvraTimedPresetRecallItemData::Serialize", [&] {
        if (!SerializeRecordVersion(ar))
            return false;
        if (ar.IsStoring()) {
            ar.WriteString(name);
            ar.Write(schedule.data(), schedule.size());
            return SerializeEntryList(entries, ar, kPresetNoId);
        }
        // Name and schedule are taken over only once both have been read. A failure in the entries
        // after that leaves the new name and schedule in place.
        std::string readName;
        std::array<uint8_t, 4> readSchedule{};
        if (!ar.ReadString(readName) || !ar.Read4(readSchedule.data()))
            return false;
        name = std::move(readName);
        schedule = readSchedule;
        return SerializeEntryList(entries, ar, kPresetNoId);
    });
}
