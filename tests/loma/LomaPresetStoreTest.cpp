/*
 * Checks how a preset store is written to an archive, read back and refused. Stored returns the
 * bytes a store writes, and Load feeds such bytes, possibly altered, to another store. After the
 * info, the current settings and the current header comes a count, followed by an index, a header
 * and settings for each used slot. The offsets below let the tests find that count and those
 * indices, or overwrite them.
 */
#include "devices/loma/LomaPresetStore.h"

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"
#include "tests/proc4x8/ObjectRecordBytes.h"

namespace {

// Version word, 50 name bytes, seven words from byte 52, four bytes from 80.
constexpr std::size_t kInfoRecord = 4 + 50 + 28 + 4;
// This size and the next include each record's own version word; the header is 4 + 168 bytes.
constexpr std::size_t kHeaderRecord = 172;
constexpr std::size_t kSettingsRecord = 3016;
// Offset of the slot count: 4 + 86 + 3016 + 172 = 3278.
constexpr std::size_t kCountAt = 4 + kInfoRecord + kSettingsRecord + kHeaderRecord;

Bytes Stored(CLomaPresetStore& store)
{
    CXPArchive ar;
    EXPECT_TRUE(store.Serialize(ar));
    return RecordWritten(ar);
}

// Takes the record by value, so the four bytes put in front for the archive do not alter the
// caller's copy.
bool Load(CLomaPresetStore& store, Bytes record)
{
    record.insert(record.begin(), {1, 0, 0, 0});
    CXPArchive in(record.data(), record.size());
    return store.Serialize(in);
}

} // namespace

TEST(LomaPresetStore, StartsWithoutACurrentPresetAndEverySlotUnused)
{
    const CLomaPresetStore store;
    // 255 stands for no current preset.
    EXPECT_EQ(store.GetCurrentPreset(), 255);
    EXPECT_EQ(store.info.GetTrailingBytes(), (std::array<uint8_t, 4>{0, 255, 0, 0}));
    EXPECT_EQ(store.info.sampleRate, 96000u);
    EXPECT_EQ(store.headers.size(), 50u);
    EXPECT_EQ(store.settings.size(), 50u);
    for (uint8_t flag : store.used)
        EXPECT_EQ(flag, 0);
}

TEST(LomaPresetStore, RoundTripOfTheFirstAndLastSlot)
{
    CLomaPresetStore store;
    store.SetCurrentPreset(24);
    store.currentHeader.SetName("Live");
    store.info.SetName("Stage left");
    for (int slot : {0, 24}) {
        store.used[slot] = 1;
        store.headers[slot].SetName("Slot " + std::to_string(slot));
        auto g = store.settings[slot].gains[2].GetSettings();
        // Gives each slot its own gain, -100 for slot 0 and -2500 for slot 24, so that swapped
        // slots would show.
        g.gain = -100 * (slot + 1);
        store.settings[slot].gains[2].SetSettings(g);
    }
    // Slots past the device's 25 are never stored.
    store.used[30] = 1;
    const Bytes bytes = Stored(store);
    // 3278 + 4 + 2 * 3192 = 9666 bytes; slot 30 adds nothing.
    ASSERT_EQ(bytes.size(), kCountAt + 4 + 2 * (4 + kHeaderRecord + kSettingsRecord));
    EXPECT_EQ(Slice(bytes, 0, 4), Hex({1, 0, 0, 0}));
    // Third from the end of the info record is the second of its four trailing bytes, the one that
    // starts out as 255.
    EXPECT_EQ(bytes[4 + kInfoRecord - 3], 24) << "current-preset byte";
    // A count of 2, then the index of the first stored slot, 0.
    EXPECT_EQ(Slice(bytes, kCountAt, 8), Hex({2, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(Slice(bytes, kCountAt + 8 + kHeaderRecord + kSettingsRecord, 4), Hex({24, 0, 0, 0}));

    CLomaPresetStore read;
    ASSERT_TRUE(Load(read, bytes));
    EXPECT_EQ(read.GetCurrentPreset(), 24);
    EXPECT_EQ(read.info.GetName(), "Stage left");
    EXPECT_EQ(read.currentHeader.GetName(), "Live");
    for (int slot = 0; slot < 50; ++slot)
        EXPECT_EQ(read.used[slot], slot == 0 || slot == 24 ? 1 : 0) << slot;
    EXPECT_EQ(read.headers[24].GetName(), "Slot 24");
    EXPECT_EQ(read.settings[24].gains[2].GetSettings().gain, -2500);
    EXPECT_EQ(read.settings[0].gains[2].GetSettings().gain, -100);

    CLomaPresetStore empty;
    // An unused store still writes its count, so the record ends right after that word.
    const Bytes none = Stored(empty);
    EXPECT_EQ(none.size(), kCountAt + 4);
    CLomaPresetStore fromNone;
    ASSERT_TRUE(Load(fromNone, none));
    for (uint8_t flag : fromNone.used)
        EXPECT_EQ(flag, 0);
}

TEST(LomaPresetStore, RefusesABadSlotListAndTakesNothing)
{
    CLomaPresetStore store;
    store.currentHeader.SetName("From file");
    store.used[3] = 1;
    store.used[7] = 1;
    const Bytes good = Stored(store);
    const std::size_t firstSlot = kCountAt + 4;
    const std::size_t secondSlot = firstSlot + 4 + kHeaderRecord + kSettingsRecord;
    struct Case {
        const char* what;
        std::size_t at;
        uint32_t value;
    };
    // Each row overwrites one word of a good record, so nothing else can cause the refusal.
    // Indices run from 0 to 24, which makes 25 the first one too high.
    const Case cases[] = {
        {"26 slots", kCountAt, 26},       {"slot 25", secondSlot, 25},
        {"slot -1", firstSlot, 0xFFFFFFFF}, {"slot 3 twice", secondSlot, 3},
        {"three listed, two there", kCountAt, 3},
    };
    for (const Case& c : cases) {
        Bytes bad = good;
        PutU32LE(bad.data() + c.at, c.value);
        CLomaPresetStore target;
        EXPECT_FALSE(Load(target, bad)) << c.what;
        // The header lies before the slot list in the record, so a store that kept values as it
        // read them would already have this name.
        EXPECT_EQ(target.currentHeader.GetName(), "") << c.what;
        EXPECT_EQ(target.used[3] + target.used[7], 0) << c.what;
    }
    Bytes cut = good;
    cut.pop_back();
    CLomaPresetStore target;
    EXPECT_FALSE(Load(target, cut));
    EXPECT_EQ(target.currentHeader.GetName(), "");
    // The same target takes the good record, so a refused load does not stop a later one.
    EXPECT_TRUE(Load(target, good));
    EXPECT_EQ(target.currentHeader.GetName(), "From file");
}
