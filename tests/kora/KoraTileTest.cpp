/*
 * Draws the level meters and the device tile of a Kora device into an off-screen surface and
 * checks single pixels of the result. The fixture builds a device for one model and gives it a
 * fake connection; a test then stores meter levels, mutes or limiter settings in the current
 * settings, draws, and samples colours at positions derived from the bar layout. Stored values
 * show only after the next draw. Opening another model takes a new connection pointer, so the
 * connected state has to be set again after it.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "tests/kora/KoraPanelFixture.h"
#include "tests/support/GuiTest.h"

namespace {

// An unlit lamp and an empty bar body must read back as exactly this colour. Lit bars are only
// required to differ from it, so the tests don't depend on the gradient's own colours.
constexpr uint32_t kBarBackground = 0xFF323232;
constexpr uint32_t kRed = 0xFFFF0000;

// The using-declarations sit in a struct, so both suite functions are public here and KoraTile can
// forward to them from its own static functions.
struct CTileGui : GuiTest {
    using GuiTest::SetUpTestSuite;
    using GuiTest::TearDownTestSuite;
};

// Shifting binds tighter than masking, so the shift comes first: 0xFF811B50 with shift 16 gives
// 0x81, or 129. The result is signed so that two channels can be subtracted and passed to
// std::abs.
int Channel(uint32_t p, int shift)
{
    return static_cast<int>(p >> shift & 0xFF);
}

} // namespace

// A meter block drawn at (10, 20) on a black surface.
class KoraTile : public KoraPanelFixture
{
protected:
    static void SetUpTestSuite() { CTileGui::SetUpTestSuite(); }
    static void TearDownTestSuite() { CTileGui::TearDownTestSuite(); }

    // Open runs in the body, after every member is initialised, so the connection it stores is not
    // overwritten by the member's null default.
    KoraTile() : surface(400, 300), graphics(surface) { Open(201); }

    void Open(int32_t model)
    {
        Build(model);
        connection = &device->UseFakeConnection();
    }
    // The fill is opaque, so an untouched pixel reads back as exactly 0xFF000000.
    void Clear() { graphics.FillRectangle(CBrush(0xFF000000u), CRectF(0, 0, 400, 300)); }
    // Repaints from black, so nothing of an earlier draw can satisfy a pixel check, and returns
    // the width the device reports.
    int Draw()
    {
        Clear();
        return device->DrawTileChannelNames(&graphics, false, {x, y});
    }
    uint32_t Pixel(int px, int py) const { return surface.GetPixel(px, py); }
    // 8 px wide from x + 20 at a pitch of 12, the outputs 8 px further; the
    // body from y + 18 to y + 102.
    int BarLeft(int channel) const { return x + 20 + 12 * channel + (channel >= 4 ? 8 : 0); }
    // Four pixels in is the middle of an 8-pixel bar. Channel 5 starts at 10 + 20 + 60 + 8 = 98
    // and is sampled at 102.
    uint32_t TopLamp(int channel) const { return Pixel(BarLeft(channel) + 4, y + 12); }
    // Row 0 is the top of the body and row 83 its last row, since 18 + 83 = 101. A full bar
    // colours row 0; an empty one leaves even row 83 as background.
    uint32_t BodyAt(int channel, int row) const { return Pixel(BarLeft(channel) + 4, y + 18 + row); }
    uint32_t BottomLamp(int channel) const { return Pixel(BarLeft(channel) + 4, y + 108); }
    void Level(int channel, int32_t hundredths)
    {
        device->GetCurrentSettings().levelMeters[channel].SetSettings({.level = hundredths});
    }
    // Indexed by output, not by channel: the four inputs come first, so output 2 is the bar of
    // channel 6.
    void Reduction(int output, int32_t hundredths)
    {
        device->GetCurrentSettings().outputReductionMeters[output].SetSettings({.level = hundredths});
    }
    // Reads, changes and writes back the settings, so the gain and the other flags survive.
    void Mute(int channel)
    {
        auto g = device->GetCurrentSettings().gains[channel].GetSettings();
        g.flags |= CGainObj::kMute;
        device->GetCurrentSettings().gains[channel].SetSettings(g);
    }
    // Output 0's threshold, 6 dB under its reference.
    void Threshold()
    {
        CLimiterObj& limiter = device->GetCurrentSettings().limiters[0];
        auto s = limiter.GetSettings();
        s.threshold = limiter.GetReferenceLevel() - 600;
        limiter.SetSettings(s);
    }

    const int x = 10, y = 20;
    // Declared before graphics, which is constructed on it and must be destroyed first.
    CSurface surface;
    CGraphics graphics;
    CFakeDeviceConnection* connection = nullptr;
};

// The narrower model has two outputs fewer, and 2 * 12 = 24 pixels separate 202 from 178 as well
// as the two tick positions, 168 and 144.
TEST_F(KoraTile, TheBlockIs202WideAnd178OnSixOutputs)
{
    EXPECT_EQ(device->DrawTileChannelNames(nullptr, true, {0, 0}), 202);
    connection->SetConnected(true);
    for (int c = 0; c < 12; ++c)
        Level(c, 0);
    EXPECT_EQ(Draw(), 202);
    EXPECT_EQ(Pixel(x + 19, y + 60), 0xFF000000u);
    // The four inputs and the first output, which starts at 20 + 48 + 8 = 76.
    for (int left : {20, 32, 44, 56, 76})
        EXPECT_NE(Pixel(x + left, y + 60), 0xFF000000u) << left;
    // Input 3 ends at 64 and output 0 starts at 76. Without the extra 8 pixels output 0 would
    // start at 68 and cover this point.
    EXPECT_EQ(Pixel(x + 72, y + 60), 0xFF000000u) << "the gap";
    // Channel 11 starts at 20 + 132 + 8 = 160, so 167 is its last column and the tick begins right
    // after it.
    EXPECT_NE(Pixel(x + 167, y + 60), 0xFF000000u);
    EXPECT_EQ(Pixel(x + 168, y + 60), 0xFFFFFFFFu) << "the -20 dB tick";
    EXPECT_EQ(device->DrawTileMeters(&graphics, CRectangle(x, y, x + 202, y + 140)),
              CRectangle(x + 20, y + 10, x + 168, y + 110));

    Open(206);
    EXPECT_EQ(device->DrawTileChannelNames(nullptr, true, {0, 0}), 178);
    connection->SetConnected(true);
    Draw();
    EXPECT_EQ(Pixel(x + 144, y + 60), 0xFFFFFFFFu);
    // The rectangle comes without drawing here and ends at 144, just past channel 9, the last bar
    // of this model.
    EXPECT_EQ(device->GetTileMeterRect(CRectangle(x, y, x + 178, y + 140)),
              CRectangle(x + 20, y + 10, x + 144, y + 110));
}

// Runs the same device twice, first offline with all levels at 0 dB, then connected with one
// special case per channel. Channels not set again keep their 0 dB from the first half.
TEST_F(KoraTile, BarStatesFollowLevelsMutesLimitersAndTheConnection)
{
    Threshold();
    // Offline: every bar empty, the frame red; a muted channel's lamp red.
    for (int c = 0; c < 12; ++c)
        Level(c, 0);
    Mute(5);
    Draw();
    for (int c = 0; c < 12; ++c) {
        EXPECT_EQ(BodyAt(c, 0), kBarBackground) << c;
        EXPECT_EQ(BodyAt(c, 83), kBarBackground) << c;
        EXPECT_EQ(BottomLamp(c), kBarBackground) << c;
    }
    EXPECT_EQ(TopLamp(5), kRed);
    EXPECT_EQ(TopLamp(6), kBarBackground);
    // A point on the frame left of the bars: much red and little green while offline. The last
    // check of this test finds green at the same point once connected.
    EXPECT_GT(Channel(Pixel(x + 4, y + 70), 16), 120);
    EXPECT_LT(Channel(Pixel(x + 4, y + 70), 8), 40);

    connection->SetConnected(true);
    Level(0, -100); // exactly -1 dB: full with a red lamp, yet not clipping
    Level(1, -5000); // under the floor, above the activity lamp's -60
    // Half a dB under full would fill the bar; the mute has to win and leave it empty.
    Level(2, -50);
    Mute(2);
    Level(3, -7000);
    Level(4, 0); // above the threshold: held there, full
    Level(6, -3000);
    Reduction(2, -51); // output 2 limiting by more than half a dB
    Level(7, -3000);
    Reduction(3, -50);
    Draw();

    EXPECT_EQ(TopLamp(0), kRed);
    EXPECT_NE(BodyAt(0, 0), kBarBackground);
    // The lamp includes -100 itself, while clipping needs a level strictly above it.
    EXPECT_FALSE(device->IsChannelClipping(0));
    EXPECT_EQ(BodyAt(1, 83), kBarBackground);
    EXPECT_NE(BottomLamp(1), kBarBackground);
    EXPECT_EQ(TopLamp(2), kRed) << "muted";
    EXPECT_EQ(BodyAt(2, 83), kBarBackground);
    EXPECT_EQ(BottomLamp(3), kBarBackground);
    EXPECT_NE(BodyAt(4, 0), kBarBackground);
    // Channel 0 lights its lamp at -100, but this bar is held at its threshold and stays dark
    // although the stored level is 0.
    EXPECT_EQ(TopLamp(4), kBarBackground);
    EXPECT_EQ(TopLamp(6), kRed);
    EXPECT_NE(BodyAt(6, 0), kBarBackground) << "limiting: full";
    EXPECT_EQ(TopLamp(7), kBarBackground) << "exactly -50 does not limit";
    EXPECT_GT(Channel(Pixel(x + 4, y + 70), 8), 120);
}

// A channel clips only while connected, at a level above -100, and with an index the model has.
TEST_F(KoraTile, ClippingNeedsMoreThanMinusOneDbOnTheModelsOwnChannels)
{
    for (int c = 0; c < 12; ++c)
        Level(c, 0);
    EXPECT_FALSE(device->IsChannelClipping(0)) << "offline";
    connection->SetConnected(true);
    // Four inputs and eight outputs make 11 the last index. Both 12 and -1 must give false instead
    // of reaching outside the meters.
    EXPECT_TRUE(device->IsChannelClipping(11));
    EXPECT_FALSE(device->IsChannelClipping(12));
    EXPECT_FALSE(device->IsChannelClipping(-1));
    Level(3, -99);
    EXPECT_TRUE(device->IsChannelClipping(3));

    Open(206);
    connection->SetConnected(true);
    for (int c = 0; c < 12; ++c)
        Level(c, 0);
    // With six outputs the last channel is 9. Channel 10 also holds a level of 0 in the settings,
    // so only the model's channel count can rule it out.
    EXPECT_TRUE(device->IsChannelClipping(9));
    EXPECT_FALSE(device->IsChannelClipping(10)) << "a 6-output model";
    EXPECT_FALSE(device->IsChannelClipping(12));
}

// The build count shows when the cached gradient is reused: two draws at one height build it once.
TEST_F(KoraTile, TheGradientIsBuiltOncePerHeight)
{
    Draw();
    Draw();
    EXPECT_EQ(device->GetTileMeterCache()->GetBuildCount(), 1);
    Clear();
    device->DrawTileMeters(&graphics, CRectangle(x, y, x + 202, y + 200));
    EXPECT_EQ(device->GetTileMeterCache()->GetBuildCount(), 2) << "a taller block";
    // Going back to the first height builds again, so the cache holds one height at a time.
    Draw();
    EXPECT_EQ(device->GetTileMeterCache()->GetBuildCount(), 3);
}

TEST_F(KoraTile, EachLookHasItsFaceAndTheLampFollowsTheConnection)
{
    // The colour expected inside the tile at half its height. Only red and blue are compared, each
    // to within 7 steps.
    struct Case {
        int32_t model;
        uint32_t middle;
    };
    for (const Case& k : {Case{202, 0xFF811B50}, Case{204, 0xFF810081}, Case{220, 0xFF282828}, Case{239, 0xFF282828},
                          Case{213, 0xFF282828}, Case{242, 0xFF282828}, Case{216, 0xFF282828}, Case{224, 0xFF282828},
                          Case{201, 0xFF464646}, Case{209, 0xFF282828}}) {
        SCOPED_TRACE(k.model);
        Open(k.model);
        Clear();
        const CRectangle tile(0, 0, 300, 40);
        // Without a graphics object the call only measures, and must give the same height as real
        // drawing.
        EXPECT_EQ(device->DrawTile(nullptr, tile), 40);
        EXPECT_EQ(device->DrawTile(&graphics, tile), 40);
        const uint32_t middle = Pixel(250, 20);
        EXPECT_LT(std::abs(Channel(middle, 16) - Channel(k.middle, 16)), 8);
        EXPECT_LT(std::abs(Channel(middle, 0) - Channel(k.middle, 0)), 8);
        EXPECT_NE(Pixel(0, 20), 0xFF000000u) << "outlined";
        // Each model has just been opened and not connected, so its lamp must be red.
        const uint32_t lamp = Pixel(285, 30);
        EXPECT_GT(Channel(lamp, 16), 150);
        EXPECT_LT(Channel(lamp, 8), 60);
    }

    Open(201);
    connection->SetConnected(true);
    Clear();
    device->DrawTile(&graphics, CRectangle(0, 0, 300, 40));
    EXPECT_GT(Channel(Pixel(285, 30), 8), 150);
    EXPECT_LT(Channel(Pixel(285, 30), 16), 60);
    // An available update turns the lamp of a connected device from green to yellow, with red and
    // green both high.
    device->updateAvailable = true;
    Clear();
    device->DrawTile(&graphics, CRectangle(0, 0, 300, 40));
    EXPECT_GT(Channel(Pixel(285, 30), 8), 150);
    EXPECT_GT(Channel(Pixel(285, 30), 16), 150);
    // The badge left of the lamp.
    int yellow = 0;
    // Counts yellow pixels in a 16 by 16 window; each condition adds 0 or 1. Asking for more than
    // 10 leaves the badge's exact shape open.
    for (int px = 262; px < 278; ++px)
        for (int py = 23; py < 39; ++py)
            yellow += Channel(Pixel(px, py), 16) > 190 && Channel(Pixel(px, py), 8) > 190 &&
                      Channel(Pixel(px, py), 0) < 90;
    EXPECT_GT(yellow, 10);
}
