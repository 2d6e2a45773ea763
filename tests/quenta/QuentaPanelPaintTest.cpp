/*
 * Checks what the panel's background pass draws, apart from the controls themselves. A test builds
 * and shows a panel, picks a view and runs the pass over the whole content; it then probes single
 * pixels of the surface for boxes and outlines, and searches a log of captions and their
 * rectangles for text. The log holds one pass at a time, so device state, access bits and view are
 * set before the pass whose result is read.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/EQButtonControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/shared/StripPanelPaint.h"
#include "platform/Graphics.h"
#include "tests/quenta/QuentaPanelFixture.h"
#include "tests/support/FirmwareImage.h"
#include "tests/support/GuiTest.h"

namespace {

using Panel = CQuentaControlPanel;
// An opaque green laid down before a pass: where it is still there afterwards, the pass painted
// nothing.
constexpr uint32_t kMarker = 0xFF00FF00;
constexpr uint32_t kBackground = 0xFF202020;

// The shift is 16 for red, 8 for green and 0 for blue.
int Channel(uint32_t p, int shift)
{
    return static_cast<int>(p >> shift & 0xFF);
}
// An edge a 1 px outline covers at least half: its colour shows.
bool Bluish(uint32_t p)
{
    // With 0xFF009CBE covering half of a 0xFF202020 pixel, blue is about (190 + 32) / 2 = 111 and
    // red 16, a difference of 95. A grey gives 0 and fails.
    return Channel(p, 0) - Channel(p, 16) > 60;
}
bool Whitish(uint32_t p)
{
    // White covering half of the background gives about (255 + 32) / 2 = 143 in each channel,
    // above the limit of 112.
    return Channel(p, 16) > 0x70 && Channel(p, 8) > 0x70 && Channel(p, 0) > 0x70;
}
// A translucent grey over the background: lighter, and still grey.
bool Greyish(uint32_t p)
{
    // The background has equal channels too; the limit of 0x30 is what rules out its 0x20.
    return Channel(p, 16) == Channel(p, 8) && Channel(p, 8) == Channel(p, 0) && Channel(p, 0) > 0x30;
}

// Text needs the application's fonts.
struct CGuiSuite : GuiTest {
    using GuiTest::SetUpTestSuite;
    using GuiTest::TearDownTestSuite;
};

} // namespace

// Joins the device fixture to the suite-wide GUI set-up that text drawing needs. The two static
// functions forward to it because this class doesn't derive from GuiTest.
class QuentaPanelPaint : public QuentaPanelFixture
{
protected:
    static void SetUpTestSuite() { CGuiSuite::SetUpTestSuite(); }
    static void TearDownTestSuite() { CGuiSuite::TearDownTestSuite(); }

    void Mark(const CRectangle& r) { panel->GetGraphics()->FillRectangle(CBrush(kMarker), ToRectF(r)); }
    // The background pass alone over the whole panel, its captions logged.
    void PaintBackground()
    {
        log.clear();
        panel->SetCaptionLog(&log);
        // The content size, not the visible one: the view of all outputs is wider than the panel,
        // and its last columns would otherwise go unpainted.
        panel->DrawBackground(CRectangle(0, 0, panel->GetContentSize().width, panel->GetContentSize().height));
        // Detached again, so the redraws that SetView or Show may cause add no captions to the
        // counts.
        panel->SetCaptionLog(nullptr);
    }
    int Count(const std::string& text) const
    {
        // The whole caption has to match, so a search for "1" doesn't count "16".
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& e) { return e.second == text; }));
    }
    // Gives the first match, or null when the caption wasn't drawn. The pointer leads into the log
    // and is stale after the next PaintBackground, which clears it.
    const CRectangle* BoxOf(const std::string& text) const
    {
        for (const auto& [rect, caption] : log)
            if (caption == text)
                return &rect;
        return nullptr;
    }
    template <class Test>
    int Ink(const CRectangle& box, Test test) const
    {
        // Right and bottom are outside the box, and each pixel that passes the test adds 1.
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                n += test(Pixel(x, y));
        return n;
    }
    static bool Yellow(uint32_t p) { return (p >> 16 & 0xFF) > 190 && (p >> 8 & 0xFF) > 190 && (p & 0xFF) < 90; }
    void FireAlarm(bool on)
    {
        // The alarm flag is a little-endian 32-bit number in the last four of the 136 bytes; the
        // rest stays zero. The message is handed over under the device's lock.
        Bytes meters(136, 0);
        PutU32LE(meters.data() + 132, on ? 1 : 0);
        CDevice::CScopedLock lock(*device);
        device->OnDeviceMessage(111, static_cast<uint32_t>(meters.size()), meters.data());
    }

    Panel::CaptionLog log;
};

TEST_F(QuentaPanelPaint, ASelfPaintingControlsOwnRectanglePaintsNothingBehindIt)
{
    Build();
    Show();
    struct Case {
        const char* name;
        int view;
        const CBaseControl* control;
    };
    const Case cases[] = {
        {"level meter of output 3", 0, C().strips[2].stripMeter},
        {"reduction meter of output 8", 0, C().limiters[7].stripMeter},
        {"level meter of output 12", 1, C().strips[11].stripMeter},
        {"selected output's EQ graph", 2, C().eq[0].graph},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        panel->SetView(k.view);
        const CRectangle own = Rect(k.control);
        const CPointValue probe{(own.left + own.right) / 2, (own.top + own.bottom) / 2};
        // The pass is asked for exactly the control's rectangle, so the marker has to survive at
        // its centre. One pixel more on the right is no longer that rectangle, and the same centre
        // has to be painted.
        Mark(own);
        panel->DrawBackground(own);
        EXPECT_EQ(Pixel(probe.x, probe.y), kMarker);
        CRectangle larger = own;
        larger.right += 1;
        panel->DrawBackground(larger);
        EXPECT_NE(Pixel(probe.x, probe.y), kMarker);
    }
    // Another output's meter of the other half is no exception.
    panel->SetView(0);
    const CRectangle other = Rect(C().strips[12].stripMeter);
    Mark(other);
    panel->DrawBackground(other);
    EXPECT_NE(Pixel(other.left + 1, other.top + 1), kMarker);
}

TEST_F(QuentaPanelPaint, BackgroundGlobalToggleAndNameFieldByModel)
{
    // The flag picks the outline colour expected of the name field: blue for 502, white for the
    // other two.
    for (const auto& [model, white] : {std::pair<int32_t, bool>{502, false}, {505, true}, {507, true}}) {
        SCOPED_TRACE(model);
        Build(model);
        Show();
        PaintBackground();
        EXPECT_EQ(Pixel(300, 690), kBackground);
        EXPECT_EQ(Rect(C().deviceName), CRectangle(111, 4, 755, 29));
        auto outline = [&](uint32_t p) { return white ? Whitish(p) && !Bluish(p) : Bluish(p); };
        // The probes lie on the middle of the top edge, (111 + 755) / 2 = 433, on the left edge,
        // and on the last column inside the right edge, 755 - 1 = 754.
        EXPECT_TRUE(outline(Pixel(433, 4))) << std::hex << Pixel(433, 4);
        EXPECT_TRUE(outline(Pixel(111, 15))) << std::hex << Pixel(111, 15);
        EXPECT_TRUE(outline(Pixel(754, 15))) << std::hex << Pixel(754, 15);
        EXPECT_EQ(Pixel(433, 28), kBackground) << "the field ends 2 above the control";
        EXPECT_EQ(Count(model == 502 ? "Q-502" : model == 505 ? "Q-505" : "Q-507"), 1) << "the model label";

        // The red shows in the left and bottom margins. The third pass has to cover it again, as
        // the surface keeps its pixels between passes.
        core->SetGlobalMute(1);
        PaintBackground();
        EXPECT_EQ(Pixel(3, 350), 0xFFFF0000u);
        EXPECT_EQ(Pixel(500, 696), 0xFFFF0000u);
        core->SetGlobalMute(0);
        PaintBackground();
        EXPECT_NE(Pixel(3, 350), 0xFFFF0000u);
        core->RemoveDevice(device->GetId(), false);
    }
}

TEST_F(QuentaPanelPaint, TheNoticeShowsOnlyWhileConnectedAndTheFireAlarmComesFirst)
{
    Build();
    Show();
    device->updateAvailable = true;
    const CRectangle notice(455, 4, 735, 27);
    device->SetOnline(false);
    PaintBackground();
    EXPECT_EQ(Count("Firmware Update Available"), 0);
    EXPECT_EQ(Ink(notice, Yellow), 0) << "offline";
    device->SetOnline(true);
    PaintBackground();
    EXPECT_EQ(Count("Firmware Update Available"), 1);
    EXPECT_GT(Ink(notice, Yellow), 20);
    // The update flag is still set, so the notice goes because the alarm takes precedence, not
    // because there is nothing to announce.
    FireAlarm(true);
    ASSERT_TRUE(device->IsFireAlarmMuted());
    PaintBackground();
    EXPECT_EQ(Count("Fire Alarm Mute"), 1);
    EXPECT_EQ(Count("Firmware Update Available"), 0);
    const CRectangle* box = BoxOf("Fire Alarm Mute");
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->Width(), 300);
    EXPECT_EQ(box->right, 753 - Panel::SharedImages().Width(4093)) << "left of the warning sign";
}

TEST_F(QuentaPanelPaint, TheStripViewsBoxesAndCaptions)
{
    Build();
    Show();
    panel->SetView(0);
    PaintBackground();
    EXPECT_EQ(Count("View"), 1);
    EXPECT_EQ(*BoxOf("View"), CRectangle(111, 29, 584, 63)) << "the box's bottom less 3";
    EXPECT_NE(Pixel(115, 60), kBackground) << "the View box";
    // Column 1 runs from 6 to 6 + 103 = 109 and its outline stands 3 inside, from 9 to 106, so 105
    // is the last pixel on the right.
    EXPECT_TRUE(Bluish(Pixel(9, 400))) << "output 1's outline";
    EXPECT_TRUE(Bluish(Pixel(105, 400)));
    EXPECT_TRUE(Bluish(Pixel(50, 693)));
    EXPECT_EQ(Pixel(50, 400), kBackground) << "inside the outline";
    EXPECT_TRUE(Greyish(Pixel(50, 300))) << std::hex << Pixel(50, 300) << " the grey box";
    EXPECT_TRUE(Greyish(Pixel(30, 82)));
    EXPECT_EQ(Pixel(30, 81), kBackground);
    EXPECT_EQ(Pixel(50, 346), kBackground);
    // One "Limiter" for each of the eight strips, but "Threshold" and "Clip" twice in each, hence
    // 16.
    EXPECT_EQ(Count("Limiter"), 8);
    EXPECT_EQ(Count("Threshold"), 16);
    EXPECT_EQ(Count("Clip"), 16);
    EXPECT_EQ(Count("EQ"), 8);
    EXPECT_EQ(Count("Delay"), 8);
    EXPECT_EQ(*BoxOf("1"), CRectangle(9, 71, 106, 81));

    // The two bits together take away the limiter and delay captions. Those of the EQ stay, which
    // shows that the captions are hidden by group.
    device->Lock(0x200 | 0x80);
    panel->SetView(1);
    PaintBackground();
    EXPECT_EQ(Count("Limiter"), 0);
    EXPECT_EQ(Count("Threshold"), 0);
    EXPECT_EQ(Count("Delay"), 0);
    EXPECT_EQ(Count("EQ"), 8);
    EXPECT_EQ(Count("16"), 1);
    EXPECT_TRUE(Bluish(Pixel(9, 400))) << "outlines stay";
    EXPECT_TRUE(Greyish(Pixel(50, 300))) << "backdrops stay";
}

TEST_F(QuentaPanelPaint, TheEqViewsBoxesFollowTheAccessBitAndTheBandwidthPreference)
{
    Build();
    Show();
    panel->SetView(2);
    PaintBackground();
    EXPECT_EQ(Count("Outputs"), 1);
    EXPECT_EQ(Count("Q"), 16) << "the bands only";
    EXPECT_EQ(Count("BW"), 0);
    EXPECT_EQ(Count("HPF"), 1);
    EXPECT_EQ(Count("LPF"), 1);
    // The sixteen bands plus the high-pass and the low-pass make 18; the filters have no gain or Q
    // caption, so those count 16.
    EXPECT_EQ(Count("Type"), 18);
    EXPECT_EQ(Count("Freq"), 18);
    EXPECT_EQ(Count("Gain"), 16);
    EXPECT_EQ(*BoxOf("Bypass All EQ"), CRectangle(668, 498, 763, 518));
    EXPECT_NE(Pixel(200, 75), kBackground) << "the box behind the links text";

    core->GetPreferences().qAsBandwidth = 1;
    device->Lock(0x8);
    panel->SetView(2);
    PaintBackground();
    EXPECT_EQ(Count("Outputs"), 0);
    EXPECT_EQ(Count("BW"), 16);
    EXPECT_EQ(Count("Q"), 0);
    EXPECT_NE(Pixel(200, 75), kBackground) << "kept under the access bit";
}

TEST_F(QuentaPanelPaint, TheMatrixViewsOutlinesNamesAndLegend)
{
    Build();
    Show();
    panel->SetView(3);
    // Output 1's cross-points are column 1, from 50 + 46.
    const CRectangle before = CRectangle(2, 76, 48, 86);
    // Marked first, so that a pixel the pass leaves out can be told from one it paints in the
    // background colour.
    Mark(before);
    PaintBackground();
    EXPECT_TRUE(Bluish(Pixel(98, 300))) << std::hex << Pixel(98, 300);
    EXPECT_TRUE(Whitish(Pixel(52, 300))) << "the input gains' outline";
    const CRectangle* name = BoxOf(device->GetChannelName(0));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, CRectangle(97, 83, 141, 105));
    EXPECT_EQ(Count("Output Channels"), 1);
    const CRectangle* input = BoxOf(device->GetNetworkInputName(3));
    ASSERT_NE(input, nullptr);
    // Input rows start at 120 and are 33 apart, so the fourth is at 120 + 3 * 33 = 219.
    EXPECT_EQ(*input, CRectangle(5, 219, 43, 250));
    // The legend at 46 wide, 10 over the "Input" box.
    EXPECT_EQ(Ink(before, [](uint32_t p) { return p == kMarker; }), 0);
    EXPECT_GT(Ink(before, [](uint32_t p) { return p != kBackground; }), 10);
}

TEST_F(QuentaPanelPaint, ThePresetHeadingsMoveLeftOfTheScrollBar)
{
    Build();
    Show();
    panel->SetView(4);
    PaintBackground();
    EXPECT_NE(Pixel(8, 300), kBackground) << "the Presets box";
    EXPECT_EQ(Pixel(407, 300), kBackground);
    const CRectangle list = Rect(C().presetList);
    const bool scrolls = C().presetList->NeedsScrollBar();
    const CRectangle* heading = BoxOf("Network Sources");
    ASSERT_NE(heading, nullptr);
    // The list's right edge is 312, so the heading spans 298 to 312 without a scroll bar and 283
    // to 297 with one.
    EXPECT_EQ(*heading, CRectangle(list.right - 14 - (scrolls ? 15 : 0), list.top - 90,
                                   list.right - (scrolls ? 15 : 0), list.top));

    Show(840, 400);
    // The lower panel has to flip the scroll bar's state, or the test would check one of the two
    // positions twice. The earlier list rectangle still serves, as just its right edge is used and
    // the width hasn't changed.
    ASSERT_NE(C().presetList->NeedsScrollBar(), scrolls);
    PaintBackground();
    const int shift = C().presetList->NeedsScrollBar() ? 15 : 0;
    ASSERT_NE(BoxOf("Mute On Recall"), nullptr);
    EXPECT_EQ(BoxOf("Mute On Recall")->left, list.right - 56 - shift);
}

TEST_F(QuentaPanelPaint, TheSystemViewsInformationAndNewestFirmware)
{
    CTempDir firmware;
    // The fixture's core is replaced by one whose environment names the temporary firmware folder.
    // This comes before Build, which adds the device to whichever core is current.
    core.reset();
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    environment.firmwareFolder = firmware.Path().wstring();
    core = std::make_unique<CCore>(registry, std::move(environment));
    core->SetMainWindow(&window);
    // The version is packed into one number, 102030405, which the panel has to show as
    // v10.20.30.405.
    WriteBitReversedFirmware(firmware.Path() / "Quenta_10_20.bin", 10 * 10000000 + 20 * 100000 + 30 * 1000 + 405,
                             100);
    core->ScanFirmwareFolder();

    Build();
    Show();
    device->updateAvailable = true;
    device->Info().gpio = {3, 0, 0, 0};
    panel->SetView(5);
    PaintBackground();
    EXPECT_NE(Pixel(8, 280), kBackground) << "the Information box";
    EXPECT_EQ(Pixel(8, 292), kBackground);
    ASSERT_NE(BoxOf("Information"), nullptr);
    EXPECT_EQ(*BoxOf("Information"), CRectangle(11, 75, 386, 92));
    const std::vector<std::string> lines = InformationTextLines(device->GetInformationText());
    ASSERT_FALSE(lines.empty());
    ASSERT_NE(BoxOf(lines[0]), nullptr);
    EXPECT_EQ(*BoxOf(lines[0]), CRectangle(11, 105, 386, 122));
    ASSERT_NE(BoxOf(lines.back()), nullptr);
    // Lines are 15 apart, so with three of them the last would start at 105 + 2 * 15 = 135.
    EXPECT_EQ(BoxOf(lines.back())->top, 105 + 15 * static_cast<int>(lines.size() - 1));
    EXPECT_EQ(Count("v10.20.30.405 available"), 1);
    EXPECT_EQ(*BoxOf("GPIO Configuration"), CRectangle(11, 300, 386, 315));
    EXPECT_EQ(*BoxOf("4."), CRectangle(11, 415, 21, 430));

    // The firmware file is still in the folder; the device's flag alone decides whether the line
    // appears.
    device->updateAvailable = false;
    panel->SetView(5);
    PaintBackground();
    EXPECT_EQ(Count("v10.20.30.405 available"), 0);
}

TEST_F(QuentaPanelPaint, TheReducedViewNamesItsMetersAndTheAllOutputsViewSpansItsColumns)
{
    Build(507);
    Show();
    panel->SetView(35);
    PaintBackground();
    EXPECT_EQ(Count("View"), 0);
    EXPECT_EQ(Count("Volume"), 1);
    const CRectangle meter = Rect(C().reducedMeters[15]);
    const CRectangle* name = BoxOf(device->GetChannelName(15));
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(*name, CRectangle(meter.left, meter.bottom + 10, meter.right, 690));

    panel->SetView(6);
    PaintBackground();
    EXPECT_EQ(Count("Limiter"), 16);
    // Sixteen boxes over the view's own width: the last lies under the last column.
    const CRectangle* last = BoxOf("16");
    ASSERT_NE(last, nullptr);
    const CRectangle mute = Rect(C().strips[15].mute);
    // The caption's box has to enclose the mute button on both sides, which ties the background's
    // columns to those of the layout.
    EXPECT_LT(last->left, mute.left);
    EXPECT_GT(last->right, mute.right);
    EXPECT_NE(Pixel(mute.left, 300), kBackground) << "a light column box";
}
