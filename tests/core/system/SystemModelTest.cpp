// The system model on its own: no core, no families, no main window.
#include <gtest/gtest.h>

#include "core/system/SystemImage.h"
#include "core/system/SystemModel.h"
#include "tests/core/system/SystemFixture.h"

namespace {

// A macLast of 0 leaves the device with a default-constructed MAC, as a placeholder has; any other
// value becomes the last byte of a test MAC. The event list is only pointed at, so it must outlive
// the device.
std::unique_ptr<CTestDevice> Device(int32_t id, uint8_t macLast = 0, std::vector<std::string>* events = nullptr)
{
    auto device = std::make_unique<CTestDevice>(nullptr, TestModel::Selva, id, "Device",
                                                macLast ? MacEndingIn(macLast) : CMacAddress());
    device->events = events;
    return device;
}

// With the default channel of -1 the address stands for the whole device; a channel from 0 up
// names that channel alone.
CParameterAddress Member(int32_t id, int32_t channel = -1)
{
    return CParameterAddress(id, channel, 0, 0, 0, 0);
}

} // namespace

TEST(SystemModel, ADeviceIsFoundByIdOrMacAndHandedOutOnce)
{
    CSystemModel model;
    // A null device is dropped: three appends leave two devices in the list.
    model.AppendDevice(nullptr);
    model.AppendDevice(Device(4, 0x14));
    model.AppendDevice(Device(5));
    ASSERT_EQ(model.GetDevices().size(), 2u);
    CDevice* four = model.FindDeviceById(4);
    ASSERT_NE(four, nullptr);
    EXPECT_EQ(model.FindDeviceByMac(MacEndingIn(0x14)), four);
    EXPECT_EQ(model.FindDeviceById(6), nullptr);

    // Taking moves ownership to the caller. The device stays alive in taken, so the pointer can be
    // passed again below, and the model answers null because it no longer lists that device.
    std::unique_ptr<CDevice> taken = model.TakeDevice(four);
    EXPECT_EQ(taken.get(), four);
    EXPECT_EQ(model.TakeDevice(four), nullptr);
    EXPECT_EQ(model.FindDeviceById(4), nullptr);
    EXPECT_EQ(model.GetDevices().size(), 1u);
}

// The indexes must follow the list through every change: a device that
// leaves, a second device of one id or MAC, a MAC set while in the list, a
// cleared system and an image taken whole.
TEST(SystemModel, TheIndexesFollowTheListThroughEveryChange)
{
    CSystemModel model;
    model.AppendDevice(Device(3, 0x13));
    model.AppendDevice(Device(3, 0x13)); // a damaged system's second device of one id and MAC
    model.AppendDevice(Device(8));
    // These pointers refer to the devices themselves, not to places in the list, so they stay good
    // when an earlier device is taken out.
    CDevice* first = model.GetDevices()[0].get();
    CDevice* second = model.GetDevices()[1].get();
    CDevice* placeholder = model.GetDevices()[2].get();
    // Of two devices with one id or MAC, the earlier in the list is found.
    EXPECT_EQ(model.FindDeviceById(3), first);
    EXPECT_EQ(model.FindDeviceByMac(MacEndingIn(0x13)), first);
    // The second device must now answer for both keys. An index that merely erased id 3 and its
    // MAC along with the first device would lose the one still listed.
    std::unique_ptr<CDevice> taken = model.TakeDevice(first);
    EXPECT_EQ(model.FindDeviceById(3), second);
    EXPECT_EQ(model.FindDeviceByMac(MacEndingIn(0x13)), second);

    // The MAC is set on the device, without a call to the model, and the model's lookup must still
    // follow it.
    placeholder->SetMac(MacEndingIn(0x18)); // matched to hardware
    EXPECT_EQ(model.FindDeviceByMac(MacEndingIn(0x18)), placeholder);
    EXPECT_EQ(model.FindDeviceByModelAndMac(TestModel::Selva, MacEndingIn(0x18)), placeholder);
    // Model code and MAC must both match; the right MAC under another model code finds nothing.
    EXPECT_EQ(model.FindDeviceByModelAndMac(TestModel::Kora, MacEndingIn(0x18)), nullptr);
    EXPECT_EQ(model.FindDeviceByMac(CMacAddress()), nullptr);
    // The old key must go when the new one comes. The first device still carries the old MAC, but
    // it has left the list and must not be found either.
    second->SetMac(MacEndingIn(0x23));
    EXPECT_EQ(model.FindDeviceByMac(MacEndingIn(0x13)), nullptr);
    // The device is deleted at once here, so an index entry left behind would point to freed
    // memory.
    model.TakeDevice(second).reset();
    EXPECT_EQ(model.FindDeviceById(3), nullptr);
    EXPECT_EQ(model.FindDeviceByMac(MacEndingIn(0x23)), nullptr);

    std::vector<std::unique_ptr<CDevice>> cleared = model.Clear();
    EXPECT_EQ(model.FindDeviceById(8), nullptr);
    EXPECT_EQ(model.FindDeviceByMac(MacEndingIn(0x18)), nullptr);
    SSystemImage image;
    image.devices.push_back(Device(5, 0x15));
    model.TakeImage(image);
    EXPECT_EQ(model.FindDeviceById(5), model.GetDevices()[0].get());
    EXPECT_EQ(model.FindDeviceByMac(MacEndingIn(0x15)), model.GetDevices()[0].get());
    // The counter comes from the image's fresh properties and starts at 1. Device 5 does not push
    // it forward; its id would only be passed over on reaching it.
    EXPECT_EQ(model.TakeNextId(), 1);
    EXPECT_EQ(model.TakeNextId(), 2);
}

TEST(SystemModel, TheNextIdPassesOverTakenIdsAndMayBeTakenUnderTheDeviceListLock)
{
    CSystemModel model;
    model.AppendDevice(Device(1));
    model.AppendDevice(Device(2));
    model.AppendDevice(Device(4));
    // Recursive: a holder of the lock, as discovery is, may take an id.
    CSystemModel::CDeviceListLock lock(model);
    // Counting from 1, ids 1 and 2 are taken, so 3 is given. The next call passes over 4 and gives
    // 5, which leaves the counter at 6.
    EXPECT_EQ(model.TakeNextId(), 3);
    EXPECT_EQ(model.TakeNextId(), 5);
    EXPECT_EQ(model.CopyFileProperties().GetNextId(), 6);
}

TEST(SystemModel, ClearingHandsTheDevicesOverAndKeepsTheIdCounterAndTheMute)
{
    // Declared before the model and the cleared list, so it is destroyed after the devices that
    // hold a pointer to it.
    std::vector<std::string> events;
    CSystemModel model;
    model.AppendDevice(Device(1, 0, &events));
    model.EnsureFirstRack(nullptr).AddDevice(model.GetDevices()[0].get());
    model.AppendLinkGroup(std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup));
    model.AppendSnapshot(std::make_unique<CSnapshot>("Snapshot 1"));
    model.GetRemoteFile().AppendUser(std::make_unique<CRemoteUser>("User 1"));
    model.SetPath(L"/tmp/system.qsy");
    model.SetModified(true);
    model.SetGlobalMute(1);
    // Device 1 holds the first id, so this gives 2. After the clearing the next is 3, although id
    // 1 is free again.
    const int32_t taken = model.TakeNextId();

    std::vector<std::unique_ptr<CDevice>> devices = model.Clear();
    ASSERT_EQ(devices.size(), 1u);
    EXPECT_TRUE(events.empty()); // the caller disconnects and deletes them
    EXPECT_TRUE(model.GetDevices().empty());
    EXPECT_TRUE(model.GetRacks().empty());
    EXPECT_TRUE(model.GetLinkGroups().empty());
    EXPECT_TRUE(model.GetSnapshots().empty());
    EXPECT_EQ(model.GetRemoteFile().GetUserCount(), 0);
    EXPECT_TRUE(model.GetPath().empty());
    EXPECT_FALSE(model.IsModified());
    EXPECT_EQ(model.GetGlobalMute(), 1);
    EXPECT_EQ(model.TakeNextId(), taken + 1);
}

TEST(SystemModel, AnImageReplacesTheSystemWhole)
{
    CSystemModel model;
    model.AppendDevice(Device(1));
    model.SetModified(true);

    SSystemImage image;
    image.properties.TakeNextId(); // the file's counter stands at 2
    image.devices.push_back(Device(7));
    image.linkGroups.push_back(std::make_unique<CLinkGroup>(CLinkGroup::kChannelGroup));
    image.racks.push_back(std::make_unique<CRack>(nullptr));
    image.snapshots.push_back(std::make_unique<CSnapshot>("Snapshot 1"));
    model.TakeImage(image);

    ASSERT_EQ(model.GetDevices().size(), 1u);
    EXPECT_EQ(model.GetDevices()[0]->GetId(), 7);
    EXPECT_EQ(model.GetLinkGroups().size(), 1u);
    EXPECT_EQ(model.GetRacks().size(), 1u);
    EXPECT_EQ(model.GetSnapshots().size(), 1u);
    // The counter is the image's own: it is neither the old model's 1 nor raised past the id of
    // device 7.
    EXPECT_EQ(model.GetFileProperties().GetNextId(), 2);
    EXPECT_FALSE(model.IsModified());
}

TEST(SystemModel, PositionsOutsideTheListsChangeNothing)
{
    CSystemModel model;
    // Null entries are dropped like null devices; if they were kept, the sizes checked at the end
    // would be 2 instead of 1.
    model.AppendRack(nullptr);
    model.AppendLinkGroup(nullptr);
    model.AppendSnapshot(nullptr);
    CRack& first = model.EnsureFirstRack(nullptr);
    EXPECT_EQ(first.GetName(), "Main Rack");
    EXPECT_EQ(&model.EnsureFirstRack(nullptr), &first); // made once
    model.AppendLinkGroup(std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup));
    model.AppendSnapshot(std::make_unique<CSnapshot>("Snapshot 1"));

    // Each list holds one entry, so only position 0 is valid: the loop tries one below, one just
    // past the end and one far beyond.
    for (int position : {-1, 1, 1000}) {
        model.DeleteRack(position);
        model.DeleteLinkGroup(position);
        EXPECT_FALSE(model.DeleteSnapshot(position)) << position;
        EXPECT_EQ(model.GetLinkGroup(position), nullptr) << position;
        EXPECT_EQ(model.GetSnapshot(position), nullptr) << position;
    }
    EXPECT_EQ(model.GetRacks().size(), 1u);
    EXPECT_EQ(model.GetLinkGroups().size(), 1u);
    ASSERT_EQ(model.GetSnapshots().size(), 1u);
    // A valid position does delete, which shows that the refusals above came from the positions.
    EXPECT_TRUE(model.DeleteSnapshot(0));
    EXPECT_TRUE(model.GetSnapshots().empty());
}

TEST(SystemModel, LinksAreAnsweredAndForgottenWithoutACore)
{
    // The answers below must come from the model alone, so the test stops here if a global core
    // exists.
    ASSERT_EQ(CCore::GetGlobalCore(), nullptr);
    CSystemModel model;
    auto devices = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
    devices->AddMember(Member(1));
    auto channels = std::make_unique<CLinkGroup>(CLinkGroup::kChannelGroup);
    channels->AddMember(Member(2, 3));
    channels->AddMember(Member(2, 4));
    channels->AddMember(Member(1, 0));
    auto objects = std::make_unique<CLinkGroup>(CLinkGroup::kObjectGroup);
    objects->AddMember(Member(3, 0));
    // The order of appending sets the positions: the channel group is at 1, where it is looked up
    // after the removal.
    model.AppendLinkGroup(std::move(devices));
    model.AppendLinkGroup(std::move(channels));
    model.AppendLinkGroup(std::move(objects));

    EXPECT_TRUE(model.IsChannelLinked(1, 9)); // the whole device
    EXPECT_TRUE(model.IsChannelLinked(2, 4));
    EXPECT_FALSE(model.IsChannelLinked(2, 5));
    EXPECT_FALSE(model.IsChannelLinked(3, 0)); // object groups link no channel
    // Unlike the channel question, this one counts object groups too.
    EXPECT_TRUE(model.IsDeviceLinked(3));

    // Both channel members of device 2 go, leaving one of the group's three: channel 0 of device
    // 1.
    model.RemoveDeviceFromLinkGroups(2);
    EXPECT_FALSE(model.IsDeviceLinked(2));
    EXPECT_EQ(model.GetLinkGroup(1)->GetMemberCount(), 1);
    EXPECT_TRUE(model.IsDeviceLinked(1));
}
