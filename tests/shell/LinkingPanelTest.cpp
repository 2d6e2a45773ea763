/*
 * Drives the linking panel through commands and mouse clicks and checks the link groups, the lists
 * and the copied settings that result. Commands 11 and 12 add a device link and a channel link,
 * and command 15 selects a group, whose type decides which pair of lists is shown. Picking a row
 * and then an arrow button adds or removes a member. The first member joins directly, while a
 * later one first receives the settings of the first after a confirmation. The tests at the end
 * put the panel in a real host window to try the link list's press and its rename box. Rows and
 * groups are addressed by position, so the order in which devices and links are added matters
 * throughout.
 */
#include <string>
#include <vector>

#include "controls/ButtonControl.h"
#include "controls/ChannelListControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/DeviceListControl.h"
#include "core/system/LinkGroup.h"
#include "core/system/MainWindowMessages.h"
#include "platform/HostWindow.h"
#include "shell/LinkListControl.h"
#include "shell/LinkingPanel.h"
#include "tests/shell/ManagerPanelFixture.h"
#include "tests/support/HostWindowDriver.h"

using namespace hostdriver;

namespace {

// Device types as passed to AddDevice. In these tests channels 0 to 3 of a kSelva device are
// inputs and 4 to 11 are outputs.
constexpr int32_t kKora = 201;
constexpr int32_t kSelva = 301;
constexpr int32_t kZepa = 401;

// Three devices share a type so that links between them are possible. The other two are there to
// be rejected as partners of those three.
class LinkingPanelTest : public ManagerPanelTest
{
protected:
    LinkingPanelTest()
    {
        // The available lists show devices in the order they are added here. Row numbers used by
        // the tests, such as row 1 for B, depend on it.
        a = &AddDevice(kSelva, "Amp A");
        b = &AddDevice(kSelva, "Amp B");
        c = &AddDevice(kSelva, "Amp C");
        k = &AddDevice(kKora, "Kora");
        z = &AddDevice(kZepa, "Wall");
    }
    CLinkingPanel& Panel() { return *dynamic_cast<CLinkingPanel*>(core->GetSystemPanel(ESystemPanel::Linking)); }
    // The default size is the one for which the fixed coordinates in most tests are meant.
    void Render(int width = 800, int height = 600) { Panel().RebuildSurface(width, height); }
    CLinkGroup& Group(int i) { return *core->GetLinkGroup(i); }
    void Select(int group) { Command(15, 0, group); }
    // Reads the list back as device pointers in row order, so a comparison checks both the content
    // and the order.
    static std::vector<CDevice*> Rows(CDeviceListControl& list)
    {
        std::vector<CDevice*> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back(list.GetDeviceAt(i));
        return rows;
    }
    // A row of a channel list. Two rows are equal when both the device pointer and the channel
    // number match.
    struct SChannel {
        CDevice* device;
        int32_t channel;
        bool operator==(const SChannel&) const = default;
    };
    static std::vector<SChannel> Rows(CChannelListControl& list)
    {
        std::vector<SChannel> rows;
        for (int i = 0; i < list.GetItemCount(); ++i)
            rows.push_back({list.GetDeviceAt(i), list.GetChannelAt(i)});
        return rows;
    }
    // The range leaves out `to`, and `except` drops one channel from it. Channels(a, 4, 12, 5)
    // gives 4 and 6 to 11, seven rows. The default of -1 matches no channel, so nothing is
    // dropped.
    static std::vector<SChannel> Channels(CDevice* device, int from, int to, int except = -1)
    {
        std::vector<SChannel> rows;
        for (int ch = from; ch < to; ++ch)
            if (ch != except)
                rows.push_back({device, ch});
        return rows;
    }
    // Clicks the row of the list, then the button.
    void Pick(CBaseControl& list, int row, CLinkingPanel::EButton button)
    {
        auto& l = static_cast<CScrollableListControl&>(list);
        // The click selects the row, and the button then acts on the selection, so the two clicks
        // cannot change places. Rows count from zero.
        Click(Panel(), Centre(l.GetRowRect(row)));
        Click(Panel(), Centre(Panel().GetButton(button).GetBoundingRect()));
    }

    CTestDevice* a = nullptr;
    CTestDevice* b = nullptr;
    CTestDevice* c = nullptr;
    CTestDevice* k = nullptr;
    CTestDevice* z = nullptr;
};

// Asks the panel directly, without any list. A channel may join when the group is absent or empty,
// or when its device type and its direction, input or output, match those of the first member.
TEST_F(LinkingPanelTest, ChannelCompatibilityFollowsTheFirstMember)
{
    CLinkingPanel& panel = Panel();
    CLinkGroup empty(CLinkGroup::kChannelGroup);
    CLinkGroup input(CLinkGroup::kChannelGroup);
    // The second value of the address is the channel: 1 is an input of A, and 5 below is an
    // output.
    input.AddMember(CParameterAddress(a->GetId(), 1, 0, 0, 0, 0));
    CLinkGroup output(CLinkGroup::kChannelGroup);
    output.AddMember(CParameterAddress(a->GetId(), 5, 0, 0, 0, 0));
    CLinkGroup wall(CLinkGroup::kChannelGroup);
    wall.AddMember(CParameterAddress(z->GetId(), 0, 0, 0, 0, 0));
    struct Case {
        const char* what;
        CDevice* device;
        int32_t channel;
        const CLinkGroup* group;
        bool compatible;
    };
    // The boundaries are covered on both sides: 3 is the last input, 4 the first output, and 12 is
    // one past the last output. The wall panel may open an empty group but is refused as a second
    // member, even though the types match.
    const Case cases[] = {
        {"no group", z, 3, nullptr, true},
        {"an empty group, a wall panel", z, 0, &empty, true},
        {"an empty group, an output", k, 11, &empty, true},
        {"input with input, same type", b, 0, &input, true},
        {"input with input, last input", b, 3, &input, true},
        {"output with input", b, 4, &input, false},
        {"input of another type", k, 0, &input, false},
        {"output with output", c, 11, &output, true},
        {"first output with output", c, 4, &output, true},
        {"input with output", c, 3, &output, false},
        {"past the last output", c, 12, &output, false},
        {"a wall panel after a wall panel", z, 1, &wall, false},
    };
    for (const Case& t : cases)
        EXPECT_EQ(panel.IsChannelCompatible(t.device, t.channel, t.group), t.compatible) << t.what;
}

TEST_F(LinkingPanelTest, AvailableListsLeaveOutLinkedAndIncompatibleMembers)
{
    CLinkingPanel& panel = Panel();
    Render();
    // Group 0: a device link holding C; group 1 the one under test.
    Command(11);
    // C is now taken as a device, so it is missing from the devices offered below. Its channels
    // are still offered for channel links.
    Group(0).AddMember(CParameterAddress(c->GetId(), 0, 0, 0, 0, 0));
    Command(11);
    Command(12);
    // The reverse holds for B: its channel 2 is taken, yet B itself is still offered for a device
    // link.
    Group(2).AddMember(CParameterAddress(b->GetId(), 2, 0, 0, 0, 0));
    Command(12);

    // Groups 1 and 3 are refilled for every case, while groups 0 and 2 keep their members and
    // stand for what is linked elsewhere.
    struct Case {
        const char* what;
        std::vector<CParameterAddress> members; // of group 1 or 3
        int group;
        // A device link shows only its device pair, a channel link its
        // channel pair.
        std::vector<CDevice*> devices;
        std::vector<SChannel> channels;
    };
    // Twelve channels for each of the five devices, less B's channel 2, make 59 rows.
    std::vector<SChannel> allButB2;
    for (CDevice* d : {static_cast<CDevice*>(a), static_cast<CDevice*>(b), static_cast<CDevice*>(c),
                       static_cast<CDevice*>(k), static_cast<CDevice*>(z)}) {
        const auto rows = Channels(d, 0, 12, d == b ? 2 : -1);
        allButB2.insert(allButB2.end(), rows.begin(), rows.end());
    }
    // For a group that holds A's channel 1, the inputs left are A's 0, 2 and 3, B's 0, 1 and 3,
    // and C's 0 to 3. The other two devices are of different types and offer none.
    std::vector<SChannel> inputs = Channels(a, 0, 4, 1);
    for (const SChannel& s : Channels(b, 0, 4, 2))
        inputs.push_back(s);
    for (const SChannel& s : Channels(c, 0, 4))
        inputs.push_back(s);
    // For a group that holds A's channel 5, A offers seven outputs and B and C eight each. B's
    // linked channel 2 is an input and takes nothing away here.
    std::vector<SChannel> outputs = Channels(a, 4, 12, 5);
    for (CDevice* d : {static_cast<CDevice*>(b), static_cast<CDevice*>(c)})
        for (const SChannel& s : Channels(d, 4, 12))
            outputs.push_back(s);
    const std::vector<CDevice*> unlinked = {a, b, k, z};
    // With A in the link only B remains, since C is taken and the others differ in type. With the
    // wall panel in it nothing remains.
    const Case cases[] = {
        {"an empty device link", {}, 1, unlinked, {}},
        {"a device link holding A", {{a->GetId(), 0, 0, 0, 0, 0}}, 1, {b}, {}},
        {"a device link holding the wall panel", {{z->GetId(), 0, 0, 0, 0, 0}}, 1, {}, {}},
        {"an empty channel link", {}, 3, {}, allButB2},
        {"a channel link holding an input", {{a->GetId(), 1, 0, 0, 0, 0}}, 3, {}, inputs},
        {"a channel link holding an output", {{a->GetId(), 5, 0, 0, 0, 0}}, 3, {}, outputs},
    };
    for (const Case& t : cases) {
        CLinkGroup& group = Group(t.group);
        // Members left by the previous case would decide what is compatible, so the group is
        // emptied first. Removing position 0 works until the end because the rest move up.
        while (group.GetMemberCount() > 0)
            group.RemoveMember(0);
        for (const CParameterAddress& m : t.members)
            group.AddMember(m);
        // Selected only after the members are in place, so that the lists read below are filled
        // for them.
        Select(t.group);
        // Only the pair of lists that belongs to the group's type is compared. The other column of
        // the case stays empty and is not looked at.
        if (group.GetType() == CLinkGroup::kDeviceGroup)
            EXPECT_EQ(Rows(panel.GetAvailableDevices()), t.devices) << t.what;
        else
            EXPECT_TRUE(Rows(panel.GetAvailableChannels()) == t.channels) << t.what;
    }
}

TEST_F(LinkingPanelTest, ListsArrowsAndCaptionsFollowTheGroupType)
{
    CLinkingPanel& panel = Panel();
    const int x = 790; // right of the frame: the bare background
    // Strips just above the two lists, which begin at y 320. The captions are drawn here.
    const CRectangle left(210, 300, 360, 320);
    const CRectangle right(525, 300, 675, 320);
    struct Case {
        const char* what;
        int addCommand; // 0: none
        bool devices;
        bool channels;
    };
    // The case without a group has to come first, since each later case leaves its link behind.
    const Case cases[] = {
        {"no group", 0, false, false},
        {"a device link", 11, true, false},
        {"a channel link", 12, false, true},
    };
    for (const Case& t : cases) {
        if (t.addCommand) {
            Command(t.addCommand);
            // A new link goes to the end, so its index is the count less one.
            Select(static_cast<int>(core->GetLinkGroups().size()) - 1);
        }
        Render();
        EXPECT_EQ(panel.GetLinkedDevices().IsVisible(), t.devices) << t.what;
        EXPECT_EQ(panel.GetAvailableDevices().IsVisible(), t.devices) << t.what;
        EXPECT_EQ(panel.GetButton(CLinkingPanel::kAddDevice).IsVisible(), t.devices) << t.what;
        EXPECT_EQ(panel.GetButton(CLinkingPanel::kRemoveDevice).IsVisible(), t.devices) << t.what;
        EXPECT_EQ(panel.GetLinkedChannels().IsVisible(), t.channels) << t.what;
        EXPECT_EQ(panel.GetAvailableChannels().IsVisible(), t.channels) << t.what;
        EXPECT_EQ(panel.GetButton(CLinkingPanel::kAddChannel).IsVisible(), t.channels) << t.what;
        EXPECT_EQ(panel.GetButton(CLinkingPanel::kRemoveChannel).IsVisible(), t.channels) << t.what;
        const bool captions = t.devices || t.channels;
        EXPECT_EQ(InkAgainstRow(*panel.GetSurface(), left, x) > 0, captions) << t.what;
        EXPECT_EQ(InkAgainstRow(*panel.GetSurface(), right, x) > 0, captions) << t.what;
        // The list area itself shows only the background without a group.
        EXPECT_EQ(InkAgainstRow(*panel.GetSurface(), CRectangle(215, 330, 450, 480), x) > 0, captions) << t.what;
    }
}

TEST_F(LinkingPanelTest, LayoutWidensOnlyTheMemberListsAndTheFrame)
{
    CLinkingPanel& panel = Panel();
    Command(11);
    // The rectangles are copied in the order of the control list. The same index then means the
    // same control at both sizes.
    const auto all = [&] {
        std::vector<CRectangle> r;
        for (CBaseControl* control : panel.GetControlList())
            r.push_back(control->GetBoundingRect());
        return r;
    };
    Render(800, 600);
    const std::vector<CRectangle> narrow = all();
    const uint32_t white = 0xFFFFFFFFu;
    // The frame's right edge, inside the shape that ends at W - 15.
    EXPECT_EQ(panel.GetSurface()->GetPixel(783, 300), white);
    EXPECT_EQ(panel.GetSurface()->GetPixel(400, 25), white);
    EXPECT_EQ(panel.GetButton(CLinkingPanel::kAddDeviceLink).GetBoundingRect(), CRectangle(30, 50, 150, 70));
    EXPECT_EQ(panel.GetButton(CLinkingPanel::kDeleteLink).GetBoundingRect(), CRectangle(30, 110, 150, 130));
    EXPECT_EQ(panel.GetLinkList().GetBoundingRect(), CRectangle(30, 160, 165, 500));
    EXPECT_EQ(panel.GetKindBox(1).GetBoundingRect(), CRectangle(210, 95, 360, 110));
    EXPECT_EQ(panel.GetKindBox(7).GetBoundingRect(), CRectangle(225, 270, 375, 285)); // "Matrix"
    EXPECT_EQ(panel.GetKindBox(13).GetBoundingRect(), CRectangle(225, 245, 375, 260)); // "Input GEQ"
    EXPECT_EQ(panel.GetKindBox(8).GetBoundingRect(), CRectangle(390, 120, 540, 135)); // "Output Gains"
    EXPECT_EQ(panel.GetKindBox(12).GetBoundingRect(), CRectangle(390, 220, 540, 235)); // "Output DEQ"
    // Each list is (W - 310) / 2 wide: 245 at a width of 800, and 345 at 1000.
    EXPECT_EQ(panel.GetLinkedDevices().GetBoundingRect(), CRectangle(210, 320, 455, 485));
    EXPECT_EQ(panel.GetAvailableChannels().GetBoundingRect(), CRectangle(525, 320, 770, 485));
    // The gap between the lists runs from 455 to 525, and the 30 px arrow sits in its middle.
    EXPECT_EQ(panel.GetButton(CLinkingPanel::kAddDevice).GetBoundingRect(), CRectangle(475, 362, 505, 392));
    EXPECT_EQ(panel.GetButton(CLinkingPanel::kRemoveChannel).GetBoundingRect(), CRectangle(475, 412, 505, 442));

    Render(1000, 600);
    const std::vector<CRectangle> wide = all();
    // The frame follows the window to W - 15, so its edge is now at 983 and the old place at 783
    // is no longer white.
    EXPECT_EQ(panel.GetSurface()->GetPixel(983, 300), white);
    EXPECT_NE(panel.GetSurface()->GetPixel(783, 300), white);
    EXPECT_EQ(panel.GetLinkedDevices().GetBoundingRect(), CRectangle(210, 320, 555, 485));
    EXPECT_EQ(panel.GetAvailableDevices().GetBoundingRect(), CRectangle(625, 320, 970, 485));
    const std::vector<const CBaseControl*> lists = {&panel.GetLinkedDevices(), &panel.GetAvailableDevices(),
                                                    &panel.GetLinkedChannels(), &panel.GetAvailableChannels()};
    // Every control of the panel goes through one of the three branches. A control added later
    // lands in the last one and must not move, unless it is named among the lists or arrows. Of
    // the 200 px gained, each list takes 100.
    for (size_t i = 0; i < narrow.size(); ++i) {
        const CBaseControl* control = panel.GetControlList()[i];
        const bool list = std::find(lists.begin(), lists.end(), control) != lists.end();
        const bool arrow = control == &panel.GetButton(CLinkingPanel::kAddDevice) ||
                           control == &panel.GetButton(CLinkingPanel::kRemoveDevice) ||
                           control == &panel.GetButton(CLinkingPanel::kAddChannel) ||
                           control == &panel.GetButton(CLinkingPanel::kRemoveChannel);
        if (list)
            EXPECT_EQ(wide[i].Width(), narrow[i].Width() + 100) << i;
        else if (arrow)
            EXPECT_EQ(wide[i].left, narrow[i].left + 100) << i; // centred in the gap, which moves
        else
            EXPECT_EQ(wide[i], narrow[i]) << i;
    }

    // At 144 DPI every constant scales, the list width's 310 px too, and
    // each box keeps its place below the previous one.
    SetScreenDpi(144);
    // The window is one and a half times the first size, and halves are dropped: the link list's
    // right edge goes from 165 to 247. The member lists are (1200 - 465) / 2 = 367 wide.
    Render(1200, 900);
    EXPECT_EQ(panel.GetButton(CLinkingPanel::kAddDeviceLink).GetBoundingRect(), CRectangle(45, 75, 225, 105));
    EXPECT_EQ(panel.GetLinkList().GetBoundingRect(), CRectangle(45, 240, 247, 750));
    // Rounding adds up from box to box. The first row's 95 becomes 142 and the step of 25 becomes
    // 37, which gives 179, where scaling 120 directly would give 180.
    EXPECT_EQ(panel.GetKindBox(8).GetBoundingRect(), CRectangle(584, 179, 809, 201));
    EXPECT_EQ(panel.GetLinkedDevices().GetBoundingRect(), CRectangle(315, 480, 682, 727));
    EXPECT_EQ(panel.GetAvailableDevices().GetBoundingRect(), CRectangle(788, 480, 1155, 727));
    EXPECT_EQ(panel.GetButton(CLinkingPanel::kAddDevice).GetBoundingRect(), CRectangle(713, 543, 758, 588));
}

TEST_F(LinkingPanelTest, TheModeBoxesExcludeEachOtherAndGreyTheKindsOfADeviceLink)
{
    CLinkingPanel& panel = Panel();
    Render();
    // Without a group the two modes and "Delete Link" are greyed.
    EXPECT_FALSE(IsEnabled(16));
    EXPECT_FALSE(IsEnabled(17, 1));
    EXPECT_FALSE(IsEnabled(17, 2));
    Command(11);
    Render();
    const CRectangle label(245, 120, 360, 135); // "Input Gains", right of its box
    EXPECT_EQ(Group(0).GetFlags(), CLinkGroup::kLinkAll);
    // Measured from the panel's own drawing under "Link All", so the later steps compare against a
    // real greyed label and not a fixed colour.
    const int greyed = Brightest(*panel.GetSurface(), label);

    struct Step {
        const char* what;
        int bit;
        uint32_t flags;
    };
    // The number of a box is its bit in the flags: box 1 gives 0x2 and box 0 gives 0x1. Clicking
    // the active mode again must not clear it, so one of the two stays set.
    const Step steps[] = {
        {"Link All Except", 1, 0x2},
        {"Link All Except again", 1, 0x2},
        {"Link All", 0, 0x1},
        {"Link All again", 0, 0x1},
    };
    for (const Step& s : steps) {
        Click(panel, Centre(panel.GetKindBox(s.bit).GetBoxRect()));
        EXPECT_EQ(Group(0).GetFlags(), s.flags) << s.what;
        // The click changes the flags, and the surface is drawn anew before the label is measured.
        Render();
        const int brightest = Brightest(*panel.GetSurface(), label);
        if (s.flags == 0x2) {
            EXPECT_GE(brightest, 250) << s.what;
            EXPECT_GT(brightest, greyed + 40) << s.what;
        } else {
            EXPECT_EQ(brightest, greyed) << s.what;
        }
    }
    // Changing the mode of a link leaves no undo entry.
    EXPECT_TRUE(core->GetUndoEntries().empty());
}

TEST_F(LinkingPanelTest, TheFirstDeviceJoinsAtOnceTheNextAfterTheCopy)
{
    CLinkingPanel& panel = Panel();
    Render();
    Command(11);
    // "Link All Except" has to come first, because the kinds are greyed under "Link All". It sets
    // 0x2, and box 2 then adds 0x4, which makes 0x6.
    Click(panel, Centre(panel.GetKindBox(1).GetBoxRect()));
    Click(panel, Centre(panel.GetKindBox(2).GetBoxRect()));
    const uint32_t flags = Group(0).GetFlags();
    ASSERT_EQ(flags, 0x6u);

    Pick(panel.GetAvailableDevices(), 1, CLinkingPanel::kAddDevice); // B
    // An empty link has no member to copy from, so B joins without a question and without a paste.
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_TRUE(b->pastes.empty());
    ASSERT_EQ(Group(0).GetMemberCount(), 1);
    EXPECT_EQ(Group(0).GetMember(0), CParameterAddress(b->GetId(), 0, 0, 0, 0, 0));
    EXPECT_EQ(Rows(panel.GetLinkedDevices()), (std::vector<CDevice*>{b}));
    EXPECT_EQ(Rows(panel.GetAvailableDevices()), (std::vector<CDevice*>{a, c}));

    // Cancel: nothing copied, nothing joins.
    window.answers = {false};
    // With B gone from the list, row 1 is C.
    Pick(panel.GetAvailableDevices(), 1, CLinkingPanel::kAddDevice); // C
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "This will copy current settings from Amp B to Amp C");
    EXPECT_TRUE(window.boxes[0].okCancel);
    EXPECT_TRUE(c->pastes.empty());
    EXPECT_EQ(Group(0).GetMemberCount(), 1);

    // The hook notes the member count at the moment of the copy. It stays -1 if no paste happens,
    // and 1 shows that the settings arrived before C became a member.
    int membersAtPaste = -1;
    c->onPaste = [&] { membersAtPaste = Group(0).GetMemberCount(); };
    Pick(panel.GetAvailableDevices(), 1, CLinkingPanel::kAddDevice);
    // A device link copies the whole device, which the two -1 in place of channels stand for, and
    // passes on the link's flags.
    EXPECT_EQ(c->pastes, (std::vector<CTestDevice::SPaste>{{b, -1, -1, flags}}));
    EXPECT_EQ(membersAtPaste, 1);
    EXPECT_EQ(Rows(panel.GetLinkedDevices()), (std::vector<CDevice*>{b, c}));
    EXPECT_EQ(Rows(panel.GetAvailableDevices()), (std::vector<CDevice*>{a}));

    // ">>" takes the selected member out again.
    Pick(panel.GetLinkedDevices(), 0, CLinkingPanel::kRemoveDevice);
    EXPECT_EQ(Rows(panel.GetLinkedDevices()), (std::vector<CDevice*>{c}));
    EXPECT_TRUE(core->GetUndoEntries().empty());
}

// The copy runs from the first member's channel to the new one, with the same order of question,
// paste and joining as for devices.
TEST_F(LinkingPanelTest, AChannelIsCopiedFromTheFirstMembersChannel)
{
    CLinkingPanel& panel = Panel();
    Render();
    // A new link starts with the flags kLinkAll, which the paste below carries.
    Command(12);
    Select(0);
    // The channels of A, then of B, ... : row 5 is A's output 5.
    Pick(panel.GetAvailableChannels(), 5, CLinkingPanel::kAddChannel);
    ASSERT_EQ(Group(0).GetMemberCount(), 1);
    EXPECT_EQ(Group(0).GetMember(0), CParameterAddress(a->GetId(), 5, 0, 0, 0, 0));
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_TRUE(a->pastes.empty());

    // Only outputs are left: A's 4, 6 to 11, then B's 4 to 11; row 8 is B's 5.
    ASSERT_EQ(Rows(panel.GetAvailableChannels())[8], (SChannel{b, 5}));
    // As with devices, the value 1 shows that B's channel was not yet a member when it was
    // written.
    int membersAtPaste = -1;
    b->onPaste = [&] { membersAtPaste = Group(0).GetMemberCount(); };
    Pick(panel.GetAvailableChannels(), 8, CLinkingPanel::kAddChannel);
    ASSERT_EQ(window.boxes.size(), 1u);
    // The question names the two devices, not the channels.
    EXPECT_EQ(window.boxes[0].text, "This will copy current settings from Amp A to Amp B");
    EXPECT_EQ(b->pastes, (std::vector<CTestDevice::SPaste>{{a, 5, 5, CLinkGroup::kLinkAll}}));
    EXPECT_EQ(membersAtPaste, 1);
    EXPECT_EQ(Rows(panel.GetLinkedChannels()), (std::vector<SChannel>{{a, 5}, {b, 5}}));
    EXPECT_TRUE(core->GetUndoEntries().empty());
}

// Tries both kinds of link with A locked. The refusal is a plain message without a choice, and
// neither the group nor the device may be touched.
TEST_F(LinkingPanelTest, ALockedDeviceIsRefusedBeforeAnythingChanges)
{
    CLinkingPanel& panel = Panel();
    Render();
    a->lockWord = 0xFFFFFFFFu;
    for (int addCommand : {11, 12}) {
        Command(addCommand);
        Select(static_cast<int>(core->GetLinkGroups().size()) - 1);
        // Cleared after the link is added and selected, so that only a box raised by the pick is
        // counted.
        window.boxes.clear();
        // Row 0 belongs to A in both lists, and it is still there on the second turn because the
        // first one was refused.
        if (addCommand == 11)
            Pick(panel.GetAvailableDevices(), 0, CLinkingPanel::kAddDevice);
        else
            Pick(panel.GetAvailableChannels(), 0, CLinkingPanel::kAddChannel);
        ASSERT_EQ(window.boxes.size(), 1u) << addCommand;
        EXPECT_EQ(window.boxes[0].text, "Cannot add a locked device to a link - unlock the device first");
        EXPECT_FALSE(window.boxes[0].okCancel);
        EXPECT_EQ(core->GetLinkGroups().back()->GetMemberCount(), 0) << addCommand;
        EXPECT_TRUE(a->pastes.empty());
    }
    EXPECT_TRUE(core->GetUndoEntries().empty());
}

TEST_F(LinkingPanelTest, AMemberWithoutItsDeviceIsLeftOutOfTheLists)
{
    CLinkingPanel& panel = Panel();
    Render();
    Command(11);
    // No device has the id 999. The group keeps such a member all the same, and only the list
    // leaves it out.
    Group(0).AddMember(CParameterAddress(999, 0, 0, 0, 0, 0));
    Group(0).AddMember(CParameterAddress(b->GetId(), 0, 0, 0, 0, 0));
    // The members went straight into the group and not through the panel, so the lists have to be
    // filled again by hand.
    panel.RefreshLists();
    EXPECT_EQ(Rows(panel.GetLinkedDevices()), (std::vector<CDevice*>{b}));
    // Its row is the member at position 1, which ">>" takes out.
    Pick(panel.GetLinkedDevices(), 0, CLinkingPanel::kRemoveDevice);
    // Taking the row number for the member's position would have removed 999 and kept B.
    ASSERT_EQ(Group(0).GetMemberCount(), 1);
    EXPECT_EQ(Group(0).GetMember(0).deviceId, 999);
    // Drawing has to cope with a group whose only member has no device.
    Render();
}

// The link list over a view, for its press and its rename box.
class LinkListTest : public LinkingPanelTest
{
protected:
    // Three links are needed so that row 1, the channel link, has a neighbour on each side. The
    // window must be shown and its events processed before the tests send input to it.
    void SetUp() override
    {
        Command(11);
        Command(12);
        Command(11);
        view.SetPanel(&Panel());
        ASSERT_TRUE(ShowWindow(host(), 800, 600));
        ProcessEvents(&host());
    }
    CHostWindow& host() { return view.GetWindow(); }
    CLinkListControl& List() { return Panel().GetLinkList(); }
    // Counts the posted requests to refresh the main panel. Each match adds one, since true
    // converts to 1.
    int RefreshPosts() const
    {
        int n = 0;
        for (uint32_t m : window.PostedNumbers())
            n += m == UWM_REFRESH_MAIN_PANEL;
        return n;
    }
};

TEST_F(LinkListTest, APressSelectsAndCapturesTheReleaseFrees)
{
    CLinkingPanel& panel = Panel();
    const CRectangle row1 = List().GetRowRect(1);
    // The selection changes on the press already, before any release. The list then holds the
    // capture until the button comes up.
    Mouse(panel, MouseLeftDown, Centre(row1));
    EXPECT_EQ(core->GetSelectedLinkGroup(), 1);
    EXPECT_EQ(panel.GetCapturedControl(), &List());
    EXPECT_TRUE(List().IsPressed());
    // A channel link is current: its pair shows.
    EXPECT_TRUE(panel.GetLinkedChannels().IsVisible());
    Mouse(panel, MouseLeftUp, Centre(row1));
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_FALSE(List().IsPressed());

    // Below the last row nothing is selected.
    Click(panel, {60, 480});
    EXPECT_EQ(core->GetSelectedLinkGroup(), 1);
}

// All steps rename the same link one after another, so each starts from the name the last one
// left: "Channel Link 2" survives Escape, then becomes "Stage", then empty.
TEST_F(LinkListTest, ADoubleClickRenamesTheCurrentGroupInPlace)
{
    struct Step {
        const char* what;
        std::string typed;
        int end; // 0 Enter, 1 Escape, 2 a click elsewhere
        std::string name;
    };
    // The whole name is selected when the box opens, so a single backspace empties it. An empty
    // name is stored like any other.
    const Step steps[] = {
        {"Escape keeps the name", "Gone", 1, "Channel Link 2"},
        {"Enter stores the typed name", "Stage", 0, "Stage"},
        {"the loss of focus stores an empty name", "\b", 2, ""},
    };
    for (const Step& s : steps) {
        // The row is located anew for each step, since the previous one may have changed the list.
        const CPointValue at = Centre(List().GetRowRect(1));
        hostdriver::DoubleClick(host(), Button::Left, {at.x, at.y});
        ProcessEvents(&host());
        EXPECT_EQ(core->GetSelectedLinkGroup(), 1) << s.what;
        const EditBox box = FindEdit(host(), 1067);
        ASSERT_TRUE(box.found) << s.what;
        const CRectangle row = List().GetRowRect(1);
        // The box covers the row and reaches one pixel beyond it on every side.
        EXPECT_EQ(box.rect, (CWindowRect{row.left - 1, row.top - 1, row.right + 1, row.bottom + 1})) << s.what;
        EXPECT_EQ(box.selected, box.text) << s.what;
        EXPECT_TRUE(box.focused) << s.what;
        const std::string before = Group(1).GetName();
        // The double click has already selected the group, so the flag and the posted messages are
        // reset here. What is found afterwards comes from typing and from closing the box.
        core->SetModified(false);
        window.ClearPosted();
        Type(host(), s.typed);
        if (s.end == 0)
            Key(host(), VK_RETURN);
        else if (s.end == 1)
            Key(host(), VK_ESCAPE);
        else
            hostdriver::Click(host(), Button::Left, {790, 590});
        ProcessEvents(&host());
        // The box has to be gone however the editing ended, otherwise the next step would find the
        // old one.
        EXPECT_FALSE(FindEdit(host(), 1067).found) << s.what;
        EXPECT_EQ(Group(1).GetName(), s.name) << s.what;
        // Only Escape discards the text. Enter and the loss of focus both store it, mark the
        // system as modified and ask for a refresh.
        const bool stored = s.end != 1;
        EXPECT_EQ(RefreshPosts() > 0, stored) << s.what;
        EXPECT_EQ(core->IsModified(), stored) << s.what;
        EXPECT_EQ(Group(0).GetName(), "Device Link 1") << s.what;
    }
    // Renaming a link, like changing its members, leaves no undo entry.
    EXPECT_TRUE(core->GetUndoEntries().empty());
}

} // namespace
