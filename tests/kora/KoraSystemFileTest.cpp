/*
 * Checks the byte layout of a device's part in a system file and of its snapshot, and what loading
 * either does to a device. The tests store a prepared device, then read or overwrite single words
 * at offsets built from the record sizes below. A file part is loaded into a second device, so
 * leftovers of the first cannot pass for loaded data. A snapshot goes back into the device that
 * made it, after its state has been changed or a version word in the blob patched.
 */
#include "core/system/SnapshotBlob.h"
#include "tests/kora/KoraCommandFixture.h"
#include "tests/support/SystemFilePart.h"

namespace {

// The sizes include each record's own leading version word, so adding them up leads from one
// version word to the next.
constexpr std::size_t kInfoRecord = 86;
constexpr std::size_t kSettingsRecord = 4800;
constexpr std::size_t kHeaderRecord = 260;
// A slot is its number, then header and settings: 4 + 260 + 4800 = 5064 bytes.
constexpr std::size_t kSlotRecord = 4 + kHeaderRecord + kSettingsRecord;

class KoraSystemFile : public KoraCommandFixture
{
protected:
    // A device of this system whose state a load is checked against.
    CKoraDevice& AddTarget()
    {
        // The device takes its id from the core and is then handed over to it. The plain pointer
        // is taken before the move, since the unique_ptr is empty afterwards.
        auto owned = std::make_unique<CKoraDevice>(core.get(), 201, core->TakeNextId(), "Target", CMacAddress());
        CKoraDevice* target = owned.get();
        core->AppendDevice(std::move(owned));
        return *target;
    }
    void Prepare()
    {
        UseSlot(0, "Slot zero");
        UseSlot(7, "Slot seven");
        device->GetPresetHeader(7).recallFlags = 0x8;
        device->GetCurrentHeader().SetName("Live");
        device->GetInfo().SetMac(PartTestMac(7));
        // Used slots past the stored presets are not written.
        device->SetPresetUsed(40, true);
    }
    static uint32_t WordAt(const Bytes& bytes, std::size_t at) { return GetU32LE(bytes.data() + at); }
    static void PutWord(Bytes& bytes, std::size_t at, uint32_t word) { PutU32LE(bytes.data() + at, word); }
    // Where the part begins depends on the device's name, so the offset is worked out from it.
    std::size_t Part() const { return FamilyPartStart(device->GetName()); }
    // The count of presets follows the part's version and three records: 4 + 86 + 4800 + 260 =
    // 5150 bytes after the part's start.
    std::size_t CountAt() const { return Part() + 4 + kInfoRecord + kSettingsRecord + kHeaderRecord; }
};

} // namespace

TEST_F(KoraSystemFile, ThePartListsTheUsedStoredPresetsInOrder)
{
    Prepare();
    const Bytes bytes = StoreDevicePart(*device);
    // The exact size proves that two slots were written and nothing follows them; slot 40 would
    // add another 5064 bytes.
    ASSERT_EQ(bytes.size(), CountAt() + 4 + 2 * kSlotRecord);
    std::size_t at = Part();
    EXPECT_EQ(WordAt(bytes, at), 1u) << "the part's version";
    EXPECT_EQ(WordAt(bytes, at + 4), 1u) << "the information record";
    // From the part's start this skips its version, the record's version and 50 bytes, then takes
    // the last of the six MAC bytes.
    EXPECT_EQ(bytes[at + 4 + 4 + 50 + 5], 7) << "its MAC";
    at += 4 + kInfoRecord;
    EXPECT_EQ(WordAt(bytes, at), 2u) << "the settings, version 2";
    at += kSettingsRecord;
    EXPECT_EQ(WordAt(bytes, at), 3u) << "the header, version 3";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + at + 4)), "Live");
    at += kHeaderRecord;
    EXPECT_EQ(WordAt(bytes, at), 2u) << "used presets";
    at += 4;
    for (uint32_t slot : {0u, 7u}) {
        EXPECT_EQ(WordAt(bytes, at), slot);
        EXPECT_EQ(WordAt(bytes, at + 4), 3u) << "the header first";
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + at + 8)),
                  slot == 0 ? "Slot zero" : "Slot seven");
        EXPECT_EQ(WordAt(bytes, at + 4 + kHeaderRecord), 2u) << "then the settings";
        at += kSlotRecord;
    }
}

TEST_F(KoraSystemFile, LoadingTakesTheSlotsTheMacAndShowsTheStrips)
{
    Prepare();
    Bytes bytes = StoreDevicePart(*device);
    // Any slot of the store is read: slot 7 listed as 45.
    PutWord(bytes, CountAt() + 4 + kSlotRecord, 45);
    CKoraDevice& target = AddTarget();
    auto owned = std::make_unique<CKoraCommandPanel>();
    CKoraCommandPanel& panel = *owned;
    panel.view = 3;
    // The device takes ownership of the panel; the reference stays usable as long as the device
    // keeps it.
    target.SetControlPanel(std::move(owned));
    ASSERT_TRUE(LoadDevicePart(target, bytes));
    EXPECT_EQ(target.GetMac(), PartTestMac(7));
    EXPECT_EQ(target.GetCurrentHeader().GetName(), "Live");
    EXPECT_TRUE(target.IsPresetUsed(0));
    EXPECT_TRUE(target.IsPresetUsed(45));
    EXPECT_FALSE(target.IsPresetUsed(7));
    EXPECT_EQ(target.GetPresetHeader(45).GetName(), "Slot seven");
    EXPECT_EQ(target.GetPresetHeader(45).recallFlags, 0x8u);
    // The panel was on view 3, and the load must bring it to view 0.
    EXPECT_EQ(panel.views, std::vector<int>{0});
}

TEST_F(KoraSystemFile, APartThatCannotBeReadWholeIsRefusedAndChangesNothing)
{
    Prepare();
    const Bytes good = StoreDevicePart(*device);
    // Each case spoils one thing in a good part. The bad slot number in the second record matters
    // most: the first record is sound, so a loader that stored slots while reading would already
    // have changed slot 0.
    const struct {
        const char* name;
        std::function<void(Bytes&)> corrupt;
    } cases[] = {
        {"version 2", [&](Bytes& b) { PutWord(b, Part(), 2); }},
        {"101 slots", [&](Bytes& b) { PutWord(b, CountAt(), 101); }},
        {"slot 100", [&](Bytes& b) { PutWord(b, CountAt() + 4 + kSlotRecord, 100); }},
        {"slot -1", [&](Bytes& b) { PutWord(b, CountAt() + 4, 0xFFFFFFFF); }},
        {"slot 0 twice", [&](Bytes& b) { PutWord(b, CountAt() + 4 + kSlotRecord, 0); }},
        {"ends short", [](Bytes& b) { b.pop_back(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case gets a fresh copy of the bytes and a new target, so one case cannot influence
        // the next.
        Bytes bytes = good;
        c.corrupt(bytes);
        CKoraDevice& target = AddTarget();
        target.GetCurrentHeader().SetName("Before");
        EXPECT_FALSE(LoadDevicePart(target, bytes));
        EXPECT_EQ(target.GetCurrentHeader().GetName(), "Before");
        EXPECT_FALSE(target.IsPresetUsed(0));
        EXPECT_EQ(target.GetPresetHeader(7).GetName(), "Preset 8");
    }
}

TEST_F(KoraSystemFile, ASnapshotHoldsTheHeaderAndSettingsWithATrailingZero)
{
    device->GetCurrentHeader().SetName("Snap");
    const std::unique_ptr<CSnapshotBlob> blob = device->CreateSnapshotBlob();
    ASSERT_TRUE(blob);
    const Bytes& bytes = blob->data;
    // 4 + 4 + 260 + 4800 + 1 = 5069: two version words, the header, the settings and the closing
    // zero.
    ASSERT_EQ(bytes.size(), 4 + 4 + kHeaderRecord + kSettingsRecord + 1);
    EXPECT_EQ(bytes.size(), 5069u);
    EXPECT_EQ(WordAt(bytes, 0), 1u) << "the archive's version";
    EXPECT_EQ(WordAt(bytes, 4), 1u);
    EXPECT_EQ(WordAt(bytes, 8), 3u) << "the header";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(bytes.data() + 12)), "Snap");
    EXPECT_EQ(WordAt(bytes, 8 + kHeaderRecord), 2u) << "the settings";
    EXPECT_EQ(bytes.back(), 0);
}

TEST_F(KoraSystemFile, ApplyingASnapshotSendsTheWholeCurrentSettings)
{
    device->GetCurrentHeader().SetName("Snap");
    const std::unique_ptr<CSnapshotBlob> blob = device->CreateSnapshotBlob();
    ASSERT_TRUE(blob);
    CSnapshotBlob wrongVersion = *blob;
    // Byte 4 is the second version word, after the archive's own.
    PutWord(wrongVersion.data, 4, 2);
    // The header goes first, then the four blocks of settings.
    const std::vector<int32_t> pushed{125, 126, 126, 126, 126};

    device->GetCurrentHeader().SetName("Changed");
    device->GetInfo().currentPreset = 5;
    device->ApplySnapshotBlob(wrongVersion);
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "Changed") << "another version changes nothing";
    EXPECT_EQ(Commands(), pushed) << "but the settings are still sent";
    EXPECT_EQ(device->GetInfo().currentPreset, 0);

    device->ClearQueue();
    device->GetInfo().currentPreset = 5;
    device->ApplySnapshotBlob(*blob);
    EXPECT_EQ(device->GetCurrentHeader().GetName(), "Snap");
    EXPECT_EQ(device->GetInfo().currentPreset, 0);
    std::vector<int32_t> blocks;
    // Commands alone cannot show the order of the blocks, so 126 is replaced by its block number,
    // and -1 marks the header.
    for (const CMessage& m : device->Queued())
        blocks.push_back(m.GetCommand() == 126 ? static_cast<int32_t>(Word(m, 1)) : -1);
    EXPECT_EQ(blocks, (std::vector<int32_t>{-1, 0, 1, 2, 3}));
}

TEST_F(KoraSystemFile, ASnapshotWithSettingsOfVersion1LoadsWithEveryLockCleared)
{
    auto gain = S().gains[6].GetSettings();
    gain.lock = 0x80;
    S().gains[6].SetSettings(gain);
    // Makes sure the lock counts before the snapshot is taken; without it the final check would
    // pass for nothing.
    ASSERT_TRUE(S().HasLockedParameters());
    std::unique_ptr<CSnapshotBlob> blob = device->CreateSnapshotBlob();
    ASSERT_TRUE(blob);
    // The settings' version word lies behind two version words and the header, at 8 + 260 = 268,
    // and goes from 2 to 1.
    PutWord(blob->data, 8 + kHeaderRecord, 1);
    device->ApplySnapshotBlob(*blob);
    EXPECT_FALSE(S().HasLockedParameters());
}
