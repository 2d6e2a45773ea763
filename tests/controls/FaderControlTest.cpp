/*
 * Exercises a vertical fader bound to one level parameter: where its cap sits for a stored level,
 * what the mouse writes back and what gets painted. Levels are hundredths of a decibel, so 1500 to
 * -3000 is +15 to -30 dB. A typical test stores a value, makes a fader in the fixture's panel,
 * sends mouse events and reads the outcome from the stored level, the device's recorded calls, the
 * undo entries or the rendered pixels. Tests that loop over cases clear the panel between them, so
 * that one case's fader does not take part in the next.
 */
#include "controls/FaderControl.h"

#include <gtest/gtest.h>

#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "tests/controls/ControlTestPanel.h"

namespace {

const CParameterAddress kLevel(1, 2, 0, 0, 0, 0);
const CRectangle kWhole(0, 0, 200, 200);

// A device that hides every address of its own.
class CHidingDevice : public CTestDevice
{
public:
    using CTestDevice::CTestDevice;
    bool IsParameterHidden(const CParameterAddress&) override { return true; }
};

class FaderTest : public ControlTest
{
protected:
    // 24 px wide and 180 high, at 20, 20; the input cap is 24 x 36.
    CFaderControl& Fader(const CImageResource* cap, int32_t top = 1500, int32_t bottom = -3000, int height = 180)
    {
        return panel.Make<CFaderControl>(cap, &kLevel, 0u, top, bottom, 20, 20, 44, 20 + height);
    }
    int32_t Level() { return Value(kLevel).level; }

    CImageResource inputCap{4022};
};

} // namespace

TEST_F(FaderTest, LabelsItsMarksInWholeDecibelsTruncatedTowardZero)
{
    struct Case {
        int marks;
        std::vector<std::string> labels; // top to bottom
    };
    // With 10 marks the 45 dB divide into 9 steps of 5 dB. With 9 marks the fourth label is 15 - 3
    // x 5.625 = -1.875, written as -1; rounding down or to the nearest would give -2.
    const Case cases[] = {
        {10, {"15", "10", "5", "0", "-5", "-10", "-15", "-20", "-25", "-30"}},
        {9, {"15", "9", "3", "-1", "-7", "-13", "-18", "-24", "-30"}}, // 5.625 dB apart
    };
    // Far above the top: the cap and its shadow leave the picture, the labels
    // stay where the cap's height puts them.
    Store(CParameterValue(kLevel, 9000));
    for (const Case& c : cases) {
        panel.Clear();
        CFaderControl& fader = panel.Make<CFaderControl>(nullptr, &kLevel, 0u, 1500, -3000, 20, 20, 32, 200);
        fader.SetScaleMarks(c.marks);
        Render();
        // This twin has the same marks but no labels, so adding the expected text to its picture
        // by hand must reproduce the fader's own rendering pixel for pixel.
        CFaderControl bare(&panel, nullptr, &kLevel, CFaderControl::kNoScaleLabels, 1500, -3000, 20, 20, 32, 200);
        bare.SetScaleMarks(c.marks);
        // The drawn cap is 24 high: the marks run from 32 to 188.
        const float step = 156.0f / static_cast<float>(c.marks - 1);
        EXPECT_EQ(DifferingPixels(kWhole,
                                  [&](CSurface& surface, CGraphics& graphics) {
                                      bare.Draw(surface, graphics, kWhole);
                                      for (int i = 0; i < c.marks; ++i) {
                                          // The row is truncated too: with 9 marks the step is
                                          // 19.5, so the second label is centred on 51, not on 52.
                                          const int y = static_cast<int>(32.0f + static_cast<float>(i) * step);
                                          DrawTextInRect(graphics, CRectangle(33, y - 5, 73, y + 5), "Oxygen", 8,
                                                         c.labels[i], kTextAlignLeft | 0x20,
                                                         CColour(255, 255, 255, 255));
                                      }
                                  }),
                  0)
            << c.marks << " marks";
    }
}

TEST_F(FaderTest, PlacesTheCapLinearlyInTheLevelFromTheBottomValueUp)
{
    struct Case {
        const char* what;
        bool image;
        int dpi;
        CParameterValue value;
        CRectangle cap;
    };
    // The travel is the fader's height less the cap's, and the cap's bottom edge rises from 200 by
    // travel x (level + 3000) / 4500, truncated. Half way, the 36 px image rises 144 / 2 = 72 to
    // 128, the 72 px image at 192 DPI rises 54 to 146, and the drawn 48 px cap rises 66 to 134.
    // Below the bottom value the cap stays put; above the top value it moves on out of the fader.
    // The enumeration 1000 maps to 200 - 117 = 83, which becomes the cap's middle instead of its
    // bottom edge.
    const Case cases[] = {
        {"image at the bottom", true, 96, {kLevel, -3000}, {20, 164, 44, 200}},
        {"image below the bottom", true, 96, {kLevel, -5000}, {20, 164, 44, 200}},
        {"image half way", true, 96, {kLevel, -750}, {20, 92, 44, 128}},
        {"image at the top", true, 96, {kLevel, 1500}, {20, 20, 44, 56}},
        {"image above the top", true, 96, {kLevel, 3100}, {20, -31, 44, 5}},
        {"image half way at 192 DPI", true, 192, {kLevel, -750}, {20, 74, 44, 146}},
        {"drawn at the bottom", false, 96, {kLevel, -3000}, {20, 152, 44, 200}},
        {"drawn below the bottom", false, 96, {kLevel, -9000}, {20, 152, 44, 200}},
        {"drawn half way", false, 96, {kLevel, -750}, {20, 86, 44, 134}},
        {"drawn at the top", false, 96, {kLevel, 1500}, {20, 20, 44, 68}},
        {"drawn above the top", false, 96, {kLevel, 3100}, {20, -26, 44, 22}},
        {"drawn, not a level: centred", false, 96, {kLevel, 1000, ValueKind::Enumeration}, {20, 59, 44, 107}},
    };
    for (const Case& c : cases) {
        SetScreenDpi(c.dpi);
        Store(c.value);
        CFaderControl& fader = Fader(c.image ? &inputCap : nullptr);
        EXPECT_EQ(fader.GetCapRect(), c.cap) << c.what;
        // The cap is drawn there, the image at its own size.
        const CRectangle cap = fader.GetCapRect();
        Render(200, 200);
        // A quarter of the way down the cap, but at least row 1, because a cap at -31 to 5 has
        // just its last rows inside the picture.
        const int midY = std::max(cap.top + cap.Height() / 4, 1);
        EXPECT_NE(Pixel(32, midY), kBackground) << c.what;
        // At 192 DPI the image is enlarged and no longer matches the bitmap pixel for pixel, and a
        // sample row above the picture cannot be compared.
        if (c.image && c.dpi == 96 && cap.top + 10 >= 0) {
            EXPECT_EQ(Pixel(cap.left + 5, cap.top + 10), inputCap.GetBitmap()->GetPixel(5, 10)) << c.what;
        }
        panel.Clear();
    }
}

TEST_F(FaderTest, ADragOfTheCapMapsPixelsToTheLevelWithOneUndoStep)
{
    Store(CParameterValue(kLevel, -3000));
    CFaderControl& fader = Fader(&inputCap); // cap 164 to 200, centre limits 38 and 182
    // The press lands 2 px above the cap's centre at 182 and the drag keeps that offset, so a
    // pointer at 108 means a centre at 110. The repaint area reaches 3 px past the fader's right
    // and bottom edges.
    EXPECT_EQ(Mouse(MouseLeftDown, {30, 180}), std::vector<CRectangle>{CRectangle(20, 20, 47, 203)});
    EXPECT_EQ(panel.GetCapturedControl(), &fader);
    EXPECT_TRUE(fader.IsPressed());
    EXPECT_EQ(UndoSteps(), 0u);

    struct Move {
        CPointValue point;
        int32_t level;
    };
    const Move moves[] = {
        {{30, 108}, -750},   // the centre at 110, half way
        {{30, 109}, -782},   // 4500 x 71 / 144 = 2218.75, truncated
        {{500, -500}, 1500}, // far above, outside the panel: exactly the top value
        {{30, 900}, -3000},
    };
    for (const Move& m : moves) {
        Mouse(MouseMove, m.point);
        EXPECT_EQ(Level(), m.level) << m.point.y;
    }
    ASSERT_EQ(UndoSteps(), 1u); // however many moves
    // The entry keeps the level from before the drag, so a single undo skips the intermediate
    // moves.
    EXPECT_EQ(probe.core->GetUndoEntries()[0]->GetValues()[0]->level, -3000);
    const CTestDevice::SSetCall& write = device.setCalls.back();
    EXPECT_TRUE(write.send);
    EXPECT_FALSE(write.messageFlag);

    // The release is far outside the fader and still reaches it, because the panel has held the
    // capture since the press.
    EXPECT_EQ(Mouse(MouseLeftUp, {600, 600}), std::vector<CRectangle>{CRectangle(20, 20, 47, 203)});
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_FALSE(fader.IsPressed());
    Mouse(MouseMove, {30, 100}); // no longer pressed
    EXPECT_EQ(Level(), -3000);

    Mouse(MouseLeftDown, {30, 180});
    Mouse(MouseMove, {30, 170});
    EXPECT_EQ(UndoSteps(), 2u); // the next drag is a step of its own
}

TEST_F(FaderTest, APressBesideTheCapStepsOneDecibelTowardsItWithinTheFadersRange)
{
    struct Case {
        int32_t level;
        bool above;
        int32_t after;
    };
    // The step is 100 and the result is limited to -3000 to 1500: from 1450 upwards it gives 1550,
    // cut to 1500, and from 2000 downwards 1900, also cut to 1500.
    const Case cases[] = {
        {-2000, true, -1900}, {-2000, false, -2100},
        {1450, true, 1500},   // not past the top
        {-2950, false, -3000}, {-3000, false, -3000}, // nor past the bottom
        {1500, true, 1500},   {2000, false, 1500}, // from beyond the top, back inside
    };
    for (const Case& c : cases) {
        Store(CParameterValue(kLevel, c.level));
        device.setCalls.clear();
        CFaderControl& fader = Fader(&inputCap);
        const CRectangle cap = fader.GetCapRect();
        std::vector<CRectangle> rects;
        // The event goes straight to the fader because some points lie outside its rectangle: at
        // 1500 the cap starts at 20, so the press above it is at 19.
        fader.OnMouse(MouseLeftDown, {30, c.above ? cap.top - 1 : cap.bottom + 1}, 0, rects, 0);
        EXPECT_EQ(Level(), c.after) << c.level << (c.above ? " above" : " below");
        // A step that ends on the level it started from must not reach the device at all.
        EXPECT_EQ(device.setCalls.size(), c.after == c.level ? 0u : 1u) << c.level;
        EXPECT_FALSE(fader.IsPressed());
        EXPECT_EQ(panel.GetCapturedControl(), nullptr);
        panel.Clear();
    }
    // Unlike a drag, these steps leave no undo entry, counted here over the whole table.
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(FaderTest, AValueOfAnotherKindIsDrawnButNeverWritten)
{
    Store(CParameterValue(kLevel, 1000, ValueKind::Enumeration));
    // Clearing after the store leaves just the calls that the fader itself causes.
    device.setCalls.clear();
    CFaderControl& fader = Fader(nullptr); // cap 59 to 107
    Render();
    EXPECT_NE(Pixel(32, 70), kBackground);
    // The cap can still be grabbed and takes the capture, but dragging it writes nothing.
    Mouse(MouseLeftDown, {30, 80});
    EXPECT_EQ(panel.GetCapturedControl(), &fader);
    Mouse(MouseMove, {30, 40});
    Mouse(MouseLeftUp, {30, 40});
    // Now the stepping presses: 150 is below the cap and 30 above it, and the cap is still at 59
    // to 107 because the value never changed.
    Mouse(MouseLeftDown, {30, 150});
    Mouse(MouseLeftDown, {30, 30});
    EXPECT_TRUE(device.setCalls.empty());
    EXPECT_EQ(UndoSteps(), 0u);
}

TEST_F(FaderTest, AHiddenParameterLeavesTheBackgroundUntouched)
{
    probe.AddDevice<CHidingDevice>();
    const CParameterAddress hidden(2, 0, 0, 0, 0, 0);
    // The parameter does have a value, so the empty picture comes from the device hiding it and
    // not from a missing value.
    probe.Store(CParameterValue(hidden, 0));
    panel.Make<CFaderControl>(&inputCap, &hidden, 0u, 1500, -3000, 20, 20, 44, 200);
    EXPECT_TRUE(FindInk(Render(), kBackground).IsEmpty());
}

TEST_F(FaderTest, ADisabledParameterIgnoresEveryEventButTheRelease)
{
    Store(CParameterValue(kLevel, -750));
    device.setCalls.clear();
    CFaderControl& fader = Fader(&inputCap); // cap 92 to 128
    // Disabled after the fader was made, so the fader has to look up the state when an event
    // arrives rather than keep it from its construction.
    device.disabled.insert(KeyOf(kLevel));
    // The points lie on the cap, above it and below it, so both the drag and the step are refused,
    // without even a repaint.
    for (const CPointValue point : {CPointValue(30, 110), CPointValue(30, 50), CPointValue(30, 150)})
        EXPECT_TRUE(Mouse(MouseLeftDown, point).empty());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);

    device.disabled.clear(); // disabled while a drag is held
    Mouse(MouseLeftDown, {30, 110});
    ASSERT_EQ(panel.GetCapturedControl(), &fader);
    device.disabled.insert(KeyOf(kLevel));
    Mouse(MouseMove, {30, 40});
    // The release still ends the drag, or the panel would stay captured.
    EXPECT_FALSE(Mouse(MouseLeftUp, {30, 40}).empty());
    EXPECT_FALSE(fader.IsPressed());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    EXPECT_TRUE(device.setCalls.empty());
    EXPECT_EQ(Level(), -750);
}

TEST_F(FaderTest, HoveringLightensTheDrawnCapAndOutlinesIt)
{
    Store(CParameterValue(kLevel, -750));
    CFaderControl& fader = Fader(nullptr); // cap 86 to 134
    Render();
    // Row 88 is just inside the cap's top and column 20 is its left edge; both are read before
    // hovering, as the baseline for the comparisons below.
    const uint32_t top = Pixel(32, 88);
    const uint32_t edge = Pixel(20, 110);
    EXPECT_EQ(Mouse(MouseMove, {30, 100}), std::vector<CRectangle>{CRectangle(20, 20, 47, 203)});
    EXPECT_TRUE(fader.IsHovered());
    Render();
    EXPECT_GT(Green(Pixel(32, 88)), Green(top) + 30); // 128, 0, 0 raised by 130 instead of 70
    EXPECT_GT(Green(Pixel(20, 110)), Green(edge) + 30); // the grey outline over the cap's edge

    EXPECT_EQ(Mouse(MouseMove, {150, 100}), std::vector<CRectangle>{CRectangle(20, 20, 47, 203)});
    EXPECT_FALSE(fader.IsHovered());
    Render();
    EXPECT_EQ(Pixel(32, 88), top);
}

TEST_F(FaderTest, WithoutRangeOrTravelItDrawsWhatItCanAndWritesNothing)
{
    struct Case {
        const char* what;
        int32_t top, bottom;
        int height;
        int marks, minorTicks;
        bool writes;
    };
    // An empty range, or a travel of 30 - 36 = -6 px, leaves no mapping between pixels and levels,
    // so neither may write. One mark leaves marks - 1 = 0 gaps to space. The scale settings
    // concern the drawing alone, so those faders still write.
    const Case cases[] = {
        {"top equals bottom", -1000, -1000, 180, 10, 5, false},
        {"no travel", 1500, -3000, 30, 10, 5, false}, // the 36 px cap is taller
        {"one mark", 1500, -3000, 180, 1, 5, true},
        {"no marks", 1500, -3000, 180, 0, 5, true},
        {"negative marks", 1500, -3000, 180, -3, 5, true},
        {"no minor ticks", 1500, -3000, 180, 10, 0, true},
    };
    for (const Case& c : cases) {
        Store(CParameterValue(kLevel, -1000));
        device.setCalls.clear();
        CFaderControl& fader = Fader(&inputCap, c.top, c.bottom, c.height);
        fader.SetScaleMarks(c.marks);
        fader.SetMinorTicks(c.minorTicks);
        EXPECT_FALSE(FindInk(Render(), kBackground).IsEmpty()) << c.what;
        const CRectangle cap = fader.GetCapRect();
        std::vector<CRectangle> rects;
        // Both ways of writing are tried: a drag by half the cap's height, then a press below the
        // cap. One check covers the two, so where writes is false neither may reach the device.
        fader.OnMouse(MouseLeftDown, {30, cap.top + cap.Height() / 2}, 0, rects, 0);
        fader.OnMouse(MouseMove, {30, cap.top}, 0, rects, 0);
        fader.OnMouse(MouseLeftUp, {30, cap.top}, 0, rects, 0);
        fader.OnMouse(MouseLeftDown, {30, cap.bottom + 1}, 0, rects, 0);
        EXPECT_EQ(!device.setCalls.empty(), c.writes) << c.what;
        panel.Clear();
    }
}
