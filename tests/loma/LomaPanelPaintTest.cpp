// The painting behind the controls, read back from the panel's surface.
#include <algorithm>

#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/GRMeterControl.h"
#include "controls/LomaPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "core/codec/DrawingHelpers.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "devices/shared/StripPanelPaint.h"
#include "tests/loma/LomaPanelFixture.h"
#include "tests/support/FirmwareImage.h"
#include "tests/support/GuiTest.h"

namespace {

using Panel = CLomaControlPanel;
// Background fills the surface with this green first, so a pixel that still has it was not painted
// by DrawBackground.
constexpr uint32_t kMarker = 0xFF00FF00;
constexpr uint32_t kBackground = 0xFF606060;

} // namespace

// Text needs the application's fonts.
struct CLomaGuiSuite : GuiTest {
    using GuiTest::SetUpTestSuite;
    using GuiTest::TearDownTestSuite;
};

class LomaPanelPaint : public LomaPanelFixture
{
protected:
    // GoogleTest calls the static set-up of the fixture class. The fixture derives from
    // LomaPanelFixture and not from GuiTest, so the call has to be passed on by hand.
    static void SetUpTestSuite() { CLomaGuiSuite::SetUpTestSuite(); }
    static void TearDownTestSuite() { CLomaGuiSuite::TearDownTestSuite(); }

    // Show has to come before Background, because it makes the surface that is filled and read
    // there. The caption log must be attached before that pass too, or the tests would find it
    // empty.
    void ShowView(int32_t model, int view, int selected = 0)
    {
        Build(model);
        Show();
        panel->SelectChannel(selected);
        panel->SetView(view);
        panel->SetCaptionLog(&log);
        Background(CRectangle(0, 0, 840, 700));
    }
    // The background alone, over a marked surface.
    void Background(const CRectangle& clip)
    {
        // Emptied so that Count sees one pass only. This also ends the life of any pointer that
        // Caption has returned.
        log.clear();
        panel->GetGraphics()->FillRectangle(CBrush(kMarker), ToRectF(CRectangle(0, 0, 840, 700)));
        panel->DrawBackground(clip);
    }
    // Alpha is forced to opaque, so colours compare without regard to what the surface stores
    // there.
    uint32_t Pixel(int x, int y) const { return panel->GetSurface()->GetPixel(x, y) | 0xFF000000u; }
    // The dark box over the background, the light one and the background itself.
    bool Dark(int x, int y) const { return Red(Pixel(x, y)) > 0x28 && Red(Pixel(x, y)) < 0x50; }
    // The background's red of 0x60 lies between the ranges of Dark (0x29 to 0x4F) and Light (0x86
    // to 0xA4), so a background pixel is neither.
    bool Light(int x, int y) const { return Red(Pixel(x, y)) > 0x85 && Red(Pixel(x, y)) < 0xA5; }
    bool Plain(int x, int y) const { return Pixel(x, y) == kBackground; }
    template <class Test>
    int Ink(const CRectangle& box, Test test) const
    {
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                n += test(Pixel(x, y));
        return n;
    }
    // Shifts bind tighter than &, so each term is one channel. The limit of 190 drops the faint
    // edges of letters, and neither the background at 96 nor the marker with its red of 0 can
    // pass.
    static bool White(uint32_t p) { return (p >> 16 & 0xFF) > 190 && (p >> 8 & 0xFF) > 190 && (p & 0xFF) > 190; }
    static bool Yellow(uint32_t p) { return (p >> 16 & 0xFF) > 190 && (p >> 8 & 0xFF) > 190 && (p & 0xFF) < 90; }
    // The pointer goes into the log and holds only until the next Background. For a text drawn
    // several times it is the first one logged.
    const CRectangle* Caption(const std::string& text) const
    {
        for (const auto& [rect, caption] : log)
            if (caption == text)
                return &rect;
        return nullptr;
    }
    int Count(const std::string& text) const
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& e) { return e.second == text; }));
    }

    Panel::CaptionLog log;
};

TEST_F(LomaPanelPaint, TheMixerViewPaintsItsBoxesOverTheSecondaryColour)
{
    ShowView(223, Panel::kMixerView);
    EXPECT_TRUE(Plain(436, 400)) << "between the strips and the right-hand area";
    EXPECT_TRUE(Plain(150, 400)) << "between the inputs and the outputs";
    struct Edge {
        const char* name;
        int inX, inY, outX, outY;
    };
    // Each box's pixel just inside an edge, and just outside it.
    const Edge dark[] = {
        {"name left", 158, 17, 156, 17},      {"name right", 778, 17, 780, 17},   {"name bottom", 600, 28, 600, 30},
        {"View left", 445, 60, 443, 60},      {"View right", 552, 60, 554, 60},   {"View bottom", 500, 65, 500, 67},
        {"Presets left", 443, 500, 441, 500}, {"Presets right", 833, 500, 835, 500},
        {"Presets top", 600, 297, 600, 292},  {"Presets bottom", 600, 693, 600, 695},
        {"System Info top", 600, 81, 600, 78}, {"System Info bottom", 600, 179, 600, 183},
        {"files top", 600, 189, 600, 185},    {"files bottom", 600, 287, 600, 291},
        {"input A", 10, 400, 8, 400},         {"input A right", 72, 400, 74, 400},
        {"input B", 80, 400, 77, 400},        {"input B right", 142, 400, 144, 400},
    };
    for (const Edge& e : dark) {
        EXPECT_TRUE(Dark(e.inX, e.inY)) << e.name << " " << std::hex << Pixel(e.inX, e.inY);
        EXPECT_TRUE(Plain(e.outX, e.outY)) << e.name << " " << std::hex << Pixel(e.outX, e.outY);
    }
    const Edge light[] = {{"output 1", 158, 400, 156, 400}, {"output 1 top", 165, 31, 165, 28},
                          {"output 4 right", 429, 400, 432, 400}, {"output 4", 368, 680, 366, 680}};
    // Outside a light box the pixel need only not be light, since the neighbour may be something
    // other than background: (165, 28), above output 1, is still inside the dark box of the device
    // name.
    for (const Edge& e : light) {
        EXPECT_TRUE(Light(e.inX, e.inY)) << e.name << " " << std::hex << Pixel(e.inX, e.inY);
        EXPECT_FALSE(Light(e.outX, e.outY)) << e.name;
    }
    // The rotated recall captions run up from the list's top edge.
    for (int x : {772, 786, 800, 814})
        EXPECT_GT(Ink(CRectangle(x, 282, x + 14, 372), White), 10) << x;
    // The four caption columns are 14 wide and run from 772 to 828, the list's right edge; nothing
    // white may stand to their left.
    EXPECT_EQ(Ink(CRectangle(760, 282, 771, 372), White), 0);

    const CRectangle* title = Caption("System Info");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(*title, CRectangle(447, 83, 814, 100));
    // The text comes from the device, so only the number of lines and their 15-pixel spacing are
    // fixed here: tops at 113, 128, 143 and 158.
    const std::vector<std::string> lines = InformationTextLines(device->GetSystemInfoText());
    ASSERT_EQ(lines.size(), 4u);
    for (int n = 0; n < 4; ++n) {
        const CRectangle* line = Caption(lines[n]);
        ASSERT_NE(line, nullptr) << lines[n];
        EXPECT_EQ(line->top, 113 + 15 * n);
    }
    for (const char* text : {"Presets", "Current Settings", "Preset Library", "Compressor", "Clip Release", "A", "4"})
        EXPECT_NE(Caption(text), nullptr) << text;
    EXPECT_EQ(*Caption("Clip Release"), CRectangle(157, 186, 221, 196));
    EXPECT_EQ(Caption("HPF"), nullptr);
}

TEST_F(LomaPanelPaint, TheEqViewDrawsOneColumnPerFilterOfTheSelectedChannel)
{
    ShowView(223, Panel::kEqView, 0);
    EXPECT_TRUE(Dark(8, 505)) << "the band area";
    // An input has six bands and a high-pass, so 7 columns, each 107 wide with a gap of 10; the
    // last runs from 11 + 117 * 6 = 713 to 820. Comparing red on both sides of an edge avoids
    // fixing the exact shades.
    for (int j = 0; j < 7; ++j) {
        const int left = 11 + 117 * j;
        EXPECT_GT(Red(Pixel(left + 1, 600)), Red(Pixel(left - 1, 600))) << "column " << j;
        EXPECT_GT(Red(Pixel(left + 105, 600)), Red(Pixel(left + 108, 600))) << "107 wide, column " << j;
    }
    EXPECT_EQ(Count("HPF"), 1);
    EXPECT_EQ(Count("LPF"), 0);
    EXPECT_NE(Caption("6"), nullptr);
    // One fewer than Type and Frequency, because the high-pass column has no Q.
    EXPECT_EQ(Count("Q"), 6);
    EXPECT_EQ(Count("Type"), 7);
    EXPECT_EQ(Count("Frequency"), 7);
    EXPECT_EQ(Count("Inputs"), 1);
    EXPECT_EQ(Count("Outputs"), 1);

    // Channel 3 is output 2, with eight bands, a high-pass and a low-pass: 10 columns of 72. LPF
    // is in the last, which starts at 11 + 82 * 9 = 749, so its caption begins 5 pixels inside, at
    // 754.
    panel->SelectChannel(3);
    panel->SetView(Panel::kEqView);
    // Takes effect at the next painting: Background then writes BW in place of Q, with no rebuild
    // of the panel.
    core->GetPreferences().qAsBandwidth = 1;
    Background(CRectangle(0, 0, 840, 700));
    for (int j = 0; j < 10; ++j) {
        const int left = 11 + 82 * j;
        EXPECT_GT(Red(Pixel(left + 1, 600)), Red(Pixel(left - 1, 600))) << "column " << j;
        EXPECT_GT(Red(Pixel(left + 70, 600)), Red(Pixel(left + 73, 600))) << "72 wide, column " << j;
    }
    EXPECT_EQ(*Caption("HPF"), CRectangle(16, 515, 78, 530));
    EXPECT_EQ(*Caption("LPF"), CRectangle(754, 515, 816, 530));
    EXPECT_NE(Caption("8"), nullptr);
    EXPECT_EQ(Count("BW"), 8);
    EXPECT_EQ(Count("Q"), 0);
}

TEST_F(LomaPanelPaint, TheDeqViewDrawsTwoNumberedBandBoxes)
{
    ShowView(223, Panel::kDeqView, 0);
    EXPECT_EQ(*Caption("1"), CRectangle(11, 525, 411, 684));
    EXPECT_EQ(*Caption("2"), CRectangle(421, 525, 821, 684));
    EXPECT_EQ(Count("Q"), 2);
    EXPECT_EQ(Count("Max Effect"), 2);
    EXPECT_EQ(*Caption("Threshold"), CRectangle(-44, 585, 84, 600)) << "left of its box, as it stands";
    EXPECT_GT(Red(Pixel(12, 600)), Red(Pixel(9, 600)));
    EXPECT_GT(Red(Pixel(410, 600)), Red(Pixel(413, 600)));
    core->GetPreferences().qAsBandwidth = 1;
    Background(CRectangle(0, 0, 840, 700));
    EXPECT_EQ(Count("BW"), 2);
}

TEST_F(LomaPanelPaint, AMetersOwnRectanglePaintsNothingAndOnePixelMorePaints)
{
    ShowView(223, Panel::kMixerView);
    const CRectangle meter = Rect(C().strips[2].stripMeter);
    // A clip that is just the meter's rectangle must leave the marker in place, as the background
    // is skipped there.
    Background(meter);
    EXPECT_EQ(Pixel(meter.left + 2, meter.top + 2), kMarker);
    const CRectangle reduction = Rect(C().limiters[1].stripMeter);
    Background(reduction);
    EXPECT_EQ(Pixel(reduction.left + 2, reduction.top + 2), kMarker);
    // One pixel wider, and the clip reaches ground outside the meter, so the background has to be
    // painted, under the meter too.
    Background(CRectangle(meter.left, meter.top, meter.right + 1, meter.bottom));
    EXPECT_NE(Pixel(meter.left + 2, meter.top + 2), kMarker);

    panel->SetView(Panel::kEqView);
    // Each graph is tried in its own view; (300, 300) lies well inside both, which span 6 to 834
    // by 80 to 494.
    Background(Rect(C().eq[0].graph));
    EXPECT_EQ(Pixel(300, 300), kMarker);
    panel->SetView(Panel::kDeqView);
    Background(Rect(C().deqGraph));
    EXPECT_EQ(Pixel(300, 300), kMarker);
}

TEST_F(LomaPanelPaint, TheGlobalMuteFramesEveryView)
{
    ShowView(226, Panel::kMixerView);
    for (int view : {0, 1, 2}) {
        panel->SetView(view);
        // The previous round left the mute on, so it is cleared first. The samples at x = 3 and x
        // = 9 show that the frame ends somewhere between them.
        core->SetGlobalMute(0);
        Background(CRectangle(0, 0, 840, 700));
        EXPECT_NE(Pixel(3, 350), 0xFFFF0000u);
        core->SetGlobalMute(1);
        Background(CRectangle(0, 0, 840, 700));
        EXPECT_EQ(Pixel(3, 350), 0xFFFF0000u) << view;
        EXPECT_EQ(Pixel(420, 696), 0xFFFF0000u) << view;
        EXPECT_NE(Pixel(9, 350), 0xFFFF0000u) << view;
    }
}

TEST_F(LomaPanelPaint, TheFirmwareNoticeShowsOnlyWhileConnected)
{
    CTempDir firmware;
    // The core is made anew on the temporary folder before ShowView, because Build gives the panel
    // whatever core is current. The file must be written before the scan, or the scan would not
    // find it.
    MakeCore(firmware.Path());
    // The version number splits as 1, 02, 03 and 004, shown as v1.2.3.4. Fenn is the firmware line
    // of model 223.
    WriteBitReversedFirmware(firmware.Path() / "Fenn_1_2.bin", 10203004, 10);
    core->ScanFirmwareFolder();
    ShowView(223, Panel::kMixerView);
    device->Info().firmwareVersion = 100;
    panel->SetView(Panel::kMixerView);
    Background(CRectangle(0, 0, 840, 700));
    EXPECT_EQ(Caption("Firmware Update Available"), nullptr) << "offline";
    const CRectangle* version = Caption("v1.2.3.4 available");
    ASSERT_NE(version, nullptr);
    EXPECT_EQ(*version, CRectangle(708, 101, 828, 116));
    EXPECT_GT(Ink(*version, Yellow), 0);

    // The version line needs only a newer file, the notice needs the connection as well. After the
    // next Background the version pointer is no longer valid, so the notice is looked up afresh.
    device->SetConnected(true);
    Background(CRectangle(0, 0, 840, 700));
    const CRectangle* notice = Caption("Firmware Update Available");
    ASSERT_NE(notice, nullptr);
    EXPECT_EQ(notice->right, 777 - 16) << "right-aligned before the warning sign";
    EXPECT_GT(Ink(*notice, Yellow), 0);
    device->SetConnected(false);
}

// The compressor graphs stand on the model's dynamics colour, shaded to black.
TEST_F(LomaPanelPaint, TheCompressorGraphsWearTheDynamicsColour)
{
    struct Case {
        int32_t model;
        uint32_t colour;
    };
    for (const Case& k : {Case{203, 0xFF60123A}, Case{205, 0xFF600060}, Case{223, 0xFF006D85}}) {
        Build(k.model);
        Show();
        const CRectangle graph = Rect(C().compressors[0].graph);
        const uint32_t p = Pixel(graph.left + 6, graph.top + 6);
        auto channel = [](uint32_t c, int shift) { return static_cast<int>(c >> shift & 0xFF); };
        // The same hue: each channel at the colour's proportions, within a step.
        const int brightest = std::max({channel(k.colour, 16), channel(k.colour, 8), channel(k.colour, 0)});
        // Scaling by the brightest channel removes the shading. For 203, whose colour is (96, 18,
        // 58), a sample at half brightness of (48, 9, 29) is multiplied by 96 / 48 and gives the
        // same three numbers back. The check for 0 protects the division, and the tolerance of 12
        // absorbs rounding, which grows as the sample gets darker.
        const int scale = std::max({channel(p, 16), channel(p, 8), channel(p, 0)});
        ASSERT_GT(scale, 0) << k.model;
        for (int shift : {16, 8, 0})
            EXPECT_NEAR(channel(p, shift) * brightest / scale, channel(k.colour, shift), 12)
                << k.model << " " << std::hex << p;
    }
}
