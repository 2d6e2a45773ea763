/*
 * Draws small scenes on surfaces and checks the pixels read back from them. Many tests paint the
 * same scene a second time, with QPainter on a premultiplied image or by another route through
 * CGraphics, and accept no differing pixel; others probe chosen pixels, exactly or within a
 * tolerance. Scenes are often repainted over several rounds, since a later round may draw from
 * outlines, coverage or layouts kept from the first. The painter's shapes are moved by half a
 * pixel where smoothing is on, because the two sides place pixel centres differently.
 */
#include "GuiTest.h"
#include "platform/Graphics.h"
#include "platform/QtDrawing.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QThreadPool>
#include <atomic>
#include <cmath>
#include <functional>
#include <semaphore>
#include <gtest/gtest.h>

namespace {

// Colours are 0xAARRGGBB with the channels not multiplied by alpha, the form in which GetPixel
// answers. An untouched pixel reads 0u, fully transparent.
constexpr uint32_t kBlack = 0xFF000000u;
constexpr uint32_t kWhite = 0xFFFFFFFFu;
constexpr uint32_t kRed = 0xFFFF0000u;
constexpr uint32_t kGreen = 0xFF00FF00u;
constexpr uint32_t kBlue = 0xFF0000FFu;

// Compares channel by channel, because a tolerance on the packed number would allow a small error
// in blue and none in the channels above it.
void ExpectNear(uint32_t actual, uint32_t expected, int tolerance, const char* where)
{
    EXPECT_NEAR(Alpha(actual), Alpha(expected), tolerance) << where;
    EXPECT_NEAR(Red(actual), Red(expected), tolerance) << where;
    EXPECT_NEAR(Green(actual), Green(expected), tolerance) << where;
    EXPECT_NEAR(Blue(actual), Blue(expected), tolerance) << where;
}

// Pixels of the surface other than the painter's own premultiplied image.
int DifferingPixels(const CSurface& surface, const QImage& expected)
{
    // The loops run over the size of the expected image, so the surface has to be at least as
    // large. Each expected pixel is unpremultiplied first to match what GetPixel returns: a stored
    // 0x80800000 becomes 0x80FF0000. Comparing the stored form directly would report a difference
    // at nearly every translucent pixel.
    int differing = 0;
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            differing += surface.GetPixel(x, y) != qUnpremultiply(expected.pixel(x, y));
    return differing;
}

} // namespace

TEST(Graphics, NullSurfacesDrawNothingAndReadTransparent)
{
    // Zero, negative and huge sizes all give a null surface; 1 << 20 squared is 2^40 pixels, or 4
    // TiB at four bytes each. The calls below must pass without effect on such a surface,
    // including the text call with a default font handle.
    for (auto [w, h] : {std::pair{0, 0}, {-5, 10}, {10, -1}, {1 << 20, 1 << 20}}) {
        CSurface surface(w, h);
        EXPECT_TRUE(surface.IsNull());
        EXPECT_EQ(surface.GetPixel(0, 0), 0u);
        CGraphics g(surface);
        EXPECT_FALSE(g.IsValid());
        g.FillRectangle(CBrush(kRed), {0, 0, 10, 10});
        g.DrawLine(CPen(kRed, 1), 0, 0, 5, 5);
        g.SetClip(CRectF(0, 0, 1, 1));
        g.DrawString("x", CFontHandle(), {0, 0, 10, 10}, {}, CBrush(kRed));
    }
    // Reading outside a real surface also gives 0: column 4 is one past the last of four, and
    // column -1 is one before the first.
    CSurface surface(4, 4);
    EXPECT_EQ(surface.GetPixel(4, 0), 0u);
    EXPECT_EQ(surface.GetPixel(-1, 2), 0u);
}

// A surface starts transparent, also in memory that last held a surface
// drawn red.
TEST(Graphics, NewSurfacesAreTransparentWhereAnEarlierOneWasDrawn)
{
    // At four bytes a pixel the two sizes take 64 bytes and 2.8 MB, which allocators commonly
    // serve in different ways.
    for (auto [w, h] : {std::pair{4, 4}, {1000, 700}}) {
        {
            CSurface drawn(w, h);
            CGraphics g(drawn);
            g.FillRectangle(CBrush(kRed), {0, 0, static_cast<float>(w), static_cast<float>(h)});
            // The far corner has to be red before the surface is dropped. Without this, a
            // transparent second surface would prove nothing about memory that had been drawn on.
            ASSERT_EQ(drawn.GetPixel(w - 1, h - 1), kRed);
        }
        CSurface fresh(w, h);
        ASSERT_FALSE(fresh.IsNull());
        for (auto [x, y] : {std::pair{0, 0}, {w / 2, h / 2}, {w - 1, h - 1}})
            EXPECT_EQ(fresh.GetPixel(x, y), 0u) << w << "x" << h << " at " << x << "," << y;
    }
}

// Pixel centres lie on whole coordinates: hard fills cover [x, x + w) and a
// 1-pixel smoothed line on a whole coordinate covers exactly its row.
TEST(Graphics, WholeCoordinatesAddressPixelCentres)
{
    CSurface surface(20, 20);
    CGraphics g(surface);
    // The rectangle starts at 2, 2 and is 4 by 3, so it covers columns 2 to 5 and rows 2 to 4;
    // column 6 and row 5 are already outside.
    g.FillRectangle(CBrush(kRed), {2, 2, 4, 3});
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            const bool inside = x >= 2 && x < 6 && y >= 2 && y < 5;
            EXPECT_EQ(surface.GetPixel(x, y), inside ? kRed : 0u) << x << "," << y;
        }

    g.SetSmoothingMode(SmoothingMode::HighQuality);
    // The line is 1 wide about y = 12 and spans 11.5 to 12.5, which is the whole of row 12 when
    // its centre lies on 12. With centres on halves, rows 11 and 12 would each be half covered and
    // all three checks would fail.
    g.DrawLine(CPen(kBlue, 1), 10, 12, 18, 12);
    EXPECT_EQ(surface.GetPixel(14, 12), kBlue);
    EXPECT_EQ(surface.GetPixel(14, 11), 0u);
    EXPECT_EQ(surface.GetPixel(14, 13), 0u);
}

// Rectangles and straight lines along the axes that land on whole pixels are
// filled as blocks, not rasterized as paths: the pixels stay those of Qt's own
// path drawing, and shapes that do not land so are drawn as paths still.
TEST(Graphics, ShapesOnWholePixelsDrawTheSamePixelsAsTheirPaths)
{
    constexpr uint32_t kBackground = 0xFF204060u;
    // The ink is translucent, so a pixel painted twice, or with slightly different coverage, ends
    // in another colour. Opaque ink would hide a double fill.
    constexpr uint32_t kInk = 0xC0C04020u;
    const QColor ink = QColor::fromRgba(kInk);
    // Each of these helpers returns one shape drawn in two ways, first through CGraphics and then
    // through QPainter as a path. The closures copy their arguments, because they run later from
    // the table of cases.
    const auto fill = [](bool smooth, CRectF r) {
        return std::pair{std::function<void(CGraphics&)>([=](CGraphics& g) {
                             g.SetSmoothingMode(smooth ? SmoothingMode::HighQuality : SmoothingMode::None);
                             g.FillRectangle(CBrush(kInk), r);
                         }),
                         std::function<void(QPainter&, const QColor&)>([=](QPainter& p, const QColor& c) {
                             // QPainter puts pixel edges on whole coordinates and centres on
                             // halves, so a smoothed shape moves by 0.5 to match. A hard fill
                             // needs no move: a pixel counts when its centre is inside, and a span
                             // from 2 to 6 holds the centres 2.5 to 5.5, columns 2 to 5.
                             const double shift = smooth ? 0.5 : 0.0;
                             QPainterPath path;
                             path.addRect(QRectF(r.x + shift, r.y + shift, r.width, r.height));
                             p.setRenderHint(QPainter::Antialiasing, smooth);
                             p.fillPath(path, c);
                         })};
    };
    const auto line = [](CPointF a, CPointF b, float width, LineCap cap) {
        return std::pair{std::function<void(CGraphics&)>([=](CGraphics& g) {
                             g.SetSmoothingMode(SmoothingMode::HighQuality);
                             CPen pen(kInk, width);
                             pen.cap = cap;
                             g.DrawLine(pen, a, b);
                         }),
                         std::function<void(QPainter&, const QColor&)>([=](QPainter& p, const QColor& c) {
                             QPainterPath path;
                             path.moveTo(a.x + 0.5, a.y + 0.5);
                             path.lineTo(b.x + 0.5, b.y + 0.5);
                             p.setRenderHint(QPainter::Antialiasing, true);
                             p.strokePath(path, QPen(c, width, Qt::SolidLine,
                                                     cap == LineCap::Square ? Qt::SquareCap : Qt::FlatCap,
                                                     Qt::MiterJoin));
                         })};
    };
    const auto inset = [](CRectF r, float width) {
        return std::pair{std::function<void(CGraphics&)>([=](CGraphics& g) {
                             g.SetSmoothingMode(SmoothingMode::HighQuality);
                             CPen pen(kInk, width);
                             pen.alignment = PenAlignment::Inset;
                             g.DrawRectangle(pen, r);
                         }),
                         std::function<void(QPainter&, const QColor&)>([=](QPainter& p, const QColor& c) {
                             QPainterPath path;
                             path.addRect(QRectF(r.x + 0.5, r.y + 0.5, r.width, r.height));
                             p.setRenderHint(QPainter::Antialiasing, true);
                             // A stroke is centred on its outline, so doubling its width and
                             // clipping it to the shape leaves a band of the asked width inside.
                             // For width 1 the stroke is 2 wide, and the clip removes the outer
                             // half.
                             p.setClipPath(path);
                             p.strokePath(path, QPen(c, 2.0 * width, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
                         })};
    };
    // After the half-pixel move, the smoothed fill at 1.5 with width 6 runs from 2 to 8, on pixel
    // edges, while the one at 2 with width 4 runs from 2.5 to 6.5 and leaves half-covered columns.
    // The same holds for the row lines: 1.5 to 14.5 becomes 2 to 15, and 2 to 15 becomes 2.5 to
    // 15.5. Pairing such cases exercises both the block fill and the path drawing.
    const struct {
        const char* what;
        std::pair<std::function<void(CGraphics&)>, std::function<void(QPainter&, const QColor&)>> draw;
    } cases[] = {
        {"smoothed fill on whole pixels", fill(true, {1.5f, 1.5f, 6, 4})},
        {"smoothed fill with half-covered edges", fill(true, {2, 2, 4, 3})},
        {"hard fill", fill(false, {2, 2, 4, 3})},
        {"hard fill between pixels", fill(false, {2.3f, 1.7f, 5.2f, 3.1f})},
        {"line along a row", line({1.5f, 5}, {14.5f, 5}, 1, LineCap::Flat)},
        {"line along a column, square ends", line({4, 2.5f}, {4, 12.5f}, 2, LineCap::Square)},
        {"line with half-covered ends", line({2, 5}, {15, 5}, 1, LineCap::Flat)},
        {"slanted line", line({1, 1}, {10, 8}, 1, LineCap::Flat)},
        {"inset frame on whole pixels", inset({1.5f, 1.5f, 10, 8}, 1)},
        {"inset frame between pixels", inset({2, 2, 10, 8}, 2)},
    };
    for (const auto& c : cases) {
        CSurface surface(16, 14);
        CGraphics g(surface);
        g.FillRectangle(CBrush(kBackground), {0, 0, 16, 14});
        c.draw.first(g);
        QImage expected(16, 14, QImage::Format_ARGB32_Premultiplied);
        expected.fill(QColor::fromRgba(kBackground));
        {
            // The scope ends the painter before the image is read.
            QPainter p(&expected);
            c.draw.second(p, ink);
        }
        EXPECT_EQ(DifferingPixels(surface, expected), 0) << c.what;
    }
}

// Runs of thin lines in one pen (a scale's ticks) give the pixels of the
// painter's own lines drawn one by one, where runs meet another pen, a clip
// that cuts some of them, or a line that lands on whole pixels.
TEST(Graphics, RunsOfLinesDrawTheSamePixelsAsLinesDrawnOneByOne)
{
    constexpr int kSize = 64;
    constexpr uint32_t kBackground = 0xFF204060u;
    struct Line {
        CPointF a, b;
        uint32_t colour;
        LineCap cap;
    };
    std::vector<Line> lines;
    // Forty ticks at steps of 0.157 radians make almost a full turn, the last at about 6.12 of
    // 6.28. Each fifth tick starts at radius 20 instead of 24, so it is 8 long rather than 4.
    for (int t = 0; t < 40; ++t) {
        const float angle = static_cast<float>(t) * 0.157f;
        const float inner = t % 5 == 0 ? 20.0f : 24.0f;
        const CPointF c(31.3f, 30.8f);
        // The cosine is negated because y grows downwards, so tick 0 points straight up and the
        // following ones go clockwise.
        const CPointF dir(std::sin(angle), -std::cos(angle));
        // The pen changes along the way, which breaks up the runs: ticks 12, 25 and 38 are orange,
        // and from tick 20 on the ends are round instead of flat. The order of drawing must
        // survive this.
        lines.push_back({{c.x + dir.x * inner, c.y + dir.y * inner},
                         {c.x + dir.x * 28.0f, c.y + dir.y * 28.0f},
                         t % 13 == 12 ? 0xFFFF8000u : 0xC0E0E0E0u,
                         t < 20 ? LineCap::Flat : LineCap::Round});
    }
    lines.push_back({{8, 32}, {20, 32}, 0xC0E0E0E0u, LineCap::Round}); // along a row
    // With flat ends and the half-pixel move this line covers columns 10 to 23 of row 40 exactly.
    // It stands between two lines that do not land on whole pixels, so a block fill falls in the
    // middle of a run.
    lines.push_back({{9.5f, 40}, {23.5f, 40}, 0xC0E0E0E0u, LineCap::Flat}); // on whole pixels
    lines.push_back({{11, 44}, {23, 46.5f}, 0xC0E0E0E0u, LineCap::Flat});
    QImage expected(kSize, kSize, QImage::Format_ARGB32_Premultiplied);
    expected.fill(QColor::fromRgba(kBackground));
    {
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing, true);
        // The clip is set before the translation and so stays on whole pixels, columns 4 to 53 and
        // rows 4 to 47. It cuts some ticks: the circle of radius 28 about 31.3, 30.8 reaches down
        // to 58.8. Set after the translation, the clip would have half-covered edges.
        p.setClipRect(QRect(4, 4, 50, 44));
        p.translate(0.5, 0.5);
        for (const Line& l : lines) {
            p.setPen(QPen(QColor::fromRgba(l.colour), 1.0, Qt::SolidLine,
                          l.cap == LineCap::Round ? Qt::RoundCap : Qt::FlatCap, Qt::MiterJoin));
            p.drawLine(QPointF(l.a.x, l.a.y), QPointF(l.b.x, l.b.y));
        }
    }
    CSurface surface(kSize, kSize);
    // The second round draws on the same surface. The opaque background has to cover the first
    // round completely, or the translucent lines would blend over themselves.
    for (int round = 0; round < 2; ++round) {
        {
            CGraphics g(surface);
            g.FillRectangle(CBrush(kBackground), {0, 0, kSize, kSize});
            g.SetSmoothingMode(SmoothingMode::HighQuality);
            g.SetClip(CRectF(4, 4, 50, 44));
            for (const Line& l : lines) {
                CPen pen(l.colour, 1.0f);
                pen.cap = l.cap;
                g.DrawLine(pen, l.a, l.b);
            }
        }
        EXPECT_EQ(DifferingPixels(surface, expected), 0) << "round " << round;
    }
}

// Lines given as segments of one shape give the pixels of the same lines
// drawn one by one: smoothed or not, on whole pixels or between them, with
// flat, square or round ends, moved or turned, and on a surface tall enough
// to be drawn in bands that the lines cross.
TEST(Graphics, LineSegmentsDrawTheSamePixelsAsTheirLinesOneByOne)
{
    constexpr int kWidth = 64;
    constexpr int kHeight = 520;
    constexpr uint32_t kBackground = 0xFF204060u;
    std::vector<CPointF> ends;
    // Five dials of 24 ticks each stand one below the other. Their centres are partly on
    // fractions, so the ticks meet the pixel grid in different ways.
    for (const float cy : {40.0f, 130.3f, 259.6f, 390.0f, 480.0f}) {
        for (int t = 0; t < 24; ++t) {
            const float angle = static_cast<float>(t) * 0.27f;
            const CPointF dir(std::sin(angle), -std::cos(angle));
            const float inner = t % 4 == 0 ? 14.0f : 20.0f;
            // Points go in as pairs, start then end, and entries 2i and 2i + 1 form line i. The
            // list ends up with 120 ticks, three rows, one column and one slant: 125 lines from
            // 250 points. An odd point would shift the pairing of all that follow.
            ends.push_back({31.3f + dir.x * inner, cy + dir.y * inner});
            ends.push_back({31.3f + dir.x * 26.0f, cy + dir.y * 26.0f});
        }
    }
    for (const float y : {60.0f, 128.0f, 200.5f}) { // along rows, on whole pixels and between
        // Rows 60 and 128 are exactly covered by a line of width 1. At 200.5 the line spans 200 to
        // 201 about pixel centres, so with smoothing rows 200 and 201 each get half.
        ends.push_back({6.5f, y});
        ends.push_back({50.5f, y});
    }
    ends.push_back({20, 100.5f}); // down a column on whole pixels, across every band
    ends.push_back({20, 500.5f});
    ends.push_back({9, 10}); // a long slant
    ends.push_back({55, 510});
    struct Case {
        const char* what;
        float width;
        LineCap cap;
        bool smooth;
        int transform; // 0 none, 1 moved by whole pixels, 2 turned
    };
    const Case cases[] = {
        {"thin, flat ends, smoothed", 1.0f, LineCap::Flat, true, 0},
        {"wide, square ends, smoothed", 2.0f, LineCap::Square, true, 0},
        {"round ends", 1.0f, LineCap::Round, true, 0},
        {"hard edges", 1.0f, LineCap::Flat, false, 0},
        {"moved", 1.0f, LineCap::Flat, true, 1},
        {"turned", 1.0f, LineCap::Flat, true, 2},
    };
    for (const Case& c : cases) {
        // The translucent ink shows how overlaps are treated. The row at 128 and the column at 20
        // cross, and drawn one by one they blend twice at the crossing; the segments must do so
        // too, and not merge into one outline that is painted once.
        CPen pen(0xC0E0E0E0u, c.width);
        pen.cap = c.cap;
        // Background, smoothing, transform and clip are set alike for both ways, in the same
        // order, so a difference can come only from how the lines are handed over.
        const auto draw = [&](CSurface& surface, bool asSegments) {
            CGraphics g(surface);
            g.FillRectangle(CBrush(kBackground), {0, 0, kWidth, kHeight});
            if (c.smooth)
                g.SetSmoothingMode(SmoothingMode::HighQuality);
            if (c.transform == 1)
                g.TranslateTransform(2, -3);
            if (c.transform == 2)
                g.RotateTransform(3);
            g.SetClip(CRectF(2, 4, 58, 508));
            if (asSegments) {
                g.DrawLineSegments(pen, ends);
            } else {
                // The condition compares i + 1 with the size rather than subtracting from an
                // unsigned size, which would wrap around for an empty list.
                for (size_t i = 0; i + 1 < ends.size(); i += 2)
                    g.DrawLine(pen, ends[i], ends[i + 1]);
            }
        };
        CSurface oneByOne(kWidth, kHeight);
        CSurface segments(kWidth, kHeight);
        // Both surfaces are repainted in each round, so a result kept from the first round is
        // compared as well as a fresh one.
        for (int round = 0; round < 2; ++round) {
            draw(oneByOne, false);
            draw(segments, true);
            int differing = 0;
            for (int y = 0; y < kHeight; ++y)
                for (int x = 0; x < kWidth; ++x)
                    differing += segments.GetPixel(x, y) != oneByOne.GetPixel(x, y);
            EXPECT_EQ(differing, 0) << c.what << ", round " << round;
        }
    }
}

// Wide strokes drawn again are filled from their kept outlines: each round
// repaints the same strokes (one of them moved on the last round), and every
// round gives the pixels of QPainter's own stroke.
TEST(Graphics, WideStrokesDrawnAgainDrawTheSamePixelsAsTheirPaths)
{
    constexpr int kWidth = 40;
    constexpr int kHeight = 30;
    constexpr uint32_t kBackground = 0xFF204060u;
    constexpr uint32_t kInk = 0xC0C04020u;
    const auto pen = [](float width, LineCap cap, LineJoin join) {
        CPen p(kInk, width);
        p.cap = cap;
        p.join = join;
        return p;
    };
    // Translates the pen for the painter. A cap that is neither round nor square becomes flat, and
    // a join that is neither round nor bevelled becomes mitred.
    const auto qtPen = [](const CPen& p) {
        return QPen(QColor::fromRgba(p.colour), p.width, Qt::SolidLine,
                    p.cap == LineCap::Round    ? Qt::RoundCap
                    : p.cap == LineCap::Square ? Qt::SquareCap
                                               : Qt::FlatCap,
                    p.join == LineJoin::Round ? Qt::RoundJoin
                    : p.join == LineJoin::Bevel ? Qt::BevelJoin
                                                : Qt::MiterJoin);
    };
    const struct {
        const char* what;
        CPen pen;
        std::vector<CPointF> points; // a polyline, or an arc's box and angles
        // For an arc the three points are the corner, the size and the angles of its box: {8, 5},
        // {22, 20}, {135, 270} is a box 22 by 20 at 8, 5, with the arc starting at 135 degrees and
        // sweeping 270.
        bool arc;
    } cases[] = {
        {"curve, mitred", pen(2, LineCap::Flat, LineJoin::Miter), {{2, 25}, {10, 20.3f}, {18, 8.6f}, {37, 4.2f}}, false},
        {"curve, round", pen(3, LineCap::Round, LineJoin::Round), {{3, 3}, {9.5f, 14}, {21, 12.7f}, {30, 26}, {36, 5}}, false},
        {"line, round ends", pen(3, LineCap::Round, LineJoin::Miter), {{6, 4}, {6, 24}}, false},
        {"arc, round ends", pen(4, LineCap::Round, LineJoin::Miter), {{8, 5}, {22, 20}, {135, 270}}, true},
        {"thin curve", pen(1, LineCap::Flat, LineJoin::Miter), {{1, 1}, {20, 28}, {39, 2}}, false},
    };
    // The surface outlives the rounds while the expected image is made anew in each, so the
    // reference never depends on earlier drawing.
    CSurface surface(kWidth, kHeight);
    for (int round = 0; round < 4; ++round) {
        QImage expected(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        expected.fill(QColor::fromRgba(kBackground));
        QPainter p(&expected);
        p.setRenderHint(QPainter::Antialiasing, true);
        p.translate(0.5, 0.5);
        {
            CGraphics g(surface);
            g.FillRectangle(CBrush(kBackground), {0, 0, kWidth, kHeight});
            g.SetSmoothingMode(SmoothingMode::HighQuality);
            for (const auto& c : cases) {
                // A copy, so that the move in the last round leaves the case itself as it was.
                // Lowering the second point by 1.25 changes the outline but not the pen or the
                // number of points, so an outline looked up by those alone would show up as wrong
                // pixels.
                std::vector<CPointF> points = c.points;
                if (round == 3 && !c.arc)
                    points[1].y += 1.25f;
                QPainterPath path;
                if (c.arc) {
                    const CRectF box(points[0].x, points[0].y, points[1].x, points[1].y);
                    g.DrawArc(c.pen, box, points[2].x, points[2].y);
                    // The reference takes its arc from CGraphicsPath too, so both sides stroke the
                    // same curve. This case therefore tests the stroking; the geometry of arcs has
                    // its own test.
                    CGraphicsPath arc;
                    arc.AddArc(box, points[2].x, points[2].y);
                    path = arc.GetImpl().path;
                } else {
                    g.DrawLines(c.pen, points);
                    path.moveTo(points[0].x, points[0].y);
                    for (size_t i = 1; i < points.size(); ++i)
                        path.lineTo(points[i].x, points[i].y);
                }
                p.strokePath(path, qtPen(c.pen));
            }
        }
        // The painter shares the image's scope, so it is ended by hand before the pixels are read.
        p.end();
        EXPECT_EQ(DifferingPixels(surface, expected), 0) << "round " << round;
    }
}

// Drawn again, a smoothed fill comes from the coverage kept of it: the same
// pixels as the painter's own fill, over any background, cut by the clip and
// by the bands a tall surface is drawn in.
TEST(Graphics, SmoothedFillsDrawnAgainDrawTheSamePixelsAsTheirPaths)
{
    constexpr int kWidth = 48;
    constexpr int kHeight = 300; // two bands, parted at row 150
    const QRect clip(3, 2, 40, 290);
    // The stripes repeat every five, and one of them is translucent. Each shape thus lies over
    // several backgrounds, which would expose a kept result that holds finished colours instead of
    // coverage.
    const uint32_t stripes[] = {0xFF204060u, 0xFFE0E0D0u, 0x80FF2000u, 0xFF000000u, 0xFF10C040u};
    // Builds a rounded rectangle from four quarter arcs, each in a box of side a, so the corner
    // radius is a / 2. The right and bottom edges lie one short of l + w and t + h: for 1, 10, 44,
    // 20 and a = 6 the right arcs start at 38 and end at 44, and the lower ones end at 29.
    const auto roundRect = [](float l, float t, float w, float h, float a) {
        CGraphicsPath path;
        path.AddArc(l, t, a, a, 180.0f, 90.0f);
        path.AddArc(l + w - a - 1.0f, t, a, a, 270.0f, 90.0f);
        path.AddArc(l + w - a - 1.0f, t + h - a - 1.0f, a, a, 0.0f, 90.0f);
        path.AddArc(l, t + h - a - 1.0f, a, a, 90.0f, 90.0f);
        path.CloseFigure();
        return path;
    };
    for (int round = 0; round < 4; ++round) {
        // Coverage is kept for every surface alike. The last round moves
        // every shape by a fraction of a pixel.
        CSurface surface(kWidth, kHeight);
        const float shift = round == 3 ? 0.25f : 0.0f;
        QImage expected(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
        expected.fill(Qt::transparent);
        QPainter p(&expected);
        {
            CGraphics g(surface);
            for (int y = 0, i = 0; y < kHeight; y += 7, ++i) {
                const uint32_t colour = stripes[i % std::size(stripes)];
                g.FillRectangle(CBrush(colour), {0, static_cast<float>(y), kWidth, 7});
                p.fillRect(QRect(0, y, kWidth, 7), QColor::fromRgba(colour));
            }
            // The stripes are laid down before smoothing, clip and translation are set, so they
            // fill whole rows on both sides and reach the parts that the clip protects afterwards.
            g.SetSmoothingMode(SmoothingMode::HighQuality);
            g.SetClip(CRectF(3, 2, 40, 290));
            p.setClipRect(clip);
            p.setRenderHint(QPainter::Antialiasing, true);
            // This follows the clip so that the clip keeps its whole-pixel edges and only the
            // shapes move by half a pixel.
            p.translate(0.5, 0.5);
            const struct {
                uint32_t colour;
                CGraphicsPath path; // empty: the ellipse
                CRectF ellipse;
            } fills[] = {
                {0xFF3090F0u, roundRect(1 + shift, 10, 44, 20, 6), {}},
                {0x90FFFFFFu, roundRect(6, 140.5f + shift, 30, 22, 9), {}}, // across the bands
                {0xFFF0A000u, {}, {10.3f + shift, 60, 27.4f, 17.8f}},
                {0x60000000u, {}, {-4, 270 + shift, 20, 26}},             // beyond the clip
            };
            for (const auto& f : fills) {
                // An empty path marks an ellipse case, so the two ways of filling, by path and by
                // ellipse, share one table.
                if (f.path.IsEmpty()) {
                    g.FillEllipse(CBrush(f.colour), f.ellipse);
                    QPainterPath path;
                    path.addEllipse(QRectF(f.ellipse.x, f.ellipse.y, f.ellipse.width, f.ellipse.height));
                    p.fillPath(path, QColor::fromRgba(f.colour));
                } else {
                    g.FillPath(CBrush(f.colour), f.path);
                    p.fillPath(f.path.GetImpl().path, QColor::fromRgba(f.colour));
                }
            }
        }
        p.end();
        EXPECT_EQ(DifferingPixels(surface, expected), 0) << "round " << round;
    }
}

TEST(Graphics, LinearGradientShowsEachInterpolationColourAtItsPosition)
{
    CSurface surface(120, 10);
    CGraphics g(surface);
    CBrush brush = CBrush::LinearGradient(CPointF(0, 0), CPointF(100, 0), kBlack, kWhite);
    const uint32_t colours[] = {kRed, kGreen, kBlue};
    const float positions[] = {0.0f, 0.5f, 1.0f};
    // The brush starts as black to white; these colours replace both ends, so any grey in the
    // checks below would mean that the call had no effect.
    ASSERT_TRUE(brush.SetInterpolationColours(colours, positions));
    g.FillRectangle(brush, {0, 0, 100, 10});
    ExpectNear(surface.GetPixel(0, 5), kRed, 3, "start");
    ExpectNear(surface.GetPixel(50, 5), kGreen, 3, "middle");
    // The gradient ends at 100 and this pixel lies at 0.99, which is 98 % of the way from green to
    // blue. About 5 of 255 green remains, hence the wider tolerance.
    ExpectNear(surface.GetPixel(99, 5), kBlue, 8, "end");
    // Position 0.25 is halfway between the stops at 0 and 0.5, so red and green are each about
    // 128.
    ExpectNear(surface.GetPixel(25, 5), 0xFF808000u, 4, "between red and green");
}

// Positions outside 0..1 (a threshold near the end of a level gradient) are
// refused: the brush keeps its own two end colours.
TEST(Graphics, GradientRefusesPositionsOutsideTheUnitRange)
{
    const uint32_t colours[] = {kRed, kRed, 0xFFFFFF00u, kGreen, kGreen};
    // Each row breaks one rule: a position below 0, one above 1, a first position other than 0, a
    // step backwards from 0.6 to 0.4, and a last position short of 1.
    const float bad[][5] = {
        {0.0f, -0.05f, 0.05f, 0.15f, 1.0f},
        {0.0f, 0.85f, 0.95f, 1.05f, 1.0f},
        {0.1f, 0.2f, 0.3f, 0.4f, 1.0f},
        {0.0f, 0.6f, 0.4f, 0.8f, 1.0f},
        {0.0f, 0.2f, 0.3f, 0.4f, 0.9f},
    };
    for (const auto& positions : bad) {
        CBrush brush = CBrush::LinearGradient(CPointF(0, 0), CPointF(0, 100), kBlack, kWhite);
        EXPECT_FALSE(brush.SetInterpolationColours(colours, positions));
        CSurface surface(10, 100);
        CGraphics g(surface);
        g.FillRectangle(brush, {0, 0, 10, 100});
        // A refused call must leave no partial change. Were even the first colour taken over, the
        // top would be red instead of black. The bottom pixel lies at 0.99, so white has lost
        // about 3 of 255 there.
        ExpectNear(surface.GetPixel(5, 0), kBlack, 3, "top");
        ExpectNear(surface.GetPixel(5, 99), kWhite, 4, "bottom");
    }
    CBrush brush = CBrush::LinearGradient(CPointF(0, 0), CPointF(0, 100), kBlack, kWhite);
    const float good[] = {0.0f, 0.3f, 0.4f, 0.5f, 1.0f};
    EXPECT_TRUE(brush.SetInterpolationColours(colours, good));
    EXPECT_FALSE(brush.SetInterpolationColours(std::span(colours, 2), good)); // counts differ
}

TEST(Graphics, TriangularBlendPutsTheEndColourAtTheFocus)
{
    CSurface surface(10, 101);
    CGraphics g(surface);
    CBrush brush =
        CBrush::LinearGradient(CRectF(0, 0, 10, 100), 0xFF282828u, 0xFF505050u, LinearGradientMode::Vertical);
    // With the focus at 0.5 the colour runs from the first to the second over the first half and
    // back over the other. Row 50 therefore shows 0xFF505050, and row 99 is only 2 % of the way
    // from the first colour, less than one step of a channel.
    brush.SetBlendTriangularShape(0.5f);
    g.FillRectangle(brush, {0, 0, 10, 100});
    ExpectNear(surface.GetPixel(5, 0), 0xFF282828u, 2, "top");
    ExpectNear(surface.GetPixel(5, 50), 0xFF505050u, 2, "middle");
    ExpectNear(surface.GetPixel(5, 99), 0xFF282828u, 2, "bottom");
}

TEST(Graphics, InsetPenStaysInsideTheShape)
{
    CSurface surface(40, 40);
    CGraphics g(surface);
    g.FillRectangle(CBrush(kBlack), {0, 0, 40, 40});
    CPen pen(kWhite, 3);
    pen.alignment = PenAlignment::Inset;
    g.DrawRectangle(pen, {10, 10, 20, 20});
    // The rectangle spans 10..30; its pixels 10..29 take the fill rule of
    // the stroke band [10, 13].
    EXPECT_EQ(surface.GetPixel(9, 20), kBlack);
    EXPECT_EQ(surface.GetPixel(11, 20), kWhite);
    EXPECT_EQ(surface.GetPixel(20, 20), kBlack);
    // The band on the right is [27, 30], so column 28 is inside it and column 31 lies beyond the
    // shape.
    EXPECT_EQ(surface.GetPixel(28, 20), kWhite);
    EXPECT_EQ(surface.GetPixel(31, 20), kBlack);
    EXPECT_EQ(surface.GetPixel(20, 9), kBlack);
    EXPECT_EQ(surface.GetPixel(20, 31), kBlack);

    // A centred pen of the same width reaches outside.
    CSurface centred(40, 40);
    CGraphics c(centred);
    // This stroke lies half on each side of its outline and spans 8.5 to 11.5 on the left, so
    // column 9 is white here where the inset pen left it black.
    c.DrawRectangle(CPen(kWhite, 3), {10, 10, 20, 20});
    EXPECT_EQ(centred.GetPixel(9, 20), kWhite);

    // Inset applies to closed figures only; a path with an open one is
    // stroked on its centre line.
    CGraphicsPath open;
    open.AddLine(5, 35, 35, 35);
    open.AddRectangle({5, 2, 30, 5});
    // The pen still asks for inset, but the path holds an open line. That line spans 33.5 to 36.5,
    // which includes row 36. The closed rectangle in the same path is centred as well: its top
    // edge spans 0.5 to 3.5 and reaches row 1, which an inset stroke starting at 2 would not.
    c.DrawPath(pen, open);
    EXPECT_EQ(centred.GetPixel(20, 36), kWhite);
    EXPECT_EQ(centred.GetPixel(20, 1), kWhite);
}

TEST(Graphics, ClipsCombineAndRestore)
{
    CSurface surface(40, 40);
    CGraphics g(surface);
    g.SetDeviceClip(0, 0, 20, 40);
    g.SetClip(CRectF(10, 0, 30, 40)); // graphics clip 10..40, device 0..20
    // The fill asks for the whole surface, so the pixels show the clips alone. Both apply at once:
    // column 9 fails the graphics clip and column 20 the device clip.
    g.FillRectangle(CBrush(kRed), {0, 0, 40, 40});
    EXPECT_EQ(surface.GetPixel(9, 5), 0u);
    EXPECT_EQ(surface.GetPixel(10, 5), kRed);
    EXPECT_EQ(surface.GetPixel(19, 5), kRed);
    EXPECT_EQ(surface.GetPixel(20, 5), 0u);

    const CClipRegion saved = g.GetClip();
    g.TranslateTransform(5, 5); // the saved clip stays in pixels
    g.IntersectClip(CRectF(0, 20, 100, 100)); // now 10..20 x 25..40
    // Moved by 5, 5 this rectangle is 0 to 40 in pixels, the whole surface again. Row 24 keeps its
    // red and row 25 turns green, since the clip's top edge at 20 was moved by the same 5.
    g.FillRectangle(CBrush(kGreen), {-5, -5, 40, 40});
    EXPECT_EQ(surface.GetPixel(15, 24), kRed);
    EXPECT_EQ(surface.GetPixel(15, 25), kGreen);
    g.SetClip(saved);
    g.ResetTransform();
    // With the saved clip back, row 3 can be drawn again, which the narrower clip starting at row
    // 25 did not allow. Column 5 stays clear because the saved clip still begins at column 10.
    g.FillRectangle(CBrush(kBlue), {0, 0, 40, 10});
    EXPECT_EQ(surface.GetPixel(12, 3), kBlue);
    EXPECT_EQ(surface.GetPixel(5, 3), 0u);

    g.ResetClip();
    g.ResetDeviceClip();
    // Both resets are needed here: the graphics clip kept column 0 out, and the device clip column
    // 39.
    g.FillRectangle(CBrush(kWhite), {0, 38, 40, 2});
    EXPECT_EQ(surface.GetPixel(0, 39), kWhite);
    EXPECT_EQ(surface.GetPixel(39, 39), kWhite);

    g.SetClip(CRectF(0, 0, 5, 5));
    g.IntersectClip(CRectF(30, 30, 5, 5)); // nothing in common: nothing drawn
    // An empty clip has to differ from having no clip at all; if it were taken for none, this fill
    // would turn the whole surface black.
    g.FillRectangle(CBrush(kBlack), {0, 0, 40, 40});
    EXPECT_EQ(surface.GetPixel(12, 3), kBlue);
    EXPECT_EQ(surface.GetPixel(2, 2), 0u);
    EXPECT_EQ(surface.GetPixel(32, 32), 0u);
}

TEST(Graphics, PathClipCutsAnEllipse)
{
    CSurface surface(40, 40);
    CGraphics g(surface);
    CGraphicsPath circle;
    // The circle has its centre at 19.5, 19.5 and a radius of 19.5. Pixel 1, 1 lies about 26 from
    // that centre and so does 38, 38, which puts both outside, although they are within the
    // bounding box.
    circle.AddEllipse({0, 0, 39, 39});
    g.SetClip(circle);
    g.FillRectangle(CBrush(kRed), {0, 0, 40, 40});
    EXPECT_EQ(surface.GetPixel(20, 20), kRed);
    EXPECT_EQ(surface.GetPixel(1, 1), 0u);
    EXPECT_EQ(surface.GetPixel(38, 38), 0u);
}

TEST(Graphics, RotationTurnsAboutTheTranslatedOrigin)
{
    CSurface surface(60, 60);
    CGraphics g(surface);
    g.TranslateTransform(30, 10);
    g.RotateTransform(90); // x runs down, y runs left
    // A point x, y lands at 30 - y, 10 + x, so the rectangle covers columns 24 to 30 and rows 10
    // to 40. Pixel 40, 12 would be red if the shape had only been moved and not turned, and 27, 45
    // lies below its end.
    g.FillRectangle(CBrush(kRed), {0, 0, 30, 6});
    EXPECT_EQ(surface.GetPixel(27, 25), kRed);
    EXPECT_EQ(surface.GetPixel(40, 12), 0u);
    EXPECT_EQ(surface.GetPixel(27, 45), 0u);
    g.ResetTransform();
    // Drawn at its own coordinates, which shows that the reset removed both the rotation and the
    // translation.
    g.FillRectangle(CBrush(kBlue), {50, 50, 5, 5});
    EXPECT_EQ(surface.GetPixel(52, 52), kBlue);
}

TEST(Graphics, ImageDrawsStretchedWithAnAlphaFactor)
{
    CSurface source(4, 4);
    {
        CGraphics s(source);
        s.FillRectangle(CBrush(kRed), {0, 0, 4, 4});
    }
    const std::string path = TempFilePath("red.png");
    ASSERT_TRUE(WriteSolidPng(path, 4, 4, kRed));
    const CBitmapHandle red = CBitmapHandle::FromFile(path);
    // The file is deleted before anything is drawn, so the pixels have to come from the handle and
    // not from a later read.
    std::remove(path.c_str());
    ASSERT_FALSE(red.IsNull());

    CSurface surface(40, 20);
    CGraphics g(surface);
    g.FillRectangle(CBrush(kWhite), {0, 0, 20, 20});
    g.DrawImage(red, {0, 0, 20, 20}, 0.3f);
    // The right half is still transparent. There the result has an alpha of 0.3 * 255, about 77,
    // and a full red of 255, since colours are read without the alpha multiplied in. Over white,
    // green and blue fall to 0.7 * 255, about 179 or 0xB3.
    g.DrawImage(red, {20, 0, 20, 20}, 0.3f);
    // 30 % red over white, and over nothing.
    ExpectNear(surface.GetPixel(10, 10), 0xFFFFB3B3u, 2, "over white");
    EXPECT_NEAR(Alpha(surface.GetPixel(30, 10)), 77, 2);
    EXPECT_NEAR(Red(surface.GetPixel(30, 10)), 255, 2);

    // A factor of 0 and a null bitmap must both leave the pixels as they are.
    g.DrawImage(red, {0, 0, 40, 20}, 0.0f);
    g.DrawImage(CBitmapHandle(), {0, 0, 40, 20});
    ExpectNear(surface.GetPixel(10, 10), 0xFFFFB3B3u, 2, "unchanged");
}

// A bitmap taken from a surface copies as the surface does, and keeps the
// pixels it was taken with.
TEST(Graphics, SurfaceAndBitmapCopiesIgnoreTheGraphicsClipButNotTheDeviceClip)
{
    CSurface grid(10, 10);
    {
        CGraphics s(grid);
        // Half-transparent red tells a copy from a blend: copied over white it stays 0x80FF0000,
        // while blending would give an opaque pink.
        s.FillRectangle(CBrush(0x80FF0000u), {0, 0, 10, 10});
    }
    const CBitmapHandle pixels = CBitmapHandle::FromSurface(grid);
    CSurface other(10, 10);
    {
        CGraphics s(other);
        s.FillRectangle(CBrush(0xFF0000FFu), {0, 0, 10, 10});
    }
    // Taken between two fills of the same surface, so it has to stay blue after the surface turns
    // green.
    const CBitmapHandle before = CBitmapHandle::FromSurface(other);
    {
        CGraphics s(other);
        s.FillRectangle(CBrush(0xFF00FF00u), {0, 0, 10, 10});
    }
    EXPECT_EQ(before.GetPixel(3, 3), 0xFF0000FFu) << "later drawing leaves the bitmap";

    using Copy = std::function<void(CGraphics&, int, int, int, int, int, int)>;
    // Both ways of copying take the same arguments and so go through the same checks.
    const std::pair<const char*, Copy> copies[] = {
        {"surface", [&](CGraphics& g, int sx, int sy, int w, int h, int dx, int dy) { g.CopySurface(grid, sx, sy, w, h, dx, dy); }},
        {"bitmap", [&](CGraphics& g, int sx, int sy, int w, int h, int dx, int dy) { g.CopyBitmap(pixels, sx, sy, w, h, dx, dy); }},
    };
    for (const auto& [what, copy] : copies) {
        SCOPED_TRACE(what);
        CSurface surface(30, 30);
        CGraphics g(surface);
        g.FillRectangle(CBrush(kWhite), {0, 0, 30, 30});
        // The graphics clip leaves a single pixel, so nearly nothing would arrive if copies obeyed
        // it. The device clip ends at column 15 and cuts the copy, which is meant for columns 10
        // to 19.
        g.SetClip(CRectF(0, 0, 1, 1));
        g.SetDeviceClip(0, 0, 15, 30);
        copy(g, 0, 0, 10, 10, 10, 10);
        EXPECT_EQ(surface.GetPixel(12, 12), 0x80FF0000u); // copied, not blended
        EXPECT_EQ(surface.GetPixel(16, 12), kWhite);      // outside the device clip
        EXPECT_EQ(surface.GetPixel(5, 5), kWhite);
        // From 5, 5 the source has only 5 by 5 pixels left of the 100 by 100 asked for. They land
        // on columns 0 to 4 and rows 20 to 24, so row 22 is copied and row 26 keeps its white.
        copy(g, 5, 5, 100, 100, 0, 20); // cut to the source
        EXPECT_EQ(surface.GetPixel(2, 22), 0x80FF0000u);
        EXPECT_EQ(surface.GetPixel(2, 26), kWhite);
    }
}

// Arc angles are true angles on an ellipse: 45 degrees ends on the diagonal
// ray from the centre, not at the parameter angle.
TEST(GraphicsPath, ArcsUseTrueAnglesOnEllipses)
{
    CGraphicsPath path;
    path.AddArc(0, 0, 100, 40, 0, 45);
    const CRectF bounds = path.GetBounds();
    // The ellipse has half-axes 50 and 20 about the centre 50, 20. On the 45-degree ray x and y
    // are equal, so their length is 1 / sqrt(1/2500 + 1/400), about 18.57, and the arc ends at
    // 38.57. Taking 45 as the parameter angle would end it at 20 + 20 * sin(45), about 34.14, far
    // outside the tolerance.
    const double expected = 20.0 + 1.0 / std::sqrt(1.0 / 2500.0 + 1.0 / 400.0);
    EXPECT_NEAR(bounds.GetBottom(), expected, 0.05);
    EXPECT_NEAR(bounds.GetRight(), 100.0, 0.01);

    CGraphicsPath corners; // zero-sized arcs are their points
    corners.AddArc(10, 10, 0, 0, 180, 90);
    corners.AddArc(30, 10, 0, 0, 270, 90);
    corners.AddArc(30, 20, 0, 0, 0, 90);
    corners.CloseFigure();
    // The three points 10, 10 and 30, 10 and 30, 20 span a box 20 wide and 10 high.
    EXPECT_EQ(corners.GetBounds(), CRectF(10, 10, 20, 10));

    CGraphicsPath bad;
    // A negative width adds nothing to the path, not even a starting point.
    bad.AddArc(0, 0, -4, 10, 0, 90);
    EXPECT_TRUE(bad.IsEmpty());
}

TEST(Graphics, TextNeedsARunningApplication)
{
    // Holds only while the process has no application object. The face name is one that the text
    // tests further down do find, so it is the missing application that makes the font invalid.
    // Drawing with such a font leaves no ink, and measuring gives an empty rectangle.
    const CFontHandle font = CFontHandle::Create("Oxygen", 12.0f, FontStyleRegular);
    EXPECT_FALSE(font.IsValid());
    EXPECT_FALSE(CFontHandle::FromLogFont(CLogFont{}).IsValid());
    CSurface surface(50, 20);
    CGraphics g(surface);
    g.DrawString("Text", font, {0, 0, 50, 20}, {}, CBrush(kRed));
    EXPECT_TRUE(FindInk(surface, 0u).IsEmpty());
    EXPECT_EQ(g.MeasureString("Text", font, {0, 0, 50, 20}, {}), CRectF());
}

// Groups the tests that need working fonts and takes their setup from GuiTest.
class GraphicsText : public GuiTest
{
};

TEST_F(GraphicsText, OxygenIsTheInstalledSansFace)
{
    EXPECT_TRUE(CFontHandle::IsFaceInstalled("Oxygen"));
    EXPECT_FALSE(CFontHandle::IsFaceInstalled("No Such Face 123"));
    // The name asked for and the family found differ: Oxygen is answered by Oxygen-Sans. The next
    // lines show that Create does not substitute, so an unknown face or a size of 0 gives an
    // invalid handle.
    EXPECT_EQ(CFontHandle::Create("Oxygen", 13.0f, FontStyleRegular).GetFamily(), "Oxygen-Sans");
    EXPECT_FALSE(CFontHandle::Create("No Such Face 123", 13.0f, FontStyleRegular).IsValid());
    EXPECT_FALSE(CFontHandle::Create("Oxygen", 0.0f, FontStyleRegular).IsValid());

    CLogFont missing;
    // A negative height in a logical font means the size of the em square, so -13 asks for 13
    // pixels. FromLogFont, unlike Create, falls back to the generic sans serif face when the name
    // is unknown, and it keeps the size.
    missing.height = -13;
    std::wcscpy(missing.faceName, L"No Such Face 123");
    const CFontHandle fallback = CFontHandle::FromLogFont(missing);
    EXPECT_TRUE(fallback.IsValid());
    EXPECT_EQ(fallback.GetFamily(), CFontHandle::CreateGenericSansSerif(13.0f, FontStyleRegular).GetFamily());
    EXPECT_FLOAT_EQ(fallback.GetEmPixels(), 13.0f);
}

// Fonts asked for again are the font made the first time, for that face,
// size and style alone; sizes that make no font make none however often
// asked for, and whatever was made before.
TEST_F(GraphicsText, FontsAskedForAgainAreTheOnesMadeForThatSizeAndStyle)
{
    const CFontHandle first = CFontHandle::Create("Oxygen", 12.0f, FontStyleRegular);
    ASSERT_TRUE(first.IsValid());
    EXPECT_EQ(CFontHandle::Create("Oxygen", 12.0f, FontStyleRegular).GetImpl().font, first.GetImpl().font);
    EXPECT_NE(CFontHandle::Create("Oxygen", 12.0f, FontStyleBold).GetImpl().font, first.GetImpl().font);
    // Half a pixel more must give another font; a lookup that rounded sizes to whole numbers would
    // return the first one.
    EXPECT_NE(CFontHandle::Create("Oxygen", 12.5f, FontStyleRegular).GetImpl().font, first.GetImpl().font);
    EXPECT_FALSE(CFontHandle::Create("No Such Face 123", 12.0f, FontStyleRegular).IsValid());
    // Each size is asked for twice, because the second request could find something the first had
    // left behind. NaN is the awkward one: it equals nothing, itself included, so ordinary
    // comparisons do not sort it out.
    for (float bad : {std::nanf(""), INFINITY, -12.0f, 0.0f})
        for (int round = 0; round < 2; ++round)
            EXPECT_FALSE(CFontHandle::Create("Oxygen", bad, FontStyleRegular).IsValid()) << bad;
}

TEST_F(GraphicsText, StringIsClippedToItsLayoutUnlessAskedNotTo)
{
    const CFontHandle font = CFontHandle::Create("Oxygen", 20.0f, FontStyleRegular);
    ASSERT_TRUE(font.IsValid());
    CStringFormat format;
    format.noWrap = true;
    for (bool noClip : {false, true}) {
        CSurface surface(200, 40);
        CGraphics g(surface);
        format.noClip = noClip;
        // The layout runs from column 10 to 50 and the text is longer than that. Wrapping is off,
        // so the text stays on one line and is either cut at 50 or goes on past 60.
        g.DrawString("A long line of text", font, {10, 5, 40, 30}, format, CBrush(kWhite));
        const InkBox ink = FindInk(surface, 0u);
        ASSERT_FALSE(ink.IsEmpty());
        EXPECT_GE(ink.left, 10);
        if (noClip)
            EXPECT_GT(ink.right, 60);
        else
            EXPECT_LT(ink.right, 50);
    }
    CSurface surface(10, 10);
    CGraphics g(surface);
    // The layout is far wider than the text here, and the box has to be that of the line itself,
    // lower than the 40 rows offered.
    const CRectF box = g.MeasureString("Wide text", font, {0, 0, 300, 40}, format);
    EXPECT_GT(box.width, 40.0f);
    EXPECT_LT(box.height, 40.0f);
}

// Strings drawn one after the other each keep their own font, from one
// redraw to the next: the fonts a drawing thread keeps, and the painter's
// font set only on a change, draw what each string alone would.
TEST_F(GraphicsText, StringsInTurnEachDrawInTheirOwnFont)
{
    // The first and third fonts are equal with a bold one between them, so the painter has to
    // leave a font and come back to it.
    const CFontHandle fonts[] = {CFontHandle::Create("Oxygen", 9.0f, FontStyleRegular),
                                 CFontHandle::Create("Oxygen", 21.0f, FontStyleBold),
                                 CFontHandle::Create("Oxygen", 9.0f, FontStyleRegular),
                                 CFontHandle::Create("Oxygen", 14.0f, FontStyleItalic)};
    // Rows start at 2, 32, 62 and 92 and are 28 high, so the strings do not share rows and each
    // can be compared separately.
    const auto row = [](size_t i) { return CRectF(2, 2 + 30.0f * static_cast<float>(i), 150, 28); };
    CStringFormat format;
    format.noWrap = true;
    CSurface together(160, 130);
    // The pixel read at the end of each pass has the drawing so far carried out, so the fonts are
    // gone through in three separate redraws.
    for (int redraw = 0; redraw < 3; ++redraw) {
        CGraphics g(together);
        g.FillRectangle(CBrush(kBlack), {0, 0, 160, 130});
        for (size_t i = 0; i < std::size(fonts); ++i)
            g.DrawString("Agile 42", fonts[i], row(i), format, CBrush(kWhite));
        (void)together.GetPixel(0, 0);
    }
    for (size_t i = 0; i < std::size(fonts); ++i) {
        // The string is drawn at the same place as in the shared surface, since its position
        // affects how glyphs fall on the pixels. Only its own rows are compared, because the
        // others are empty here.
        CSurface alone(160, 130);
        {
            CGraphics g(alone);
            g.FillRectangle(CBrush(kBlack), {0, 0, 160, 130});
            g.DrawString("Agile 42", fonts[i], row(i), format, CBrush(kWhite));
        }
        int differing = 0;
        for (int y = static_cast<int>(row(i).y); y < static_cast<int>(row(i).y + row(i).height); ++y)
            for (int x = 0; x < 160; ++x)
                differing += together.GetPixel(x, y) != alone.GetPixel(x, y);
        EXPECT_EQ(differing, 0) << "string " << i;
    }
}

namespace {

// Many small and a few sweeping operations of every kind. Read after each
// cell, the surface gets them in small batches that need no other thread.
void DrawBusyScene(CGraphics& g, const CBitmapHandle& image, const CSurface& other, const CFontHandle& font,
                   const CSurface* readEachCell)
{
    constexpr int kCell = 24;
    CStringFormat centred;
    centred.alignment = StringAlignment::Center;
    centred.lineAlignment = StringAlignment::Center;
    centred.noWrap = true;
    for (int y = 0; y < 480; y += kCell)
        for (int x = 0; x < 480; x += kCell) {
            const float fx = static_cast<float>(x);
            const float fy = static_cast<float>(y);
            // Numbers the cells row by row, 20 to a row: x = 48 and y = 24 give 2 + 20 = 22. The
            // remainders of this number decide which cells get hard edges, clips, images and text,
            // so the mix varies but is the same in every run.
            const int i = x / kCell + y / kCell * 20;
            g.SetSmoothingMode(i % 3 ? SmoothingMode::AntiAlias : SmoothingMode::None);
            CBrush gradient = CBrush::LinearGradient(CRectF(fx, fy, 20, 20), 0xFF2080FFu, 0xFF102040u,
                                                     LinearGradientMode::Vertical);
            CGraphicsPath round;
            round.AddArc(fx + 1, fy + 1, 8, 8, 180, 90);
            round.AddArc(fx + 13, fy + 1, 8, 8, 270, 90);
            round.AddArc(fx + 13, fy + 13, 8, 8, 0, 90);
            round.AddArc(fx + 1, fy + 13, 8, 8, 90, 90);
            round.CloseFigure();
            g.FillPath(gradient, round);
            CPen inset(0x80FFFFFFu, 2);
            inset.alignment = PenAlignment::Inset;
            g.DrawPath(inset, round);
            if (i % 4 == 0) {
                // The ellipse starts four rows above its cell and would spill into the neighbour;
                // the path clip holds it inside the rounded shape. The clip is reset at once,
                // since the following strokes are meant to reach beyond it.
                g.SetClip(round);
                g.FillEllipse(CBrush(0xC0FF8000u), {fx + 4, fy - 4, 20, 20});
                g.ResetClip();
            }
            CPen wide(0xFF00C000u, 3);
            wide.cap = LineCap::Round;
            g.DrawArc(wide, {fx + 4, fy + 4, 16, 16}, 135, 270);
            g.DrawLine(CPen(0xFFFFFFFFu, 1), fx + 12, fy + 12, fx + 12 + 10 * std::sin(i * 0.3f),
                       fy + 12 - 10 * std::cos(i * 0.3f));
            const CPointF tri[] = {{fx + 2, fy + 22}, {fx + 8, fy + 16}, {fx + 14, fy + 22}};
            g.FillPolygon(CBrush(0x804000FFu), tri);
            g.DrawBezier(CPen(0xFFFF00FFu, 1), {fx, fy + 20}, {fx + 8, fy}, {fx + 16, fy + 24}, {fx + 24, fy + 4});
            if (i % 5 == 0) {
                g.TranslateTransform(fx + 12, fy + 12);
                // The angle grows with the cell number, 35 degrees for cell 5 and 70 for cell 10.
                // The transform has to be reset afterwards, because all cells use absolute
                // coordinates.
                g.RotateTransform(static_cast<float>(i * 7));
                g.DrawImage(image, {-6, -6, 12, 12}, 0.7f);
                g.DrawRectangle(CPen(0xFF000000u, 1), {-8, -8, 16, 16});
                g.ResetTransform();
            }
            if (i % 7 == 0)
                g.DrawString(std::to_string(i), font, {fx, fy, 24, 24}, centred, CBrush(0xFFFFFF00u));
            if (readEachCell)
                readEachCell->GetPixel(x, y);
        }
    // Sweeping ones, across every band.
    g.SetSmoothingMode(SmoothingMode::AntiAlias);
    g.SetDeviceClip(10, 10, 470, 470);
    g.DrawEllipse(CPen(0xFFFF0000u, 5), {20, 20, 440, 440});
    g.DrawLine(CPen(0xFF00FFFFu, 2), 0, 0, 480, 480);
    g.FillRectangle(CBrush(0x40FFFFFFu), {100.5f, 3.25f, 50, 470});
    g.CopySurface(other, 0, 0, 60, 300, 400, 90);
    CStringFormat loose;
    loose.noClip = true;
    // A rectangle without size gives a starting point and no width, so the text runs on freely
    // until the device clip ends it.
    g.DrawString("Unclipped text across the panel", font, {30, 235, 0, 0}, loose, CBrush(0xFFFFFFFFu));
    g.ResetDeviceClip();
}

} // namespace

// A redraw's pixels do not depend on how it was batched or where it ran: one
// batch shared out over bands of rows on other threads, and the same drawing
// in small batches from a thread of that pool, which plays them where they
// stand, come out the same.
TEST_F(GraphicsText, ARedrawSharedOutInBandsMatchesOneDrawnInSmallBatches)
{
    const CFontHandle font = CFontHandle::Create("Oxygen", 11.0f, FontStyleRegular);
    ASSERT_TRUE(font.IsValid());
    const std::string path = TempFilePath("band.png");
    ASSERT_TRUE(WriteSolidPng(path, 6, 6, 0xFF20C040u));
    const CBitmapHandle image = CBitmapHandle::FromFile(path);
    std::remove(path.c_str());
    ASSERT_FALSE(image.IsNull());
    CSurface other(60, 300);
    {
        // Runs from translucent red to opaque blue, so copied rows differ from each other and a
        // copy placed one row off would show.
        CGraphics o(other);
        o.FillRectangle(CBrush::LinearGradient(CRectF(0, 0, 60, 300), 0x80FF0000u, 0xFF0000FFu,
                                               LinearGradientMode::Vertical),
                        {0, 0, 60, 300});
    }

    CSurface whole(480, 480);
    CSurface banded(480, 480);
    // Handed over in terms the thread checker sees, unlike Qt's own.
    static std::atomic<bool> ready{false};
    std::binary_semaphore done{0};
    // The task refers to this test's local variables, so the test must not go on past the wait
    // below until the task has finished drawing.
    std::function<void()> task = [&] {
        (void)ready.load(std::memory_order_acquire);
        CGraphics w(whole);
        DrawBusyScene(w, image, other, font, &whole);
        // The sweeping operations come after the last cell and may still be waiting. This read has
        // them drawn on the pool thread before the semaphore reports the surface as ready.
        whole.GetPixel(0, 0);
        done.release();
    };
    ready.store(true, std::memory_order_release);
    QThreadPool::globalInstance()->start(std::move(task));
    // Waiting here also keeps the two scenes apart in time, although they share the image, the
    // copied surface and the font.
    done.acquire();
    {
        CGraphics b(banded);
        // No surface is passed for reading, so nothing breaks the scene into small batches as in
        // the first drawing.
        DrawBusyScene(b, image, other, font, nullptr);
    }
    int differing = 0;
    // Names the first five differing pixels and merely counts the rest. The counter is raised
    // inside the condition, after the comparison, so equal pixels do not add to it.
    for (int y = 0; y < 480; ++y)
        for (int x = 0; x < 480; ++x)
            if (whole.GetPixel(x, y) != banded.GetPixel(x, y) && ++differing <= 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << whole.GetPixel(x, y) << " against "
                              << banded.GetPixel(x, y);
    EXPECT_EQ(differing, 0);
    // Two blank surfaces would match as well, so something must have been drawn.
    EXPECT_FALSE(FindInk(banded, 0u).IsEmpty());
    // The threads that drew keep their fonts: the pool lets none of them go.
    EXPECT_LT(QThreadPool::globalInstance()->expiryTimeout(), 0);
}

// Strings are laid out once and drawn again from the kept layout: every
// redraw gives the pixels of the painter's own drawText, whatever the
// alignment, wrapping, clipping and line breaks, and a string kept for one
// rectangle or font is not drawn from it in another.
TEST_F(GraphicsText, StringsDrawnAgainDrawTheSamePixelsAsDrawText)
{
    constexpr int kWidth = 420;
    constexpr int kHeight = 260;
    constexpr uint32_t kBackground = 0xFF141464u;
    const CFontHandle small = CFontHandle::Create("Oxygen", 9.0f, FontStyleRegular);
    const CFontHandle bold = CFontHandle::Create("Oxygen", 13.0f, FontStyleBold);
    const CFontHandle large = CFontHandle::Create("Oxygen", 20.0f, FontStyleItalic);
    ASSERT_TRUE(small.IsValid() && bold.IsValid() && large.IsValid());
    const auto format = [](StringAlignment h, StringAlignment v, bool noWrap, bool noClip) {
        CStringFormat f(h, v);
        f.noWrap = noWrap;
        f.noClip = noClip;
        return f;
    };
    using A = StringAlignment;
    const struct {
        std::string text;
        const CFontHandle* font;
        CRectF rect;
        CStringFormat format;
        // These spell out what the format should come to: the two alignments, word wrap unless
        // noWrap is set, and no clipping when noClip is set.
        int flags; // what the painter is asked for
    } cases[] = {
        {"-3.5 dB", &small, {10.5f, 7.25f, 40, 20}, format(A::Center, A::Center, true, false),
         Qt::AlignHCenter | Qt::AlignVCenter},
        {"Mute", &small, {60, 4, 30, 18}, format(A::Center, A::Center, true, false), Qt::AlignHCenter | Qt::AlignVCenter},
        {"Mute", &small, {60, 24, 30, 24}, format(A::Center, A::Center, true, false), Qt::AlignHCenter | Qt::AlignVCenter},
        {"Mute", &small, {95, 4, 70, 30}, format(A::Center, A::Center, true, false), Qt::AlignHCenter | Qt::AlignVCenter},
        {"Mute", &bold, {170, 4, 70, 30}, format(A::Center, A::Center, true, false), Qt::AlignHCenter | Qt::AlignVCenter},
        {"Right  ", &bold, {250, 2.5f, 90, 32}, format(A::Far, A::Far, true, false), Qt::AlignRight | Qt::AlignBottom},
        {"Two\nlines", &small, {345, 2, 70, 40}, format(A::Center, A::Center, false, false),
         Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap},
        {"A long line that wraps at its words", &bold, {4, 50, 90, 40}, format(A::Near, A::Center, false, false),
         Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap},
        {"A long line of text", &large, {100, 50, 80, 30}, format(A::Near, A::Near, true, false),
         Qt::AlignLeft | Qt::AlignTop},
        {"A long line of text", &large, {100, 90, 80, 30}, format(A::Near, A::Near, true, true),
         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip},
        {"tab\there\rand", &small, {300, 50, 110, 20}, format(A::Far, A::Near, true, false), Qt::AlignRight | Qt::AlignTop},
        {"Centred words that wrap in turn", &small, {300, 80, 60, 60}, format(A::Center, A::Far, false, false),
         Qt::AlignHCenter | Qt::AlignBottom | Qt::TextWordWrap},
        {"Unbounded", &bold, {20, 150, 0, 0}, format(A::Center, A::Center, true, false),
         Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip},
        {"-3.5 dB", &large, {150.75f, 160.5f, 120, 40}, format(A::Far, A::Center, true, false),
         Qt::AlignRight | Qt::AlignVCenter},
    };
    QImage expected(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // Text comes out in a size that depends on the resolution of what it is drawn on, so the image
    // gets the reference one before the painter starts.
    platform::SetReferenceResolution(expected);
    expected.fill(QColor::fromRgba(kBackground));
    {
        // No half-pixel translation is set here, unlike for the smoothed shapes: text rectangles
        // go to the painter as they are given.
        QPainter p(&expected);
        p.setPen(QPen(QBrush(Qt::white), 0.0));
        for (const auto& c : cases) {
            p.setFont(c.font->GetImpl().font);
            const QRectF rect(c.rect.x, c.rect.y, c.rect.width, c.rect.height);
            // A default QSizeF is invalid, -1 by -1, and not 0 by 0, so the unbounded case hands
            // over a corner and no area.
            p.drawText(c.rect.width > 0 ? rect : QRectF(rect.topLeft(), QSizeF()), c.flags,
                       QString::fromStdString(c.text));
        }
    }
    CSurface surface(kWidth, kHeight);
    // One reference serves all rounds. The first round has to lay the strings out and the later
    // ones may use what was kept; the opaque fill removes the previous round's text, whose
    // smoothed edges would otherwise grow heavier.
    for (int round = 0; round < 3; ++round) {
        {
            CGraphics g(surface);
            g.FillRectangle(CBrush(kBackground), {0, 0, kWidth, kHeight});
            for (const auto& c : cases)
                g.DrawString(c.text, *c.font, c.rect, c.format, CBrush(kWhite));
        }
        EXPECT_EQ(DifferingPixels(surface, expected), 0) << "round " << round;
    }
}
