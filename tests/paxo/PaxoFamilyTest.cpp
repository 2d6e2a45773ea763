/*
 * Registers both families with one core and checks what model 319 gets from them: its device
 * class, descriptor, default settings and clipboard slot. The fixture fills the registry before
 * handing it to the core, and the tests then create devices through that core or construct one
 * directly against it. The clipboard test puts a device of each family into the same core, so a
 * copy made on one can be seen to empty the slot of the other.
 */
#include <gtest/gtest.h>

#include "core/codec/FamilyIds.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"
#include "devices/paxo/PaxoDevice.h"
#include "devices/paxo/PaxoFamily.h"
#include "devices/proc4x8/SelvaClipboardContents.h"
#include "devices/selva/SelvaDevice.h"
#include "devices/selva/SelvaFamily.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/ByteHelpers.h"

namespace {

constexpr int kCopyDevice = 5;

// Both second-generation families, as the program registers them.
class PaxoFamily : public ::testing::Test
{
protected:
    PaxoFamily()
    {
        RegisterSelvaFamily(registry);
        RegisterPaxoFamily(registry);
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
    }
    // The core is released while the window, registry and data folder it was given still exist.
    ~PaxoFamily() override { core.reset(); }

    CProcessor4x8Device& Add(int32_t modelCode)
    {
        std::unique_ptr<CDevice> device = core->CreateDevice(modelCode, 0, "");
        // The type is checked before the move, because the pointer is null afterwards. The
        // expectation does not stop the test, so the static cast below relies on callers passing a
        // model of this body.
        EXPECT_NE(dynamic_cast<CProcessor4x8Device*>(device.get()), nullptr);
        return *static_cast<CProcessor4x8Device*>(core->AddDevice(std::move(device), 0, false));
    }

    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
};

} // namespace

TEST_F(PaxoFamily, Model319BuildsAPaxoDeviceWithItsOwnDescriptor)
{
    std::unique_ptr<CDevice> device = core->CreateDevice(319, 0, "");
    auto* paxo = dynamic_cast<CPaxoDevice*>(device.get());
    ASSERT_NE(paxo, nullptr);
    EXPECT_EQ(paxo->GetDeviceType(), DeviceType::Paxo);
    EXPECT_EQ(paxo->GetNumInputs(), 4);
    EXPECT_EQ(paxo->GetNumOutputs(), 8);
    EXPECT_EQ(paxo->GetNumChannels(), 12);
    EXPECT_TRUE(CProcessor4x8Device::HasAesInputs(319));
    EXPECT_TRUE(CProcessor4x8Device::HasAesOutputs(319));
    // The temporary device dies at the end of this statement, so its pointer is only compared and
    // not kept.
    EXPECT_EQ(dynamic_cast<CPaxoDevice*>(core->CreateDevice(301, 0, "").get()), nullptr);
    // Another family's model has no channels on this body.
    EXPECT_EQ(CPaxoDevice(core.get(), 301, 7, "Other", CMacAddress()).GetNumChannels(), 0);

    const SFamilyDescriptor* family = registry.FindFamily(DeviceType::Paxo);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->clipboardSlot, kPaxoClipboardSlot);
    EXPECT_EQ(kPaxoClipboardSlot, 3);
    EXPECT_NE(dynamic_cast<CSelvaClipboardContents*>(registry.CreateClipboardContents(3).get()), nullptr);
    EXPECT_TRUE(family->createPanel) << "the drawn panel";
    // An assertion rather than an expectation, since the next lines index the first entry.
    ASSERT_EQ(family->firmwareLines.size(), 1u);
    EXPECT_EQ(family->firmwareLines[0].prefix, L"Paxo");
    EXPECT_EQ(family->firmwareLines[0].header, EFirmwareHeader::AsStored);
    EXPECT_EQ(family->linkFlagBoxes.inputBits, 0u);
    EXPECT_EQ(family->linkFlagBoxes.outputBits, 0u);
}

TEST_F(PaxoFamily, ConstructionGivesTheSecondGenerationDefaults)
{
    CPaxoDevice device(core.get(), 319, 7, "Dev", CMacAddress());
    const CSelvaPresetHeader& h = device.GetCurrentHeader();
    const CSelvaSettings& s = device.GetCurrentSettings();
    EXPECT_EQ(h.GetName(), "Current Settings");
    EXPECT_EQ(device.GetPresetHeader(0).GetName(), "Preset 1");
    EXPECT_EQ(device.GetPresetHeader(99).GetName(), "Preset 100");
    const char* names[] = {"Input A",  "Input B",  "Input C",  "Input D",  "Output 1", "Output 2",
                           "Output 3", "Output 4", "Output 5", "Output 6", "Output 7", "Output 8"};
    for (int channel = 0; channel < 12; ++channel)
        EXPECT_EQ(h.GetChannelName(channel), names[channel]);
    EXPECT_EQ(h.sampleRate, 96000u);
    EXPECT_EQ(s.compressors[0].GetReferenceLevel(), 2200);
    // Odd outputs take A and C, even ones B and D.
    for (int in = 0; in < 4; ++in)
        for (int out = 0; out < 8; ++out) {
            // Matching parity means an open cross-point: input A (0) to Output 1 (0) is unmuted,
            // input A to Output 2 (1) is muted.
            const bool muted =
                (s.crossPoints[CSelvaSettings::CrossPoint(in, out)].GetSettings().flags & CGainObj::kMute) != 0;
            EXPECT_EQ(muted, in % 2 != out % 2) << in << " " << out;
        }
    EXPECT_EQ(s.outputLowPass[3].GetSettings().bypass, 1);
    // Asserting stops at the first non-zero tap instead of reporting thousands of them.
    for (int32_t tap : s.firCoefficients)
        ASSERT_EQ(tap, 0);
}

TEST_F(PaxoFamily, EachFamilysCopyLivesInItsOwnSlotAndClearingEmptiesBoth)
{
    CProcessor4x8Device& selva = Add(301);
    CProcessor4x8Device& paxo = Add(319);
    auto setGain = [](CProcessor4x8Device& device, int32_t gain) {
        // Changing g alone would leave the device as it was, so the edited copy is set back.
        // Channel 5 is Output 2.
        auto g = device.GetCurrentSettings().gains[5].GetSettings();
        g.gain = gain;
        device.GetCurrentSettings().gains[5].SetSettings(g);
    };
    // Different gains let the later checks tell whose settings a slot holds.
    setGain(selva, -100);
    setGain(paxo, -450);
    const auto gainIn = [&](int slot) {
        const CFamilyClipboard& clipboard = *core->GetClipboard(slot);
        // The kind is checked before the contents are cast and read. Both families store the same
        // contents class, so one cast serves either slot.
        EXPECT_EQ(clipboard.kind, 1) << slot;
        return static_cast<const CSelvaClipboardContents&>(*clipboard.contents).settings->gains[5].GetSettings().gain;
    };
    // A copy empties every clipboard first, so only the last one holds.
    selva.OnChannelMenuCommand(kCopyDevice, 0);
    EXPECT_EQ(gainIn(kSelvaClipboardSlot), -100);
    EXPECT_EQ(core->GetClipboard(kPaxoClipboardSlot)->kind, 0);
    paxo.OnChannelMenuCommand(kCopyDevice, 0);
    EXPECT_EQ(gainIn(kPaxoClipboardSlot), -450);
    EXPECT_EQ(core->GetClipboard(kSelvaClipboardSlot)->kind, 0);

    core->ClearClipboards();
    EXPECT_EQ(core->GetClipboard(kSelvaClipboardSlot)->kind, 0);
    EXPECT_EQ(core->GetClipboard(kPaxoClipboardSlot)->kind, 0);
}
