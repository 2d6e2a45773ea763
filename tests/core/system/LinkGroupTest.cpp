/*
 * Checks how the core passes a parameter change on through link groups, what else it reads from
 * those groups, and how a group is stored. A change enters through Set and is written to its own
 * device; the group's type and flags and the device's link behaviour then decide which other
 * members get it. The tests read the outcome from each device's setCalls. The fixture supplies the
 * core, and the tests that run tables empty it for each row so that device ids start at 1 again,
 * because members and expectations name those ids. The record and copy tests use CLinkGroup
 * without a core.
 */
#include "tests/support/ByteHelpers.h"
#include "tests/core/system/SystemFixture.h"
#include "core/system/CoreCommandTable.h"

#include <functional>
#include <set>
#include <utility>

namespace {

using LinkGroups = SystemFixture;

// The receivers of a change: (device id, channel) of every write after the source's.
using Receivers = std::set<std::pair<int32_t, int32_t>>;

// One row: a group of devices 1, 2 and 3 and a single change made on one of them. The expected set
// leaves out the device where the change was made.
struct SPropagationCase {
    const char* what;
    int32_t type;
    uint32_t flags;
    int behaviour; // what the first member's device answers
    int32_t device;
    int32_t channel;
    int32_t object;
    int32_t parameter;
    Receivers expected;
    bool warns = false;
};

// Members of device and channel groups are told apart by device and channel, so the other fields
// stay 0. Device groups use the default channel.
CParameterAddress Member(int32_t id, int32_t channel = 0)
{
    return CParameterAddress(id, channel, 0, 0, 0, 0);
}

} // namespace

TEST_F(LinkGroups, PropagationPassesWhatTheTypeFlagsAndSourceAllow)
{
    using namespace ObjectNumber;
    constexpr int32_t kDevice = CLinkGroup::kDeviceGroup;
    constexpr int32_t kChannel = CLinkGroup::kChannelGroup;
    constexpr uint32_t kAll = CLinkGroup::kLinkAll;
    constexpr uint32_t kExcept = CLinkGroup::kLinkAllExcept;
    constexpr int kLinked = LinkBehaviour::Linked;
    constexpr int kLocal = LinkBehaviour::Local;
    // Device 1 (the first member) has 4 inputs, device 2 only 2: channel 3
    // counts as an input by the first member's count, whoever changed.
    const Receivers others1 = {{2, 1}, {3, 1}};
    // Channel 6 lies beyond the first member's 4 inputs and is therefore an output; channel 1 in
    // the set above is an input.
    const Receivers others6 = {{2, 6}, {3, 6}};
    // Under kAll the source's answer decides. Under kExcept the ticked boxes decide instead,
    // except for a device-level change, which still asks the source. With kExcept | 0x4 a gain on
    // channel 1 is held back, because 1 is below 4 inputs and 0x4 covers input gains, while the
    // same gain on channel 6 passes. Most kinds of object have separate bits for inputs and
    // outputs, but 0x80 holds back the matrix on both sides.
    const SPropagationCase cases[] = {
        {"linked gain", kDevice, kAll, kLinked, 1, 1, Gain, 0, others1},
        {"from another member", kDevice, kAll, kLinked, 3, 1, Gain, 0, {{1, 1}, {2, 1}}},
        {"source keeps it local", kDevice, kAll, kLocal, 1, 1, Gain, 0, {}},
        {"local with warning", kDevice, kAll, LinkBehaviour::LocalWithWarning, 1, 1, Gain, 0, {}, true},
        {"phase never", kDevice, kAll, kLinked, 1, 1, Gain, 2, {}},
        {"phase never, by exception either", kDevice, kExcept, kLinked, 1, 1, Gain, 2, {}},
        {"device level, linked", kDevice, kAll, kLinked, 1, -1, 0, 9, {{2, -1}, {3, -1}}},
        {"except nothing ignores the source", kDevice, kExcept, kLocal, 1, 1, Gain, 0, others1},
        {"except: device level asks the source", kDevice, kExcept, kLocal, 1, -1, 0, 9, {}},
        {"except input gains: input", kDevice, kExcept | 0x4, kLinked, 1, 1, Gain, 0, {}},
        {"except input gains: output", kDevice, kExcept | 0x4, kLinked, 1, 6, Gain, 0, others6},
        {"input by the first member's count", kDevice, kExcept | 0x4, kLinked, 2, 3, Gain, 0, {}},
        {"except output gains: output", kDevice, kExcept | 0x100, kLinked, 1, 6, Gain, 0, {}},
        {"except output gains: input", kDevice, kExcept | 0x100, kLinked, 1, 1, Gain, 0, others1},
        {"except input compressors", kDevice, kExcept | 0x8, kLinked, 1, 1, Compressor, 1, {}},
        {"compressors on outputs pass", kDevice, kExcept | 0x8, kLinked, 1, 6, Compressor, 1, others6},
        {"except input EQ", kDevice, kExcept | 0x10, kLinked, 1, 1, Filter, 1, {}},
        {"except output EQ", kDevice, kExcept | 0x400, kLinked, 1, 6, Filter, 1, {}},
        {"input EQ bit spares outputs", kDevice, kExcept | 0x10, kLinked, 1, 6, Filter, 1, others6},
        {"except input delays", kDevice, kExcept | 0x20, kLinked, 1, 1, Delay, 0, {}},
        {"except output delays", kDevice, kExcept | 0x800, kLinked, 1, 6, Delay, 0, {}},
        {"except input DEQ", kDevice, kExcept | 0x40, kLinked, 1, 1, DynamicEq, 0, {}},
        {"except output DEQ", kDevice, kExcept | 0x1000, kLinked, 1, 6, DynamicEq, 0, {}},
        {"except input GEQ", kDevice, kExcept | 0x2000, kLinked, 1, 1, GraphicEq, 0, {}},
        {"GEQ on outputs pass", kDevice, kExcept | 0x2000, kLinked, 1, 6, GraphicEq, 0, others6},
        {"except matrix: input", kDevice, kExcept | 0x80, kLinked, 1, 1, Matrix, 0, {}},
        {"except matrix: output", kDevice, kExcept | 0x80, kLinked, 1, 6, Matrix, 0, {}},
        {"except output limiters", kDevice, kExcept | 0x200, kLinked, 1, 6, Limiter, 0, {}},
        {"limiters on inputs pass", kDevice, kExcept | 0x200, kLinked, 1, 1, Limiter, 0, others1},
        {"a negative channel is an output", kDevice, kExcept | 0x100, kLinked, 1, -5, Gain, 0, {}},
        {"channel group maps channels", kChannel, kAll, kLinked, 1, 2, Gain, 0, {{2, 5}, {3, 2}}},
        {"channel group, from the middle", kChannel, kAll, kLinked, 2, 5, Gain, 0, {{1, 2}, {3, 2}}},
        {"channel group, other channel", kChannel, kAll, kLinked, 1, 3, Gain, 0, {}},
        {"channel group, local", kChannel, kAll, kLocal, 1, 2, Gain, 0, {}},
        {"channel group never warns", kChannel, kAll, LinkBehaviour::LocalWithWarning, 1, 2, Gain, 0, {}},
        {"object groups link nothing", CLinkGroup::kObjectGroup, kAll, kLinked, 1, 1, Gain, 0, {}},
        {"parameter groups link nothing", CLinkGroup::kParameterGroup, kAll, kLinked, 1, 1, Gain, 0, {}},
    };

    for (const SPropagationCase& c : cases) {
        SCOPED_TRACE(c.what);
        // The order matters: the old devices and groups go first, then the file properties are
        // reset, and only then are devices added, so that they get ids 1, 2 and 3.
        core->NewSystem(false);
        core->SetFileProperties(CFileProperties()); // ids from 1 again
        window.boxes.clear();
        // A braced list is evaluated from left to right, so devices[0] has id 1. The core owns the
        // devices, and the pointers last until the next row empties the system.
        CTestDevice* devices[] = {&Add(), &Add(), &Add()};
        devices[0]->numInputs = 4;
        devices[1]->numInputs = 2;
        // Every row with a behaviour other than linked also makes its change on device 1, so there
        // the first member and the source are the same device.
        devices[0]->linkBehaviour = c.behaviour;
        auto group = std::make_unique<CLinkGroup>(c.type);
        group->SetFlags(c.flags);
        if (c.type == kChannel) {
            // The members sit on different channels, so a change has to be translated: channel 2
            // of device 1 becomes channel 5 of device 2 and channel 2 of device 3. Channel 3 of
            // device 1 is no member and goes nowhere.
            for (const CParameterAddress& m : {Member(1, 2), Member(2, 5), Member(3, 2)})
                group->AddMember(m);
        } else {
            for (int32_t id : {1, 2, 3})
                group->AddMember(Member(id));
        }
        core->AppendLinkGroup(std::move(group));

        const CParameterAddress address(c.device, c.channel, c.object, c.parameter, 0, 0);
        Set(CParameterValue(address, -450));

        // A set, because the order in which the members are written does not matter here.
        Receivers received;
        for (CTestDevice* d : devices) {
            for (const auto& call : d->setCalls) {
                // This is the write to the source itself. A passed-on write names another device,
                // so its address always differs.
                if (call.value.address == address)
                    continue;
                received.emplace(call.value.address.deviceId, call.value.address.channel);
                // Only the device and the channel change hands.
                EXPECT_EQ(call.value.address.object, c.object);
                EXPECT_EQ(call.value.address.parameter, c.parameter);
                EXPECT_EQ(call.value.level, -450);
            }
        }
        EXPECT_EQ(received, c.expected);
        // The warning appears once for the change, not once for each device that is left out.
        EXPECT_EQ(window.boxes.size(), c.warns ? 1u : 0u);
        if (c.warns) {
            EXPECT_EQ(window.boxes[0].text, "This function will not be executed on linked devices");
        }
    }
}

TEST_F(LinkGroups, DevicesAndChannelsAreLinkedByTheirGroups)
{
    CTestDevice& a = Add();
    CTestDevice& b = Add();
    CTestDevice& c = Add();
    CTestDevice& d = Add();
    // Each group has a single member, so the answers below rest on membership alone and need no
    // partner to link to.
    auto devices = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
    devices->AddMember(Member(1));
    auto channels = std::make_unique<CLinkGroup>(CLinkGroup::kChannelGroup);
    channels->AddMember(Member(2, 3));
    auto objects = std::make_unique<CLinkGroup>(CLinkGroup::kObjectGroup);
    objects->AddMember(Member(3, 1));
    core->AppendLinkGroup(std::move(devices));
    core->AppendLinkGroup(std::move(channels));
    core->AppendLinkGroup(std::move(objects));

    EXPECT_TRUE(CCore::IsDeviceLinked(&a));
    EXPECT_TRUE(CCore::IsDeviceLinked(&b));
    EXPECT_TRUE(CCore::IsDeviceLinked(&c)); // any group counts
    EXPECT_FALSE(CCore::IsDeviceLinked(&d));
    EXPECT_FALSE(CCore::IsDeviceLinked(nullptr));

    EXPECT_TRUE(CCore::IsChannelLinked(&a, 7)); // the whole device is linked
    EXPECT_TRUE(CCore::IsChannelLinked(&b, 3));
    // Device b counts as linked, but a channel group links only the channels it lists, here
    // channel 3.
    EXPECT_FALSE(CCore::IsChannelLinked(&b, 2));
    EXPECT_FALSE(CCore::IsChannelLinked(&c, 1)); // object groups link no channel
    EXPECT_FALSE(CCore::IsChannelLinked(&d, 0));
    EXPECT_FALSE(CCore::IsChannelLinked(nullptr, 0));
}

TEST_F(LinkGroups, ARemovedDeviceLeavesEveryGroupWithAllItsMembers)
{
    Add();
    Add();
    auto channels = std::make_unique<CLinkGroup>(CLinkGroup::kChannelGroup);
    // Device 2 comes first and also twice in a row at the end, so a removal that skips the entry
    // after an erased one would leave a member behind.
    for (const CParameterAddress& m : {Member(2, 0), Member(1, 4), Member(2, 7), Member(2, 1)})
        channels->AddMember(m);
    auto devices = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
    devices->AddMember(Member(2));
    core->AppendLinkGroup(std::move(channels));
    core->AppendLinkGroup(std::move(devices));

    core->RemoveDeviceFromLinkGroups(2);
    ASSERT_EQ(core->GetLinkGroup(0)->GetMemberCount(), 1);
    EXPECT_EQ(core->GetLinkGroup(0)->GetMember(0), Member(1, 4));
    EXPECT_EQ(core->GetLinkGroup(1)->GetMemberCount(), 0); // the group itself stays
    EXPECT_EQ(core->GetLinkGroups().size(), 2u);
    // The device itself is still in the system, since only its group memberships were taken away.
    EXPECT_FALSE(CCore::IsDeviceLinked(Device(2)));
}

// A passed-on change goes to devices only, and a write that takes its group
// or a member away ends what is left of it; the other groups still pass it.
TEST_F(LinkGroups, APassedOnChangeNeverReachesTheCoreAndEndsWithItsGroup)
{
    // The parameter has the number of a core command but is addressed to device 1, where it is an
    // ordinary setting. If it were passed on with the core's own id, the core would carry it out
    // and delete the selected group.
    const CParameterAddress deleteGroup(1, kDeviceLevelChannel, 0,
                                        static_cast<int32_t>(ECoreCommand::DeleteSelectedLinkGroup), 0, 0);
    // Device 2's write changes the groups while the change is still being passed on. Removing
    // member index 2 takes out device 3, so only device 2 has received it. With groups {1, 2} and
    // {1, 3}, deleting the first moves the second to index 0, and it must still be found and reach
    // device 3.
    const struct {
        const char* what;
        std::vector<std::vector<int32_t>> groups; // member ids
        std::function<void(CCore&)> onDevice2;     // what device 2's write does
        Receivers expected;
        std::size_t groupsLeft;
    } cases[] = {
        {"the core's own id as a member", {{1, kCoreDeviceId, 2}}, nullptr, {{2, -1}}, 1},
        {"no device as a member", {{1, kNoDeviceId, 7, 2}}, nullptr, {{2, -1}}, 1},
        {"the group deleted", {{1, 2, 3}}, [](CCore& c) { c.DeleteLinkGroup(0); }, {{2, -1}}, 0},
        {"a later member removed", {{1, 2, 3}}, [](CCore& c) { c.GetLinkGroup(0)->RemoveMember(2); },
         {{2, -1}}, 1},
        {"an earlier group deleted", {{1, 2}, {1, 3}}, [](CCore& c) { c.DeleteLinkGroup(0); },
         {{2, -1}, {3, -1}}, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core->NewSystem(false);
        core->SetFileProperties(CFileProperties());
        window.boxes.clear();
        CTestDevice* devices[] = {&Add(), &Add(), &Add()};
        for (const auto& ids : c.groups) {
            auto group = std::make_unique<CLinkGroup>(CLinkGroup::kDeviceGroup);
            group->SetFlags(CLinkGroup::kLinkAll);
            for (int32_t id : ids)
                group->AddMember(Member(id, kDeviceLevelChannel));
            core->AppendLinkGroup(std::move(group));
        }
        if (c.onDevice2) {
            // The callback refers to this row and runs inside Set, in the middle of the passing
            // on.
            devices[1]->onSet = [this, &c](const CParameterValue&) {
                // Once a group is gone the counts differ, so a further write to device 2 would not
                // delete a second one.
                if (core->GetLinkGroups().size() == c.groups.size())
                    c.onDevice2(*core);
            };
        }
        // Gives the delete command something to act on, so that the core running it would show in
        // groupsLeft.
        core->SetSelectedLinkGroup(0);

        Set(CParameterValue(deleteGroup, 5));

        Receivers received;
        for (CTestDevice* d : devices) {
            for (const auto& call : d->setCalls) {
                // Leaves out the write on device 1 that started it all.
                if (call.value.address != deleteGroup)
                    received.emplace(call.value.address.deviceId, call.value.address.channel);
            }
        }
        EXPECT_EQ(received, c.expected);
        EXPECT_EQ(core->GetLinkGroups().size(), c.groupsLeft);
        EXPECT_FALSE(core->IsOnline());
        EXPECT_TRUE(window.boxes.empty());
    }
}

// Fixes the stored layout, so that a change to the order or width of a field fails here and not
// when an existing file is opened.
TEST(LinkGroupRecord, IsWrittenAndReadByteForByte)
{
    CLinkGroup group(CLinkGroup::kChannelGroup);
    group.AddMember(CParameterAddress(1, 2, 0, 0, 0, 0));
    // Every field has its own value, so two that were swapped would show in the bytes.
    group.AddMember(CParameterAddress(7, -1, 3, 4, 5, 6));
    group.SetName("Ch");
    group.SetFlags(0x2006);
    const Bytes expected = Hex({
        0x01, 0x00, 0x00, 0x00,                         // archive version
        0x01, 0x00, 0x00, 0x00,                         // record version
        0x01, 0x00, 0x00, 0x00,                         // type: channel group
        0x02, 0x00, 0x00, 0x00,                         // member count
        0x01, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x00, // address record: version, device 1
        0x02, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // channel 2, object 0
        0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, // parameter, index
        0x00, 0x00, 0x00, 0x00,                         // sub
        0x01, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, // version, device 7
        0xFF, 0xFF, 0xFF, 0xFF, 0x03, 0x00, 0x00, 0x00, // channel -1, object 3
        0x04, 0x00, 0x00, 0x00, 0x05, 0x00, 0x00, 0x00, // parameter 4, index 5
        0x06, 0x00, 0x00, 0x00,                         // sub 6
        0x01, 0x00, 0x00, 0x00, 0x02, 0x00, 0x00, 0x00, // name record: version, length
        'C', 'h',                                       //
        0x06, 0x20, 0x00, 0x00,                         // flags
    });
    // Serialize works in both directions: an archive built empty takes the bytes, and one built
    // over existing bytes supplies them.
    CXPArchive out;
    EXPECT_TRUE(group.Serialize(out));
    EXPECT_EQ(Written(out), expected);

    // Read back into a group that already has a member: the members append.
    CLinkGroup read(CLinkGroup::kDeviceGroup);
    read.AddMember(CParameterAddress(9, 0, 0, 0, 0, 0));
    CXPArchive in(expected.data(), expected.size());
    EXPECT_TRUE(read.Serialize(in));
    EXPECT_EQ(read.GetType(), CLinkGroup::kChannelGroup);
    // One member from before and two from the record. Type, name and flags are replaced, unlike
    // the members.
    ASSERT_EQ(read.GetMemberCount(), 3);
    EXPECT_EQ(read.GetMember(1), CParameterAddress(1, 2, 0, 0, 0, 0));
    EXPECT_EQ(read.GetMember(2), CParameterAddress(7, -1, 3, 4, 5, 6));
    EXPECT_EQ(read.GetName(), "Ch");
    EXPECT_EQ(read.GetFlags(), 0x2006u);

    // Another version reads nothing; a count beyond the stream stops at its end.
    const Bytes version2 = Hex({0x01, 0, 0, 0, 0x02, 0, 0, 0, 0x01, 0, 0, 0});
    CLinkGroup untouched(CLinkGroup::kObjectGroup);
    CXPArchive in2(version2.data(), version2.size());
    EXPECT_FALSE(untouched.Serialize(in2));
    EXPECT_EQ(untouched.GetType(), CLinkGroup::kObjectGroup);
    // Two version numbers of 4 bytes each were read, and the type after them was not, which is why
    // the group keeps its own.
    EXPECT_EQ(in2.GetPosition(), 8);

    // The bytes end right after the count, so there is not even one member to read; the call
    // returns false and the group stays empty.
    const Bytes hostile = Hex({0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x00, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF});
    CLinkGroup damaged(CLinkGroup::kDeviceGroup);
    CXPArchive in3(hostile.data(), hostile.size());
    EXPECT_FALSE(damaged.Serialize(in3));
    EXPECT_EQ(damaged.GetMemberCount(), 0);
}

namespace {

// A section is left out only when the flags hold both 0x2 and that section's bit. With 0x2 | 0x4
// section 0x4 is left out and 0x100 is copied, and with 0x1 | 0x4 even 0x4 is copied. 0x3FFC sets
// every bit from 0x4 to 0x2000, so it includes 0x80.
TEST(LinkGroupCopies, OnlyALinkAllExceptGroupLeavesTheSectionsItTicks)
{
    struct SCase {
        uint32_t flags;
        uint32_t section;
        bool copies;
    };
    const SCase cases[] = {
        {0x1 | 0x4, 0x4, true},        // "Link All" copies every section, ticked or not
        {0x0 | 0x400, 0x400, true},    // neither rule: the ticks mean nothing
        {0x2 | 0x4, 0x4, false},       // "Link All Except" with "Input Gains"
        {0x2 | 0x4, 0x100, true},      // ... copies the output gains
        {0x2 | 0x1000, 0x1000, false}, // "Output DEQ"
        {0x2 | 0x2000, 0x2000, false}, // "Input GEQ"
        {0x2 | 0x3FFC, 0x80, false},   // every box ticked
        {0x2, 0x80, true},             // no box ticked
    };
    // CopiesSection works on the two numbers alone, so no group has to be built; the flags are
    // printed in hex to match the table.
    for (const SCase& c : cases)
        EXPECT_EQ(CLinkGroup::CopiesSection(c.flags, c.section), c.copies) << std::hex << c.flags << " " << c.section;
}

} // namespace
