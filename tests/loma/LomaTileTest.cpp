// The rack tile of a Loma device: its faces, lamp, meter section and bars.
#include <gtest/gtest.h>

#include "core/codec/DpiScale.h"
#include "core/codec/ImageResource.h"
#include "core/system/ModelCodes.h"
#include "devices/shared/BrandLook.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "tests/loma/LomaFixture.h"
#include "tests/support/FirmwareImage.h"
#include "tests/support/GuiTest.h"

namespace {

// Packed as alpha, red, green, blue, in the form GetPixel is compared with; the leading FF is full
// opacity.
constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kBarBackground = 0xFF323232;
constexpr uint32_t kRed = 0xFFFF0000;

// The using-declarations make the suite functions public, so LomaTile can call them without
// deriving from GuiTest.
struct CTileGui : GuiTest {
    using GuiTest::SetUpTestSuite;
    using GuiTest::TearDownTestSuite;
};

} // namespace

// A 2 x 4 model's meter section drawn at (x, y) = (10, 20) on a black surface.
class LomaTile : public LomaFixture
{
protected:
    // gtest runs this once before the suite's first test, so the GUI is set up before a fixture
    // creates its surface and graphics.
    static void SetUpTestSuite() { CTileGui::SetUpTestSuite(); }
    static void TearDownTestSuite() { CTileGui::TearDownTestSuite(); }

    LomaTile() : device(AddProbe(226)), surface(400, 300), graphics(surface) {}

    // Paints the surface black first, so a pixel left by an earlier draw cannot pass for a new
    // one, and hands back the section's width.
    int Draw()
    {
        graphics.FillRectangle(CBrush(kBlack), CRectF(0, 0, 400, 300));
        return device.DrawTileChannelNames(&graphics, false, {x, y});
    }
    uint32_t Pixel(int px, int py) const { return surface.GetPixel(px, py); }
    // 8 px wide from x + 20 at a pitch of 12, the outputs 8 px further; body
    // rows 0-83 from y + 18.
    int BarLeft(int channel) const { return x + 20 + 12 * channel + (channel >= 2 ? 8 : 0); }
    // Samples the middle of the 8 px bar, 12 rows below the section's top. The body starts at row
    // 18, so this is the cap above it.
    uint32_t TopLamp(int channel) const { return Pixel(BarLeft(channel) + 4, y + 12); }
    uint32_t BodyAt(int channel, int row) const { return Pixel(BarLeft(channel) + 4, y + 18 + row); }
    // Levels are in hundredths of a dB, so -100 is -1 dB. Channels count the two inputs first,
    // then the four outputs as 2 to 5.
    void Level(int channel, int32_t hundredths)
    {
        device.CurrentSettings().levelMeters[channel].SetSettings({.level = hundredths});
    }
    void Mute(int channel)
    {
        // The settings are read, changed and written back so the channel keeps its gain and its
        // other flags.
        auto g = device.CurrentSettings().gains[channel].GetSettings();
        g.flags |= CGainObj::kMute;
        device.CurrentSettings().gains[channel].SetSettings(g);
    }

    CLomaProbe& device;
    const int x = 10, y = 20;
    // Members are built in the order declared, so the surface must stay ahead of the graphics that
    // draw on it.
    CSurface surface;
    CGraphics graphics;
};

TEST_F(LomaTile, TheSectionScalesItsPitchButNotItsLastTenPixels)
{
    // With no graphics the call just measures. Model 226 has six channels and takes 10 * 12 + 10 =
    // 130; model 203 has two fewer and takes 8 * 12 + 10 = 106. At 144 dpi the pitch grows by
    // half, so 120 becomes 180 while the last 10 stay, giving 190.
    EXPECT_EQ(device.DrawTileChannelNames(nullptr, true, {0, 0}), 130);
    EXPECT_EQ(AddProbe(203).DrawTileChannelNames(nullptr, true, {0, 0}), 106);
    SetScreenDpi(144);
    EXPECT_EQ(device.DrawTileChannelNames(nullptr, true, {0, 0}), 15 * 12 + 10);
    // The pixel positions below assume 96 dpi, so the scale goes back before anything is drawn.
    SetScreenDpi(96);
    EXPECT_EQ(Draw(), 130);
    // The scale: a tick at -20 dB right of the six bars, 42 rows down.
    EXPECT_EQ(Pixel(x + 12 * 6 + 24, y + 18 + 42), 0xFFFFFFFFu);
    // The row above the tick is still black. The 84 rows span 40 dB, so -20 dB falls at 20 / 40 *
    // 84 = 42.
    EXPECT_EQ(Pixel(x + 12 * 6 + 24, y + 18 + 41), kBlack);
    Draw();
    EXPECT_EQ(device.GetTileMeterCache().GetBuildCount(), 1) << "the gradient is built once for a height";
}

TEST_F(LomaTile, BarsFollowLevelsMutesAndTheOutputsLimit)
{
    device.SetConnected(true);
    Level(0, -50);  // clipping
    Level(1, -100); // not quite
    // Output 0: its limiter 3 dB under the reference, its level 1 dB under
    // full scale: held at -3 dB. Output 1 at -10 dB: a quarter empty.
    CLimiterObj& limiter = device.CurrentSettings().limiters[0];
    auto s = limiter.GetSettings();
    // The threshold sits 300 under the reference, which puts the top of the scale at -3 dB. The
    // bottom follows 40 dB lower at -43, and the level of -1 dB is cut to -3.
    s.threshold = device.GetOutputReferenceLevel() - 300;
    limiter.SetSettings(s);
    Level(2, -100);
    Level(3, -1000);
    Mute(5);
    // The level is at full scale on purpose: the mute must still win and empty the bar.
    Level(5, 0);
    const STileMeters meters = device.GetTileMeters();
    ASSERT_EQ(meters.bars.size(), 6u);
    EXPECT_DOUBLE_EQ(meters.bars[2].scaleTop, -3.0);
    EXPECT_DOUBLE_EQ(meters.bars[2].scaleBottom, -43.0);
    EXPECT_DOUBLE_EQ(meters.bars[2].level, -3.0) << "never above the limit";
    Draw();

    EXPECT_EQ(TopLamp(0), kRed);
    EXPECT_NE(TopLamp(1), kRed);
    EXPECT_NE(BodyAt(1, 2), kBarBackground);
    EXPECT_NE(BodyAt(2, 0), kBarBackground) << "full at its limit";
    // Output 1 has no lowered limit, so its scale starts at 0 dB and -10 dB empties 10 / 40 * 84 =
    // 21 rows. Rows 19 and 23 lie just either side of that edge.
    EXPECT_EQ(BodyAt(3, 19), kBarBackground);
    EXPECT_NE(BodyAt(3, 23), kBarBackground);
    EXPECT_EQ(TopLamp(5), kRed) << "muted";
    EXPECT_EQ(BodyAt(5, 83), kBarBackground) << "a muted output is empty";

    // A muted input sits at -60 dB with its red cap.
    Mute(0);
    EXPECT_DOUBLE_EQ(device.GetTileMeters().bars[0].level, -60.0);
    Draw();
    EXPECT_EQ(TopLamp(0), kRed);
    EXPECT_EQ(BodyAt(0, 83), kBarBackground);

    // Limiting by more than 6 dB lights the output's cap.
    device.CurrentSettings().outputReductionMeters[1].SetSettings({.level = -601});
    // The bars list inputs before outputs, so output 1 is bars[3]. The comparison is strict: -601
    // lights the cap and exactly -600 does not.
    EXPECT_TRUE(device.GetTileMeters().bars[3].clip);
    device.CurrentSettings().outputReductionMeters[1].SetSettings({.level = -600});
    EXPECT_FALSE(device.GetTileMeters().bars[3].clip);
}

TEST_F(LomaTile, OfflineTheBarsAreEmptyAndTheFrameAndLampRed)
{
    for (int c = 0; c < 6; ++c)
        Level(c, 0);
    // Full levels and 20 dB of reduction would fill the bars and light a cap on a connected
    // device, so an empty picture here comes from being offline.
    device.CurrentSettings().outputReductionMeters[0].SetSettings({.level = -2000});
    Draw();
    for (int c = 0; c < 6; ++c) {
        EXPECT_EQ(BodyAt(c, 0), kBarBackground) << c;
        EXPECT_EQ(BodyAt(c, 83), kBarBackground) << c;
        EXPECT_NE(TopLamp(c), kRed) << c;
    }
    const uint32_t red = Pixel(x + 4, y + 70);
    // The colour is tested by ranges, so the frame's exact shade may change as long as it stays
    // clearly red, or clearly green once connected.
    EXPECT_GT(Red(red), 120);
    EXPECT_LT(Green(red), 40);
    device.SetConnected(true);
    Draw();
    const uint32_t green = Pixel(x + 4, y + 70);
    EXPECT_GT(Green(green), 120);
    EXPECT_LT(Red(green), 40);
}

TEST_F(LomaTile, TheNameIsClippedInsideTheFrame)
{
    device.SetName("WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW");
    Draw();
    // Some ink must be found first, because the check for black pixels below would also pass if no
    // name were drawn.
    bool inked = false;
    for (int px = x + 16; px < x + 60; ++px)
        for (int py = y + 114; py < y + 130; ++py)
            inked |= Pixel(px, py) != kBlack;
    EXPECT_TRUE(inked);
    // The clip ends 48 px short of the section's width, well inside the frame.
    for (int px = x + 130 - 31; px < x + 130 - 15; ++px)
        for (int py = y + 114; py < y + 127; ++py)
            EXPECT_EQ(Pixel(px, py), kBlack) << px << ", " << py;
}

TEST_F(LomaTile, FacesByModel)
{
    const STileLook& look = CLomaDevice::TileLook();
    struct Case {
        int32_t model;
        bool face;
        ETileImage image;
        bool nameBelow;
        uint32_t middle;
    };
    const Case cases[] = {
        {203, true, ETileImage::HalfTileHeight, false, 0xFF811B50}, {205, true, ETileImage::Natural, true, 0xFF810081},
        {227, true, ETileImage::Natural, true, 0xFF810081},         {234, true, ETileImage::Half, false, 0xFF282828},
        {229, true, ETileImage::Half, false, 0xFF282828},           {238, true, ETileImage::Half, false, 0xFF282828},
        {208, true, ETileImage::Half, false, 0xFF464646},           {226, true, ETileImage::Half, false, 0xFF464646},
        {299, false, ETileImage::Natural, false, 0},
    };
    const std::pair<int32_t, int> logos[] = {{203, 4074}, {205, 4075}, {227, 4075}, {234, 4089},
                                             {238, 4108}, {226, 4081}, {219, 4081}};
    for (const auto& [model, logo] : logos)
        EXPECT_EQ(CLomaDevice::TileLogoId(model), logo) << model;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const STileHeaderRow* row = FindTileHeaderRow(look, c.model);
        // Model 299 has no face but must still give a row. The loop then skips its image fields,
        // which mean nothing without a face.
        ASSERT_NE(row, nullptr);
        EXPECT_EQ(row->background, c.face);
        if (!c.face)
            continue;
        EXPECT_EQ(row->image, c.image);
        EXPECT_EQ(row->nameBelowImage, c.nameBelow);
        EXPECT_EQ(row->middle, c.middle);
        if (c.image == ETileImage::Half) {
            EXPECT_EQ(row->imageX, 5);
            EXPECT_EQ(row->imageY, 8);
        }
        // The tile's label table and ModelDisplayName are separate sources, so a name changed in
        // one of them fails here.
        EXPECT_EQ(FindModelText(look.labels, c.model), ModelDisplayName(c.model));
    }
}

namespace {

class LomaTileLamp : public LomaTile
{
protected:
    LomaTileLamp()
    {
        // The order matters: the firmware file must lie in the folder before the scan, and the
        // scan runs on the core made for that folder. The device is added last, to that same core.
        WriteBitReversedFirmware(firmware.Path() / "Fenn_2_0.bin", 200100, 10);
        MakeCore(firmware.Path());
        core->ScanFirmwareFolder();
        fenn = &AddProbe(223);
    }
    // Draws a 300 x 40 tile on black and returns a pixel inside the lamp. The drawing stays on the
    // surface, and the icon check reads it from there.
    uint32_t Lamp()
    {
        graphics.FillRectangle(CBrush(kBlack), CRectF(0, 0, 400, 300));
        fenn->DrawTile(&graphics, CRectangle(0, 0, 300, 40));
        return Pixel(285, 30);
    }

    CTempDir firmware;
    CLomaProbe* fenn = nullptr;
};

} // namespace

TEST_F(LomaTileLamp, TheLampIsRedOfflineGreenOnlineAndYellowWithTheIconForAnUpdate)
{
    EXPECT_GT(Red(Lamp()), 150);
    EXPECT_LT(Green(Lamp()), 60);
    fenn->SetConnected(true);
    const uint32_t green = Lamp();
    EXPECT_GT(Green(green), 150);
    EXPECT_LT(Red(green), 60);
    // The icon's place: square, ending 2 px left of the lamp and 1 above the bottom.
    const CImageResource* icon = GetUpdateIcon();
    ASSERT_NE(icon, nullptr);
    const int w = icon->GetWidth();
    // Reads the surface as the last Lamp() call left it, so each use needs a fresh draw before it.
    auto iconArea = [&] {
        std::vector<uint32_t> pixels;
        for (int px = 280 - 2 - w; px < 278; ++px)
            for (int py = 40 - w; py < 39; ++py)
                pixels.push_back(Pixel(px, py));
        return pixels;
    };
    const std::vector<uint32_t> without = iconArea();
    // One below the 200100 of the file in the folder, the smallest difference that makes the
    // device out of date.
    fenn->Info().firmwareVersion = 200099;
    const uint32_t yellow = Lamp();
    // Yellow shows as red and green both high, where the two earlier lamps had one of them low.
    EXPECT_GT(Green(yellow), 150);
    EXPECT_GT(Red(yellow), 150);
    EXPECT_NE(iconArea(), without) << "the icon beside the lamp";
    fenn->SetConnected(false);
    // Called for its drawing alone; the lamp's colour offline was checked above.
    Lamp();
    EXPECT_EQ(iconArea(), without) << "offline neither";
}
