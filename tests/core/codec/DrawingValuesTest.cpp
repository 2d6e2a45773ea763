/*
 * Checks the small value types that the drawing code passes around, together with the rounding and
 * DPI arithmetic. Rectangles count their right and bottom edges as inside for hit tests and
 * overlap, yet treat zero width or height as empty in a union. Rounding and scaling are pinned at
 * halves and negative numbers, where the usual library functions would answer differently.
 */
#include "core/codec/Colour.h"
#include "core/codec/DpiScale.h"
#include "core/codec/Rectangle.h"
#include "core/codec/Rounding.h"
#include "core/codec/SizeValue.h"

#include <gtest/gtest.h>

TEST(Rectangle, ConstructorAndSetRectNormalise)
{
    CRectangle r(10, 20, 0, 5);
    EXPECT_EQ(r, (CRectangle{0, 5, 10, 20}));
    EXPECT_EQ(r.left, 0);
    EXPECT_EQ(r.top, 5);
    EXPECT_EQ(r.Width(), 10);
    EXPECT_EQ(r.Height(), 15);

    r.SetRect(3, 4, 1, 2);
    EXPECT_EQ(r.left, 1);
    EXPECT_EQ(r.right, 3);
    EXPECT_EQ(r.top, 2);
    EXPECT_EQ(r.bottom, 4);

    // Field writes keep what they are given until normalised explicitly.
    r.left = 9;
    EXPECT_EQ(r.Width(), -6);
    r.NormalizeRect();
    EXPECT_EQ(r.left, 3);
    EXPECT_EQ(r.right, 9);
}

TEST(Rectangle, IntersectAndUnion)
{
    struct Case {
        CRectangle a, b;
        bool overlap;
        CRectangle intersection;
    };
    const Case cases[] = {
        {{0, 0, 10, 10}, {10, 10, 20, 20}, true, {10, 10, 10, 10}}, // corners touch
        {{0, 0, 10, 10}, {11, 0, 20, 10}, false, {0, 0, 0, 0}},
        {{0, 0, 10, 10}, {5, -5, 8, 30}, true, {5, 0, 8, 10}},
        {{0, 0, 10, 10}, {2, 2, 3, 3}, true, {2, 2, 3, 3}},
    };
    for (const Case& c : cases) {
        // Starts with other values to show that a miss clears the result to zeros instead of
        // leaving it alone.
        CRectangle out(1, 1, 2, 2);
        EXPECT_EQ(out.IntersectRect(c.a, c.b), c.overlap);
        EXPECT_EQ(out, c.intersection);
        EXPECT_EQ(c.a.Intersects(c.b), c.overlap);
        EXPECT_EQ(c.b.Intersects(c.a), c.overlap);
    }

    CRectangle self(0, 0, 10, 10);
    // The target is also an input, so IntersectRect must not read a field it has already
    // overwritten.
    EXPECT_TRUE(self.IntersectRect(self, CRectangle(5, 5, 20, 20)));
    EXPECT_EQ(self, CRectangle(5, 5, 10, 10));

    CRectangle u;
    EXPECT_TRUE(u.UnionRect({0, 0, 10, 10}, {20, 5, 30, 40}));
    EXPECT_EQ(u, CRectangle(0, 0, 30, 40));
    EXPECT_TRUE(u.UnionRect({0, 0, 0, 10}, {1, 2, 3, 4})); // empty first: the second
    EXPECT_EQ(u, CRectangle(1, 2, 3, 4));
    EXPECT_TRUE(u.UnionRect({1, 2, 3, 4}, {7, 7, 7, 9})); // empty second: the first
    EXPECT_EQ(u, CRectangle(1, 2, 3, 4));
    // False only when both are empty; with one empty, its position must not stretch the result.
    EXPECT_FALSE(u.UnionRect({0, 0, 0, 0}, {5, 5, 5, 5}));
}

TEST(Rectangle, PointInsideCountsAllEdges)
{
    const CRectangle r(0, 0, 10, 10);
    EXPECT_TRUE(r.PtInRect({0, 0}));
    EXPECT_TRUE(r.PtInRect({10, 10}));
    EXPECT_TRUE(r.PtInRect({10, 0}));
    EXPECT_FALSE(r.PtInRect({11, 5}));
    EXPECT_FALSE(r.PtInRect({5, -1}));
    EXPECT_EQ(CPointValue(1, 2) + CPointValue(10, 20), CPointValue(11, 22));
}

TEST(Colour, PackedAndBytes)
{
    const CColour c(0x80FF1020u);
    EXPECT_EQ(c.A, 0x80);
    EXPECT_EQ(c.R, 0xFF);
    EXPECT_EQ(c.G, 0x10);
    EXPECT_EQ(c.B, 0x20);
    EXPECT_EQ(c.GetARGB(), 0x80FF1020u);
    // The single-byte constructor takes alpha first, then red, green and blue, the same order as
    // the packed value from its top byte down.
    EXPECT_EQ(CColour(1, 2, 3, 4).GetARGB(), 0x01020304u);
}

TEST(Rounding, HalvesAndSigns)
{
    struct Case {
        float x;
        int toInt;
    };
    // Halves go down, towards negative infinity: 2.5 gives 2 and -2.5 gives -3. std::round would
    // give 3 for the first.
    const Case cases[] = {{0.5f, 0}, {0.51f, 1}, {-0.5f, -1}, {-0.49f, 0}, {2.5f, 2},
                          {-2.5f, -3}, {3.0f, 3}, {-3.0f, -3}, {0.0f, 0}, {-13.333f, -13}};
    for (const Case& c : cases)
        EXPECT_EQ(RoundToInt(c.x), c.toInt) << c.x;
    EXPECT_EQ(RoundToUnsigned(2.5f), 2u);
    EXPECT_EQ(RoundToUnsigned(2.51f), 3u);
    EXPECT_EQ(RoundToUnsigned(0.0f), 0u);
}

TEST(DpiScale, TruncatesTowardZero)
{
    struct Case {
        int dpi, n, scaled;
    };
    // 15 * 144 / 96 = 22.5 becomes 22 and -22.5 becomes -22, so a size and its negative stay
    // mirror images.
    const Case cases[] = {{96, 15, 15}, {144, 15, 22}, {120, 15, 18}, {192, 15, 30}, {144, -15, -22}};
    for (const Case& c : cases) {
        SetScreenDpi(c.dpi);
        EXPECT_EQ(ScaleForDpi(c.n), c.scaled) << c.dpi << " " << c.n;
    }
    // The setting outlives the test, so it goes back to 96, where scaling changes nothing.
    SetScreenDpi(96);
}

TEST(SizeValue, Set)
{
    CSizeValue s;
    s.SetSize(840, 700);
    EXPECT_EQ(s, CSizeValue(840, 700));
}
