// Families the core knows only from their descriptors. Device types 3 and 4
// (model codes 203 and 401) are registered with traits chosen case by case,
// so that nothing the core does can come from the type or the model code.
#include "core/system/Core.h"
#include "core/codec/ProtocolCommands.h"
#include "core/codec/TextHelpers.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/TestDevice.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

namespace {

constexpr int kType = 3;
constexpr int32_t kModel = 203;
constexpr int kOtherType = 4;
constexpr int32_t kOtherModel = 401;
// Differs from both device types, so a slot derived from the type instead of the descriptor would
// be the wrong one.
constexpr int kSlot = 6;

// Remembers which device the factory was handed, so a test can check that a panel was built for
// the device that returned it.
class CPanelOfDevice : public CFakeControlPanel
{
public:
    explicit CPanelOfDevice(CDevice& d) : device(&d) {}
    CDevice* device;
};

// Adds nothing to its base; the tests recognise it by dynamic_cast alone, which tells them whose
// factory made the contents.
class CMarkedContents : public CClipboardContents
{
};

CMacAddress Mac(uint8_t last)
{
    const uint8_t raw[6] = {0x00, 0x1B, 0x2C, 0x00, 0x00, last};
    return CMacAddress(raw);
}

// Builds test devices and their panels; every trait off.
SFamilyDescriptor Family(int type)
{
    SFamilyDescriptor family;
    family.deviceType = type;
    // The type is captured by value because the descriptor and its factory live on after Family
    // has returned.
    family.createDevice = [type](CCore& core, const SDeviceIdentity& identity) {
        auto device =
            std::make_unique<CTestDevice>(&core, identity.modelCode, identity.deviceId, identity.name, identity.mac);
        // The constructor is not told the type, so it is set here; the core later finds the
        // device's family through it.
        device->deviceType = type;
        return std::unique_ptr<CDevice>(std::move(device));
    };
    family.createPanel = [](CCore&, CDevice& device) { return std::make_unique<CPanelOfDevice>(device); };
    return family;
}

// Creates a device by its model code and puts it into the system, which keeps it; the reference is
// good until the device is removed or the core goes. The cast holds because every family
// registered in these tests gets its createDevice from Family, which makes a CTestDevice.
CTestDevice& Add(CCore& core, int32_t modelCode, uint8_t macLast)
{
    CDevice* device = core.AddDevice(core.CreateDevice(modelCode, 0, ""), 0, false);
    EXPECT_NE(device, nullptr);
    device->SetMac(Mac(macLast));
    return *static_cast<CTestDevice*>(device);
}

// Looks through the whole queue, since the command may stand anywhere among others waiting to be
// sent.
bool HasCommand(CTestDevice& device, int32_t command)
{
    const std::vector<const CMessage*> queue = device.Queue();
    return std::any_of(queue.begin(), queue.end(), [&](const CMessage* m) { return m->GetCommand() == command; });
}

} // namespace

TEST(FamilyDescriptor, AFamilyIsBuiltFromItsModelCodeWithItsPanelAndItsClipboard)
{
    CFamilyRegistry registry;
    SFamilyDescriptor family = Family(kType);
    family.clipboardSlot = kSlot;
    family.createClipboardContents = [] { return std::make_unique<CMarkedContents>(); };
    ASSERT_TRUE(registry.RegisterFamily(family));
    SFamilyDescriptor bare = Family(kOtherType);
    // A family may register without a panel factory; its devices then answer null when asked for
    // their panel.
    bare.createPanel = nullptr;
    bare.clipboardSlot = kSlot; // shares the clipboard, makes no contents
    ASSERT_TRUE(registry.RegisterFamily(bare));

    // Compares addresses: both lookups must lead to the same stored descriptor, not to equal
    // copies.
    EXPECT_EQ(registry.FindFamilyOfModel(kModel), registry.FindFamily(kType));
    EXPECT_EQ(registry.FindFamilyOfModel(212), nullptr); // in no family
    EXPECT_EQ(registry.FindFamily(0), nullptr);
    // Type numbers just outside the range, 0 and one past the count, give null like a type inside
    // it that nobody registered.
    EXPECT_EQ(registry.FindFamily(kDeviceFamilyCount + 1), nullptr);
    EXPECT_EQ(registry.FindFamily(5), nullptr); // not registered

    CCore core(registry);
    const std::unique_ptr<CDevice> device = core.CreateDevice(kModel, 0, "");
    ASSERT_NE(device, nullptr);
    EXPECT_EQ(device->GetDeviceType(), kType);
    ASSERT_NE(core.FindFamilyOf(*device), nullptr);
    EXPECT_EQ(core.FindFamilyOf(*device)->deviceType, kType);
    // The device was created but never added to the system, and still gets its family's panel. The
    // dynamic_cast shows that this family's factory built it.
    const auto* panel = dynamic_cast<CPanelOfDevice*>(device->GetControlPanel());
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->device, device.get());

    const std::unique_ptr<CDevice> withoutPanel = core.CreateDevice(kOtherModel, 0, "");
    ASSERT_NE(withoutPanel, nullptr);
    EXPECT_EQ(withoutPanel->GetControlPanel(), nullptr);
    EXPECT_EQ(core.CreateDevice(501, 0, ""), nullptr); // its family did not register

    // Two checks for each slot: the marked contents are in kSlot, and no other slot holds contents
    // of any kind. The second family names the same slot without a factory, and must not empty it.
    for (int slot = 0; slot < kFamilyClipboardCount; ++slot) {
        const CClipboardContents* contents = core.GetClipboard(slot)->contents.get();
        EXPECT_EQ(dynamic_cast<const CMarkedContents*>(contents) != nullptr, slot == kSlot) << slot;
        EXPECT_EQ(contents != nullptr, slot == kSlot) << slot;
    }
    EXPECT_EQ(core.GetClipboard(-1), nullptr);
    EXPECT_EQ(core.GetClipboard(kFamilyClipboardCount), nullptr);
}

TEST(FamilyDescriptor, ADevicesPanelIsBuiltOnceTheFirstTimeItIsAskedFor)
{
    CFamilyRegistry registry;
    SFamilyDescriptor family = Family(kType);
    // The factory below keeps a reference to this counter, so it is declared before the core and
    // outlives the devices that may call the factory.
    int built = 0;
    family.createPanel = [&built](CCore&, CDevice& device) {
        ++built;
        return std::make_unique<CPanelOfDevice>(device);
    };
    ASSERT_TRUE(registry.RegisterFamily(family));
    CCore core(registry);

    CDevice* device = core.AddDevice(core.CreateDevice(kModel, 0, ""), 0, false);
    ASSERT_NE(device, nullptr);
    // Creating and adding the device must not build the panel yet.
    EXPECT_EQ(built, 0);
    // HasControlPanel is already true here although nothing is built, and neither it nor
    // GetBuiltControlPanel may trigger the building. GetControlPanel is the call that does; after
    // it, both getters return that same panel and the count stays at 1.
    EXPECT_TRUE(device->HasControlPanel());
    EXPECT_EQ(device->GetBuiltControlPanel(), nullptr);
    CControlPanelInterface* panel = device->GetControlPanel();
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(device->GetBuiltControlPanel(), panel);
    EXPECT_EQ(device->GetControlPanel(), panel);
    EXPECT_EQ(built, 1);

    // A device that leaves the system unopened has none built for it.
    CDevice* unopened = core.AddDevice(core.CreateDevice(kModel, 0, ""), 0, false);
    ASSERT_NE(unopened, nullptr);
    // The returned device is freed at the end of this statement, so the unchanged count covers
    // both its removal and its destruction.
    EXPECT_NE(core.RemoveDevice(unopened->GetId(), false), nullptr);
    EXPECT_EQ(built, 1);
}

TEST(FamilyDescriptor, ADeviceIsAWallPanelRemoteFileTargetOrGainReceiverExactlyWhenItsFamilySays)
{
    // Each row after the first switches on one trait, so a trait that leaks into another one's
    // route fails a row. The refresh kind counts only together with wallPanel: the rows without it
    // also say UpdateView and still expect no call.
    const struct {
        const char* what;
        bool wallPanel;
        EWallPanelRefresh refresh;
        bool remoteFile;
        bool gains;
        SLinkFlagBoxes boxes;
    } cases[] = {
        {"nothing", false, EWallPanelRefresh::UpdateView, false, false, {}},
        {"a wall panel refreshing its view", true, EWallPanelRefresh::UpdateView, false, false, {}},
        {"a wall panel refreshing its lock button", true, EWallPanelRefresh::UpdateLockButton, false, false, {}},
        {"a remote file target", false, EWallPanelRefresh::UpdateView, true, false, {}},
        {"a gain receiver", false, EWallPanelRefresh::UpdateView, false, true, {}},
        {"flag boxes on either side", false, EWallPanelRefresh::UpdateView, false, false, {0x40, 0x100}},
    };
    for (const auto& c : cases) {
        CFamilyRegistry registry;
        SFamilyDescriptor family = Family(kType);
        family.isWallPanel = c.wallPanel;
        family.wallPanelRefresh = c.refresh;
        family.receivesRemoteFile = c.remoteFile;
        family.receivesGainBroadcasts = c.gains;
        family.linkFlagBoxes = c.boxes;
        registry.RegisterFamily(family);
        registry.RegisterFamily(Family(kOtherType)); // the wall panel's model code, every trait off
        // Built anew for each row, after both families are registered. The static CCore calls
        // below are given no core, so they work on the global one, which is this.
        CCore core(registry);

        CTestDevice& device = Add(core, kModel, 1);
        CTestDevice& other = Add(core, kOtherModel, 2);
        // The first GetControlPanel builds the panel, so the counters read further down belong to
        // the very objects put on the open list here.
        for (CTestDevice* d : {&device, &other})
            core.AddOpenPanel(d->GetControlPanel());
        auto& panel = *static_cast<CFakeControlPanel*>(device.GetControlPanel());
        auto& otherPanel = *static_cast<CFakeControlPanel*>(other.GetControlPanel());

        // All four routes run for every row, wanted or not, and the results are compared
        // afterwards; a device whose family lacks the trait must come out untouched.
        CCore::ReplaceMacInRemoteItems(7, Mac(7));
        core.RefreshRemotePanels();
        std::vector<CDevice*> targets;
        core.GetRemoteFileTargets(targets);
        const uint8_t gains[4] = {1, 2, 3, 4};
        CCore::SendToRemotePanels(sizeof gains, gains);

        EXPECT_EQ(device.assignedMacs.size(), c.wallPanel ? 1u : 0u) << c.what;
        const bool view = c.wallPanel && c.refresh == EWallPanelRefresh::UpdateView;
        const bool lockButton = c.wallPanel && c.refresh == EWallPanelRefresh::UpdateLockButton;
        EXPECT_EQ(panel.updateViewCalls, view ? 1 : 0) << c.what;
        EXPECT_EQ(panel.updateLockButtonCalls, lockButton ? 1 : 0) << c.what;
        EXPECT_EQ(targets, c.remoteFile ? std::vector<CDevice*>{&device} : std::vector<CDevice*>{}) << c.what;
        EXPECT_EQ(HasCommand(device, Command::RemoteGains), c.gains) << c.what;

        EXPECT_TRUE(other.assignedMacs.empty()) << c.what;
        EXPECT_EQ(otherPanel.updateViewCalls + otherPanel.updateLockButtonCalls, 0) << c.what;
        EXPECT_FALSE(HasCommand(other, Command::RemoteGains)) << c.what;

        // The linking manager's boxes for a channel group led by an input
        // (channel 0) or an output (channel 6) of the device.
        for (const int32_t channel : {0, 6}) {
            auto group = std::make_unique<CLinkGroup>(CLinkGroup::kChannelGroup);
            // Flag 2 is the "Link All Except" rule, under which the boxes have a meaning.
            group->SetFlags(2);
            group->AddMember(CParameterAddress(device.GetId(), channel, ObjectNumber::Gain, 0, 0, 0));
            core.AppendLinkGroup(std::move(group));
            // The group just appended is the last one: index 0 on the first pass, 1 on the second,
            // when the first group is still in the list.
            core.SetSelectedLinkGroup(static_cast<int32_t>(core.GetLinkGroups().size()) - 1);
            // In the last row channel 0 is an input and expects 0x40, so box 0x40 is enabled and
            // 0x100 is not; channel 6 is an output and expects the reverse. In the other rows both
            // values are 0 and neither box is enabled.
            const uint32_t expected = channel < device.numInputs ? c.boxes.inputBits : c.boxes.outputBits;
            for (const uint32_t box : {0x40u, 0x100u}) {
                // The address names the core itself, not the device, and carries the box's bit in
                // its index field. The core must find the device through the selected group's
                // member.
                const CParameterAddress flag(kCoreDeviceId, 0, 0, 17, static_cast<int32_t>(box), 0);
                EXPECT_EQ(CCore::IsParameterEnabled(flag), (expected & box) != 0)
                    << c.what << ", channel " << channel << ", box " << box;
            }
        }
        // The devices own their panels, so the panels leave the open list before the core and its
        // devices are destroyed at the end of the pass.
        core.RemoveOpenPanel(device.GetControlPanel());
        core.RemoveOpenPanel(other.GetControlPanel());
    }
}

TEST(FamilyDescriptor, TheFirmwareScanLooksForTheLinesTheFamiliesRegistered)
{
    CTempDir temp;
    const std::filesystem::path folder = temp.Path() / "Firmware";
    std::filesystem::create_directory(folder);
    // Version 3 with the header bit-reversed, and version 9 kept as stored.
    const Bytes reversed = Concat({Hex({0x7B, 0x8A, 0xFF, 0x00}), Bytes(16, 0), Hex({0xC0, 0, 0, 0}), Bytes(6, 0)});
    // The value 9 shows which way the header was read: 0x09 with its bits reversed would be 0x90,
    // or 144. In the other file 0xC0 reversed is 3.
    const Bytes stored = Concat({Hex({0x7B, 0x8A, 0xFF, 0x00}), Bytes(16, 0), Hex({0x09, 0, 0, 0}), Bytes(6, 0)});
    for (const auto& [name, bytes] : {std::pair{"Alpha_1.bin", reversed}, std::pair{"Beta_1.bin", stored},
                                      std::pair{"Gamma_1.bin", reversed}}) {
        // The stream is a temporary, closed at the end of the statement, so each file is complete
        // before the core looks at the folder.
        std::ofstream(folder / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }

    CFamilyRegistry registry;
    SFamilyDescriptor first = Family(kType);
    first.firmwareLines = {{L"Alpha"}, {L"Beta", EFirmwareHeader::AsStored}};
    registry.RegisterFamily(first);
    SFamilyDescriptor second = Family(kOtherType);
    second.firmwareLines = {{L"Gamma"}};
    registry.RegisterFamily(second);
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(temp.Path().string());
    environment.firmwareFolder = Utf8ToCString(folder.string());
    // No scan is requested in this test: the core does it by itself, so the files, the families
    // and the folder setting must all be in place before this line.
    CCore core(registry, environment);

    EXPECT_EQ(core.GetNewestFirmwareVersion(L"Alpha"), 3u);
    EXPECT_EQ(core.GetNewestFirmwareVersion(L"Beta"), 9u);
    EXPECT_EQ(core.GetNewestFirmwareVersion(L"Gamma"), 3u);
    EXPECT_EQ(StringFromCString(core.GetFirmwareRecords().GetPath(L"Gamma")), (folder / "Gamma_1.bin").string());
    EXPECT_EQ(core.GetNewestFirmwareVersion(L"Delta"), 0u); // no family's line
}

// A family can fill a slot that is not its own through extraClipboards, but only as long as no
// family claims that slot as its clipboardSlot. The importer registers first here, so the owner
// has to win by its claim and not by being earlier.
TEST(FamilyDescriptor, AnotherSlotAFamilyAlsoFillsGivesWayToThatSlotsOwnFamily)
{
    class COwnContents : public CClipboardContents
    {
    };
    CFamilyRegistry registry;
    SFamilyDescriptor importer = Family(kType);
    importer.extraClipboards.push_back({kSlot, [] { return std::make_unique<CMarkedContents>(); }});
    registry.RegisterFamily(importer);
    EXPECT_NE(dynamic_cast<CMarkedContents*>(registry.CreateClipboardContents(kSlot).get()), nullptr);

    SFamilyDescriptor owner = Family(kOtherType);
    owner.clipboardSlot = kSlot;
    owner.createClipboardContents = [] { return std::make_unique<COwnContents>(); };
    registry.RegisterFamily(owner);
    EXPECT_NE(dynamic_cast<COwnContents*>(registry.CreateClipboardContents(kSlot).get()), nullptr);
    // Slot 7 is claimed by nobody, so there is nothing to create.
    EXPECT_EQ(registry.CreateClipboardContents(kSlot + 1), nullptr);
}
