#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/codec/ProtocolCommands.h"
#include "core/codec/RemoteFileBasicPage.h"
#include "core/codec/RemoteIPCommandItemData.h"
#include "core/codec/RemotePresetRecallItemData.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeLinkingPanel.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeRemoteFileConfigPanel.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/TestDevice.h"

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

CMacAddress Mac(uint8_t last)
{
    const uint8_t raw[6] = {0x00, 0x1B, 0x2C, 0x00, 0x00, last};
    return CMacAddress(raw);
}

// A core with every system panel the commands reach, a main window, and
// devices of the test family with ids 1, 2, 3 ...
class CCommandBench
{
public:
    CCommandBench()
    {
        for (ESystemPanel panel : {ESystemPanel::SystemMonitor, ESystemPanel::Snapshots})
            registry.RegisterSystemPanel(panel, [](CCore&) { return std::make_unique<CFakeControlPanel>(); });
        registry.RegisterSystemPanel(ESystemPanel::Linking, [](CCore&) { return std::make_unique<CFakeLinkingPanel>(); });
        registry.RegisterSystemPanel(ESystemPanel::RemoteFileConfig,
                                     [](CCore&) { return std::make_unique<CFakeRemoteFileConfigPanel>(); });
        registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        core = std::make_unique<CCore>(registry);
        core->SetMainWindow(&window);
        // Going online fetches the devices' settings without asking.
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
    }
    ~CCommandBench()
    {
        core->SetOnline(false);
        core->SetMainWindow(nullptr);
    }

    CTestDevice& AddDevice()
    {
        const auto id = static_cast<int32_t>(core->GetDevices().size()) + 1;
        auto device = std::make_unique<CTestDevice>(core.get(), 501, id, "Device", Mac(static_cast<uint8_t>(id)));
        CTestDevice& ref = *device;
        core->AppendDevice(std::move(device));
        return ref;
    }
    void Run(const CParameterValue& value)
    {
        std::vector<CRectangle> rects;
        core->SetParameterValue(value, rects, nullptr, true, false, true);
    }

    CRemoteFile& File() { return core->GetRemoteFile(); }
    void AddUsers(int count)
    {
        for (int i = 0; i < count; ++i)
            File().AppendUser(std::make_unique<CRemoteUser>("U" + std::to_string(i)));
    }
    CRemoteFileBasicPage& AddPage(const std::string& name, uint32_t mask = 0)
    {
        auto page = std::make_unique<CRemoteFileBasicPage>();
        page->SetName(name);
        page->SetUserMask(mask);
        CRemoteFileBasicPage& ref = *page;
        File().AppendPage(std::move(page));
        return ref;
    }
    CRemoteFileBasicPage& Page(int index) { return *static_cast<CRemoteFileBasicPage*>(File().GetPage(index)); }
    CRemotePresetRecallItemData& AddRecall(CRemoteFileBasicPage& page, const std::string& name = "Recall")
    {
        auto item = std::make_unique<CRemotePresetRecallItemData>();
        item->SetName(name);
        CRemotePresetRecallItemData& ref = *item;
        page.AppendItem(std::move(item));
        return ref;
    }
    CRemotePresetRecallItemData& Recall(int page, int item)
    {
        return *static_cast<CRemotePresetRecallItemData*>(Page(page).GetItem(item));
    }
    CFakeLinkingPanel& Linking()
    {
        return *static_cast<CFakeLinkingPanel*>(core->GetSystemPanel(ESystemPanel::Linking));
    }
    CFakeSidebar& Sidebar() { return *static_cast<CFakeSidebar*>(core->GetSystemPanel(ESystemPanel::Sidebar)); }
    CLinkGroup& AddGroup(int32_t type, uint32_t flags = 0, int members = 0)
    {
        auto group = std::make_unique<CLinkGroup>(type);
        group->SetFlags(flags);
        for (int i = 1; i <= members; ++i)
            group->AddMember(CParameterAddress(i, i, 0, 0, 0, 0));
        CLinkGroup& ref = *group;
        core->AppendLinkGroup(std::move(group));
        return ref;
    }
    CLinkGroup& Group(int position) { return *core->GetLinkGroup(position); }
    CRack& AddRack(const std::string& name, int devices)
    {
        auto rack = std::make_unique<CRack>(core.get());
        rack->SetName(name);
        for (int i = 0; i < devices; ++i)
            rack->AddDevice(&AddDevice());
        CRack& ref = *rack;
        core->AppendRack(std::move(rack));
        return ref;
    }
    CFakeRemoteFileConfigPanel& Panel()
    {
        return *static_cast<CFakeRemoteFileConfigPanel*>(core->GetSystemPanel(ESystemPanel::RemoteFileConfig));
    }

    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
};

CParameterValue Write(int32_t number, int32_t value = 0, int32_t index = 0, int32_t sub = 0)
{
    return CParameterValue(CParameterAddress(kCoreDeviceId, 0, 0, number, index, sub), value, ValueKind::Enumeration);
}

CParameterValue WriteText(int32_t number, const std::string& text)
{
    return CParameterValue(CParameterAddress(kCoreDeviceId, 0, 0, number, 0, 0), text);
}

constexpr uint32_t kToolbar = UWM_REFRESH_TOOLBAR;
constexpr uint32_t kSidebar = UWM_REFRESH_SIDEBAR;
constexpr uint32_t kRightPane = UWM_REFRESH_MAIN_PANEL;

// One command on a fresh system: what is arranged, what is written, and what
// must follow.
struct SCase {
    const char* what;
    std::function<void(CCommandBench&)> arrange;
    CParameterValue write;
    std::vector<uint32_t> posts;
    std::vector<std::string> opened; // dialogs, menus and windows
    bool modified;
    std::function<void(CCommandBench&)> check;
};

void RunCases(const std::vector<SCase>& cases)
{
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CCommandBench bench;
        if (c.arrange)
            c.arrange(bench);
        bench.Run(c.write);
        EXPECT_EQ(bench.window.PostedNumbers(), c.posts);
        EXPECT_EQ(bench.window.opened, c.opened);
        EXPECT_EQ(bench.core->IsModified(), c.modified);
        if (c.check)
            c.check(bench);
    }
}

const CRemotePresetEntry kPresetA{Mac(1), 3, 1};
const CRemotePresetEntry kPresetB{Mac(2), 7, 2};

} // namespace

TEST(CoreCommands, SnapshotsAreMadeOverwrittenDeletedAndRecalledAfterTheirQuestions)
{
    const auto withSnapshots = [](int count, int selected) {
        return [=](CCommandBench& b) {
            b.AddDevice().snapshotBytes = std::vector<uint8_t>{0x01};
            for (int i = 0; i < count; ++i)
                b.core->AppendSnapshot(std::make_unique<CSnapshot>("S" + std::to_string(i + 1)));
            b.core->SetSelectedSnapshot(selected);
            static_cast<CTestDevice&>(*b.core->GetDevices()[0]).snapshotBytes = std::vector<uint8_t>{0x02};
        };
    };
    const auto names = [](std::vector<std::string> expected) {
        return [expected](CCommandBench& b) {
            std::vector<std::string> actual;
            for (const auto& snapshot : b.core->GetSnapshots())
                actual.push_back(snapshot->GetName());
            EXPECT_EQ(actual, expected);
        };
    };
    const char* const kDelete = "This will delete the currently selected snapshot permanently. Continue?";
    const char* const kRecall = "This will overwrite current settings in all devices. Continue snapshot recall?";

    RunCases({
        {"23 makes the first snapshot at once", withSnapshots(0, 0), Write(23), {kRightPane, kToolbar}, {}, true,
         names({"Snapshot 1"})},
        {"23 asks, then makes a new one",
         [&withSnapshots](CCommandBench& b) {
             withSnapshots(1, 0)(b);
             b.window.newSnapshotAnswer = CMainWindowInterface::ENewSnapshotAnswer::CreateNew;
         },
         Write(23), {kRightPane}, {"New Snapshot"}, true,
         [&names](CCommandBench& b) {
             names({"S1", "Snapshot 2"})(b);
             EXPECT_EQ(b.window.newSnapshotQuestions,
                       std::vector<std::string>{"Do you want to overwrite 'S1' or create a new snapshot?"});
         }},
        {"23 asks, then overwrites the selected one",
         [&withSnapshots](CCommandBench& b) {
             withSnapshots(1, 0)(b);
             b.window.newSnapshotAnswer = CMainWindowInterface::ENewSnapshotAnswer::Overwrite;
         },
         Write(23), {kRightPane, kToolbar}, {"New Snapshot"}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.core->GetSnapshot(0)->GetBlobs().size(), 1u);
             EXPECT_EQ(b.core->GetSnapshot(0)->GetBlobs()[0]->data, std::vector<uint8_t>{0x02});
         }},
        {"23 cancelled does nothing", withSnapshots(1, 0), Write(23), {}, {"New Snapshot"}, false, names({"S1"})},
        {"24 on the last of three selects the new last",
         withSnapshots(3, 2), Write(24), {kRightPane}, {}, true,
         [&names, kDelete](CCommandBench& b) {
             names({"S1", "S2"})(b);
             EXPECT_EQ(b.core->GetSelectedSnapshot(), 1);
             ASSERT_EQ(b.window.boxes.size(), 1u);
             EXPECT_EQ(b.window.boxes[0].text, kDelete);
             EXPECT_TRUE(b.window.boxes[0].okCancel);
         }},
        {"24 on the only one repaints the toolbar", withSnapshots(1, 0), Write(24), {kToolbar, kRightPane}, {}, true,
         names({})},
        {"24 cancelled deletes nothing",
         [&withSnapshots](CCommandBench& b) {
             withSnapshots(2, 0)(b);
             b.window.defaultAnswer = false;
         },
         Write(24), {}, {}, false, names({"S1", "S2"})},
        {"24 without a snapshot asks nothing", withSnapshots(2, 2), Write(24), {}, {}, false,
         [](CCommandBench& b) { EXPECT_TRUE(b.window.boxes.empty()); }},
        {"26 recalls after the question",
         [&withSnapshots](CCommandBench& b) {
             withSnapshots(1, 0)(b);
             b.core->UpdateSnapshot(); // a blob for the device
             b.window.ClearPosted();
         },
         Write(26), {kRightPane}, {}, true,
         [kRecall](CCommandBench& b) {
             ASSERT_EQ(b.window.boxes.size(), 1u);
             EXPECT_EQ(b.window.boxes[0].text, kRecall);
             EXPECT_EQ(static_cast<CTestDevice&>(*b.core->GetDevices()[0]).appliedBlobs.size(), 1u);
         }},
        {"26 cancelled recalls nothing",
         [&withSnapshots](CCommandBench& b) {
             withSnapshots(1, 0)(b);
             b.core->UpdateSnapshot();
             b.window.ClearPosted();
             b.window.defaultAnswer = false;
         },
         Write(26), {}, {}, false,
         [](CCommandBench& b) {
             EXPECT_TRUE(static_cast<CTestDevice&>(*b.core->GetDevices()[0]).appliedBlobs.empty());
         }},
    });
}

TEST(CoreCommands, TheSelectedDeviceIsRemovedOfflineAndComesBackByUndo)
{
    CCommandBench bench;
    for (int i = 0; i < 3; ++i)
        bench.core->GetRacks()[0]->AddDevice(&bench.AddDevice());
    bench.core->SetCurrentPanel(bench.core->GetSystemPanel(ESystemPanel::Linking));
    bench.Sidebar().selectedIndex = 1;

    bench.core->SetOnline(true);
    bench.Run(Write(5)); // refused online
    EXPECT_EQ(bench.core->GetDevices().size(), 3u);
    bench.core->SetOnline(false);
    bench.window.ClearPosted();
    bench.Run(Write(7)); // nothing to undo: nothing happens
    bench.Run(Write(8));
    EXPECT_TRUE(bench.window.PostedNumbers().empty());
    EXPECT_FALSE(bench.core->IsModified());

    bench.Run(Write(5));
    ASSERT_EQ(bench.core->GetDevices().size(), 2u);
    EXPECT_EQ(bench.core->FindDeviceById(2), nullptr);
    EXPECT_EQ(bench.core->GetRacks()[0]->GetDevices().size(), 2u);
    EXPECT_EQ(bench.Linking().refreshes, 1);
    EXPECT_TRUE(bench.core->IsModified());
    const std::vector<uint32_t> posted = bench.window.PostedNumbers();
    ASSERT_GE(posted.size(), 2u);
    EXPECT_EQ(std::vector<uint32_t>(posted.end() - 2, posted.end()),
              (std::vector<uint32_t>{kSidebar, UWM_DEVICE_TILE_CHANGED}));

    bench.core->SetModified(false);
    bench.Run(Write(7));
    EXPECT_NE(bench.core->FindDeviceById(2), nullptr);
    EXPECT_TRUE(bench.core->CanRedo());
    EXPECT_TRUE(bench.core->IsModified());
    bench.Run(Write(8));
    EXPECT_EQ(bench.core->FindDeviceById(2), nullptr);

    bench.Sidebar().selectedIndex = -1; // nothing selected
    bench.Run(Write(5));
    EXPECT_EQ(bench.core->GetDevices().size(), 2u);
}

TEST(CoreCommands, LinkGroupsAreMadeSelectedFlaggedFilledAndDeleted)
{
    const auto newGroup = [](int32_t type, uint32_t flags, const char* name, int refreshes) {
        return [=](CCommandBench& b) {
            ASSERT_EQ(b.core->GetLinkGroups().size(), 1u);
            EXPECT_EQ(b.Group(0).GetType(), type);
            EXPECT_EQ(b.Group(0).GetFlags(), flags);
            EXPECT_EQ(b.Group(0).GetName(), name);
            EXPECT_EQ(b.Group(0).GetMemberCount(), 0);
            EXPECT_EQ(b.Linking().refreshes, refreshes);
        };
    };
    const auto flagsBecome = [](uint32_t flags) {
        return [flags](CCommandBench& b) { EXPECT_EQ(b.Group(0).GetFlags(), flags); };
    };
    const auto addsAMember = [](CCommandBench& b) {
        b.AddGroup(CLinkGroup::kDeviceGroup, 1, 1);
        b.Linking().onAdd = [&b] { b.Group(0).AddMember(CParameterAddress(7, 0, 0, 0, 0, 0)); };
    };

    RunCases({
        {"11 makes the first device link", nullptr, Write(11), {kRightPane, kToolbar}, {}, true,
         newGroup(CLinkGroup::kDeviceGroup, 1, "Device Link 1", 1)},
        {"11 numbers the next one by the group count", [](CCommandBench& b) { b.AddGroup(CLinkGroup::kChannelGroup); },
         Write(11), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Group(1).GetName(), "Device Link 2");
             EXPECT_EQ(b.Linking().refreshes, 0);
         }},
        {"12 makes a channel link", nullptr, Write(12), {kRightPane, kToolbar}, {}, true,
         newGroup(CLinkGroup::kChannelGroup, 1, "Channel Link 1", 1)},
        {"13 makes an object link", nullptr, Write(13), {kRightPane, kToolbar}, {}, true,
         newGroup(CLinkGroup::kObjectGroup, 0, "Object Link 1", 0)},
        {"14 makes a parameter link", nullptr, Write(14), {kRightPane, kToolbar}, {}, true,
         newGroup(CLinkGroup::kParameterGroup, 0, "Parameter Link 1", 0)},
        {"15 selects a group",
         [](CCommandBench& b) {
             b.AddGroup(0);
             b.AddGroup(1);
         },
         Write(15, 1), {kRightPane}, {}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.core->GetSelectedLinkGroup(), 1);
             EXPECT_EQ(b.Linking().refreshes, 1);
         }},
        {"15 past the groups keeps the selection", [](CCommandBench& b) { b.AddGroup(0); }, Write(15, 1),
         {kRightPane}, {}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.core->GetSelectedLinkGroup(), 0);
             EXPECT_EQ(b.Linking().refreshes, 0);
         }},
        {"16 deletes the selected group and keeps the selection",
         [](CCommandBench& b) {
             b.AddGroup(0).SetName("A");
             b.AddGroup(1).SetName("B");
             b.AddGroup(1).SetName("C");
             b.core->SetSelectedLinkGroup(1);
         },
         Write(16), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.core->GetLinkGroups().size(), 2u);
             EXPECT_EQ(b.Group(1).GetName(), "C");
             EXPECT_EQ(b.core->GetSelectedLinkGroup(), 1);
             EXPECT_EQ(b.Linking().refreshes, 1);
         }},
        {"16 on the last group repaints the toolbar", [](CCommandBench& b) { b.AddGroup(0); }, Write(16),
         {kRightPane, kToolbar}, {}, true, [](CCommandBench& b) { EXPECT_TRUE(b.core->GetLinkGroups().empty()); }},
        {"16 without a group does nothing", nullptr, Write(16), {}, {}, false, nullptr},
        {"17 index 1 chooses Link All", [](CCommandBench& b) { b.AddGroup(0, 0x106); }, Write(17, 0, 1),
         {kRightPane}, {}, true, flagsBecome(0x105)},
        {"17 index 2 chooses Link All Except", [](CCommandBench& b) { b.AddGroup(0, 0x105); }, Write(17, 0, 2),
         {kRightPane}, {}, true, flagsBecome(0x106)},
        {"17 value 1 sets a kind's bit", [](CCommandBench& b) { b.AddGroup(0, 0x2); }, Write(17, 1, 0x400),
         {kRightPane}, {}, true, flagsBecome(0x402)},
        {"17 another value clears it", [](CCommandBench& b) { b.AddGroup(0, 0x402); }, Write(17, 0, 0x400),
         {kRightPane}, {}, true, flagsBecome(0x2)},
        {"17 without a group does nothing", nullptr, Write(17, 1, 0x4), {}, {}, false, nullptr},
        {"19 has the manager add the device", addsAMember, Write(19), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Linking().deviceAdds, 1);
             EXPECT_EQ(b.Group(0).GetMemberCount(), 2);
         }},
        {"19 refused by the manager changes nothing", [](CCommandBench& b) { b.AddGroup(0, 1, 1); }, Write(19),
         {kRightPane}, {}, false, [](CCommandBench& b) { EXPECT_EQ(b.Linking().deviceAdds, 1); }},
        {"33 has the manager add the channel", addsAMember, Write(33), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.Linking().channelAdds, 1); }},
        {"20 removes the member at the list's selection",
         [](CCommandBench& b) {
             b.AddGroup(0, 1, 3);
             b.Linking().linkedDeviceRow = 1;
         },
         Write(20), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.Group(0).GetMemberCount(), 2);
             EXPECT_EQ(b.Group(0).GetMember(1).deviceId, 3);
             EXPECT_EQ(b.Linking().refreshes, 1);
         }},
        {"20 without a selected row does nothing", [](CCommandBench& b) { b.AddGroup(0, 1, 3); }, Write(20), {}, {},
         false, [](CCommandBench& b) { EXPECT_EQ(b.Group(0).GetMemberCount(), 3); }},
        {"34 removes the channel at the list's selection",
         [](CCommandBench& b) {
             b.AddGroup(1, 1, 2);
             b.Linking().linkedChannelRow = 0;
             b.Linking().linkedDeviceRow = 1;
         },
         Write(34), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.Group(0).GetMemberCount(), 1);
             EXPECT_EQ(b.Group(0).GetMember(0).deviceId, 2);
         }},
        {"34 past the members does nothing",
         [](CCommandBench& b) {
             b.AddGroup(1, 1, 2);
             b.Linking().linkedChannelRow = 2;
         },
         Write(34), {}, {}, false, nullptr},
    });
}

TEST(CoreCommands, RacksAreAddedAndDeletedIntoTheRackBefore)
{
    const auto threeRacks = [](CCommandBench& b) {
        b.core->GetRacks()[0]->AddDevice(&b.AddDevice());
        b.AddRack("Rack 2", 2);
        b.AddRack("Rack 3", 1);
    };
    RunCases({
        {"21 adds a rack numbered by the count", [](CCommandBench& b) { b.AddRack("Stage", 0); }, Write(21),
         {kSidebar}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.core->GetRacks().size(), 3u);
             EXPECT_EQ(b.core->GetRacks()[2]->GetName(), "Rack 3");
             EXPECT_TRUE(b.core->GetRacks()[2]->GetDevices().empty());
         }},
        {"22 moves the selected rack's devices to the rack before it",
         [&threeRacks](CCommandBench& b) {
             threeRacks(b);
             b.Sidebar().selectedRack = b.core->GetRacks()[1].get();
         },
         Write(22), {kSidebar, kToolbar, UWM_DEVICE_TILE_CHANGED}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.core->GetRacks().size(), 2u);
             EXPECT_EQ(b.core->GetRacks()[1]->GetName(), "Rack 3");
             std::vector<int32_t> ids;
             for (CDevice* device : b.core->GetRacks()[0]->GetDevices())
                 ids.push_back(device->GetId());
             EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
             EXPECT_EQ(b.core->GetDevices().size(), 4u);
         }},
        {"22 never deletes the first rack",
         [&threeRacks](CCommandBench& b) {
             threeRacks(b);
             b.Sidebar().selectedRack = b.core->GetRacks()[0].get();
         },
         Write(22), {}, {}, false, [](CCommandBench& b) { EXPECT_EQ(b.core->GetRacks().size(), 3u); }},
        {"22 without a selected rack does nothing", threeRacks, Write(22), {}, {}, false,
         [](CCommandBench& b) { EXPECT_EQ(b.core->GetRacks().size(), 3u); }},
    });
}

TEST(CoreCommands, RemoteUsersAreAddedRenamedCodedAndDeletedWithTheirPageMasks)
{
    RunCases({
        {"39 selects a user", nullptr, Write(39, 2), {kRightPane}, {}, false,
         [](CCommandBench& b) { EXPECT_EQ(b.core->GetSelectedRemoteUser(), 2); }},
        {"40 adds a user who may use every page",
         [](CCommandBench& b) {
             b.AddUsers(1);
             b.AddPage("A", 0x1);
             b.AddPage("B", 0x0);
         },
         Write(40), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.File().GetUserCount(), 2);
             EXPECT_EQ(b.File().GetUser(1)->GetName(), "User 2");
             EXPECT_EQ(b.File().GetUser(1)->GetUserCode(), 0u);
             EXPECT_EQ(b.File().GetUser(1)->GetReserved(), 0u);
             EXPECT_EQ(b.Page(0).GetUserMask(), 0x3u);
             EXPECT_EQ(b.Page(1).GetUserMask(), 0x2u);
         }},
        {"40 with ten users only says so", [](CCommandBench& b) { b.AddUsers(10); }, Write(40), {}, {}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.File().GetUserCount(), 10);
             ASSERT_EQ(b.window.boxes.size(), 1u);
             EXPECT_EQ(b.window.boxes[0].text, "Maximum number of remote file users = 10");
             EXPECT_FALSE(b.window.boxes[0].okCancel);
         }},
        {"41 on user 0 moves user 1's bits down",
         [](CCommandBench& b) {
             b.AddUsers(3);
             b.AddPage("A", 0x6);
             b.AddPage("B", 0x5);
         },
         Write(41), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.File().GetUserCount(), 2);
             EXPECT_EQ(b.File().GetUser(0)->GetName(), "U1");
             EXPECT_EQ(b.Page(0).GetUserMask(), 0x3u);
             EXPECT_EQ(b.Page(1).GetUserMask(), 0x2u);
         }},
        {"41 on user 1 keeps the bits below it",
         [](CCommandBench& b) {
             b.AddUsers(3);
             b.AddPage("A", 0x5);
             b.core->SetSelectedRemoteUser(1);
         },
         Write(41), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.Page(0).GetUserMask(), 0x3u); }},
        {"41 without that user does nothing",
         [](CCommandBench& b) {
             b.AddUsers(2);
             b.core->SetSelectedRemoteUser(2);
         },
         Write(41), {}, {}, false, [](CCommandBench& b) { EXPECT_EQ(b.File().GetUserCount(), 2); }},
        {"42 renames the selected user", [](CCommandBench& b) { b.AddUsers(1); }, WriteText(42, "Desk"),
         {kRightPane}, {}, true, [](CCommandBench& b) { EXPECT_EQ(b.File().GetUser(0)->GetName(), "Desk"); }},
        {"42 without a user does nothing", nullptr, WriteText(42, "Desk"), {}, {}, false, nullptr},
        {"43 takes the digits before the letters", [](CCommandBench& b) { b.AddUsers(1); },
         WriteText(43, "123456abc"), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.File().GetUser(0)->GetUserCode(), 123456u); }},
        {"43 reads a leading 0x as hexadecimal", [](CCommandBench& b) { b.AddUsers(1); }, WriteText(43, "0x1F"),
         {kRightPane}, {}, true, [](CCommandBench& b) { EXPECT_EQ(b.File().GetUser(0)->GetUserCode(), 31u); }},
        {"43 reads a leading 0 as octal", [](CCommandBench& b) { b.AddUsers(1); }, WriteText(43, "017"),
         {kRightPane}, {}, true, [](CCommandBench& b) { EXPECT_EQ(b.File().GetUser(0)->GetUserCode(), 15u); }},
        {"43 stops a number past 32 bits at the largest code", [](CCommandBench& b) { b.AddUsers(1); },
         WriteText(43, "99999999999"), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.File().GetUser(0)->GetUserCode(), 4294967295u); }},
        {"43 with a letter first changes nothing",
         [](CCommandBench& b) {
             b.AddUsers(1);
             b.File().GetUser(0)->SetUserCode(42);
         },
         WriteText(43, "a12"), {}, {}, false,
         [](CCommandBench& b) { EXPECT_EQ(b.File().GetUser(0)->GetUserCode(), 42u); }},
    });
}

TEST(CoreCommands, RemotePagesAreSharedAddedRenamedSelectedAndDeleted)
{
    RunCases({
        {"44 value 1 lets user sub use page index", [](CCommandBench& b) { b.AddPage("A", 0x1);
             b.AddPage("B", 0x1); },
         Write(44, 1, 1, 3), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Page(0).GetUserMask(), 0x1u);
             EXPECT_EQ(b.Page(1).GetUserMask(), 0x9u);
         }},
        {"44 any other value takes the bit away", [](CCommandBench& b) { b.AddPage("A", 0x9); },
         Write(44, 2, 0, 3), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.Page(0).GetUserMask(), 0x1u); }},
        {"44 on a missing page does nothing", [](CCommandBench& b) { b.AddPage("A", 0x1); }, Write(44, 1, 1, 0), {},
         {}, false, nullptr},
        {"44 past the mask's bits does nothing", [](CCommandBench& b) { b.AddPage("A", 0x1); }, Write(44, 1, 0, 32),
         {}, {}, false, [](CCommandBench& b) { EXPECT_EQ(b.Page(0).GetUserMask(), 0x1u); }},
        {"47 renames the selected page",
         [](CCommandBench& b) {
             b.AddPage("A");
             b.AddPage("B");
             b.core->SetSelectedRemotePage(1);
         },
         WriteText(47, "Foyer"), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.Page(1).GetName(), "Foyer"); }},
        {"47 without a page does nothing", nullptr, WriteText(47, "Foyer"), {}, {}, false, nullptr},
        {"48 selects a page and refreshes the panel", nullptr, Write(48, 2), {kRightPane}, {}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.core->GetSelectedRemotePage(), 2);
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"49 adds page 'selected + 1' for every user",
         [](CCommandBench& b) {
             b.AddUsers(2);
             b.AddPage("A");
             b.AddPage("B");
         },
         Write(49), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.File().GetPageCount(), 3);
             EXPECT_EQ(b.Page(2).GetName(), "Page 1"); // page 0 is selected
             EXPECT_EQ(b.Page(2).GetItemCount(), 0);
             EXPECT_EQ(b.Page(2).GetUserMask(), 0x3u);
             EXPECT_NE(b.Page(2).GetIdentifier(), b.Page(0).GetIdentifier());
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"50 deletes the selected page",
         [](CCommandBench& b) {
             b.AddPage("A");
             b.AddPage("B");
             b.AddPage("C");
             b.core->SetSelectedRemotePage(1);
         },
         Write(50), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.File().GetPageCount(), 2);
             EXPECT_EQ(b.Page(1).GetName(), "C");
             EXPECT_EQ(b.core->GetSelectedRemotePage(), 1);
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"50 without a page does nothing", nullptr, Write(50), {}, {}, false,
         [](CCommandBench& b) { EXPECT_EQ(b.Panel().refreshes, 0); }},
    });
}

TEST(CoreCommands, PageItemsComeFromTheMenuAreRenamedAndCarryPresets)
{
    const std::vector<CMainWindowInterface::SMenuItem> menu = {
        {35056, "Add Preset Recall"}, {35057, "Add Gain Change"}, {35059, "Add Source Select"}, {35060, "Add IP Command"}};
    const auto pageWithRecall = [](CCommandBench& b) {
        CRemoteFileBasicPage& page = b.AddPage("A");
        b.AddRecall(page).GetEntries() = {kPresetA, kPresetB};
        page.AppendItem(std::make_unique<CRemoteIPCommandItemData>());
        b.Panel().itemRow = 0;
    };

    RunCases({
        {"51 selects an item and refreshes the panel", nullptr, Write(51, 3), {kRightPane}, {}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.core->GetSelectedPageItem(), 3);
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"52 'Add Preset Recall' adds one",
         [](CCommandBench& b) {
             b.AddPage("A");
             b.window.menuAnswer = 35056;
         },
         Write(52), {kRightPane, kRightPane}, {"popup menu"}, true,
         [&menu](CCommandBench& b) {
             ASSERT_EQ(b.window.menus.size(), 1u);
             ASSERT_EQ(b.window.menus[0].size(), menu.size());
             for (size_t i = 0; i < menu.size(); ++i) {
                 EXPECT_EQ(b.window.menus[0][i].id, menu[i].id);
                 EXPECT_EQ(b.window.menus[0][i].text, menu[i].text);
             }
             ASSERT_EQ(b.Page(0).GetItemCount(), 1);
             auto* item = dynamic_cast<CRemotePresetRecallItemData*>(b.Page(0).GetItem(0));
             ASSERT_NE(item, nullptr);
             EXPECT_EQ(item->GetName(), "Preset Recall");
             EXPECT_EQ(item->GetColour(), CColour(255, 0, 156, 190));
             EXPECT_TRUE(item->GetEntries().empty());
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"52 'Add Gain Change' adds nothing",
         [](CCommandBench& b) {
             b.AddPage("A");
             b.window.menuAnswer = 35057;
         },
         Write(52), {kRightPane}, {"popup menu"}, false,
         [](CCommandBench& b) { EXPECT_EQ(b.Page(0).GetItemCount(), 0); }},
        {"52 closed without a choice", [](CCommandBench& b) { b.AddPage("A"); }, Write(52), {}, {"popup menu"},
         false, nullptr},
        {"52 on a full page says so",
         [](CCommandBench& b) {
             CRemoteFileBasicPage& page = b.AddPage("A");
             for (int i = 0; i < 20; ++i)
                 b.AddRecall(page);
             b.window.menuAnswer = 35056;
         },
         Write(52), {kRightPane}, {"popup menu"}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Page(0).GetItemCount(), 20);
             ASSERT_EQ(b.window.boxes.size(), 1u);
             EXPECT_EQ(b.window.boxes[0].text, "Maximum number of controls on a page is 20");
             EXPECT_FALSE(b.window.boxes[0].okCancel);
         }},
        {"52 without a page adds nothing", [](CCommandBench& b) { b.window.menuAnswer = 35056; }, Write(52),
         {kRightPane}, {"popup menu"}, false, nullptr},
        {"53 only repaints the right pane", nullptr, Write(53), {kRightPane}, {}, false, nullptr},
        {"55 renames the selected item",
         [](CCommandBench& b) {
             CRemoteFileBasicPage& page = b.AddPage("A");
             b.AddRecall(page);
             b.AddRecall(page);
             b.core->SetSelectedPageItem(1);
         },
         WriteText(55, "Dinner"), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.Page(0).GetItemName(1), "Dinner"); }},
        {"55 without that item does nothing",
         [](CCommandBench& b) {
             b.AddRecall(b.AddPage("A"));
             b.core->SetSelectedPageItem(1);
         },
         WriteText(55, "Dinner"), {}, {}, false, nullptr},
        {"63 adds the selected available preset",
         [&pageWithRecall](CCommandBench& b) {
             pageWithRecall(b);
             b.Panel().availablePresets = {kPresetB, kPresetA};
             b.Panel().availableRow = 1;
         },
         Write(63), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Recall(0, 0).GetEntries(), (std::vector<CRemotePresetEntry>{kPresetA, kPresetB, kPresetA}));
             EXPECT_EQ(b.Panel().presetListRefreshes, 1);
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"63 with no presets offered only refreshes", pageWithRecall, Write(63), {kRightPane}, {}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Recall(0, 0).GetEntries().size(), 2u);
             EXPECT_EQ(b.Panel().presetListRefreshes, 1);
         }},
        {"63 on a button of another kind does nothing",
         [&pageWithRecall](CCommandBench& b) {
             pageWithRecall(b);
             b.Panel().itemRow = 1;
             b.Panel().availablePresets = {kPresetA};
         },
         Write(63), {}, {}, false, [](CCommandBench& b) { EXPECT_EQ(b.Panel().presetListRefreshes, 0); }},
        {"64 removes the preset at the list's selection",
         [&pageWithRecall](CCommandBench& b) {
             pageWithRecall(b);
             b.Panel().itemPresetCount = 2;
             b.Panel().itemPresetRow = 0;
         },
         Write(64), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Recall(0, 0).GetEntries(), std::vector<CRemotePresetEntry>{kPresetB});
             EXPECT_EQ(b.Panel().presetListRefreshes, 1);
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"64 with a selection past the entries removes nothing",
         [&pageWithRecall](CCommandBench& b) {
             pageWithRecall(b);
             b.Panel().itemPresetCount = 3;
             b.Panel().itemPresetRow = 2;
         },
         Write(64), {kRightPane}, {}, false,
         [](CCommandBench& b) { EXPECT_EQ(b.Recall(0, 0).GetEntries().size(), 2u); }},
    });
}

TEST(CoreCommands, FileWindowsDialogsAndPanesOpenThroughTheMainWindow)
{
    const auto showsPanel = [](ESystemPanel panel) {
        return [panel](CCommandBench& b) {
            CControlPanelInterface* shown = b.core->GetSystemPanel(panel);
            ASSERT_NE(shown, nullptr);
            EXPECT_EQ(b.core->GetCurrentPanel(), shown);
            EXPECT_EQ(b.window.rightPane, std::vector<CControlPanelInterface*>{shown});
        };
    };
    const auto twoDevices = [](CCommandBench& b) { b.AddDevice();
        b.AddDevice(); };

    RunCases({
        {"1 goes online", nullptr, Write(1, 1), {kSidebar, kToolbar, UWM_DEVICE_TILE_CHANGED}, {}, false,
         [](CCommandBench& b) { EXPECT_TRUE(b.core->IsOnline()); }},
        {"1 with 0 goes offline",
         [](CCommandBench& b) {
             b.core->SetOnline(true);
             b.window.ClearPosted();
         },
         Write(1, 0), {kSidebar, kToolbar, UWM_DEVICE_TILE_CHANGED}, {}, false,
         [](CCommandBench& b) { EXPECT_FALSE(b.core->IsOnline()); }},
        {"2 saves", nullptr, Write(2), {}, {"Save"}, false, nullptr},
        {"3 opens", nullptr, Write(3), {}, {"Open"}, false, nullptr},
        {"4 shows the Add Device menu", nullptr, Write(4), {}, {"Add Device menu"}, false, nullptr},
        {"30 shows the application settings", nullptr, Write(30), {}, {"Application Settings"}, false, nullptr},
        {"9 shows the system monitor", [](CCommandBench& b) { b.core->SetCurrentPanel(nullptr); }, Write(9),
         {kRightPane}, {}, false, showsPanel(ESystemPanel::SystemMonitor)},
        {"10 shows the linking manager", nullptr, Write(10), {kRightPane}, {}, false,
         showsPanel(ESystemPanel::Linking)},
        {"29 shows the snapshot manager", nullptr, Write(29), {kRightPane}, {}, false,
         showsPanel(ESystemPanel::Snapshots)},
        {"36 shows the remote file configuration", nullptr, Write(36), {kRightPane}, {}, false,
         showsPanel(ESystemPanel::RemoteFileConfig)},
        {"35 stores the chosen preset on every device",
         [&twoDevices](CCommandBench& b) {
             twoDevices(b);
             b.window.storePresetAnswer = 29;
         },
         Write(35), {}, {"Store Global Preset"}, true,
         [](CCommandBench& b) {
             for (const auto& device : b.core->GetDevices())
                 EXPECT_EQ(static_cast<CTestDevice&>(*device).storedPresets, std::vector<int>{29});
         }},
        {"35 cancelled stores nothing", twoDevices, Write(35), {}, {"Store Global Preset"}, false,
         [](CCommandBench& b) {
             EXPECT_TRUE(static_cast<CTestDevice&>(*b.core->GetDevices()[0]).storedPresets.empty());
         }},
        {"37 builds the image and has the target upload it",
         [&twoDevices](CCommandBench& b) {
             twoDevices(b);
             b.core->SetRemoteFileTarget(2);
         },
         Write(37), {}, {}, false,
         [](CCommandBench& b) {
             EXPECT_GT(b.File().GetImageSize(), 0u);
             EXPECT_EQ(static_cast<CTestDevice&>(*b.core->GetDevices()[0]).remoteFileUploads, 0);
             EXPECT_EQ(static_cast<CTestDevice&>(*b.core->GetDevices()[1]).remoteFileUploads, 1);
         }},
        {"37 without the target device only builds the image",
         [&twoDevices](CCommandBench& b) {
             twoDevices(b);
             b.core->SetRemoteFileTarget(9);
         },
         Write(37), {}, {}, false,
         [](CCommandBench& b) {
             EXPECT_GT(b.File().GetImageSize(), 0u);
             EXPECT_EQ(static_cast<CTestDevice&>(*b.core->GetDevices()[1]).remoteFileUploads, 0);
         }},
        {"38 sets the remote file target", nullptr, Write(38, 5), {}, {}, false,
         [](CCommandBench& b) { EXPECT_EQ(b.core->GetRemoteFileTarget(), 5); }},
    });
}

TEST(CoreCommands, GlobalMuteSwitchesAndTellsEveryDevice)
{
    CCommandBench bench;
    CTestDevice& a = bench.AddDevice();
    CTestDevice& b = bench.AddDevice();

    for (uint8_t mute : {1, 0}) {
        bench.window.ClearPosted();
        bench.Run(Write(6));
        EXPECT_EQ(bench.core->GetGlobalMute(), mute);
        EXPECT_EQ(bench.core->GetParameterValue(Write(6).address).value, mute);
        EXPECT_EQ(bench.window.PostedNumbers(), (std::vector<uint32_t>{kToolbar, kSidebar, kRightPane}));
        // {-1, 0, 123, 4} and the new state; an unsent one of the same header
        // gives way to it.
        const Bytes expected = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x7B, 0, 0, 0, 0x04, 0, 0, 0, mute, 0, 0, 0});
        for (CTestDevice* device : {&a, &b}) {
            ASSERT_EQ(device->Queue().size(), 1u);
            const CMessage& sent = *device->Queue()[0];
            EXPECT_EQ(Bytes(sent.GetFrame(), sent.GetFrame() + sent.GetTotalLength()), expected);
            EXPECT_TRUE(sent.ExpectsReply());
        }
    }
    EXPECT_FALSE(bench.core->IsModified());
}

TEST(CoreCommands, NumbersWithoutACommandDoNothing)
{
    std::vector<SCase> cases;
    for (int32_t number : {0, 18, 27, 31, 32, 45, 46, 54, 56, 57, 58, 59, 60, 61, 62, 65, -1, 1000})
        cases.push_back({"no command", [](CCommandBench& b) { b.AddUsers(1);
                             b.AddPage("A"); }, Write(number, 1),
                         {}, {}, false, [](CCommandBench& b) {
                             EXPECT_EQ(b.File().GetUserCount(), 1);
                             EXPECT_EQ(b.File().GetPageCount(), 1);
                             EXPECT_EQ(b.Panel().refreshes, 0);
                         }});
    RunCases(cases);
}
