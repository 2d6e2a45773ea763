/*
 * Checks what a new device of each model holds, how it works out channel names, meter readings,
 * its info text and the modified mark, and how its panel is built, notified and opened. Add() and
 * AddProbe() supply most of the devices; a few tests build one directly, where its lifetime or an
 * unknown model code matters. GivePanel() puts in a fake panel that records what it is told, and
 * the fixture's window records messages and boxes for the tests to read.
 */
#include <gtest/gtest.h>

#include "core/codec/FamilyIds.h"
#include "core/system/MainWindowMessages.h"
#include "devices/loma/LomaClipboardContents.h"
#include "devices/loma/LomaControlPanel.h"
#include "tests/loma/LomaFixture.h"

namespace {

int32_t Threshold(const CLimiterObj& limiter)
{
    return limiter.GetSettings().threshold;
}

} // namespace

TEST_F(LomaFixture, EveryModelBuildsADeviceWithItsDefaults)
{
    struct Case {
        int32_t model;
        int outputs;
        int32_t inputReference;
        int32_t outputReference;
    };
    // The first four models have two outputs, the others four. The references are 2200 and 1400
    // except for 223 and 229, which have 1200 on both sides.
    const Case cases[] = {{203, 2, 2200, 1400}, {205, 2, 2200, 1400}, {208, 2, 2200, 1400}, {219, 2, 2200, 1400},
                          {223, 4, 1200, 1200}, {226, 4, 2200, 1400}, {227, 4, 2200, 1400}, {229, 4, 1200, 1200},
                          {234, 4, 2200, 1400}, {238, 4, 2200, 1400}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        CLomaDevice& d = Add(c.model);
        EXPECT_EQ(d.GetDeviceType(), DeviceType::Loma);
        EXPECT_EQ(d.GetNumInputs(), 2);
        EXPECT_EQ(d.GetNumOutputs(), c.outputs);
        EXPECT_EQ(d.GetNumChannels(), 2 + c.outputs);
        // The capacity is 8 for each model: four input and four output slots, of which a
        // two-output model uses four.
        EXPECT_EQ(d.GetChannelCapacity(), 8);
        EXPECT_FALSE(d.IsLocked());
        EXPECT_EQ(d.GetInputReferenceLevel(), c.inputReference);
        EXPECT_EQ(d.GetOutputReferenceLevel(), c.outputReference);

        EXPECT_EQ(d.Info().sampleRate, 96000u);
        EXPECT_EQ(d.Info().firmwareVersion, 0u);
        EXPECT_EQ(d.Info().GetTrailingBytes(), (std::array<uint8_t, 4>{0, 255, 0, 0}));
        EXPECT_EQ(d.GetCurrentPreset(), 255);
        EXPECT_EQ(d.GetSelectedPresetRow(), 0);
        EXPECT_EQ(d.CurrentHeader().GetName(), "Current Settings");
        EXPECT_EQ(d.CurrentHeader().sampleRate, 96000);
        for (int slot = 0; slot < 50; ++slot) {
            // Names count from 1: slot 0 is "Preset 1" and slot 49 "Preset 50".
            EXPECT_EQ(d.PresetHeader(slot).GetName(), "Preset " + std::to_string(slot + 1));
            EXPECT_FALSE(d.IsPresetUsed(slot));
        }
        // The dynamics at the model's references, in the device's 25 slots.
        EXPECT_EQ(d.CurrentSettings().compressors[0].GetReferenceLevel(), c.inputReference);
        // The expected value is the limiter's own default raised by the model's output reference.
        // Limiter 3 is set even where the model has two outputs.
        EXPECT_EQ(Threshold(d.PresetSettings(24).limiters[3]), Threshold(CLimiterObj()) + c.outputReference);
        EXPECT_EQ(d.PresetHeader(24).GetChannelName(7), "Output 4");
        EXPECT_EQ(d.PresetSettings(24).outputLowPass[0].GetSettings().bypass, 1);
    }
}

TEST_F(LomaFixture, AnotherModelCodeHasNoChannels)
{
    // 299 is not a model of this family. The device must still be constructible and answer with no
    // channels, empty names and no update.
    CLomaDevice other(core.get(), 299, 9, "", CMacAddress());
    EXPECT_EQ(other.GetNumChannels(), 0);
    EXPECT_EQ(other.GetChannelName(0), "");
    EXPECT_FALSE(other.IsFirmwareUpdateAvailable());
}

TEST_F(LomaFixture, TheFamilyRegistersItsTypeClipboardAndLines)
{
    const SFamilyDescriptor* family = registry.FindFamily(DeviceType::Loma);
    ASSERT_NE(family, nullptr);
    EXPECT_EQ(family->clipboardSlot, 7);
    auto contents = registry.CreateClipboardContents(7);
    auto* loma = dynamic_cast<CLomaClipboardContents*>(contents.get());
    ASSERT_NE(loma, nullptr);
    EXPECT_EQ(loma->kind, 0);
    ASSERT_EQ(family->firmwareLines.size(), 4u);
    const wchar_t* lines[] = {L"Loma", L"Ambra", L"Fenn", L"Cusk"};
    for (int n = 0; n < 4; ++n) {
        EXPECT_EQ(family->firmwareLines[n].prefix, lines[n]);
        EXPECT_EQ(family->firmwareLines[n].header, EFirmwareHeader::BitReversed);
    }
    EXPECT_TRUE(family->createPanel);
    for (int32_t model : {203, 238}) {
        std::unique_ptr<CDevice> device = core->CreateDevice(model, 0, "");
        EXPECT_NE(dynamic_cast<CLomaDevice*>(device.get()), nullptr) << model;
        // This check has to come before GetControlPanel(), which builds the panel.
        EXPECT_EQ(device->GetBuiltControlPanel(), nullptr) << "built only when first asked for";
        EXPECT_NE(dynamic_cast<CLomaControlPanel*>(device->GetControlPanel()), nullptr) << model;
    }
}

TEST_F(LomaFixture, TheUpdateIconLivesWhileAnyDeviceDoes)
{
    // The icon is shared: the first device loads it, a second gets the same pointer, and it goes
    // when the last one does. The nested blocks fix the order in which the devices end.
    EXPECT_EQ(GetUpdateIcon(), nullptr);
    {
        CLomaDevice first(core.get(), 203, 1, "", CMacAddress());
        const CImageResource* icon = GetUpdateIcon();
        EXPECT_NE(icon, nullptr);
        {
            CLomaDevice second(core.get(), 226, 2, "", CMacAddress());
            EXPECT_EQ(GetUpdateIcon(), icon) << "loaded once";
        }
        EXPECT_EQ(GetUpdateIcon(), icon) << "the first device still holds it";
    }
    EXPECT_EQ(GetUpdateIcon(), nullptr);
    CLomaDevice again(core.get(), 203, 3, "", CMacAddress());
    EXPECT_NE(GetUpdateIcon(), nullptr);
}

// Slots 0-3 belong to inputs and 4-7 to outputs, however many are in use. With two inputs, channel
// 2 is the first output, in slot 4, and channel 5 is in slot 4 + (5 - 2) = 7. Channels outside the
// model's range give an empty name.
TEST_F(LomaFixture, ChannelNamesComeFromTheSlotOfTheChannelsSide)
{
    CLomaDevice& two = Add(203);
    two.CurrentHeader().SetChannelName(4, "Left top");
    two.CurrentHeader().SetChannelName(5, "Right top");
    CLomaDevice& four = Add(226);
    four.CurrentHeader().SetChannelName(7, "Sub");
    struct Case {
        CLomaDevice* device;
        int channel;
        std::string name;
    };
    const Case cases[] = {{&two, 0, "Input A"}, {&two, 1, "Input B"},   {&two, 2, "Left top"}, {&two, 3, "Right top"},
                          {&two, 4, ""},        {&two, -1, ""},         {&four, 5, "Sub"},     {&four, 2, "Output 1"},
                          {&four, 6, ""}};
    for (const Case& c : cases)
        EXPECT_EQ(c.device->GetChannelName(c.channel), c.name) << c.device->GetModelCode() << " " << c.channel;
}

TEST_F(LomaFixture, TheSystemInfoTextNamesTheAddressAndSplitsTheVersion)
{
    CLomaDevice& d = Add(203);
    d.SetIpAddress("10.0.0.7");
    // The address is printed in decimal, then in two-digit hex: 0x1C gives 28 and 1C, 1 gives 1
    // and 01.
    d.Info().mac = {0, 0x1C, 0x44, 1, 2, 255};
    // The last three digits, 371, become the last part of the version text.
    d.Info().firmwareVersion = 600371;
    EXPECT_EQ(d.GetSystemInfoText(), "IP : 10.0.0.7\n"
                                     "MAC : 0:28:68:1:2:255 /00:1C:44:01:02:FF\n"
                                     "Sample Rate : 96000\n"
                                     "Firmware Version : 0.6.0.371\n");
}

TEST_F(LomaFixture, PresetModifiedMarksOnlyANamedUnmarkedPresetAndRedrawsItsName)
{
    CLomaDevice& d = Add(203);
    CFakeLomaPanel& panel = GivePanel(d);
    d.ShowControlPanel();
    // Counts the changes sent to the panel for parameter 18 at channel -1, which carries the
    // preset's name.
    auto notified = [&] {
        int n = 0;
        for (const CParameterValue& v : panel.changed)
            n += v.address.channel == -1 && v.address.parameter == 18;
        return n;
    };
    d.SetPresetModified(true);
    EXPECT_EQ(d.GetCurrentPreset(), 255) << "no preset to mark";
    d.SetPresetModified(false);
    // 255 has bit 7 set as well, so clearing the mark without testing for this value would turn
    // none into 127.
    EXPECT_EQ(d.GetCurrentPreset(), 255) << "none stays none";
    d.SetCurrentPreset(3);
    d.SetPresetModified(true);
    EXPECT_EQ(d.GetCurrentPreset(), 0x83);
    d.SetPresetModified(true);
    EXPECT_EQ(notified(), 1) << "once, when the mark is set";
    ASSERT_FALSE(panel.changed.empty());
    EXPECT_EQ(panel.changed.back().text, "Preset 4*");
    d.SetPresetModified(false);
    EXPECT_EQ(d.GetCurrentPreset(), 3);
}

TEST_F(LomaFixture, MetersReadMinus200AndNeverClipOffline)
{
    CLomaProbe& d = AddProbe(203);
    auto& meters = d.CurrentSettings().levelMeters;
    // Levels are in hundredths, so -50 reads as -0.5. That clips and -1.0 does not, so the limit
    // lies between them.
    meters[0].SetSettings({.level = -50});
    meters[3].SetSettings({.level = -100});
    EXPECT_FLOAT_EQ(d.GetMeterLevel(0), -200.0f);
    EXPECT_FALSE(d.IsChannelClipping(0));
    d.SetConnected(true);
    EXPECT_FLOAT_EQ(d.GetMeterLevel(0), -0.5f);
    EXPECT_TRUE(d.IsChannelClipping(0));
    EXPECT_FLOAT_EQ(d.GetMeterLevel(3), -1.0f);
    EXPECT_FALSE(d.IsChannelClipping(3));
    // A missing channel reads 0 on a connected device, not the offline -200.
    EXPECT_FLOAT_EQ(d.GetMeterLevel(4), 0.0f) << "no such channel on a 2-output model";
}

TEST_F(LomaFixture, ARateChangeGivesEveryOutput48dBSlopesAndTheDeqButtonAt48kHzOnly)
{
    CLomaDevice& d = Add(203);
    CFakeLomaPanel& panel = GivePanel(d);
    d.OnSampleRateChanged(96000);
    // One slope call for each of the two outputs, then the DEQ button, and the layout last, when
    // the button's state is settled.
    EXPECT_EQ(panel.steps, (std::vector<std::string>{"48 dB 0", "48 dB 1", "DEQ hidden", "layout"}));
    panel.steps.clear();
    d.OnSampleRateChanged(48000);
    EXPECT_EQ(panel.steps, (std::vector<std::string>{"48 dB 0", "48 dB 1", "DEQ shown", "layout"}));
}

TEST_F(LomaFixture, ThePanelOpensWithoutAPin)
{
    CLomaDevice& d = Add(226);
    GivePanel(d);
    d.Info().lockWord = 0x1234; // never honoured by this family
    d.ShowControlPanel();
    // Exactly one open message must carry this panel's address, and the lock word must not bring
    // up a box first.
    int opened = 0;
    for (const auto& m : window.sent)
        opened += m.message == UWM_OPEN_CONTROL_DIALOG && m.wParam == reinterpret_cast<uintptr_t>(d.GetControlPanel());
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(window.boxes.empty());
}
