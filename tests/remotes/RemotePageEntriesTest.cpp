/*
 * Stores entry lists through a CXPArchive in several row layouts and compares the result with
 * bytes written out by hand, then loads those same bytes and compares the entries. Because both
 * directions are held against hand-written bytes, a mistake made alike in storing and loading
 * still shows. The row passed in decides which words follow an entry's MAC record and in what
 * order; the state list nests such an entry list under a name. The last tests cover lists that
 * fail to load and two helpers that work on entries already in memory.
 */
#include "devices/remotes/RemotePageEntries.h"

#include "core/codec/RemoteItemRecords.h"
#include "tests/support/RemoteRecordBytes.h"

#include <gtest/gtest.h>

namespace {

using namespace EntryRows;

// Each field has its own non-zero value, so two words swapped in a row change the bytes, and a
// field the row leaves out reads back as 0 instead of its old value. The negative value checks
// that the sign survives the 32-bit word.
CRemoteItemEntry Item()
{
    CRemoteItemEntry e;
    e.mac = MacOf(0xA1);
    e.modelCode = 11;
    e.kind = 12;
    e.channel = 13;
    e.source = 14;
    e.value = -15;
    e.deviceId = 16;
    return e;
}

// Every row, with the entry's words written out in the order it names.
TEST(RemotePageEntries, EveryRowWritesAndReadsItsWords)
{
    struct SCase {
        const char* name;
        EntryRow row;
        Bytes words;
        CRemoteItemEntry read;
    };
    // What a load gives for rows that carry fewer words: the fields left out stay at 0, although
    // the entry that was stored had them set.
    CRemoteItemEntry noModelNoId = Item();
    noModelNoId.modelCode = 0;
    noModelNoId.deviceId = 0;
    CRemoteItemEntry noId = Item();
    noId.deviceId = 0;
    const SCase cases[] = {
        {"model last", kModelLast, Concat({Le32(12), Le32(13), Le32(14), Le32(-15), Le32(11), Le32(16)}), Item()},
        {"no model, no id", kNoModelNoId, Concat({Le32(12), Le32(13), Le32(14), Le32(-15)}), noModelNoId},
        {"model before value", kModelBeforeValue,
         Concat({Le32(12), Le32(13), Le32(14), Le32(11), Le32(-15), Le32(16)}), Item()},
        {"model before value, no id", kModelBeforeValueNoId,
         Concat({Le32(12), Le32(13), Le32(14), Le32(11), Le32(-15)}), noId},
        {"model first", kModelFirst, Concat({Le32(11), Le32(12), Le32(13), Le32(14), Le32(-15), Le32(16)}), Item()},
    };
    for (const SCase& c : cases) {
        std::vector<CRemoteItemEntry> entries = {Item()};
        CXPArchive store;
        ASSERT_TRUE(SerializeEntryList(entries, store, c.row)) << c.name;
        // A list is a 32-bit count, then for each entry its MAC record followed by the words of
        // the row.
        const Bytes expected = Concat({Le32(1), MacRecord(MacOf(0xA1)), c.words});
        EXPECT_EQ(Stored(store), expected) << c.name;

        // The load starts from the hand-written bytes and not from the stored archive, so it is
        // tested on its own.
        const Bytes file = Archived(expected);
        CXPArchive load(file.data(), file.size());
        std::vector<CRemoteItemEntry> read;
        ASSERT_TRUE(SerializeEntryList(read, load, c.row)) << c.name;
        EXPECT_EQ(read, std::vector<CRemoteItemEntry>{c.read}) << c.name;
    }
}

TEST(RemotePageEntries, PresetRowsCarryTheIdOrNot)
{
    CRemotePresetEntry entry;
    entry.mac = MacOf(0xB2);
    entry.presetSlot = 7;
    entry.deviceId = 9;
    for (const bool withId : {true, false}) {
        // Both arms are converted to EntryRow to give the conditional a single type.
        const EntryRow row = withId ? EntryRow(kPresetWithId) : EntryRow(kPresetNoId);
        std::vector<CRemotePresetEntry> entries = {entry};
        CXPArchive store;
        SerializeEntryList(entries, store, row);
        Bytes expected = Concat({Le32(1), MacRecord(MacOf(0xB2)), Le32(7)});
        if (withId)
            expected = Concat({expected, Le32(9)});
        EXPECT_EQ(Stored(store), expected) << withId;

        const Bytes file = Archived(expected);
        CXPArchive load(file.data(), file.size());
        std::vector<CRemotePresetEntry> read;
        ASSERT_TRUE(SerializeEntryList(read, load, row));
        ASSERT_EQ(read.size(), 1u);
        EXPECT_EQ(read[0].presetSlot, 7);
        // With kPresetNoId the bytes end after the slot word, so the id of 9 is lost and the new
        // entry keeps 0.
        EXPECT_EQ(read[0].deviceId, withId ? 9 : 0);
    }
}

TEST(RemotePageEntries, StatesCarryNameAndEntriesByTheRow)
{
    std::vector<CSourceSelectGroup> states(1);
    states[0].name = "Mic";
    states[0].entries = {Item()};
    CXPArchive store;
    SerializeStateList(states, store, kModelBeforeValueNoId);
    // Two counts appear here: the first is the number of states, the second, after the name, the
    // number of entries in that state.
    const Bytes expected = Concat({Le32(1), Str("Mic"), Le32(1), MacRecord(MacOf(0xA1)), Le32(12), Le32(13),
                                   Le32(14), Le32(11), Le32(-15)});
    EXPECT_EQ(Stored(store), expected);

    const Bytes file = Archived(expected);
    CXPArchive load(file.data(), file.size());
    std::vector<CSourceSelectGroup> read;
    ASSERT_TRUE(SerializeStateList(read, load, kModelBeforeValueNoId));
    ASSERT_EQ(read.size(), 1u);
    EXPECT_EQ(read[0].name, "Mic");
    EXPECT_EQ(read[0].entries.size(), 1u);
}

// A count the bytes cannot hold, or a list cut short, adds nothing.
TEST(RemotePageEntries, DamagedListsAddNothing)
{
    // A complete kPresetWithId entry: MAC record, slot 5, id 6. The lists below differ in the
    // count before it or in its last byte.
    const Bytes oneEntry = Concat({MacRecord(MacOf(1)), Le32(5), Le32(6)});
    // In the second list the first entry is whole and just the second is missing, so an entry read
    // before the failure must not be kept either.
    const Bytes lists[] = {
        Concat({Le32(0xFFFFFFFF), oneEntry}),
        Concat({Le32(2), oneEntry}),
        Concat({Le32(1), Bytes(oneEntry.begin(), oneEntry.end() - 1)}),
    };
    for (const Bytes& list : lists) {
        const Bytes file = Archived(list);
        CXPArchive load(file.data(), file.size());
        // The vector starts with one entry to show that a failed load neither appends to it nor
        // clears it.
        CRemotePresetEntry kept;
        kept.presetSlot = 3;
        std::vector<CRemotePresetEntry> entries = {kept};
        EXPECT_FALSE(SerializeEntryList(entries, load, kPresetWithId));
        EXPECT_EQ(entries, std::vector<CRemotePresetEntry>{kept});
    }
}

TEST(RemotePageEntries, ModelGoesToEntriesOfThatMacOnly)
{
    std::vector<CRemoteItemEntry> entries(3);
    entries[0].mac = MacOf(1);
    entries[1].mac = MacOf(2);
    SetModelOfEntries(entries, MacOf(1), 77);
    // The third entry still has its default MAC, which equals the empty address passed here. An
    // empty address must match nothing, so 88 is written nowhere.
    SetModelOfEntries(entries, CMacAddress(), 88);
    EXPECT_EQ(entries[0].modelCode, 77);
    EXPECT_EQ(entries[1].modelCode, 0);
    EXPECT_EQ(entries[2].modelCode, 0);
}

TEST(RemotePageEntries, MatrixKindsAreOneAndTwelve)
{
    for (const auto& [kind, matrix] : {std::pair{12, true}, {0, false}, {1, true}}) {
        std::vector<CRemoteItemEntry> entries(2);
        // The first entry keeps its default kind, so a matrix kind in the second is found only if
        // the search goes on past the first.
        entries[1].kind = kind;
        EXPECT_EQ(HasMatrixEntries(entries), matrix) << kind;
    }
}

} // namespace
