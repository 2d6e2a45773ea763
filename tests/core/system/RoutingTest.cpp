/*
 * Checks how a core routes a parameter address: to the addressed device, to devices linked with
 * it, to a command of the core itself, or to nothing. The fixture builds a real core over fake
 * devices, panels and a fake main window. A test writes through Set or ApplyValueFromDevice, then
 * reads what the fakes recorded: calls and queued messages on devices, posted messages, redraws
 * and message boxes on the window. Reads and enable queries are checked against tables of cases.
 * Several core functions are static and take no core, yet their answers follow the core the
 * fixture has built.
 */
#include "core/system/Core.h"
#include "core/codec/FilterObj.h"
#include "core/system/MainWindowMessages.h"
#include "core/codec/ProtocolCommands.h"
#include "core/codec/RemoteFileBasicPage.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/TestDevice.h"

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int32_t kCore = kCoreDeviceId;

// An address of the core itself: channel and object stay 0 and the parameter selects the command.
// For some parameters index and sub select further, for example a flag box, or a page and one bit
// of its user mask.
CParameterAddress CoreAddress(int32_t parameter, int32_t index = 0, int32_t sub = 0)
{
    return CParameterAddress(kCore, 0, 0, parameter, index, sub);
}

// A channel gain of device id, channel ch.
CParameterAddress Gain(int32_t id, int32_t ch, int32_t parameter = 0)
{
    // Parameter 0 is the level that most tests write. The linking test passes 2 to address the
    // phase of the same channel.
    return CParameterAddress(id, ch, ObjectNumber::Gain, parameter, 0, 0);
}

// Addresses from this helper differ in the last byte alone, so Mac(1) and Mac(3) name two devices.
// AddDevice without a second argument leaves the address default-built, which the remote file
// target cases depend on.
CMacAddress Mac(uint8_t last)
{
    const uint8_t raw[6] = {0x00, 0x1B, 0x2C, 0x00, 0x00, last};
    return CMacAddress(raw);
}

// The smallest item a remote page can hold. The tests read back its name alone, so the type and
// validity are fixed answers and an assigned MAC is dropped.
class CTestItem : public CRemoteControlItemData
{
public:
    explicit CTestItem(const std::string& name) { SetName(name); }
    int32_t GetType() const override { return 1; }
    bool IsValid() const override { return true; }
    void AssignDeviceMac(int32_t, const CMacAddress&) override {}
};

// A core with a system monitor and a sidebar, a main window, and devices of
// the test family with ids 1, 2, 3 ...
class Routing : public ::testing::Test
{
protected:
    // The registry is filled before the core is built from it, so device families and system
    // panels are already known to whatever the core looks up while it is constructed.
    Routing()
    {
        // Family types count from 1, so the upper bound is included.
        for (int type = 1; type <= kDeviceFamilyCount; ++type)
            CTestDevice::Register(m_registry, type);
        // These factories decide the real types behind SystemMonitor() and Sidebar(). Those
        // accessors cast without a check, so a different class registered here needs the same
        // change there.
        m_registry.RegisterSystemPanel(ESystemPanel::SystemMonitor,
                                       [](CCore&) { return std::make_unique<CFakeControlPanel>(); });
        m_registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        m_core = std::make_unique<CCore>(m_registry);
        m_core->SetMainWindow(&m_window);
        // Going online fetches the devices' settings without asking.
        m_core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
    }
    // The core goes offline while the window is still attached, and the window is detached before
    // the members are destroyed. Open panels are taken from the front until none is left, which
    // lets a test leave its local panels registered.
    ~Routing() override
    {
        m_core->SetOnline(false);
        m_core->SetMainWindow(nullptr);
        // The tests' panels are gone already: their windows count as closed.
        while (!m_core->GetOpenPanels().empty())
            m_core->RemoveOpenPanel(m_core->GetOpenPanels().front());
    }

    CTestDevice& AddDevice(int32_t modelCode = 301, const CMacAddress& mac = CMacAddress())
    {
        // Ids follow the number of devices present: the first device of a new system gets 1, the
        // next gets 2. The literal ids in Gain(1, ...) and Gain(2, ...) rely on this order of
        // calls.
        const auto id = static_cast<int32_t>(m_core->GetDevices().size()) + 1;
        auto device = std::make_unique<CTestDevice>(m_core.get(), modelCode, id, "Device", mac);
        // The reference is taken before the move empties the pointer. The object itself stays
        // where it is, owned by the core, so the reference is good for as long as the core keeps
        // the device.
        CTestDevice& ref = *device;
        m_core->AppendDevice(std::move(device));
        return ref;
    }
    // Returns the core's own panel, so a binding made through one call is still there for the
    // next, and its records can be read the same way after a write.
    CFakeControlPanel& SystemMonitor()
    {
        return *static_cast<CFakeControlPanel*>(m_core->GetSystemPanel(ESystemPanel::SystemMonitor));
    }
    CFakeSidebar& Sidebar() { return *static_cast<CFakeSidebar*>(m_core->GetSystemPanel(ESystemPanel::Sidebar)); }

    // Writes as a control would: by default the value is sent to the device and passed to linked
    // members, without the message flag. The rectangle list starts empty and is dropped
    // afterwards, since the tests read repaints from the fake window.
    void Set(const CParameterValue& value, bool send = true, bool messageFlag = false, bool propagate = true)
    {
        std::vector<CRectangle> rects;
        m_core->SetParameterValue(value, rects, nullptr, send, messageFlag, propagate);
    }
    // The order of the members matters: under Link All the first member's device is asked whether
    // a change may pass. The returned reference points at the group the core now owns, so a test
    // can change its flags later.
    CLinkGroup& AddGroup(int32_t type, uint32_t flags, std::initializer_list<CParameterAddress> members)
    {
        auto group = std::make_unique<CLinkGroup>(type);
        group->SetFlags(flags);
        for (const CParameterAddress& m : members)
            group->AddMember(m);
        CLinkGroup& ref = *group;
        m_core->AppendLinkGroup(std::move(group));
        return ref;
    }

    CFamilyRegistry m_registry;
    CFakeMainWindow m_window;
    // Declared last and therefore destroyed first, while the registry and the window it was given
    // still exist.
    std::unique_ptr<CCore> m_core;
};

} // namespace

TEST_F(Routing, AChangeReachesItsDeviceMarksTheSystemModifiedAndRepaintsEveryPanel)
{
    CTestDevice& device = AddDevice();
    const CParameterAddress gain = Gain(1, 2);
    // These panels die at the end of the test while still registered. The fixture's destructor
    // then removes the pointers from the core's list.
    CFakeControlPanel a, b;
    a.Bind(gain, CRectangle(10, 10, 50, 20));
    a.Bind(gain, CRectangle(60, 10, 60, 20)); // no width: not repainted
    a.Bind(Gain(1, 3), CRectangle(0, 0, 5, 5));
    b.Bind(gain, CRectangle(1, 2, 3, 4));
    m_core->AddOpenPanel(&a);
    m_core->AddOpenPanel(&b);
    // The system monitor is not in the list of open panels. Its repaint arrives as a direct redraw
    // of the window, not as a posted message.
    SystemMonitor().Bind(gain, CRectangle(100, 0, 140, 30));

    Set(CParameterValue(gain, -1200), true, true);

    ASSERT_EQ(device.setCalls.size(), 1u);
    EXPECT_EQ(device.setCalls[0].value, CParameterValue(gain, -1200));
    EXPECT_TRUE(device.setCalls[0].send);
    EXPECT_TRUE(device.setCalls[0].messageFlag);
    EXPECT_TRUE(m_core->IsModified());

    const auto posted = m_window.Posted();
    // Two posts for four bindings: the rectangle without width and the one for channel 3 are left
    // out, and the system monitor does not post.
    ASSERT_EQ(posted.size(), 2u);
    EXPECT_EQ(posted[0].message, UWM_INVALIDATE_PANEL_RECT);
    // The pointer is cast to the interface before it becomes a number, because a base class part
    // may lie at another address than the whole object. The posts follow the order in which the
    // panels were added.
    EXPECT_EQ(posted[0].wParam, reinterpret_cast<uintptr_t>(static_cast<CControlPanelInterface*>(&a)));
    EXPECT_EQ(posted[0].rect, CRectangle(10, 10, 50, 20));
    EXPECT_EQ(posted[1].wParam, reinterpret_cast<uintptr_t>(static_cast<CControlPanelInterface*>(&b)));
    EXPECT_EQ(posted[1].rect, CRectangle(1, 2, 3, 4));
    ASSERT_EQ(m_window.redraws.size(), 1u);
    // One redraw carries the whole list of rectangles, so the comparison also shows that nothing
    // else was redrawn with it.
    EXPECT_EQ(m_window.redraws[0], std::vector<CRectangle>{CRectangle(100, 0, 140, 30)});
    EXPECT_EQ(SystemMonitor().changed.size(), 1u);

    // A change nobody shows posts and redraws nothing, yet still counts.
    m_window.ClearPosted();
    Set(CParameterValue(Gain(1, 5), -300));
    EXPECT_TRUE(m_window.Posted().empty());
    // ClearPosted leaves the redraws alone, so this is still the one from the first write.
    EXPECT_EQ(m_window.redraws.size(), 1u);
}

// Each row stores a current value, writes another and expects five effects to appear together or
// not at all: the device call, the queued message, the linked device's call, the modified mark and
// the repaint.
TEST_F(Routing, OnlyARealChangeGoesAnyFurther)
{
    const CParameterAddress level = Gain(1, 0);
    const CParameterAddress name(1, -1, 0, 3, 0, 0);
    // The exception among the rows: 100000 is stored and 100000 is written, both as a frequency,
    // and the write still counts as a change.
    const CParameterAddress limiterAttack(1, 8, ObjectNumber::Limiter, 6, 0, 0);
    const CParameterAddress select(1, 0, ObjectNumber::Filter, 4, 2, 0);
    // Builds a record whose level or text equals the stored one while the value field differs.
    // Those rows must count as changes, so comparing the level or the text alone is not enough.
    auto withValue = [](CParameterValue v, int32_t value) {
        v.value = value;
        return v;
    };
    struct SCase {
        const char* what;
        CParameterValue current;
        CParameterValue written;
        bool changed;
    } cases[] = {
        {"equal level", CParameterValue(level, -600), CParameterValue(level, -600), false},
        {"other level", CParameterValue(level, -600), CParameterValue(level, -650), true},
        {"equal level, other value", CParameterValue(level, -600), withValue(CParameterValue(level, -600), 1), true},
        {"equal text", CParameterValue(name, std::string("Out 1")), CParameterValue(name, std::string("Out 1")),
         false},
        {"other text", CParameterValue(name, std::string("Out 1")), CParameterValue(name, std::string("Out 2")),
         true},
        {"equal text, other value", CParameterValue(name, std::string("A")),
         withValue(CParameterValue(name, std::string("A")), 3), true},
        {"equal enumeration", CParameterValue(select, 4, ValueKind::Enumeration),
         CParameterValue(select, 4, ValueKind::Enumeration), false},
        {"other enumeration", CParameterValue(select, 4, ValueKind::Enumeration),
         CParameterValue(select, 5, ValueKind::Enumeration), true},
        {"never read: zero", CParameterValue(), CParameterValue(select, 0, ValueKind::Enumeration), false},
        {"limiter attack from a frequency", CParameterValue(limiterAttack, 100000, ValueKind::Frequency),
         CParameterValue(limiterAttack, 100000, ValueKind::Frequency), true},
    };
    for (const SCase& c : cases) {
        // A new system for each row restarts the device ids at 1 and clears the modified mark, so
        // one row's result cannot leak into the next.
        m_core->NewSystem(false);
        CTestDevice& device = AddDevice();
        CTestDevice& linked = AddDevice();
        AddGroup(CLinkGroup::kDeviceGroup, CLinkGroup::kLinkAll, {Gain(1, 0), Gain(2, 0)});
        // The system has to be online for a sent change to end up in the device's queue, which is
        // counted below.
        m_core->SetOnline(true);
        CFakeControlPanel panel;
        panel.Bind(c.written.address, CRectangle(0, 0, 10, 10));
        m_core->AddOpenPanel(&panel);
        // A default-built current value means that nothing is stored and the device answers as
        // never read. Writing 0 over that is no change.
        if (c.current.kind != ValueKind::None)
            device.Store(c.current);
        // Drops what the setup and going online posted, so the count below belongs to the write
        // alone.
        m_window.ClearPosted();

        Set(c.written);
        EXPECT_EQ(device.setCalls.size(), c.changed ? 1u : 0u) << c.what;
        EXPECT_EQ(device.Queue().size(), c.changed ? 1u : 0u) << c.what;
        EXPECT_EQ(linked.setCalls.size(), c.changed ? 1u : 0u) << c.what;
        EXPECT_EQ(m_core->IsModified(), c.changed) << c.what;
        EXPECT_EQ(m_window.Posted().size(), c.changed ? 1u : 0u) << c.what;
        m_core->SetOnline(false);
        // The panel is local to this pass of the loop. Left in the list, its pointer would outlive
        // it into the next row.
        m_core->RemoveOpenPanel(&panel);
    }
}

TEST_F(Routing, WritesToNoDeviceChangeNothing)
{
    CTestDevice& device = AddDevice();
    // The only device has id 1, so neither 0 nor 7 finds one. Both ways in are tried: a write from
    // a control and a value arriving from a device.
    for (int32_t id : {0, 7}) {
        Set(CParameterValue(Gain(id, 0), -600));
        m_core->ApplyValueFromDevice(CParameterValue(Gain(id, 0), -600));
    }
    EXPECT_TRUE(device.setCalls.empty());
    EXPECT_FALSE(m_core->IsModified());
    EXPECT_TRUE(m_window.Posted().empty());
}

TEST_F(Routing, ACoreCommandRunsAloneAndMarksTheSystemModifiedOnlyWhenItChangesIt)
{
    CTestDevice& device = AddDevice();
    CFakeControlPanel panel;
    m_core->AddOpenPanel(&panel);
    m_core->AppendSnapshot(std::make_unique<CSnapshot>("Snapshot 1"));
    m_core->AppendSnapshot(std::make_unique<CSnapshot>("Snapshot 2"));

    // Snapshot numbers count from 0, so 1 selects the second of the two. With two snapshots 5 is
    // past the end and the selection stays at 1.
    Set(CParameterValue(CoreAddress(28), 1, ValueKind::Enumeration)); // a selection is no change
    EXPECT_EQ(m_core->GetSelectedSnapshot(), 1);
    EXPECT_FALSE(m_core->IsModified());
    Set(CParameterValue(CoreAddress(28), 5, ValueKind::Enumeration)); // out of range: nothing
    EXPECT_EQ(m_core->GetSelectedSnapshot(), 1);
    Set(CParameterValue(CoreAddress(38), 1, ValueKind::Enumeration));
    EXPECT_EQ(m_core->GetRemoteFileTarget(), 1);
    Set(CParameterValue(CoreAddress(61), 1, ValueKind::OnOff)); // no such command
    EXPECT_FALSE(m_core->IsModified());

    // The rename carries no snapshot number. It applies to the selected one, which is still number
    // 1 from the write above.
    Set(CParameterValue(CoreAddress(25), std::string("Evening")));
    EXPECT_EQ(m_core->GetSnapshot(1)->GetName(), "Evening");
    EXPECT_TRUE(m_core->IsModified()); // a rename changes the system: closing asks to save
    // The whole list is compared, so this also shows that the commands before the rename posted
    // nothing.
    EXPECT_EQ(m_window.PostedNumbers(), std::vector<uint32_t>{UWM_REFRESH_MAIN_PANEL});

    EXPECT_TRUE(device.setCalls.empty());
    EXPECT_TRUE(panel.changed.empty());
}

TEST_F(Routing, ADeviceGroupPassesAChangeToEveryOtherMemberOnce)
{
    CTestDevice& d1 = AddDevice();
    CTestDevice& d2 = AddDevice();
    CTestDevice& d3 = AddDevice();
    CTestDevice& outside = AddDevice();
    AddGroup(CLinkGroup::kDeviceGroup, CLinkGroup::kLinkAll, {Gain(1, 0), Gain(2, 0), Gain(3, 0)});
    // Both groups join device 1 to device 4 on the very channel written below, so a change passed
    // on by either would show up in the outside device.
    AddGroup(CLinkGroup::kObjectGroup, 0, {Gain(1, 3), Gain(4, 3)});
    AddGroup(CLinkGroup::kParameterGroup, 0, {Gain(1, 3), Gain(4, 3)});
    CFakeControlPanel panel;
    // Bound to the third device's address, not to the one written, so a repaint can come only from
    // the linked change.
    panel.Bind(Gain(3, 3), CRectangle(0, 0, 8, 8));
    m_core->AddOpenPanel(&panel);

    Set(CParameterValue(Gain(1, 3), -900), true, true);
    for (CTestDevice* d : {&d1, &d2, &d3}) {
        // Exactly one call each: the linked writes do not travel round the group and back to the
        // device they came from.
        ASSERT_EQ(d->setCalls.size(), 1u) << d->GetId();
        // The address is rewritten to the member's own id while channel 3 is kept. The members
        // were entered with channel 0, so a device group matches by device and lets other channels
        // through.
        EXPECT_EQ(d->setCalls[0].value, CParameterValue(Gain(d->GetId(), 3), -900));
        EXPECT_TRUE(d->setCalls[0].send);
        EXPECT_TRUE(d->setCalls[0].messageFlag);
    }
    EXPECT_TRUE(outside.setCalls.empty()); // object and parameter groups link nothing
    ASSERT_EQ(m_window.Posted().size(), 1u); // the member's own repaint
    EXPECT_EQ(m_window.Posted()[0].rect, CRectangle(0, 0, 8, 8));

    // A member that already holds the value receives nothing.
    d3.Store(CParameterValue(Gain(3, 1), -100));
    // Written on the second member this time, so a link works from any position. Device 1 gets its
    // second call, while device 3 already holds -100 and stays at one.
    Set(CParameterValue(Gain(2, 1), -100));
    EXPECT_EQ(d1.setCalls.size(), 2u);
    EXPECT_EQ(d3.setCalls.size(), 1u);

    // The phase stays with the device it was changed on.
    Set(CParameterValue(Gain(1, 3, 2), 1, ValueKind::OnOff));
    // Device 1 has now had three calls: its own first write, the one passed on from device 2, and
    // this phase. The other two counts have not moved.
    EXPECT_EQ(d1.setCalls.size(), 3u);
    EXPECT_EQ(d2.setCalls.size(), 2u);
    EXPECT_EQ(d3.setCalls.size(), 1u);

    // Writes with propagation off stay local.
    Set(CParameterValue(Gain(1, 4), -50), true, false, false);
    EXPECT_EQ(d2.setCalls.size(), 2u);
}

TEST_F(Routing, AChannelGroupMapsTheChangeOntoEachMembersChannel)
{
    CTestDevice& d1 = AddDevice();
    CTestDevice& d2 = AddDevice();
    // The members pair channel 2 of the first device with channel 5 of the second. A change passed
    // on takes the receiving member's channel, where a device group would keep the source's.
    AddGroup(CLinkGroup::kChannelGroup, CLinkGroup::kLinkAll, {Gain(1, 2), Gain(2, 5)});

    Set(CParameterValue(Gain(1, 2), -300));
    ASSERT_EQ(d2.setCalls.size(), 1u);
    EXPECT_EQ(d2.setCalls[0].value.address, Gain(2, 5));
    EXPECT_EQ(d2.setCalls[0].value.level, -300);

    Set(CParameterValue(Gain(1, 3), -300)); // another channel of the device: not a member
    EXPECT_EQ(d2.setCalls.size(), 1u);
    // Both writes reached the device itself; just the passing on was refused for channel 3.
    EXPECT_EQ(d1.setCalls.size(), 2u);
}

TEST_F(Routing, GroupRulesDecideWhatPasses)
{
    CTestDevice& d1 = AddDevice();
    CTestDevice& d2 = AddDevice();
    // With four inputs, channels 0 to 3 are inputs and the outputs follow. Channel 1 below is
    // therefore held back as an input, and channel 6 passes as an output.
    d1.numInputs = 4;

    // Link All Except with input gains kept local: outputs pass, inputs do not.
    CLinkGroup& group = AddGroup(CLinkGroup::kDeviceGroup, CLinkGroup::kLinkAllExcept | 0x4, {Gain(1, 0), Gain(2, 0)});
    d1.linkBehaviour = LinkBehaviour::Local; // not asked for channel changes under this rule
    Set(CParameterValue(Gain(1, 1), -100));
    Set(CParameterValue(Gain(1, 6), -100));
    ASSERT_EQ(d2.setCalls.size(), 1u);
    EXPECT_EQ(d2.setCalls[0].value.address.channel, 6);

    // Link All asks the first member's device.
    group.SetFlags(CLinkGroup::kLinkAll);
    // Each write to channel 6 uses a new level, -100, -200 and then -300. A repeated level would
    // be stopped as no change before the group rule was asked, and the test would prove nothing.
    Set(CParameterValue(Gain(1, 6), -200));
    EXPECT_EQ(d2.setCalls.size(), 1u);
    d1.linkBehaviour = LinkBehaviour::LocalWithWarning;
    Set(CParameterValue(Gain(1, 6), -300));
    EXPECT_EQ(d2.setCalls.size(), 1u);
    // One box in all: the plain Local answer kept the change back silently, and only the answer
    // with a warning told the user.
    ASSERT_EQ(m_window.boxes.size(), 1u);
    EXPECT_EQ(m_window.boxes[0].text, "This function will not be executed on linked devices");
    EXPECT_FALSE(m_window.boxes[0].okCancel);
}

TEST_F(Routing, CoreValuesFollowTheTable)
{
    CTestDevice& mirta = AddDevice(501, Mac(1));
    mirta.deviceType = DeviceType::Mirta;
    m_core->SetOnline(true);
    m_core->SetGlobalMute(1);
    // 0x14 is 0x10 plus 0x4. For parameter 17 the index is the flag asked for, so index 0x4 reads
    // 1 and index 0x8 reads 0.
    CLinkGroup& group = AddGroup(CLinkGroup::kChannelGroup, 0x14, {});
    (void)group;
    m_core->AppendSnapshot(std::make_unique<CSnapshot>("S"));
    m_core->SetSelectedSnapshot(0);
    m_core->SetRemoteFileTarget(1);
    m_core->SetSelectedRemoteUser(2);
    auto page = std::make_unique<CRemoteFileBasicPage>();
    page->SetName("Lobby");
    // 0x5 has bits 0 and 2 set. Parameter 44 takes the page as index and the bit as sub, so subs
    // 0, 1 and 2 read 1, 0 and 1.
    page->SetUserMask(0x5);
    page->AppendItem(std::make_unique<CTestItem>("Preset 1"));
    page->AppendItem(std::make_unique<CTestItem>("Preset 2"));
    m_core->GetRemoteFile().AppendPage(std::move(page));
    m_core->SetSelectedRemotePage(0);
    // Items count from 0, so this selects "Preset 2". Parameter 51 reads back the 1, and parameter
    // 54 gives the name for the index it is asked about, empty on either side of the two items.
    m_core->SetSelectedPageItem(1);

    struct SCase {
        int32_t parameter, index, sub;
        int32_t kind;
        int32_t value;
        const char* text;
    } cases[] = {
        {1, 0, 0, ValueKind::OnOff, 1, ""},
        {6, 0, 0, ValueKind::OnOff, 1, ""},
        {10, 0, 0, ValueKind::OnOff, 1, ""},
        {15, 0, 0, ValueKind::Enumeration, 0, ""},
        {17, 0x4, 0, ValueKind::OnOff, 1, ""},
        {17, 0x8, 0, ValueKind::OnOff, 0, ""},
        {28, 0, 0, ValueKind::Enumeration, 0, ""},
        {29, 0, 0, ValueKind::OnOff, 1, ""},
        {38, 0, 0, ValueKind::Enumeration, 1, ""},
        {39, 0, 0, ValueKind::Enumeration, 2, ""},
        {40, 0, 0, ValueKind::Enumeration, 0, ""},
        {41, 0, 0, ValueKind::Enumeration, 0, ""},
        {49, 0, 0, ValueKind::Enumeration, 0, ""},
        {53, 0, 0, ValueKind::Enumeration, 0, ""},
        {44, 0, 0, ValueKind::OnOff, 1, ""},
        {44, 0, 1, ValueKind::OnOff, 0, ""},
        {44, 0, 2, ValueKind::OnOff, 1, ""},
        {44, 0, 40, ValueKind::OnOff, 0, ""},  // past the mask
        {44, 0, -1, ValueKind::OnOff, 0, ""},  // before it
        {44, 3, 0, ValueKind::OnOff, 0, ""},   // no such page
        {46, 0, 0, ValueKind::Text, 0, "Lobby"},
        {46, 1, 0, ValueKind::Text, 0, ""},
        {48, 0, 0, ValueKind::Enumeration, 0, ""},
        {51, 0, 0, ValueKind::Enumeration, 1, ""},
        {54, 1, 0, ValueKind::Text, 0, "Preset 2"},
        {54, 2, 0, ValueKind::Text, 0, ""},
        {54, -1, 0, ValueKind::Text, 0, ""},
        {2, 0, 0, ValueKind::OnOff, 0, ""},
        {37, 0, 0, ValueKind::OnOff, 0, ""},
    };
    for (const SCase& c : cases) {
        const CParameterAddress address = CoreAddress(c.parameter, c.index, c.sub);
        const CParameterValue v = m_core->GetParameterValue(address);
        // The address and kind come back even for a page or an item that does not exist; just the
        // value or the text is empty. This sets such rows apart from the parameters below, which
        // yield a fully empty record.
        EXPECT_EQ(v.address, address) << c.parameter << "/" << c.index << "/" << c.sub;
        EXPECT_EQ(v.kind, c.kind) << c.parameter << "/" << c.index << "/" << c.sub;
        EXPECT_EQ(v.value, c.value) << c.parameter << "/" << c.index << "/" << c.sub;
        EXPECT_EQ(v.text, c.text) << c.parameter << "/" << c.index << "/" << c.sub;
    }
    // The empty record: no address, no kind.
    for (int32_t parameter : {0, 42, 43, 45, 47, 55, 64, -1})
        EXPECT_EQ(m_core->GetParameterValue(CoreAddress(parameter, 1, 1)), CParameterValue()) << parameter;

    // The selected remote page gone: its item names are empty.
    m_core->SetSelectedRemotePage(4);
    EXPECT_EQ(m_core->GetParameterValue(CoreAddress(54, 0)).text, "");
    // Without a selected group flag boxes read 0.
    m_core->SetSelectedLinkGroup(1);
    EXPECT_EQ(m_core->GetParameterValue(CoreAddress(17, 0x4)).value, 0);
}

TEST_F(Routing, DeviceValuesComeFromTheirDeviceAndNothingElseHasAnAddress)
{
    CTestDevice& device = AddDevice();
    // Store puts the value into the device directly, without a routed write, so the read below is
    // tested on its own.
    device.Store(CParameterValue(Gain(1, 2), -450));
    EXPECT_EQ(m_core->GetParameterValue(Gain(1, 2)), CParameterValue(Gain(1, 2), -450));
    EXPECT_EQ(m_core->GetParameterValue(Gain(9, 2)), CParameterValue()); // address zero too
    EXPECT_EQ(m_core->GetParameterValue(Gain(0, 2)), CParameterValue());
}

// Each row prepares a state and lists parameters with the answer expected in it. The setups
// capture the fixture and run one at a time, after the loop has reset the system.
TEST_F(Routing, CoreControlsAreEnabledByTheTable)
{
    struct SCase {
        const char* what;
        std::function<void()> setUp;
        std::vector<std::pair<int32_t, bool>> expected; // parameter, enabled
    } cases[] = {
        {"fresh offline system", [] {},
         {{3, true}, {31, true}, {5, false}, {7, false}, {8, false}, {16, false}, {17, false}, {19, false},
          {22, false}, {23, false}, {35, false}, {24, false}, {26, false}, {33, false}, {37, false}, {1, true},
          {9, true}, {64, true}, {18, false}, {27, false}, {32, false}, {42, false}, {47, false}, {54, false},
          {60, false}, {0, false}, {65, false}, {-2, false}}},
        {"online with devices",
         [&] {
             // Compared with the rows around it: parameter 5 needs a device and an offline system,
             // while 23 needs a device and is enabled online as well as offline.
             AddDevice();
             m_core->SetOnline(true);
         },
         {{3, false}, {31, false}, {5, false}, {23, true}, {35, true}, {37, false}}},
        {"offline with a device", [&] { AddDevice(); }, {{5, true}, {23, true}}},
        {"a device group selected",
         [&] {
             AddGroup(CLinkGroup::kDeviceGroup, 1, {});
             m_core->SetSelectedLinkGroup(0);
         },
         {{16, true}, {19, true}, {20, true}, {33, false}, {34, false}}},
        {"a channel group selected",
         [&] {
             // Set against the device group above: 16 is enabled for either kind, 19 for the
             // device group alone, 33 and 34 for the channel group alone.
             AddGroup(CLinkGroup::kChannelGroup, 1, {});
             m_core->SetSelectedLinkGroup(0);
         },
         {{16, true}, {19, false}, {33, true}, {34, true}}},
        {"a selection past the groups",
         [&] {
             AddGroup(CLinkGroup::kChannelGroup, 1, {});
             // One group exists and it has number 0, so 1 lies just past the end and counts as no
             // selection.
             m_core->SetSelectedLinkGroup(1);
         },
         {{16, false}, {33, false}}},
        {"a snapshot selected",
         [&] { m_core->AppendSnapshot(std::make_unique<CSnapshot>("S")); }, {{24, true}, {26, true}}},
        {"the first rack selected in the sidebar",
         [&] { Sidebar().selectedRack = m_core->GetRacks()[0].get(); }, {{22, false}}},
        {"the second rack selected in the sidebar",
         [&] {
             // A new system already has a rack, the one the row above selects. Parameter 22 stays
             // disabled for that first rack, so a second has to be added to see it enabled.
             m_core->AppendRack(std::make_unique<CRack>(m_core.get()));
             Sidebar().selectedRack = m_core->GetRacks()[1].get();
         },
         {{22, true}}},
        {"a rack of no system selected",
         [&] {
             // Static because the sidebar keeps the pointer after this setup has returned, and the
             // query that follows still uses it. The rack is in no list of the core, so a
             // selection alone does not enable 22.
             static CRack stray(nullptr);
             Sidebar().selectedRack = &stray;
         },
         {{22, false}}},
        {"a remote file target online",
         [&] {
             // Parameter 37 needs three things at once: the system online, a target chosen, and a
             // device of the target's kind with a MAC address. The two rows below each take one of
             // them away.
             CTestDevice& target = AddDevice(501, Mac(3));
             target.deviceType = DeviceType::Quenta;
             m_core->SetOnline(true);
             m_core->SetRemoteFileTarget(1);
         },
         {{37, true}}},
        {"a remote file target never matched",
         [&] {
             // No MAC address is passed here. That is the difference that leaves 37 disabled,
             // although the target is chosen and the system is online.
             CTestDevice& target = AddDevice(501);
             target.deviceType = DeviceType::Mirta;
             m_core->SetOnline(true);
             m_core->SetRemoteFileTarget(1);
         },
         {{37, false}}},
        {"no remote file target chosen",
         [&] {
             CTestDevice& target = AddDevice(501, Mac(3));
             target.deviceType = DeviceType::Mirta;
             m_core->SetOnline(true);
         },
         {{37, false}}},
    };
    for (SCase& c : cases) {
        m_core->NewSystem(false);
        // A row may have left the system online, and the next one must start offline unless its
        // setup says otherwise.
        m_core->SetOnline(false);
        // The sidebar may still point at a rack of the previous row's system, which the new system
        // no longer has.
        Sidebar().selectedRack = nullptr;
        c.setUp();
        for (const auto& [parameter, enabled] : c.expected)
            EXPECT_EQ(CCore::IsParameterEnabled(CoreAddress(parameter)), enabled) << c.what << ": " << parameter;
    }
    // The loop goes offline only at the start of a row, and the last row ends online.
    m_core->SetOnline(false);
}

TEST_F(Routing, LinkFlagBoxesAreEnabledByGroupKindFamilyAndSide)
{
    struct SCase {
        const char* what;
        int32_t groupType;
        uint32_t flags;
        int deviceType;
        // The first member's channel decides the side. In the rows, channel 1 of a Kora is an
        // input, 6 an output and 12 lies beyond its channels; on a Selva 3 is an input and 4
        // already an output.
        int32_t channel; // the first member's; -1: no members
        // 1 and 2 ask for the mode buttons, which stay enabled whatever the group's kind. Larger
        // values are flag boxes, each a single bit.
        int32_t index;
        bool enabled;
    } cases[] = {
        {"mode button 1", CLinkGroup::kChannelGroup, 1, DeviceType::Loma, 0, 1, true},
        {"mode button 2", CLinkGroup::kObjectGroup, 0, DeviceType::Loma, 0, 2, true},
        {"device group, per-object rule", CLinkGroup::kDeviceGroup, 2, DeviceType::Loma, 0, 0x4, true},
        {"device group, link all", CLinkGroup::kDeviceGroup, 1, DeviceType::Selva, 0, 0x4, false},
        {"channel group, link all", CLinkGroup::kChannelGroup, 1, DeviceType::Kora, 0, 0x4, false},
        {"channel group without members", CLinkGroup::kChannelGroup, 2, DeviceType::Kora, -1, 0x4, false},
        {"Kora input, input box", CLinkGroup::kChannelGroup, 2, DeviceType::Kora, 1, 0x40, true},
        {"Kora input, output box", CLinkGroup::kChannelGroup, 2, DeviceType::Kora, 1, 0x100, false},
        {"Kora output, output box", CLinkGroup::kChannelGroup, 2, DeviceType::Kora, 6, 0x1000, true},
        {"Kora output, input box", CLinkGroup::kChannelGroup, 2, DeviceType::Kora, 6, 0x20, false},
        {"Kora beyond its channels", CLinkGroup::kChannelGroup, 2, DeviceType::Kora, 12, 0x1000, false},
        {"Selva input, GEQ box", CLinkGroup::kChannelGroup, 2, DeviceType::Selva, 3, 0x2000, true},
        {"Selva output, output DEQ box", CLinkGroup::kChannelGroup, 2, DeviceType::Selva, 4, 0x1000, false},
        {"Selva output, limiter box", CLinkGroup::kChannelGroup, 2, DeviceType::Selva, 4, 0x200, true},
        {"other family", CLinkGroup::kChannelGroup, 2, DeviceType::Mirta, 0, 0x4, false},
        {"object group", CLinkGroup::kObjectGroup, 2, DeviceType::Selva, 0, 0x4, false},
    };
    for (const SCase& c : cases) {
        m_core->NewSystem(false);
        CTestDevice& device = AddDevice();
        // The type is set after the device has joined the core and still counts, because the
        // answer is worked out when the query is made.
        device.deviceType = c.deviceType;
        if (c.channel < 0)
            AddGroup(c.groupType, c.flags, {});
        else
            AddGroup(c.groupType, c.flags, {Gain(1, c.channel)});
        // The system is new in each row, so its one group has number 0.
        m_core->SetSelectedLinkGroup(0);
        EXPECT_EQ(CCore::IsParameterEnabled(CoreAddress(17, c.index)), c.enabled) << c.what;
    }
    // Group 3 does not exist. Without a selected group even a mode button is disabled, though the
    // rows above enable it for any kind of group.
    m_core->SetSelectedLinkGroup(3);
    EXPECT_FALSE(CCore::IsParameterEnabled(CoreAddress(17, 1)));
}

TEST_F(Routing, DeviceControlsAskTheirDevice)
{
    CTestDevice& device = AddDevice();
    // The fake device answers from this set, so channel 4 is refused and channel 3 is not. Ids 2
    // and 0 below have no device to ask and are disabled for that reason.
    device.disabled.insert(KeyOf(Gain(1, 4)));
    EXPECT_TRUE(CCore::IsParameterEnabled(Gain(1, 3)));
    EXPECT_FALSE(CCore::IsParameterEnabled(Gain(1, 4)));
    EXPECT_FALSE(CCore::IsParameterEnabled(Gain(2, 3)));
    EXPECT_FALSE(CCore::IsParameterEnabled(Gain(0, 3)));
}

TEST_F(Routing, AValueFromADeviceIsAppliedWithoutSendingAndRedrawsItsMeters)
{
    CTestDevice& device = AddDevice();
    CTestDevice& linked = AddDevice();
    AddGroup(CLinkGroup::kDeviceGroup, CLinkGroup::kLinkAll, {Gain(1, 0), Gain(2, 0)});
    // Online and linked on purpose: the empty queue and the untouched linked device below then
    // come from the way the value arrived, not from a missing connection or group.
    m_core->SetOnline(true);
    m_window.ClearPosted();
    const CParameterAddress meter(1, 2, ObjectNumber::Meter, 0, 0, 0);
    // The same -2000 is stored first. A write through Set would stop here as no change, while a
    // value from a device must still reach the device and the panels.
    device.Store(CParameterValue(meter, -2000));
    CFakeControlPanel panel;
    // The last argument binds the rectangle as a meter. The panel is then told through
    // meterChanged, and its list of ordinary changes stays empty.
    panel.Bind(meter, CRectangle(5, 5, 9, 60), true);
    m_core->AddOpenPanel(&panel);
    SystemMonitor().Bind(meter, CRectangle(200, 10, 204, 40), true);

    m_core->ApplyValueFromDevice(CParameterValue(meter, -2000)); // no change test
    ASSERT_EQ(device.setCalls.size(), 1u);
    EXPECT_FALSE(device.setCalls[0].send);
    EXPECT_FALSE(device.setCalls[0].messageFlag);
    EXPECT_TRUE(device.Queue().empty());
    EXPECT_TRUE(linked.setCalls.empty());
    EXPECT_FALSE(m_core->IsModified());
    EXPECT_TRUE(panel.changed.empty());
    EXPECT_EQ(panel.meterChanged.size(), 1u);
    const auto posted = m_window.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].rect, CRectangle(5, 5, 9, 60));
    ASSERT_EQ(m_window.redraws.size(), 1u);
    EXPECT_EQ(m_window.redraws[0], std::vector<CRectangle>{CRectangle(200, 10, 204, 40)});
}

TEST_F(Routing, ParametersAnObjectMovesAreRepaintedInEveryPanel)
{
    // A filter band switched to a shelf moves its Q: the control showing the
    // Q repaints, in an open panel and in the current system panel.
    const CParameterAddress type(1, 2, ObjectNumber::Filter, 4, 3, 0);
    const CParameterAddress q(1, 2, ObjectNumber::Filter, 3, 3, 0);
    CFakeControlPanel panel;
    panel.Bind(q, CRectangle(5, 5, 25, 15));
    m_core->AddOpenPanel(&panel);
    SystemMonitor().Bind(q, CRectangle(50, 5, 70, 15));

    // The band is given neither a device nor a core, and the test adds no device. The repaints
    // still reach the panels of the fixture's core.
    CFilterObj band;
    band.ApplyChange(CParameterValue(type, CFilterObj::kLowShelf, ValueKind::Enumeration), false);

    EXPECT_EQ(band.GetSettings().q, 70u);
    const CParameterValue movedQ(q, 70, ValueKind::Q);
    // Searched for, not compared as a whole list, since the panel may be told of other changed
    // parameters as well. The repaint count stays exact because the Q is the one address bound.
    EXPECT_NE(std::find(panel.changed.begin(), panel.changed.end(), movedQ), panel.changed.end());
    const auto posted = m_window.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, UWM_INVALIDATE_PANEL_RECT);
    EXPECT_EQ(posted[0].rect, CRectangle(5, 5, 25, 15));
    ASSERT_EQ(m_window.redraws.size(), 1u);
    EXPECT_EQ(m_window.redraws[0], std::vector<CRectangle>{CRectangle(50, 5, 70, 15)});
}

TEST_F(Routing, RemotePanelsEachGetCommand136WithACopyOfTheData)
{
    CTestDevice& zepa = AddDevice(401);
    CTestDevice& processor = AddDevice(301);
    CTestDevice& ivra = AddDevice(405);
    {
        // The device is locked while its queue is changed. The braces end the lock before the send
        // below.
        CDevice::CScopedLock lock(ivra);
        // Gives this panel a waiting message, so the send has to line up behind it. The test later
        // finds two entries, with the new one at index 1.
        ivra.QueueMessage(std::make_unique<CMessage>(-1, 0, 104, 0u, true));
    }
    uint8_t data[] = {0x11, 0x22, 0x33};
    CCore::SendToRemotePanels(sizeof data, data);
    data[0] = 0; // the queued frames hold copies

    // Four words of four bytes, low byte first, then the data: -1, 0, 0x88 for command 136, and
    // the length 3. That makes 16 bytes of header and 19 in all.
    const Bytes expected = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x88, 0, 0, 0, 0x03, 0, 0, 0, 0x11, 0x22, 0x33});
    ASSERT_EQ(zepa.Queue().size(), 1u);
    // A reference into the device's queue, which still owns the message. It is good as long as the
    // message stays queued.
    const CMessage& sent = *zepa.Queue()[0];
    EXPECT_EQ(Bytes(sent.GetFrame(), sent.GetFrame() + sent.GetTotalLength()), expected);
    EXPECT_FALSE(sent.ExpectsReply());
    EXPECT_TRUE(processor.Queue().empty());
    ASSERT_EQ(ivra.Queue().size(), 2u);
    EXPECT_EQ(ivra.Queue()[1]->GetCommand(), Command::RemoteGains);

    CCore::SendToRemotePanels(4, nullptr); // no data to copy: nothing
    EXPECT_EQ(zepa.Queue().size(), 1u);
}

TEST_F(Routing, AWallPanelEventReachesEveryDeviceButTheWallPanels)
{
    CTestDevice& zepa = AddDevice(401);
    CTestDevice& processor = AddDevice(301);
    CTestDevice& ivra = AddDevice(405);
    CTestDevice& offline = AddDevice(301);
    // Eighty zero bytes. The test checks that the full length arrives along with the relay
    // command, not what the event contains.
    const Bytes event(80, 0);
    m_core->DeliverWallPanelEvent(event.data(), static_cast<uint32_t>(event.size()));
    for (CTestDevice* device : {&processor, &offline}) {
        EXPECT_EQ(device->deviceMessages, std::vector<int32_t>{Command::WallPanelRelay});
        EXPECT_EQ(device->deviceMessageLengths, std::vector<uint32_t>{80});
    }
    EXPECT_TRUE(zepa.deviceMessages.empty());
    EXPECT_TRUE(ivra.deviceMessages.empty());

    // Three bytes do not even fill the first four-byte word, so the event is dropped and the count
    // stays at one.
    m_core->DeliverWallPanelEvent(event.data(), 3); // no event behind the first word
    EXPECT_EQ(processor.deviceMessages.size(), 1u);
}

TEST_F(Routing, OnlyAWallPanelsAddressIsOneToTakeEventsFrom)
{
    AddDevice(401).SetIpAddress("10.0.0.5");
    AddDevice(405).SetIpAddress("10.0.0.6");
    AddDevice(301).SetIpAddress("10.0.0.7");
    EXPECT_TRUE(m_core->IsWallPanelAddress("10.0.0.5"));
    EXPECT_TRUE(m_core->IsWallPanelAddress("10.0.0.6"));
    EXPECT_FALSE(m_core->IsWallPanelAddress("10.0.0.7"));
    // No device has this address at all, while the one before it belongs to a device that is not a
    // wall panel. Both must be refused.
    EXPECT_FALSE(m_core->IsWallPanelAddress("10.0.0.8"));
}
