#pragma once
// The entries of the wall panels' pages and panes as their records carry
// them. Each record version lays an entry out as a MAC record and then some
// of the entry's words in an order of its own: a row names that order, one
// codec serves every row.
//
// Lists come from a file: a count is held against the bytes left before
// anything is allocated, and a list joins the page only when it was read
// whole; entries read are appended in file order.
#include <cstdint>
#include <span>
#include <vector>

#include "core/codec/RemoteItemEntry.h"
#include "core/codec/RemotePresetEntry.h"
#include "core/codec/RemoteSourceSelectItemData.h"

class CXPArchive;

enum class EEntryWord : uint8_t { Preset, Model, Kind, Channel, Input, Value, Id };

using EntryRow = std::span<const EEntryWord>;

namespace EntryRows {
using enum EEntryWord;
inline constexpr EEntryWord kPresetWithId[] = {Preset, Id};
inline constexpr EEntryWord kPresetNoId[] = {Preset};
// Model code after the value.
inline constexpr EEntryWord kModelLast[] = {Kind, Channel, Input, Value, Model, Id};
inline constexpr EEntryWord kNoModelNoId[] = {Kind, Channel, Input, Value};
// Model code before the value.
inline constexpr EEntryWord kModelBeforeValue[] = {Kind, Channel, Input, Model, Value, Id};
inline constexpr EEntryWord kModelBeforeValueNoId[] = {Kind, Channel, Input, Model, Value};
inline constexpr EEntryWord kModelFirst[] = {Model, Kind, Channel, Input, Value, Id};
} // namespace EntryRows

using CSourceSelectGroup = CRemoteSourceSelectItemData::SState;

// One entry by the row; reading assigns only an entry read whole.
bool SerializeEntry(CRemotePresetEntry& entry, CXPArchive& ar, EntryRow row);
bool SerializeEntry(CRemoteItemEntry& entry, CXPArchive& ar, EntryRow row);

// A u32 count and the entries by the row.
bool SerializeEntryList(std::vector<CRemotePresetEntry>& entries, CXPArchive& ar, EntryRow row);
bool SerializeEntryList(std::vector<CRemoteItemEntry>& entries, CXPArchive& ar, EntryRow row);

// A u32 count and per state its name and its entries by the row.
bool SerializeStateList(std::vector<CSourceSelectGroup>& states, CXPArchive& ar, EntryRow row);

// One version of a page record: its number and how it lays out an entry.
struct SPageVersion {
    uint32_t version;
    EntryRow row;
};

// The page's version word: storing writes the first (newest) version of the
// table and answers it; loading answers the version read, or null for one the
// table does not know (or a stream that ran short).
const SPageVersion* SerializePageVersion(CXPArchive& ar, std::span<const SPageVersion> versions);
