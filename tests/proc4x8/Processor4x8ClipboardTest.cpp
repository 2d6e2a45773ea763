/*
 * Checks that copying and pasting a whole device goes through the clipboard slot named in the
 * family's descriptor and leaves the Selva slot empty. The fixture registers a family with slot 3
 * and builds a core on that registry; two devices of the family then pass a gain from one to the
 * other by menu commands.
 */
#include "core/codec/FamilyIds.h"
#include "devices/proc4x8/SelvaClipboardContents.h"
#include "tests/proc4x8/Processor4x8Fixture.h"

namespace {

// Menu command numbers; the 5 has nothing to do with gain index 5 in the test.
constexpr int kCopyDevice = 5;
constexpr int kPasteDevice = 8;
constexpr int kOwnSlot = 3;

// A 4x8 family other than the first to register, with a clipboard slot of
// its own.
class CSecondFamilyDevice : public CTest4x8Device
{
public:
    using CTest4x8Device::CTest4x8Device;
    // Reports the type registered by the fixture, which ties the device to the descriptor with
    // slot 3.
    int GetDeviceType() override { return DeviceType::Paxo; }
};

class Processor4x8ClipboardFixture : public ::testing::Test
{
protected:
    Processor4x8ClipboardFixture()
    {
        // The family is registered before the core is created from the registry.
        SFamilyDescriptor family;
        family.deviceType = DeviceType::Paxo;
        family.clipboardSlot = kOwnSlot;
        family.createClipboardContents = [] { return std::make_unique<CSelvaClipboardContents>(); };
        registry.RegisterFamily(std::move(family));
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
    }
    // The core goes first, while the window it was given a pointer to still exists.
    ~Processor4x8ClipboardFixture() override { core.reset(); }

    CSecondFamilyDevice& Add(int32_t id)
    {
        // The core takes ownership, so the reference returned is good only as long as the core
        // keeps the device.
        auto device = std::make_unique<CSecondFamilyDevice>(core.get(), id);
        return *static_cast<CSecondFamilyDevice*>(core->AddDevice(std::move(device), 0, false));
    }

    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
};

TEST_F(Processor4x8ClipboardFixture, CopiesAndPastesUseTheSlotTheFamilyDescriptorNames)
{
    CSecondFamilyDevice& source = Add(1);
    auto gain = source.GetCurrentSettings().gains[5].GetSettings();
    gain.gain = -450;
    source.GetCurrentSettings().gains[5].SetSettings(gain);

    source.OnChannelMenuCommand(kCopyDevice, 0);

    const CFamilyClipboard& own = *core->GetClipboard(kOwnSlot);
    // Must hold before the cast below, which also relies on the descriptor creating
    // CSelvaClipboardContents.
    ASSERT_EQ(own.kind, 1) << "a device copy in the family's own slot";
    EXPECT_EQ(static_cast<const CSelvaClipboardContents&>(*own.contents).settings->gains[5].GetSettings().gain, -450);
    EXPECT_EQ(core->GetClipboard(kSelvaClipboardSlot)->kind, 0);

    CSecondFamilyDevice& target = Add(2);
    target.OnChannelMenuCommand(kPasteDevice, 0);
    EXPECT_EQ(target.GetCurrentSettings().gains[5].GetSettings().gain, -450);
}

} // namespace
