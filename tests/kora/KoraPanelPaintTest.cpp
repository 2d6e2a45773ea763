/*
 * Paints the Kora panel into a 1000 by 700 surface and checks the result in two ways: by reading
 * pixels back, and by looking up captions in a log the panel fills while it draws. Open must come
 * first, since it builds the panel, sizes the surface and attaches the log. RedrawAll then empties
 * the log and repaints, so that caption lookups describe one paint. Many expected boxes are fixed
 * numbers or offsets from a control's bounds and hold only for that surface size.
 */
#include <algorithm>

#include <gtest/gtest.h>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KoraPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/shared/StripPanelPaint.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "tests/kora/KoraPanelFixture.h"
#include "tests/support/GuiTest.h"

namespace {

using Panel = CKoraControlPanel;
// Opaque pure green in ARGB order. A pixel that still has this value after a draw call was not
// painted by it, which works only while the panel itself does not paint this exact green there.
constexpr uint32_t kMarker = 0xFF00FF00;

// Makes the suite hooks of GuiTest reachable by name, so a fixture with a different base class can
// forward to them.
struct CGuiSuite : GuiTest {
    using GuiTest::SetUpTestSuite;
    using GuiTest::TearDownTestSuite;
};

CRectangle Rect(const CBaseControl* control)
{
    return control->GetBoundingRect();
}

} // namespace

class KoraPanelPaint : public KoraPanelFixture
{
protected:
    static void SetUpTestSuite() { CGuiSuite::SetUpTestSuite(); }
    static void TearDownTestSuite() { CGuiSuite::TearDownTestSuite(); }

    // A negative view keeps the one the panel starts with. The log is attached last, so captions
    // drawn during set-up are not in it, but entries from an earlier Open stay until RedrawAll
    // clears them.
    CKoraControlPanel& Open(int32_t model = 201, int view = -1, uint32_t rate = 48000)
    {
        Build(model);
        device->GetInfo().sampleRate = rate;
        connection_ = &device->UseFakeConnection();
        panel->RebuildSurface(1000, 700);
        if (view >= 0)
            panel->SetView(view);
        panel->SetCaptionLog(&log);
        return *panel;
    }
    uint32_t Pixel(int x, int y) const { return panel->GetSurface()->GetPixel(x, y); }
    void RedrawAll()
    {
        log.clear();
        panel->RedrawRect(CRectangle(0, 0, 1000, 700), false, true);
    }
    void Mark(const CRectangle& r) { panel->GetGraphics()->FillRectangle(CBrush(kMarker), ToRectF(r)); }
    // Right and bottom are exclusive, so a box from 10 to 26 covers 16 columns.
    template <class Test>
    int Ink(const CRectangle& box, Test test) const
    {
        int n = 0;
        for (int y = box.top; y < box.bottom; ++y)
            for (int x = box.left; x < box.right; ++x)
                n += test(Pixel(x, y));
        return n;
    }
    // Alpha is ignored and each colour byte must exceed 190, which leaves out the dim edge pixels
    // of smoothed text: 0xFFBEBEBE, exactly 190 per byte, does not count.
    static bool White(uint32_t p) { return (p >> 16 & 0xFF) > 190 && (p >> 8 & 0xFF) > 190 && (p & 0xFF) > 190; }
    static bool Yellow(uint32_t p) { return (p >> 16 & 0xFF) > 190 && (p >> 8 & 0xFF) > 190 && (p & 0xFF) < 90; }
    int Count(const std::string& text) const
    {
        return static_cast<int>(std::count_if(log.begin(), log.end(), [&](const auto& e) { return e.second == text; }));
    }
    // Gives the first match. The pointer leads into the log, so the next RedrawAll makes it
    // dangling; copy the rectangle to keep it.
    const CRectangle* BoxOf(const std::string& text) const
    {
        for (const auto& [rect, caption] : log)
            if (caption == text)
                return &rect;
        return nullptr;
    }
    // All four edges must match, so a caption whose box moved by one pixel gives null. A lookup is
    // therefore a check of the layout too.
    const std::string* CaptionIn(const CRectangle& box) const
    {
        for (const auto& [rect, caption] : log)
            if (rect == box)
                return &caption;
        return nullptr;
    }

    Panel::CaptionLog log;
    CFakeDeviceConnection* connection_ = nullptr;
};

// The marker must survive a background draw of exactly the control's rectangle, and must vanish
// once the requested rectangle is one pixel wider.
TEST_F(KoraPanelPaint, ASelfPaintingControlsOwnRectanglePaintsNothing)
{
    using Pick = const CBaseControl* (*)(const Panel::SControls&);
    // The written return type lets lambdas that pick different control classes share one function
    // pointer type. They run after Open, because each pass has its own controls.
    const std::pair<int, Pick> cases[] = {
        {Panel::kStripView, [](const Panel::SControls& c) -> const CBaseControl* { return c.strips[2].stripMeter; }},
        {Panel::kStripView, [](const Panel::SControls& c) -> const CBaseControl* { return c.compressors[3].graph; }},
        {Panel::kStripView,
         [](const Panel::SControls& c) -> const CBaseControl* { return c.limiters8[5].stripMeter; }},
        {Panel::kMonitorView,
         [](const Panel::SControls& c) -> const CBaseControl* { return c.strips[9].monitorMeter; }},
        {Panel::kMonitorView,
         [](const Panel::SControls& c) -> const CBaseControl* { return c.limiters8[1].monitorMeter; }},
        {Panel::kEqView, [](const Panel::SControls& c) -> const CBaseControl* { return c.eq[0].graph; }},
        {Panel::kDeqView, [](const Panel::SControls& c) -> const CBaseControl* { return c.deqGraph; }},
    };
    for (const auto& [view, pick] : cases) {
        SCOPED_TRACE(view);
        Open(201, view);
        const CRectangle r = Rect(pick(C()));
        ASSERT_FALSE(r.IsEmpty());
        Mark(r);
        panel->DrawBackground(r);
        EXPECT_EQ(Pixel(r.left + 1, r.top + 1), kMarker);
        panel->DrawBackground(CRectangle(r.left, r.top, r.right + 1, r.bottom));
        EXPECT_NE(Pixel(r.left + 1, r.top + 1), kMarker);
    }
    // The DEQ graph's drawing area too.
    Open(201, Panel::kDeqView);
    const CRectangle area = C().deqGraph->GetDrawRect();
    Mark(area);
    panel->DrawBackground(area);
    EXPECT_EQ(Pixel(area.left + 1, area.top + 1), kMarker);
}

TEST_F(KoraPanelPaint, TheGlobalToggleFramesThePanelAndTheNoticeNeedsAConnection)
{
    Open(201);
    core->SetGlobalMute(1);
    RedrawAll();
    // The frame is opaque red at x 3 and at y 696, the fourth row from the bottom, and has ended
    // by x 8.
    EXPECT_EQ(Pixel(3, 350), 0xFFFF0000u);
    EXPECT_EQ(Pixel(500, 696), 0xFFFF0000u);
    EXPECT_NE(Pixel(8, 350), 0xFFFF0000u);
    core->SetGlobalMute(0);
    RedrawAll();
    EXPECT_NE(Pixel(3, 350), 0xFFFF0000u);

    device->updateAvailable = true;
    RedrawAll();
    EXPECT_EQ(Count("Firmware Update Available"), 0) << "offline";
    connection_->SetConnected(true);
    RedrawAll();
    ASSERT_EQ(Count("Firmware Update Available"), 1);
    const CRectangle name = Rect(C().deviceName);
    const CRectangle notice = *BoxOf("Firmware Update Available");
    // The text box ends 18 px short of the name's right edge: 16 for the triangle and 2 spare.
    // With name.right at 600 it ends at 582 and the triangle spans 582 to 598.
    EXPECT_EQ(notice.right, name.right - 2 - 16);
    EXPECT_EQ(notice.Width(), 300);
    EXPECT_GT(Ink(notice, Yellow), 20);
    // The triangle beside it.
    EXPECT_GT(Ink(CRectangle(notice.right, notice.top, notice.right + 16, notice.bottom), Yellow), 10);
    device->updateAvailable = false;
    RedrawAll();
    EXPECT_EQ(Count("Firmware Update Available"), 0);
}

TEST_F(KoraPanelPaint, TheModelNameStandsUnderTheLogoOfListedModelsOnly)
{
    for (int model : {201, 204, 210, 220}) {
        SCOPED_TRACE(model);
        Open(model);
        RedrawAll();
        const CRectangle logo = Rect(C().logo);
        const std::string* name = CaptionIn(CRectangle(logo.left, logo.bottom, logo.right, logo.bottom + 10));
        EXPECT_EQ(name != nullptr, model == 201 || model == 204);
        if (name) {
            EXPECT_FALSE(name->empty());
        }
        const CRectangle* view = BoxOf("View");
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->left, Rect(C().routing).left - 2);
        EXPECT_EQ(view->bottom, Rect(C().routing).bottom + 12);
    }
}

TEST_F(KoraPanelPaint, TheStripViewLabelsItsStripsAndLimiters)
{
    Open(201);
    RedrawAll();
    for (const char* label : {"A", "B", "C", "D", "1", "8"})
        EXPECT_GE(Count(label), 1) << label;
    EXPECT_EQ(*CaptionIn(CRectangle(341, 71, 416, 81)), "1");
    EXPECT_GT(Ink(CRectangle(6, 71, 87, 81), White), 3);
    // The input frame's white outline; the output strip's lighter box.
    // The outline's pixel line straddles x 9 and 10 over the background.
    const uint32_t background = Pixel(8, 350);
    // Only the blue byte is compared, and against the background plus 60 rather than full white,
    // because each of the two columns carries just part of the line's strength.
    EXPECT_GT(Pixel(9, 350) & 0xFF, (background & 0xFF) + 60);
    EXPECT_GT(Pixel(10, 350) & 0xFF, (background & 0xFF) + 60);
    EXPECT_EQ(Pixel(11, 350), background);
    EXPECT_EQ(Count("Compressor"), 4);
    EXPECT_EQ(Count("Clip"), 0) << "the routing sub-mode";

    struct Case {
        int32_t model;
        uint32_t rate;
        int clips;
        const char* lastOutput;
    };
    // The clip counts are two per output, 16 for 8 outputs and 12 for 6, and none at 96000 Hz. The
    // trace number joins model and rate, so 20196000 is model 201 at 96000.
    for (const Case& k : {Case{201, 48000, 16, "8"}, Case{201, 96000, 0, "8"}, Case{206, 48000, 12, "F"}}) {
        SCOPED_TRACE(k.model * 100000 + k.rate);
        Open(k.model, -1, k.rate);
        panel->SetSubMode(Panel::kLimiterSubMode);
        RedrawAll();
        EXPECT_EQ(Count("Clip"), k.clips);
        EXPECT_EQ(Count("Limiter"), panel->Outputs());
        // One per limiter plus one for each of the 4 compressors: 12 on model 201, 10 on model
        // 206.
        EXPECT_EQ(Count("Attack"), panel->Outputs() + 4);
        const int lastStrip = panel->Channels() - 1;
        const CRectangle& strip = Rect(C().strips[lastStrip].name);
        EXPECT_NE(CaptionIn(CRectangle(strip.left - 1, 71, strip.right + 1, 81)), nullptr);
        EXPECT_EQ(*CaptionIn(CRectangle(strip.left - 1, 71, strip.right + 1, 81)), k.lastOutput);
    }
}

TEST_F(KoraPanelPaint, TheEqViewNumbersItsColumnsWithDigits)
{
    Open(201, Panel::kEqView);
    panel->SelectChannel(5);
    RedrawAll();
    const CRectangle graph = Rect(C().eq[5].graph);
    // Integer division makes each column 98 px wide. For j = 3 the title box runs from 6 + 294 +
    // 10 = 310 to 355.
    const int col = (1000 - 12) / 10;
    const char* titles[] = {"HPF", "1", "2", "3", "4", "5", "6", "7", "8", "LPF"};
    for (int j = 0; j < 10; ++j) {
        const CRectangle title(6 + j * col + 10, graph.bottom + 31, 6 + j * col + 55, graph.bottom + 46);
        const std::string* text = CaptionIn(title);
        ASSERT_NE(text, nullptr) << j;
        EXPECT_EQ(*text, titles[j]);
        EXPECT_GT(Ink(title, White), 3) << j;
    }
    // Only the eight numbered bands have a Q caption; the HPF and LPF columns have none.
    EXPECT_EQ(Count("Q"), 8);
    EXPECT_EQ(Count("Bypass All EQ"), 1);
    EXPECT_EQ(Count("Outputs"), 1);
    EXPECT_EQ(Count("Inputs"), 1);

    // Channel 1 is an input with six numbered bands and no LPF column, so BW appears 6 times and
    // "7" not at all. The log changes only with a repaint, hence the second RedrawAll.
    core->GetPreferences().qAsBandwidth = 1;
    panel->SelectChannel(1);
    RedrawAll();
    EXPECT_EQ(Count("Q"), 0);
    EXPECT_EQ(Count("BW"), 6);
    EXPECT_EQ(Count("LPF"), 0);
    EXPECT_EQ(Count("6"), 1);
    EXPECT_EQ(Count("7"), 0);
}

TEST_F(KoraPanelPaint, TheDeqViewNumbersItsTwoBands)
{
    Open(201, Panel::kDeqView);
    core->GetPreferences().qAsBandwidth = 1;
    RedrawAll();
    const CRectangle graph = Rect(C().deqGraph);
    EXPECT_EQ(*CaptionIn(CRectangle(16, graph.bottom + 36, 31, graph.bottom + 51)), "1");
    // The second band starts 490 px to the right of the first, at 506 instead of 16.
    EXPECT_EQ(*CaptionIn(CRectangle(506, graph.bottom + 36, 521, graph.bottom + 51)), "2");
    EXPECT_EQ(Count("BW"), 2);
    EXPECT_EQ(Count("Max Effect"), 2);
    EXPECT_EQ(Count("Filter"), 2);
}

TEST_F(KoraPanelPaint, ThePresetCaptionsReadUpwardsAlongTheList)
{
    Open(201, Panel::kPresetsView);
    RedrawAll();
    EXPECT_EQ(Count("Presets"), 1);
    EXPECT_EQ(Count("Current Settings"), 1);
    EXPECT_EQ(Count("Preset Library"), 1);
    const CRectangle list = Rect(C().presetList);
    // A column 14 wide above the list's top holds the turned text; nothing
    // reaches beside it, left of the first column.
    const CRectangle column(list.right - 56, list.top - 90, list.right - 42, list.top);
    const int ink = Ink(column, White);
    EXPECT_GT(ink, 30);
    // The area checked here ends 2 px left of the column. Level text, being wider than 14 px,
    // could spill into it.
    EXPECT_EQ(Ink(CRectangle(list.right - 120, list.top - 60, list.right - 58, list.top - 2), White), 0);
}

TEST_F(KoraPanelPaint, TheSystemViewDrawsWholeLinesAndThePairPanelWithPairModes)
{
    for (int model : {201, 206}) {
        SCOPED_TRACE(model);
        Open(model, Panel::kSystemView);
        RedrawAll();
        const auto lines = InformationTextLines(device->GetInformationText());
        ASSERT_FALSE(lines.empty());
        const std::string* first = CaptionIn(CRectangle(11, 105, 386, 122));
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(*first, lines.front());
        const bool pairs = device->HasInputPairModes() || device->HasOutputPairModes();
        EXPECT_EQ(Count("Input / Output Mode"), pairs ? 1 : 0);
        EXPECT_EQ(Count("Inputs A&B"), device->HasInputPairModes() ? 1 : 0);
        EXPECT_EQ(Count("Outputs 7&8"), device->HasOutputPairModes() ? 1 : 0);
    }
    // Only text ended by a line break counts as a line, so the b after the break is dropped.
    EXPECT_EQ(InformationTextLines("a\nb"), std::vector<std::string>{"a"});
    EXPECT_TRUE(InformationTextLines("").empty());

    // The notice beside the firmware button splits the version in four.
    std::vector<std::string> texts;
    const SStripPaint paint{*panel->GetGraphics(), CRectangle(0, 0, 1000, 700),
                            [&](const CRectangle&, unsigned, const std::string& text, unsigned, uint32_t) {
                                texts.push_back(text);
                            }};
    // The last three digits become the fourth part and the leading digit the second, so 600371
    // reads as 0.6.0.371.
    PaintFirmwareLine(paint, CRectangle(16, 265, 136, 280), 600371);
    PaintFirmwareLine(paint, CRectangle(16, 265, 136, 280), 200108);
    EXPECT_EQ(texts, (std::vector<std::string>{"v0.6.0.371 available", "v0.2.0.108 available"}));
}

// No pixel is checked; the test passes when the views get through layout and paint at each size,
// down to 1 by 1. One panel serves them all, so it also grows from tiny back to large.
TEST_F(KoraPanelPaint, EveryViewPaintsAtAnySize)
{
    Open(201);
    for (const CSizeValue& size : {CSizeValue(1000, 700), CSizeValue(10, 10), CSizeValue(1, 1), CSizeValue(2000, 300)})
        for (int view = 0; view < Panel::kViewCount; ++view) {
            panel->SetView(view);
            panel->RebuildSurface(size.width, size.height);
            panel->RedrawRect(CRectangle(0, 0, size.width, size.height), false, true);
        }
    SUCCEED();
}
