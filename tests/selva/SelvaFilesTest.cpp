/*
 * Checks how devices are stored in system files and snapshots, down to the byte offsets, and that
 * damaged data is refused without a trace. A prepared device is written out, the bytes are
 * examined or altered, and a new device or a second core reads them. Most tests run for a model of
 * each second-generation family, since both keep the same record layout. The expected offsets are
 * added up from the record sizes below, so a change to a record's size or order must be made here
 * as well.
 */
#include <algorithm>
#include <fstream>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/XPArchive.h"
#include "core/system/SnapshotBlob.h"
#include "devices/paxo/PaxoDevice.h"
#include "tests/selva/SelvaFixture.h"
#include "tests/support/RecordBytes.h"
#include "tests/support/SystemFilePart.h"

namespace {

constexpr std::size_t kInfoRecord = 86;
constexpr std::size_t kHeaderRecord = 260;
// 39124 bytes in all. It holds only while the FIR names are empty; naming one would shift every
// offset after it.
constexpr std::size_t kSettingsRecord = 39060 + 8 * 8; // FIR names empty

// The second generation's family rows: a model of each.
constexpr int32_t kRowModels[] = {301, CPaxoDevice::kModelCode};

// In ascending order, as the file lists them. One check below spells out 3 and 17, so changing
// these means changing it too.
constexpr int kUsedSlots[] = {3, 17};

// Gives the device values unlike the defaults in each part that is stored. The gains depend on the
// slot, -300 for slot 3 and -1700 for slot 17, so slots that trade places are noticed.
void Prepare(CProcessor4x8Device& device)
{
    device.GetInfo().SetMac(PartTestMac(7));
    device.GetInfo().firmwareVersion = 100170;
    device.GetCurrentHeader().SetName("Live");
    for (int slot : kUsedSlots) {
        device.SetPresetUsed(slot, true);
        device.GetPresetHeader(slot).SetName("Slot " + std::to_string(slot));
        // The settings are read, changed in one field and set again, which keeps the other fields
        // at their defaults.
        auto g = device.GetPresetSettings(slot).gains[2].GetSettings();
        g.gain = -100 * slot;
        device.GetPresetSettings(slot).gains[2].SetSettings(g);
    }
}

// A second program of the same families, to open what the fixture's program saved.
struct SOtherProgram {
    SOtherProgram(CFamilyRegistry& registry, const CTempDir& dataFolder) : core(registry, Environment(dataFolder))
    {
        core.SetMainWindow(&window);
    }
    // Static because it runs in the initializer list, before the core exists.
    static CCoreEnvironment Environment(const CTempDir& dataFolder)
    {
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        return environment;
    }
    // Declared before the core, so it is destroyed after it; the core holds a pointer to this
    // window.
    CFakeMainWindow window;
    CCore core;
};

} // namespace

// Over the second generation's family rows.
class SelvaRowsFixture : public SelvaFixture
{
protected:
    // The family's own device of the model, unowned or in the system.
    std::unique_ptr<CProcessor4x8Device> Create(int32_t model)
    {
        std::unique_ptr<CDevice> device = core->CreateDevice(model, 0, "");
        EXPECT_EQ(device->GetDeviceType(), model == CPaxoDevice::kModelCode ? DeviceType::Paxo : DeviceType::Selva);
        // Ownership passes through the raw pointer because the base and derived unique_ptr types
        // do not convert in this direction. The static cast relies on both families deriving from
        // CProcessor4x8Device.
        return std::unique_ptr<CProcessor4x8Device>(static_cast<CProcessor4x8Device*>(device.release()));
    }
    CProcessor4x8Device& AddRow(int32_t model, const std::string& name = "Rack 1")
    {
        std::unique_ptr<CProcessor4x8Device> device = Create(model);
        device->SetName(name);
        // The core owns the device from here on, so the reference is good only while the device
        // stays in its list.
        return *static_cast<CProcessor4x8Device*>(core->AddDevice(std::move(device), 0, false));
    }
};

TEST_F(SelvaRowsFixture, SystemFilePartListsUsedSlotsInOrderAndReadsThemBack)
{
    for (int32_t model : kRowModels) {
        SCOPED_TRACE(model);
        CProcessor4x8Device& source = AddRow(model, "Rack 1");
        Prepare(source);
        const Bytes bytes = StoreDevicePart(source);
        const std::size_t part = FamilyPartStart("Rack 1");
        // After the part's start come a version word, information, current settings, current
        // header and slot count, 4 + 86 + 39124 + 260 + 4 = 39478 bytes. Each used slot adds 4 +
        // 260 + 39124 = 39388, so two slots make 118254.
        ASSERT_EQ(bytes.size(), part + 4 + kInfoRecord + kSettingsRecord + kHeaderRecord + 4 +
                                    2 * (4 + kHeaderRecord + kSettingsRecord));
        auto word = [&](std::size_t at) { return GetU32LE(bytes.data() + at); };
        std::size_t at = part;
        EXPECT_EQ(word(at), 1u);
        EXPECT_EQ(word(at + 4), 1u) << "information record";
        // Skips the part's version word and the information record's own, then 50 bytes to the MAC
        // and 5 more to its last byte, the one that holds 7.
        EXPECT_EQ(bytes[at + 4 + 4 + 50 + 5], 7) << "its MAC";
        at += 4 + kInfoRecord;
        EXPECT_EQ(word(at), 4u) << "current settings first";
        at += kSettingsRecord;
        EXPECT_EQ(word(at), 4u);
        EXPECT_EQ(std::string(bytes.begin() + at + 4, bytes.begin() + at + 8), "Live") << "then its header";
        at += kHeaderRecord;
        EXPECT_EQ(word(at), 2u) << "used slots";
        at += 4;
        // Slot pairs run the other way round from the current pair: header first, then settings.
        // The reader has to keep both orders.
        for (int slot : kUsedSlots) {
            const std::string name = "Slot " + std::to_string(slot);
            EXPECT_EQ(word(at), static_cast<uint32_t>(slot));
            // The name starts 8 bytes in, after the slot index and the header's version word.
            EXPECT_EQ(std::string(bytes.begin() + at + 8, bytes.begin() + at + 8 + name.size()), name)
                << "header before settings";
            EXPECT_EQ(word(at + 4 + kHeaderRecord), 4u);
            at += 4 + kHeaderRecord + kSettingsRecord;
        }

        std::unique_ptr<CProcessor4x8Device> read = Create(model);
        auto owned = std::make_unique<CFakeSelvaPanel>();
        CFakeSelvaPanel& panel = *owned;
        // The panel has to be in place before loading, or the view change would have nothing to
        // reach.
        read->SetControlPanel(std::move(owned));
        ASSERT_TRUE(LoadDevicePart(*read, bytes));
        EXPECT_EQ(read->GetName(), "Rack 1");
        EXPECT_EQ(read->GetMac(), PartTestMac(7));
        EXPECT_EQ(read->GetFirmwareVersion(), 100170u);
        EXPECT_EQ(read->GetCurrentHeader().GetName(), "Live");
        // Goes through all 100 slots, so a flag set on an unlisted slot is caught too.
        for (int slot = 0; slot < 100; ++slot)
            EXPECT_EQ(read->IsPresetUsed(slot), slot == 3 || slot == 17) << slot;
        EXPECT_EQ(read->GetPresetHeader(17).GetName(), "Slot 17");
        EXPECT_EQ(read->GetPresetSettings(17).gains[2].GetSettings().gain, -1700);
        EXPECT_EQ(panel.views, std::vector<int>{0}) << "view 0 through the hooks";
    }
}

TEST_F(SelvaRowsFixture, ABadSlotListRefusesTheRecordAndChangesNothing)
{
    for (int32_t model : kRowModels) {
        SCOPED_TRACE(model);
        CProcessor4x8Device& source = AddRow(model, "Rack 1");
        Prepare(source);
        const Bytes good = StoreDevicePart(source);
        // The count sits 39474 bytes after the part's start, and the second slot index 39388 bytes
        // after the first.
        const std::size_t countAt = FamilyPartStart("Rack 1") + 4 + kInfoRecord + kSettingsRecord + kHeaderRecord;
        const std::size_t firstSlotAt = countAt + 4;
        const std::size_t secondSlotAt = firstSlotAt + 4 + kHeaderRecord + kSettingsRecord;

        // Starts from the good record every time, so each case has exactly one thing wrong with
        // it.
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
            {"a repeated slot", patched(secondSlotAt, 3)},
            {"a record that ends short", Bytes(good.begin(), good.end() - 1)},
            {"another version", patched(FamilyPartStart("Rack 1"), 2)},
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // A new device for each case, so the defaults checked below cannot come from an
            // earlier one.
            std::unique_ptr<CProcessor4x8Device> read = Create(model);
            EXPECT_FALSE(LoadDevicePart(*read, c.record));
            // In the cases that fail late, such as the second slot or the missing last byte, the
            // MAC, the header and slot 3 lie ahead of the bad spot. The reader must therefore hold
            // back what it has read until the whole record is accepted.
            EXPECT_TRUE(read->GetMac().IsZero());
            EXPECT_EQ(read->GetCurrentHeader().GetName(), "Current Settings");
            EXPECT_FALSE(read->IsPresetUsed(3));
            EXPECT_EQ(read->GetPresetHeader(3).GetName(), "Preset 4");
        }
    }
}

TEST_F(SelvaRowsFixture, DevicesOfBothFamiliesGoThroughTheCoresSystemFile)
{
    CProcessor4x8Device& a = AddRow(301, "Left");
    Prepare(a);
    CProcessor4x8Device& b = AddRow(305, "Right");
    b.GetInfo().SetMac(PartTestMac(9));
    b.SetPresetUsed(99, true);
    CProcessor4x8Device& c = AddRow(CPaxoDevice::kModelCode, "Proto");
    c.GetInfo().SetMac(PartTestMac(11));
    c.SetPresetUsed(42, true);
    c.GetPresetHeader(42).SetName("Proto 43");
    CTempDir dir;
    const CString path = Utf8ToCString((dir.Path() / "three.qsy").string());
    ASSERT_TRUE(core->SaveSystemFile(path));

    // The second core shares the registry and data folder but starts with no devices, so what it
    // holds afterwards came from the file.
    SOtherProgram other(registry, dataFolder);
    CCore& opened = other.core;
    ASSERT_TRUE(opened.OpenSystemFile(path));
    ASSERT_EQ(opened.GetDevices().size(), 3u);
    // Devices come back in the order they were added, and the casts show that each got the class
    // of its family.
    auto* left = dynamic_cast<CSelvaDevice*>(opened.GetDevices()[0].get());
    auto* right = dynamic_cast<CSelvaDevice*>(opened.GetDevices()[1].get());
    auto* proto = dynamic_cast<CPaxoDevice*>(opened.GetDevices()[2].get());
    ASSERT_TRUE(left && right && proto);
    EXPECT_EQ(left->GetName(), "Left");
    EXPECT_EQ(left->GetMac(), PartTestMac(7));
    EXPECT_TRUE(left->IsPresetUsed(17));
    EXPECT_EQ(right->GetModelCode(), 305);
    EXPECT_EQ(right->GetMac(), PartTestMac(9));
    EXPECT_TRUE(right->IsPresetUsed(99));
    // Slot 3 is used in the device before this one; it must not carry over to the next.
    EXPECT_FALSE(right->IsPresetUsed(3));
    EXPECT_EQ(proto->GetModelCode(), CPaxoDevice::kModelCode);
    EXPECT_EQ(proto->GetName(), "Proto");
    EXPECT_EQ(proto->GetMac(), PartTestMac(11));
    EXPECT_TRUE(proto->IsPresetUsed(42));
    EXPECT_EQ(proto->GetPresetHeader(42).GetName(), "Proto 43");
}

// A device made to open the file builds its presets as it reads them: every
// slot the file does not list has the defaults a device made any other way
// has, the listed ones what was saved, and it saves the same bytes again.
TEST_F(SelvaRowsFixture, AnOpenedDeviceHasTheDefaultsInEverySlotItsFileDoesNotList)
{
    Prepare(AddRow(301, "Left"));
    CTempDir dir;
    const CString path = Utf8ToCString((dir.Path() / "one.qsy").string());
    ASSERT_TRUE(core->SaveSystemFile(path));
    // Read before anything is opened, as the reference for the last check.
    const Bytes saved = ReadFileBytes(dir.Path() / "one.qsy");

    SOtherProgram other(registry, dataFolder);
    CCore& opened = other.core;
    ASSERT_TRUE(opened.OpenSystemFile(path));
    ASSERT_EQ(opened.GetDevices().size(), 1u);
    auto* left = dynamic_cast<CSelvaDevice*>(opened.GetDevices()[0].get());
    ASSERT_TRUE(left);
    // Supplies the defaults to compare with: a device from the factory that has read no file.
    const std::unique_ptr<CProcessor4x8Device> fresh = Create(301);
    for (int slot = 0; slot < CProcessor4x8Device::kPresetCount; ++slot) {
        if (std::find(std::begin(kUsedSlots), std::end(kUsedSlots), slot) != std::end(kUsedSlots))
            EXPECT_EQ(left->GetPresetSettings(slot).gains[2].GetSettings().gain, -100 * slot) << slot;
        else
            EXPECT_TRUE(left->GetPresetSettings(slot) == fresh->GetPresetSettings(slot)) << slot;
    }
    const CString again = Utf8ToCString((dir.Path() / "again.qsy").string());
    ASSERT_TRUE(opened.SaveSystemFile(again));
    // Equal bytes mean that opening loses nothing the file holds, and that nothing in it varies
    // from one save to the next.
    EXPECT_EQ(ReadFileBytes(dir.Path() / "again.qsy"), saved);
}

TEST_F(SelvaRowsFixture, SnapshotBlobHoldsTheHeaderThenTheSettings)
{
    for (int32_t model : kRowModels) {
        SCOPED_TRACE(model);
        CProcessor4x8Device& source = AddRow(model);
        source.GetCurrentHeader().SetName("Scene");
        auto g = source.GetCurrentSettings().gains[6].GetSettings();
        g.gain = -1500;
        source.GetCurrentSettings().gains[6].SetSettings(g);
        const std::unique_ptr<CSnapshotBlob> blob = source.CreateSnapshotBlob();
        ASSERT_NE(blob, nullptr);
        EXPECT_EQ(blob->deviceId, source.GetId());
        const Bytes& d = blob->data;
        // Two leading words, then the header and the settings: 8 + 260 + 39124 = 39392 bytes.
        ASSERT_EQ(d.size(), 8 + kHeaderRecord + kSettingsRecord);
        // The third word is already the header's own version, 4, which is why the name begins at
        // byte 12.
        EXPECT_EQ(Bytes(d.begin(), d.begin() + 12), Hex({1, 0, 0, 0, 1, 0, 0, 0, 4, 0, 0, 0}));
        EXPECT_EQ(std::string(d.begin() + 12, d.begin() + 17), "Scene");
        EXPECT_EQ(GetU32LE(d.data() + 8 + kHeaderRecord), 4u);

        CProcessor4x8Device& target = AddRow(model, "Other");
        // Preset 3 with the modified mark. Once a snapshot is applied the settings no longer
        // belong to a stored preset, so this must become 0.
        target.GetInfo().currentPreset = 0x83;
        target.ApplySnapshotBlob(*blob);
        EXPECT_EQ(target.GetCurrentHeader().GetName(), "Scene");
        EXPECT_EQ(target.GetCurrentSettings().gains[6].GetSettings().gain, -1500);
        EXPECT_EQ(target.GetInfo().currentPreset, 0);
        for (int c = 0; c < 12; ++c)
            EXPECT_FALSE(target.IsEqDefeated(c));
    }
}

TEST_F(SelvaRowsFixture, ASnapshotBlobNotReadWholeChangesNoSettings)
{
    for (int32_t model : kRowModels) {
        SCOPED_TRACE(model);
        CProcessor4x8Device& source = AddRow(model);
        source.GetCurrentHeader().SetName("Scene");
        const std::unique_ptr<CSnapshotBlob> blob = source.CreateSnapshotBlob();
        ASSERT_NE(blob, nullptr);
        CSnapshotBlob otherWord = *blob;
        // Alters the second leading word and leaves the first and all the records as they were.
        PutU32LE(otherWord.data.data() + 4, 2);
        CSnapshotBlob cut = *blob;
        // Ten bytes short leaves the header complete and breaks off in the settings, so the header
        // must not be applied ahead of them.
        cut.data.resize(cut.data.size() - 10);
        for (const CSnapshotBlob* bad : {&otherWord, &cut}) {
            CProcessor4x8Device& target = AddRow(model, "Other");
            target.GetInfo().currentPreset = 0x02;
            target.ApplySnapshotBlob(*bad);
            EXPECT_EQ(target.GetCurrentHeader().GetName(), "Current Settings");
            // The preset number is cleared even when the blob is refused; only the header and
            // settings stay as they were.
            EXPECT_EQ(target.GetInfo().currentPreset, 0);
        }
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
    // Found by searching for text, so the test does not depend on offsets. The name must not occur
    // earlier in the file, since the search stops at its first match.
    const std::string marker = "MARKER-SLOT";
    const auto found = std::search(bytes.begin(), bytes.end(), marker.begin(), marker.end());
    ASSERT_NE(found, bytes.end());
    // The slot's index comes before its header's version word.
    PutU32LE(&*(found - 8), 100);
    {
        // The inner scope closes the stream, so all bytes are on disk before the file is opened
        // again.
        std::ofstream out(file, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    SOtherProgram other(registry, dataFolder);
    CCore& opened = other.core;
    // One bad slot refuses the whole file: no device is kept, and the user gets a single box that
    // names the path.
    EXPECT_FALSE(opened.OpenSystemFile(Utf8ToCString(file.string())));
    EXPECT_TRUE(opened.GetDevices().empty());
    ASSERT_EQ(other.window.boxes.size(), 1u);
    EXPECT_EQ(other.window.boxes[0].text, "Error opening file, aborting\n" + file.string());
}
