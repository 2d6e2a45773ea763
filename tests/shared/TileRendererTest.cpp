/*
 * Checks the geometry and drawing of a tile's level meters. The first tests fix the section and
 * bar rectangles and the cached gradient, the later ones draw bars on a surface and read pixels
 * back. The cache carries state between calls: the gradient for the last height and what each bar
 * last showed, which lets a repeated draw skip unchanged bars. Expected sizes hold for the screen
 * dpi set beforehand, so each test sets it first.
 */
#include <gtest/gtest.h>

#include "core/codec/DpiScale.h"
#include "devices/shared/TileRenderer.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"

TEST(TileRenderer, MeterRectangleOfASection)
{
    SetScreenDpi(96);
    struct Case {
        const char* name;
        CRectangle section;
        int channels;
        CRectangle bars;
    };
    // The bars start 20 px in and 10 px down and end 30 px above the section's bottom. Their width
    // is 12 px per channel plus 4, so 12 channels take 148 and 16 take 196. A bottom above the top
    // is raised to it: at 39 high 39 - 30 = 9 becomes 10, and at 41 it is 11.
    const Case cases[] = {
        {"12 channels", {100, 50, 302, 190}, 12, {120, 60, 268, 160}},
        {"16 channels", {0, 0, 250, 140}, 16, {20, 10, 216, 110}},
        {"less than 40 high", {0, 0, 202, 30}, 12, {20, 10, 168, 10}},
        {"39 high", {0, 0, 202, 39}, 12, {20, 10, 168, 10}},
        {"40 high", {0, 0, 202, 40}, 12, {20, 10, 168, 10}},
        {"41 high", {0, 0, 202, 41}, 12, {20, 10, 168, 11}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const CRectangle r = TileMeterRect(k.section, k.channels);
        EXPECT_EQ(r, k.bars) << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom;
    }
    EXPECT_EQ(TileMeterSectionWidth(12), 202);
    EXPECT_EQ(TileMeterSectionWidth(16), 250);
}

TEST(TileRenderer, TheGradientIsBuiltOncePerHeight)
{
    SetScreenDpi(96);
    CTileMeterCache cache;
    cache.Prepare(84);
    cache.Prepare(84);
    EXPECT_EQ(cache.GetBuildCount(), 1);
    ASSERT_NE(cache.GetSurface(), nullptr);
    EXPECT_EQ(cache.GetSurface()->GetWidth(), 8);
    EXPECT_EQ(cache.GetSurface()->GetHeight(), 84);
    // Pixels are packed with red in bits 16 to 23 and green in bits 8 to 15. Column 4 is the
    // middle of the 8 px strip.
    const uint32_t top = cache.GetSurface()->GetPixel(4, 0);
    const uint32_t bottom = cache.GetSurface()->GetPixel(4, 83);
    EXPECT_GT(top >> 16 & 0xFF, 240u) << "red at the top";
    EXPECT_LT(top >> 8 & 0xFF, 20u);
    EXPECT_LT(bottom >> 16 & 0xFF, 10u) << "green at the bottom";
    EXPECT_GT(bottom >> 8 & 0xFF, 110u);
    // A quarter down is yellow.
    const uint32_t quarter = cache.GetSurface()->GetPixel(4, 21);
    EXPECT_GT(quarter >> 16 & 0xFF, 230u);
    EXPECT_GT(quarter >> 8 & 0xFF, 230u);
    // A new height forces a rebuild, since the gradient spans the whole strip.
    cache.Prepare(100);
    EXPECT_EQ(cache.GetBuildCount(), 2);
}

TEST(TileRenderer, AFireAlarmBarIsEmptyWithAYellowActivityLampAndARedClipLamp)
{
    SetScreenDpi(96);
    CTileMeterCache cache;
    // The bar below is 100 px high, from 10 to 110. Its lit part is the 84 rows 18 to 101, which
    // leaves 8 px at each end for the clip and activity lamps.
    cache.Prepare(84);
    CSurface surface(40, 120);
    CGraphics graphics(surface);
    // Bar 0 full at 0 dB; bar 1 the same under the alarm.
    STileBar full;
    full.level = 0.0;
    STileBar alarm = full;
    alarm.fireAlarm = true;
    DrawTileMeterBar(graphics, cache, 0, 10, 110, full);
    DrawTileMeterBar(graphics, cache, 20, 10, 110, alarm);
    auto at = [&](int bar, int y) { return surface.GetPixel(20 * bar + 4, y); };

    EXPECT_EQ(at(0, 11), 0xFF323232u) << "no clip";
    EXPECT_NE(at(0, 60), 0xFF323232u) << "lit";
    EXPECT_EQ(at(1, 11), 0xFFFF0000u) << "clip lamp";
    // The alarm wins over the level: this bar is also at 0 dB, yet its first, middle and last body
    // rows stay dark.
    for (int y : {18, 60, 101})
        EXPECT_EQ(at(1, y), 0xFF323232u) << "empty at " << y;
    EXPECT_EQ(at(1, 108), 0xFFFFFF00u) << "activity lamp";
}

TEST(TileRenderer, TheSectionWidthScalesAsAWholeOrByItsPitchAlone)
{
    struct Case {
        int dpi;
        int channels;
        int whole;
        int pitch;
    };
    // At 144 dpi a channel takes 18 px either way. The whole width scales 130 to 195, of which 87
    // is not channels; with the pitch alone that remainder is 82, giving 190.
    for (const Case& c : {Case{96, 6, 130, 130}, Case{96, 4, 106, 106}, Case{144, 6, 195, 190}, Case{144, 4, 159, 154}}) {
        SetScreenDpi(c.dpi);
        EXPECT_EQ(TileMeterSectionWidth(c.channels), c.whole) << c.dpi << " " << c.channels;
        EXPECT_EQ(TileMeterSectionWidth(c.channels, ETileSectionWidth::ScaledPitch), c.pitch) << c.dpi << " " << c.channels;
    }
    // The dpi outlives the test, so it goes back to the value the other expectations use.
    SetScreenDpi(96);
}

// Meter draws come ten times a second: only a bar whose pixels change is
// drawn and reported again, until a whole section's draw (which may have been
// clipped) or another surface asks for every bar.
TEST(TileRenderer, AMeterDrawPaintsOnlyTheBarsThatChange)
{
    SetScreenDpi(96);
    CTileMeterCache cache;
    CSurface surface(202, 140);
    CGraphics graphics(surface);
    const CRectangle section(0, 0, 202, 140);
    STileMeters meters;
    meters.inputs = 2;
    meters.bars.resize(4);
    for (STileBar& bar : meters.bars)
        bar.level = -30.0;
    // Bars are 8 px wide and 12 px apart. With two inputs the lefts are 20, 32, 52 and 64, so the
    // last bar ends at 72.
    const CRectangle all(20, 10, 72, 110); // outputs after the 8 px gap
    const auto barAt = [](int left) { return CRectangle(left, 10, left + 8, 110); };
    const auto bodyAt = [&](int left, int y) { return surface.GetPixel(left + 4, y); };

    EXPECT_EQ(DrawTileMeterBars(graphics, cache, section, meters), all);
    EXPECT_TRUE(DrawTileMeterBars(graphics, cache, section, meters).IsEmpty()) << "nothing changed";
    // The comparison is by lit rows, not by level, so a step of 0.2 dB that lights the same rows
    // paints nothing.
    meters.bars[3].level = -30.2;
    EXPECT_TRUE(DrawTileMeterBars(graphics, cache, section, meters).IsEmpty()) << "the same rows lit";

    EXPECT_EQ(bodyAt(64, 30), 0xFF323232u);
    meters.bars[3].level = 0.0;
    EXPECT_EQ(DrawTileMeterBars(graphics, cache, section, meters), barAt(64));
    EXPECT_NE(bodyAt(64, 30), 0xFF323232u) << "the new level shows";
    meters.bars[0].mute = true;
    EXPECT_EQ(DrawTileMeterBars(graphics, cache, section, meters), barAt(20));
    EXPECT_EQ(surface.GetPixel(24, 11), 0xFFFF0000u) << "the mute lamp shows";

    DrawTileMeterSection(&graphics, cache, true, {0, 0}, "", true, meters);
    EXPECT_EQ(DrawTileMeterBars(graphics, cache, section, meters), all) << "after a whole section";
    CSurface other(202, 140);
    CGraphics otherGraphics(other);
    EXPECT_EQ(DrawTileMeterBars(otherGraphics, cache, section, meters), all) << "on another surface";
    // The remembered bars also belong to a position: shifting the section by 10 px repaints all of
    // them at their new place.
    EXPECT_EQ(DrawTileMeterBars(graphics, cache, CRectangle(10, 0, 212, 140), meters),
              CRectangle(30, 10, 82, 110))
        << "moved";
}
