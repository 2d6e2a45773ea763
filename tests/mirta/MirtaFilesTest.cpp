// The device's part of the system file and its snapshot blob.
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/SnapshotBlob.h"
#include "tests/mirta/MirtaFixture.h"
#include "tests/support/RecordBytes.h"
#include "tests/support/SystemFilePart.h"

namespace {

// Stored sizes in bytes, each including the record's own leading word. The tests below build their
// offsets from them, so a change to a record's format must be followed here.
constexpr std::size_t kInfoRecord = 136;
constexpr std::size_t kHeaderRecord = 516;
constexpr std::size_t kSettingsRecord = 8908;

void Prepare(CMirtaDevice& device)
{
    const CMacAddress mac = PartTestMac(7);
    std::copy(mac.bytes.begin(), mac.bytes.end(), device.Info().mac.begin());
    device.Info().firmwareVersion = 200047;
    device.CurrentHeader().SetName("Live");
    // The first and the last slot are used, so that an error at either end of the range shows.
    // Their gains differ as well: slot 0 gets -100 and slot 99 gets -10000.
    for (int slot : {0, 99}) {
        device.SetPresetUsed(slot, true);
        device.PresetHeader(slot).SetName("Slot " + std::to_string(slot));
        auto g = device.PresetSettings(slot).gains[10].GetSettings();
        g.gain = -100 * (slot + 1);
        device.PresetSettings(slot).gains[10].SetSettings(g);
    }
}

} // namespace

TEST_F(MirtaFixture, SystemFilePartListsUsedSlotsInOrderAndReadsThemBack)
{
    CMirtaDevice& source = Add(501, "Hall");
    Prepare(source);
    const Bytes bytes = StoreDevicePart(source);
    const std::size_t part = FamilyPartStart("Hall");
    // Everything up to and including the slot count takes 4 + 136 + 8908 + 516 + 4 = 9568 bytes;
    // each used slot adds 4 + 516 + 8908 = 9428.
    ASSERT_EQ(bytes.size(), part + 4 + kInfoRecord + kSettingsRecord + kHeaderRecord + 4 +
                                2 * (4 + kHeaderRecord + kSettingsRecord));
    auto word = [&](std::size_t at) { return GetU32LE(bytes.data() + at); };
    std::size_t at = part;
    EXPECT_EQ(word(at), 1u);
    EXPECT_EQ(word(at + 4), 1u) << "information record";
    // The offset skips the part's version word (4), the record's leading word (4) and the 50 bytes
    // before the MAC, then goes to the last of its six bytes.
    EXPECT_EQ(bytes[at + 4 + 4 + 50 + 5], 7) << "its MAC";
    // Prepare sets this name in the current header alone, so these two bytes show that it reaches
    // the information record from there.
    EXPECT_EQ(std::string(bytes.begin() + at + 4 + kInfoRecord - 2, bytes.begin() + at + 4 + kInfoRecord), "Li")
        << "ends in the current preset name's first two characters";
    at += 4 + kInfoRecord;
    EXPECT_EQ(word(at), 1u) << "current settings";
    at += kSettingsRecord;
    EXPECT_EQ(std::string(bytes.begin() + at + 4, bytes.begin() + at + 8), "Live") << "then its header";
    at += kHeaderRecord;
    EXPECT_EQ(word(at), 2u) << "used slots";
    at += 4;
    for (uint32_t slot : {0u, 99u}) {
        EXPECT_EQ(word(at), slot);
        // The name sits after the slot number and the header's leading word, 4 bytes each.
        const char* name = reinterpret_cast<const char*>(bytes.data() + at + 8);
        EXPECT_EQ(std::string(name), "Slot " + std::to_string(slot)) << "header before settings";
        at += 4 + kHeaderRecord + kSettingsRecord;
    }

    // The model comes from the file; an amplifier's panel shows its mixer.
    CMirtaDevice& amplifier = Add(525, "Hall");
    Prepare(amplifier);
    // Both parts are read into a device built as 501, so view 37 can come only from the model
    // stored in the second one.
    for (const auto& [stored, view] : {std::pair{bytes, 0}, std::pair{StoreDevicePart(amplifier), 37}}) {
        SCOPED_TRACE(view);
        CMirtaDevice read(core.get(), 501, 40, "", CMacAddress());
        // The panel has to be in place before the load, since loading is what sets the view. The
        // comparison with a one-element list also requires that it is set exactly once.
        CFakeMirtaPanel& fake = GivePanel(read);
        ASSERT_TRUE(LoadDevicePart(read, stored));
        EXPECT_EQ(read.GetName(), "Hall");
        EXPECT_EQ(read.GetMac(), PartTestMac(7)) << "taken from the information record";
        EXPECT_EQ(read.GetFirmwareVersion(), 200047u);
        EXPECT_EQ(read.CurrentHeader().GetName(), "Live");
        for (int slot = 0; slot < 100; ++slot)
            EXPECT_EQ(read.IsPresetUsed(slot), slot == 0 || slot == 99) << slot;
        EXPECT_EQ(read.PresetHeader(99).GetName(), "Slot 99");
        EXPECT_EQ(read.PresetSettings(99).gains[10].GetSettings().gain, -10000);
        // Slot 50 is not in the file and keeps the name it got at construction.
        EXPECT_EQ(read.PresetHeader(50).GetName(), "Preset 51");
        EXPECT_EQ(fake.views, std::vector<int>{view});
    }
}

TEST_F(MirtaFixture, NoUsedSlotsWriteACountOfZero)
{
    CMirtaDevice& source = Add(508, "Empty");
    const Bytes bytes = StoreDevicePart(source);
    // With no used slots the count is the last word of the part, so the size check below also
    // proves that nothing follows it.
    const std::size_t countAt = FamilyPartStart("Empty") + 4 + kInfoRecord + kSettingsRecord + kHeaderRecord;
    ASSERT_EQ(bytes.size(), countAt + 4);
    EXPECT_EQ(GetU32LE(bytes.data() + countAt), 0u);
    CMirtaDevice read(core.get(), 508, 41, "", CMacAddress());
    read.SetPresetUsed(3, true);
    ASSERT_TRUE(LoadDevicePart(read, bytes));
    EXPECT_TRUE(read.IsPresetUsed(3)) << "a slot not listed keeps its state";
    EXPECT_FALSE(read.IsPresetUsed(0));
}

TEST_F(MirtaFixture, ABadPartIsRefusedAndChangesNothing)
{
    CMirtaDevice& source = Add(501, "Hall");
    Prepare(source);
    const Bytes good = StoreDevicePart(source);
    const std::size_t versionAt = FamilyPartStart("Hall");
    const std::size_t countAt = versionAt + 4 + kInfoRecord + kSettingsRecord + kHeaderRecord;
    const std::size_t firstSlotAt = countAt + 4;
    const std::size_t secondSlotAt = firstSlotAt + 4 + kHeaderRecord + kSettingsRecord;
    // Works on a copy of the good part, so each case differs from it in one place.
    auto patched = [&](std::size_t at, uint32_t value) {
        Bytes b = good;
        PutU32LE(b.data() + at, value);
        return b;
    };
    struct Case {
        const char* what;
        Bytes record;
    };
    // Several faults lie late in the data: the bad or repeated second slot number comes after a
    // complete first entry, and the short part lacks just its last byte. The device must therefore
    // read and check the whole part before taking anything over.
    const Case cases[] = {
        {"more than 100 entries", patched(countAt, 101)},
        {"a slot past 99", patched(secondSlotAt, 100)},
        {"a negative slot", patched(firstSlotAt, 0xFFFFFFFF)},
        {"a repeated slot", patched(secondSlotAt, 0)},
        {"a part that ends short", Bytes(good.begin(), good.end() - 1)},
        {"a part of another version", patched(versionAt, 2)},
        {"a settings record of another version", patched(versionAt + 4 + kInfoRecord, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CMirtaDevice read(core.get(), 501, 42, "", CMacAddress());
        EXPECT_FALSE(LoadDevicePart(read, c.record));
        // The MAC and the firmware version stand near the start, ahead of the faults in the
        // settings, the count and the slots, so they would be the first to leak from a load that
        // stores as it reads.
        EXPECT_TRUE(read.GetMac().IsZero());
        EXPECT_EQ(read.GetFirmwareVersion(), 0u);
        EXPECT_EQ(read.CurrentHeader().GetName(), "Current Settings");
        EXPECT_FALSE(read.IsPresetUsed(0));
        EXPECT_EQ(read.PresetHeader(0).GetName(), "Preset 1");
    }
}

TEST_F(MirtaFixture, TwoDevicesGoThroughTheCoresSystemFile)
{
    CMirtaDevice& a = Add(501, "Left");
    Prepare(a);
    CMirtaDevice& b = Add(523, "Right");
    b.SetPresetUsed(12, true);
    CTempDir dir;
    const CString path = Utf8ToCString((dir.Path() / "two.qsy").string());
    ASSERT_TRUE(core->SaveSystemFile(path));

    // A second core with no devices of its own opens the file, so whatever it lists afterwards was
    // created from the file.
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    CCore opened(registry, std::move(environment));
    CFakeMainWindow otherWindow;
    opened.SetMainWindow(&otherWindow);
    ASSERT_TRUE(opened.OpenSystemFile(path));
    ASSERT_EQ(opened.GetDevices().size(), 2u);
    auto* left = dynamic_cast<CMirtaDevice*>(opened.GetDevices()[0].get());
    auto* right = dynamic_cast<CMirtaDevice*>(opened.GetDevices()[1].get());
    // Checks the casts before use: a device restored as another family would give null here.
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->GetName(), "Left");
    EXPECT_EQ(left->GetMac(), PartTestMac(7));
    EXPECT_TRUE(left->IsPresetUsed(99));
    EXPECT_EQ(right->GetModelCode(), 523);
    EXPECT_TRUE(right->IsPresetUsed(12));
    // Slot 0 is used on the left device but not on the right, so the slot lists of the two must
    // stay separate.
    EXPECT_FALSE(right->IsPresetUsed(0));
}

TEST_F(MirtaFixture, SnapshotBlobHoldsTheHeaderThenTheSettingsAndAZeroByte)
{
    CMirtaDevice& source = Add();
    source.CurrentHeader().SetName("Scene");
    auto g = source.CurrentSettings().gains[6].GetSettings();
    g.gain = -1500;
    source.CurrentSettings().gains[6].SetSettings(g);
    const std::unique_ptr<CSnapshotBlob> blob = source.CreateSnapshotBlob();
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->deviceId, source.GetId());

    // Header and settings are written into separate archives so that their bytes can be joined in
    // the blob's order, which is the reverse of the system file's, where the current settings
    // precede their header.
    CXPArchive header;
    source.CurrentHeader().Serialize(header);
    CXPArchive settings;
    source.CurrentSettings().Serialize(settings);
    CRecordBytes expected;
    expected.U32(1).U32(1).Append(RecordWritten(header)).Append(RecordWritten(settings)).U8(0);
    // Two words of 4 bytes, the header's 516, the settings' 8908 and the closing byte add up to
    // 9433.
    ASSERT_EQ(expected.bytes.size(), 9433u);
    EXPECT_EQ(blob->data, expected.bytes);

    CMirtaDevice& target = Add(501, "Other");
    CFakeMirtaPanel& fake = GivePanel(target);
    // A value other than 0 is put in first, otherwise the later check for 0 would pass without the
    // snapshot having reset it.
    target.Info().currentPreset = 0x83;
    // Drops the messages from setting up, so the single redraw expected below must come from
    // applying the blob.
    window.sent.clear();
    target.ApplySnapshotBlob(*blob);
    EXPECT_EQ(target.CurrentHeader().GetName(), "Scene");
    EXPECT_EQ(target.CurrentSettings().gains[6].GetSettings().gain, -1500);
    EXPECT_EQ(target.Info().currentPreset, 0);
    EXPECT_EQ(fake.stripInvalidations, 1);
    EXPECT_EQ(fake.graphInvalidations, 1);
    ASSERT_EQ(window.sent.size(), 1u);
    EXPECT_EQ(window.sent[0].message, UWM_REDRAW_PANEL);

    // Applied to itself: the settings stay as they were.
    const Bytes before = blob->data;
    // The preset number is changed again because it must be cleared even when the settings come
    // out the same.
    source.Info().currentPreset = 0x05;
    source.ApplySnapshotBlob(*blob);
    EXPECT_EQ(source.CreateSnapshotBlob()->data, before);
    EXPECT_EQ(source.Info().currentPreset, 0);
}

TEST_F(MirtaFixture, ASnapshotBlobNotReadWholeChangesNothing)
{
    CMirtaDevice& source = Add();
    source.CurrentHeader().SetName("Scene");
    const std::unique_ptr<CSnapshotBlob> blob = source.CreateSnapshotBlob();
    ASSERT_NE(blob, nullptr);
    CSnapshotBlob otherWord = *blob;
    // Offset 4 is the second of the two leading words; a good blob has 1 there.
    PutU32LE(otherWord.data.data() + 4, 2);
    CSnapshotBlob cut = *blob;
    // Ten bytes are the closing byte and the last nine of the settings. The header before them is
    // still complete, so the name "Scene" would show up in the target if it were applied before
    // the settings had been read.
    cut.data.resize(cut.data.size() - 10);
    for (const CSnapshotBlob* bad : {&otherWord, &cut}) {
        CMirtaDevice& target = Add(501, "Other");
        target.Info().currentPreset = 0x02;
        target.ApplySnapshotBlob(*bad);
        EXPECT_EQ(target.CurrentHeader().GetName(), "Current Settings");
        EXPECT_EQ(target.Info().currentPreset, 0x02);
    }
}
