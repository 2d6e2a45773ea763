// The rack tile of a matrix device: its faces, lamp and badge, the meter
// section and its bars.
#include <functional>

#include <gtest/gtest.h>

#include "core/codec/DpiScale.h"
#include "core/codec/ImageResource.h"
#include "core/system/ModelCodes.h"
#include "devices/shared/BrandLook.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "tests/mirta/MirtaFixture.h"
#include "tests/support/FakeDeviceConnection.h"
#include "tests/support/GuiTest.h"

namespace {

constexpr uint32_t kBlack = 0xFF000000;
constexpr uint32_t kDark = 0xFF323232;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kYellow = 0xFFFFFF00;

// The using lines make both suite hooks public here, so that MirtaTile, which has MirtaFixture as
// its base, can call them by name.
struct CTileGui : GuiTest {
    using GuiTest::SetUpTestSuite;
    using GuiTest::TearDownTestSuite;
};

class CTileMirta : public CMirtaDevice
{
public:
    CTileMirta(CCore* core, int32_t model, int32_t id) : CMirtaDevice(core, model, id, "Hall", CMacAddress())
    {
        // The raw pointer is taken before the move, which leaves the unique_ptr empty. The
        // ownership goes to SetConnection; m_connection only borrows the object.
        auto connection = std::make_unique<CFakeDeviceConnection>();
        m_connection = connection.get();
        SetConnection(std::move(connection));
    }
    void SetConnected(bool connected) { m_connection->SetConnected(connected); }
    bool IsFirmwareUpdateAvailable() override { return updateAvailable; }
    bool updateAvailable = false;

private:
    CFakeDeviceConnection* m_connection = nullptr;
};

} // namespace

// A 501's section drawn at (x, y) = (10, 20) on a black surface: bars 8 wide
// from x + 20 at a pitch of 12, the outputs 8 further; the clip cell rows
// y + 10 to 13, the body rows y + 18 to 101, the activity cell y + 106 to 109.
class MirtaTile : public MirtaFixture
{
protected:
    static void SetUpTestSuite() { CTileGui::SetUpTestSuite(); }
    static void TearDownTestSuite() { CTileGui::TearDownTestSuite(); }

    // The graphics object draws on the surface, so the surface must stay declared before it:
    // members are built in that order. The pixel positions in the tests are for 96 dpi.
    MirtaTile() : surface(600, 300), graphics(surface) { SetScreenDpi(96); }

    CTileMirta& Make(int32_t model)
    {
        auto made = std::make_unique<CTileMirta>(core.get(), model, ++m_lastId);
        return *static_cast<CTileMirta*>(core->AddDevice(std::move(made), 0, false));
    }
    int Draw(CTileMirta& device)
    {
        graphics.FillRectangle(CBrush(kBlack), CRectF(0, 0, 600, 300));
        return device.DrawTileChannelNames(&graphics, false, {x, y});
    }
    uint32_t Pixel(int px, int py) const { return surface.GetPixel(px, py); }
    // Outputs start one gap of 8 pixels after the last input. With 8 inputs, bar 0 starts at 10 +
    // 20 = 30 and bar 8 at 10 + 20 + 96 + 8 = 134.
    int BarLeft(int bar, int inputs) const { return x + 20 + 12 * bar + (bar >= inputs ? 8 : 0); }
    void Level(CMirtaDevice& device, int channel, int32_t hundredths)
    {
        device.CurrentSettings().levelMeters[channel].SetSettings({.level = hundredths});
    }
    void Mute(CMirtaDevice& device, int channel)
    {
        // The settings are read back first, so that only the mute bit changes and the other gain
        // values stay.
        auto g = device.CurrentSettings().gains[channel].GetSettings();
        g.flags |= CGainObj::kMute;
        device.CurrentSettings().gains[channel].SetSettings(g);
    }
    // The output's limiter dB below its reference: the bar's top.
    void LimiterTop(CMirtaDevice& device, int output, int32_t hundredths)
    {
        CLimiterObj& limiter = device.CurrentSettings().limiters[output];
        auto s = limiter.GetSettings();
        // Output n is channel 8 + n. With hundredths = -300 the threshold lands 3 dB under the
        // reference, which BarStates then expects as the highest level of that bar, -3.0.
        s.threshold = device.GetLimiterReference(static_cast<unsigned>(8 + output)) + hundredths;
        limiter.SetSettings(s);
    }

    const int x = 10, y = 20;
    CSurface surface;
    CGraphics graphics;

private:
    int32_t m_lastId = 60;
};

TEST_F(MirtaTile, SectionsAre250And202WideWithTheirColumnsAndTicks)
{
    CTileMirta& full = Make(501);
    CTileMirta& amplifier = Make(511);
    // Without a graphics object the width alone is answered. The 511 has 12 bars against 16, and
    // four bars at a pitch of 12 make the 48 pixels between 250 and 202.
    EXPECT_EQ(full.DrawTileChannelNames(nullptr, false, {0, 0}), 250);
    EXPECT_EQ(amplifier.DrawTileChannelNames(nullptr, false, {0, 0}), 202);
    EXPECT_EQ(full.DrawTile(nullptr, CRectangle(0, 0, 300, 40)), 40);

    // 4 + 8: every bar lit at full level.
    amplifier.SetConnected(true);
    for (int c : {0, 1, 2, 3})
        Level(amplifier, c, -2000);
    // Output meters start at channel 8 even on this model with four inputs, while on the tile
    // their bars follow directly after the fourth input.
    for (int o = 0; o < 8; ++o)
        Level(amplifier, 8 + o, 0);
    EXPECT_EQ(Draw(amplifier), 202);
    // Four inputs from 20 at a pitch of 12, then the first two outputs: 20 + 12 * 4 + 8 = 76, and
    // 88. The probes hit both edge columns of a bar and the columns just outside it.
    const int lefts[] = {20, 32, 44, 56, 76, 88};
    for (int k = 0; k < 6; ++k) {
        SCOPED_TRACE(k);
        EXPECT_NE(Pixel(x + lefts[k], y + 101), kBlack);
        EXPECT_NE(Pixel(x + lefts[k] + 7, y + 101), kBlack);
        EXPECT_EQ(Pixel(x + lefts[k] - 1, y + 101), kBlack);
        EXPECT_EQ(Pixel(x + lefts[k] + 8, y + 101), kBlack);
    }
    // The -20 dB tick from x0 + 168, right after the last bar, 42 rows down.
    EXPECT_EQ(Pixel(x + 168, y + 18 + 42), 0xFFFFFFFFu);
    // The body has 84 rows, 18 to 101, so 42 rows down is its middle. This probe and the next pin
    // the tick's corner.
    EXPECT_EQ(Pixel(x + 168, y + 18 + 41), kBlack);
    EXPECT_NE(Pixel(x + 167, y + 18 + 42), 0xFFFFFFFFu);
}

TEST_F(MirtaTile, BarStates)
{
    CTileMirta& device = Make(501);
    LimiterTop(device, 0, -300);
    LimiterTop(device, 1, -300);
    struct Case {
        const char* name;
        std::function<void()> set;
        int bar;
        double level;
        bool clip;
        bool bodyTopLit, bodyBottomLit, activityLit;
        uint32_t clipCell; // 0: dark
        uint32_t activityCell; // 0: from the level
    };
    auto connect = [&] { device.SetConnected(true); };
    // Levels are in dB: a bar that is offline or muted falls to its floor, -60 for an input and
    // -64 for an output. In the fire alarm case the input is at 0 dB and counts as clipping, yet
    // the body stays dark and the activity cell turns yellow; activityLit is not looked at there.
    const Case cases[] = {
        {"offline input", [&] { Level(device, 0, 0); }, 0, -60.0, false, false, false, false, 0, 0},
        {"offline output", [&] { Level(device, 8, 0); }, 8, -64.0, false, false, false, false, 0, 0},
        {"muted input", [&] { connect(); Mute(device, 1); Level(device, 1, 0); }, 1, -60.0, false, false, false, false,
         kRed, 0},
        {"muted output", [&] { connect(); Mute(device, 9); Level(device, 9, 0); }, 9, -64.0, false, false, false,
         false, kRed, 0},
        {"exactly -1 dB", [&] { connect(); Level(device, 2, -100); }, 2, -1.0, true, true, true, true, kRed, 0},
        {"an input at -50 dB", [&] { connect(); Level(device, 3, -5000); }, 3, -50.0, false, false, false, true, 0,
         0},
        {"output above its top", [&] { connect(); Level(device, 8, 600); }, 8, -3.0, false, true, true, true, 0, 0},
        {"limiting by more than 0.5 dB",
         [&] {
             connect();
             Level(device, 8, -6000);
             // A reduction of 0.51 dB is just past the half dB, so the bar counts as clipping and
             // lights up to the top although its own level is only -60 dB. The next case, at
             // exactly 0.50, does not.
             device.CurrentSettings().outputReductionMeters[0].SetSettings({.level = -51});
         },
         8, -60.0, true, true, true, true, kRed, 0},
        {"limiting by 0.5 dB",
         [&] {
             connect();
             Level(device, 8, -6000);
             device.CurrentSettings().outputReductionMeters[0].SetSettings({.level = -50});
         },
         8, -60.0, false, false, false, true, 0, 0},
        {"fire alarm", [&] { connect(); Level(device, 4, 0); device.SetFireAlarmMute(1); }, 4, 0.0, true, false,
         false, true, kRed, kYellow},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // All cases share one device, so levels, mutes, reductions, the alarm and the connection
        // go back to rest first. The limiters set above stay. -20000 is -200 dB, far below either
        // floor.
        device.SetConnected(false);
        device.SetFireAlarmMute(0);
        for (int c = 0; c < 16; ++c) {
            Level(device, c, -20000);
            device.CurrentSettings().gains[c].SetSettings({});
        }
        for (int o = 0; o < 8; ++o)
            device.CurrentSettings().outputReductionMeters[o].SetSettings({});
        k.set();
        const STileBar bar = device.GetTileMeters().bars[k.bar];
        EXPECT_DOUBLE_EQ(bar.level, k.level);
        EXPECT_EQ(bar.clip, k.clip);
        Draw(device);
        const int left = BarLeft(k.bar, 8) + 4;
        EXPECT_EQ(Pixel(left, y + 18) != kDark, k.bodyTopLit);
        EXPECT_EQ(Pixel(left, y + 101) != kDark, k.bodyBottomLit);
        EXPECT_EQ(Pixel(left, y + 11), k.clipCell ? k.clipCell : kDark);
        if (k.activityCell)
            EXPECT_EQ(Pixel(left, y + 107), k.activityCell);
        else
            EXPECT_EQ(Pixel(left, y + 107) != kDark, k.activityLit);
    }
    // The clip test wants more than -1 dB.
    device.SetConnected(true);
    // The two limits differ at their edge: the bar above was already marked as clipping at exactly
    // -1.00 dB, while IsChannelClipping first answers true at -0.99.
    Level(device, 2, -100);
    EXPECT_FALSE(device.IsChannelClipping(2));
    Level(device, 2, -99);
    EXPECT_TRUE(device.IsChannelClipping(2));
    // 16 is one past the last channel and must answer false. After the disconnect channel 2 still
    // holds -0.99 dB, but no longer counts.
    EXPECT_FALSE(device.IsChannelClipping(16));
    device.SetConnected(false);
    EXPECT_FALSE(device.IsChannelClipping(2));
}

TEST_F(MirtaTile, TheFrameIsRedOfflineAndGreenOnline)
{
    CTileMirta& device = Make(501);
    Draw(device);
    EXPECT_GT(Red(Pixel(x + 4, y + 70)), 120);
    EXPECT_LT(Green(Pixel(x + 4, y + 70)), 40);
    device.SetConnected(true);
    Draw(device);
    EXPECT_GT(Green(Pixel(x + 4, y + 70)), 120);
    EXPECT_LT(Red(Pixel(x + 4, y + 70)), 40);
}

TEST_F(MirtaTile, TheGradientIsBuiltOnlyWhenTheBarHeightChanges)
{
    CTileMirta& device = Make(501);
    Draw(device);
    // The count after the first draw is the baseline. Draw must use the same height of 140 for the
    // direct call to reuse the gradient; the height of 200 costs exactly one more build.
    const int builds = device.GetTileMeterCache().GetBuildCount();
    Draw(device);
    device.DrawTileMeters(&graphics, CRectangle(x, y, x + 250, y + 140));
    EXPECT_EQ(device.GetTileMeterCache().GetBuildCount(), builds);
    device.DrawTileMeters(&graphics, CRectangle(x, y, x + 250, y + 200));
    EXPECT_EQ(device.GetTileMeterCache().GetBuildCount(), builds + 1);
}

TEST_F(MirtaTile, FacesAndModelLinesByLook)
{
    const STileLook& look = CMirtaDevice::TileLook();
    struct Case {
        int32_t model;
        uint32_t middle;
        ETileImage image;
        uint32_t line;
        bool labelled;
    };
    const Case cases[] = {
        {511, 0xFF811B50, ETileImage::HalfTileHeight, 0xFFC8C8C8, true},
        {524, 0xFF811B50, ETileImage::HalfTileHeight, 0xFFC8C8C8, true},
        {506, 0xFF282828, ETileImage::Natural, 0xFFC8C8C8, true},
        {526, 0xFF282828, ETileImage::Natural, 0xFFC8C8C8, false},
        {501, 0xFF282828, ETileImage::Natural, 0xFF009CBE, true},
        {508, 0xFF282828, ETileImage::Natural, 0xFF009CBE, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.model);
        const STileHeaderRow* row = FindTileHeaderRow(look, c.model);
        ASSERT_NE(row, nullptr);
        EXPECT_TRUE(row->background);
        EXPECT_EQ(row->middle, c.middle);
        EXPECT_EQ(row->image, c.image);
        EXPECT_EQ(row->labelColour, c.line);
        EXPECT_EQ(FindModelText(look.labels, c.model), c.labelled ? ModelDisplayName(c.model) : std::string());
    }

    // The face's middle row of a drawn tile.
    CTileMirta& device = Make(511);
    graphics.FillRectangle(CBrush(kBlack), CRectF(0, 0, 600, 300));
    device.DrawTile(&graphics, CRectangle(0, 0, 300, 40));
    // The mask drops the low four bits of each colour channel, so 0xFF811B50 is compared as
    // 0xFF801050 and small rounding passes. Row 20 is the middle of the tile.
    EXPECT_EQ(Pixel(295, 20) & 0xFFF0F0F0u, 0xFF801050u);
}

TEST_F(MirtaTile, TheLampAndTheBadgeFollowTheConnectionAndAnUpdate)
{
    CTileMirta& device = Make(501);
    // Each call redraws the tile, so it must run before badge(), which only reads what is on the
    // surface.
    auto lamp = [&] {
        graphics.FillRectangle(CBrush(kBlack), CRectF(0, 0, 600, 300));
        device.DrawTile(&graphics, CRectangle(0, 0, 300, 40));
        return Pixel(285, 30);
    };
    const CImageResource* icon = GetUpdateIcon();
    ASSERT_NE(icon, nullptr);
    const int w = icon->GetWidth();
    auto badge = [&] {
        std::vector<uint32_t> pixels;
        // An area beside the lamp: with w = 16 it would cover columns 262 to 277 and rows 24 to
        // 38. The lamp's probe at column 285 lies outside it.
        for (int px = 280 - 2 - w; px < 278; ++px)
            for (int py = 40 - w; py < 39; ++py)
                pixels.push_back(Pixel(px, py));
        return pixels;
    };
    EXPECT_GT(Red(lamp()), 150);
    EXPECT_LT(Green(lamp()), 60);
    const std::vector<uint32_t> without = badge();
    device.updateAvailable = true;
    lamp();
    EXPECT_EQ(badge(), without) << "offline no badge";
    device.SetConnected(true);
    device.updateAvailable = false;
    EXPECT_GT(Green(lamp()), 150);
    EXPECT_LT(Red(lamp()), 60);
    EXPECT_EQ(badge(), without);
    device.updateAvailable = true;
    const uint32_t yellow = lamp();
    EXPECT_GT(Red(yellow), 150);
    EXPECT_GT(Green(yellow), 150);
    EXPECT_NE(badge(), without);
}

// The look-A picture is scaled to half the row by the image's height: an
// empty image has none and draws nothing, as no image does.
TEST_F(MirtaTile, LookAWithAnEmptyFrontImageDrawsNoPicture)
{
    const CImageResource empty(0);
    ASSERT_EQ(empty.GetHeight(), 0);
    // Model 511 takes the HalfTileHeight look, the one that needs the image's height. The header
    // must still answer its 40 rows, and all 300 x 40 pixels are compared with those drawn without
    // an image.
    auto row = [&](const CImageResource* image) {
        graphics.FillRectangle(CBrush(kBlack), CRectF(0, 0, 600, 300));
        STileHeader header;
        header.modelCode = 511;
        header.name = "Hall";
        header.brandImage = image;
        EXPECT_EQ(DrawTileHeader(&graphics, CRectangle(0, 0, 300, 40), CMirtaDevice::TileLook(), header), 40);
        std::vector<uint32_t> pixels;
        for (int py = 0; py < 40; ++py)
            for (int px = 0; px < 300; ++px)
                pixels.push_back(Pixel(px, py));
        return pixels;
    };
    EXPECT_EQ(row(&empty), row(nullptr));
}
