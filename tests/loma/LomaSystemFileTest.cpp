// A Loma device's part of the system file, alone and through the core.
#include <fstream>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"
#include "tests/loma/LomaFixture.h"
#include "tests/support/RecordBytes.h"
#include "tests/support/SystemFilePart.h"

namespace {

// Fills the device with values that differ from a fresh one, so the round trip can tell a loaded
// field from an untouched one. Slot 24 is the last of model 226's 25 slots, so both ends of its
// slot range are in use.
void Prepare(CLomaDevice& device, uint8_t macByte)
{
    const CMacAddress mac = PartTestMac(macByte);
    // The MAC is written into the device info, and it is this one that the loaded device must
    // report.
    std::copy(mac.bytes.begin(), mac.bytes.end(), device.Info().mac.begin());
    device.Info().firmwareVersion = 600371;
    device.SetCurrentPreset(24);
    device.CurrentHeader().SetName("Live");
    for (int slot : {0, 24}) {
        device.SetPresetUsed(slot, true);
        device.PresetHeader(slot).SetName("Slot " + std::to_string(slot));
        // The gain is worked out from the slot, so mixed-up slots would show: slot 0 gets -100 * 1
        // = -100 and slot 24 gets -100 * 25 = -2500.
        device.PresetSettings(slot).gains[3].SetSettings({.gain = -100 * (slot + 1)});
    }
}

} // namespace

TEST_F(LomaFixture, SystemFilePartRoundTripsItsUsedSlotsAndTakesTheInfosMac)
{
    CLomaDevice& source = Add(226, "Left");
    Prepare(source, 7);
    const Bytes record = StoreDevicePart(source);

    // The reader starts with an empty name and a zero MAC, so the name and MAC found later must
    // have come from the record.
    CLomaDevice read(core.get(), 226, 42, "", CMacAddress());
    ASSERT_TRUE(LoadDevicePart(read, record));
    EXPECT_EQ(read.GetName(), "Left");
    EXPECT_EQ(read.GetMac(), PartTestMac(7));
    EXPECT_EQ(read.GetFirmwareVersion(), 600371u);
    EXPECT_EQ(read.GetCurrentPreset(), 24);
    EXPECT_EQ(read.CurrentHeader().GetName(), "Live");
    for (int slot = 0; slot < 25; ++slot)
        EXPECT_EQ(read.IsPresetUsed(slot), slot == 0 || slot == 24) << slot;
    EXPECT_EQ(read.PresetHeader(24).GetName(), "Slot 24");
    EXPECT_EQ(read.PresetSettings(24).gains[3].GetSettings().gain, -2500);
    EXPECT_EQ(read.PresetSettings(0).gains[3].GetSettings().gain, -100);
}

TEST_F(LomaFixture, APartWithoutUsedSlotsLeavesEverySlotUnused)
{
    CLomaDevice& source = Add(203, "Empty");
    const Bytes record = StoreDevicePart(source);
    CLomaDevice read(core.get(), 203, 42, "", CMacAddress());
    read.SetPresetUsed(4, true); // a slot the file does not list keeps its state
    ASSERT_TRUE(LoadDevicePart(read, record));
    EXPECT_TRUE(read.IsPresetUsed(4));
    // Slot 4 was set by hand, so it is cleared before the loop asks that all 50 slots of model 203
    // are unused.
    read.SetPresetUsed(4, false);
    for (int slot = 0; slot < 50; ++slot)
        EXPECT_FALSE(read.IsPresetUsed(slot)) << slot;
}

TEST_F(LomaFixture, APartListingASlotBeyondTheDevicesIsRefusedWithNothingTaken)
{
    CLomaDevice& source = Add(226, "Bad");
    Prepare(source, 9);
    Bytes record = StoreDevicePart(source);
    // The count sits before the first slot's number, which is 0.
    const std::size_t base = 4 + 4 + 3 + 4;
    // The sum is 15 + 3278 = 3293, with the first slot number at 3297. The two assertions after it
    // confirm both places before the patch, so a changed layout stops the test here instead of
    // spoiling some other field.
    const std::size_t countAt = base + 4 + 86 + 3016 + 172;
    ASSERT_EQ(GetU32LE(record.data() + countAt), 2u);
    ASSERT_EQ(GetU32LE(record.data() + countAt + 4), 0u);
    // The model's slots run from 0 to 24, so 25 is the first number out of range.
    PutU32LE(record.data() + countAt + 4, 25);
    CLomaDevice read(core.get(), 226, 42, "", CMacAddress());
    EXPECT_FALSE(LoadDevicePart(read, record));
    // A refused part may not leave half of itself behind: the MAC, the current header and slot 0
    // must still be as constructed.
    EXPECT_TRUE(read.GetMac().IsZero());
    EXPECT_EQ(read.CurrentHeader().GetName(), "Current Settings");
    EXPECT_FALSE(read.IsPresetUsed(0));
}

TEST_F(LomaFixture, TwoDevicesGoThroughTheCoresSystemFile)
{
    Prepare(Add(203, "Left"), 7);
    CLomaDevice& right = Add(229, "Right");
    right.SetPresetUsed(12, true);
    CTempDir dir;
    const CString path = Utf8ToCString((dir.Path() / "two.qsy").string());
    ASSERT_TRUE(core->SaveSystemFile(path));

    // A second core with its own window opens the file, so what it holds cannot be left over from
    // the core that saved it.
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    CCore opened(registry, std::move(environment));
    CFakeMainWindow otherWindow;
    opened.SetMainWindow(&otherWindow);
    ASSERT_TRUE(opened.OpenSystemFile(path));
    ASSERT_EQ(opened.GetDevices().size(), 2u);
    auto* a = dynamic_cast<CLomaDevice*>(opened.GetDevices()[0].get());
    auto* b = dynamic_cast<CLomaDevice*>(opened.GetDevices()[1].get());
    // The cast gives null for a device of another class, so the test stops here before it uses
    // either pointer.
    ASSERT_TRUE(a && b);
    EXPECT_EQ(a->GetName(), "Left");
    EXPECT_EQ(a->GetMac(), PartTestMac(7));
    EXPECT_TRUE(a->IsPresetUsed(24));
    EXPECT_EQ(a->PresetSettings(24).gains[3].GetSettings().gain, -2500);
    EXPECT_EQ(b->GetModelCode(), 229);
    EXPECT_TRUE(b->IsPresetUsed(12));
    EXPECT_FALSE(b->IsPresetUsed(0));
    // The thresholds stay against each model's own references.
    EXPECT_EQ(b->CurrentSettings().compressors[0].GetReferenceLevel(), 1200);
}
