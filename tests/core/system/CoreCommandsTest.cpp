#include "core/system/Core.h"
#include "core/system/CoreCommandTable.h"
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

#include <cstdint>
#include <functional>
#include <set>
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

using enum ECoreCommand;

CParameterValue Write(int32_t number, int32_t value = 0, int32_t index = 0, int32_t sub = 0)
{
    return CParameterValue(CParameterAddress(kCoreDeviceId, 0, 0, number, index, sub), value, ValueKind::Enumeration);
}

CParameterValue Write(ECoreCommand command, int32_t value = 0, int32_t index = 0, int32_t sub = 0)
{
    return Write(static_cast<int32_t>(command), value, index, sub);
}

CParameterValue WriteText(ECoreCommand command, const std::string& text)
{
    return CParameterValue(CParameterAddress(kCoreDeviceId, 0, 0, static_cast<int32_t>(command), 0, 0), text);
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
        {"StoreSnapshot makes the first snapshot at once", withSnapshots(0, 0), Write(StoreSnapshot),
         {kRightPane, kToolbar}, {}, true,
         names({"Snapshot 1"})},
        {"StoreSnapshot asks, then makes a new one",
         [&withSnapshots](CCommandBench& b) {
             withSnapshots(1, 0)(b);
             b.window.newSnapshotAnswer = CMainWindowInterface::ENewSnapshotAnswer::CreateNew;
         },
         Write(StoreSnapshot), {kRightPane}, {"New Snapshot"}, true,
         [&names](CCommandBench& b) {
             names({"S1", "Snapshot 2"})(b);
             EXPECT_EQ(b.window.newSnapshotQuestions,
                       std::vector<std::string>{"Do you want to overwrite 'S1' or create a new snapshot?"});
         }},
        {"StoreSnapshot asks, then overwrites the selected one",
         [&withSnapshots](CCommandBench& b) {
             withSnapshots(1, 0)(b);
             b.window.newSnapshotAnswer = CMainWindowInterface::ENewSnapshotAnswer::Overwrite;
         },
         Write(StoreSnapshot), {kRightPane, kToolbar}, {"New Snapshot"}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.core->GetSnapshot(0)->GetBlobs().size(), 1u);
             EXPECT_EQ(b.core->GetSnapshot(0)->GetBlobs()[0]->data, std::vector<uint8_t>{0x02});
         }},
        {"StoreSnapshot cancelled does nothing", withSnapshots(1, 0), Write(StoreSnapshot), {}, {"New Snapshot"},
         false, names({"S1"})},
        {"DeleteSelectedSnapshot on the last of three selects the new last",
         withSnapshots(3, 2), Write(DeleteSelectedSnapshot), {kRightPane}, {}, true,
         [&names, kDelete](CCommandBench& b) {
             names({"S1", "S2"})(b);
             EXPECT_EQ(b.core->GetSelectedSnapshot(), 1);
             ASSERT_EQ(b.window.boxes.size(), 1u);
             EXPECT_EQ(b.window.boxes[0].text, kDelete);
             EXPECT_TRUE(b.window.boxes[0].okCancel);
         }},
        {"DeleteSelectedSnapshot on the only one repaints the toolbar", withSnapshots(1, 0),
         Write(DeleteSelectedSnapshot), {kToolbar, kRightPane}, {}, true,
         names({})},
        {"DeleteSelectedSnapshot cancelled deletes nothing",
         [&withSnapshots](CCommandBench& b) {
             withSnapshots(2, 0)(b);
             b.window.defaultAnswer = false;
         },
         Write(DeleteSelectedSnapshot), {}, {}, false, names({"S1", "S2"})},
        {"DeleteSelectedSnapshot without a snapshot asks nothing", withSnapshots(2, 2), Write(DeleteSelectedSnapshot),
         {}, {}, false,
         [](CCommandBench& b) { EXPECT_TRUE(b.window.boxes.empty()); }},
        {"RecallSelectedSnapshot recalls after the question",
         [&withSnapshots](CCommandBench& b) {
             withSnapshots(1, 0)(b);
             b.core->UpdateSnapshot(); // a blob for the device
             b.window.ClearPosted();
         },
         Write(RecallSelectedSnapshot), {kRightPane}, {}, true,
         [kRecall](CCommandBench& b) {
             ASSERT_EQ(b.window.boxes.size(), 1u);
             EXPECT_EQ(b.window.boxes[0].text, kRecall);
             EXPECT_EQ(static_cast<CTestDevice&>(*b.core->GetDevices()[0]).appliedBlobs.size(), 1u);
         }},
        {"RecallSelectedSnapshot cancelled recalls nothing",
         [&withSnapshots](CCommandBench& b) {
             withSnapshots(1, 0)(b);
             b.core->UpdateSnapshot();
             b.window.ClearPosted();
             b.window.defaultAnswer = false;
         },
         Write(RecallSelectedSnapshot), {}, {}, false,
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
    bench.Run(Write(RemoveSelectedDevice)); // refused online
    EXPECT_EQ(bench.core->GetDevices().size(), 3u);
    bench.core->SetOnline(false);
    bench.window.ClearPosted();
    bench.Run(Write(Undo)); // nothing to undo: nothing happens
    bench.Run(Write(Redo));
    EXPECT_TRUE(bench.window.PostedNumbers().empty());
    EXPECT_FALSE(bench.core->IsModified());

    bench.Run(Write(RemoveSelectedDevice));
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
    bench.Run(Write(Undo));
    EXPECT_NE(bench.core->FindDeviceById(2), nullptr);
    EXPECT_TRUE(bench.core->CanRedo());
    EXPECT_TRUE(bench.core->IsModified());
    bench.Run(Write(Redo));
    EXPECT_EQ(bench.core->FindDeviceById(2), nullptr);

    bench.Sidebar().selectedIndex = -1; // nothing selected
    bench.Run(Write(RemoveSelectedDevice));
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
        {"AddDeviceLink makes the first device link", nullptr, Write(AddDeviceLink), {kRightPane, kToolbar}, {}, true,
         newGroup(CLinkGroup::kDeviceGroup, 1, "Device Link 1", 1)},
        {"AddDeviceLink numbers the next one by the group count",
         [](CCommandBench& b) { b.AddGroup(CLinkGroup::kChannelGroup); },
         Write(AddDeviceLink), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Group(1).GetName(), "Device Link 2");
             EXPECT_EQ(b.Linking().refreshes, 0);
         }},
        {"AddChannelLink makes a channel link", nullptr, Write(AddChannelLink), {kRightPane, kToolbar}, {}, true,
         newGroup(CLinkGroup::kChannelGroup, 1, "Channel Link 1", 1)},
        {"AddObjectLink makes an object link", nullptr, Write(AddObjectLink), {kRightPane, kToolbar}, {}, true,
         newGroup(CLinkGroup::kObjectGroup, 0, "Object Link 1", 0)},
        {"AddParameterLink makes a parameter link", nullptr, Write(AddParameterLink), {kRightPane, kToolbar}, {}, true,
         newGroup(CLinkGroup::kParameterGroup, 0, "Parameter Link 1", 0)},
        {"SelectLinkGroup selects a group",
         [](CCommandBench& b) {
             b.AddGroup(0);
             b.AddGroup(1);
         },
         Write(SelectLinkGroup, 1), {kRightPane}, {}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.core->GetSelectedLinkGroup(), 1);
             EXPECT_EQ(b.Linking().refreshes, 1);
         }},
        {"SelectLinkGroup past the groups keeps the selection", [](CCommandBench& b) { b.AddGroup(0); },
         Write(SelectLinkGroup, 1),
         {kRightPane}, {}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.core->GetSelectedLinkGroup(), 0);
             EXPECT_EQ(b.Linking().refreshes, 0);
         }},
        {"DeleteSelectedLinkGroup deletes the selected group and keeps the selection",
         [](CCommandBench& b) {
             b.AddGroup(0).SetName("A");
             b.AddGroup(1).SetName("B");
             b.AddGroup(1).SetName("C");
             b.core->SetSelectedLinkGroup(1);
         },
         Write(DeleteSelectedLinkGroup), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.core->GetLinkGroups().size(), 2u);
             EXPECT_EQ(b.Group(1).GetName(), "C");
             EXPECT_EQ(b.core->GetSelectedLinkGroup(), 1);
             EXPECT_EQ(b.Linking().refreshes, 1);
         }},
        {"DeleteSelectedLinkGroup on the last group repaints the toolbar", [](CCommandBench& b) { b.AddGroup(0); },
         Write(DeleteSelectedLinkGroup),
         {kRightPane, kToolbar}, {}, true, [](CCommandBench& b) { EXPECT_TRUE(b.core->GetLinkGroups().empty()); }},
        {"DeleteSelectedLinkGroup without a group does nothing", nullptr, Write(DeleteSelectedLinkGroup), {}, {},
         false, nullptr},
        {"SetLinkFlag index 1 chooses Link All", [](CCommandBench& b) { b.AddGroup(0, 0x106); },
         Write(SetLinkFlag, 0, 1),
         {kRightPane}, {}, true, flagsBecome(0x105)},
        {"SetLinkFlag index 2 chooses Link All Except", [](CCommandBench& b) { b.AddGroup(0, 0x105); },
         Write(SetLinkFlag, 0, 2),
         {kRightPane}, {}, true, flagsBecome(0x106)},
        {"SetLinkFlag value 1 sets a kind's bit", [](CCommandBench& b) { b.AddGroup(0, 0x2); },
         Write(SetLinkFlag, 1, 0x400),
         {kRightPane}, {}, true, flagsBecome(0x402)},
        {"SetLinkFlag another value clears it", [](CCommandBench& b) { b.AddGroup(0, 0x402); },
         Write(SetLinkFlag, 0, 0x400),
         {kRightPane}, {}, true, flagsBecome(0x2)},
        {"SetLinkFlag without a group does nothing", nullptr, Write(SetLinkFlag, 1, 0x4), {}, {}, false, nullptr},
        {"AddDeviceToLink has the manager add the device", addsAMember, Write(AddDeviceToLink), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Linking().deviceAdds, 1);
             EXPECT_EQ(b.Group(0).GetMemberCount(), 2);
         }},
        {"AddDeviceToLink refused by the manager changes nothing", [](CCommandBench& b) { b.AddGroup(0, 1, 1); },
         Write(AddDeviceToLink),
         {kRightPane}, {}, false, [](CCommandBench& b) { EXPECT_EQ(b.Linking().deviceAdds, 1); }},
        {"AddChannelToLink has the manager add the channel", addsAMember, Write(AddChannelToLink), {kRightPane}, {},
         true,
         [](CCommandBench& b) { EXPECT_EQ(b.Linking().channelAdds, 1); }},
        {"RemoveDeviceFromLink removes the member at the list's selection",
         [](CCommandBench& b) {
             b.AddGroup(0, 1, 3);
             b.Linking().linkedDeviceRow = 1;
         },
         Write(RemoveDeviceFromLink), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.Group(0).GetMemberCount(), 2);
             EXPECT_EQ(b.Group(0).GetMember(1).deviceId, 3);
             EXPECT_EQ(b.Linking().refreshes, 1);
         }},
        {"RemoveDeviceFromLink without a selected row does nothing", [](CCommandBench& b) { b.AddGroup(0, 1, 3); },
         Write(RemoveDeviceFromLink), {}, {},
         false, [](CCommandBench& b) { EXPECT_EQ(b.Group(0).GetMemberCount(), 3); }},
        {"RemoveChannelFromLink removes the channel at the list's selection",
         [](CCommandBench& b) {
             b.AddGroup(1, 1, 2);
             b.Linking().linkedChannelRow = 0;
             b.Linking().linkedDeviceRow = 1;
         },
         Write(RemoveChannelFromLink), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.Group(0).GetMemberCount(), 1);
             EXPECT_EQ(b.Group(0).GetMember(0).deviceId, 2);
         }},
        {"RemoveChannelFromLink past the members does nothing",
         [](CCommandBench& b) {
             b.AddGroup(1, 1, 2);
             b.Linking().linkedChannelRow = 2;
         },
         Write(RemoveChannelFromLink), {}, {}, false, nullptr},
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
        {"AddRack adds a rack numbered by the count", [](CCommandBench& b) { b.AddRack("Stage", 0); }, Write(AddRack),
         {kSidebar}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.core->GetRacks().size(), 3u);
             EXPECT_EQ(b.core->GetRacks()[2]->GetName(), "Rack 3");
             EXPECT_TRUE(b.core->GetRacks()[2]->GetDevices().empty());
         }},
        {"DeleteSelectedRack moves the selected rack's devices to the rack before it",
         [&threeRacks](CCommandBench& b) {
             threeRacks(b);
             b.Sidebar().selectedRack = b.core->GetRacks()[1].get();
         },
         Write(DeleteSelectedRack), {kSidebar, kToolbar, UWM_DEVICE_TILE_CHANGED}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.core->GetRacks().size(), 2u);
             EXPECT_EQ(b.core->GetRacks()[1]->GetName(), "Rack 3");
             std::vector<int32_t> ids;
             for (CDevice* device : b.core->GetRacks()[0]->GetDevices())
                 ids.push_back(device->GetId());
             EXPECT_EQ(ids, (std::vector<int32_t>{1, 2, 3}));
             EXPECT_EQ(b.core->GetDevices().size(), 4u);
         }},
        {"DeleteSelectedRack never deletes the first rack",
         [&threeRacks](CCommandBench& b) {
             threeRacks(b);
             b.Sidebar().selectedRack = b.core->GetRacks()[0].get();
         },
         Write(DeleteSelectedRack), {}, {}, false, [](CCommandBench& b) { EXPECT_EQ(b.core->GetRacks().size(), 3u); }},
        {"DeleteSelectedRack without a selected rack does nothing", threeRacks, Write(DeleteSelectedRack), {}, {},
         false,
         [](CCommandBench& b) { EXPECT_EQ(b.core->GetRacks().size(), 3u); }},
    });
}

TEST(CoreCommands, RemoteUsersAreAddedRenamedCodedAndDeletedWithTheirPageMasks)
{
    RunCases({
        {"SelectRemoteUser selects a user", nullptr, Write(SelectRemoteUser, 2), {kRightPane}, {}, false,
         [](CCommandBench& b) { EXPECT_EQ(b.core->GetSelectedRemoteUser(), 2); }},
        {"AddRemoteUser adds a user who may use every page",
         [](CCommandBench& b) {
             b.AddUsers(1);
             b.AddPage("A", 0x1);
             b.AddPage("B", 0x0);
         },
         Write(AddRemoteUser), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.File().GetUserCount(), 2);
             EXPECT_EQ(b.File().GetUser(1)->GetName(), "User 2");
             EXPECT_EQ(b.File().GetUser(1)->GetUserCode(), 0u);
             EXPECT_EQ(b.File().GetUser(1)->GetReserved(), 0u);
             EXPECT_EQ(b.Page(0).GetUserMask(), 0x3u);
             EXPECT_EQ(b.Page(1).GetUserMask(), 0x2u);
         }},
        {"AddRemoteUser with ten users only says so", [](CCommandBench& b) { b.AddUsers(10); }, Write(AddRemoteUser),
         {}, {}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.File().GetUserCount(), 10);
             ASSERT_EQ(b.window.boxes.size(), 1u);
             EXPECT_EQ(b.window.boxes[0].text, "Maximum number of remote file users = 10");
             EXPECT_FALSE(b.window.boxes[0].okCancel);
         }},
        {"DeleteSelectedRemoteUser on user 0 moves user 1's bits down",
         [](CCommandBench& b) {
             b.AddUsers(3);
             b.AddPage("A", 0x6);
             b.AddPage("B", 0x5);
         },
         Write(DeleteSelectedRemoteUser), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.File().GetUserCount(), 2);
             EXPECT_EQ(b.File().GetUser(0)->GetName(), "U1");
             EXPECT_EQ(b.Page(0).GetUserMask(), 0x3u);
             EXPECT_EQ(b.Page(1).GetUserMask(), 0x2u);
         }},
        {"DeleteSelectedRemoteUser on user 1 keeps the bits below it",
         [](CCommandBench& b) {
             b.AddUsers(3);
             b.AddPage("A", 0x5);
             b.core->SetSelectedRemoteUser(1);
         },
         Write(DeleteSelectedRemoteUser), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.Page(0).GetUserMask(), 0x3u); }},
        {"DeleteSelectedRemoteUser without that user does nothing",
         [](CCommandBench& b) {
             b.AddUsers(2);
             b.core->SetSelectedRemoteUser(2);
         },
         Write(DeleteSelectedRemoteUser), {}, {}, false,
         [](CCommandBench& b) { EXPECT_EQ(b.File().GetUserCount(), 2); }},
        {"RenameSelectedRemoteUser renames the selected user", [](CCommandBench& b) { b.AddUsers(1); },
         WriteText(RenameSelectedRemoteUser, "Desk"),
         {kRightPane}, {}, true, [](CCommandBench& b) { EXPECT_EQ(b.File().GetUser(0)->GetName(), "Desk"); }},
        {"RenameSelectedRemoteUser without a user does nothing", nullptr, WriteText(RenameSelectedRemoteUser, "Desk"),
         {}, {}, false, nullptr},
        {"SetSelectedRemoteUserCode takes the digits before the letters", [](CCommandBench& b) { b.AddUsers(1); },
         WriteText(SetSelectedRemoteUserCode, "123456abc"), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.File().GetUser(0)->GetUserCode(), 123456u); }},
        {"SetSelectedRemoteUserCode stops a leading 0x after the zero", [](CCommandBench& b) { b.AddUsers(1); },
         WriteText(SetSelectedRemoteUserCode, "0x1F"),
         {kRightPane}, {}, true, [](CCommandBench& b) { EXPECT_EQ(b.File().GetUser(0)->GetUserCode(), 0u); }},
        {"SetSelectedRemoteUserCode reads leading zeros as decimal", [](CCommandBench& b) { b.AddUsers(1); },
         WriteText(SetSelectedRemoteUserCode, "001234"),
         {kRightPane}, {}, true, [](CCommandBench& b) { EXPECT_EQ(b.File().GetUser(0)->GetUserCode(), 1234u); }},
        {"SetSelectedRemoteUserCode stops a number past 32 bits at the largest code",
         [](CCommandBench& b) { b.AddUsers(1); },
         WriteText(SetSelectedRemoteUserCode, "99999999999"), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.File().GetUser(0)->GetUserCode(), 4294967295u); }},
        {"SetSelectedRemoteUserCode with a letter first changes nothing",
         [](CCommandBench& b) {
             b.AddUsers(1);
             b.File().GetUser(0)->SetUserCode(42);
         },
         WriteText(SetSelectedRemoteUserCode, "a12"), {}, {}, false,
         [](CCommandBench& b) { EXPECT_EQ(b.File().GetUser(0)->GetUserCode(), 42u); }},
    });
}

TEST(CoreCommands, RemotePagesAreSharedAddedRenamedSelectedAndDeleted)
{
    RunCases({
        {"SetPageUser value 1 lets user sub use page index", [](CCommandBench& b) { b.AddPage("A", 0x1);
             b.AddPage("B", 0x1); },
         Write(SetPageUser, 1, 1, 3), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Page(0).GetUserMask(), 0x1u);
             EXPECT_EQ(b.Page(1).GetUserMask(), 0x9u);
         }},
        {"SetPageUser any other value takes the bit away", [](CCommandBench& b) { b.AddPage("A", 0x9); },
         Write(SetPageUser, 2, 0, 3), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.Page(0).GetUserMask(), 0x1u); }},
        {"SetPageUser on a missing page does nothing", [](CCommandBench& b) { b.AddPage("A", 0x1); },
         Write(SetPageUser, 1, 1, 0), {},
         {}, false, nullptr},
        {"SetPageUser past the mask's bits does nothing", [](CCommandBench& b) { b.AddPage("A", 0x1); },
         Write(SetPageUser, 1, 0, 32),
         {}, {}, false, [](CCommandBench& b) { EXPECT_EQ(b.Page(0).GetUserMask(), 0x1u); }},
        {"RenameSelectedRemotePage renames the selected page",
         [](CCommandBench& b) {
             b.AddPage("A");
             b.AddPage("B");
             b.core->SetSelectedRemotePage(1);
         },
         WriteText(RenameSelectedRemotePage, "Foyer"), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.Page(1).GetName(), "Foyer"); }},
        {"RenameSelectedRemotePage without a page does nothing", nullptr, WriteText(RenameSelectedRemotePage, "Foyer"),
         {}, {}, false, nullptr},
        {"SelectRemotePage selects a page and refreshes the panel", nullptr, Write(SelectRemotePage, 2), {kRightPane},
         {}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.core->GetSelectedRemotePage(), 2);
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"AddRemotePage adds page 'count after the addition' for every user",
         [](CCommandBench& b) {
             b.AddUsers(2);
             b.AddPage("A");
             b.AddPage("B");
         },
         Write(AddRemotePage), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.File().GetPageCount(), 3);
             EXPECT_EQ(b.Page(2).GetName(), "Page 3"); // not "Page 1" of the selected page 0
             EXPECT_EQ(b.Page(2).GetItemCount(), 0);
             EXPECT_EQ(b.Page(2).GetUserMask(), 0x3u);
             EXPECT_NE(b.Page(2).GetIdentifier(), b.Page(0).GetIdentifier());
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"DeleteSelectedRemotePage deletes the selected page",
         [](CCommandBench& b) {
             b.AddPage("A");
             b.AddPage("B");
             b.AddPage("C");
             b.core->SetSelectedRemotePage(1);
         },
         Write(DeleteSelectedRemotePage), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             ASSERT_EQ(b.File().GetPageCount(), 2);
             EXPECT_EQ(b.Page(1).GetName(), "C");
             EXPECT_EQ(b.core->GetSelectedRemotePage(), 1);
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"DeleteSelectedRemotePage without a page does nothing", nullptr, Write(DeleteSelectedRemotePage), {}, {},
         false,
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
        {"SelectPageItem selects an item and refreshes the panel", nullptr, Write(SelectPageItem, 3), {kRightPane}, {},
         false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.core->GetSelectedPageItem(), 3);
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"ShowPageItemMenu 'Add Preset Recall' adds one",
         [](CCommandBench& b) {
             b.AddPage("A");
             b.window.menuAnswer = 35056;
         },
         Write(ShowPageItemMenu), {kRightPane, kRightPane}, {"popup menu"}, true,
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
        {"ShowPageItemMenu 'Add Gain Change' adds nothing",
         [](CCommandBench& b) {
             b.AddPage("A");
             b.window.menuAnswer = 35057;
         },
         Write(ShowPageItemMenu), {kRightPane}, {"popup menu"}, false,
         [](CCommandBench& b) { EXPECT_EQ(b.Page(0).GetItemCount(), 0); }},
        {"ShowPageItemMenu closed without a choice", [](CCommandBench& b) { b.AddPage("A"); }, Write(ShowPageItemMenu),
         {}, {"popup menu"},
         false, nullptr},
        {"ShowPageItemMenu on a full page says so",
         [](CCommandBench& b) {
             CRemoteFileBasicPage& page = b.AddPage("A");
             for (int i = 0; i < 20; ++i)
                 b.AddRecall(page);
             b.window.menuAnswer = 35056;
         },
         Write(ShowPageItemMenu), {kRightPane}, {"popup menu"}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Page(0).GetItemCount(), 20);
             ASSERT_EQ(b.window.boxes.size(), 1u);
             EXPECT_EQ(b.window.boxes[0].text, "Maximum number of controls on a page is 20");
             EXPECT_FALSE(b.window.boxes[0].okCancel);
         }},
        {"ShowPageItemMenu without a page adds nothing", [](CCommandBench& b) { b.window.menuAnswer = 35056; },
         Write(ShowPageItemMenu),
         {kRightPane}, {"popup menu"}, false, nullptr},
        {"RepaintRightPane only repaints the right pane", nullptr, Write(RepaintRightPane), {kRightPane}, {}, false,
         nullptr},
        {"RenameSelectedPageItem renames the selected item",
         [](CCommandBench& b) {
             CRemoteFileBasicPage& page = b.AddPage("A");
             b.AddRecall(page);
             b.AddRecall(page);
             b.core->SetSelectedPageItem(1);
         },
         WriteText(RenameSelectedPageItem, "Dinner"), {kRightPane}, {}, true,
         [](CCommandBench& b) { EXPECT_EQ(b.Page(0).GetItemName(1), "Dinner"); }},
        {"RenameSelectedPageItem without that item does nothing",
         [](CCommandBench& b) {
             b.AddRecall(b.AddPage("A"));
             b.core->SetSelectedPageItem(1);
         },
         WriteText(RenameSelectedPageItem, "Dinner"), {}, {}, false, nullptr},
        {"AddItemPreset adds the selected available preset",
         [&pageWithRecall](CCommandBench& b) {
             pageWithRecall(b);
             b.Panel().availablePresets = {kPresetB, kPresetA};
             b.Panel().availableRow = 1;
         },
         Write(AddItemPreset), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Recall(0, 0).GetEntries(), (std::vector<CRemotePresetEntry>{kPresetA, kPresetB, kPresetA}));
             EXPECT_EQ(b.Panel().presetListRefreshes, 1);
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"AddItemPreset with no presets offered only refreshes", pageWithRecall, Write(AddItemPreset), {kRightPane},
         {}, false,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Recall(0, 0).GetEntries().size(), 2u);
             EXPECT_EQ(b.Panel().presetListRefreshes, 1);
         }},
        {"AddItemPreset on a button of another kind does nothing",
         [&pageWithRecall](CCommandBench& b) {
             pageWithRecall(b);
             b.Panel().itemRow = 1;
             b.Panel().availablePresets = {kPresetA};
         },
         Write(AddItemPreset), {}, {}, false, [](CCommandBench& b) { EXPECT_EQ(b.Panel().presetListRefreshes, 0); }},
        {"RemoveItemPreset removes the preset at the list's selection",
         [&pageWithRecall](CCommandBench& b) {
             pageWithRecall(b);
             b.Panel().itemPresetCount = 2;
             b.Panel().itemPresetRow = 0;
         },
         Write(RemoveItemPreset), {kRightPane}, {}, true,
         [](CCommandBench& b) {
             EXPECT_EQ(b.Recall(0, 0).GetEntries(), std::vector<CRemotePresetEntry>{kPresetB});
             EXPECT_EQ(b.Panel().presetListRefreshes, 1);
             EXPECT_EQ(b.Panel().refreshes, 1);
         }},
        {"RemoveItemPreset with a selection past the entries removes nothing",
         [&pageWithRecall](CCommandBench& b) {
             pageWithRecall(b);
             b.Panel().itemPresetCount = 3;
             b.Panel().itemPresetRow = 2;
         },
         Write(RemoveItemPreset), {kRightPane}, {}, false,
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
        {"SwitchOnline goes online", nullptr, Write(SwitchOnline, 1), {kSidebar, kToolbar, UWM_DEVICE_TILE_CHANGED},
         {}, false,
         [](CCommandBench& b) { EXPECT_TRUE(b.core->IsOnline()); }},
        {"SwitchOnline with 0 goes offline",
         [](CCommandBench& b) {
             b.core->SetOnline(true);
             b.window.ClearPosted();
         },
         Write(SwitchOnline, 0), {kSidebar, kToolbar, UWM_DEVICE_TILE_CHANGED}, {}, false,
         [](CCommandBench& b) { EXPECT_FALSE(b.core->IsOnline()); }},
        {"SaveSystem saves", nullptr, Write(SaveSystem), {}, {"Save"}, false, nullptr},
        {"OpenSystem opens", nullptr, Write(OpenSystem), {}, {"Open"}, false, nullptr},
        {"ShowAddDeviceMenu shows the Add Device menu", nullptr, Write(ShowAddDeviceMenu), {}, {"Add Device menu"},
         false, nullptr},
        {"ShowApplicationSettings shows the application settings", nullptr, Write(ShowApplicationSettings), {},
         {"Application Settings"}, false, nullptr},
        {"ShowSystemMonitor shows the system monitor", [](CCommandBench& b) { b.core->SetCurrentPanel(nullptr); },
         Write(ShowSystemMonitor),
         {kRightPane}, {}, false, showsPanel(ESystemPanel::SystemMonitor)},
        {"ShowLinkManager shows the linking manager", nullptr, Write(ShowLinkManager), {kRightPane}, {}, false,
         showsPanel(ESystemPanel::Linking)},
        {"ShowSnapshotManager shows the snapshot manager", nullptr, Write(ShowSnapshotManager), {kRightPane}, {}, false,
         showsPanel(ESystemPanel::Snapshots)},
        {"ShowRemoteFileConfig shows the remote file configuration", nullptr, Write(ShowRemoteFileConfig),
         {kRightPane}, {}, false,
         showsPanel(ESystemPanel::RemoteFileConfig)},
        {"StoreGlobalPreset stores the chosen preset on every device",
         [&twoDevices](CCommandBench& b) {
             twoDevices(b);
             b.window.storePresetAnswer = 29;
         },
         Write(StoreGlobalPreset), {}, {"Store Global Preset"}, true,
         [](CCommandBench& b) {
             for (const auto& device : b.core->GetDevices())
                 EXPECT_EQ(static_cast<CTestDevice&>(*device).storedPresets, std::vector<int>{29});
         }},
        {"StoreGlobalPreset skips a device with fewer presets and names it",
         [](CCommandBench& b) {
             b.AddDevice();
             b.AddDevice().presetSlots = 20;
             b.window.storePresetAnswer = 20;
         },
         Write(StoreGlobalPreset), {}, {"Store Global Preset"}, true,
         [](CCommandBench& b) {
             const auto& devices = b.core->GetDevices();
             EXPECT_EQ(static_cast<CTestDevice&>(*devices[0]).storedPresets, std::vector<int>{20});
             EXPECT_TRUE(static_cast<CTestDevice&>(*devices[1]).storedPresets.empty());
             ASSERT_EQ(b.window.boxes.size(), 1u);
             EXPECT_NE(b.window.boxes[0].text.find(devices[1]->GetName()), std::string::npos);
             EXPECT_NE(b.window.boxes[0].text.find("21"), std::string::npos);
         }},
        {"StoreGlobalPreset cancelled stores nothing", twoDevices, Write(StoreGlobalPreset), {},
         {"Store Global Preset"}, false,
         [](CCommandBench& b) {
             EXPECT_TRUE(static_cast<CTestDevice&>(*b.core->GetDevices()[0]).storedPresets.empty());
         }},
        {"UploadRemoteFile builds the image and has the target upload it",
         [&twoDevices](CCommandBench& b) {
             twoDevices(b);
             b.core->SetRemoteFileTarget(2);
         },
         Write(UploadRemoteFile), {}, {}, false,
         [](CCommandBench& b) {
             EXPECT_GT(b.File().GetImageSize(), 0u);
             EXPECT_EQ(static_cast<CTestDevice&>(*b.core->GetDevices()[0]).remoteFileUploads, 0);
             EXPECT_EQ(static_cast<CTestDevice&>(*b.core->GetDevices()[1]).remoteFileUploads, 1);
         }},
        {"UploadRemoteFile without the target device only builds the image",
         [&twoDevices](CCommandBench& b) {
             twoDevices(b);
             b.core->SetRemoteFileTarget(9);
         },
         Write(UploadRemoteFile), {}, {}, false,
         [](CCommandBench& b) {
             EXPECT_GT(b.File().GetImageSize(), 0u);
             EXPECT_EQ(static_cast<CTestDevice&>(*b.core->GetDevices()[1]).remoteFileUploads, 0);
         }},
        {"SelectRemoteFileTarget sets the remote file target", nullptr, Write(SelectRemoteFileTarget, 5), {}, {}, false,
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
        bench.Run(Write(SwitchGlobalMute));
        EXPECT_EQ(bench.core->GetGlobalMute(), mute);
        EXPECT_EQ(bench.core->GetParameterValue(Write(SwitchGlobalMute).address).value, mute);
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
    for (const CParameterValue& write :
         {Write(LinkDeviceLists, 1), Write(SnapshotList, 1), Write(Reserved31, 1), Write(LinkChannelLists, 1),
          Write(MoveRemoteListRow, 1), Write(RemotePageName, 1), Write(PageItemName, 1), Write(Reserved56, 1),
          Write(Reserved57, 1), Write(Reserved58, 1), Write(Reserved59, 1), Write(Reserved60, 1),
          Write(RecalledPresetList, 1), Write(AvailablePresetList, 1), Write(0, 1), Write(65, 1), Write(-1, 1),
          Write(1000, 1), Write(INT32_MIN, 1), Write(INT32_MAX, 1)})
        cases.push_back({"no command", [](CCommandBench& b) { b.AddUsers(1);
                             b.AddPage("A"); }, write,
                         {}, {}, false, [](CCommandBench& b) {
                             EXPECT_EQ(b.File().GetUserCount(), 1);
                             EXPECT_EQ(b.File().GetPageCount(), 1);
                             EXPECT_EQ(b.Panel().refreshes, 0);
                         }});
    RunCases(cases);
}

TEST(CoreCommands, EveryNumberFrom1To64HasOneRowAndNoOtherHasAny)
{
    std::set<int32_t> numbers;
    for (const SCoreCommandRow& row : GetCoreCommandTable()) {
        const auto number = static_cast<int32_t>(row.command);
        EXPECT_TRUE(numbers.insert(number).second) << number << " has two rows";
        EXPECT_EQ(FindCoreCommand(number), &row) << number;
        EXPECT_NE(row.enabled, nullptr) << number;
        EXPECT_TRUE(row.run || !row.changesSystem) << number << " changes the system without a run";
    }
    ASSERT_EQ(numbers.size(), 64u);
    EXPECT_EQ(*numbers.begin(), 1);
    EXPECT_EQ(*numbers.rbegin(), 64);

    CCommandBench bench;
    for (int32_t number : {0, 65, -1, -2, INT32_MIN, INT32_MAX}) {
        const CParameterAddress address(kCoreDeviceId, 0, 0, number, 0, 0);
        EXPECT_EQ(FindCoreCommand(number), nullptr) << number;
        EXPECT_EQ(bench.core->GetParameterValue(address), CParameterValue()) << number;
        EXPECT_FALSE(CCore::IsParameterEnabled(address)) << number;
    }
}
