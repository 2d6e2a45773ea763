#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/XPArchive.h"
#include "core/system/SnapshotBlob.h"
#include "tests/selva/SelvaFixture.h"
#include "tests/support/RecordBytes.h"
#include "tests/support/SystemFilePart.h"

namespace {

constexpr std::size_t kInfoRecord = 86;
constexpr std::size_t kHeaderRecord = 260;
constexpr std::size_t kSettingsRecord = 39060 + 8 * 8; // FIR names empty

void Prepare(CSelvaDevice& device)
{
    device.GetInfo().SetMac(PartTestMac(7));
    device.GetInfo().firmwareVersion = 100170;
    device.GetCurrentHeader().SetName("Live");
    for (int slot : {1, 8}) {
        device.SetPresetUsed(slot, true);
        device.GetPresetHeader(slot).SetName("Slot " + std::to_string(slot));
        auto g = device.GetPresetSettings(slot).gains[2].GetSettings();
        g.gain = -100 * slot;
        device.GetPresetSettings(slot).gains[2].SetSettings(g);
    }
}

} // namespace

TEST_F(SelvaFixture, SystemFilePartListsUsedSlotsInOrderAndReadsThemBack)
{
    CSelvaDevice& source = Add(301, "Rack 1");
    Prepare(source);
    const Bytes bytes = StoreDevicePart(source);
    const std::size_t part = FamilyPartStart("Rack 1");
    ASSERT_EQ(bytes.size(), part + 4 + kInfoRecord + kSettingsRecord + kHeaderRecord + 4 +
                                2 * (4 + kHeaderRecord + kSettingsRecord));
    auto word = [&](std::size_t at) { return GetU32LE(bytes.data() + at); };
    std::size_t at = part;
    EXPECT_EQ(word(at), 1u);
    EXPECT_EQ(word(at + 4), 1u) << "information record";
    EXPECT_EQ(bytes[at + 4 + 4 + 50 + 5], 7) << "its MAC";
    at += 4 + kInfoRecord;
    EXPECT_EQ(word(at), 4u) << "current settings first";
    at += kSettingsRecord;
    EXPECT_EQ(word(at), 4u);
    EXPECT_EQ(std::string(bytes.begin() + at + 4, bytes.begin() + at + 8), "Live") << "then its header";
    at += kHeaderRecord;
    EXPECT_EQ(word(at), 2u) << "used slots";
    at += 4;
    for (uint32_t slot : {1u, 8u}) {
        EXPECT_EQ(word(at), slot);
        EXPECT_EQ(std::string(bytes.begin() + at + 8, bytes.begin() + at + 14), "Slot " + std::to_string(slot))
            << "header before settings";
        EXPECT_EQ(word(at + 4 + kHeaderRecord), 4u);
        at += 4 + kHeaderRecord + kSettingsRecord;
    }

    CSelvaDevice read(core.get(), 301, 40, "", CMacAddress());
    ASSERT_TRUE(LoadDevicePart(read, bytes));
    EXPECT_EQ(read.GetName(), "Rack 1");
    EXPECT_EQ(read.GetMac(), PartTestMac(7));
    EXPECT_EQ(read.GetFirmwareVersion(), 100170u);
    EXPECT_EQ(read.GetCurrentHeader().GetName(), "Live");
    for (int slot = 0; slot < 100; ++slot)
        EXPECT_EQ(read.IsPresetUsed(slot), slot == 1 || slot == 8) << slot;
    EXPECT_EQ(read.GetPresetHeader(8).GetName(), "Slot 8");
    EXPECT_EQ(read.GetPresetSettings(8).gains[2].GetSettings().gain, -800);
}

TEST_F(SelvaFixture, ABadSlotListRefusesTheRecordAndChangesNothing)
{
    CSelvaDevice& source = Add(301, "Rack 1");
    Prepare(source);
    const Bytes good = StoreDevicePart(source);
    const std::size_t countAt = FamilyPartStart("Rack 1") + 4 + kInfoRecord + kSettingsRecord + kHeaderRecord;
    const std::size_t firstSlotAt = countAt + 4;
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
    const Case cases[] = {
        {"more than 100 slots", patched(countAt, 101)},
        {"a slot past 99", patched(secondSlotAt, 100)},
        {"a negative slot", patched(firstSlotAt, 0xFFFFFFFF)},
        {"a repeated slot", patched(secondSlotAt, 1)},
        {"a record that ends short", Bytes(good.begin(), good.end() - 1)},
        {"another version", patched(FamilyPartStart("Rack 1"), 2)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSelvaDevice read(core.get(), 301, 41, "", CMacAddress());
        EXPECT_FALSE(LoadDevicePart(read, c.record));
        EXPECT_TRUE(read.GetMac().IsZero());
        EXPECT_EQ(read.GetCurrentHeader().GetName(), "Current Settings");
        EXPECT_FALSE(read.IsPresetUsed(1));
        EXPECT_EQ(read.GetPresetHeader(1).GetName(), "Preset 2");
    }
}

TEST_F(SelvaFixture, TwoDevicesGoThroughTheCoresSystemFile)
{
    CSelvaDevice& a = Add(301, "Left");
    Prepare(a);
    CSelvaDevice& b = Add(305, "Right");
    b.GetInfo().SetMac(PartTestMac(9));
    b.SetPresetUsed(99, true);
    CTempDir dir;
    const CString path = Utf8ToCString((dir.Path() / "two.qsy").string());
    ASSERT_TRUE(core->SaveSystemFile(path));

    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    CCore opened(registry, std::move(environment));
    CFakeMainWindow otherWindow;
    opened.SetMainWindow(&otherWindow);
    ASSERT_TRUE(opened.OpenSystemFile(path));
    ASSERT_EQ(opened.GetDevices().size(), 2u);
    auto* left = dynamic_cast<CSelvaDevice*>(opened.GetDevices()[0].get());
    auto* right = dynamic_cast<CSelvaDevice*>(opened.GetDevices()[1].get());
    ASSERT_TRUE(left && right);
    EXPECT_EQ(left->GetName(), "Left");
    EXPECT_EQ(left->GetMac(), PartTestMac(7));
    EXPECT_TRUE(left->IsPresetUsed(8));
    EXPECT_EQ(right->GetModelCode(), 305);
    EXPECT_EQ(right->GetMac(), PartTestMac(9));
    EXPECT_TRUE(right->IsPresetUsed(99));
    EXPECT_FALSE(right->IsPresetUsed(1));
}

TEST_F(SelvaFixture, SnapshotBlobHoldsTheHeaderThenTheSettings)
{
    CSelvaDevice& source = Add();
    source.GetCurrentHeader().SetName("Scene");
    auto g = source.GetCurrentSettings().gains[6].GetSettings();
    g.gain = -1500;
    source.GetCurrentSettings().gains[6].SetSettings(g);
    const std::unique_ptr<CSnapshotBlob> blob = source.CreateSnapshotBlob();
    ASSERT_NE(blob, nullptr);
    EXPECT_EQ(blob->deviceId, source.GetId());
    const Bytes& d = blob->data;
    ASSERT_EQ(d.size(), 8 + kHeaderRecord + kSettingsRecord);
    EXPECT_EQ(Bytes(d.begin(), d.begin() + 12), Hex({1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0}));
    EXPECT_EQ(std::string(d.begin() + 12, d.begin() + 17), "Scene");
    EXPECT_EQ(GetU32LE(d.data() + 8 + kHeaderRecord), 4u);

    CSelvaDevice& target = Add(301, "Other");
    target.GetInfo().currentPreset = 0x83;
    target.ApplySnapshotBlob(*blob);
    EXPECT_EQ(target.GetCurrentHeader().GetName(), "Scene");
    EXPECT_EQ(target.GetCurrentSettings().gains[6].GetSettings().gain, -1500);
    EXPECT_EQ(target.GetInfo().currentPreset, 0);
    for (int c = 0; c < 12; ++c)
        EXPECT_FALSE(target.IsEqDefeated(c));
}

TEST_F(SelvaFixture, ASnapshotBlobNotReadWholeChangesNoSettings)
{
    CSelvaDevice& source = Add();
    source.GetCurrentHeader().SetName("Scene");
    const std::unique_ptr<CSnapshotBlob> blob = source.CreateSnapshotBlob();
    ASSERT_NE(blob, nullptr);
    CSnapshotBlob otherWord = *blob;
    PutU32LE(otherWord.data.data() + 4, 2);
    CSnapshotBlob cut = *blob;
    cut.data.resize(cut.data.size() - 10);
    for (const CSnapshotBlob* bad : {&otherWord, &cut}) {
        CSelvaDevice& target = Add(301, "Other");
        target.GetInfo().currentPreset = 0x02;
        target.ApplySnapshotBlob(*bad);
        EXPECT_EQ(target.GetCurrentHeader().GetName(), "Current Settings");
        EXPECT_EQ(target.GetInfo().currentPreset, 0);
    }
}

TEST_F(SelvaFixture, ASystemFileWithABadSlotIsRefusedWithItsMessage)
{
    CSelvaDevice& device = Add(301, "Left");
    device.SetPresetUsed(1, true);
    device.GetPresetHeader(1).SetName("MARKER-SLOT");
    CTempDir dir;
    const auto file = dir.Path() / "bad.qsy";
    ASSERT_TRUE(core->SaveSystemFile(Utf8ToCString(file.string())));
    Bytes bytes = ReadFileBytes(file);
    const std::string marker = "MARKER-SLOT";
    const auto found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    ASSERT_NE(found, bytes.end());
    // The slot's index comes before its header's version word.
    PutU32LE(&*(found - 8), 100);
    {
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    CCore opened(registry, std::move(environment));
    CFakeMainWindow otherWindow;
    opened.SetMainWindow(&otherWindow);
    EXPECT_FALSE(opened.OpenSystemFile(Utf8ToCString(file.string())));
    EXPECT_TRUE(opened.GetDevices().empty());
    ASSERT_EQ(otherWindow.boxes.size(), 1u);
    EXPECT_EQ(otherWindow.boxes[0].text, "Error opening file, aborting\n" + file.string());
}
