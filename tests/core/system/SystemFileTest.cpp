#include "core/codec/TextHelpers.h"
#include "tests/support/ByteHelpers.h"
#include "tests/core/system/SystemFixture.h"

#include <csignal>
#include <filesystem>
#include <sstream>

#include <sys/resource.h>
#include <sys/stat.h>

namespace {

// A small system written out by hand: two devices, a link group, two racks
// and a snapshot. Every integer is little-endian.

// The archive version 1, then the file version.
Bytes Header(uint8_t version)
{
    return Hex({0x01, 0, 0, 0, version, 0, 0, 0});
}

// Version 1, flag A 2, flag B 1, C 0x11223344, the raw bytes D AA BB CC DD,
// E 7, next device id 9.
const Bytes kProperties = Hex({0x01, 0, 0, 0, 0x02, 0x01, 0x44, 0x33, 0x22, 0x11, 0xAA, 0xBB, 0xCC, 0xDD,
                               0x07, 0, 0, 0, 0x09, 0, 0, 0});

// Two devices, each its model code and id, then its record: version 1, the
// name as a plain string, the model code. 301 "Left" id 1, 302 "Right" id 2.
const Bytes kDevices = Hex({0x02, 0, 0, 0,
                            0x2D, 0x01, 0, 0, 0x01, 0, 0, 0,
                            0x01, 0, 0, 0, 0x04, 0, 0, 0, 'L', 'e', 'f', 't', 0x2D, 0x01, 0, 0,
                            0x2E, 0x01, 0, 0, 0x02, 0, 0, 0,
                            0x01, 0, 0, 0, 0x05, 0, 0, 0, 'R', 'i', 'g', 'h', 't', 0x2E, 0x01, 0, 0});

// One device group (type 0) of both devices as a whole (channel -1), the
// name "Device Link 1" as a string record, flags 1.
const Bytes kLinkGroups = Hex({0x01, 0, 0, 0,
                               0x01, 0, 0, 0, 0x00, 0, 0, 0, 0x02, 0, 0, 0,
                               0x01, 0, 0, 0, 0x01, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 0, 0,
                               0x01, 0, 0, 0, 0x02, 0, 0, 0, 0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0, 0, 0, 0,
                               0, 0, 0, 0, 0, 0, 0, 0,
                               0x01, 0, 0, 0, 0x0D, 0, 0, 0, 'D', 'e', 'v', 'i', 'c', 'e', ' ', 'L', 'i', 'n', 'k',
                               ' ', '1',
                               0x01, 0, 0, 0});

// Two racks: "Stage" open with device 2, "Desk" collapsed with device 1.
const Bytes kRacks = Hex({0x02, 0, 0, 0,
                          0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x05, 0, 0, 0, 'S', 't', 'a', 'g', 'e', 0x00, 0x00,
                          0x01, 0, 0, 0, 0x02, 0, 0, 0,
                          0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x04, 0, 0, 0, 'D', 'e', 's', 'k', 0x01, 0x00,
                          0x01, 0, 0, 0, 0x01, 0, 0, 0});

// One snapshot: its identifier record (bytes 00 to 0F), one blob (device
// id 1, then the blob record: version 1, id 1, flag 1, length 3, 0A 0B 0C)
// and the name "Snapshot 1".
const Bytes kSnapshots = Hex({0x01, 0, 0, 0,
                              0x01, 0, 0, 0,
                              0x01, 0, 0, 0, 0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0A,
                              0x0B, 0x0C, 0x0D, 0x0E, 0x0F,
                              0x01, 0, 0, 0,
                              0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0x03, 0, 0, 0, 0x0A, 0x0B, 0x0C,
                              0x01, 0, 0, 0, 0x0A, 0, 0, 0, 'S', 'n', 'a', 'p', 's', 'h', 'o', 't', ' ', '1'});

const Bytes kNoRacks = Hex({0, 0, 0, 0});

Bytes Version4()
{
    return Concat({Header(4), kProperties, kDevices, kLinkGroups, kRacks, kSnapshots});
}

// A part with some of its bytes overwritten.
Bytes Patched(Bytes part, std::size_t at, const Bytes& with)
{
    std::copy(with.begin(), with.end(), part.begin() + static_cast<std::ptrdiff_t>(at));
    return part;
}

struct SRack {
    std::string name;
    std::vector<int32_t> ids;
    bool operator==(const SRack&) const = default;
};

std::ostream& operator<<(std::ostream& out, const SRack& rack)
{
    out << rack.name << " {";
    for (int32_t id : rack.ids)
        out << ' ' << id;
    return out << " }";
}

// The message, and the file's path on a line of its own.
std::string Damaged(const CString& path) { return "Error opening file, aborting\n" + StringFromCString(path); }

class SystemFile : public SystemFixture
{
protected:
    CString PathOf(const std::string& name) const { return Utf8ToCString((temp.Path() / name).string()); }

    CString WriteFile(const std::string& name, const Bytes& bytes) const
    {
        std::ofstream(temp.Path() / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        return PathOf(name);
    }

    std::vector<SRack> Racks() const
    {
        std::vector<SRack> racks;
        for (const auto& rack : core->GetRacks()) {
            SRack r{rack->GetName(), {}};
            for (const CDevice* device : rack->GetDevices())
                r.ids.push_back(device->GetId());
            racks.push_back(r);
        }
        return racks;
    }

    // Everything a failed open must leave as it was, the objects themselves
    // included.
    std::string Describe() const
    {
        std::ostringstream out;
        for (const auto& device : core->GetDevices())
            out << device.get() << ' ' << device->GetId() << ' ' << device->GetName() << '\n';
        for (const auto& rack : core->GetRacks())
            out << rack.get() << ' ' << rack->GetName() << ' ' << rack->GetDevices().size() << '\n';
        out << core->GetLinkGroups().size() << ' ' << core->GetSnapshots().size() << ' '
            << StringFromCString(core->GetPath()) << ' ' << core->IsModified() << ' '
            << core->GetFileProperties().GetNextId() << ' ' << core->GetUndoEntries().size();
        return out.str();
    }

    // A system of its own to spoil: one device with an undo entry, saved,
    // then changed.
    void MakeCurrentSystem()
    {
        Add(TestModel::Kora, true);
        ASSERT_TRUE(core->SaveSystemFile(PathOf("current.qsy")));
        core->SetModified(true);
        window.ClearPosted();
        window.recentFiles.clear();
    }

    // A core of its own whose system files may be at most limit bytes.
    void UseSystemFileLimit(std::size_t limit)
    {
        core.reset();
        CCoreEnvironment environment;
        environment.systemFileLimit = limit;
        core = std::make_unique<CCore>(m_registry, std::move(environment));
        core->SetMainWindow(&window);
        window.boxes.clear();
    }

    CTempDir temp;
};

} // namespace

TEST_F(SystemFile, SystemFileReadsVersion4AndWritesItBackByteForByte)
{
    const Bytes file = Version4();
    const CString path = WriteFile("system.qsy", file);
    Add(); // a system before: opening replaces it and empties the undo stacks
    Add(TestModel::Selva, true);
    ASSERT_TRUE(core->CanUndo());
    window.ClearPosted();

    ASSERT_TRUE(core->OpenSystemFile(path));
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_EQ(core->GetPath(), path);
    EXPECT_FALSE(core->IsModified());
    EXPECT_FALSE(core->CanUndo());
    EXPECT_EQ(window.PostedNumbers(), (std::vector<uint32_t>{1047, 1048, 1037, 1046}));

    const CFileProperties& properties = core->GetFileProperties();
    EXPECT_EQ(properties.flagA, 2);
    EXPECT_EQ(properties.flagB, 1);
    EXPECT_EQ(properties.valueC, 0x11223344);
    EXPECT_EQ(properties.rawD, (std::array<uint8_t, 4>{0xAA, 0xBB, 0xCC, 0xDD}));
    EXPECT_EQ(properties.valueE, 7);
    EXPECT_EQ(properties.GetNextId(), 9);

    ASSERT_EQ(core->GetDevices().size(), 2u);
    EXPECT_EQ(core->GetDevices()[0]->GetName(), "Left");
    EXPECT_EQ(core->GetDevices()[0]->GetModelCode(), 301);
    EXPECT_EQ(core->GetDevices()[0]->GetId(), 1);
    EXPECT_EQ(core->GetDevices()[1]->GetName(), "Right");
    EXPECT_EQ(core->GetDevices()[1]->GetModelCode(), 302);
    EXPECT_EQ(core->GetDevices()[1]->GetId(), 2);
    EXPECT_TRUE(core->GetDevices()[0]->GetIpAddress().empty());

    ASSERT_EQ(core->GetLinkGroups().size(), 1u);
    const CLinkGroup& group = *core->GetLinkGroups()[0];
    EXPECT_EQ(group.GetType(), CLinkGroup::kDeviceGroup);
    EXPECT_EQ(group.GetName(), "Device Link 1");
    EXPECT_EQ(group.GetFlags(), 1u);
    ASSERT_EQ(group.GetMemberCount(), 2);
    EXPECT_EQ(group.GetMember(1), CParameterAddress(2, -1, 0, 0, 0, 0));

    EXPECT_EQ(Racks(), (std::vector<SRack>{{"Stage", {2}}, {"Desk", {1}}}));
    EXPECT_FALSE(core->GetRacks()[0]->IsCollapsed());
    EXPECT_TRUE(core->GetRacks()[1]->IsCollapsed());

    ASSERT_EQ(core->GetSnapshots().size(), 1u);
    const CSnapshot& snapshot = *core->GetSnapshots()[0];
    EXPECT_EQ(snapshot.GetName(), "Snapshot 1");
    EXPECT_EQ(Bytes(snapshot.GetIdentifier().begin(), snapshot.GetIdentifier().end()),
              Hex({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    ASSERT_EQ(snapshot.GetBlobs().size(), 1u);
    EXPECT_EQ(snapshot.GetBlobs()[0]->deviceId, 1);
    EXPECT_EQ(snapshot.GetBlobs()[0]->data, Hex({0x0A, 0x0B, 0x0C}));

    // Only wall panels hear of the other devices' models, and neither is one.
    EXPECT_TRUE(Device(1)->remoteItemModels.empty());
    EXPECT_TRUE(Device(2)->remoteItemModels.empty());

    // Written back unchanged, undo stacks untouched.
    core->SetModified(true);
    const CString copy = PathOf("copy.qsy");
    ASSERT_TRUE(core->SaveSystemFile(copy));
    EXPECT_EQ(ReadFileBytes(temp.Path() / "copy.qsy"), file);
    EXPECT_EQ(core->GetPath(), copy);
    EXPECT_FALSE(core->IsModified());
    EXPECT_FALSE(core->CanUndo());
    EXPECT_FALSE(core->CanRedo());
}

// Each wall panel hears once of every other device's id, MAC and model; the
// other devices hear nothing.
TEST_F(SystemFile, OpeningTellsEachWallPanelTheOtherDevicesModels)
{
    const int32_t models[] = {TestModel::Zepa, TestModel::Selva, TestModel::Ivra, TestModel::Kora};
    for (size_t i = 0; i < std::size(models); ++i)
        Add(models[i]).SetMac(MacEndingIn(static_cast<uint8_t>(i + 1)));
    const CString path = PathOf("walls.qsy");
    ASSERT_TRUE(core->SaveSystemFile(path));
    ASSERT_TRUE(core->OpenSystemFile(path));

    ASSERT_EQ(core->GetDevices().size(), std::size(models));
    for (size_t i = 0; i < std::size(models); ++i) {
        const auto& heard = static_cast<CTestDevice&>(*core->GetDevices()[i]).remoteItemModels;
        if (models[i] != TestModel::Zepa && models[i] != TestModel::Ivra) {
            EXPECT_TRUE(heard.empty()) << models[i];
            continue;
        }
        ASSERT_EQ(heard.size(), std::size(models) - 1) << models[i];
        size_t h = 0;
        for (size_t j = 0; j < std::size(models); ++j) {
            if (j == i)
                continue;
            const CDevice& other = *core->GetDevices()[j];
            EXPECT_EQ(heard[h].deviceId, other.GetId());
            EXPECT_EQ(heard[h].mac, other.GetMac());
            EXPECT_EQ(heard[h].modelCode, models[j]);
            ++h;
        }
    }
}

TEST_F(SystemFile, SystemFileReadsOlderVersionsAndKeepsAFirstRack)
{
    const std::vector<SRack> mainRack = {{"Main Rack", {1, 2}}};
    const std::vector<SRack> fileRacks = {{"Stage", {2}}, {"Desk", {1}}};
    const struct {
        const char* what;
        Bytes file;
        std::size_t linkGroups;
        std::vector<SRack> racks;
        std::size_t snapshots;
    } cases[] = {
        {"version 0", Concat({Header(0), kProperties, kDevices}), 0, mainRack, 0},
        {"version 1", Concat({Header(1), kProperties, kDevices}), 0, mainRack, 0},
        {"version 2", Concat({Header(2), kProperties, kDevices, kLinkGroups}), 1, mainRack, 0},
        {"version 3", Concat({Header(3), kProperties, kDevices, kLinkGroups, kRacks}), 1, fileRacks, 0},
        {"version 3 without racks", Concat({Header(3), kProperties, kDevices, kLinkGroups, kNoRacks}), 1, mainRack,
         0},
        {"version 4 without racks", Concat({Header(4), kProperties, kDevices, kLinkGroups, kNoRacks, kSnapshots}), 1,
         mainRack, 1},
        {"version 4", Version4(), 1, fileRacks, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        core->NewSystem(false);
        ASSERT_TRUE(core->OpenSystemFile(WriteFile("old.qsy", c.file)));
        EXPECT_TRUE(window.boxes.empty());
        ASSERT_EQ(core->GetDevices().size(), 2u);
        EXPECT_EQ(core->GetDevices()[1]->GetName(), "Right");
        EXPECT_EQ(core->GetFileProperties().GetNextId(), 9);
        EXPECT_EQ(core->GetLinkGroups().size(), c.linkGroups);
        EXPECT_EQ(Racks(), c.racks);
        EXPECT_EQ(core->GetSnapshots().size(), c.snapshots);
        // The first rack takes new devices, whatever the file held.
        EXPECT_EQ(Add().GetId(), 9);
        EXPECT_EQ(Racks()[0].ids.back(), 9);
    }
}

TEST_F(SystemFile, ALaterVersionIsRefusedWithItsNumberAndChangesNothing)
{
    MakeCurrentSystem();
    const std::string before = Describe();
    const Bytes file = Concat({Header(5), kProperties, kDevices, kLinkGroups, kRacks, kSnapshots});

    EXPECT_FALSE(core->OpenSystemFile(WriteFile("new.qsy", file)));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Cannot open file (probably created in a more recent version) - ulVersion = 5");
    EXPECT_FALSE(window.boxes[0].okCancel);
    EXPECT_EQ(Describe(), before);
}

TEST_F(SystemFile, ACutOrDamagedFileIsRefusedAndTheCurrentSystemStays)
{
    MakeCurrentSystem();
    const std::string before = Describe();
    const Bytes whole = Version4();

    std::vector<std::pair<std::string, Bytes>> files;
    for (std::size_t length = 0; length < whole.size(); ++length)
        files.emplace_back("cut at " + std::to_string(length), Bytes(whole.begin(), whole.begin() + length));
    const auto with = [](Bytes properties, Bytes devices, Bytes groups, Bytes racks, Bytes snapshots) {
        return Concat({Header(4), properties, devices, groups, racks, snapshots});
    };
    files.emplace_back("file properties of version 2",
                       with(Patched(kProperties, 0, {2}), kDevices, kLinkGroups, kRacks, kSnapshots));
    files.emplace_back("a device count beyond reason",
                       with(kProperties, Patched(kDevices, 0, Hex({0xFF, 0xFF, 0xFF, 0xFF})), kLinkGroups, kRacks,
                            kSnapshots));
    files.emplace_back("a model code that makes no device",
                       with(kProperties, Patched(kDevices, 4, Hex({0xE7, 0x03})), kLinkGroups, kRacks, kSnapshots));
    files.emplace_back("two devices of one id",
                       with(kProperties, Patched(kDevices, 32, {1}), kLinkGroups, kRacks, kSnapshots));
    files.emplace_back("a device of the core's own id",
                       with(kProperties, Patched(kDevices, 8, Hex({0xFE, 0xFF, 0xFF, 0xFF})), kLinkGroups, kRacks,
                            kSnapshots));
    files.emplace_back("a device record naming another model",
                       with(kProperties, Patched(kDevices, 24, {0x2E}), kLinkGroups, kRacks, kSnapshots));
    files.emplace_back("a device record of version 2",
                       with(kProperties, Patched(kDevices, 12, {2}), kLinkGroups, kRacks, kSnapshots));
    files.emplace_back("a name longer than the file",
                       with(kProperties, Patched(kDevices, 16, Hex({0xFF, 0xFF, 0xFF, 0x7F})), kLinkGroups, kRacks,
                            kSnapshots));
    files.emplace_back("a link group of version 2",
                       with(kProperties, kDevices, Patched(kLinkGroups, 4, {2}), kRacks, kSnapshots));
    files.emplace_back("a rack of version 2",
                       with(kProperties, kDevices, kLinkGroups, Patched(kRacks, 4, {2}), kSnapshots));
    files.emplace_back("a snapshot of version 2",
                       with(kProperties, kDevices, kLinkGroups, kRacks, Patched(kSnapshots, 4, {2})));
    // Records inside records, of another version, in files that would
    // otherwise be read to their end.
    files.emplace_back("a link group member of version 2",
                       with(kProperties, kDevices,
                            Hex({0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x00, 0, 0, 0, 0x01, 0, 0, 0, // one group, one member
                                 0x02, 0, 0, 0,                                               // the member's version
                                 0x01, 0, 0, 0, 0x00, 0, 0, 0, 0x01, 0, 0, 0}),               // empty name, flags 1
                            kRacks, kSnapshots));
    files.emplace_back("a rack name of version 2",
                       with(kProperties, kDevices, kLinkGroups,
                            Hex({0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x02, 0, 0, 0, // one rack, its name's version
                                 0x00, 0x00, 0x01, 0, 0, 0, 0x01, 0, 0, 0}),  // flags, device 1
                            kSnapshots));
    files.emplace_back("a snapshot identifier of version 2",
                       with(kProperties, kDevices, kLinkGroups, kRacks,
                            Hex({0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x02, 0, 0, 0, // one snapshot, its identifier's version
                                 0x00, 0, 0, 0, 0x01, 0, 0, 0, 0x00, 0, 0, 0}))); // no blobs, empty name
    files.emplace_back("a snapshot blob of version 2",
                       with(kProperties, kDevices, kLinkGroups, kRacks,
                            Concat({Hex({0x01, 0, 0, 0, 0x01, 0, 0, 0, 0x01, 0, 0, 0}), Bytes(16, 0x5A),
                                    Hex({0x01, 0, 0, 0, 0x01, 0, 0, 0,   // one blob, of device 1
                                         0x02, 0, 0, 0,                  // the blob's version
                                         0x01, 0, 0, 0, 0x00, 0, 0, 0})}))); // empty name
    files.emplace_back("a blob longer than the file",
                       with(kProperties, kDevices, kLinkGroups, kRacks,
                            Patched(kSnapshots, 45, Hex({0xFF, 0xFF, 0xFF, 0x7F}))));

    for (const auto& [what, bytes] : files) {
        SCOPED_TRACE(what);
        window.boxes.clear();
        EXPECT_FALSE(core->OpenSystemFile(WriteFile("bad.qsy", bytes)));
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text, Damaged(PathOf("bad.qsy")));
        EXPECT_EQ(Describe(), before);
    }
    EXPECT_TRUE(window.recentFiles.empty());

    // A folder in place of the file cannot be read: the same message.
    std::filesystem::create_directory(temp.Path() / "folder.qsy");
    window.boxes.clear();
    EXPECT_FALSE(core->OpenSystemFile(PathOf("folder.qsy")));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, Damaged(PathOf("folder.qsy")));
    EXPECT_EQ(Describe(), before);
}

namespace {

Bytes Le32(int32_t value)
{
    const auto v = static_cast<uint32_t>(value);
    return Hex({static_cast<int>(v & 0xFF), static_cast<int>((v >> 8) & 0xFF), static_cast<int>((v >> 16) & 0xFF),
                static_cast<int>(v >> 24)});
}

// An address record: version 1, device, channel, object, parameter, index, sub.
Bytes MemberRecord(const CParameterAddress& a)
{
    return Concat({Le32(1), Le32(a.deviceId), Le32(a.channel), Le32(a.object), Le32(a.parameter), Le32(a.index),
                   Le32(a.sub)});
}

// Version 4 with two devices of model 301 (ids 1 and 2) and one link group
// "L" of flags 1 with these members; no racks, no snapshots.
Bytes WithOneLinkGroup(int32_t type, const std::vector<CParameterAddress>& members)
{
    const Bytes devices = Hex({0x02, 0, 0, 0,
                               0x2D, 0x01, 0, 0, 0x01, 0, 0, 0,
                               0x01, 0, 0, 0, 0x04, 0, 0, 0, 'L', 'e', 'f', 't', 0x2D, 0x01, 0, 0,
                               0x2D, 0x01, 0, 0, 0x02, 0, 0, 0,
                               0x01, 0, 0, 0, 0x05, 0, 0, 0, 'R', 'i', 'g', 'h', 't', 0x2D, 0x01, 0, 0});
    Bytes group = Concat({Le32(1), Le32(1), Le32(type), Le32(static_cast<int32_t>(members.size()))});
    for (const CParameterAddress& member : members)
        group = Concat({group, MemberRecord(member)});
    group = Concat({group, Hex({0x01, 0, 0, 0, 0x01, 0, 0, 0, 'L', 0x01, 0, 0, 0})});
    return Concat({Header(4), kProperties, devices, group, kNoRacks, Hex({0, 0, 0, 0})});
}

} // namespace

// Only the file's own devices are members, each once: the core's id would
// run its commands with each linked change.
TEST_F(SystemFile, ALinkGroupKeepsOnlyTheFilesOwnDevicesEachOnce)
{
    const auto device = [](int32_t id, int32_t parameter = 0) {
        return CParameterAddress(id, kDeviceLevelChannel, 0, parameter, 0, 0);
    };
    const auto channel = [](int32_t id, int32_t c) { return CParameterAddress(id, c, 0, 0, 0, 0); };
    constexpr int32_t kDevices = CLinkGroup::kDeviceGroup;
    const struct {
        const char* what;
        int32_t type;
        std::vector<CParameterAddress> members;
        std::vector<CParameterAddress> kept;
    } cases[] = {
        {"the core's own id", kDevices, {device(1), device(kCoreDeviceId, 16), device(2)}, {device(1), device(2)}},
        {"ids of no device of the file", kDevices, {device(7), device(1), device(kNoDeviceId), device(2)},
         {device(1), device(2)}},
        {"a device twice", kDevices, {device(1), device(2), device(1, 16)}, {device(1), device(2)}},
        {"a channel twice", CLinkGroup::kChannelGroup, {channel(1, 2), channel(2, 5), channel(1, 2), channel(1, 3)},
         {channel(1, 2), channel(2, 5), channel(1, 3)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        window.boxes.clear();
        ASSERT_TRUE(core->OpenSystemFile(WriteFile("linked.qsy", WithOneLinkGroup(c.type, c.members))));
        EXPECT_TRUE(window.boxes.empty());
        ASSERT_EQ(core->GetLinkGroups().size(), 1u);
        const CLinkGroup& group = *core->GetLinkGroups()[0];
        std::vector<CParameterAddress> kept;
        for (int i = 0; i < group.GetMemberCount(); ++i)
            kept.push_back(group.GetMember(i));
        EXPECT_EQ(kept, c.kept);
    }

    // The file of the core's id, changed as a user would: the other device
    // takes the change, the group and the system stay.
    const Bytes file = WithOneLinkGroup(kDevices, cases[0].members);
    ASSERT_TRUE(core->OpenSystemFile(WriteFile("linked.qsy", file)));
    const CParameterValue change(device(1, 16), 3);
    Set(change);
    ASSERT_EQ(Device(2)->setCalls.size(), 1u);
    EXPECT_EQ(Device(2)->setCalls[0].value.address, device(2, 16));
    EXPECT_EQ(core->GetLinkGroups().size(), 1u);
    EXPECT_EQ(core->GetDevices().size(), 2u);
    EXPECT_FALSE(core->IsOnline());
    EXPECT_TRUE(window.boxes.empty());

    // Damaged after such a group, it says no more than a damaged file does.
    window.boxes.clear();
    const CString cut = WriteFile("cut.qsy", Bytes(file.begin(), file.end() - 1));
    EXPECT_FALSE(core->OpenSystemFile(cut));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, Damaged(cut));
}

TEST_F(SystemFile, AnEmptyPathOrAMissingFileChangesNothing)
{
    MakeCurrentSystem();
    const std::string before = Describe();
    EXPECT_FALSE(core->OpenSystemFile(L""));
    EXPECT_FALSE(core->OpenSystemFile(PathOf("missing.qsy")));
    EXPECT_FALSE(core->SaveSystemFile(L""));
    EXPECT_TRUE(window.boxes.empty());
    EXPECT_TRUE(window.Posted().empty());
    EXPECT_EQ(Describe(), before);
}

TEST_F(SystemFile, OpenedFilesJoinTheRecentListOnceStartUpIsCompleteAndSavedFilesAlways)
{
    const CString path = WriteFile("system.qsy", Version4());
    ASSERT_TRUE(core->OpenSystemFile(path)); // the start-up file
    EXPECT_TRUE(window.recentFiles.empty());

    core->SetStartupComplete(true);
    ASSERT_TRUE(core->OpenSystemFile(path));
    const CString saved = PathOf("saved.qsy");
    ASSERT_TRUE(core->SaveSystemFile(saved));
    EXPECT_EQ(window.recentFiles, (std::vector<CString>{path, saved}));
}

TEST_F(SystemFile, NewSystemKeepsCountingIdsAndAnOpenedFileBringsItsOwn)
{
    EXPECT_EQ(Add().GetId(), 1);
    EXPECT_EQ(Add().GetId(), 2);
    core->SetModified(true);
    window.ClearPosted();
    core->NewSystem(true);
    EXPECT_EQ(window.PostedNumbers(), (std::vector<uint32_t>{1048, 1047, 1046, 1051}));
    EXPECT_TRUE(core->GetPath().empty());
    EXPECT_FALSE(core->IsModified());
    EXPECT_EQ(Add().GetId(), 3);

    ASSERT_TRUE(core->OpenSystemFile(WriteFile("system.qsy", Version4())));
    EXPECT_EQ(Add().GetId(), 9);
}

TEST_F(SystemFile, IdsCountedOnFromAFilePassOverTakenAndReservedIdsAndWrapRound)
{
    const Bytes noDevices = Hex({0, 0, 0, 0});
    const struct {
        const char* what;
        Bytes nextId;
        Bytes devices;
        std::vector<int32_t> ids;
    } cases[] = {
        {"just below the core's id", Hex({0xFD, 0xFF, 0xFF, 0xFF}), noDevices, {-3, -1, 1}},
        {"no device's id", Hex({0x00, 0x00, 0x00, 0x00}), noDevices, {1, 2}},
        {"the largest id", Hex({0xFF, 0xFF, 0xFF, 0x7F}), noDevices, {INT32_MAX, INT32_MIN, INT32_MIN + 1}},
        {"the ids of the file's devices", Hex({0x01, 0x00, 0x00, 0x00}), kDevices, {3, 4}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Bytes file = Concat({Header(1), Patched(kProperties, 18, c.nextId), c.devices});
        ASSERT_TRUE(core->OpenSystemFile(WriteFile("ids.qsy", file)));
        std::vector<int32_t> ids;
        for (std::size_t i = 0; i < c.ids.size(); ++i)
            ids.push_back(Add().GetId());
        EXPECT_EQ(ids, c.ids);
    }
}

TEST_F(SystemFile, AFailedSaveIsReportedAndKeepsTheFileTheFlagAndThePath)
{
    MakeCurrentSystem();
    const Bytes previous = ReadFileBytes(temp.Path() / "current.qsy");
    Add(TestModel::Loma); // modified
    const std::string before = Describe();

    // A full disk: the file size limit stops the write part way.
    rlimit limit{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &limit), 0);
    const rlimit small{16, limit.rlim_max};
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = core->SaveSystemFile(PathOf("current.qsy"));
    setrlimit(RLIMIT_FSIZE, &limit);
    std::signal(SIGXFSZ, oldHandler);

    EXPECT_FALSE(saved);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Error saving file " + StringFromCString(PathOf("current.qsy")) +
                                        " - " + std::generic_category().message(EFBIG));
    EXPECT_EQ(ReadFileBytes(temp.Path() / "current.qsy"), previous);
    EXPECT_EQ(Describe(), before);
    EXPECT_TRUE(window.recentFiles.empty());

    // A folder that does not exist.
    window.boxes.clear();
    EXPECT_FALSE(core->SaveSystemFile(PathOf("missing/current.qsy")));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Error saving file " + StringFromCString(PathOf("missing/current.qsy")) +
                                        " - " + std::generic_category().message(ENOENT));
    EXPECT_EQ(Describe(), before);

    // Nothing but the file itself is left in the folder.
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names, std::vector<std::string>{"current.qsy"});
}

// Whatever is saved opens again: a system whose file would pass the limit
// the reader keeps is refused before the file is touched, autosave and Save
// alike (both save through the same road).
TEST_F(SystemFile, ASystemTooLargeToOpenAgainIsRefusedAndTheOldFileStays)
{
    const auto build = [this] {
        Add(TestModel::Selva);
        Add(TestModel::Kora);
    };
    build();
    ASSERT_TRUE(core->SaveSystemFile(PathOf("probe.qsy")));
    const std::size_t size = std::filesystem::file_size(temp.Path() / "probe.qsy");
    std::filesystem::remove(temp.Path() / "probe.qsy");
    const Bytes old = Version4();

    for (const bool fits : {true, false}) {
        SCOPED_TRACE(fits ? "at the limit" : "one byte over");
        UseSystemFileLimit(fits ? size : size - 1);
        const CString path = WriteFile("system.qsy", old);
        build();
        const std::string before = Describe();

        const bool saved = core->SaveSystemFile(path);
        if (fits) {
            EXPECT_TRUE(saved);
            EXPECT_TRUE(window.boxes.empty());
            EXPECT_EQ(std::filesystem::file_size(temp.Path() / "system.qsy"), size);
            ASSERT_TRUE(core->OpenSystemFile(path));
            EXPECT_TRUE(window.boxes.empty());
            EXPECT_EQ(core->GetDevices().size(), 2u);
            continue;
        }
        EXPECT_FALSE(saved);
        ASSERT_EQ(window.boxes.size(), 1u);
        EXPECT_EQ(window.boxes[0].text,
                  "Error saving file " + StringFromCString(path) + " - the system is too large for a system file");
        EXPECT_EQ(ReadFileBytes(temp.Path() / "system.qsy"), old);
        EXPECT_EQ(Describe(), before);
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(temp.Path()))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"system.qsy"});
    }

    // The program's own limit is the reader's cap: a file one byte over it is
    // refused unread (sparse, so it costs no disk).
    UseSystemFileLimit(CCoreEnvironment{}.systemFileLimit);
    EXPECT_EQ(CCoreEnvironment{}.systemFileLimit, 512u * 1024u * 1024u);
    const std::filesystem::path big = temp.Path() / "big.qsy";
    std::filesystem::copy_file(temp.Path() / "system.qsy", big);
    std::filesystem::resize_file(big, CCoreEnvironment{}.systemFileLimit + 1);
    EXPECT_FALSE(core->OpenSystemFile(PathOf("big.qsy")));
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, Damaged(PathOf("big.qsy")));
}
