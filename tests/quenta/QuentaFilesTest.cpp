/*
 * Checks the two stored forms of a Quenta device: its part of a system file and the snapshot blob.
 * For both, the tests work out byte offsets from the record sizes and compare the stored bytes,
 * then load them into another device and look at its state. Damaged copies are made by patching
 * single words or cutting the end. Refused system file parts must leave the device as it was,
 * while a refused snapshot still has some effects.
 */
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"
#include "core/system/SnapshotBlob.h"
#include "tests/quenta/QuentaFixture.h"
#include "tests/support/RecordBytes.h"
#include "tests/support/SystemFilePart.h"

namespace {

// Stored sizes in bytes, each including the record's leading version word. The offsets below are
// sums of these, so a change to a record's layout must be followed here.
constexpr std::size_t kInfoRecord = 132;
constexpr std::size_t kHeaderRecord = 516;
constexpr std::size_t kSettingsRecord = 12484;

void Prepare(CQuentaDevice& device)
{
    const CMacAddress mac = PartTestMac(7);
    std::copy(mac.bytes.begin(), mac.bytes.end(), device.Info().mac.begin());
    device.Info().firmwareVersion = 200047;
    device.CurrentHeader().SetName("Live");
    // The first and the last slot a part may list, so both ends of the range are covered.
    for (int slot : {0, 29}) {
        device.SetPresetUsed(slot, true);
        device.PresetHeader(slot).SetName("Slot " + std::to_string(slot));
        auto g = device.PresetSettings(slot).outputGains[2].GetSettings();
        // Gives each slot its own gain, -100 for slot 0 and -3000 for slot 29, so swapped slots
        // would be noticed.
        g.gain = -100 * (slot + 1);
        device.PresetSettings(slot).outputGains[2].SetSettings(g);
    }
}

} // namespace

TEST_F(QuentaFixture, SystemFilePartListsUsedSlotsAndReadsThemBack)
{
    CQuentaDevice& source = Add(502, "Hall");
    Prepare(source);
    const Bytes bytes = StoreDevicePart(source);
    const std::size_t part = FamilyPartStart("Hall");
    // After the part's start come 13140 bytes of fixed content, the slot count included, and 13004
    // for each used slot: 39148 bytes with two slots.
    ASSERT_EQ(bytes.size(), part + 4 + kInfoRecord + kSettingsRecord + kHeaderRecord + 4 +
                                2 * (4 + kHeaderRecord + kSettingsRecord));
    auto word = [&](std::size_t at) { return GetU32LE(bytes.data() + at); };
    std::size_t at = part;
    EXPECT_EQ(word(at), 1u);
    EXPECT_EQ(word(at + 4), 1u) << "information record";
    // Skips the part's leading word (4), the record's version word (4) and 50 bytes to the MAC; 5
    // more reach its last byte.
    EXPECT_EQ(bytes[at + 4 + 4 + 50 + 5], 7) << "its MAC";
    at += 4 + kInfoRecord;
    EXPECT_EQ(word(at), 1u) << "current settings";
    at += kSettingsRecord;
    // The name starts right after the header record's version word.
    EXPECT_EQ(std::string(bytes.begin() + at + 4, bytes.begin() + at + 8), "Live") << "then its header";
    at += kHeaderRecord;
    EXPECT_EQ(word(at), 2u) << "used slots";
    at += 4;
    for (uint32_t slot : {0u, 29u}) {
        EXPECT_EQ(word(at), slot);
        // Skips the slot number and the header's version word, 4 bytes each. Slots store the
        // header first, the reverse of the current settings above.
        const char* name = reinterpret_cast<const char*>(bytes.data() + at + 8);
        EXPECT_EQ(std::string(name), "Slot " + std::to_string(slot)) << "header before settings";
        at += 4 + kHeaderRecord + kSettingsRecord;
    }

    // Starts with no name and a zero MAC, so what is found afterwards must have come from the
    // bytes.
    CQuentaDevice read(core.get(), 502, 40, "", CMacAddress());
    auto panel = std::make_unique<CFakeQuentaPanel>();
    CFakeQuentaPanel* fake = panel.get();
    read.SetControlPanel(std::move(panel));
    ASSERT_TRUE(LoadDevicePart(read, bytes));
    EXPECT_EQ(read.GetName(), "Hall");
    EXPECT_EQ(read.GetMac(), PartTestMac(7));
    EXPECT_EQ(read.GetFirmwareVersion(), 200047u);
    EXPECT_EQ(read.CurrentHeader().GetName(), "Live");
    // Goes beyond the 30 addressed slots, to show that loading marks no others as used.
    for (int slot = 0; slot < 100; ++slot)
        EXPECT_EQ(read.IsPresetUsed(slot), slot == 0 || slot == 29) << slot;
    EXPECT_EQ(read.PresetHeader(29).GetName(), "Slot 29");
    EXPECT_EQ(read.PresetSettings(29).outputGains[2].GetSettings().gain, -3000);
    // Loading sends the panel to view 0, exactly once.
    EXPECT_EQ(fake->views, std::vector<int>{0});
}

TEST_F(QuentaFixture, NoUsedSlotsWriteACountOfZero)
{
    CQuentaDevice& source = Add(505, "Empty");
    const Bytes bytes = StoreDevicePart(source);
    // With no used slots the count is the last word of the part.
    const std::size_t countAt = FamilyPartStart("Empty") + 4 + kInfoRecord + kSettingsRecord + kHeaderRecord;
    ASSERT_EQ(bytes.size(), countAt + 4);
    EXPECT_EQ(GetU32LE(bytes.data() + countAt), 0u);
    CQuentaDevice read(core.get(), 505, 41, "", CMacAddress());
    // Marked before loading, to show that a load adds the listed slots and does not clear the
    // rest.
    read.SetPresetUsed(3, true);
    ASSERT_TRUE(LoadDevicePart(read, bytes));
    EXPECT_TRUE(read.IsPresetUsed(3)) << "a slot not listed keeps its state";
}

TEST_F(QuentaFixture, ABadSlotListRefusesThePartAndChangesNothing)
{
    CQuentaDevice& source = Add(502, "Hall");
    Prepare(source);
    const Bytes good = StoreDevicePart(source);
    const std::size_t countAt = FamilyPartStart("Hall") + 4 + kInfoRecord + kSettingsRecord + kHeaderRecord;
    const std::size_t firstSlotAt = countAt + 4;
    // One whole entry further on: slot number, header and settings, 13004 bytes.
    const std::size_t secondSlotAt = firstSlotAt + 4 + kHeaderRecord + kSettingsRecord;
    auto patched = [&](std::size_t at, uint32_t value) {
        Bytes b = good;
        PutU32LE(b.data() + at, value);
        return b;
    };
    struct Case {
        const char* what;
        Bytes record;
    };
    // Each case breaks one rule. 31 is one more than the allowed count, 30 is one past the last
    // slot, 0xFFFFFFFF is -1 as a signed number, and 0 in the second entry repeats the first. The
    // last case changes the version word of the current settings.
    const Case cases[] = {
        {"more than 30 entries", patched(countAt, 31)},
        {"a slot past 29", patched(secondSlotAt, 30)},
        {"a negative slot", patched(firstSlotAt, 0xFFFFFFFF)},
        {"a repeated slot", patched(secondSlotAt, 0)},
        {"a part that ends short", Bytes(good.begin(), good.end() - 1)},
        {"a settings record of another version", patched(FamilyPartStart("Hall") + 4 + kInfoRecord, 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CQuentaDevice read(core.get(), 502, 42, "", CMacAddress());
        EXPECT_FALSE(LoadDevicePart(read, c.record));
        // The information record comes before the slot list and is intact in these cases, so the
        // whole part has to be checked before anything is stored in the device.
        EXPECT_TRUE(read.GetMac().IsZero());
        EXPECT_EQ(read.CurrentHeader().GetName(), "Current Settings");
        EXPECT_FALSE(read.IsPresetUsed(0));
        EXPECT_EQ(read.PresetHeader(0).GetName(), "Preset 1");
    }
}

TEST_F(QuentaFixture, TwoDevicesGoThroughTheCoresSystemFile)
{
    CQuentaDevice& a = Add(502, "Left");
    Prepare(a);
    CQuentaDevice& b = Add(507, "Right");
    b.SetPresetUsed(12, true);
    CTempDir dir;
    const CString path = Utf8ToCString((dir.Path() / "two.qsy").string());
    ASSERT_TRUE(core->SaveSystemFile(path));

    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    // A second core on the same registry, so the devices found in it can only come from the file.
    CCore opened(registry, std::move(environment));
    CFakeMainWindow otherWindow;
    opened.SetMainWindow(&otherWindow);
    ASSERT_TRUE(opened.OpenSystemFile(path));
    ASSERT_EQ(opened.GetDevices().size(), 2u);
    auto* left = dynamic_cast<CQuentaDevice*>(opened.GetDevices()[0].get());
    auto* right = dynamic_cast<CQuentaDevice*>(opened.GetDevices()[1].get());
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->GetName(), "Left");
    EXPECT_EQ(left->GetMac(), PartTestMac(7));
    EXPECT_TRUE(left->IsPresetUsed(29));
    EXPECT_EQ(right->GetModelCode(), 507);
    EXPECT_TRUE(right->IsPresetUsed(12));
    // Slot 0 is used in the left device; finding it unused here shows that the two parts do not
    // mix.
    EXPECT_FALSE(right->IsPresetUsed(0));
}

TEST_F(QuentaFixture, SnapshotBlobHoldsTheHeaderThenTheSettings)
{
    CQuentaDevice& source = Add();
    source.CurrentHeader().SetName("Scene");
    auto g = source.CurrentSettings().inputGains[6].GetSettings();
    g.gain = -1500;
    source.CurrentSettings().inputGains[6].SetSettings(g);
    const std::unique_ptr<CSnapshotBlob> blob = source.CreateSnapshotBlob();
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->deviceId, source.GetId());

    CXPArchive header;
    source.CurrentHeader().Serialize(header);
    CXPArchive settings;
    source.CurrentSettings().Serialize(settings);
    CRecordBytes expected;
    // Two words of 1, then the header and the settings: 8 + 516 + 12484 = 13008 bytes.
    expected.U32(1).U32(1).Append(RecordWritten(header)).Append(RecordWritten(settings));
    ASSERT_EQ(expected.bytes.size(), 13008u);
    EXPECT_EQ(blob->data, expected.bytes);

    CQuentaDevice& target = Add(502, "Other");
    auto panel = std::make_unique<CFakeQuentaPanel>();
    CFakeQuentaPanel* fake = panel.get();
    target.SetControlPanel(std::move(panel));
    // Any nonzero value would do; applying the blob must set it back to 0.
    target.Info().currentPreset = 0x83;
    target.ApplySnapshotBlob(*blob);
    EXPECT_EQ(target.CurrentHeader().GetName(), "Scene");
    EXPECT_EQ(target.CurrentSettings().inputGains[6].GetSettings().gain, -1500);
    EXPECT_EQ(target.Info().currentPreset, 0);
    EXPECT_EQ(fake->eqInvalidations, 1);
}

TEST_F(QuentaFixture, ApplyingABlobResendsTheCurrentSettingsEvenWhenItKeepsThem)
{
    CQuentaDevice& source = Add();
    source.CurrentHeader().SetName("Scene");
    std::unique_ptr<CSnapshotBlob> blob = source.CreateSnapshotBlob();
    ASSERT_NE(blob, nullptr);
    for (uint32_t first : {1u, 2u}) {
        SCOPED_TRACE(first);
        // Overwrites the blob's second word. With 1 the blob is taken; with 2 its contents are
        // refused, yet the bypass is still cleared and the settings are still sent.
        PutU32LE(blob->data.data() + 4, first);
        CQueuedQuenta target(core.get(), 60 + static_cast<int32_t>(first));
        target.SetEqBypass(3, true, 0x7);
        target.ApplySnapshotBlob(*blob);
        EXPECT_EQ(target.CurrentHeader().GetName(), first == 1 ? "Scene" : "Current Settings");
        EXPECT_FALSE(target.IsEqBypassed(3));
        const std::vector<CMessage> queued = target.Queued();
        // One message 125 with the header, then ten of 126 that carry the settings in blocks
        // numbered 0 to 9.
        ASSERT_EQ(queued.size(), 11u);
        EXPECT_EQ(queued[0].GetCommand(), 125);
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(queued[0].GetPayload() + 8)),
                  first == 1 ? "Scene" : "Current Settings");
        for (uint32_t b = 0; b < 10; ++b) {
            EXPECT_EQ(queued[1 + b].GetCommand(), 126);
            EXPECT_EQ(GetU32LE(queued[1 + b].GetPayload() + 4), b);
        }
    }
}

TEST_F(QuentaFixture, ASnapshotBlobNotReadWholeChangesNoSettings)
{
    CQuentaDevice& source = Add();
    source.CurrentHeader().SetName("Scene");
    const std::unique_ptr<CSnapshotBlob> blob = source.CreateSnapshotBlob();
    ASSERT_NE(blob, nullptr);
    CSnapshotBlob otherWord = *blob;
    PutU32LE(otherWord.data.data() + 4, 2);
    CSnapshotBlob cut = *blob;
    // The header ends at byte 524 and the cut blob at 12998, so the header is complete and just
    // the settings are short. It must still not be applied.
    cut.data.resize(cut.data.size() - 10);
    for (const CSnapshotBlob* bad : {&otherWord, &cut}) {
        CQuentaDevice& target = Add(502, "Other");
        target.Info().currentPreset = 0x02;
        target.ApplySnapshotBlob(*bad);
        EXPECT_EQ(target.CurrentHeader().GetName(), "Current Settings");
        // The preset number is cleared even though the blob was refused.
        EXPECT_EQ(target.Info().currentPreset, 0);
    }
}
