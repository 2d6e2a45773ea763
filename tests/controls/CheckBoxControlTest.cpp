/*
 * Draws check boxes offscreen and checks their pixels, the rectangles a press asks to repaint and
 * the values written to a test device. The tests bind a box to an address, then either redraw and
 * sample pixels or send mouse events and read the writes. The drawing tests run tables over one
 * panel, so it is cleared before each case. Writes pile up in the device's call list, so the press
 * tests empty it before the press they measure.
 */
#include <string>

#include "controls/CheckBoxControl.h"
#include "controls/DimmedColour.h"
#include "tests/controls/BoundControlTest.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFFFFu;

class CheckBoxTest : public BoundControlTest
{
protected:
    CCheckBoxControl& AddCheckBox(const CRectangle& r, const CParameterAddress& address, uint32_t flags,
                                  const std::string& label = "Link")
    {
        return panel.Make<CCheckBoxControl>(label, &address, flags, r.left, r.top, r.right, r.bottom);
    }
    int Brightest(const CRectangle& area) const
    {
        // Skips the panel's own colour, whose blue of 100 would otherwise count as brightness; an
        // area without ink gives 0.
        int brightest = 0;
        for (int y = area.top; y < area.bottom; ++y)
            for (int x = area.left; x < area.right; ++x)
                if (Pixel(x, y) != kPanelBackground)
                    brightest = std::max({brightest, Red(Pixel(x, y)), Green(Pixel(x, y)), Blue(Pixel(x, y))});
        return brightest;
    }
};

} // namespace

TEST_F(CheckBoxTest, BoxAndLabelSitWhereTheFlagsSay)
{
    enum Side { Start, Middle, End };
    struct Case {
        const char* what;
        uint32_t flags;
        Side across, down;
    };
    // 0x140000 is 0x40000 with 0x100000, where the left one wins; 0xA00000 is 0x200000 with
    // 0x800000, where the top one wins.
    const Case cases[] = {
        {"box left, label centred", 0, Middle, Middle},
        {"label left", 0x40000, Start, Middle},
        {"label right", 0x100000, End, Middle},
        {"left wins over right", 0x140000, Start, Middle},
        {"label top", 0x200000, Middle, Start},
        {"label bottom", 0x800000, Middle, End},
        {"top wins over bottom", 0xA00000, Middle, Start},
        {"box right", 0x1 | 0x40000 | 0x800000, Start, End},
    };
    // The box is a square as high as the rectangle: x 20 to 60, or 160 to 200 with flag 0x1. The
    // label then has x 63 to 200, or 20 to 157.
    const CRectangle r(20, 20, 200, 60); // a 40 px box
    for (const Case& c : cases) {
        panel.Clear();
        CCheckBoxControl& box = AddCheckBox(r, Address(0, 0, 1), c.flags);
        RedrawAll();
        const bool boxRight = c.flags & 0x1;
        const CRectangle square = boxRight ? CRectangle(160, 20, 200, 60) : CRectangle(20, 20, 60, 60);
        EXPECT_EQ(box.GetBoxRect(), square) << c.what;
        // The outline lies along the box's edges, its inside is empty.
        const InkBox outline = InkIn(CRectangle(square.left - 1, 18, square.right + 2, 63));
        // An ink box's right and bottom are the last inked pixels. The search runs past the box's
        // edges but stops short of the label: with the box at the left it ends at x 61.
        EXPECT_LE(std::abs(outline.left - square.left), 1) << c.what;
        EXPECT_LE(std::abs(outline.right - square.right), 1) << c.what;
        EXPECT_LE(std::abs(outline.top - square.top), 1) << c.what;
        EXPECT_LE(std::abs(outline.bottom - square.bottom), 1) << c.what;
        EXPECT_TRUE(InkIn(CRectangle(square.left + 3, 23, square.right - 3, 57)).IsEmpty()) << c.what;

        const CRectangle label = boxRight ? CRectangle(20, 20, 157, 60) : CRectangle(63, 20, 200, 60);
        const InkBox ink = InkIn(label);
        // An empty ink box has no position to compare, so the test stops here.
        ASSERT_FALSE(ink.IsEmpty()) << c.what;
        // Nothing in the gap between box and label.
        EXPECT_TRUE(InkIn(boxRight ? CRectangle(157, 23, 159, 57) : CRectangle(62, 23, 63, 57)).IsEmpty()) << c.what;
        const double middleX = (ink.left + ink.right) / 2.0;
        const double middleY = (ink.top + ink.bottom) / 2.0;
        // With the box at the left, start means ink by x 66, end means ink at 196 or beyond, and
        // middle means a centre within 3 of 131.5.
        switch (c.across) {
        case Start: EXPECT_LE(ink.left, label.left + 3) << c.what; break;
        case End: EXPECT_GE(ink.right, label.right - 4) << c.what; break;
        case Middle: EXPECT_NEAR(middleX, (label.left + label.right) / 2.0, 3.0) << c.what; break;
        }
        switch (c.down) {
        case Start: EXPECT_LE(ink.top, label.top + 5) << c.what; break;
        case End: EXPECT_GE(ink.bottom, label.bottom - 5) << c.what; break;
        case Middle: EXPECT_NEAR(middleY, 40.0, 3.0) << c.what; break;
        }
    }
}

TEST_F(CheckBoxTest, FrameBackgroundAndFillFollowFlagsAndValue)
{
    struct Case {
        const char* what;
        uint32_t flags;
        int32_t value;
        bool enabled;
        uint32_t frame, gap, inside;
    };
    // Black of alpha 176 leaves about 31% of the panel's 20, 20, 100, so this is 6, 6, 31.
    const uint32_t shaded = Over(kPanelBackground, 0xB0000000u);
    const uint32_t dimmed = DimmedColour(CColour(kWhite)).GetARGB();
    const Case cases[] = {
        {"plain, off", 0, 0, true, kPanelBackground, kPanelBackground, kPanelBackground},
        {"plain, on", 0, 1, true, kPanelBackground, kPanelBackground, kWhite},
        {"2 shows empty", 0, 2, true, kPanelBackground, kPanelBackground, kPanelBackground},
        {"frame", 0x10000, 1, true, kWhite, kPanelBackground, kWhite},
        {"background", 0x20000, 0, true, shaded, shaded, shaded},
        {"disabled is dimmed", 0x20000, 1, false, shaded, shaded, dimmed},
    };
    // The box takes x 20 to 36. The sampled points lie just under the top edge, between box and
    // label, and at the box's centre.
    const CRectangle r(20, 20, 140, 36);
    // A channel for each case keeps one case's value and disabled mark from reaching the next.
    int channel = 0;
    for (const Case& c : cases) {
        panel.Clear();
        const CParameterAddress address = Address(channel++, 0, 1);
        Store(CParameterValue(address, c.value, ValueKind::OnOff));
        if (!c.enabled)
            Disable(address);
        AddCheckBox(r, address, c.flags);
        RedrawAll();
        EXPECT_TRUE(Near(Pixel(80, 21), c.frame)) << c.what << std::hex << " frame " << Pixel(80, 21);
        EXPECT_TRUE(Near(Pixel(38, 28), c.gap)) << c.what << std::hex << " gap " << Pixel(38, 28);
        EXPECT_TRUE(Near(Pixel(28, 28), c.inside)) << c.what << std::hex << " box " << Pixel(28, 28);
        // The label in the text colour or the dimmed one (smoothed text
        // never quite reaches it).
        const int label = Brightest(CRectangle(39, 23, 138, 34));
        // The shaded background counts as ink but reaches just 31, so the floor of 64 fails a
        // disabled box without a label.
        if (c.enabled)
            EXPECT_GT(label, 200) << c.what;
        else
            EXPECT_TRUE(label > 64 && label <= 127) << c.what << " " << label;
    }
}

TEST_F(CheckBoxTest, PressInTheBoxTogglesKeepingTheKind)
{
    const CParameterAddress address = Address(0, 0, 1);
    const CRectangle r(20, 20, 140, 36);
    AddCheckBox(r, address, 0);
    Store(CParameterValue(address, 1, ValueKind::Enumeration));
    device.setCalls.clear();
    struct Case {
        CPointValue point;
        bool toggles;
    };
    // The box's far edges count as inside: 36, 36 toggles and 37, 28 does not. A press on the
    // label writes nothing.
    const Case cases[] = {
        {{20, 20}, true}, {{36, 36}, true}, {{28, 28}, true}, {{20, 36}, true},
        {{37, 28}, false}, {{80, 28}, false}, {{139, 35}, false},
    };
    // Carried from case to case, so the table's order matters: the four hits write 0, 1, 0, 1.
    int32_t expected = 1;
    for (const Case& c : cases) {
        device.setCalls.clear();
        // The writes are checked after the release, so a second toggle on the release would fail
        // the case. The rectangles kept are those of the press.
        const std::vector<CRectangle> rects = Mouse(MouseLeftDown, c.point);
        Mouse(MouseLeftUp, c.point);
        if (c.toggles)
            expected = expected == 1 ? 0 : 1;
        EXPECT_EQ(Writes(), c.toggles ? std::vector<CParameterValue>{CParameterValue(address, expected,
                                                                                     ValueKind::Enumeration)}
                                      : std::vector<CParameterValue>{})
            << c.point.x << "," << c.point.y;
        EXPECT_EQ(!rects.empty() && rects.back() == r, c.toggles);
    }
    EXPECT_EQ(UndoSteps(), 0u);

    // A value that is neither 0 nor 1 turns on.
    Store(CParameterValue(address, 2, ValueKind::OnOff));
    device.setCalls.clear();
    Mouse(MouseLeftDown, {28, 28});
    EXPECT_EQ(Writes(), std::vector<CParameterValue>{CParameterValue(address, 1, ValueKind::OnOff)});
}

TEST_F(CheckBoxTest, DisabledBoxDoesNotToggle)
{
    const CParameterAddress address = Address(0, 0, 1);
    AddCheckBox(CRectangle(20, 20, 140, 36), address, 0);
    Store(CParameterValue(address, 0, ValueKind::OnOff));
    Disable(address);
    device.setCalls.clear();
    EXPECT_TRUE(Mouse(MouseLeftDown, {28, 28}).empty());
    EXPECT_TRUE(Writes().empty());
}
