/*
 * Moves page entries and lists of them through an archive, one code path serving both loading and
 * storing. The public overloads forward to templates that walk a row word by word, with Word
 * choosing the field each one stands for. A list is a count followed by its records, and a state
 * list nests an entry list inside each state's record. When loading, the version word has to be
 * read first, because the row it leads to decides how the entries are read.
 */
#include "devices/remotes/RemotePageEntries.h"

#include "core/codec/RemoteItemRecords.h"
#include "core/codec/VersionedRecord.h"

namespace {

// The MAC record is ten bytes, every word four.
uint32_t EntrySize(EntryRow row)
{
    // A row of six words gives 10 + 4 * 6 = 34 bytes, a row of one word 14. The list reader holds
    // the count against this size, so it has to follow the row in use.
    return 10 + 4 * static_cast<uint32_t>(row.size());
}

int32_t& Word(CRemotePresetEntry& entry, EEntryWord word)
{
    // Every word but Preset lands on the device id, so a preset row should name nothing besides
    // Preset and Id.
    return word == EEntryWord::Preset ? entry.presetSlot : entry.deviceId;
}

int32_t& Word(CRemoteItemEntry& entry, EEntryWord word)
{
    switch (word) {
    case EEntryWord::Model: return entry.modelCode;
    case EEntryWord::Kind: return entry.kind;
    case EEntryWord::Channel: return entry.channel;
    case EEntryWord::Input: return entry.source;
    case EEntryWord::Value: return entry.value;
    // An item has no preset slot, so Preset ends at the device id as Id does.
    case EEntryWord::Preset:
    case EEntryWord::Id: break;
    }
    return entry.deviceId;
}

template <class TEntry>
bool SerializeEntryOf(TEntry& entry, CXPArchive& ar, EntryRow row)
{
    return SerializeRecordFields(ar, entry, [row](CRecordFields& io, TEntry& r) {
        io.Record(r.mac);
        for (EEntryWord word : row)
            io.Int(Word(r, word));
    });
}

// Count, then each record by `one`; loading appends only a list read whole.
template <class T, class One>
bool SerializeList(std::vector<T>& list, CXPArchive& ar, uint32_t minimalSize, One one)
{
    if (ar.IsStoring()) {
        ar.WriteInt(static_cast<uint32_t>(list.size()));
        for (T& record : list)
            one(record);
        // What `one` answers is not looked at while storing; the archive's own state tells whether
        // the writes went through.
        return ar.IsGood();
    }
    uint32_t count = 0;
    if (!ar.ReadInt(count) || !CountFits(ar, count, minimalSize))
        return false;
    std::vector<T> read;
    for (uint32_t i = 0; i < count; ++i) {
        T record;
        if (!one(record))
            return false;
        read.push_back(std::move(record));
    }
    // Moved rather than copied, as a state brings a name and a vector of its own. What the list
    // held before stays in front.
    list.insert(list.end(), std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()));
    return true;
}

template <class TEntry>
bool SerializeEntryListOf(std::vector<TEntry>& entries, CXPArchive& ar, EntryRow row)
{
    return SerializeList(entries, ar, EntrySize(row),
                         [&](TEntry& entry) { return SerializeEntryOf(entry, ar, row); });
}

} // namespace

bool SerializeEntry(CRemotePresetEntry& entry, CXPArchive& ar, EntryRow row)
{
    return SerializeEntryOf(entry, ar, row);
}

bool SerializeEntry(CRemoteItemEntry& entry, CXPArchive& ar, EntryRow row)
{
    return SerializeEntryOf(entry, ar, row);
}

bool SerializeEntryList(std::vector<CRemotePresetEntry>& entries, CXPArchive& ar, EntryRow row)
{
    return SerializeEntryListOf(entries, ar, row);
}

bool SerializeEntryList(std::vector<CRemoteItemEntry>& entries, CXPArchive& ar, EntryRow row)
{
    return SerializeEntryListOf(entries, ar, row);
}

bool SerializeStateList(std::vector<CSourceSelectGroup>& states, CXPArchive& ar, EntryRow row)
{
    return SerializeList(states, ar, CSourceSelectGroup::kRecordSize, [&](CSourceSelectGroup& state) {
        return SerializeRecordFields(ar, state, [&](CRecordFields& io, CSourceSelectGroup& r) {
            io.String(r.name);
            io.Record(r.entries, [&](std::vector<CRemoteItemEntry>& entries, CXPArchive& a) {
                return SerializeEntryList(entries, a, row);
            });
        });
    });
}

const SPageVersion* SerializePageVersion(CXPArchive& ar, std::span<const SPageVersion> versions)
{
    if (ar.IsStoring()) {
        // The table needs at least one version, since front() of an empty span is undefined. Only
        // storing depends on the table's order; loading matches by number.
        ar.WriteInt(versions.front().version);
        return &versions.front();
    }
    uint32_t version = 0;
    if (!ar.ReadInt(version))
        return nullptr;
    for (const SPageVersion& known : versions)
        if (known.version == version)
            return &known;
    return nullptr;
}
