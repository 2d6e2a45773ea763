/*
 * Writes preset stores and settings blobs to archives, reads them back, and checks the bytes as
 * well as the result of damaged input. Small one-word records stand in for a device's info, header
 * and settings, and SDevice holds a full set of them. Its Store() hands SerializePresetStore a
 * view of that data, so reading changes the device itself. Expected bytes are built by hand in
 * Part, which also supplies the faulty parts. The tests repeat reads with failed reads discarded
 * and not, since the two differ in what a refused part may leave behind.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "core/codec/XPArchive.h"
#include "devices/shared/PresetStoreArchive.h"
#include "tests/support/RecordBytes.h"

namespace {

// One word each. The settings hold their word against a reference level
// that no archive carries, as the dynamics' thresholds are held.
struct SInfo {
    int32_t word = 0;
    // One function for both directions, so the order of writing and reading cannot drift apart.
    // WriteInt gives no result here, so the archive's state is asked afterwards.
    bool Serialize(CXPArchive& ar)
    {
        if (ar.IsStoring()) {
            ar.WriteInt(word);
            return ar.IsGood();
        }
        return ar.ReadInt(word);
    }
    bool operator==(const SInfo&) const = default;
};

// Same bytes as SInfo but a type of its own, which is why it is initialised with double braces, as
// in {{9}}.
struct SHeader : SInfo {};

struct SSettings {
    int32_t level = 0;
    int32_t reference = 0;
    bool Serialize(CXPArchive& ar)
    {
        if (ar.IsStoring()) {
            // Level 1900 against reference 2200 is stored as -300.
            ar.WriteInt(level - reference);
            return ar.IsGood();
        }
        // Read into a local first, so a failed read leaves the level as it was.
        int32_t relative = 0;
        if (!ar.ReadInt(relative))
            return false;
        level = relative + reference;
        return true;
    }
    bool operator==(const SSettings&) const = default;
};

struct SDevice {
    // Each slot's settings get the reference up front, because reading adds it and the archive
    // does not supply it.
    explicit SDevice(std::size_t capacity, int32_t reference)
        : headers(capacity), settings(capacity, SSettings{0, reference}), used(capacity)
    {
        current.reference = reference;
    }
    // The store refers to this device's members, so the device must outlive it.
    SPresetStore<SInfo, SHeader, SSettings> Store() { return {info, current, currentHeader, headers, settings, used}; }
    bool operator==(const SDevice&) const = default;

    SInfo info;
    SSettings current;
    SHeader currentHeader;
    std::vector<SHeader> headers;
    std::vector<SSettings> settings;
    std::vector<uint8_t> used;
};

constexpr int32_t kReference = 2200;

// The archive version word (read by the archive itself), then the part: slots as {index, header, settings}.
CRecordBytes Part(const std::vector<int32_t>& slots, uint32_t count)
{
    CRecordBytes bytes;
    // In order: archive version, part version, info 7, current settings -300, current header 8,
    // number of slots. The count is a separate argument so that a case can claim more slots than
    // follow.
    bytes.U32(1).U32(1).U32(7).U32(static_cast<uint32_t>(-300)).U32(8).U32(count);
    for (int32_t slot : slots)
        bytes.U32(static_cast<uint32_t>(slot)).U32(static_cast<uint32_t>(100 + slot)).U32(static_cast<uint32_t>(-slot));
    return bytes;
}

TEST(PresetStoreArchive, StoresUsedSlotsInOrderAndReadsThemBackAtEachCapacity)
{
    for (std::size_t capacity : {25u, 30u, 100u}) {
        SCOPED_TRACE(capacity);
        const int32_t last = static_cast<int32_t>(capacity) - 1;
        SDevice device(capacity, kReference);
        device.info.word = 7;
        device.current.level = kReference - 300;
        device.currentHeader.word = 8;
        // Slots are filled out of order on purpose; the part must still list them as 0, 3, last.
        // At capacity 25 the last is slot 24, written as 24, 124, -24.
        for (int32_t slot : {last, 0, 3}) {
            device.used[static_cast<std::size_t>(slot)] = 1;
            device.headers[static_cast<std::size_t>(slot)].word = 100 + slot;
            device.settings[static_cast<std::size_t>(slot)].level = kReference - slot;
        }
        CXPArchive out;
        ASSERT_TRUE(SerializePresetStore(out, device.Store()));
        const std::string_view written = out.GetWrittenBytes();
        EXPECT_EQ(std::vector<uint8_t>(written.begin(), written.end()), Part({0, 3, last}, 3).bytes);

        // Read alike whether or not the reader throws a failed device away.
        for (bool discarded : {false, true}) {
            SCOPED_TRACE(discarded);
            SDevice read(capacity, kReference);
            read.used[1] = 1; // a slot the file does not list keeps its state
            CXPArchive in(written.data(), written.size());
            // Must be set before reading starts, as it governs how the read treats a fault.
            in.SetFailedReadsDiscarded(discarded);
            ASSERT_TRUE(SerializePresetStore(in, read.Store()));
            read.used[1] = 0;
            EXPECT_TRUE(read == device) << "levels read against the device's own reference";
        }
    }
}

TEST(PresetStoreArchive, ARefusedPartTakesNothing)
{
    for (std::size_t capacity : {25u, 30u, 100u}) {
        const int32_t outside = static_cast<int32_t>(capacity);
        struct SCase {
            const char* what;
            std::vector<uint8_t> bytes;
        };
        std::vector<uint8_t> shortPart = Part({0, 3}, 2).bytes;
        // Cuts the last slot's settings word in half, after everything before it could be read.
        shortPart.resize(shortPart.size() - 2);
        std::vector<uint8_t> otherVersion = Part({0}, 1).bytes;
        // Bytes 0 to 3 are the archive's version, so byte 4 is the low byte of the part's own.
        otherVersion[4] = 2;
        // Several parts begin with a good slot 0, so a reader that wrote as it went would be
        // caught by the comparison.
        const SCase cases[] = {
            {"a slot outside the capacity", Part({0, outside}, 2).bytes},
            {"a negative slot", Part({-1}, 1).bytes},
            {"a slot twice", Part({4, 4}, 2).bytes},
            {"more slots than the capacity", Part({}, static_cast<uint32_t>(capacity) + 1).bytes},
            {"short", shortPart},
            {"another version", otherVersion},
        };
        for (const SCase& c : cases) {
            SCOPED_TRACE(std::to_string(capacity) + ": " + c.what);
            SDevice device(capacity, kReference);
            // Values that no part contains: reading would put 7 in the info and 100 in slot 0's
            // header.
            device.info.word = 55;
            device.headers[0].word = 66;
            const SDevice before = device;
            CXPArchive in(c.bytes.data(), c.bytes.size());
            EXPECT_FALSE(SerializePresetStore(in, device.Store()));
            EXPECT_TRUE(device == before);
            // Where the device is thrown away, refused all the same; the
            // slots listed before the fault are never marked used.
            SDevice discarded(capacity, kReference);
            CXPArchive again(c.bytes.data(), c.bytes.size());
            again.SetFailedReadsDiscarded(true);
            EXPECT_FALSE(SerializePresetStore(again, discarded.Store()));
            // Only the used flags are compared; headers and settings may hold part of the read in
            // this mode.
            EXPECT_EQ(discarded.used, before.used);
        }
    }
}

TEST(PresetStoreArchive, TheSettingsBlobWithAndWithoutItsTrailingZero)
{
    for (bool trailingZero : {false, true}) {
        SCOPED_TRACE(trailingZero);
        SHeader header{{9}};
        SSettings settings{kReference - 40, kReference};
        // The blob carries just header and settings, after the archive version and a version word
        // of its own.
        const std::vector<uint8_t> blob = CreateSettingsBlob(header, settings, trailingZero);
        CRecordBytes expected;
        expected.U32(1).U32(1).U32(9).U32(static_cast<uint32_t>(-40));
        if (trailingZero)
            expected.U8(0);
        EXPECT_EQ(blob, expected.bytes);

        SHeader readHeader;
        SSettings readSettings{0, kReference};
        // The same call takes the blob with or without the extra byte.
        EXPECT_TRUE(ApplySettingsBlob(blob, readHeader, readSettings));
        EXPECT_EQ(readHeader, header);
        EXPECT_EQ(readSettings, settings);
    }
    // A first word other than 1, or a blob cut short, takes nothing.
    SHeader header{{5}};
    SSettings settings{3, kReference};
    // The first blob has 2 in the second word, the one after the archive version. The second has
    // one byte of its settings word, so its header 9 is readable, yet must not be taken.
    for (const std::vector<uint8_t>& bad :
         {CRecordBytes().U32(1).U32(2).U32(9).U32(1).bytes, CRecordBytes().U32(1).U32(1).U32(9).U8(1).bytes}) {
        EXPECT_FALSE(ApplySettingsBlob(bad, header, settings));
        EXPECT_EQ(header.word, 5);
        EXPECT_EQ(settings.level, 3);
    }
}

// Settings built as they are read: each listed slot holds what it read, in
// whatever order the part lists them, and every other slot the defaults
// (with the device's reference), also when the part is refused.
TEST(PresetStoreArchive, UnbuiltSettingsAreBuiltToTheCapacityFromTheDefaults)
{
    constexpr std::size_t kCapacity = 30;
    // Level 2199 with the reference set differs from a value-initialised SSettings, so a slot that
    // missed the defaults shows.
    const SSettings defaults{kReference - 1, kReference};
    std::vector<uint8_t> shortPart = Part({5, 2}, 2).bytes;
    shortPart.resize(shortPart.size() - 2);
    struct SCase {
        const char* what;
        std::vector<uint8_t> bytes;
        bool whole;
        std::vector<std::size_t> read;
    };
    // The last column lists the slots that must hold read values; it is empty for refused parts.
    const SCase cases[] = {
        {"whole, slots out of order", Part({5, 2}, 2).bytes, true, {2, 5}},
        {"none listed", Part({}, 0).bytes, true, {}},
        {"a slot twice", Part({4, 4}, 2).bytes, false, {}},
        {"short", shortPart, false, {}},
        {"a slot outside the capacity", Part({1, static_cast<int32_t>(kCapacity)}, 2).bytes, false, {}},
    };
    for (const SCase& c : cases) {
        for (bool discarded : {false, true}) {
            SCOPED_TRACE(std::string(c.what) + (discarded ? ", discarded" : ""));
            SDevice device(kCapacity, kReference);
            // Emptied before Store() is called, so the store starts with no settings and has to
            // build them through unbuilt.
            device.settings.clear();
            SPresetStore<SInfo, SHeader, SSettings> store = device.Store();
            store.unbuilt = &device.settings;
            store.defaults = &defaults;
            CXPArchive in(c.bytes.data(), c.bytes.size());
            in.SetFailedReadsDiscarded(discarded);
            EXPECT_EQ(SerializePresetStore(in, store), c.whole);
            // Stops here on a wrong size, as the loop below indexes up to the capacity.
            ASSERT_EQ(device.settings.size(), kCapacity);
            for (std::size_t slot = 0; slot < kCapacity; ++slot) {
                const bool listed = std::find(c.read.begin(), c.read.end(), slot) != c.read.end();
                EXPECT_EQ(device.used[slot], listed ? 1 : 0) << slot;
                // A device thrown away on a fault may keep part of a read.
                if (listed) {
                    // For slot 5 the stored -5 becomes 2200 - 5 = 2195, so the reference must come
                    // from the defaults.
                    EXPECT_EQ(device.settings[slot], (SSettings{kReference - static_cast<int32_t>(slot), kReference}));
                } else if (c.whole || !discarded) {
                    EXPECT_EQ(device.settings[slot], defaults) << slot;
                }
            }
        }
    }
}

} // namespace
