/*
 * Draws an EQ button with chosen filter bands and checks the summed response curve, the ink in its
 * inner plot, and what it repaints and writes. AddButton fills the device's bands and hands them
 * to the button. A redraw then computes the curves of the bands marked dirty, so tests that look
 * at GetSum or at pixels redraw first.
 */
#include "controls/EQButtonControl.h"
#include "core/codec/FilterObj.h"
#include "tests/controls/BoundControlTest.h"

namespace {

constexpr int32_t kShown = 2; // the channel the button shows
constexpr uint32_t kCurve = 0xFFAFFFCDu;
// At (20, 40), 104 x 40: an inner plot of 100 x 36, 1 pixel per dB, 0 dB at y = 60.
const CRectangle kRect(20, 40, 124, 80);
const CRectangle kInner(22, 42, 122, 78);

CFilterObj::SSettings Band(int32_t type, int32_t gain, uint8_t lock = 0, uint32_t frequency = 100000)
{
    CFilterObj::SSettings s;
    s.type = type;
    s.gain = gain;
    s.frequency = frequency;
    s.lock = lock;
    return s;
}

class EQButtonTest : public BoundControlTest
{
protected:
    CParameterAddress Command(int32_t channel = kShown) const { return Address(-1, 0, 1, 1, channel); }
    // A band's place in the vector is its band number on the channel. The settings go in before
    // the button gets the band, and no parameter change is sent for them.
    CEQButtonControl& AddButton(const std::vector<CFilterObj::SSettings>& bands, int32_t channel = kShown)
    {
        const CParameterAddress address = Command(channel);
        CEQButtonControl& button = panel.Make<CEQButtonControl>(kRect.left, kRect.top, kRect.right, kRect.bottom,
                                                                &address, nullptr, nullptr, 0u, 0u);
        for (size_t b = 0; b < bands.size(); ++b) {
            CFilterObj& filter = device.FilterBand(channel, static_cast<int32_t>(b));
            filter.SetSettings(bands[b]);
            button.AddBand(&filter);
        }
        button.SetRect(kRect.left, kRect.top, kRect.right, kRect.bottom);
        return button;
    }
};

} // namespace

TEST_F(EQButtonTest, ShowsNoEqWithoutBandsAndAFlatLineAtMidHeight)
{
    AddButton({});
    RedrawAll();
    const InkBox text = InkIn(kInner);
    EXPECT_GT(text.right - text.left, 10) << "the words";
    EXPECT_LT(text.top, 60);
    EXPECT_GT(text.bottom, 60);

    // The first button has the same rectangle, so its words would be measured as ink of the flat
    // line.
    panel.Clear();
    CEQButtonControl& flat = AddButton({Band(CFilterObj::kParametric, 0), Band(CFilterObj::kLowShelf, 0)});
    RedrawAll();
    for (double v : flat.GetSum())
        EXPECT_NEAR(v, 0.0, 1e-9);
    const InkBox line = InkIn(kInner);
    EXPECT_GE(line.top, 58);
    EXPECT_LE(line.bottom, 61);
    EXPECT_EQ(line.left, kInner.left);
    EXPECT_TRUE(Near(Pixel(70, 60), kCurve, 40) || Near(Pixel(70, 59), kCurve, 40));
}

TEST_F(EQButtonTest, LockedEqBandsLeaveOnlyTheCrossoverSlopes)
{
    // The crossover is locked as well and must still show: a lock takes the parametric band out of
    // the sum but not this slope, which serves as the reference below.
    const CFilterObj::SSettings highPass = Band(108, 0, 0x80, 50000);
    CEQButtonControl& crossoverOnly = AddButton({highPass});
    RedrawAll();
    // Copied, because Clear removes the button it comes from.
    const std::vector<double> slope = crossoverOnly.GetSum();
    panel.Clear();

    struct Case {
        const char* what;
        uint8_t lock;
        bool onlySlope;
    };
    const Case cases[] = {{"lock bit 7", 0x80, true}, {"any lock bit", 0x02, true}, {"unlocked", 0, false}};
    for (const Case& c : cases) {
        CEQButtonControl& button = AddButton({Band(CFilterObj::kParametric, 1200, c.lock), highPass});
        RedrawAll();
        bool same = true;
        // The unlocked 12 dB band must differ in at least one column. Both buttons have the same
        // rectangle, so their sums line up column by column.
        for (size_t k = 0; k < slope.size(); ++k)
            same = same && std::abs(button.GetSum()[k] - slope[k]) < 1e-9;
        EXPECT_EQ(same, c.onlySlope) << c.what;
        panel.Clear();
    }
    EXPECT_LT(slope.front(), -20.0) << "a high-pass slope at the low end";
}

TEST_F(EQButtonTest, OnlyItsOwnChannelsBandsMatchAndMarkThatBandDirty)
{
    // Four bands, numbered 0 to 3, so that band 4 is the first number past the end.
    CEQButtonControl& button = AddButton(std::vector<CFilterObj::SSettings>(4, Band(CFilterObj::kParametric, 0)));
    RedrawAll();
    struct Case {
        const char* what;
        CParameterAddress address;
        bool repaints;
    };
    const Case cases[] = {
        {"band 3 of the channel", Address(kShown, ObjectNumber::Filter, 1, 3), true},
        {"band 3 of another channel", Address(kShown + 1, ObjectNumber::Filter, 1, 3), false},
        {"band 4 beyond the bands", Address(kShown, ObjectNumber::Filter, 1, 4), false},
        {"another object", Address(kShown, ObjectNumber::DynamicEq, 1, 3), false},
        {"another device", CParameterAddress(7, kShown, ObjectNumber::Filter, 1, 3, 0), false},
    };
    for (const Case& c : cases) {
        std::vector<CRectangle> rects;
        panel.OnParameterChanged(CParameterValue(c.address, 600), rects);
        EXPECT_EQ(!rects.empty(), c.repaints) << c.what;
        EXPECT_EQ(button.IsBandDirty(3), c.repaints) << c.what;
        if (c.repaints) {
            EXPECT_EQ(rects.front(), kRect) << c.what;
        }
        EXPECT_FALSE(button.IsBandDirty(0)) << c.what;
        // The redraw clears band 3's mark; without it the next case would still find the band
        // dirty.
        RedrawAll();
    }
}

TEST_F(EQButtonTest, AMoveKeepsTheCurvesAndANewWidthComputesThemAgain)
{
    CEQButtonControl& button = AddButton({Band(CFilterObj::kParametric, 600), Band(CFilterObj::kHighShelf, -300)});
    RedrawAll();
    const std::vector<double> before = button.GetSum();
    // Same size at a new place: the columns stand for the same frequencies, so nothing has to be
    // computed again.
    button.SetRect(kRect.left + 30, kRect.top + 10, kRect.right + 30, kRect.bottom + 10);
    EXPECT_FALSE(button.IsBandDirty(0));
    EXPECT_FALSE(button.IsBandDirty(1));
    RedrawAll();
    EXPECT_EQ(button.GetSum(), before);

    // The sum has a value for each pixel of the full width, 60 here, and not of the narrower inner
    // plot. Its peak stays near the parametric band's 6 dB.
    button.SetRect(kRect.left, kRect.top, kRect.left + 60, kRect.bottom);
    EXPECT_TRUE(button.IsBandDirty(0));
    EXPECT_TRUE(button.IsBandDirty(1));
    RedrawAll();
    EXPECT_EQ(button.GetSum().size(), 60u);
    EXPECT_NEAR(*std::max_element(button.GetSum().begin(), button.GetSum().end()), 6.0, 0.5);
    // A change behind the panel's back shows once the family marks the bands.
    const std::vector<double> narrow = button.GetSum();
    device.FilterBand(kShown, 0).SetSettings(Band(CFilterObj::kParametric, 0));
    RedrawAll();
    EXPECT_EQ(button.GetSum(), narrow);
    button.SetBandsDirty();
    RedrawAll();
    EXPECT_NE(button.GetSum(), narrow);

    // No width at all draws nothing and divides by nothing.
    button.SetRect(kRect.left, kRect.top, kRect.left, kRect.bottom);
    RedrawAll();
    EXPECT_TRUE(button.GetSum().empty());
}

TEST_F(EQButtonTest, AClickWritesTheCommandAddress)
{
    AddButton({Band(CFilterObj::kParametric, 0)});
    // The point is inside the button, and the one write goes to the address it was built with, not
    // to a band's address.
    Click({50, 60});
    const std::vector<CParameterValue> writes = Writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].address, Command());
}
