/*
 * Exercises the core's device list: building devices from model codes and from discovery replies,
 * adding and removing them, holding found devices that are not yet in the system, and refreshing
 * wall panels. Most tests share a fixture whose core reports to a fake window and whose test
 * devices log their disconnection and deletion. The helper Reply plays the hardware, with the last
 * MAC byte telling units apart. Ids and names depend on the calls made earlier in a test, so the
 * order of the steps matters. The last test binds replies on the I/O thread while the list is
 * edited on another.
 */
#include "core/system/DiscoveryReply.h"
#include "core/system/ModelCodes.h"
#include "tests/core/system/SystemFixture.h"
#include "tests/support/OfflineNetwork.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <map>
#include <set>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

namespace {

using DeviceList = SystemFixture;

// A device's information reply as it comes off the wire: command 104, the
// model code little-endian at payload byte 0, the MAC at bytes 60 to 65.
CMessage Reply(int32_t modelCode, uint8_t macLast, uint32_t payloadLength = 66)
{
    // The filler is non-zero, so a field read from the wrong offset gives a wrong value and not a
    // harmless zero.
    std::vector<uint8_t> payload(payloadLength, 0xEE);
    // Lowest byte first: 320 becomes 0x40, 0x01, 0, 0.
    const uint8_t model[4] = {static_cast<uint8_t>(modelCode), static_cast<uint8_t>(modelCode >> 8), 0, 0};
    // The fixed part matches the addresses built by MacEndingIn, so tests can compare the two
    // directly.
    const uint8_t mac[6] = {0x00, 0x1B, 0x2C, 0x00, 0x00, macLast};
    // Writes only as far as the payload reaches, so tests can ask for short replies. A length of
    // 65 loses just the last MAC byte, and 0 gives an empty payload.
    for (uint32_t i = 0; i < payloadLength; ++i) {
        if (i < 4)
            payload[i] = model[i];
        else if (i >= 60 && i < 66)
            payload[i] = mac[i - 60];
    }
    return CMessage(-1, 0, 104, payloadLength, payload.data());
}

} // namespace

TEST(DeviceFactory, EveryModelCodeBelongsToItsFamilyAndHasANameAndNoOtherCodeHasEither)
{
    // The factory table, written out family by family.
    const std::map<int, std::vector<int32_t>> families = {
        {DeviceType::Kora, {201, 202, 204, 206, 207, 209, 210, 211, 213, 214, 215, 216, 217, 218, 220,
                            221, 222, 224, 225, 228, 230, 231, 232, 233, 236, 237, 239, 242, 243}},
        {DeviceType::Selva, {235, 240, 241, 301, 302, 303, 304, 305, 306, 311, 312, 313, 314, 315, 316, 317, 318, 320}},
        {DeviceType::Loma, {203, 205, 208, 219, 223, 226, 227, 229, 234, 238}},
        {DeviceType::Zepa, {401}},
        {DeviceType::Mirta, {501, 506, 508, 511, 512, 513, 514, 521, 522, 523, 524, 525, 526}},
        {DeviceType::Quenta, {502, 505, 507}},
        {DeviceType::Ivra, {405}},
        {DeviceType::Paxo, {319}},
    };
    // Turns the table round, from family to codes into code to family, so that a code absent from
    // the map is one no family owns.
    std::map<int32_t, int> expected;
    std::set<std::string> names;
    for (const auto& [type, codes] : families)
        for (int32_t code : codes)
            expected[code] = type;
    // Includes negative codes, zero and the gaps between the listed codes, which must yield no
    // family and an empty name.
    for (int32_t code = -1; code <= 1000; ++code) {
        const auto it = expected.find(code);
        EXPECT_EQ(DeviceTypeOfModel(code), it == expected.end() ? DeviceType::None : it->second) << code;
        // Every model has a name of its own, with no family registered.
        const std::string name = ModelDisplayName(code);
        EXPECT_EQ(name.empty(), it == expected.end()) << code;
        if (!name.empty()) {
            // The insertion reports false when the name is already in the set, so two models
            // sharing a name fail here.
            EXPECT_TRUE(names.insert(name).second) << code << " " << name;
        }
    }
}

TEST(DeviceFactory, OnlyARegisteredFamilyBuildsAndOnlyItsOwnCodes)
{
    CFamilyRegistry registry;
    // Collects each model code that reaches the factory function, to prove later that refused
    // codes never got that far.
    std::vector<int32_t> asked;
    SFamilyDescriptor selva;
    selva.deviceType = DeviceType::Selva;
    selva.createDevice = [&](CCore& core, const SDeviceIdentity& identity) {
        asked.push_back(identity.modelCode);
        return std::make_unique<CTestDevice>(&core, identity.modelCode, identity.deviceId, identity.name, identity.mac);
    };
    EXPECT_TRUE(registry.RegisterFamily(selva));
    // The values just outside the family numbers 1 to 8.
    for (int outOfRange : {0, 9}) { // ignored
        SFamilyDescriptor stray;
        stray.deviceType = outOfRange;
        EXPECT_FALSE(registry.RegisterFamily(stray)) << outOfRange;
    }
    CCore core(registry);

    // An id of 0 asks for the next free one; any other value is taken as a stored id.
    EXPECT_EQ(core.CreateDevice(TestModel::Kora, 0, ""), nullptr); // not registered
    EXPECT_EQ(core.CreateDevice(212, 0, ""), nullptr);             // in no family
    // The counter starts at 1, so a refusal that used up an id would show as 2.
    EXPECT_EQ(core.GetFileProperties().GetNextId(), 1);            // refusals take no id
    const std::unique_ptr<CDevice> device = core.CreateDevice(320, 0, "10.0.0.9");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetModelCode(), 320);
    EXPECT_EQ(device->GetIpAddress(), "10.0.0.9");
    // A device built from a model code alone has no MAC until one is set or read from hardware.
    EXPECT_TRUE(device->GetMac().IsZero());
    EXPECT_EQ(asked, std::vector<int32_t>{320});
}

TEST_F(DeviceList, MenuDevicesAreNamedByTheDeviceCountAndNumberedByTheNextId)
{
    CTestDevice& first = Add();
    CTestDevice& second = Add(TestModel::Kora);
    EXPECT_EQ(first.GetName(), "Device 1");
    EXPECT_EQ(first.GetId(), 1);
    EXPECT_EQ(second.GetName(), "Device 2");
    EXPECT_EQ(second.GetId(), 2);

    // One device is left, so the next name is built from 1 + 1 although a "Device 2" already
    // exists. The id counter does not go back, and the new device gets 3.
    core->RemoveDevice(1, true);
    CTestDevice& third = Add();
    EXPECT_EQ(third.GetName(), "Device 2"); // the count, not the id
    EXPECT_EQ(third.GetId(), 3);

    // A stored id is used as it is and leaves the counter alone.
    const std::unique_ptr<CDevice> loaded = core->CreateDevice(TestModel::Selva, 17, "");
    EXPECT_EQ(loaded->GetId(), 17);
    // Ids 1 to 3 were handed out above; the stored 17 neither uses up a number nor lifts the
    // counter beyond itself.
    EXPECT_EQ(core->GetFileProperties().GetNextId(), 4);
}

TEST_F(DeviceList, ASecondDeviceWithTheSameModelAndAddressIsRefused)
{
    core->AddDevice(core->CreateDevice(TestModel::Selva, 0, ""), 0, false);
    // The created device is dropped at once, so these checks leave the system as it was.
    EXPECT_NE(core->CreateDevice(TestModel::Selva, 0, ""), nullptr); // placeholders have no address
    // The device must be added, not just created, because new devices are compared with those
    // already in the system.
    core->AddDevice(core->CreateDevice(TestModel::Selva, 0, "192.168.1.20"), 0, false);
    EXPECT_EQ(core->CreateDevice(TestModel::Selva, 0, "192.168.1.20"), nullptr);
    // Changing the model or the address alone is enough to be accepted.
    EXPECT_NE(core->CreateDevice(TestModel::Kora, 0, "192.168.1.20"), nullptr);
    EXPECT_NE(core->CreateDevice(TestModel::Selva, 0, "192.168.1.21"), nullptr);
}

TEST_F(DeviceList, AReplyFromNewHardwareMakesADeviceOutsideTheSystem)
{
    // Takes id 1 and the name "Device 1", so the device made from the reply becomes number 2.
    Add();
    std::unique_ptr<CDevice> made = core->CreateDeviceFromReply(Reply(TestModel::Mirta, 0x42), "10.1.1.5", 0);
    ASSERT_NE(made, nullptr);
    auto& device = static_cast<CTestDevice&>(*made);
    EXPECT_EQ(device.GetModelCode(), TestModel::Mirta);
    EXPECT_EQ(device.GetName(), "Device 2");
    EXPECT_EQ(device.GetId(), 2);
    EXPECT_EQ(device.GetMac(), MacEndingIn(0x42));
    EXPECT_EQ(device.GetIpAddress(), "10.1.1.5");
    EXPECT_EQ(device.deviceMessages, std::vector<int32_t>{104}); // it read its identity from the reply
    // It is handed the payload's length, never the frame's, which would reach past it.
    EXPECT_EQ(device.deviceMessageLengths, std::vector<uint32_t>{66});
    // Still only the device from Add: the new one belongs to the caller, who decides whether it
    // joins the system.
    EXPECT_EQ(core->GetDevices().size(), 1u);

    // Over the USB bridge the handle goes with it.
    made = core->CreateDeviceFromReply(Reply(TestModel::Selva, 0x43), "", 77);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->GetUsbHandle(), 77u);

    // A zero MAC never matches a device of the system.
    CTestDevice& placeholder = Add(TestModel::Kora);
    ASSERT_TRUE(placeholder.GetMac().IsZero());
    made = core->CreateDeviceFromReply(Reply(TestModel::Kora, 0x00), "10.1.1.6", 0);
    ASSERT_NE(made, nullptr);
    // The placeholder has the same model but no MAC. Its empty address shows that the reply made a
    // new device and was not bound to it.
    EXPECT_TRUE(placeholder.GetIpAddress().empty());
}

// Binding decodes the reply as the transport decodes a frame: under the new
// device's mutex, with what the family applies handed over, so that it
// reaches the device only once it joined the system.
TEST_F(DeviceList, ABoundReplyIsDecodedUnderTheMutexAndAppliedOnlyToADeviceThatJoined)
{
    handOvers = std::make_shared<SHandOverProbe>();
    window.SetCore(core.get());
    Add(TestModel::Selva); // new Selva hardware waits for the user to match it
    core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineSend;
    ASSERT_TRUE(core->SetOnline(true));
    for (const auto& [model, ip] : {std::pair{TestModel::Mirta, "10.1.1.5"}, std::pair{TestModel::Selva, "10.1.1.6"}}) {
        auto found = std::make_unique<CDiscoveryReply>();
        found->reply = Reply(model, static_cast<uint8_t>(model));
        found->ipText = ip;
        core->BindDiscoveryReply(std::move(found));
    }
    // The placeholder and the Mirta device. The Selva reply went to the found devices instead,
    // because a placeholder of its model is waiting.
    ASSERT_EQ(core->GetDevices().size(), 2u);
    ASSERT_TRUE(core->HasFoundDevices());
    auto& joined = static_cast<CTestDevice&>(*core->GetDevices().back());
    // The reply was decoded once during binding, and none of the device's calls ran without its
    // mutex.
    EXPECT_EQ(joined.deviceMessages, std::vector<int32_t>{104});
    EXPECT_TRUE(joined.unlockedCalls.empty());
    // Both replies handed something over, but nothing is applied before the window handles its
    // messages.
    EXPECT_EQ(handOvers->posted.load(), 2);
    EXPECT_TRUE(handOvers->applied.empty());

    EXPECT_EQ(window.Pump(), 2u);
    // Both messages are handled, yet only the joined device has its data applied.
    EXPECT_EQ(handOvers->applied, (std::vector<std::pair<int32_t, int32_t>>{{joined.GetId(), 104}}));
    // The data for the device outside the system is dropped but still freed, so nothing leaks.
    EXPECT_EQ(handOvers->freed.load(), 2);
    window.SetCore(nullptr);
}

TEST_F(DeviceList, AReplyTooShortOrOfAnUnknownModelMakesNothing)
{
    // Remembered so that the last check can show that failed replies use up no id.
    const size_t ids = static_cast<size_t>(core->GetFileProperties().GetNextId());
    // The MAC ends at byte 65, so 66 bytes is the shortest usable payload and 65 is one too few.
    EXPECT_EQ(core->CreateDeviceFromReply(Reply(TestModel::Selva, 0x10, 65), "10.0.0.1", 0), nullptr);
    EXPECT_EQ(core->CreateDeviceFromReply(Reply(TestModel::Selva, 0x10, 0), "10.0.0.1", 0), nullptr);
    EXPECT_EQ(core->CreateDeviceFromReply(CMessage(), "10.0.0.1", 0), nullptr);
    EXPECT_EQ(core->CreateDeviceFromReply(Reply(212, 0x10), "10.0.0.1", 0), nullptr);
    EXPECT_EQ(static_cast<size_t>(core->GetFileProperties().GetNextId()), ids);
}

TEST_F(DeviceList, AReplyFromHardwareOfTheSystemUpdatesItsDevice)
{
    CTestDevice& device = Add();
    // The MAC, together with the model, is what ties the replies below to this device.
    device.SetMac(MacEndingIn(0x21));
    device.SetIpAddress("10.0.0.1");

    // Offline: the address and the USB handle are taken, nothing connects.
    EXPECT_EQ(core->CreateDeviceFromReply(Reply(TestModel::Selva, 0x21), "10.0.0.2", 9), nullptr);
    EXPECT_EQ(device.GetIpAddress(), "10.0.0.2");
    EXPECT_EQ(device.GetUsbHandle(), 9u);
    EXPECT_TRUE(device.ConnectDirections().empty());
    EXPECT_TRUE(device.deviceMessages.empty());

    // Online, a device that is not connected connects in the sync direction.
    device.SetUsbHandle(0);
    core->SetOnline(true);
    EXPECT_EQ(core->CreateDeviceFromReply(Reply(TestModel::Selva, 0x21), "10.0.0.3", 0), nullptr);
    EXPECT_EQ(device.GetIpAddress(), "10.0.0.3");
    EXPECT_EQ(device.GetUsbHandle(), 0u); // a zero handle is not stored
    // Exactly one connection attempt, made by the reply and not repeated.
    EXPECT_EQ(device.ConnectDirections(), std::vector<int>{core->GetSyncDirection()});

    // A connected device takes a new address only, and an unchanged one is
    // no change at all.
    ASSERT_TRUE(device.IsConnected());
    // The address changes, but the handle 5 is ignored because the device already has a
    // connection.
    EXPECT_EQ(core->CreateDeviceFromReply(Reply(TestModel::Selva, 0x21), "10.0.0.4", 5), nullptr);
    EXPECT_EQ(device.GetIpAddress(), "10.0.0.4");
    EXPECT_EQ(device.GetUsbHandle(), 0u);
    EXPECT_EQ(core->CreateDeviceFromReply(Reply(TestModel::Selva, 0x21), "10.0.0.4", 0), nullptr);
    // The same device answering on the USB bridge too keeps its network address.
    EXPECT_EQ(core->CreateDeviceFromReply(Reply(TestModel::Selva, 0x21), "", 7), nullptr);
    // The USB reply carries an empty address, which must not erase the one in use.
    EXPECT_EQ(device.GetIpAddress(), "10.0.0.4");
    EXPECT_EQ(device.GetUsbHandle(), 0u);
    // None of the later replies started a second connection.
    EXPECT_EQ(device.ConnectDirections().size(), 1u);
    EXPECT_EQ(core->GetDevices().size(), 1u);
}

TEST_F(DeviceList, AnAddedDeviceJoinsTheFirstRackIsSelectedAndConnectsWhenOnline)
{
    // A second rack, so the test can show that a new device goes to the first one and not to the
    // latest.
    core->AppendRack(std::make_unique<CRack>(core.get()));
    Add();
    window.ClearPosted();
    core->SetModified(false);

    // The second argument is the direction to connect in, which has no effect while offline. The
    // last one asks for an undo entry, and with it the toolbar refresh seen below.
    CDevice* device = core->AddDevice(core->CreateDevice(TestModel::Selva, 0, ""), 1, true);
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(core->GetDevices().back().get(), device);
    EXPECT_EQ(core->GetRacks()[0]->GetDevices().back(), device);
    EXPECT_TRUE(core->GetRacks()[1]->GetDevices().empty());
    // The index counts from zero: the device from Add is 0, the new one is 1.
    EXPECT_EQ(Sidebar().selectedIndex, 1);
    ASSERT_EQ(core->GetUndoEntries().size(), 1u);
    EXPECT_EQ(core->GetUndoEntries()[0]->GetType(), CUndoRedoObject::kDeviceAdded);
    EXPECT_EQ(core->GetUndoEntries()[0]->GetDevice(), device);
    EXPECT_TRUE(core->IsModified());
    EXPECT_EQ(window.PostedNumbers(), (std::vector<uint32_t>{UWM_REFRESH_TOOLBAR, UWM_DEVICE_ADDED}));
    EXPECT_EQ(window.Posted()[1].wParam, AsWParam(device));
    EXPECT_TRUE(static_cast<CTestDevice*>(device)->ConnectDirections().empty());
    EXPECT_EQ(Linking().refreshes, 0);

    // With the linking manager showing and the system online.
    core->SetCurrentPanel(core->GetSystemPanel(ESystemPanel::Linking));
    core->SetOnline(true);
    // Clears whatever going online posted, so that only the messages of the next addition remain.
    window.ClearPosted();
    auto* online = static_cast<CTestDevice*>(core->AddDevice(core->CreateDevice(TestModel::Loma, 0, ""), 1, false));
    EXPECT_EQ(Linking().refreshes, 1);
    // Added without an undo entry, so no toolbar refresh is posted this time.
    EXPECT_EQ(window.PostedNumbers(), (std::vector<uint32_t>{UWM_DEVICE_ADDED, UWM_REFRESH_MAIN_PANEL}));
    EXPECT_EQ(online->ConnectDirections(), std::vector<int>{1});
    // A refused creation returns null, and passing that straight on is allowed.
    EXPECT_EQ(core->AddDevice(nullptr, 0, true), nullptr);
}

TEST_F(DeviceList, ARemovedDeviceLeavesTheSystemItsRacksItsLinksAndItsWindow)
{
    CTestDevice& a = Add();
    CTestDevice& b = Add();
    CTestDevice& c = Add();
    auto panel = std::make_unique<CFakeControlPanel>();
    CFakeControlPanel& bPanel = *panel;
    b.panel = std::move(panel);
    // Device b now has an open window, and below it also gets a place in a second rack and two
    // link members, so each clean-up step has something to remove.
    core->AddOpenPanel(&bPanel);
    auto rack = std::make_unique<CRack>(core.get());
    rack->AddDevice(&b);
    core->AppendRack(std::move(rack));
    auto group = std::make_unique<CLinkGroup>(CLinkGroup::kChannelGroup);
    // The first number of each address is the device id. Removing device 2 must drop the first and
    // third members and keep the middle one, which catches a loop that skips or stops after a
    // removal.
    for (const CParameterAddress& m : {CParameterAddress(2, 1, 0, 0, 0, 0), CParameterAddress(1, 1, 0, 0, 0, 0),
                                       CParameterAddress(2, 4, 0, 0, 0, 0)})
        group->AddMember(m);
    core->AppendLinkGroup(std::move(group));
    // Selects the last of three devices. With two left, index 2 no longer exists and has to become
    // 1.
    Sidebar().selectedIndex = 2;
    window.ClearPosted();
    core->SetModified(false);

    EXPECT_EQ(core->RemoveDevice(99, true), nullptr); // no such device: nothing at all
    EXPECT_FALSE(core->IsModified());
    EXPECT_TRUE(window.sent.empty());

    std::unique_ptr<CDevice> removed = core->RemoveDevice(b.GetId(), false);
    ASSERT_EQ(removed.get(), &b); // not recorded: the caller keeps it
    EXPECT_EQ(core->GetDevices().size(), 2u);
    // The message is sent and not posted, so the window has dealt with the panel before the
    // removal goes on.
    ASSERT_EQ(window.sent.size(), 1u);
    EXPECT_EQ(window.sent[0].message, UWM_DEVICE_REMOVED);
    // The window gets the panel as its interface pointer, so the expected value is cast to that
    // type before it is turned into a number.
    EXPECT_EQ(window.sent[0].wParam, AsWParam(static_cast<CControlPanelInterface*>(&bPanel)));
    EXPECT_EQ(bPanel.closeWindowCalls, 1);
    EXPECT_TRUE(core->GetOpenPanels().empty());
    EXPECT_EQ(core->GetRacks()[0]->GetDevices(), (std::vector<CDevice*>{&a, &c}));
    EXPECT_TRUE(core->GetRacks()[1]->GetDevices().empty());
    // Every member of the device goes, not only its first.
    const CLinkGroup& links = *core->GetLinkGroup(0);
    ASSERT_EQ(links.GetMemberCount(), 1);
    EXPECT_EQ(links.GetMember(0).deviceId, 1);
    EXPECT_EQ(Sidebar().selectedIndex, 1); // was past the end
    // Without an undo entry the removal still counts as a change to the system.
    EXPECT_TRUE(core->GetUndoEntries().empty());
    EXPECT_TRUE(core->IsModified());
    EXPECT_FALSE(b.IsConnected());

    // Recorded, the undo entry keeps it.
    EXPECT_EQ(core->RemoveDevice(c.GetId(), true), nullptr);
    ASSERT_EQ(core->GetUndoEntries().size(), 1u);
    EXPECT_EQ(core->GetUndoEntries()[0]->GetType(), CUndoRedoObject::kDeviceRemoved);
    EXPECT_EQ(core->GetUndoEntries()[0]->GetDevice(), &c);
    // The device has to stay alive for as long as the entry can bring it back.
    EXPECT_EQ(std::count(events.begin(), events.end(), "delete 3"), 0);
}

TEST_F(DeviceList, AConnectedDeviceIsDisconnectedBeforeItIsKeptOrDeleted)
{
    // Online, removed for undo, then the undo stack is cleared.
    core->SetOnline(true);
    Add();
    Add();
    Add(TestModel::Kora);
    ASSERT_TRUE(Device(1)->IsConnected());
    events.clear();
    core->RemoveDevice(1, true);
    // The connection closes at the removal itself, while the device lives on in the undo entry.
    EXPECT_EQ(events, std::vector<std::string>{"disconnect 1"});
    core->ClearUndoRedo();
    // Clearing the stack destroys the entry and with it the device. There is no second disconnect.
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect 1", "delete 1"}));

    // Removed for the caller: disconnected before it is handed over.
    events.clear();
    std::unique_ptr<CDevice> kept = core->RemoveDevice(2, false);
    EXPECT_EQ(events, std::vector<std::string>{"disconnect 2"});
    EXPECT_FALSE(kept->IsConnected());
    // Not merely marked as disconnected: the transport object is gone too before the caller gets
    // the device.
    EXPECT_FALSE(kept->HasTransport());
    kept.reset();

    // A new system, and found devices that are thrown away.
    auto found = std::make_unique<CTestDevice>(core.get(), TestModel::Selva, 50, "Found", MacEndingIn(5));
    // This device does not come from the fixture's Add, so it must be connected to the event list
    // by hand.
    found->events = &events;
    found->SetConnected(true);
    core->AddFoundDevice(std::move(found));
    events.clear();
    core->NewSystem(false);
    core->ClearFoundDevices();
    // Device 3 is the last one in the system and goes with NewSystem; 50 goes when the found
    // devices are cleared. In both cases the disconnect comes before the deletion.
    EXPECT_EQ(events, (std::vector<std::string>{"disconnect 3", "delete 3", "disconnect 50", "delete 50"}));

    // A device that never had a transport is deleted without one.
    core->SetOnline(false);
    Add();
    events.clear();
    window.ClearPosted();
    core->NewSystem(false);
    // The id is 4 because NewSystem(false) does not restart the counter.
    EXPECT_EQ(events, std::vector<std::string>{"delete 4"});
    EXPECT_TRUE(window.Posted().empty());
}

TEST_F(DeviceList, FoundDevicesWaitOncePerMacUntilTakenOrCleared)
{
    auto make = [&](int32_t id, uint8_t mac) {
        auto d = std::make_unique<CTestDevice>(core.get(), TestModel::Selva, id, "Found", MacEndingIn(mac));
        d->events = &events;
        return d;
    };
    EXPECT_FALSE(core->HasFoundDevices());
    EXPECT_EQ(core->GetFirstFoundDevice(), nullptr);
    core->AddFoundDevice(make(1, 0x01));
    // Dropped and deleted at once since a device with this MAC is already waiting. It never
    // connected, so only a deletion is logged.
    core->AddFoundDevice(make(2, 0x01)); // the same hardware again
    core->AddFoundDevice(make(3, 0x02));
    core->AddFoundDevice(nullptr);
    EXPECT_EQ(events, std::vector<std::string>{"delete 2"});
    ASSERT_TRUE(core->HasFoundDevices());

    CDevice* first = core->GetFirstFoundDevice();
    ASSERT_EQ(first->GetId(), 1);
    // Taking moves ownership to the caller, so the pointer in first stays valid for as long as
    // taken holds the device.
    std::unique_ptr<CDevice> taken = core->TakeFoundDevice(first);
    EXPECT_EQ(taken.get(), first);
    // It is no longer in the list, so a second attempt finds nothing.
    EXPECT_EQ(core->TakeFoundDevice(first), nullptr);
    EXPECT_EQ(core->GetFirstFoundDevice()->GetId(), 3);
    core->ClearFoundDevices();
    EXPECT_FALSE(core->HasFoundDevices());
    // Device 1 is missing here because the caller still owns it; clearing deletes only what was
    // still waiting.
    EXPECT_EQ(events, (std::vector<std::string>{"delete 2", "delete 3"}));
}

TEST_F(DeviceList, IdentityQuestionsOfDiscoveryAndTheRemoteFile)
{
    CTestDevice& selva = Add();
    selva.SetMac(MacEndingIn(1));
    Add(); // a Selva placeholder
    CTestDevice& kora = Add(TestModel::Kora);
    CTestDevice& mirta = Add(TestModel::Mirta);
    mirta.SetMac(MacEndingIn(3));
    Add(TestModel::Quenta); // no MAC: cannot take the remote file
    // Code 505 is another model of the Quenta family, this time with a MAC.
    CTestDevice& quenta = Add(505);
    quenta.SetMac(MacEndingIn(4));

    const CTestDevice sameHardware(core.get(), TestModel::Selva, 90, "x", MacEndingIn(1));
    // Code 302 is also a Selva model, so the check below shows that the exact model code has to
    // match and not just the family.
    const CTestDevice otherModel(core.get(), 302, 91, "x", MacEndingIn(1));
    const CTestDevice zeroMac(core.get(), TestModel::Selva, 92, "x");
    EXPECT_TRUE(core->IsKnownDevice(sameHardware));
    EXPECT_FALSE(core->IsKnownDevice(otherModel));
    EXPECT_FALSE(core->IsKnownDevice(zeroMac)); // placeholders do not count

    std::vector<CDevice*> placeholders;
    core->GetPlaceholders(TestModel::Selva, placeholders);
    EXPECT_EQ(placeholders, std::vector<CDevice*>{Device(2)});
    core->GetPlaceholders(TestModel::Kora, placeholders);
    // The second call adds to the vector without clearing it, so the Selva placeholder from the
    // first call is still in front.
    EXPECT_EQ(placeholders, (std::vector<CDevice*>{Device(2), &kora}));

    std::vector<CDevice*> targets;
    core->GetRemoteFileTargets(targets);
    // Having a MAC is not enough: the Selva device has one but is not a target. The Quenta device
    // without a MAC is left out as well.
    EXPECT_EQ(targets, (std::vector<CDevice*>{&mirta, &quenta}));
}

TEST_F(DeviceList, WallPanelsTakeMacsAndRefreshOnlyWithTwoDevicesOrMore)
{
    CTestDevice& zepa = Add(TestModel::Zepa);
    auto zepaPanel = std::make_unique<CFakeControlPanel>();
    CFakeControlPanel& zp = *zepaPanel;
    zepa.panel = std::move(zepaPanel);
    core->AddOpenPanel(&zp);

    // With a single device in the system this does nothing, and neither does the refresh that
    // follows.
    CCore::ReplaceMacInRemoteItems(7, MacEndingIn(7));
    core->RefreshRemotePanels();
    EXPECT_TRUE(zepa.assignedMacs.empty());
    EXPECT_EQ(zp.updateViewCalls, 0);

    // Brings the system to two devices, the smallest number at which wall panels are refreshed.
    CTestDevice& ivra = Add(TestModel::Ivra); // adding refreshes the open wall panels
    CTestDevice& selva = Add();
    auto ivraPanel = std::make_unique<CFakeControlPanel>();
    CFakeControlPanel& ip = *ivraPanel;
    ivra.panel = std::move(ivraPanel);
    selva.panel = std::make_unique<CFakeControlPanel>(); // open, but not a wall panel
    core->AddOpenPanel(selva.panel.get());
    // One refresh for each of the two additions above.
    EXPECT_EQ(zp.updateViewCalls, 2);

    CCore::ReplaceMacInRemoteItems(7, MacEndingIn(7));
    // One pair of id and MAC, passed on unchanged to both wall panels and to no other device.
    const std::vector<std::pair<int32_t, CMacAddress>> assigned{{7, MacEndingIn(7)}};
    EXPECT_EQ(zepa.assignedMacs, assigned);
    EXPECT_EQ(ivra.assignedMacs, assigned);
    EXPECT_TRUE(selva.assignedMacs.empty());

    window.ClearPosted();
    core->RefreshRemotePanels(); // the touch panel's window is closed
    // Two refreshes from the additions and one from the call just made.
    EXPECT_EQ(zp.updateViewCalls, 3);
    EXPECT_EQ(zp.updateLockButtonCalls, 0);
    EXPECT_EQ(ip.updateLockButtonCalls, 0);
    core->AddOpenPanel(&ip);
    core->RefreshRemotePanels();
    // The two wall panels refresh differently: this one updates its lock button, the other its
    // view.
    EXPECT_EQ(ip.updateLockButtonCalls, 1);
    EXPECT_EQ(ip.updateViewCalls, 0);
    const auto posted = window.Posted();
    // The first refresh posted a redraw for the Zepa panel only. The second, with both windows
    // open, posted one for each, which gives Zepa, Zepa, Ivra.
    ASSERT_EQ(posted.size(), 3u);
    for (const auto& m : posted)
        EXPECT_EQ(m.message, UWM_REDRAW_PANEL);
    EXPECT_EQ(posted[0].wParam, AsWParam(static_cast<CControlPanelInterface*>(&zp)));
    EXPECT_EQ(posted[2].wParam, AsWParam(static_cast<CControlPanelInterface*>(&ip)));
}

// Discovery binds replies on the I/O thread while the user interface edits
// the system; run under ThreadSanitizer this must stay silent.
TEST(DeviceListThreads, DiscoveryOnTheIoThreadRacesNothingWithTheUserInterface)
{
    CFamilyRegistry registry;
    for (int type = 1; type <= kDeviceFamilyCount; ++type)
        CTestDevice::Register(registry, type);
    CCore core(registry, OfflineNetworkEnvironment()); // for its I/O thread
    CFakeMainWindow window;
    core.SetMainWindow(&window);
    core.SetOnline(true);
    CDevice* known = core.AddDevice(core.CreateDevice(TestModel::Selva, 0, ""), 0, false);
    // Set before any work is posted to the I/O thread, so each matching reply finds this device.
    known->SetMac(MacEndingIn(0x30));

    constexpr int kRounds = 200;
    std::promise<int> done;
    boost::asio::post(core.GetIoContext(), [&] {
        // Used by the I/O thread alone; the result crosses over through the promise.
        int made = 0;
        for (int i = 0; i < kRounds; ++i) {
            const std::string ip = "10.0.0." + std::to_string(1 + i % 2);
            core.CreateDeviceFromReply(Reply(TestModel::Selva, 0x30), ip, 0);
            // This hardware never joins the system, so each round has to make a new device, even
            // while an earlier one is waiting among the found devices.
            if (std::unique_ptr<CDevice> fresh = core.CreateDeviceFromReply(Reply(TestModel::Kora, 0x31), ip, 0)) {
                ++made;
                if (!core.IsKnownDevice(*fresh)) {
                    // The lock must cover both the search and the use of the pointers, because the
                    // other thread removes and destroys placeholders all the time. Its scope ends
                    // before the found device is added.
                    CCore::CDeviceListLock lock(core);
                    std::vector<CDevice*> placeholders;
                    core.GetPlaceholders(TestModel::Kora, placeholders);
                    for (CDevice* p : placeholders)
                        (void)p->GetIpAddress();
                }
                // Kept only if no device with this MAC is waiting; otherwise it is destroyed here,
                // on the I/O thread.
                core.AddFoundDevice(std::move(fresh));
            }
        }
        done.set_value(made);
    });

    std::future<int> finished = done.get_future();
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    int round = 0;
    // Runs until the I/O thread is done. The deadline and the round limit keep a stuck thread from
    // holding the loop forever.
    while (finished.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready &&
           std::chrono::steady_clock::now() < deadline && round < 100000) {
        ++round;
        (void)known->GetIpAddress();
        // Without an address it is never refused as a duplicate, so the result can be used without
        // a null check.
        CDevice* placeholder = core.AddDevice(core.CreateDevice(TestModel::Kora, 0, ""), 0, false);
        // The returned owner is dropped, which destroys the placeholder while the I/O thread may
        // be looking for one.
        core.RemoveDevice(placeholder->GetId(), false);
        // Only this thread takes found devices, so the pointer is still valid for the call that
        // follows.
        if (CDevice* found = core.GetFirstFoundDevice())
            core.TakeFoundDevice(found);
    }
    // Checked before get(), which would otherwise block without limit if the work never finished.
    ASSERT_EQ(finished.wait_for(std::chrono::seconds(20)), std::future_status::ready);
    EXPECT_EQ(finished.get(), kRounds);
    EXPECT_TRUE(known->IsConnected());
    core.SetOnline(false);
    // The window is declared after the core and is destroyed first, so the core must let go of it
    // here.
    core.SetMainWindow(nullptr);
}
