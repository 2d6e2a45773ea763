/*
 * Draws a device's meter section and its tile onto an in-memory surface and checks single pixels
 * and the returned sizes. A test sets levels, mutes or the connection on the device first and
 * draws afterwards, since the surface shows only what the last draw left there. Small helpers turn
 * a channel number into the pixel in the middle of its bar or lamps. The last test compares the
 * tile's text rows with those of a second surface that holds the text alone.
 */
#include <gtest/gtest.h>

#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "tests/selva/SelvaPanelFixture.h"
#include "tests/support/GuiTest.h"

namespace {

constexpr uint32_t kBarBackground = 0xFF323232;
constexpr uint32_t kRed = 0xFFFF0000;

// The using-declarations make the suite hooks of GuiTest public here, so that SelvaTile can
// forward to them.
struct CTileGui : GuiTest {
    using GuiTest::SetUpTestSuite;
    using GuiTest::TearDownTestSuite;
};

} // namespace

// A meter section drawn at (x, y) = (10, 20) on a black surface.
class SelvaTile : public SelvaPanelFixture
{
protected:
    // Googletest finds the suite hooks by name on the fixture class, so these two must keep their
    // exact names.
    static void SetUpTestSuite() { CTileGui::SetUpTestSuite(); }
    static void TearDownTestSuite() { CTileGui::TearDownTestSuite(); }

    SelvaTile() : surface(400, 300), graphics(surface) { Build(301); }

    int Draw()
    {
        // Opaque black first, so that a pixel the section leaves alone compares equal to
        // 0xFF000000 and nothing remains of an earlier draw.
        graphics.FillRectangle(CBrush(0xFF000000u), CRectF(0, 0, 400, 300));
        return device->DrawTileChannelNames(&graphics, false, {x, y});
    }
    uint32_t Pixel(int px, int py) const { return surface.GetPixel(px, py); }
    // Bars of the channel: 8 px wide from x + 20 at a pitch of 12, the outputs
    // 8 px further; body from y + 18 to y + 102.
    int BarLeft(int channel) const { return x + 20 + 12 * channel + (channel >= 4 ? 8 : 0); }
    // Column 4 of the 8 is the middle of the bar, and y + 12 lies 6 rows above the body. Channel 4
    // starts at 10 + 20 + 48 + 8 = 86, so its lamp is read at (90, 32).
    uint32_t TopLamp(int channel) const { return Pixel(BarLeft(channel) + 4, y + 12); }
    // Row 0 is the top of the body and row 83 its last: 84 rows for 40 dB, or 2.1 rows per dB.
    uint32_t BodyAt(int channel, int row) const { return Pixel(BarLeft(channel) + 4, y + 18 + row); }
    uint32_t BottomLamp(int channel) const { return Pixel(BarLeft(channel) + 4, y + 108); }
    void Level(int channel, int32_t hundredths) { device->GetCurrentSettings().levelMeters[channel].SetSettings({.level = hundredths}); }
    void Mute(int channel)
    {
        // A copy is changed and set back whole, so the gain and the other flags stay as they were.
        auto g = device->GetCurrentSettings().gains[channel].GetSettings();
        g.flags |= CGainObj::kMute;
        device->GetCurrentSettings().gains[channel].SetSettings(g);
    }

    const int x = 10, y = 20;
    // Must stay declared before graphics, which is constructed on it: members are initialised in
    // the order of declaration.
    CSurface surface;
    CGraphics graphics;
};

TEST_F(SelvaTile, TheSectionIs202WideWithBarsFromTwentyTo168)
{
    // With the flag true the call only measures, so it needs no graphics and gives the same width
    // as the real draw below.
    EXPECT_EQ(device->DrawTileChannelNames(nullptr, true, {0, 0}), 202);
    device->Connect();
    // Full bars on a connected device ink the whole body, which lets row y + 60 show where the
    // bars begin and end.
    for (int c = 0; c < 12; ++c)
        Level(c, 0);
    EXPECT_EQ(Draw(), 202);
    EXPECT_NE(BodyAt(0, 40), 0xFF000000u);
    EXPECT_EQ(Pixel(x + 19, y + 60), 0xFF000000u);
    EXPECT_NE(Pixel(x + 20, y + 60), 0xFF000000u);
    // Channel 11 starts at 20 + 132 + 8 = 160 and is 8 wide, so 167 is its last column and 168 the
    // first one past it.
    EXPECT_NE(Pixel(x + 167, y + 60), 0xFF000000u);
    EXPECT_EQ(Pixel(x + 168, y + 65), 0xFF000000u);
    EXPECT_EQ(Pixel(x + 168, y + 60), 0xFFFFFFFFu) << "the -20 dB tick";
    // Channel 3 ends before x + 64 and channel 4 starts at x + 76.
    EXPECT_EQ(Pixel(x + 72, y + 60), 0xFF000000u) << "the gap between inputs and outputs";
    EXPECT_EQ(device->GetTileMeterRect(CRectangle(x, y, x + 202, y + 140)), CRectangle(x + 20, y + 10, x + 168, y + 110));
    EXPECT_EQ(device->DrawTileMeters(&graphics, CRectangle(x, y, x + 202, y + 140)),
              CRectangle(x + 20, y + 10, x + 168, y + 110));
    // Two draws of twelve bars have run by now, so a count of 1 means that the gradient is reused.
    EXPECT_EQ(device->GetTileMeterCache()->GetBuildCount(), 1) << "one height, one gradient";
}

TEST_F(SelvaTile, TheScaleLabelsStandApartFromTheirTicks)
{
    Draw();
    // 12 channels: the ticks inked from x + 168 to x + 170, every 21 rows from y + 18.
    const int tickEnd = x + 12 * 12 + 26;
    for (int d = 0; d <= 40; d += 10) {
        SCOPED_TRACE(d);
        // The multiplication comes first: d = 10 gives 840 / 40 = 21 rows, while d / 40 in
        // integers would be 0 for the labels below 40.
        const int row = y + 18 + d * 84 / 40;
        EXPECT_EQ(Pixel(x + 12 * 12 + 24, row), 0xFFFFFFFFu);
        EXPECT_EQ(Pixel(tickEnd, row), 0xFFFFFFFFu);
        // The label's first inked column, anywhere in its rows.
        int ink = -1;
        // Columns form the outer loop, so the first hit is the leftmost inked column over all 11
        // rows. Both conditions test ink, which ends the two loops together.
        for (int px = tickEnd + 1; px < x + 200 && ink < 0; ++px)
            for (int py = row - 3; py < row + 8 && ink < 0; ++py)
                if (Pixel(px, py) != 0xFF000000u)
                    ink = px;
        // Still -1 when no label was found, and the distance below would then mean nothing.
        ASSERT_GT(ink, 0);
        // Three clear columns at least, so that a tick never reads as a minus sign.
        EXPECT_GE(ink - tickEnd - 1, 3) << ink;
    }
}

TEST_F(SelvaTile, BarStatesFollowLevelsMutesAndTheConnection)
{
    device->Connect();
    Level(0, -50);  // -0.5 dB: full, clipping
    Level(1, -150); // -1.5 dB: nearly full, dark top
    Level(2, -50);
    Mute(2);
    // -60 dB lies below the foot of the 40 dB scale, so this bar and its bottom lamp stay dark.
    Level(3, -6000);
    // Output 1: threshold 6 dB under its reference, level -3 dB: held at the threshold.
    CLimiterObj& limiter = device->GetCurrentSettings().limiters[0];
    // Limiters are counted by output: index 0 belongs to channel 4, the first after the four
    // inputs.
    auto s = limiter.GetSettings();
    s.threshold = limiter.GetReferenceLevel() - 600;
    limiter.SetSettings(s);
    Level(4, -300);
    Draw();

    EXPECT_EQ(TopLamp(0), kRed);
    EXPECT_NE(BodyAt(0, 0), kBarBackground);
    EXPECT_NE(BottomLamp(0), kBarBackground);

    EXPECT_EQ(TopLamp(1), kBarBackground);
    // 1.5 dB is 1.5 * 2.1 = 3.15 rows, so row 1 is empty and row 5 is filled.
    EXPECT_EQ(BodyAt(1, 1), kBarBackground) << "1.5 of 40 dB empty";
    EXPECT_NE(BodyAt(1, 5), kBarBackground);

    EXPECT_EQ(TopLamp(2), kRed) << "muted";
    // The level alone, -0.5 dB, would fill this bar; the mute empties it.
    EXPECT_EQ(BodyAt(2, 40), kBarBackground);
    EXPECT_EQ(BodyAt(2, 83), kBarBackground);
    EXPECT_EQ(BottomLamp(2), kBarBackground) << "-60 is not above the scale's foot";

    EXPECT_EQ(BodyAt(3, 83), kBarBackground);
    EXPECT_EQ(BottomLamp(3), kBarBackground);

    EXPECT_EQ(TopLamp(4), kBarBackground);
    // Without the limiter, -3 dB would leave about 6 rows empty at the top. The top lamp stays
    // dark although the bar is full.
    EXPECT_NE(BodyAt(4, 0), kBarBackground) << "limited to the threshold: full";

    // The connection frame is green.
    const uint32_t frame = Pixel(x + 4, y + 70);
    // The shift binds tighter than the mask, so this is the green byte, and a shift by 16 gives
    // the red one. Bounds instead of exact values leave room for shading.
    EXPECT_GT(frame >> 8 & 0xFF, 120u);
    EXPECT_LT(frame >> 16 & 0xFF, 40u);
}

TEST_F(SelvaTile, AnOfflineDeviceDrawsRedFramesARedLampAndEmptyBars)
{
    // Levels that would fill the bars on a connected device; without Connect they must not show.
    for (int c = 0; c < 12; ++c)
        Level(c, 0);
    Draw();
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(BodyAt(c, 0), kBarBackground) << c;
        EXPECT_EQ(BodyAt(c, 83), kBarBackground) << c;
    }
    const uint32_t frame = Pixel(x + 4, y + 70);
    EXPECT_GT(frame >> 16 & 0xFF, 120u);
    EXPECT_LT(frame >> 8 & 0xFF, 40u);

    // The tile covers part of the area where the section was just drawn.
    graphics.FillRectangle(CBrush(0xFF000000u), CRectF(0, 0, 400, 300));
    const CRectangle tile(0, 0, 300, 40);
    EXPECT_EQ(device->DrawTile(nullptr, tile), 40);
    EXPECT_EQ(device->DrawTile(&graphics, tile), 40);
    const uint32_t lamp = Pixel(285, 30);
    EXPECT_GT(lamp >> 16 & 0xFF, 150u);
    EXPECT_LT(lamp >> 8 & 0xFF, 60u);

    device->Connect();
    // Drawn over the red lamp without clearing, so the new colour has to cover the old one.
    device->DrawTile(&graphics, tile);
    const uint32_t green = Pixel(285, 30);
    EXPECT_GT(green >> 8 & 0xFF, 150u);
    EXPECT_LT(green >> 16 & 0xFF, 60u);
    // An available update wins over the green of the connection: the lamp turns yellow, with both
    // red and green high.
    device->updateAvailable = true;
    device->DrawTile(&graphics, tile);
    const uint32_t yellow = Pixel(285, 30);
    EXPECT_GT(yellow >> 8 & 0xFF, 150u);
    EXPECT_GT(yellow >> 16 & 0xFF, 150u);
}

TEST_F(SelvaTile, TheHeaderFollowsTheBrandRow)
{
    struct Case {
        int32_t model;
        bool background;
        uint32_t middle;
    };
    for (const Case& k : {Case{305, true, 0xFF811B50}, Case{315, true, 0xFF810081}, Case{301, true, 0xFF464646},
                          Case{302, true, 0xFF282828}, Case{241, false, 0}}) {
        SCOPED_TRACE(k.model);
        // Each model gets a device of its own while the surface stays, hence the clearing before
        // the draw.
        Build(k.model);
        graphics.FillRectangle(CBrush(0xFF000000u), CRectF(0, 0, 400, 300));
        device->DrawTile(&graphics, CRectangle(0, 0, 300, 40));
        const uint32_t middle = Pixel(250, 20);
        if (k.background) {
            // The casts to int come before the subtraction, because an unsigned difference below
            // zero would wrap round. Red and blue may each be off by up to 7.
            EXPECT_LT(std::abs(static_cast<int>(middle >> 16 & 0xFF) - static_cast<int>(k.middle >> 16 & 0xFF)), 8);
            EXPECT_LT(std::abs(static_cast<int>(middle & 0xFF) - static_cast<int>(k.middle & 0xFF)), 8);
            EXPECT_NE(Pixel(0, 20), 0xFF000000u) << "outlined";
        } else {
            EXPECT_EQ(middle, 0xFF000000u);
        }
    }
}

// Brand B stacks the name under its picture, in a box from the picture's
// height plus 5 to the tile's bottom.
TEST_F(SelvaTile, BrandBPutsTheNameUnderItsPicture)
{
    Build(315);
    const CImageResource* image = device->GetBrandImage();
    ASSERT_NE(image, nullptr);
    const int ih = image->GetHeight();
    ASSERT_GT(ih, 0);
    graphics.FillRectangle(CBrush(0xFF000000u), CRectF(0, 0, 400, 300));
    device->DrawTile(&graphics, CRectangle(0, 0, 300, 120));

    // Holds only the name text, drawn in the box where the tile should place it.
    CSurface expected(400, 300);
    CGraphics reference(expected);
    reference.FillRectangle(CBrush(0xFF000000u), CRectF(0, 0, 400, 300));
    DrawTextInRect(reference, CRectangle(5, ih + 5, 295, 120), "Oxygen", 10, "Stage Left", kTextAlignLeft,
                   CColour(0xFFC8C8C8u));
    // The name's grey stands out of the purple by its green.
    auto rows = [&](const CSurface& s) {
        // Gathers the rows with at least one bright pixel. Only the vertical position is compared,
        // so the different backgrounds behind the letters do not matter.
        std::vector<int> lit;
        for (int py = ih + 5; py < 120; ++py)
            for (int px = 5; px < 250; ++px)
                if ((s.GetPixel(px, py) >> 8 & 0xFF) > 100) {
                    // One entry per row is enough; the break moves on to the next row.
                    lit.push_back(py);
                    break;
                }
        return lit;
    };
    const std::vector<int> drawn = rows(surface);
    // Two empty lists would compare equal, so the name must be found before the comparison counts.
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn, rows(expected));
}
