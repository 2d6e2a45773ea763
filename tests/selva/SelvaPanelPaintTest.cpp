/*
 * Paints a control panel into its own surface and checks what was drawn, either by reading pixels
 * back or through a caption log that pairs drawn texts with their rectangles. A test builds a
 * panel for a device model, shows it, picks a view, forces a redraw and then inspects the result.
 * Visibility and layout changes are picked up by SetView, so several tests call it again after
 * changing the selection, sub-mode or access bits. A caption log belongs to the test and collects
 * entries until it is cleared, so it is emptied between redraws and detached at the end.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/GRMeterControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "core/codec/DrawingHelpers.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "tests/proc4x8/PanelChecks.h"
#include "tests/selva/SelvaPanelFixture.h"
#include "tests/support/GuiTest.h"

namespace {

using Panel = CProcessor4x8Panel;
// Opaque green in alpha-red-green-blue order. A pixel that still holds it after a paint was not
// touched by that paint.
constexpr uint32_t kMarker = 0xFF00FF00;

} // namespace

// Text needs the application's fonts.
struct CGuiSuite : GuiTest {
    using GuiTest::SetUpTestSuite;
    using GuiTest::TearDownTestSuite;
};

class SelvaPanelPaint : public SelvaPanelFixture
{
protected:
    // CGuiSuite's using-declarations make these two hooks public, which is what lets a class that
    // does not derive from it call them.
    static void SetUpTestSuite() { CGuiSuite::SetUpTestSuite(); }
    static void TearDownTestSuite() { CGuiSuite::TearDownTestSuite(); }

    uint32_t Pixel(int x, int y) const { return panel->GetSurface()->GetPixel(x, y); }
    void Redraw(const CRectangle& r) { panel->RedrawRect(r, false, true); }
    void RedrawAll() { Redraw(CRectangle(0, 0, panel->GetVisibleSize().width, panel->GetVisibleSize().height)); }
    // Fills straight through the panel's graphics, past its paint code, so a later paint can be
    // judged by whether the marker survives.
    void Mark(const CRectangle& r)
    {
        panel->GetGraphics()->FillRectangle(CBrush(kMarker), ToRectF(r));
    }
    // Pixels of the box matching the test.
    template <class Test>
    int Ink(const CRectangle& box, Test test) const
    {
        int n = 0;
        // The right and bottom edges are excluded, so a box from 10 to 20 covers 10 pixels, and
        // each match adds 1 through the bool result.
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                n += test(Pixel(x, y));
        return n;
    }
    // The threshold lets anti-aliased edges count as white, while the grey background 0xFF606060,
    // with 96 in each channel, stays well below it.
    static bool White(uint32_t p) { return (p >> 16 & 0xFF) > 190 && (p >> 8 & 0xFF) > 190 && (p & 0xFF) > 190; }
    // Blue must be under 90 here and above 190 in White, so no pixel counts as both.
    static bool Yellow(uint32_t p) { return (p >> 16 & 0xFF) > 190 && (p >> 8 & 0xFF) > 190 && (p & 0xFF) < 90; }
    // Needs the exact rectangle, not an overlap, and gives the first entry that has it or null.
    // The result points into the log and dies when the log is cleared.
    const std::string* CaptionIn(const Panel::CaptionLog& log, const CRectangle& box) const
    {
        for (const auto& [rect, text] : log)
            if (rect == box)
                return &text;
        return nullptr;
    }
    // Compares whole texts, so counting "Freq" does not pick up "Frequency".
    int Count(const Panel::CaptionLog& log, const std::string& text) const
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& e) { return e.second == text; }));
    }
};

// DrawBackground leaves the pixels alone when asked for exactly the rectangle of a control that
// paints itself, which avoids painting that area twice. The rule depends on an exact match of
// rectangles.
TEST_F(SelvaPanelPaint, ASelfPaintingControlsOwnRectanglePaintsNoBackground)
{
    Build();
    Show();
    struct Case {
        const char* name;
        int view;
        const CBaseControl* control;
    };
    const Case cases[] = {
        {"level meter", Panel::kStripView, C().strips[2].stripMeter},
        {"reduction meter", Panel::kStripView, C().limiters8[5].stripMeter},
        {"compressor graph", Panel::kStripView, C().compressors[3].graph},
        {"monitor meter", Panel::kMonitorView, C().strips[9].monitorMeter},
        {"PEQ graph", Panel::kEqView, C().eq[0].graph},
        {"DEQ graph", Panel::kDeqView, C().deqGraph},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        panel->SetView(k.view);
        const CRectangle own = Rect(k.control);
        const CPointValue probe{(own.left + own.right) / 2, (own.top + own.bottom) / 2};
        Mark(own);
        panel->DrawBackground(own);
        EXPECT_EQ(Pixel(probe.x, probe.y), kMarker);
        // One extra column is enough to break the match, so the background now covers the marker
        // in the middle of the control.
        CRectangle larger = own;
        larger.right += 1;
        panel->DrawBackground(larger);
        EXPECT_NE(Pixel(probe.x, probe.y), kMarker);
    }
    // The background is the secondary colour, opaque.
    panel->SetView(Panel::kPresetsView);
    Mark(CRectangle(900, 650, 910, 660));
    panel->DrawBackground(CRectangle(900, 650, 910, 660));
    EXPECT_EQ(Pixel(905, 655), 0xFF606060u);
}

// The mute frame is drawn at the edge of the panel: red at x = 3 and at row 696, but no longer at
// x = 8.
TEST_F(SelvaPanelPaint, TheGlobalMuteFramesEveryView)
{
    Build();
    Show();
    for (int view = 0; view < Panel::kViewCount; ++view) {
        SCOPED_TRACE(view);
        panel->SetView(view);
        core->SetGlobalMute(1);
        RedrawAll();
        EXPECT_EQ(Pixel(3, 350), 0xFFFF0000u);
        EXPECT_EQ(Pixel(500, 696), 0xFFFF0000u);
        EXPECT_NE(Pixel(8, 350), 0xFFFF0000u);
        // Switching the mute off and repainting has to remove the red, which also leaves a clean
        // start for the next view.
        core->SetGlobalMute(0);
        RedrawAll();
        EXPECT_NE(Pixel(3, 350), 0xFFFF0000u);
    }
}

TEST_F(SelvaPanelPaint, TheHeaderOutlineFollowsTheBrand)
{
    struct Case {
        int32_t model;
        uint32_t outline;
    };
    // Models 305 and 315 share an outline although their accent colours differ, so the outline
    // cannot simply be the accent colour.
    for (const Case& k : {Case{305, 0xFFC12978}, Case{315, 0xFFC12978}, Case{318, 0xFFFFFFFF}, Case{320, 0xFFA8111F},
                          Case{301, 0xFF009CBE}}) {
        SCOPED_TRACE(k.model);
        Build(k.model);
        Show();
        const CRectangle title = Rect(C().deviceName);
        // Samples the middle of the title's top edge. The tolerance of 40 allows for blending of
        // the line with what lies beneath it.
        EXPECT_TRUE(Near(Pixel((title.left + title.right) / 2, title.top), k.outline, 40))
            << std::hex << Pixel((title.left + title.right) / 2, title.top);
    }
}

TEST_F(SelvaPanelPaint, TheFirmwareNoticeShowsOnlyWhileConnected)
{
    Build();
    Show();
    // The update stays available for the whole test, so the connection alone decides whether the
    // notice appears.
    device->updateAvailable = true;
    const CRectangle title = Rect(C().deviceName);
    const CRectangle notice(title.right - 320, title.top, title.right - 40, title.bottom - 2);
    RedrawAll();
    EXPECT_EQ(Ink(notice, Yellow), 0) << "offline";
    device->Connect();
    RedrawAll();
    EXPECT_GT(Ink(notice, Yellow), 20);
    device->Disconnect();
    // Only the title is repainted here, so this also shows that redrawing that rectangle is enough
    // to clear the notice.
    Redraw(title);
    EXPECT_EQ(Ink(notice, Yellow), 0);
}

TEST_F(SelvaPanelPaint, OutputLabelsOfAnAmplifierAreLettersInTheStripViewOnly)
{
    Build(242, true);
    ASSERT_TRUE(device->IsAmplifierModel());
    Show();
    Panel::CaptionLog log;
    panel->SetCaptionLog(&log);
    // Integer division gives 980 / 12 = 81 pixels per strip. Output 0 is the fifth strip, so x0 =
    // 14 + 4 * 81 = 338 and its label spans 341 to 416.
    const int w = (1000 - 20) / 12;
    auto label = [&](int output) {
        const int x0 = 14 + (4 + output) * w;
        return CRectangle(x0 + 3, 71, x0 + w - 3, 81);
    };
    panel->SetView(Panel::kStripView);
    RedrawAll();
    for (int o = 0; o < 8; ++o) {
        const std::string* text = CaptionIn(log, label(o));
        ASSERT_NE(text, nullptr) << o;
        EXPECT_EQ(*text, std::string(1, static_cast<char>('A' + o)));
    }
    EXPECT_GT(Ink(label(0), White), 3);
    log.clear();
    panel->SetView(Panel::kMonitorView);
    RedrawAll();
    for (int o = 0; o < 8; ++o) {
        const std::string* text = CaptionIn(log, label(o));
        ASSERT_NE(text, nullptr) << o;
        EXPECT_EQ(*text, std::to_string(o + 1));
    }
    EXPECT_EQ(Count(log, "Compressor"), 0);
    EXPECT_EQ(Count(log, "Limiter"), 8);
    // The log is a local variable and the panel belongs to the fixture, so the pointer must be
    // taken back before the log goes out of scope.
    panel->SetCaptionLog(nullptr);
}

TEST_F(SelvaPanelPaint, TheStripViewCaptionsFollowTheSubModeAndAccess)
{
    Build();
    Show();
    Panel::CaptionLog log;
    panel->SetCaptionLog(&log);
    RedrawAll();
    EXPECT_EQ(Count(log, "Compressor"), 4);
    EXPECT_EQ(Count(log, "Knee"), 4);
    EXPECT_EQ(Count(log, "A"), 1 + 8) << "input A's letter and the matrix rows";
    EXPECT_EQ(Count(log, "Limiter"), 0);
    log.clear();
    panel->SetSubMode(Panel::kLimiterSubMode);
    panel->SetView(Panel::kStripView);
    RedrawAll();
    EXPECT_EQ(Count(log, "Limiter"), 8);
    EXPECT_EQ(Count(log, "Clip"), 16);
    // Four compressors have one threshold caption each and the eight limiters two each, which
    // makes 20.
    EXPECT_EQ(Count(log, "Threshold"), 4 + 16);
    log.clear();
    // Hiding the compressor and limiter settings removes both kinds of threshold, but the
    // compressor titles remain. Of the twelve delay captions only the eight of the outputs are
    // left.
    device->Lock(AccessBit::InputCompressorView | AccessBit::OutputLimiterView | AccessBit::InputDelayView);
    panel->SetView(Panel::kStripView);
    RedrawAll();
    EXPECT_EQ(Count(log, "Threshold") + Count(log, "Limiter"), 0);
    EXPECT_EQ(Count(log, "Compressor"), 4);
    EXPECT_EQ(Count(log, "Delay"), 8);
    panel->SetCaptionLog(nullptr);
}

TEST_F(SelvaPanelPaint, TheEqViewHasNineInputOrEighteenOutputColumns)
{
    Build();
    Show();
    Panel::CaptionLog log;
    panel->SetCaptionLog(&log);
    panel->SetView(Panel::kEqView);
    panel->SelectChannel(5);
    panel->SetView(Panel::kEqView);
    RedrawAll();
    const int area = Rect(C().eq[0].graph).bottom;
    const int c18 = (1000 - 12) / 18;
    // A column is 988 / 18 = 54 pixels wide. The last one starts at 6 + 17 * 54 = 924, so with 5
    // pixels inset on both sides its header spans 929 to 973.
    const CRectangle lpf(6 + 17 * c18 + 5, area + 26, 6 + 17 * c18 + 5 + (c18 - 10), area + 38);
    const std::string* header = CaptionIn(log, lpf);
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(*header, "LPF");
    EXPECT_GT(Ink(lpf, White), 5);
    // Eighteen columns are the high-pass, sixteen bands and the low-pass. They use the short
    // caption, while the nine wider input columns spell the word out.
    EXPECT_EQ(Count(log, "Freq"), 18);
    EXPECT_EQ(Count(log, "Frequency"), 0);
    EXPECT_EQ(Count(log, "16"), 1);
    EXPECT_EQ(Count(log, "Bypass All EQ"), 1);
    EXPECT_EQ(Count(log, "Outputs"), 1);

    log.clear();
    panel->SelectChannel(0);
    panel->SetView(Panel::kEqView);
    RedrawAll();
    EXPECT_EQ(Count(log, "HPF"), 1);
    EXPECT_EQ(Count(log, "LPF"), 0);
    EXPECT_EQ(Count(log, "8"), 1);
    EXPECT_EQ(Count(log, "9"), 0);
    EXPECT_EQ(Count(log, "Frequency"), 9);
    EXPECT_EQ(Count(log, "Q"), 8);
    // The preference is read while painting: a redraw without another SetView turns the eight Q
    // captions into BW. The high-pass column has neither.
    core->GetPreferences().qAsBandwidth = 1;
    log.clear();
    RedrawAll();
    EXPECT_EQ(Count(log, "BW"), 8);
    panel->SetCaptionLog(nullptr);
}

TEST_F(SelvaPanelPaint, InformationLinesEndAtTheLastLineFeed)
{
    // Text after the last line feed is dropped, so the unfinished MAC line is lost and a text
    // without any line feed gives no lines. Empty lines in between are kept.
    EXPECT_EQ(Panel::InformationLines("IP : 1\nMAC : 2"), std::vector<std::string>{"IP : 1"});
    EXPECT_TRUE(Panel::InformationLines("no line feed").empty());
    EXPECT_EQ(Panel::InformationLines("a\n\nb\n"), (std::vector<std::string>{"a", "", "b"}));

    Build();
    Show();
    Panel::CaptionLog log;
    panel->SetCaptionLog(&log);
    panel->SetView(Panel::kSystemView);
    RedrawAll();
    const std::string info = device->GetInformationText();
    const auto lines = Panel::InformationLines(info);
    ASSERT_FALSE(lines.empty());
    const CRectangle firstLine(11, 105, 386, 122);
    const std::string* first = CaptionIn(log, firstLine);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(*first, lines.front());
    EXPECT_GT(Ink(firstLine, White), 5);
    EXPECT_EQ(Count(log, "Input / Output Mode"), 1) << "model 301 has AES inputs and outputs";
    EXPECT_EQ(Count(log, "Outputs 7&8"), 1);
    panel->SetCaptionLog(nullptr);
}

TEST_F(SelvaPanelPaint, TheLeftPanelEndsTenDevicePixelsBeforeTheButtons)
{
    // At 144 DPI the scale is 1.5, yet the gap stays 10 pixels. Scaled to 15, the panel would end
    // 5 pixels further left and the probe at right - 3 would hit background.
    SetScreenDpi(144);
    Build();
    Show(1500, 1050);
    panel->SetView(Panel::kEqView);
    RedrawAll();
    const CRectangle first = Rect(C().strips[0].select);
    const CRectangle out = Rect(C().strips[4].select);
    const int right = first.left - 3 - 10;
    const int y = (out.top + out.bottom) / 2;
    const uint32_t background = 0xFF606060;
    EXPECT_NE(Pixel(right - 3, y), background) << "inside the frame";
    EXPECT_EQ(Pixel(right + 1, y), background);
}

TEST_F(SelvaPanelPaint, EveryViewPaintsAtAnySize)
{
    Build();
    // Sizes smaller than the margins make for empty or negative areas. No pixel is checked: the
    // test passes when each paint returns.
    for (const CSizeValue& size : {CSizeValue(1000, 700), CSizeValue(10, 10), CSizeValue(1, 1), CSizeValue(2000, 300)}) {
        for (int view = 0; view < Panel::kViewCount; ++view) {
            panel->SetView(view);
            Show(size.width, size.height);
            RedrawAll();
        }
    }
    SUCCEED();
}
