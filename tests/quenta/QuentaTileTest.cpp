/*
 * Draws a Quenta device's meter section and tile face into an off-screen surface and reads pixels
 * back to check bars, boxes, lamp and label. Levels, reductions and mutes are written straight
 * into the current settings, while the fire alarm and the status record arrive as device messages
 * under the device lock. A drawing test changes this state, draws again and only then samples, as
 * the surface keeps the last picture. Clipping and the information text are checked without
 * drawing.
 */
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/DpiScale.h"
#include "core/codec/GainObj.h"
#include "core/codec/MeterObj.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"
#include "tests/quenta/QuentaPanelFixture.h"
#include "tests/support/GuiTest.h"

namespace {

// The colour of an unlit bar row or box. Tests compare with it exactly, so a different value
// counts as lit.
constexpr uint32_t kDark = 0xFF323232;
constexpr uint32_t kRed = 0xFFFF0000;
constexpr uint32_t kYellow = 0xFFFFFF00;
constexpr uint32_t kBlack = 0xFF000000;

// Using declarations in a struct are public, so QuentaTile can call GuiTest's suite hooks through
// this type from its own.
struct CTileGui : GuiTest {
    using GuiTest::SetUpTestSuite;
    using GuiTest::TearDownTestSuite;
};

// Pixels are 0xAARRGGBB: shift 16 gives red, 8 green and 0 blue, so Channel(kYellow, 8) is 255 and
// Channel(kYellow, 0) is 0.
int Channel(uint32_t p, int shift)
{
    return static_cast<int>(p >> shift & 0xFF);
}

} // namespace

// A meter section drawn at (x, y) = (10, 20) on a black surface, the bars'
// area from y + 10 to y + 110: top box 4 rows, body from y + 18 to y + 102,
// bottom box from y + 106.
class QuentaTile : public QuentaPanelFixture
{
protected:
    static void SetUpTestSuite() { CTileGui::SetUpTestSuite(); }
    static void TearDownTestSuite() { CTileGui::TearDownTestSuite(); }

    QuentaTile() : surface(400, 300), graphics(surface) { Build(); }

    // Paints the surface black first, so that nothing from an earlier call can pass for part of
    // the new picture. Returns the width of the section.
    int Draw()
    {
        graphics.FillRectangle(CBrush(kBlack), CRectF(0, 0, 400, 300));
        return device->DrawTileChannelNames(&graphics, false, {x, y});
    }
    uint32_t Pixel(int px, int py) const { return surface.GetPixel(px, py); }
    int BarLeft(int output) const { return x + 20 + 12 * output; }
    // Bars are 8 wide, so 4 is the middle column, and y + 12 lies inside the box's rows y + 10 to
    // y + 13. BodyAt counts rows from the top of the body, 0 to 83.
    uint32_t TopBox(int output) const { return Pixel(BarLeft(output) + 4, y + 12); }
    uint32_t BodyAt(int output, int row) const { return Pixel(BarLeft(output) + 4, y + 18 + row); }
    uint32_t BottomBox(int output) const { return Pixel(BarLeft(output) + 4, y + 108); }
    void Level(int output, int32_t hundredths)
    {
        device->CurrentSettings().outputMeters[output].SetSettings({.level = hundredths});
    }
    void Reduction(int output, int32_t hundredths)
    {
        device->CurrentSettings().secondMeters[output].SetSettings({.level = hundredths});
    }
    void Mute(int output)
    {
        auto g = device->CurrentSettings().outputGains[output].GetSettings();
        g.flags |= CGainObj::kMute;
        device->CurrentSettings().outputGains[output].SetSettings(g);
    }
    // Sends a meter message whose word at offset 132 switches the alarm; the other words stay
    // zero. The lock is held for the whole call.
    void FireAlarm(bool on)
    {
        Bytes meters(136, 0);
        PutU32LE(meters.data() + 132, on ? 1 : 0);
        CDevice::CScopedLock lock(*device);
        device->OnDeviceMessage(111, static_cast<uint32_t>(meters.size()), meters.data());
    }

    const int x = 10, y = 20;
    CSurface surface;
    CGraphics graphics;
};

TEST_F(QuentaTile, TheSectionIs250WideWithSixteenBarsFromTwentyEveryTwelve)
{
    // Without graphics the call still returns the width, so the section can be measured before it
    // is drawn.
    EXPECT_EQ(device->DrawTileChannelNames(nullptr, true, {0, 0}), 250);
    for (int o = 0; o < 16; ++o)
        Level(o, 0);
    EXPECT_EQ(Draw(), 250);
    EXPECT_EQ(Pixel(x + 19, y + 60), kBlack);
    EXPECT_NE(Pixel(x + 20, y + 60), kBlack);
    EXPECT_EQ(Pixel(x + 28, y + 60), kBlack) << "8 wide";
    // The last bar starts at x + 20 + 180 = x + 200, and its eighth column is x + 207. This agrees
    // with the right edge of x + 208 in the rectangle DrawTileMeters returns.
    EXPECT_NE(Pixel(x + 20 + 12 * 15 + 7, y + 60), kBlack);
    EXPECT_EQ(device->DrawTileMeters(&graphics, CRectangle(x, y, x + 250, y + 140)),
              CRectangle(x + 20, y + 10, x + 208, y + 110));
    EXPECT_EQ(device->GetTileMeterRect(CRectangle(x, y, x + 250, y + 140)), CRectangle(x + 20, y + 10, x + 216, y + 110))
        << "the processors' meter rectangle";
    // The frame green while online.
    const uint32_t frame = Pixel(x + 4, y + 70);
    EXPECT_GT(Channel(frame, 8), 120);
    EXPECT_LT(Channel(frame, 16), 40);
}

// Threshold 2200: the top is 0 dB and the floor -40 dB over the 84 rows.
TEST_F(QuentaTile, BarsFollowLevelLimitingMuteFireAlarmAndTheConnection)
{
    ASSERT_EQ(device->GetParameterValue(CParameterAddress(device->GetId(), 0, 7, 1, 0, 0)).level, 0)
        << "the default threshold's marker";
    Level(0, -2000);
    Level(1, -7000);
    Level(2, -2000);
    // Outputs 2 and 3 stand on either side of the limiting threshold: a reduction of -51
    // hundredths counts as limiting, -50 does not.
    Reduction(2, -51);
    Level(3, -100);
    Reduction(3, -50);
    Level(4, -100);
    Mute(4);
    Draw();
    // 84 rows cover 40 dB, so -20 dB falls at row 42. Rows 41 and 43 are sampled and the boundary
    // row itself is left out.
    EXPECT_EQ(BodyAt(0, 41), kDark) << "-20 dB: the upper half unlit";
    EXPECT_NE(BodyAt(0, 43), kDark) << "and the lower half lit";
    EXPECT_NE(BodyAt(0, 83), kDark);
    EXPECT_NE(BottomBox(0), kDark);
    EXPECT_EQ(TopBox(0), kDark);

    EXPECT_EQ(BodyAt(1, 83), kDark) << "-70 dB lights nothing";
    EXPECT_EQ(BottomBox(1), kDark);

    EXPECT_NE(BodyAt(2, 0), kDark) << "limiting: the whole bar";
    EXPECT_EQ(TopBox(2), kRed);

    // A level of -1 dB lies 84 / 40 = 2.1 rows below the top, so row 1 is dark unless limiting
    // fills the whole bar.
    EXPECT_EQ(BodyAt(3, 1), kDark) << "-0.50 dB is not limiting";
    EXPECT_EQ(TopBox(3), kDark);

    EXPECT_EQ(BodyAt(4, 83), kDark) << "muted: unlit";
    EXPECT_EQ(TopBox(4), kRed);
    EXPECT_EQ(BottomBox(4), kDark);

    FireAlarm(true);
    Draw();
    // Output 0 had a lit bar, 2 was limiting and 5 had been given no level: the alarm must look
    // the same over all three.
    for (int o : {0, 2, 5}) {
        EXPECT_EQ(BodyAt(o, 83), kDark) << o;
        EXPECT_EQ(BottomBox(o), kYellow) << o;
        EXPECT_EQ(TopBox(o), kRed) << o;
    }
    FireAlarm(false);

    device->SetOnline(false);
    Draw();
    for (int o : {0, 2}) {
        EXPECT_EQ(BodyAt(o, 83), kDark) << o;
        EXPECT_EQ(BottomBox(o), kDark) << o;
        EXPECT_EQ(TopBox(o), kDark) << "offline is not limiting";
    }
    EXPECT_EQ(TopBox(4), kRed) << "a muted output stays red";
    const uint32_t frame = Pixel(x + 4, y + 70);
    EXPECT_GT(Channel(frame, 16), 120);
    EXPECT_LT(Channel(frame, 8), 40);
}

TEST_F(QuentaTile, TheFaceIsFortyHighWithItsLampNameAndLabel)
{
    const CRectangle tile(0, 0, 300, 40);
    EXPECT_EQ(device->DrawTile(nullptr, tile), 40);
    graphics.FillRectangle(CBrush(kBlack), CRectF(0, 0, 400, 300));
    EXPECT_EQ(device->DrawTile(&graphics, tile), 40);
    EXPECT_NE(Pixel(250, 5), kBlack) << "the dark face";
    auto lamp = [&] { return Pixel(285, 30); };
    EXPECT_GT(Channel(lamp(), 8), 150) << "online: green";
    EXPECT_LT(Channel(lamp(), 16), 60);
    device->updateAvailable = true;
    graphics.FillRectangle(CBrush(kBlack), CRectF(0, 0, 400, 300));
    device->DrawTile(&graphics, tile);
    EXPECT_GT(Channel(lamp(), 16), 150) << "an update: yellow";
    EXPECT_GT(Channel(lamp(), 8), 150);
    // Counts the pixels that differ from a reference point near the top of the face. Each
    // comparison adds 0 or 1, and a low limit of 10 leaves the exact picture open.
    int update = 0;
    for (int px = 240; px < 278; ++px)
        for (int py = 20; py < 40; ++py)
            update += Pixel(px, py) != Pixel(240, 2);
    EXPECT_GT(update, 10) << "the update picture left of the lamp";
    device->SetOnline(false);
    device->DrawTile(&graphics, tile);
    EXPECT_GT(Channel(lamp(), 16), 150) << "offline: red";
    EXPECT_LT(Channel(lamp(), 8), 60);

    // The label of 502 in blue; of 505 and 507 in grey.
    for (const auto& [model, blue] : {std::pair<int32_t, bool>{502, true}, {505, false}, {507, false}}) {
        SCOPED_TRACE(model);
        core->RemoveDevice(device->GetId(), false);
        Build(model);
        graphics.FillRectangle(CBrush(kBlack), CRectF(0, 0, 400, 300));
        device->DrawTile(&graphics, tile);
        int bluish = 0, grey = 0;
        for (int px = 0; px < 230; ++px)
            for (int py = 20; py < 40; ++py) {
                const uint32_t p = Pixel(px, py);
                // Bluish means that blue exceeds red by more than 80; grey means that red is above
                // 120 and equals blue. For example, a red of 32 and a blue of 192 differ by 160
                // and count as bluish.
                bluish += Channel(p, 0) - Channel(p, 16) > 80;
                grey += Channel(p, 16) > 120 && Channel(p, 16) == Channel(p, 0);
            }
        if (blue)
            EXPECT_GT(bluish, 5);
        else
            EXPECT_EQ(bluish, 0);
        EXPECT_GT(grey, 5) << "the name";
    }
}

TEST_F(QuentaTile, TwiceTheDpiDoublesTheFaceAndTheSection)
{
    // 192 is twice the standard 96 dpi, so the height of 40 becomes 80 and the width of 250
    // becomes 500.
    SetScreenDpi(192);
    EXPECT_EQ(device->DrawTile(nullptr, CRectangle(0, 0, 600, 80)), 80);
    EXPECT_EQ(device->DrawTileChannelNames(nullptr, false, {0, 0}), 500);
}

TEST_F(QuentaTile, AnOutputClipsAboveMinusOneDecibelOnlyWhileConnected)
{
    // The limit is exclusive: -0.99 dB clips and -1.00 dB does not. Channels 16 and -1 lie outside
    // the outputs 0 to 15 and must give false.
    Level(3, -99);
    Level(4, -100);
    EXPECT_TRUE(device->IsChannelClipping(3));
    EXPECT_FALSE(device->IsChannelClipping(4));
    EXPECT_FALSE(device->IsChannelClipping(16));
    EXPECT_FALSE(device->IsChannelClipping(-1));
    device->SetOnline(false);
    EXPECT_FALSE(device->IsChannelClipping(3));
}

TEST_F(QuentaTile, TheInformationTextHasSixLinesAndLeavesOutAnUnknownSerial)
{
    window.SetCore(core.get());
    device->Info().mac = {0x00, 0x1C, 0x44, 0x0A, 0xFF, 0x10};
    device->Info().sampleRate = 96000;
    device->Info().firmwareVersion = 200047;
    auto status = [&](uint32_t serial) {
        Bytes record(CQuentaDevice::kStatusSize, 0);
        PutU32LE(record.data() + 72, serial);
        {
            CDevice::CScopedLock lock(*device);
            device->OnDeviceMessage(128, static_cast<uint32_t>(record.size()), record.data());
        }
        // The block above has ended, so its lock is released before the window runs its pending
        // work.
        window.Pump();
    };
    Bytes meters(136, 0);
    PutU32LE(meters.data() + 128, 12);
    {
        CDevice::CScopedLock lock(*device);
        device->OnDeviceMessage(111, static_cast<uint32_t>(meters.size()), meters.data());
    }
    status(4321);
    // The address is written twice, in decimal without padding and in two-digit hex: 0x1C is 28
    // and 0x44 is 68. The error count comes from offset 128 of message 111, the serial from offset
    // 72 of message 128.
    EXPECT_EQ(device->GetInformationText(), "IP : " + device->GetIpAddress() +
                                                "\n"
                                                "MAC : 0:28:68:10:255:16 / 00:1C:44:0A:FF:10\n"
                                                "Sample Rate : 96000\n"
                                                "Firmware Version : 0.2.0.47\n"
                                                "Serial Number : 4321\n"
                                                "Message Error Count : 12\n");
    // Both 0 and all bits set mean that there is no serial. The whole line goes, instead of
    // showing 0 or 4294967295.
    for (uint32_t unknown : {0u, 0xFFFFFFFFu}) {
        status(unknown);
        EXPECT_EQ(device->GetInformationText().find("Serial Number"), std::string::npos) << unknown;
    }
    window.SetCore(nullptr);
}
