/*
 * Pins down how a device of one model family behaves on its own: the class a model code yields,
 * its default settings, and its answers on links, locks, clipping, queueing and redraws. Devices
 * come from the core's factory, from the fixture's Add, or from a direct constructor call, which
 * also takes subclasses and model codes the factory would not turn into this class. A test writes
 * into the settings, header or info record by reference, then reads the outcome through the
 * device's query methods. The last two tests call static functions only and need no fixture.
 */
#include <gtest/gtest.h>

#include "core/codec/ImageResource.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/ModelCodes.h"
#include "devices/proc4x8/SelvaClipboardContents.h"
#include "tests/selva/SelvaFixture.h"
#include "tests/support/FakeDeviceConnection.h"

namespace {

// The codes have gaps (307 to 310 and 319 are not listed), so the set is spelled out rather than
// looped from first to last.
constexpr int32_t kSelvaModels[] = {235, 240, 241, 301, 302, 303, 304, 305, 306,
                                    311, 312, 313, 314, 315, 316, 317, 318, 320};

} // namespace

TEST_F(SelvaFixture, EverySelvaModelBuildsASelvaDevice)
{
    for (int32_t model : kSelvaModels) {
        SCOPED_TRACE(model);
        std::unique_ptr<CDevice> device = core->CreateDevice(model, 0, "");
        // The cast gives null when the factory picked another class, and the assertion then ends
        // the test before the pointer is used.
        auto* selva = dynamic_cast<CSelvaDevice*>(device.get());
        ASSERT_NE(selva, nullptr);
        EXPECT_EQ(selva->GetDeviceType(), DeviceType::Selva);
        EXPECT_EQ(selva->GetNumInputs(), 4);
        EXPECT_EQ(selva->GetNumOutputs(), 8);
        EXPECT_EQ(selva->GetNumChannels(), 12);
        EXPECT_EQ(selva->GetChannelCapacity(), 12);
    }
    // The counter-case: 201 must not give this class. The temporary device dies at the end of the
    // statement, so only the null comparison may use the cast pointer.
    EXPECT_EQ(dynamic_cast<CSelvaDevice*>(core->CreateDevice(201, 0, "").get()), nullptr);
    const SFamilyDescriptor* family = registry.FindFamily(DeviceType::Selva);
    ASSERT_NE(family, nullptr);
    EXPECT_NE(dynamic_cast<CSelvaClipboardContents*>(family->createClipboardContents().get()), nullptr);
    // Both clipboards, the first-generation one for imported presets, while
    // no other family fills it.
    EXPECT_NE(dynamic_cast<CSelvaClipboardContents*>(registry.CreateClipboardContents(1).get()), nullptr);
    EXPECT_NE(dynamic_cast<CKoraClipboardContents*>(registry.CreateClipboardContents(0).get()), nullptr);
    ASSERT_EQ(family->firmwareLines.size(), 1u);
    EXPECT_EQ(family->firmwareLines[0].prefix, L"Selva");
}

TEST_F(SelvaFixture, AnotherFamilysModelHasNoChannels)
{
    // Calling the constructor directly skips the factory's choice of class, so a code of another
    // family gets in. The input and channel counts follow the model and drop to 0, while the
    // capacity stays 12 whatever the code.
    CSelvaDevice device(core.get(), 201, 7, "Other", CMacAddress());
    EXPECT_EQ(device.GetNumInputs(), 0);
    EXPECT_EQ(device.GetNumChannels(), 0);
    EXPECT_EQ(device.GetChannelCapacity(), 12);
}

TEST_F(SelvaFixture, DefaultSettingsFollowTheModel)
{
    struct Case {
        int32_t model;
        int32_t reference;
        const char* output1;
    };
    // Each model shows one variation: 301 the usual values, 216 the lower reference level, 242
    // lettered output names.
    for (const Case& c : {Case{301, 2200, "Output 1"}, Case{216, 1000, "Output 1"}, Case{242, 2200, "Output A"}}) {
        SCOPED_TRACE(c.model);
        CSelvaDevice device(core.get(), c.model, 7, "Dev", CMacAddress());
        CSelvaSettings& s = device.GetCurrentSettings();
        CSelvaPresetHeader& h = device.GetCurrentHeader();
        EXPECT_EQ(h.GetName(), "Current Settings");
        EXPECT_EQ(h.GetChannelName(0), "Input A");
        EXPECT_EQ(h.GetChannelName(3), "Input D");
        // Channels number the inputs first, 0 to 3, so channel 4 is the first output.
        EXPECT_EQ(h.GetChannelName(4), c.output1);
        EXPECT_EQ(h.sampleRate, 96000u);
        // A default mask holds only the channel's own bit, counted within its group: channel 9 is
        // output index 5, and 1 << 5 is 0x20.
        EXPECT_EQ(h.linkMasks[9], 0x20);
        EXPECT_EQ(device.GetPresetHeader(0).GetName(), "Preset 1");
        // Slots count from 0 and their default names from 1, so slot 99 is "Preset 100".
        EXPECT_EQ(device.GetPresetHeader(99).GetName(), "Preset 100");
        EXPECT_FALSE(device.IsPresetUsed(0));

        EXPECT_EQ(s.inputBands[CSelvaSettings::InputBand(2, 0)].GetSettings().frequency, 3175u);
        EXPECT_EQ(s.inputBands[CSelvaSettings::InputBand(2, 7)].GetSettings().frequency, 400000u);
        EXPECT_EQ(s.outputBands[CSelvaSettings::OutputBand(5, 1)].GetSettings().frequency, 4375u);
        EXPECT_EQ(s.outputBands[CSelvaSettings::OutputBand(5, 15)].GetSettings().frequency, 560000u);
        // Input and output high-pass filters share one set of defaults and start active, while the
        // low-pass checked below starts bypassed.
        for (const CFilterObj* hp : {&s.inputHighPass[1], &s.outputHighPass[6]}) {
            EXPECT_EQ(hp->GetSettings().frequency, 1000u);
            EXPECT_EQ(hp->GetSettings().q, 100u);
            EXPECT_EQ(hp->GetSettings().type, 108);
            EXPECT_EQ(hp->GetSettings().bypass, 0);
        }
        EXPECT_EQ(s.outputLowPass[2].GetSettings().frequency, 2000000u);
        EXPECT_EQ(s.outputLowPass[2].GetSettings().type, 208);
        EXPECT_EQ(s.outputLowPass[2].GetSettings().bypass, 1);
        // Input dynamics take the model's own reference level; the output limiters stay at 2200
        // even on 216, where the reference is 1000.
        EXPECT_EQ(s.compressors[0].GetReferenceLevel(), c.reference);
        EXPECT_EQ(s.deqBands[11].GetReferenceLevel(), c.reference);
        EXPECT_EQ(s.limiters[7].GetReferenceLevel(), 2200);
        // Thresholds are held absolute: the device's 0 dB is the reference.
        EXPECT_EQ(s.compressors[2].GetSettings().dynamics.threshold, c.reference);
        EXPECT_EQ(s.deqBands[0].GetSettings().dynamics.threshold, c.reference);
        EXPECT_EQ(s.limiters[1].GetSettings().threshold, 2200);
        EXPECT_EQ(s.levelMeters[5].GetSettings().level, -6000);
        // Output 1 takes A and C, output 2 B and D.
        auto muted = [&](int in, int out) {
            return (s.crossPoints[CSelvaSettings::CrossPoint(in, out)].GetSettings().flags & CGainObj::kMute) != 0;
        };
        EXPECT_FALSE(muted(0, 0));
        EXPECT_TRUE(muted(1, 0));
        EXPECT_FALSE(muted(2, 0));
        EXPECT_TRUE(muted(0, 1));
        EXPECT_FALSE(muted(3, 7));
    }
}

TEST_F(SelvaFixture, InitDefaultSettingsKeepsRecallFlagsAndCutsNames)
{
    CSelvaDevice& device = Add();
    CSelvaSettings settings;
    CSelvaPresetHeader header;
    // Values unlike the defaults go in first, so a field that is kept can be told from one that is
    // reset: the recall flags and reserved212 must survive, firMode must return to 0.
    header.recallFlags = 0x1D;
    header.reserved212 = 5;
    header.firMode = 3;
    device.InitDefaultSettings(settings, header, std::string(70, 'x'));
    EXPECT_EQ(header.recallFlags, 0x1Du);
    EXPECT_EQ(header.reserved212, 5u);
    EXPECT_EQ(header.firMode, 0);
    EXPECT_EQ(header.GetName(), std::string(63, 'x'));
}

TEST_F(SelvaFixture, LockLinksNamesAndLinkBehaviour)
{
    CSelvaDevice& device = Add();
    // The two samples differ in the upper half of the word: 2 there reads as unlocked, 1 as
    // locked. The 1234 in the lower half must not disturb the answer, so comparing the whole word
    // with 0x10000 would fail here.
    device.GetInfo().lockWord = 0x20000;
    EXPECT_FALSE(device.IsLocked());
    device.GetInfo().lockWord = 0x10000 | 1234;
    EXPECT_TRUE(device.IsLocked());

    CSelvaPresetHeader& h = device.GetCurrentHeader();
    // Only channel 1's mask is edited. Channel 0 keeps its default of just its own bit, so the
    // answer for (1, 0) has to come from the mask of the first argument.
    h.linkMasks[1] = 0x3;   // B with A
    h.linkMasks[5] = 0x3;   // outputs 1 and 2
    EXPECT_TRUE(device.IsChannelLinked(1, 0));
    EXPECT_TRUE(device.IsChannelLinked(5, 4));
    EXPECT_FALSE(device.IsChannelLinked(2, 5));
    // Bit numbers restart at the outputs, so channel 4 is bit 0, which is set in channel 1's mask
    // of 0x3. Without a check that both channels are in the same group this pair would count as
    // linked.
    EXPECT_FALSE(device.IsChannelLinked(1, 4));
    // 12 is one past the last channel; either argument out of range gives false, and the name
    // lookup below gives an empty string.
    EXPECT_FALSE(device.IsChannelLinked(12, 0));
    EXPECT_FALSE(device.IsChannelLinked(0, 12));
    EXPECT_EQ(device.GetChannelName(11), "Output 8");
    EXPECT_EQ(device.GetChannelName(12), "");

    auto behaviour = [&](int32_t channel, int32_t parameter) {
        CParameterValue value;
        value.address = CParameterAddress(device.GetId(), channel, 0, parameter, 0, 0);
        return device.GetLinkBehaviour(value);
    };
    // The parameter number alone does not decide: 0 on channel 3 is linked, while 0 with channel
    // -1, in the last list, is local.
    EXPECT_EQ(behaviour(3, 0), LinkBehaviour::Linked);
    for (int32_t p : {13, 14, 15, 20, 25, 29, 31, 32, 37})
        EXPECT_EQ(behaviour(-1, p), LinkBehaviour::LocalWithWarning) << p;
    for (int32_t p : {34, 35, 36})
        EXPECT_EQ(behaviour(-1, p), LinkBehaviour::Linked) << p;
    for (int32_t p : {0, 12, 16, 19, 30, 33, 38})
        EXPECT_EQ(behaviour(-1, p), LinkBehaviour::Local) << p;
}

TEST_F(SelvaFixture, PresetModifiedMarksOnlyANamedUnmarkedPreset)
{
    CSelvaDevice& device = Add();
    // A reference into the info record, so each call's effect shows without fetching it again. Bit
    // 0x80 is the modified mark: 5 becomes 0x85 and goes back to 5, while 0 has no preset to mark
    // and stays 0.
    uint8_t& current = device.GetInfo().currentPreset;
    device.SetPresetModified(true);
    EXPECT_EQ(current, 0);
    current = 5;
    // While values are being applied, a change must not count as an edit, so the mark is held back
    // until the flag is cleared.
    device.SetApplyingValues(true);
    device.SetPresetModified(true);
    EXPECT_EQ(current, 5);
    device.SetApplyingValues(false);
    device.SetPresetModified(true);
    EXPECT_EQ(current, 0x85);
    device.SetPresetModified(false);
    EXPECT_EQ(current, 5);
}

TEST_F(SelvaFixture, ClippingNeedsAConnectionAndALevelAboveMinusOneDecibel)
{
    // The using-declarations inherit the constructors and make SetConnection callable from the
    // test.
    struct CConnectable : CSelvaDevice {
        using CSelvaDevice::CSelvaDevice;
        using CDevice::SetConnection;
    };
    CConnectable device(core.get(), 301, 31, "C", CMacAddress());
    CSelvaSettings& s = device.GetCurrentSettings();
    // Levels are in hundredths of a decibel, so -99 lies just above the limit and -100 exactly on
    // it. The comparison is strict: only the first one clips.
    s.levelMeters[3].SetSettings({.level = -99});
    s.levelMeters[4].SetSettings({.level = -100});
    EXPECT_FALSE(device.IsChannelClipping(3)) << "not connected";
    auto connection = std::make_unique<CFakeDeviceConnection>();
    connection->SetConnected(true);
    device.SetConnection(std::move(connection));
    EXPECT_TRUE(device.IsChannelClipping(3));
    EXPECT_FALSE(device.IsChannelClipping(4));
    EXPECT_FALSE(device.IsChannelClipping(12));
    EXPECT_FALSE(device.IsChannelClipping(-1));
    device.Disconnect();
}

TEST_F(SelvaFixture, BrandImagesFollowTheModelTable)
{
    struct Case {
        int32_t model;
        int image;
    };
    // Includes codes such as 204 and 216 that are not in the model list above; the lookup is
    // static and needs no device.
    for (const Case& c : {Case{305, 4074}, Case{313, 4074}, Case{315, 4075}, Case{204, 4075}, Case{303, 4089},
                          Case{318, 4108}, Case{235, 4110}, Case{240, 4114}, Case{317, 4114}, Case{241, 4116},
                          Case{320, 4131}, Case{216, 4091}, Case{301, 4081}, Case{312, 4081}})
        EXPECT_EQ(CSelvaDevice::BrandImageId(c.model), c.image) << c.model;
}

TEST_F(SelvaFixture, TheWarningImageLivesWhileAnyDeviceDoes)
{
    auto first = std::make_unique<CSelvaDevice>(core.get(), 301, 20, "A", CMacAddress());
    // One image is shared by the devices: the second must not load its own, and deleting the first
    // must not release it. The final null check needs every other device gone too, so one kept
    // alive elsewhere in the test would break it.
    const CImageResource* shared = CProcessor4x8Device::GetWarningImage();
    ASSERT_NE(shared, nullptr);
    auto second = std::make_unique<CSelvaDevice>(core.get(), 302, 21, "B", CMacAddress());
    EXPECT_EQ(CProcessor4x8Device::GetWarningImage(), shared);
    first.reset();
    EXPECT_EQ(CProcessor4x8Device::GetWarningImage(), shared);
    second.reset();
    EXPECT_EQ(CProcessor4x8Device::GetWarningImage(), nullptr);
}

TEST_F(SelvaFixture, QueueingFollowsTheProcessorRule)
{
    struct CQueueView : CSelvaDevice {
        using CSelvaDevice::CSelvaDevice;
        using CDevice::GetQueuedMessages;
    };
    CQueueView device(core.get(), 301, 30, "Q", CMacAddress());
    device.GetCurrentHeader().SetChannelName(0, "Kick");
    device.SendChannelNames();
    // The repeated call must not lengthen the queue: after three calls it holds three messages,
    // and no command appears twice.
    device.SendChannelNames();
    device.SendDeviceName();
    // Taken after the sends and held to the end of the test, so the queue stays still while its
    // messages are read.
    CDevice::CScopedLock lock(device);
    const auto queued = device.GetQueuedMessages();
    ASSERT_EQ(queued.size(), 3u);
    EXPECT_EQ(queued[0]->GetCommand(), 122);
    EXPECT_EQ(queued[1]->GetCommand(), 127);
    EXPECT_EQ(queued[2]->GetCommand(), 113);
}

TEST_F(SelvaFixture, SampleRateAndDisconnectReachThePanelThroughItsHooks)
{
    // Built outside the registry, which would give it the drawn panel.
    CSelvaDevice device(core.get(), 301, 40, "Rack 1", CMacAddress());
    // Drops whatever building the device posted, so the next check sees only what the rate call
    // does.
    window.ClearPosted();
    device.SetPanelSampleRate(48000); // no panel: nothing happens
    EXPECT_TRUE(window.PostedNumbers().empty());

    auto owned = std::make_unique<CFakeSelvaPanel>();
    // The device takes ownership, so the test keeps a plain pointer. It is used again after
    // Disconnect, which therefore must leave the panel in place.
    CFakeSelvaPanel* panel = owned.get();
    device.SetControlPanel(std::move(owned));
    device.SetPanelSampleRate(48000);
    EXPECT_EQ(panel->rates, std::vector<uint32_t>{48000});
    // The redraw is posted to the main window as a single message, and this happens although the
    // panel is still closed, unlike on disconnecting.
    EXPECT_EQ(window.PostedNumbers(), std::vector<uint32_t>{UWM_REDRAW_PANEL_POSTED});
    EXPECT_EQ(UWM_REDRAW_PANEL_POSTED, 1050u);

    window.ClearPosted();
    device.Disconnect();
    // Counts redraw messages only, so other messages posted by a disconnect do not matter. The
    // list is not cleared between the two calls, so the total runs on: 0 with the panel closed,
    // then 1 with it open.
    auto redraws = [&] {
        int n = 0;
        for (uint32_t m : window.PostedNumbers())
            n += m == UWM_REDRAW_PANEL_POSTED;
        return n;
    };
    EXPECT_EQ(redraws(), 0) << "panel closed";
    panel->open = true;
    device.Disconnect();
    EXPECT_EQ(redraws(), 1);
}

TEST(SelvaAes, ModelTables)
{
    for (int32_t model : {235, 301, 304, 305, 311, 318, 319, 320}) {
        EXPECT_TRUE(CProcessor4x8Device::HasAesInputs(model)) << model;
        EXPECT_TRUE(CProcessor4x8Device::HasAesOutputs(model)) << model;
    }
    // 306 is the mixed case, with AES inputs but no AES outputs, so one table cannot serve both
    // questions.
    EXPECT_TRUE(CProcessor4x8Device::HasAesInputs(306));
    EXPECT_FALSE(CProcessor4x8Device::HasAesOutputs(306));
    for (int32_t model : {302, 303, 240, 241}) {
        EXPECT_FALSE(CProcessor4x8Device::HasAesInputs(model)) << model;
        EXPECT_FALSE(CProcessor4x8Device::HasAesOutputs(model)) << model;
    }
}

TEST(DSPDeviceFullScale, Model216AloneHasALowerFullScale)
{
    EXPECT_EQ(CDSPDevice::GetDefaultFullScaleLevel(), 2200);
    // The same 1000 that the default settings of 216 take as their reference level, against 2200
    // for the default.
    EXPECT_EQ(CDSPDevice::GetFullScaleLevel(216), 1000);
    EXPECT_EQ(CDSPDevice::GetFullScaleLevel(301), 2200);
}
