/*
 * Tests the level and reduction meters by drawing them on a test panel and reading pixels back.
 * The drawing tests store a level at the meter's parameter, add the meter and redraw. That full
 * redraw has to come before a partial update, as an update paints just the difference from what
 * was last drawn. Marker paint laid over a drawn meter then shows which pixels an update touched.
 * Levels are in hundredths of a dB, so -1500 is -15 dB.
 */
#include <algorithm>
#include <functional>
#include <string>
#include <utility>

#include "controls/GRMeterControl.h"
#include "controls/MeterControl.h"
#include "tests/controls/BoundControlTest.h"

namespace {

// Compared exactly, as the unlit part of a bar is one flat colour. The lit part is a gradient, so
// IsLit recognises it by exclusion.
constexpr uint32_t kUnlit = 0xFF202020u;
constexpr uint32_t kMarker = 0xFFFF00FFu;

enum class Kind { Level, Reduction };

// Continuous meters are 20 x 100 (the bar in columns 16 to 25, rows 11 to
// 110); segmented ones 20 x 90, so that blocks are whole pixels: 30 level
// blocks of 2 rows, 10 reduction blocks of 8, each with a 1 px gap.
struct SMeter {
    Kind kind;
    bool segmented;
    CRectangle Rect() const { return segmented ? CRectangle(40, 10, 60, 100) : CRectangle(10, 10, 30, 110); }
    // The middle column of either rectangle, inside the bar and clear of the scale to its left.
    int SampleX() const { return segmented ? 50 : 20; }
};

class MeterTest : public BoundControlTest
{
protected:
    CBarMeterControl& AddMeter(const SMeter& m)
    {
        const CRectangle r = m.Rect();
        // 3000 and 1000 are the spans: 30 dB below the reference for a level meter, 10 dB below
        // zero for a reduction meter. Only the meter's own address is passed, so the control finds
        // the reference itself.
        if (m.kind == Kind::Level)
            return panel.MakeIn<CMeterControl>(kLists, &meter, m.segmented ? CMeterControl::kSegmented : 0u, 3000, r.left, r.top,
                                            r.right, r.bottom);
        return panel.MakeIn<CGRMeterControl>(kLists, &meter, m.segmented ? CGRMeterControl::kSegmented : 0u, 1000, r.left,
                                          r.top, r.right, r.bottom);
    }
    void SetReference(int32_t level) { Store(CParameterValue(reference, level)); }
    // The meter's reading arrives as the device reports it.
    std::vector<CRectangle> Report(int32_t level)
    {
        // Stored before the notification, so that a meter reading the device while it paints finds
        // the same level.
        Store(CParameterValue(meter, level));
        std::vector<CRectangle> rects;
        panel.OnMeterParameterChanged(CParameterValue(meter, level), rects);
        std::vector<CRectangle> repainted; // as the host would: the empty ones of hidden meters skipped
        for (const CRectangle& r : rects)
            if (!r.IsEmpty()) {
                panel.RedrawMeterRect(r, false, false);
                repainted.push_back(r);
            }
        return repainted;
    }
    bool IsLit(uint32_t pixel) const { return pixel != kUnlit && pixel != kMarker && pixel != kPanelBackground; }
    int LitRows(const SMeter& m) const
    {
        int lit = 0;
        const CRectangle r = m.Rect();
        // The rectangle's top row lies outside the bar and its bottom row inside, hence top + 1 to
        // bottom inclusive. Gaps between blocks are not lit and do not count.
        for (int y = r.top + 1; y <= r.bottom; ++y)
            lit += IsLit(Pixel(m.SampleX(), y)) ? 1 : 0;
        return lit;
    }
    void PaintMarker(const CRectangle& r)
    {
        CGraphics& graphics = *panel.GetGraphics();
        // With smoothing on, blended edge pixels would fail the exact comparison with kMarker. The
        // old mode is put back because the meters draw with the same graphics.
        const SmoothingMode mode = graphics.GetSmoothingMode();
        graphics.SetSmoothingMode(SmoothingMode::None);
        // Two pixels wider on every side, so the columns next to the painted ones carry the marker
        // as well.
        graphics.FillRectangle(CBrush(kMarker), CRectF(static_cast<float>(r.left - 2), static_cast<float>(r.top - 2),
                                                       static_cast<float>(r.Width() + 4),
                                                       static_cast<float>(r.Height() + 4)));
        graphics.SetSmoothingMode(mode);
    }

    const CParameterAddress meter = Address(4, ObjectNumber::Meter, 0);
    const CParameterAddress reference = Address(4, ObjectNumber::Meter, 1);
};

} // namespace

TEST_F(MeterTest, BarFillsByLevelAgainstTheReference)
{
    struct Case {
        const char* what;
        SMeter meter;
        int32_t reference, level;
        int litRows; // blocks of a segmented meter
    };
    // The lit share of a level meter is (level - reference + span) / span: -2100 under -600 gives
    // 1500 / 3000, or 50 of 100 rows. A started block is lit whole: -1960 gives 10.4 blocks and
    // lights 11, -2040 gives 9.6 and lights 10.
    const Case cases[] = {
        {"-15 dB under 0 dB lights half", {Kind::Level, false}, 0, -1500, 50},
        {"above the reference fills", {Kind::Level, false}, 0, 300, 100},
        {"below -30 dB nothing", {Kind::Level, false}, 0, -3100, 0},
        {"the span follows the reference", {Kind::Level, false}, -600, -2100, 50},
        {"a block 0.4 dB up is lit", {Kind::Level, true}, 0, -1960, 11},
        {"0.4 dB under a boundary leaves the next block dark", {Kind::Level, true}, 0, -2040, 10},
        {"the first block from 0.6 dB", {Kind::Level, true}, 0, -2940, 1},
        {"all blocks", {Kind::Level, true}, 0, 0, 30},
        {"no blocks at the floor", {Kind::Level, true}, 0, -3000, 0},
        {"-5 dB of reduction is half", {Kind::Reduction, false}, 0, -500, 50},
        {"a positive level is no reduction", {Kind::Reduction, false}, 0, 200, 0},
        {"over 10 dB fills", {Kind::Reduction, false}, 0, -1500, 100},
        {"-4.6 dB lights 5 blocks", {Kind::Reduction, true}, 0, -460, 5},
        {"-5.4 dB lights 6", {Kind::Reduction, true}, 0, -540, 6},
        {"no reduction, no blocks", {Kind::Reduction, true}, 0, 100, 0},
    };
    for (const Case& c : cases) {
        panel.Clear();
        SetReference(c.reference);
        Store(CParameterValue(meter, c.level));
        AddMeter(c.meter);
        RedrawAll();
        // Lit rows of one block without its gap, so 11 level blocks make 22 rows and 6 reduction
        // blocks 48.
        const int rowsPerBlock = !c.meter.segmented ? 1 : c.meter.kind == Kind::Level ? 2 : 8;
        EXPECT_EQ(LitRows(c.meter), c.litRows * rowsPerBlock) << c.what;
        // Lit from the bottom for levels, from the top for reductions.
        const CRectangle r = c.meter.Rect();
        if (c.litRows > 0) {
            // One row above the bottom, because the last row of a segmented level meter is a gap:
            // its lowest block lights rows 98 and 99, and row 100 stays dark.
            const int y = c.meter.kind == Kind::Level ? r.bottom - 1 : r.top + 1;
            EXPECT_TRUE(IsLit(Pixel(c.meter.SampleX(), y))) << c.what;
        }
    }
}

TEST_F(MeterTest, GradientRunsFromTheLowToTheHighEnd)
{
    SetReference(0);
    Store(CParameterValue(meter, 0));
    AddMeter({Kind::Level, false});
    RedrawAll();
    EXPECT_GT(Green(Pixel(20, 108)), 4 * Red(Pixel(20, 108)) + 1); // green at the bottom
    EXPECT_GT(Red(Pixel(20, 13)), 4 * Green(Pixel(20, 13)) + 1);   // red at the top
    EXPECT_NEAR(Red(Pixel(20, 60)), Green(Pixel(20, 60)), 12);      // yellow between
    EXPECT_EQ(Pixel(20, 60) & 0xFF, 0u);

    // -10 dB fills the reduction meter's whole span, so its gradient can be read at both ends.
    Store(CParameterValue(meter, -1000));
    panel.Clear();
    CBarMeterControl& reduction = panel.MakeIn<CGRMeterControl>(kLists, &meter, 0u, 1000, 40, 10, 60, 110);
    RedrawAll();
    ASSERT_EQ(reduction.GetClassName(), "CGRMeterControl");
    EXPECT_GT(Green(Pixel(50, 13)), 0xE0);  // yellow at the top
    EXPECT_LT(Green(Pixel(50, 108)), 0x20); // red at the bottom
    EXPECT_GT(Red(Pixel(50, 108)), 0xE0);
}

TEST_F(MeterTest, PartialUpdatePaintsOnlyWhatChanged)
{
    struct Case {
        const char* what;
        SMeter meter;
        int32_t from, to;
        std::vector<std::pair<int, int>> rows; // painted, inclusive
        bool lit;
    };
    // From -1500 to -900 the lit part grows from rows 61 to 110 to rows 41 to 110, so 41 to 60 are
    // painted. In blocks, -2040 lights 10 and -1540 lights 15: going up paints the five new blocks
    // without their dark gaps, going down clears one run from 56 to 70.
    const Case cases[] = {
        {"level rises", {Kind::Level, false}, -1500, -900, {{41, 60}}, true},
        {"level falls", {Kind::Level, false}, -1500, -2100, {{61, 80}}, false},
        {"level holds", {Kind::Level, false}, -1500, -1500, {}, false},
        {"reduction grows", {Kind::Reduction, false}, -500, -700, {{61, 80}}, true},
        {"reduction shrinks", {Kind::Reduction, false}, -500, -300, {{41, 60}}, false},
        {"blocks light", {Kind::Level, true}, -2040, -1540, {{56, 57}, {59, 60}, {62, 63}, {65, 66}, {68, 69}}, true},
        {"blocks go out, gaps too", {Kind::Level, true}, -1540, -2040, {{56, 70}}, false},
        {"reduction blocks light", {Kind::Reduction, true}, -460, -760, {{56, 63}, {65, 72}, {74, 81}}, true},
        {"reduction blocks go out", {Kind::Reduction, true}, -760, -460, {{56, 82}}, false},
    };
    SetReference(0);
    for (const Case& c : cases) {
        panel.Clear();
        Store(CParameterValue(meter, c.from));
        AddMeter(c.meter);
        RedrawAll();
        const CRectangle r = c.meter.Rect();
        // Laid on after the full redraw, behind the meter's back: it still takes its last drawing
        // as standing and paints the difference over the marker.
        PaintMarker(r);
        const std::vector<CRectangle> rects = Report(c.to);
        // The rectangle follows from the meter's shape and not from the change, so it comes back
        // even when the level holds. A continuous meter returns its bar without the scale.
        EXPECT_EQ(rects, std::vector<CRectangle>{c.meter.segmented ? r : CRectangle(15, 10, 26, 110)}) << c.what;

        // The sample column, and the first and last of the painted ones.
        const int first = c.meter.segmented ? r.left + 1 : 16;
        const int last = c.meter.segmented ? r.right - 1 : 25;
        for (int x : {first, c.meter.SampleX(), last}) {
            for (int y = r.top; y < r.bottom; ++y) {
                bool painted = false;
                for (const auto& [from, to] : c.rows)
                    painted = painted || (y >= from && y <= to);
                const uint32_t pixel = Pixel(x, y);
                if (!painted)
                    EXPECT_EQ(pixel, kMarker) << c.what << " at " << x << "," << y;
                else
                    EXPECT_TRUE(c.lit ? IsLit(pixel) : pixel == kUnlit) << c.what << " at " << x << "," << y;
            }
        }
        // Nothing beside the painted columns.
        for (int y = r.top; y < r.bottom; ++y) {
            EXPECT_EQ(Pixel(first - 1, y), kMarker) << c.what;
            EXPECT_EQ(Pixel(last + 1, y), kMarker) << c.what;
        }
    }
}

TEST_F(MeterTest, SetRectShowingAgainAndFullRedrawRepaintWhole)
{
    SetReference(0);
    Store(CParameterValue(meter, -1500));
    CBarMeterControl& m = AddMeter({Kind::Level, false});
    const CRectangle r(10, 10, 30, 110);
    EXPECT_EQ(m.OnParameterChanged(CParameterValue(meter, -1500)), r); // never drawn yet
    RedrawAll();
    // Two white pixels of the scale. A bar update does not reach column 14, so after PaintMarker
    // they return only with a whole repaint.
    auto scaleShown = [&] { return Pixel(14, 11) == 0xFFFFFFFFu && Pixel(14, 27) == 0xFFFFFFFFu; };
    ASSERT_TRUE(scaleShown());

    using Step = std::function<void()>;
    const std::pair<const char*, Step> steps[] = {
        {"SetRect", [&] { m.SetRect(r.left, r.top, r.right, r.bottom); }},
        {"shown again", [&] {
             m.SetVisible(false);
             // Calls the panel directly, as Report would drop the empty rectangle that is expected
             // here.
             std::vector<CRectangle> rects;
             panel.OnMeterParameterChanged(CParameterValue(meter, -1500), rects);
             EXPECT_EQ(rects, std::vector<CRectangle>{CRectangle()}); // hidden: nothing to repaint
             m.SetVisible(true);
         }},
        {"full redraw", [&] { m.SetFullRepaint(true); }},
    };
    for (const auto& [what, step] : steps) {
        PaintMarker(r);
        // The same report before the step repaints the bar alone, so the whole repaint after it is
        // due to the step.
        EXPECT_EQ(Report(-1500), std::vector<CRectangle>{CRectangle(15, 10, 26, 110)}) << what;
        EXPECT_EQ(Pixel(20, 30), kMarker) << what; // unchanged: nothing drawn
        step();
        EXPECT_EQ(Report(-1500), std::vector<CRectangle>{r}) << what;
        EXPECT_TRUE(scaleShown()) << what;
        EXPECT_EQ(Pixel(20, 30), kUnlit) << what;
        EXPECT_TRUE(IsLit(Pixel(20, 90))) << what;
        // The repaint uses up the request. A flag left set would spoil the partial update that
        // opens the next round.
        EXPECT_FALSE(m.IsFullRepaint()) << what;
    }
}

TEST_F(MeterTest, MetersIgnoreTheMouse)
{
    SetReference(0);
    Store(CParameterValue(meter, -1500));
    CBarMeterControl& level = AddMeter({Kind::Level, false});
    CBarMeterControl& reduction = AddMeter({Kind::Reduction, true});
    EXPECT_EQ(level.GetClassName(), "CMeterControl");
    auto nothing = [](const std::vector<CRectangle>& rects) {
        // True for an empty list too, so no rectangles and only empty ones both count as nothing.
        return std::all_of(rects.begin(), rects.end(), [](const CRectangle& r) { return r.IsEmpty(); });
    };
    for (const CPointValue point : {CPointValue{20, 50}, CPointValue{50, 50}}) {
        EXPECT_TRUE(nothing(Mouse(MouseMove, point))); // entering gives nothing to repaint
        EXPECT_TRUE(nothing(Mouse(MouseLeftDown, point)));
        EXPECT_TRUE(nothing(Mouse(MouseLeftUp, point)));
    }
    EXPECT_TRUE(nothing(Mouse(MouseMove, {200, 150})));
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_TRUE(Writes().empty());
    (void)reduction;
}
