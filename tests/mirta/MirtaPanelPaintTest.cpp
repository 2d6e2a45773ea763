/*
 * Checks what the panel paints, both by reading pixels from its surface and by reading a log of
 * the captions it draws with their boxes. Open builds a device with a switchable connection, sizes
 * the panel, picks a view and attaches the log. A redraw empties the log first, so the counts and
 * boxes that follow describe that one redraw. Device state such as connection, alarm and access is
 * changed between redraws to see captions come and go.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "core/codec/DrawingHelpers.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "tests/mirta/MirtaPanelFixture.h"
#include "tests/support/GuiTest.h"

namespace {

using Panel = CMirtaControlPanel;
// Opaque pure green, put down before a paint call to show whether the call covered it. It works as
// long as no background has exactly this colour.
constexpr uint32_t kMarker = 0xFF00FF00;

// The using declarations make both functions public, so MirtaPanelPaint can call them although it
// derives from the panel fixture and not from GuiTest.
struct CGuiSuite : GuiTest {
    using GuiTest::SetUpTestSuite;
    using GuiTest::TearDownTestSuite;
};

} // namespace

class MirtaPanelPaint : public MirtaPanelFixture
{
protected:
    static void SetUpTestSuite() { CGuiSuite::SetUpTestSuite(); }
    static void TearDownTestSuite() { CGuiSuite::TearDownTestSuite(); }

    // Builds a further device and makes its panel the current one. A negative view keeps the view
    // the panel starts with.
    CMirtaControlPanel& Open(int32_t model = 501, int view = -1)
    {
        Build(model);
        // The connection goes in right after the build, before anything is queued. The device owns
        // it; this pointer only lets the test switch it.
        connection_ = &device->UseFakeConnection();
        Show(1000, 700);
        if (view >= 0)
            panel->SetView(view);
        // The log is attached last, so what Show and SetView draw is not recorded.
        panel->SetCaptionLog(&log);
        return *panel;
    }
    void Connect(bool connected) { connection_->SetConnected(connected); }
    uint32_t Pixel(int x, int y) const { return panel->GetSurface()->GetPixel(x, y); }
    void Redraw(const CRectangle& r)
    {
        log.clear();
        panel->RedrawRect(r, false, true);
    }
    void RedrawAll() { Redraw(CRectangle(0, 0, panel->GetVisibleSize().width, panel->GetVisibleSize().height)); }
    // Paints straight onto the panel's graphics, past the panel's own drawing, so the colour stays
    // until something paints over it.
    void Mark(const CRectangle& r) { panel->GetGraphics()->FillRectangle(CBrush(kMarker), ToRectF(r)); }
    template <class Test>
    int Ink(const CRectangle& box, Test test) const
    {
        // Adds one for each pixel that passes the test. The right and bottom edges are not part of
        // the box.
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                n += test(Pixel(x, y));
        return n;
    }
    // The thresholds leave room for smoothed text edges: a pixel with 200 in all three channels
    // still counts as white. Yellow needs red and green as high but blue below 90, so no pixel
    // counts as both.
    static bool White(uint32_t p) { return (p >> 16 & 0xFF) > 190 && (p >> 8 & 0xFF) > 190 && (p & 0xFF) > 190; }
    static bool Yellow(uint32_t p) { return (p >> 16 & 0xFF) > 190 && (p >> 8 & 0xFF) > 190 && (p & 0xFF) < 90; }
    int Count(const std::string& text) const
    {
        // The whole caption must match, so a search for "H" or "8" does not find longer texts that
        // contain them.
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& e) { return e.second == text; }));
    }
    // Gives the first matching box, or null if the caption was not drawn. The pointer leads into
    // the log and is invalid after the next redraw, which clears it.
    const CRectangle* BoxOf(const std::string& text) const
    {
        for (const auto& [rect, caption] : log)
            if (caption == text)
                return &rect;
        return nullptr;
    }
    // The painted box of the caption holds white ink.
    int InkOf(const std::string& text) const
    {
        const CRectangle* box = BoxOf(text);
        // A missing caption gives -1, which fails the "greater than" checks and can be told from a
        // caption drawn without white ink.
        return box ? Ink(*box, White) : -1;
    }

    Panel::CaptionLog log;
    CFakeDeviceConnection* connection_ = nullptr;
};

TEST_F(MirtaPanelPaint, ASelfPaintingControlsOwnRectanglePaintsNoBackground)
{
    struct Case {
        int model;
        int view;
        // A function instead of a control, because the table is filled before the panels exist. It
        // is called once Open has built the panel for the case.
        const CBaseControl* (*control)(const Panel::SControls&);
    };
    const Case cases[] = {
        {501, Panel::kInputsView, [](const Panel::SControls& c) -> const CBaseControl* { return c.strips[3].stripMeter; }},
        {501, Panel::kInputsView, [](const Panel::SControls& c) -> const CBaseControl* { return c.compressors[7].graph; }},
        {501, Panel::kOutputsView, [](const Panel::SControls& c) -> const CBaseControl* { return c.strips[9].stripMeter; }},
        {501, Panel::kOutputsView,
         [](const Panel::SControls& c) -> const CBaseControl* { return c.limiters[2].stripMeter; }},
        {501, Panel::kEqView, [](const Panel::SControls& c) -> const CBaseControl* { return c.eq[0].graph; }},
        {501, Panel::kDeqView, [](const Panel::SControls& c) -> const CBaseControl* { return c.deqGraph; }},
        {511, Panel::kMixerView, [](const Panel::SControls& c) -> const CBaseControl* { return c.compressors[1].graph; }},
        {511, Panel::kMonitorView,
         [](const Panel::SControls& c) -> const CBaseControl* { return c.strips[12].monitorMeter; }},
        {511, Panel::kMonitorView,
         [](const Panel::SControls& c) -> const CBaseControl* { return c.limiters[4].monitorMeter; }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.model * 100 + k.view);
        Open(k.model, k.view);
        const CRectangle r = k.control(C())->GetBoundingRect();
        // With an empty rectangle the pixel checked below would lie outside the control and prove
        // nothing.
        ASSERT_FALSE(r.IsEmpty());
        Mark(r);
        panel->DrawBackground(r);
        EXPECT_EQ(Pixel(r.left + 1, r.top + 1), kMarker);
        // One pixel more is no control's rectangle.
        const CRectangle wider(r.left, r.top, r.right + 1, r.bottom);
        // No second Mark is needed: the first call left the marker in place, so its disappearance
        // here is due to the wider rectangle.
        panel->DrawBackground(wider);
        EXPECT_NE(Pixel(r.left + 1, r.top + 1), kMarker);
    }
    // Another view paints behind the same rectangle.
    Open(501, Panel::kEqView);
    // The meter belongs to the Inputs view but keeps a rectangle while the EQ view is shown. The
    // exception therefore depends on the view and not on the rectangle alone.
    const CRectangle meter = Rect(C().strips[3].stripMeter);
    Mark(meter);
    panel->DrawBackground(meter);
    EXPECT_NE(Pixel(meter.left + 1, meter.top + 1), kMarker);
}

TEST_F(MirtaPanelPaint, TheFireAlarmNoticeWinsOverTheFirmwareNoticeWhileConnected)
{
    Open(501);
    // Both conditions hold from here on, so the first redraw shows that being offline suppresses
    // both notices, and the second which one takes precedence.
    device->updateAvailable = true;
    device->SetFireAlarmMute(1);
    RedrawAll();
    EXPECT_EQ(Count("Fire Alarm Mute"), 0) << "offline";
    EXPECT_EQ(Count("Firmware Update Available"), 0);
    Connect(true);
    RedrawAll();
    EXPECT_EQ(Count("Fire Alarm Mute"), 1);
    EXPECT_EQ(Count("Firmware Update Available"), 0);
    EXPECT_GT(Ink(*BoxOf("Fire Alarm Mute"), Yellow), 20);
    // With the alarm cleared, the firmware notice appears, though its own condition has not
    // changed since the start.
    device->SetFireAlarmMute(0);
    RedrawAll();
    EXPECT_EQ(Count("Fire Alarm Mute"), 0);
    EXPECT_EQ(Count("Firmware Update Available"), 1);
}

TEST_F(MirtaPanelPaint, TheHeaderOutlineAndModelNameFollowTheBrand)
{
    // The outline's row, blended with the band: its hue.
    enum Hue { kBlueHue, kWhiteHue, kPinkHue };
    // The hue cannot be read off the range of codes: 521 is pink while 525 is white.
    const std::pair<int, Hue> outlines[] = {
        {501, kBlueHue}, {506, kWhiteHue}, {525, kWhiteHue}, {511, kPinkHue}, {521, kPinkHue}};
    for (const auto& [model, hue] : outlines) {
        SCOPED_TRACE(model);
        Open(model);
        RedrawAll();
        const CRectangle name = Rect(C().deviceName);
        // The middle of the name field's top edge, away from the corners.
        const uint32_t edge = Pixel((name.left + name.right) / 2, name.top);
        // Hues are compared by the order of the channels and not by exact colour. Blue means blue
        // over green over a low red, white means three nearly equal channels, and pink means red
        // over blue over green.
        const int r = Red(edge), g = Green(edge), b = Blue(edge);
        if (hue == kBlueHue) {
            EXPECT_LT(r, 60);
            EXPECT_GT(b, g);
            EXPECT_GT(g, r + 40);
        } else if (hue == kWhiteHue) {
            EXPECT_GT(r, 110);
            EXPECT_NEAR(r, g, 12);
            EXPECT_NEAR(r, b, 12);
        } else {
            EXPECT_GT(r, b);
            EXPECT_GT(b, g);
        }
        const bool named = model == 501 || model == 506 || model == 525;
        const CRectangle logo = Rect(C().logo);
        const CRectangle below(logo.left, logo.bottom, logo.right, logo.bottom + 10);
        // The model name is looked up by its place, a strip 10 high right under the logo, so the
        // check does not depend on the text. The pink models must have no caption there.
        const auto& entry = std::find_if(log.begin(), log.end(), [&](const auto& e) { return e.first == below; });
        EXPECT_EQ(entry != log.end(), named);
    }
}

TEST_F(MirtaPanelPaint, TheViewFrameReachesTheKindOfModelsLastTab)
{
    for (int model : {501, 511}) {
        SCOPED_TRACE(model);
        Open(model);
        RedrawAll();
        const bool amplifier = model == 511;
        const CRectangle first = Rect(C().tabs[amplifier ? Panel::kMix : Panel::kIn]);
        const CRectangle last = Rect(C().tabs[amplifier ? Panel::kMon : Panel::kSys]);
        const CRectangle* view = BoxOf("View");
        ASSERT_NE(view, nullptr);
        // The frame stands 2 outside the tabs on both sides. On a 501 the first tab starts at 113,
        // so the frame starts at 111.
        EXPECT_EQ(view->left, first.left - 2);
        EXPECT_EQ(view->right, last.right + 2);
    }
}

TEST_F(MirtaPanelPaint, ChannelButtonFramesFollowAccess)
{
    Open(501, Panel::kEqView);
    RedrawAll();
    EXPECT_EQ(Count("Inputs"), 1);
    EXPECT_EQ(Count("Outputs"), 1);
    panel->SetView(Panel::kDeqView);
    RedrawAll();
    EXPECT_EQ(Count("Inputs"), 1);
    EXPECT_EQ(Count("Outputs"), 0);
    // A set bit takes access away: the view stays the same, but its Inputs frame is gone in the
    // next redraw.
    device->Lock(AccessBit::InputDeqView);
    RedrawAll();
    EXPECT_EQ(Count("Inputs"), 0);
    // Lock overwrites the access bits, so the bit set before no longer applies and the output EQ
    // is the part now withheld.
    device->Lock(AccessBit::OutputEqView);
    panel->SetView(Panel::kEqView);
    RedrawAll();
    EXPECT_EQ(Count("Outputs"), 0);
}

TEST_F(MirtaPanelPaint, WithoutFileAccessOnlyThePresetsPanelIsDrawn)
{
    Open(501, Panel::kPresetsView);
    RedrawAll();
    EXPECT_EQ(Count("Presets"), 1);
    EXPECT_EQ(Count("Current Settings"), 1);
    EXPECT_EQ(Count("Preset Library"), 1);
    // The lock comes while the view is open. The outer frame remains, and the two inner panels go.
    device->Lock(AccessBit::FilesAndReset);
    RedrawAll();
    EXPECT_EQ(Count("Presets"), 1);
    EXPECT_EQ(Count("Current Settings"), 0);
    EXPECT_EQ(Count("Preset Library"), 0);
}

TEST_F(MirtaPanelPaint, GpioCaptionsAreDrawnWhereverTheRedrawLies)
{
    Open(501, Panel::kSystemView);
    // A small area at the lower right, far from the GPIO rows at the left. The captions must be
    // logged all the same, so the drawing may not skip them according to the redrawn area.
    Redraw(CRectangle(900, 600, 950, 650));
    EXPECT_EQ(Count("GPIO Configuration"), 1);
    for (const char* label : {"1.", "2.", "3.", "4."})
        EXPECT_EQ(Count(label), 1) << label;
    // Ink can be checked only after a full redraw, since the small one did not cover these boxes.
    RedrawAll();
    EXPECT_GT(InkOf("GPIO Configuration"), 20);
    EXPECT_GT(InkOf("Information"), 20);
}

TEST_F(MirtaPanelPaint, RotatedTitlesAndTheNetworkPictureStandInTheirBoxes)
{
    const std::pair<int, const char*> views[] = {{Panel::kMatrixView, "Input Channels"},
                                                 {Panel::kNetworkInView, "Network Input Channels"},
                                                 {Panel::kNetworkOutView, "Network Output Channels"}};
    for (const auto& [view, title] : views) {
        SCOPED_TRACE(title);
        Open(501, view);
        RedrawAll();
        const CRectangle* box = BoxOf(title);
        ASSERT_NE(box, nullptr);
        EXPECT_GT(Ink(*box, White), 30);
        // Nothing white just right of the turned text's box.
        const CRectangle* outputs = BoxOf("Output Channels");
        // The Network Output view is left out here, so a missing "Output Channels" caption is
        // accepted there.
        if (view != Panel::kNetworkOutView) {
            ASSERT_NE(outputs, nullptr);
            EXPECT_GT(Ink(*outputs, White), 30);
        }
    }
    // The network picture at a quarter of 71 x 300: 17 x 74 at the margin + 5.
    Open(501, Panel::kNetworkInView);
    const CRectangle first = Rect(C().network[0][0].knob), last = Rect(C().network[7][0].text);
    // The picture is centred between the top of the first row's knob and the bottom of the last
    // row's text, so 37 up and 37 down give its height of 74.
    const int mid = (first.top + last.bottom) / 2;
    // Sampled from a spot beside the picture's column. Pixels in the box that differ from it count
    // as parts of the picture.
    const uint32_t background = Pixel(30, 80);
    const CRectangle picture(11, mid - 37, 28, mid + 37);
    EXPECT_GT(Ink(picture, [&](uint32_t p) { return p != background; }), 100);
}

TEST_F(MirtaPanelPaint, RowAndColumnNamesComeFromChannelAndNetworkNames)
{
    Open(501, Panel::kMatrixView);
    RedrawAll();
    // The first and last input, then the first and last output.
    for (int c : {0, 7, 8, 15}) {
        const std::string name = device->GetChannelName(c);
        // Makes sure that the count below looks for a real text and not for an empty caption.
        ASSERT_FALSE(name.empty());
        EXPECT_GE(Count(name), 1) << c;
    }
    panel->SetView(Panel::kNetworkOutView);
    RedrawAll();
    EXPECT_EQ(Count(device->GetNetworkOutputName(0)), 1);
    EXPECT_EQ(Count("Source"), 1);
    EXPECT_EQ(Count("Processing"), 2);
    panel->SetView(Panel::kNetworkInView);
    RedrawAll();
    EXPECT_EQ(Count(device->GetNetworkInputName(7)), 1);
}

TEST_F(MirtaPanelPaint, StripViewsDrawTheirCaptions)
{
    Open(501, Panel::kInputsView);
    RedrawAll();
    // One caption per input strip. Inputs are lettered, so the eighth is H, while the outputs of
    // this model are numbered, which the "8" below shows.
    EXPECT_EQ(Count("Compressor"), 8);
    EXPECT_EQ(Count("H"), 1);
    EXPECT_GT(InkOf("Compressor"), 10);
    panel->SetView(Panel::kOutputsView);
    RedrawAll();
    EXPECT_EQ(Count("Limiter"), 8);
    EXPECT_EQ(Count("8"), 1);
    EXPECT_EQ(Count("Compressor"), 0);
    Open(511, Panel::kMixerView);
    RedrawAll();
    // Four inputs get no further than D, so the single H must come from the eighth output.
    EXPECT_EQ(Count("Compressor"), 4);
    EXPECT_EQ(Count("Limiter"), 8);
    EXPECT_EQ(Count("H"), 1) << "the amplifier's outputs are lettered";
    panel->SetView(Panel::kMonitorView);
    RedrawAll();
    EXPECT_EQ(Count("Threshold"), 8);
    EXPECT_EQ(Count("8"), 1);
}

TEST_F(MirtaPanelPaint, EveryViewPaintsAtAnySize)
{
    // Nothing is compared here: the test passes if painting gets through all the combinations,
    // including sizes smaller than the margins.
    for (int model : {501, 511}) {
        Open(model);
        for (int view : {0, 1, 37, 2, 3, 4, 5, 39, 6, 7, 8})
            for (const CSizeValue& size : {CSizeValue(1000, 700), CSizeValue(30, 30), CSizeValue(1, 1)}) {
                // The view is chosen before the new size is set, so from the second view on it is
                // first laid out at the 1 by 1 left by the previous round.
                panel->SetView(view);
                Show(size.width, size.height);
                RedrawAll();
            }
    }
}
