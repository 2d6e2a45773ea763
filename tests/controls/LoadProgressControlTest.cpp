/*
 * These tests check a progress bar bound to a device parameter. A percentage is stored, the panel
 * is redrawn, and the bar and its label are looked for in separate rows of the control. The last
 * test covers which parameter changes the bar answers to.
 */
#include "controls/LoadProgressControl.h"
#include "tests/controls/BoundControlTest.h"

namespace {

constexpr uint32_t kBar = 0x8030C060u; // drawn opaque

// 100 x 30: the bar in rows 30 to 40, the label above it.
class ProgressTest : public BoundControlTest
{
protected:
    CLoadProgressControl& AddBar()
    {
        return panel.Make<CLoadProgressControl>(10, 10, 110, 40, &address, kBar, 0);
    }
    const CParameterAddress address = Address(-1, 0, 40);
};

} // namespace

TEST_F(ProgressTest, FillsTheLowerThirdByPercentOnlyWhileRunning)
{
    struct Case {
        int32_t percent;
        int filledUpTo; // last column in the bar colour; 0: nothing drawn
    };
    // Progress counts as running from 1 to 98; values outside that, negative or too large ones
    // included, leave the control blank.
    const Case cases[] = {{0, 0}, {1, 10}, {50, 58}, {98, 106}, {99, 0}, {100, 0}, {-5, 0}, {400, 0}};
    AddBar();
    for (const Case& c : cases) {
        Store(CParameterValue(address, c.percent, ValueKind::Enumeration));
        RedrawAll();
        if (c.filledUpTo == 0) {
            EXPECT_TRUE(InkIn(CRectangle(0, 0, 130, 50)).IsEmpty()) << c.percent;
            continue;
        }
        // The checks skip the first two columns and the two after the fill, where the edges may be
        // blended. At 1 percent this loop is empty, and only the black columns from 13 on are
        // examined.
        for (int x = 12; x <= c.filledUpTo; ++x)
            EXPECT_EQ(Pixel(x, 35), 0xFF30C060u) << c.percent << " at " << x;
        for (int x = c.filledUpTo + 3; x < 108; ++x)
            EXPECT_EQ(Pixel(x, 35), 0xFF000000u) << c.percent << " at " << x;
        EXPECT_TRUE(InkIn(CRectangle(10, 10, 111, 29)).IsEmpty()) << c.percent; // no label
    }
}

TEST_F(ProgressTest, LabelSitsInTheUpperHalf)
{
    CLoadProgressControl& bar = AddBar();
    bar.SetText("Loading");
    bar.SetTextSize(8);
    Store(CParameterValue(address, 50, ValueKind::Enumeration));
    RedrawAll();
    const InkBox ink = InkIn(CRectangle(10, 10, 111, 29));
    // Without any ink the bounds below would say nothing, so the test stops here.
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_LE(ink.left, 12);      // left-aligned
    EXPECT_LT(ink.bottom, 25);    // within the upper half
    EXPECT_LT(ink.right, 70);
}

TEST_F(ProgressTest, MatchesAnyParameterAndSubOfItsBand)
{
    CLoadProgressControl& bar = AddBar();
    struct Case {
        CParameterAddress changed;
        bool matches;
    };
    // Parameter and sub may differ, as in parameter 7 with sub 3. Band, index, channel and device
    // must agree, and each of the last four cases changes one of them.
    const Case cases[] = {
        {Address(-1, 0, 40), true},       {Address(-1, 0, 41), true},  {Address(-1, 0, 7, 0, 3), true},
        {Address(-1, 0, 40, 1), false},   {Address(-1, 1, 40), false}, {Address(0, 0, 40), false},
        {CParameterAddress(9, -1, 0, 40, 0, 0), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(bar.Matches(CParameterValue(c.changed, 5, ValueKind::Enumeration)), c.matches)
            << c.changed.parameter << " " << c.changed.index << " " << c.changed.sub;
    EXPECT_EQ(bar.OnParameterChanged(CParameterValue(address, 5, ValueKind::Enumeration)),
              CRectangle(10, 10, 110, 40));
    // A hidden bar asks for no repaint.
    bar.SetVisible(false);
    EXPECT_TRUE(bar.OnParameterChanged(CParameterValue(address, 5, ValueKind::Enumeration)).IsEmpty());
}
