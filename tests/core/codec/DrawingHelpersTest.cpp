/*
 * Draws rounded boxes, status lights and text onto small off-screen surfaces and judges the result
 * by reading pixels back. A new surface holds 0 in each pixel, so anything else is ink; where
 * colours have to blend or be compared exactly, the test first paints opaque black. Two things
 * outlive a single drawing: the screen DPI, which the text fixture puts back, and the rounded
 * boxes kept for reuse, which must never change what is drawn.
 */
#include "GuiTest.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/StatusLed.h"

#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Opaque black is not the same as an untouched pixel, which is 0. FindInk must be given whichever
// of the two forms the background.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;

} // namespace

TEST(RoundRect, FillCoversTheInteriorAndLeavesTheCorners)
{
    const CColour colour(0xFF3366CCu);
    // Both modes must agree because the sampled pixels lie clearly inside or clearly outside;
    // pixels on the curve, where smoothing would blend, are left out.
    for (SmoothingMode mode : {SmoothingMode::Default, SmoothingMode::HighQuality}) {
        CSurface surface(80, 60);
        CGraphics g(surface);
        g.SetSmoothingMode(mode);
        FillRoundRect(g, CRectangle(10, 10, 60, 40), 8, colour);
        EXPECT_EQ(surface.GetPixel(35, 25), colour.GetARGB());
        EXPECT_EQ(surface.GetPixel(12, 25), colour.GetARGB());
        EXPECT_EQ(surface.GetPixel(57, 25), colour.GetARGB()); // the shape ends at right - 1
        EXPECT_EQ(surface.GetPixel(35, 37), colour.GetARGB());
        for (auto [x, y] : {std::pair{10, 10}, {11, 11}, {59, 10}, {58, 11}, {10, 39}, {59, 39}})
            EXPECT_EQ(surface.GetPixel(x, y), 0u) << x << "," << y;
        // The nearest pixels beyond the middle of each side, to catch a fill that grows past the
        // rectangle.
        for (auto [x, y] : {std::pair{9, 25}, {60, 25}, {35, 9}, {35, 40}})
            EXPECT_EQ(surface.GetPixel(x, y), 0u) << x << "," << y;
    }
}

TEST(RoundRect, ArcSizeFollowsTheRadiusAndTheSides)
{
    struct Case {
        int radius;
        CRectangle rect;
        int x, y;
        bool filled;
    };
    // The right edge is the coordinate 39 for a right of 40, so column 38 is the last one filled.
    // Radius 100 is cut down to what the sides allow: the height of 29 gives end circles of radius
    // 14.5 around about (24.5, 24.5). Pixel (12, 12) is some 17.7 away and stays empty, while (11,
    // 25) is inside.
    const Case cases[] = {
        {0, {10, 10, 40, 30}, 10, 10, true}, // radius 0: a plain rectangle to right - 1
        {0, {10, 10, 40, 30}, 38, 28, true},
        {0, {10, 10, 40, 30}, 39, 20, false},
        {100, {10, 10, 60, 40}, 11, 25, true}, // pill: ends are half circles of the height
        {100, {10, 10, 60, 40}, 12, 12, false},
        {100, {10, 10, 60, 40}, 35, 11, true},
    };
    for (const Case& c : cases) {
        CSurface surface(80, 60);
        CGraphics g(surface);
        FillRoundRect(g, c.rect, c.radius, CColour(kWhite));
        // Only full white counts as filled; a partly covered pixel would count as empty.
        EXPECT_EQ(surface.GetPixel(c.x, c.y) == kWhite, c.filled) << c.radius << " " << c.x << "," << c.y;
    }

    CGraphicsPath path;
    // The edges are left 0, top 20, right 30, bottom 10. The width is 30 - 0 - 1 = 29, and the
    // height runs from 10 - 1 = 9 up to 20, which gives the bounds 0, 9, 29, 11.
    AddRoundRectPath(path, 5, 0, 20, 30, 10); // negative height: arc size 0
    EXPECT_EQ(path.GetBounds(), CRectF(0, 9, 29, 11));
    // Reuses the same path on purpose: if the old figure stayed in it, the bounds would still
    // begin at x = 0.
    AddRoundRectPath(path, 4, 10, 10, 50, 30); // the path is reset
    EXPECT_EQ(path.GetBounds(), CRectF(10, 10, 39, 19));
}

TEST(RoundRect, FloatColourChannelsTruncateAndWrap)
{
    struct Case {
        float r, g, b, a;
        uint32_t argb;
    };
    // Each channel is multiplied by 255 and cut to an integer: 0.5 gives 127.5, so 0x7F, and 0.25
    // gives 63.75, so 0x3F. Too large a value wraps instead of saturating: 1.5 gives 382, or
    // 0x17E, which leaves 0x7E.
    const Case cases[] = {
        {1.0f, 0.5f, 0.25f, 1.0f, 0xFFFF7F3Fu},
        {0.0f, 0.0f, 1.0f, 1.0f, 0xFF0000FFu},
        {1.5f, 0.0f, 0.0f, 1.0f, 0xFF7E0000u}, // 382 kept to its low 8 bits
    };
    for (const Case& c : cases) {
        CSurface surface(20, 20);
        CGraphics g(surface);
        FillRoundRectF(g, CRectangle(0, 0, 20, 20), 2, c.r, c.g, c.b, c.a);
        EXPECT_EQ(surface.GetPixel(10, 10), c.argb);
    }
}

TEST(RoundRect, OutlineLiesInsideTheShape)
{
    CSurface surface(80, 60);
    CGraphics g(surface);
    g.FillRectangle(CBrush(kBlack), {0, 0, 80, 60});
    g.SetSmoothingMode(SmoothingMode::HighQuality);
    // A pen centred on the edge would put 2 of its 4 pixels outside and colour column 9. The
    // outline has to be moved inwards for the outer samples to stay black.
    DrawRoundRect(g, CRectangle(10, 10, 70, 50), 6, 4, CColour(kWhite));
    // The shape spans 10..69 x 10..49; the 4-pixel band lies within it.
    for (auto [x, y] : {std::pair{12, 30}, {67, 30}, {40, 12}, {40, 47}})
        EXPECT_EQ(surface.GetPixel(x, y), kWhite) << x << "," << y;
    for (auto [x, y] : {std::pair{9, 30}, {70, 30}, {40, 9}, {40, 50}, {40, 30}, {20, 20}})
        EXPECT_EQ(surface.GetPixel(x, y), kBlack) << x << "," << y;
}

// Rounded boxes are kept once drawn. Drawn again after boxes that differ in
// one number only, and again after more boxes than are kept, each gives the
// pixels it gives alone on a thread that never drew one.
TEST(RoundRect, BoxesDrawnAgainGiveThePixelsTheyGiveTheFirstTime)
{
    struct Box {
        CRectangle rect;
        int radius;
        unsigned pen;
    };
    // The six boxes after the first each differ from it in a single number: radius, pen, right,
    // top, bottom or left. If the lookup of kept boxes ignored one of them, a box would come out
    // with another's shape.
    const std::vector<Box> boxes = {
        {{10, 10, 60, 40}, 8, 2}, {{10, 10, 60, 40}, 4, 2}, {{10, 10, 60, 40}, 8, 3}, {{10, 10, 61, 40}, 8, 2},
        {{10, 11, 60, 40}, 8, 2}, {{10, 10, 60, 41}, 8, 2}, {{11, 10, 60, 40}, 8, 2}, {{20, 20, 30, 28}, 6, 1},
        {{20, 20, 30, 28}, 6, 5}, // a band too wide for its corners: the inset pen
    };
    const auto draw = [](const Box& box, CSurface& surface) {
        CGraphics g(surface);
        g.FillRectangle(CBrush(kBlack), {0, 0, 80, 60});
        g.SetSmoothingMode(SmoothingMode::HighQuality);
        // Both colours are translucent, so a difference in coverage or in the overlap of fill and
        // outline shows up in the pixels.
        FillRoundRect(g, box.rect, box.radius, CColour(0x80FFFFFFu));
        DrawRoundRect(g, box.rect, box.radius, box.pen, CColour(0xC03366CCu));
    };
    std::vector<std::unique_ptr<CSurface>> alone;
    for (const Box& box : boxes) {
        alone.push_back(std::make_unique<CSurface>(80, 60));
        // Joined at once, so the threads run one after another and the references to box and
        // surface stay valid.
        std::thread([&] { draw(box, *alone.back()); }).join();
    }
    const auto expectAsAlone = [&](const char* when) {
        for (size_t i = 0; i < boxes.size(); ++i) {
            CSurface again(80, 60);
            draw(boxes[i], again);
            // Counted rather than checked one by one, so a wrong box reports a single failure
            // instead of up to 4800.
            int differing = 0;
            for (int y = 0; y < 60; ++y)
                for (int x = 0; x < 80; ++x)
                    differing += again.GetPixel(x, y) != alone[i]->GetPixel(x, y);
            EXPECT_EQ(differing, 0) << "box " << i << ", " << when;
        }
    };
    expectAsAlone("drawn again");
    {
        // Each box is one pixel further right and so counts as a new one. Most fall outside the
        // 80-pixel surface, since only the number of different boxes matters.
        CSurface scratch(80, 60);
        CGraphics g(scratch);
        for (int i = 0; i < 5000; ++i)
            FillRoundRect(g, CRectangle(i, 0, i + 20, 20), 3, CColour(kWhite));
    }
    expectAsAlone("after many other boxes");
}

TEST(StatusLed, GlowsInTheStateColourAndFadesToTheEdge)
{
    struct Case {
        int state;
        uint32_t rgb;
    };
    const Case cases[] = {{0, 0xFF0000u}, {1, 0x00FF00u}, {2, 0xFFFF00u}};
    for (const Case& c : cases) {
        CSurface surface(50, 50);
        CGraphics g(surface);
        DrawStatusLed(g, c.state, CRectangle(10, 10, 40, 40));
        const uint32_t centre = surface.GetPixel(25, 25);
        EXPECT_GT(Alpha(centre), 230) << c.state;
        EXPECT_NEAR(Red(centre), Red(c.rgb), 2) << c.state;
        EXPECT_NEAR(Green(centre), Green(c.rgb), 2) << c.state;
        EXPECT_NEAR(Blue(centre), Blue(c.rgb), 2) << c.state;
        // The blend rises to one half over the outer 0.3 of the radius: at
        // 12 of 15 pixels out a third, by the edge almost nothing.
        EXPECT_NEAR(Alpha(surface.GetPixel(25 + 12, 25)), 85, 12) << c.state;
        EXPECT_LT(Alpha(surface.GetPixel(25, 11)), 40) << c.state;
        EXPECT_EQ(surface.GetPixel(11, 11), 0u) << c.state;
    }
    // A state without a colour draws nothing at all, not even a dark light.
    for (int state : {3, -1}) {
        CSurface surface(50, 50);
        CGraphics g(surface);
        DrawStatusLed(g, state, CRectangle(10, 10, 40, 40));
        EXPECT_TRUE(FindInk(surface, 0u).IsEmpty()) << state;
    }
}

class DrawText : public GuiTest
{
protected:
    // The DPI is shared by the whole process. Without this, a test that ends at another DPI would
    // change the text size in later ones.
    void TearDown() override { SetScreenDpi(96); }
};

TEST_F(DrawText, EachAlignmentPlacesTheInkOnItsSide)
{
    enum Side { Start, Middle, End };
    struct Case {
        unsigned flags;
        Side horizontal, vertical;
    };
    // Horizontally 0x01 is near and 0x04 far; vertically 0x10 is near and 0x40 far. An axis with
    // neither is centred, so 0x04 alone is also centred vertically.
    const Case cases[] = {
        {0x22, Middle, Middle}, {0x01 | 0x20, Start, Middle}, {0x04, End, Middle},
        {0x10, Middle, Start},  {0x40, Middle, End},          {0x01 | 0x10, Start, Start},
        {0x04 | 0x40, End, End}, {0x01 | 0x04 | 0x10 | 0x40, Start, Start}, // near wins
    };
    const CRectangle rect(20, 10, 220, 70);
    for (const Case& c : cases) {
        CSurface surface(240, 80);
        CGraphics g(surface);
        g.FillRectangle(CBrush(kBlack), {0, 0, 240, 80});
        DrawTextInRect(g, rect, "Oxygen", 10, "Mute", c.flags, CColour(kWhite));
        const InkBox ink = FindInk(surface, kBlack);
        ASSERT_FALSE(ink.IsEmpty()) << c.flags;
        EXPECT_GE(ink.left, rect.left) << c.flags;
        EXPECT_LT(ink.right, rect.right) << c.flags;
        EXPECT_GE(ink.top, rect.top) << c.flags;
        EXPECT_LT(ink.bottom, rect.bottom) << c.flags;
        const int cx = (rect.left + rect.right) / 2;
        const int cy = (rect.top + rect.bottom) / 2;
        switch (c.horizontal) {
        // Glyphs do not fill their text box right to the edge, so a few pixels of gap are allowed.
        // The second check keeps the ink within its own half, which centred text would fail.
        case Start: EXPECT_LE(ink.left - rect.left, 4) << c.flags; EXPECT_LT(ink.right, cx) << c.flags; break;
        case End: EXPECT_LE(rect.right - 1 - ink.right, 4) << c.flags; EXPECT_GT(ink.left, cx) << c.flags; break;
        case Middle: EXPECT_NEAR((ink.left + ink.right) / 2.0, cx, 3.0) << c.flags; break;
        }
        switch (c.vertical) {
        case Start: EXPECT_LE(ink.top - rect.top, 6) << c.flags; EXPECT_LT(ink.bottom, cy) << c.flags; break;
        case End: EXPECT_LE(rect.bottom - 1 - ink.bottom, 6) << c.flags; EXPECT_GT(ink.top, cy) << c.flags; break;
        case Middle: EXPECT_NEAR((ink.top + ink.bottom) / 2.0, cy, 3.0) << c.flags; break;
        }
        // Smoothing and text hint come back as they were.
        EXPECT_EQ(g.GetSmoothingMode(), SmoothingMode::Default);
        EXPECT_EQ(g.GetTextRenderingHint(), TextRenderingHint::SystemDefault);
    }
}

TEST_F(DrawText, TextDoesNotWrapAndIsCutAtTheRectangle)
{
    CSurface surface(200, 80);
    CGraphics g(surface);
    DrawTextInRect(g, CRectangle(10, 10, 60, 70), "Oxygen", 10, "several words that do not fit", 0x11,
                   CColour(kWhite));
    const InkBox ink = FindInk(surface, 0u);
    ASSERT_FALSE(ink.IsEmpty());
    EXPECT_LT(ink.right, 60);
    // The rectangle is 60 high, so wrapped words would have room to show and push the ink past
    // this limit.
    EXPECT_LT(ink.Height(), 20); // one line
}

TEST_F(DrawText, SizeFollowsTheScreenDpi)
{
    // Capital H has a flat top and bottom and no descender, so the ink height follows the font
    // size closely. The DPI is set before the drawing that depends on it.
    auto inkHeight = [](int dpi, const std::string& face) {
        SetScreenDpi(dpi);
        CSurface surface(300, 120);
        CGraphics g(surface);
        DrawTextInRect(g, CRectangle(0, 0, 300, 120), face, 10, "HH", 0x22, CColour(kWhite));
        return FindInk(surface, 0u).Height();
    };
    const int at96 = inkHeight(96, "Oxygen");
    const int at192 = inkHeight(192, "Oxygen");
    // Guards the comparison below: with no ink at either DPI, 0 would pass as twice 0.
    EXPECT_GT(at96, 5);
    EXPECT_NEAR(at192, 2 * at96, 2);
    // A missing face still draws, in the generic sans-serif family.
    EXPECT_NEAR(inkHeight(96, "No Such Face 123"), at96, 3);
    EXPECT_NEAR(inkHeight(96, ""), at96, 3);
}
