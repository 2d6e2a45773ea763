// Paints the program's pictures at build time and writes them, with the Qt
// resource list that names each by its number, into the given folder. All of
// the artwork is drawn here.
#include <QFile>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QLinearGradient>
#include <QRadialGradient>
#include <QTextStream>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include <png.h>

namespace {

using Painter = std::function<void(QPainter&, int w, int h)>;

// One output picture. The file is its name on disk, while kind and id together form the alias it
// gets in the resource list, such as png/4063. The painter receives the same width and height that
// the image is created with.
struct Picture {
    const char* kind; // "png" or "bitmap": the two resource types
    int id;
    std::string file;
    int width;
    int height;
    Painter paint;
};

// These colours are shared between groups of pictures, so a change spreads: kGreen is a filter
// icon fill, the online mark and the plus badge alike.
const QColor kWhite(255, 255, 255);
const QColor kGrey(150, 150, 150);
const QColor kDark(24, 24, 24);
const QColor kGreen(46, 184, 74);
const QColor kPink(222, 70, 142);
const QColor kBlue(90, 170, 240);
const QColor kAmber(255, 170, 40);
const QColor kRed(220, 40, 40);
const QColor kYellow(230, 210, 40);

// Sized in pixels rather than points, so the lettering does not depend on the screen's resolution.
// The size is rounded to a whole pixel: 30.4 gives 30.
QFont LabelFont(double pixels, bool bold = true)
{
    QFont font(QStringLiteral("Oxygen-Sans"));
    font.setPixelSize(static_cast<int>(std::lround(pixels)));
    font.setBold(bold);
    return font;
}

// ---- filter type icons: 80 x 80 rounded squares with the response shape ----

using Response = std::function<double(double)>; // x 0..1 -> height 0..1, 0.5 is 0 dB

// A bump that is 1 at the centre and falls off equally on both sides; one width away it is 1/e,
// about 0.37. The width must not be 0.
double Bell(double x, double centre, double width)
{
    const double u = (x - centre) / width;
    return std::exp(-u * u);
}

// A smooth rise from 0 to 1 that passes 0.5 at the given place; a smaller width makes it steeper.
// With at 0.45 and width 0.06, x 0.39 gives about 0.27 and x 0.51 about 0.73.
double Step(double x, double at, double width)
{
    return 1.0 / (1.0 + std::exp(-(x - at) / width));
}

// Makes the painter of one filter icon. A valid fill gives a coloured face with dark ink, an
// invalid one a hollow face with white ink. Letters take precedence over the curve and the
// response is then not called, so it may be null; with empty letters it must be callable.
Painter FilterIcon(const QColor& fill, const Response& response, const QString& letters)
{
    // Captured by value, because the painter runs later, when the arguments no longer exist.
    return [fill, response, letters](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        // The 3-pixel outline reaches 1.5 pixels beyond this rectangle, so the inset of 2 keeps it
        // within the image.
        const QRectF face(2.0, 2.0, w - 4.0, h - 4.0);
        // Without a fill the painter keeps its initial empty brush, and the inside of the icon
        // stays transparent.
        if (fill.isValid())
            p.setBrush(fill);
        p.setPen(QPen(kWhite, 3.0));
        p.drawRoundedRect(face, 14.0, 14.0);
        const QColor ink = fill.isValid() ? kDark : kWhite;
        if (!letters.isEmpty()) {
            p.setPen(ink);
            p.setFont(LabelFont(h * 0.38));
            p.drawText(face, Qt::AlignCenter, letters);
            return;
        }
        // On an 80-pixel icon the plot runs from 14 to 66 across and from 18 to 62 down.
        const QRectF plot = face.adjusted(12.0, 16.0, -12.0, -16.0);
        QPainterPath curve;
        // 65 points, both ends included, joined by straight pieces short enough to look like a
        // curve.
        for (int i = 0; i <= 64; ++i) {
            const double x = i / 64.0;
            // Image y grows downwards, so the height is taken off the bottom: 0.5 lands at 62 - 22
            // = 40, the middle of the icon.
            const QPointF point(plot.left() + x * plot.width(), plot.bottom() - response(x) * plot.height());
            if (i == 0)
                curve.moveTo(point);
            else
                curve.lineTo(point);
        }
        // drawPath also fills an open path, so the face's brush is dropped to leave just the line.
        p.setBrush(Qt::NoBrush);
        p.setPen(QPen(ink, 4.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.drawPath(curve);
    };
}

// One filter type in its four looks; the numbers are the resource ids of the hollow, green, pink
// and blue icons. A row has either a response with empty letters or letters with a null response.
struct FilterType {
    int normal, green, pink, blue;
    const char* name;
    Response response;
    const char* letters;
};

// The responses stay within 0 to 1, the height of the plot: Parametric rises from 0.3 to 0.9 and
// Notch dips from 0.85 to 0.05. A value outside would draw over the face's margin or beyond it.
const FilterType kFilterTypes[] = {
    {4000, 4001, 4031, 4046, "Parametric", [](double x) { return 0.3 + 0.6 * Bell(x, 0.5, 0.13); }, ""},
    {4010, 4011, 4036, 4051, "LowShelf", [](double x) { return 0.3 + 0.5 * (1.0 - Step(x, 0.45, 0.06)); }, ""},
    {4008, 4009, 4035, 4050, "HighShelf", [](double x) { return 0.3 + 0.5 * Step(x, 0.55, 0.06); }, ""},
    {4006, 4007, 4034, 4049, "BandPass", [](double x) { return 0.05 + 0.85 * Bell(x, 0.5, 0.16); }, ""},
    {4012, 4013, 4037, 4052, "Notch", [](double x) { return 0.85 - 0.8 * Bell(x, 0.5, 0.06); }, ""},
    {4014, 4015, 4038, 4053, "Phase", nullptr, "Ph"},
    {4094, 4095, 4096, 4097, "Allpass", nullptr, "AP"},
    {4002, 4003, 4032, 4047, "LowPass", [](double x) { return 0.85 * (1.0 - Step(x, 0.62, 0.07)); }, ""},
    {4004, 4005, 4033, 4048, "HighPass", [](double x) { return 0.85 * Step(x, 0.38, 0.07); }, ""},
};

// ---- toolbar glyphs: 30 x 30, light strokes on a transparent ground ----

QPen Stroke(const QColor& colour, double width = 2.0)
{
    // Round caps lengthen a line by half the pen width at each end, so glyph coordinates near the
    // border must leave that much room.
    return QPen(colour, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Draws the horizontal stroke and, for a plus, the vertical one; r is half a stroke's length
// without its caps. It leaves its own pen on the painter, so both callers draw it last.
void PlusOrMinus(QPainter& p, QPointF centre, double r, bool plus, const QColor& colour)
{
    p.setPen(Stroke(colour, 2.5));
    p.drawLine(centre - QPointF(r, 0), centre + QPointF(r, 0));
    if (plus)
        p.drawLine(centre - QPointF(0, r), centre + QPointF(0, r));
}

Painter Gear()
{
    return [](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        // With the origin in the middle, one upright tooth can be turned into all eight places.
        p.translate(w / 2.0, h / 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        // Teeth stand 45 degrees apart. Restoring after each one makes the next angle count from
        // upright; without it the turns would add up.
        for (int i = 0; i < 8; ++i) {
            p.save();
            p.rotate(i * 45.0);
            // A tooth reaches from 6 to 12 pixels off the centre. The disc of radius 8.5 covers
            // its inner end, so 3.5 pixels show and no gap can appear between the two.
            p.drawRect(QRectF(-2.5, -12.0, 5.0, 6.0));
            p.restore();
        }
        p.drawEllipse(QPointF(0, 0), 8.5, 8.5);
        // Clear erases to transparent instead of painting, which punches the hole in the middle.
        // The mode stays set on the painter, so this has to be the last shape.
        p.setCompositionMode(QPainter::CompositionMode_Clear);
        p.drawEllipse(QPointF(0, 0), 3.5, 3.5);
    };
}

Painter Folder()
{
    return [](QPainter& p, int, int) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Stroke(kWhite));
        // An alpha of 60 out of 255 tints the inside and lets the toolbar show through, while the
        // outline stays solid.
        p.setBrush(QColor(255, 255, 255, 60));
        QPainterPath path;
        path.moveTo(4, 8);
        path.lineTo(12, 8);
        path.lineTo(14, 11);
        path.lineTo(26, 11);
        path.lineTo(26, 24);
        path.lineTo(4, 24);
        path.closeSubpath();
        p.drawPath(path);
        p.drawLine(QPointF(4, 14), QPointF(26, 14));
    };
}

Painter Disk()
{
    return [](QPainter& p, int, int) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Stroke(kWhite));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(5, 5, 20, 20), 2, 2);
        p.drawRect(QRectF(10, 5, 10, 6));
        // A brush applies only to what is drawn after it, so the two shapes above stay hollow and
        // this one is filled.
        p.setBrush(kWhite);
        p.drawRect(QRectF(9, 16, 12, 6));
    };
}

Painter DeviceUnit(bool plus)
{
    return [plus](QPainter& p, int, int) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Stroke(kWhite));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(3, 9, 18, 12), 2, 2);
        p.setPen(Stroke(kWhite, 1.5));
        p.drawLine(QPointF(6, 15), QPointF(13, 15));
        // The badge lies over the unit's lower right corner, which is why it comes last. Its
        // strokes run from 18.5 to 27.5 and the caps add 1.25, which still fits in 30 pixels.
        PlusOrMinus(p, QPointF(23, 20), 4.5, plus, plus ? kGreen : QColor(230, 60, 60));
    };
}

Painter Rack(bool plus)
{
    return [plus](QPainter& p, int, int) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Stroke(kWhite));
        p.setBrush(Qt::NoBrush);
        p.drawRect(QRectF(4, 4, 15, 22));
        p.setPen(Stroke(kWhite, 1.5));
        // Lines at 9, 15 and 21.
        for (int y = 9; y <= 21; y += 6)
            p.drawLine(QPointF(7, y), QPointF(16, y));
        // Same place, size and colours as the badge in DeviceUnit, so that adding and deleting
        // look alike for both; change the two together.
        PlusOrMinus(p, QPointF(23, 20), 4.5, plus, plus ? kGreen : QColor(230, 60, 60));
    };
}

Painter TurnArrow(bool forward)
{
    return [forward](QPainter& p, int w, int) {
        p.setRenderHint(QPainter::Antialiasing);
        if (forward) { // redo mirrors undo
            // Move first, then flip: x becomes w - x, and the arrow's tip at 3 lands at 27. In the
            // other order x would become -(x + w), outside the image.
            p.translate(w, 0);
            p.scale(-1, 1);
        }
        p.setPen(Stroke(kWhite, 2.5));
        p.setBrush(Qt::NoBrush);
        QPainterPath arc;
        arc.moveTo(8, 13);
        arc.cubicTo(12, 5, 26, 7, 24, 17);
        arc.cubicTo(23, 22, 18, 24, 14, 24);
        p.drawPath(arc);
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        // The filled head goes over the start of the arc at (8, 13) and hides its round cap.
        const QPointF head[] = {{3, 11}, {11, 7}, {11, 17}};
        p.drawPolygon(head, 3);
    };
}

Painter MeterBars()
{
    return [](QPainter& p, int, int) {
        // Antialiasing is left off: the bars lie on whole pixels and their edges stay sharp.
        p.setPen(Qt::NoPen);
        const int heights[] = {10, 18, 14, 22};
        for (int i = 0; i < 4; ++i) {
            // Bars 4 wide every 5 pixels, at 5, 10, 15 and 20, leave a gap of 1.
            const int x = 5 + i * 5;
            p.setBrush(kGreen);
            // The bars share a base at y 26, so the top of each is 26 less its height.
            p.drawRect(QRect(x, 26 - heights[i], 4, heights[i]));
            // Only bars above 16 get the amber top: those of 18 and 22 do, those of 10 and 14 do
            // not. It is painted over the green, so the bar's height is unchanged.
            if (heights[i] > 16) {
                p.setBrush(kAmber);
                p.drawRect(QRect(x, 26 - heights[i], 4, 4));
            }
        }
    };
}

// The colour is all that separates the two toolbar states: the table asks for white for the plain
// picture and amber for the one named On. Camera works the same way.
Painter ChainLinks(const QColor& colour)
{
    return [colour](QPainter& p, int, int) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Stroke(colour, 3.0));
        p.setBrush(Qt::NoBrush);
        // The links are laid out flat around the middle of the 30-pixel glyph; the turn of -45
        // degrees then makes them run from lower left to upper right.
        p.translate(15, 15);
        p.rotate(-45);
        // One link ends at 1 and the other begins at -1, so they overlap by 2 and look joined.
        p.drawRoundedRect(QRectF(-12, -4, 13, 8), 4, 4);
        p.drawRoundedRect(QRectF(-1, -4, 13, 8), 4, 4);
    };
}

Painter Camera(const QColor& colour)
{
    return [colour](QPainter& p, int, int) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Stroke(colour));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(4, 9, 22, 15), 3, 3);
        p.drawRect(QRectF(10, 6, 8, 3));
        p.drawEllipse(QPointF(15, 16.5), 4.5, 4.5);
    };
}

Painter RemoteFile()
{
    return [](QPainter& p, int, int) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Stroke(kWhite));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(7, 3, 16, 24), 2, 2);
        p.setBrush(QColor(255, 255, 255, 90));
        p.drawRect(QRectF(10, 6, 10, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        // Dots at 11, 15 and 19, centred on the body, whose middle is at 15.
        for (int i = 0; i < 3; ++i)
            p.drawEllipse(QPointF(11 + i * 4, 20), 1.5, 1.5);
    };
}

Painter Speaker()
{
    return [](QPainter& p, int, int) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        const QPointF cone[] = {{4, 11}, {9, 11}, {16, 5}, {16, 25}, {9, 19}, {4, 19}};
        p.drawPolygon(cone, 6);
        p.setPen(Stroke(kWhite));
        p.setBrush(Qt::NoBrush);
        // Arc angles are in sixteenths of a degree, counter-clockwise from three o'clock. Starting
        // at -60 and spanning 120 gives a wave that opens evenly about the horizontal; both
        // ellipses are centred on y 15, level with the cone.
        p.drawArc(QRectF(12, 9, 8, 12), -60 * 16, 120 * 16);
        p.drawArc(QRectF(12, 5, 14, 20), -60 * 16, 120 * 16);
    };
}

// ---- 50 x 30 faces ----

Painter OnlineFace(bool online)
{
    return [online](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = online ? kGreen : kGrey;
        p.setPen(Stroke(colour, 2.0));
        p.setBrush(Qt::NoBrush);
        const QPointF centre(w / 2.0, 15.0);
        // Arcs of radius 4, 8 and 12 span 50 to 130 degrees, centred on straight up. The largest
        // reaches y 3, so the 2-pixel pen stays inside the picture.
        for (int r = 4; r <= 12; r += 4)
            p.drawArc(QRectF(centre.x() - r, centre.y() - r, 2 * r, 2 * r), 50 * 16, 80 * 16);
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        p.drawEllipse(centre, 2.0, 2.0);
        p.setPen(colour);
        p.setFont(LabelFont(10));
        const QString word = online ? QStringLiteral("Online") : QStringLiteral("Offline");
        // The word gets the strip below y 17, where the dot of radius 2 around y 15 ends.
        p.drawText(QRectF(0, 17, w, h - 17), Qt::AlignCenter, word);
    };
}

Painter GlobalMuteFace(bool on)
{
    return [on](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(200, 200, 200), 1.0));
        p.setBrush(on ? QColor(200, 20, 20) : QColor(45, 45, 45));
        // The half-pixel inset puts the middle of the 1-pixel outline on pixel centres, so
        // straight edges stay crisp and nothing is cut off at the border. The other faces use the
        // same inset.
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), 4, 4);
        p.setPen(kWhite);
        p.setFont(LabelFont(10));
        // The upper word sits at the bottom of its box and the lower at the top of its own, so
        // both gather at the middle. At 30 pixels high the boxes run from 2 to 16 and from 14 to
        // 28; the overlap of 2 tightens the line spacing.
        p.drawText(QRectF(0, 2, w, h / 2.0 - 1), Qt::AlignHCenter | Qt::AlignBottom, QStringLiteral("Global"));
        p.drawText(QRectF(0, h / 2.0 - 1, w, h / 2.0 - 1), Qt::AlignHCenter | Qt::AlignTop, QStringLiteral("Mute"));
    };
}

// ---- button faces shared by the device panels ----

// A rounded key with a word on it: lit in its colour with dark ink, unlit in
// dark grey with the word in the colour, dimmed.
Painter ButtonFace(const QColor& colour, const QString& word, bool lit)
{
    return [colour, word, lit](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF face(0.5, 0.5, w - 1.0, h - 1.0);
        // The corners follow the height, so faces of different widths but equal height match: 20
        // pixels give a radius of 5.
        const double radius = h / 4.0;
        if (lit) {
            QLinearGradient shade(0, 0, 0, h);
            // A factor of 130 brightens by 30 percent and 115 darkens by dividing by 1.15, so the
            // lit face fades downwards.
            shade.setColorAt(0.0, colour.lighter(130));
            shade.setColorAt(1.0, colour.darker(115));
            p.setBrush(shade);
            p.setPen(QPen(colour.lighter(150), 1.0));
        } else {
            p.setBrush(QColor(48, 48, 48));
            p.setPen(QPen(QColor(90, 90, 90), 1.0));
        }
        p.drawRoundedRect(face, radius, radius);
        // An empty word gives a blank face, as the TabLit picture needs.
        if (word.isEmpty())
            return;
        p.setPen(lit ? kDark : colour.darker(140));
        // The small faces are narrow for their word: shrink it to fit.
        double pixels = h * 0.62;
        // Shrinks by half pixels until the word leaves 2 pixels on each side or the size is down
        // to 6, where legibility wins over fit. A face 15 high starts at 9.3 and goes no lower
        // than 5.8, which LabelFont still rounds to 6. The measuring uses LabelFont too, so it
        // sees the size that will be drawn.
        while (pixels > 6.0 && QFontMetricsF(LabelFont(pixels)).horizontalAdvance(word) > w - 4.0)
            pixels -= 0.5;
        p.setFont(LabelFont(pixels));
        p.drawText(face, Qt::AlignCenter, word);
    };
}

// A grey face with a word and an arrow, before the word or after it.
Painter ArrowButton(const QString& word, bool arrowAfter)
{
    return [word, arrowAfter](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(70, 70, 70));
        p.setPen(QPen(QColor(140, 140, 140), 1.0));
        p.drawRoundedRect(QRectF(0.5, 0.5, w - 1.0, h - 1.0), h / 4.0, h / 4.0);
        const double a = h * 0.22;
        // The arrow's middle stays 0.45 of the height from its end of the button: at 60 x 24 that
        // is x 49.2 after the word and 10.8 before it.
        const double cx = arrowAfter ? w - h * 0.45 : h * 0.45;
        // The sign chooses the direction. A positive value puts the point to the right of the
        // base, a negative one mirrors it to the left, so the arrow points away from the word.
        const double tip = arrowAfter ? a : -a;
        const QPointF arrow[] = {{cx - tip, h / 2.0 - a}, {cx + tip, h / 2.0}, {cx - tip, h / 2.0 + a}};
        p.setPen(Qt::NoPen);
        p.setBrush(kWhite);
        p.drawPolygon(arrow, 3);
        p.setPen(kWhite);
        p.setFont(LabelFont(h * 0.5));
        // The word is centred in what the arrow leaves: 0.9 of the height is kept for the arrow
        // and 2 pixels for the margin on the other side.
        const QRectF text = arrowAfter ? QRectF(2, 0, w - h * 0.9, h) : QRectF(h * 0.9, 0, w - h * 0.9 - 2, h);
        p.drawText(text, Qt::AlignCenter, word);
    };
}

// A round indicator: a glowing disc when lit, a dark lens when not.
Painter Disc(const QColor& colour, bool lit)
{
    return [colour, lit](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(w / 2.0, h / 2.0);
        // Taken from the shorter side, less 1 pixel for the outline: a 26-pixel picture gets a
        // radius of 12.
        const double r = std::min(w, h) / 2.0 - 1.0;
        // The gradient starts a third of the radius up and left of the centre, as if lit from
        // there. Its reach of 1.4 radii nearly spans the 1.47 to the opposite rim, so the shading
        // runs across the whole disc.
        QRadialGradient lens(centre - QPointF(r / 3.0, r / 3.0), r * 1.4);
        if (lit) {
            lens.setColorAt(0.0, colour.lighter(160));
            lens.setColorAt(1.0, colour.darker(130));
        } else {
            lens.setColorAt(0.0, QColor(80, 80, 80));
            lens.setColorAt(1.0, QColor(28, 28, 28));
        }
        p.setBrush(lens);
        p.setPen(QPen(QColor(140, 140, 140), 1.0));
        p.drawEllipse(centre, r, r);
    };
}

// ---- the faint picture behind the system monitor, 2000 x 479 ----

Painter MonitorBackdrop()
{
    return [](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        // Five waves are laid over each other, each flatter, thinner and fainter than the one
        // before and shifted along by its phase.
        for (int layer = 0; layer < 5; ++layer) {
            QPainterPath wave;
            // From 0.34 of the height down to 0.14: at 479 pixels, swings of about 163 down to 67
            // either side of the middle.
            const double amplitude = h * (0.34 - layer * 0.05);
            const double phase = layer * 0.9;
            // A point every 4 pixels; 2000 divides by 4, so the last one lands exactly on the
            // right edge. A width that does not divide would end the wave short of it.
            for (int x = 0; x <= w; x += 4) {
                const double u = static_cast<double>(x) / w;
                // Half a sine: 0 at both edges and 1 in the middle, so all the waves pinch
                // together at mid-height at the left and right ends.
                const double envelope = std::sin(u * 3.14159265358979);
                const double y = h / 2.0 + amplitude * envelope * std::sin(u * 18.0 + phase);
                if (x == 0)
                    wave.moveTo(x, y);
                else
                    wave.lineTo(x, y);
            }
            // Alpha goes from 200 to 80 and the pen from 6 to 2. Both fall with the layer number,
            // as the amplitude does, so the layer count cannot grow much without changing these
            // steps.
            p.setPen(QPen(QColor(255, 255, 255, 200 - layer * 30), 6.0 - layer));
            p.drawPath(wave);
        }
    };
}

// ---- small padlock over locked values ----

Painter Padlock()
{
    return [](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(230, 190, 60), 2.0));
        p.setBrush(Qt::NoBrush);
        // The upper half of an ellipse whose middle is at y 6, where the two straight legs take
        // over.
        p.drawArc(QRectF(3, 1, w - 6, 10), 0, 180 * 16);
        p.drawLine(QPointF(3, 6), QPointF(3, 8));
        p.drawLine(QPointF(w - 3, 6), QPointF(w - 3, 8));
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(230, 190, 60));
        // Painted after the shackle: its top at y 7 covers the ends of the legs, which run to 8,
        // so no gap shows.
        p.drawRoundedRect(QRectF(1, 7, w - 2, h - 8), 2, 2);
        p.setBrush(kDark);
        p.drawRect(QRectF(w / 2.0 - 1, 10, 2, 3));
    };
}

// ---- the scroll-bar skin: 9 x 3 cells of 13 px, rows normal / hover /
// pressed, columns up, down, thumb, track (vertical), left, right, thumb,
// track (horizontal), corner ----

Painter ScrollSkin()
{
    return [](QPainter& p, int, int) {
        // Nine columns and three rows of 13 make 117 x 39, the size the table gives this picture;
        // the two have to change together.
        constexpr int c = 13;
        p.setRenderHint(QPainter::Antialiasing);
        for (int row = 0; row < 3; ++row) {
            // The rows brighten from normal to pressed: faces of 60, 90 and 120 with arrows of
            // 200, 220 and 240.
            const int shade = 60 + row * 30;
            const QColor face(shade, shade, shade);
            const QColor arrow(200 + row * 20, 200 + row * 20, 200 + row * 20);
            for (int col = 0; col < 9; ++col) {
                const QRectF cell(col * c, row * c, c, c);
                // The dark ground goes into each cell first; the cells that get nothing more are
                // then finished.
                p.setPen(Qt::NoPen);
                p.setBrush(QColor(30, 30, 30));
                p.drawRect(cell);
                if (col == 3 || col == 7 || col == 8)
                    continue; // tracks and corner stay plain
                if (col == 2 || col == 6) {
                    // The thumb is inset by 2 pixels and the buttons below by 1, which leaves a
                    // dark rim between neighbouring cells.
                    p.setBrush(face);
                    p.drawRoundedRect(cell.adjusted(2, 2, -2, -2), 3, 3);
                    continue;
                }
                p.setBrush(face);
                p.drawRoundedRect(cell.adjusted(1, 1, -1, -1), 2, 2);
                // An arrow pointing up, turned for the other three cells.
                const double turn[] = {0, 180, 0, 0, 270, 90};
                p.save();
                // Moving to the cell's centre first makes the turn below go round that centre;
                // restore undoes both before the next cell.
                p.translate(cell.center());
                // The column is the index: 0 is up, 1 down, 4 left and 5 right. The entries for 2
                // and 3 only fill the places of columns that have already been skipped, and 6 to 8
                // do not get this far either, so the six entries are enough.
                p.rotate(turn[col]);
                // The corners average to (0, 0), so the arrow stays centred in its cell whichever
                // way it is turned.
                const QPointF tri[] = {{0, -3}, {-3, 1.5}, {3, 1.5}};
                p.setBrush(arrow);
                p.drawPolygon(tri, 3);
                p.restore();
            }
        }
    };
}

// ---- fader caps and the knob face, drawn at the sizes the panels place them ----

// A slab seen from above: lighter towards the top edge, with grip lines and a
// bright centre line that marks the level.
Painter FaderCap(const QColor& body)
{
    return [body](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        const QRectF face(0.5, 0.5, w - 1.0, h - 1.0);
        // Runs from the top edge to the bottom one, with the plain body colour halfway.
        QLinearGradient shade(face.topLeft(), face.bottomLeft());
        shade.setColorAt(0.0, body.lighter(160));
        shade.setColorAt(0.5, body);
        shade.setColorAt(1.0, body.darker(160));
        p.setPen(QPen(body.darker(250), 1.0));
        p.setBrush(shade);
        p.drawRoundedRect(face, 3.0, 3.0);
        p.setPen(QPen(QColor(0, 0, 0, 90), 1.0));
        // Grip lines come in mirrored pairs, y and h - y, and stop at 42 percent to keep the
        // middle clear for the level line. A 36-pixel cap gets pairs at 7.2, 10.2 and 13.2, a
        // 24-pixel one at 4.8 and 7.8.
        for (double y = h * 0.2; y < h * 0.42; y += 3.0) {
            p.drawLine(QPointF(3.0, y), QPointF(w - 3.0, y));
            p.drawLine(QPointF(3.0, h - y), QPointF(w - 3.0, h - y));
        }
        p.setPen(QPen(kWhite, 2.0));
        // Drawn last and at exactly half the height, so that the middle of the picture is the
        // level it marks.
        p.drawLine(QPointF(2.0, h / 2.0), QPointF(w - 2.0, h / 2.0));
    };
}

// Drawn turned to the value about its centre, so its pointer faces straight
// up as drawn.
Painter KnobFace()
{
    return [](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        const QPointF centre(w / 2.0, h / 2.0);
        // The radius comes from the width alone, so the picture has to be square, as both knobs in
        // the table are; a lower one would lose its top and bottom.
        const double r = w / 2.0 - 1.0;
        QRadialGradient shade(centre - QPointF(r / 3.0, r / 3.0), r * 1.6);
        shade.setColorAt(0.0, QColor(110, 110, 110));
        shade.setColorAt(1.0, QColor(35, 35, 35));
        p.setPen(QPen(QColor(15, 15, 15), 1.0));
        p.setBrush(shade);
        p.drawEllipse(centre, r, r);
        p.setPen(Stroke(kWhite, 2.0));
        // The pointer runs from 2 pixels inside the rim to a third of the radius from the centre:
        // on the 24-pixel knob from y 3 to about 8.3. It must stay on the vertical through the
        // centre, or a turned knob would point beside its value.
        p.drawLine(QPointF(centre.x(), centre.y() - r + 2.0), QPointF(centre.x(), centre.y() - r / 3.0));
    };
}


// ---- the matrix view's legend: which way the inputs and outputs run ----

Painter MatrixLegend()
{
    return [](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        QFont font = p.font();
        // Whole-number division: a height of 71 gives 14 pixels. The font is the painter's own
        // with a new size, not LabelFont's bold face.
        font.setPixelSize(h / 5);
        p.setFont(font);
        p.setPen(Stroke(kWhite, 2.0));
        // Outputs along the top, to the right.
        p.drawText(QRectF(w * 0.30, 0, w * 0.45, h * 0.4), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("Outputs"));
        // The shaft ends at the tip and the two lines after it run back from that same point as
        // barbs. At 300 x 71 the tip is at x 285 and the barbs end at 273, about 5.7 above and
        // below.
        p.drawLine(QPointF(w * 0.72, h * 0.2), QPointF(w * 0.95, h * 0.2));
        p.drawLine(QPointF(w * 0.95, h * 0.2), QPointF(w * 0.91, h * 0.12));
        p.drawLine(QPointF(w * 0.95, h * 0.2), QPointF(w * 0.91, h * 0.28));
        // Network inputs down the left.
        p.drawText(QRectF(w * 0.08, h * 0.5, w * 0.6, h * 0.4), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("Network Inputs"));
        // The same arrow pointing down: the tip is at 0.95 of the height, and the barbs rise from
        // it to 0.82, 7.5 pixels to either side at a width of 300.
        p.drawLine(QPointF(w * 0.04, h * 0.1), QPointF(w * 0.04, h * 0.95));
        p.drawLine(QPointF(w * 0.04, h * 0.95), QPointF(w * 0.015, h * 0.82));
        p.drawLine(QPointF(w * 0.04, h * 0.95), QPointF(w * 0.065, h * 0.82));
    };
}


// ---- the processor panels' logos and brand pictures: a neutral wordmark on a
// shape of the brand's colour, nothing more ----

Painter Wordmark(const QColor& colour, const QString& word, bool framed)
{
    return [colour, word, framed](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        if (framed) {
            // Pen width and inset are both a sixteenth of the height, so the frame's outer edge
            // stays half a pen inside the picture: for a height of 224, a 14-pixel pen leaves 7
            // pixels free.
            p.setPen(QPen(colour, h / 16.0));
            p.setBrush(Qt::NoBrush);
            p.drawRoundedRect(QRectF(h / 16.0, h / 16.0, w - h / 8.0, h - h / 8.0), h / 6.0, h / 6.0);
        }
        p.setPen(Qt::NoPen);
        p.setBrush(colour);
        // The dot and the letters are sized from the height, so wide and narrow pictures keep the
        // same proportions. The dot ends at 0.67 of the height and the word begins at 0.8.
        const double r = h * 0.22;
        p.drawEllipse(QPointF(h * 0.45, h / 2.0), r, r);
        p.setPen(colour);
        p.setFont(LabelFont(h * 0.42));
        p.drawText(QRectF(h * 0.8, 0, w - h * 0.9, h), Qt::AlignLeft | Qt::AlignVCenter, word);
    };
}

Painter PanelOutline(int mark, bool selected)
{
    // mark: where the device's round mark sits, 0 left, 1 bottom, 2 right.
    return [mark, selected](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        // Only a mark at the bottom makes the body upright: in 30 x 30 it is then 15 wide and 24
        // high, otherwise 24 wide and 15 high.
        const bool portrait = mark == 1;
        const double bw = portrait ? w * 0.5 : w * 0.8;
        const double bh = portrait ? h * 0.8 : h * 0.5;
        const QRectF body((w - bw) / 2.0, (h - bh) / 2.0, bw, bh);
        p.setPen(QPen(selected ? kBlue : kWhite, 1.5));
        // The selected fill is the same blue at an alpha of 90, so the solid outline and mark
        // still stand out against it.
        p.setBrush(selected ? QColor(kBlue.red(), kBlue.green(), kBlue.blue(), 90) : Qt::transparent);
        p.drawRoundedRect(body, 2.0, 2.0);
        const double r = std::min(bw, bh) * 0.12;
        // Starts in the middle and is moved along one axis only, so the mark stays centred on its
        // side. Two radii from the edge leave a gap of one radius beside it. Values other than 0
        // and 2 go to the bottom.
        QPointF centre = body.center();
        if (mark == 0)
            centre.setX(body.left() + r * 2.0);
        else if (mark == 2)
            centre.setX(body.right() - r * 2.0);
        else
            centre.setY(body.bottom() - r * 2.0);
        p.setPen(Qt::NoPen);
        p.setBrush(selected ? kBlue : kWhite);
        p.drawEllipse(centre, r, r);
    };
}

Painter WarningTriangle()
{
    return [](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        // The corners stay 1 pixel inside the picture, which leaves room for the outline.
        const QPointF corners[] = {{w / 2.0, 1.0}, {w - 1.0, h - 1.0}, {1.0, h - 1.0}};
        p.setPen(QPen(kDark, 1.0));
        p.setBrush(kYellow);
        p.drawPolygon(corners, 3);
        p.setPen(QPen(kDark, w / 8.0));
        p.drawLine(QPointF(w / 2.0, h * 0.35), QPointF(w / 2.0, h * 0.65));
        // A point is drawn as large as the pen is wide, 2 pixels on the 16-pixel picture, so the
        // dot matches the stroke above it.
        p.drawPoint(QPointF(w / 2.0, h * 0.82));
    };
}

Painter ThreeFaders()
{
    return [](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        const double caps[] = {0.35, 0.6, 0.45};
        for (int i = 0; i < 3; ++i) {
            // Slots at 0.2, 0.5 and 0.8 of the width: 12, 30 and 48 on a 60-pixel picture.
            const double x = w * (0.2 + 0.3 * i);
            p.setPen(Qt::NoPen);
            p.setBrush(kDark);
            p.drawRect(QRectF(x - 2, h * 0.1, 4, h * 0.8));
            p.setBrush(kGrey);
            // The caps values give the middle of each cap from the top, so half its height is
            // taken off: 0.35 of 40 is 14, and the cap covers 11.6 to 16.4.
            p.drawRoundedRect(QRectF(x - w * 0.1, h * caps[i] - h * 0.06, w * 0.2, h * 0.12), 2, 2);
        }
    };
}

// ---- the matrix panels' header band and their upright network-channel mark ----

Painter HeaderBand()
{
    return [](QPainter& p, int w, int h) {
        p.fillRect(QRectF(0, 0, w, h), QColor(0, 0, 0));
        // Painted over the black, as the lowest tenth of the band: 6.3 of 63 pixels.
        p.fillRect(QRectF(0, h - h / 10.0, w, h / 10.0), kBlue);
    };
}

Painter NetworkMark()
{
    return [](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(kGrey, w / 24.0));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(w / 12.0, w / 12.0, w - w / 6.0, h - w / 6.0), w / 6.0, w / 6.0);
        // The origin moves to the middle and the axes make a quarter turn counter-clockwise, so
        // the word reads from bottom to top.
        p.translate(w / 2.0, h / 2.0);
        p.rotate(-90);
        p.setPen(kWhite);
        p.setFont(LabelFont(w * 0.4));
        // Width and height are swapped because the text now runs along the picture's height: on 71
        // x 300 the box is 300 long and 71 across, centred on the origin.
        p.drawText(QRectF(-h / 2.0, -w / 2.0, h, w), Qt::AlignCenter, QStringLiteral("NETWORK"));
    };
}

// ---- the program's icon: a rack unit with three fader slots on the dark face ----

Painter ProgramIcon()
{
    return [](QPainter& p, int w, int h) {
        p.setRenderHint(QPainter::Antialiasing);
        // Positions, sizes and the outline's pen all scale with the picture; only the small corner
        // radii of the slots and caps are fixed.
        const QRectF face(w * 0.06, h * 0.06, w * 0.88, h * 0.88);
        QLinearGradient shade(face.topLeft(), face.bottomLeft());
        shade.setColorAt(0.0, QColor(70, 70, 70));
        shade.setColorAt(1.0, QColor(25, 25, 25));
        p.setPen(QPen(QColor(120, 120, 120), w / 64.0));
        p.setBrush(shade);
        p.drawRoundedRect(face, w * 0.12, h * 0.12);
        const double slotWidth = w * 0.08;
        const double caps[] = {0.62, 0.38, 0.52};
        for (int i = 0; i < 3; ++i) {
            const double x = w * (0.3 + 0.2 * i);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(10, 10, 10));
            // A slot is half of slotWidth across and a cap twice that value: about 10 and 41
            // pixels at 256, so the caps overhang their slots by 15 on each side.
            p.drawRoundedRect(QRectF(x - slotWidth / 4, h * 0.2, slotWidth / 2, h * 0.6), 2, 2);
            p.setBrush(i == 1 ? kAmber : QColor(40, 110, 200));
            p.drawRoundedRect(QRectF(x - slotWidth, h * caps[i] - h * 0.05, slotWidth * 2, h * 0.1), 3, 3);
        }
    };
}

// The one table of the program's pictures: resource number, file, size.
std::vector<Picture> Pictures()
{
    std::vector<Picture> pictures;
    // Nine filter types in four looks give the first 36 pictures.
    for (const FilterType& t : kFilterTypes) {
        const QString letters = QString::fromLatin1(t.letters);
        struct Set {
            int id;
            const char* suffix;
            QColor fill;
        };
        // A default QColor is invalid, which FilterIcon takes as the hollow look, so the plain
        // icon needs no separate painter.
        const Set sets[] = {{t.normal, "", QColor()}, {t.green, "Green", kGreen}, {t.pink, "Pink", kPink},
                            {t.blue, "Blue", kBlue}};
        for (const Set& s : sets) {
            // The file name is put together from type and look: the pink Notch becomes
            // FilterNotchPink.png under id 4037.
            pictures.push_back({"png", s.id, std::string("Filter") + t.name + s.suffix + ".png", 80, 80,
                                FilterIcon(s.fill, t.response, letters)});
        }
    }
    // File names must stay unique, or a later picture overwrites an earlier one, and so must each
    // pair of kind and id, which becomes the alias. Many of the 30 x 30 glyphs use fixed
    // coordinates, so a new size here would not scale them.
    const std::vector<Picture> rest = {
        {"png", 4056, "ToolbarOnline.png", 50, 30, OnlineFace(true)},
        {"png", 4057, "ToolbarOffline.png", 50, 30, OnlineFace(false)},
        {"png", 4063, "ToolbarOpen.png", 30, 30, Folder()},
        {"png", 4064, "ToolbarSave.png", 30, 30, Disk()},
        {"png", 4065, "ToolbarAddDevice.png", 30, 30, DeviceUnit(true)},
        {"png", 4066, "ToolbarDeleteDevice.png", 30, 30, DeviceUnit(false)},
        {"png", 4067, "ToolbarUndo.png", 30, 30, TurnArrow(false)},
        {"png", 4068, "ToolbarRedo.png", 30, 30, TurnArrow(true)},
        {"png", 4069, "ToolbarGlobalMuteOn.png", 50, 30, GlobalMuteFace(true)},
        {"png", 4070, "ToolbarGlobalMuteOff.png", 50, 30, GlobalMuteFace(false)},
        {"png", 4079, "ToolbarSystemMonitor.png", 30, 30, MeterBars()},
        {"png", 4080, "ToolbarLinkManager.png", 30, 30, ChainLinks(kWhite)},
        {"png", 4084, "ToolbarAddRack.png", 30, 30, Rack(true)},
        {"png", 4085, "ToolbarDeleteRack.png", 30, 30, Rack(false)},
        {"png", 4086, "ToolbarSnapshots.png", 30, 30, Camera(kWhite)},
        {"png", 4087, "ToolbarLinkManagerOn.png", 30, 30, ChainLinks(kAmber)},
        {"png", 4092, "ToolbarSnapshotsOn.png", 30, 30, Camera(kAmber)},
        {"png", 4098, "ToolbarPreferences.png", 30, 30, Gear()},
        {"png", 4106, "SystemMonitorBackdrop.png", 2000, 479, MonitorBackdrop()},
        {"png", 4108, "ToolbarSpeaker.png", 30, 30, Speaker()},
        {"png", 4121, "Padlock.png", 12, 16, Padlock()},
        {"png", 4023, "MuteLit.png", 50, 15, ButtonFace(kRed, QStringLiteral("Mute"), true)},
        {"png", 4024, "MuteUnlit.png", 50, 15, ButtonFace(kRed, QStringLiteral("Mute"), false)},
        {"png", 4058, "PhaseLit.png", 50, 15, ButtonFace(kYellow, QStringLiteral("Phase"), true)},
        {"png", 4059, "PhaseUnlit.png", 50, 15, ButtonFace(kYellow, QStringLiteral("Phase"), false)},
        {"png", 4077, "DiscLit.png", 26, 26, Disc(kGreen, true)},
        {"png", 4078, "DiscUnlit.png", 26, 26, Disc(kGreen, false)},
        {"png", 4060, "AutoLit.png", 50, 20, ButtonFace(kGreen, QStringLiteral("Auto"), true)},
        {"png", 4061, "AutoUnlit.png", 50, 20, ButtonFace(kGreen, QStringLiteral("Auto"), false)},
        {"png", 4043, "BypassLit.png", 50, 20, ButtonFace(kAmber, QStringLiteral("Bypass"), true)},
        {"png", 4044, "BypassUnlit.png", 50, 20, ButtonFace(kAmber, QStringLiteral("Bypass"), false)},
        {"png", 4062, "TabLit.png", 50, 20, ButtonFace(kBlue, QString(), true)},
        {"png", 4100, "BypassSmallLit.png", 34, 20, ButtonFace(kAmber, QStringLiteral("Bypass"), true)},
        {"png", 4101, "BypassSmallUnlit.png", 34, 20, ButtonFace(kAmber, QStringLiteral("Bypass"), false)},
        {"png", 4124, "ToolbarRemoteFile.png", 30, 30, RemoteFile()},
        {"png", 4104, "RemoteFileAddPreset.png", 60, 24, ArrowButton(QStringLiteral("Add"), false)},
        {"png", 4105, "RemoteFileRemovePreset.png", 60, 24, ArrowButton(QStringLiteral("Remove"), true)},
        {"png", 4022, "FaderCapInput.png", 24, 36, FaderCap(QColor(40, 110, 200))},
        {"png", 4029, "FaderCapOutput.png", 24, 36, FaderCap(QColor(200, 40, 40))},
        {"png", 4099, "FaderCapSmall.png", 16, 24, FaderCap(QColor(140, 140, 140))},
        {"png", 4045, "KnobFace.png", 24, 24, KnobFace()},
        {"png", 4122, "MatrixLegend.png", 300, 71, MatrixLegend()},
        {"png", 4123, "VolumeKnobFace.png", 180, 180, KnobFace()},
        {"png", 4119, "FirLit.png", 20, 20, ButtonFace(kGreen, QStringLiteral("FIR"), true)},
        {"png", 4120, "FirGrey.png", 20, 20, ButtonFace(kGrey, QStringLiteral("FIR"), true)},
        {"png", 4093, "Warning.png", 16, 16, WarningTriangle()},
        {"png", 4125, "OrientationPortrait.png", 30, 30, PanelOutline(1, false)},
        {"png", 4126, "OrientationPortraitOn.png", 30, 30, PanelOutline(1, true)},
        {"png", 4127, "OrientationLandscape.png", 30, 30, PanelOutline(0, false)},
        {"png", 4128, "OrientationLandscapeOn.png", 30, 30, PanelOutline(0, true)},
        {"png", 4129, "OrientationLandscapeTurned.png", 30, 30, PanelOutline(2, false)},
        {"png", 4130, "OrientationLandscapeTurnedOn.png", 30, 30, PanelOutline(2, true)},
        {"png", 4039, "ThreeFaders.png", 60, 40, ThreeFaders()},
        {"png", 4111, "NetworkMark.png", 71, 300, NetworkMark()},
        {"png", 4112, "HeaderBand.png", 156, 63, HeaderBand()},
        {"png", 4076, "LogoVell.png", 400, 224, Wordmark(kBlue, QStringLiteral("VELL"), false)},
        {"png", 4030, "LogoPartnerA.png", 400, 168, Wordmark(QColor(193, 41, 120), QStringLiteral("A"), true)},
        {"png", 4072, "LogoPartnerB.png", 400, 48, Wordmark(QColor(140, 0, 140), QStringLiteral("B"), true)},
        {"png", 4089, "LogoPartnerC.png", 400, 212, Wordmark(kGrey, QStringLiteral("C"), true)},
        {"png", 4109, "LogoQuorvale.png", 400, 224, Wordmark(kWhite, QStringLiteral("QV"), false)},
        {"png", 4113, "LogoPartnerD.png", 400, 224, Wordmark(QColor(139, 161, 139), QStringLiteral("D"), true)},
        {"png", 4115, "LogoPartnerG.png", 400, 224, Wordmark(QColor(0, 156, 190), QStringLiteral("G"), true)},
        {"png", 4131, "LogoPartnerE.png", 400, 224, Wordmark(QColor(168, 17, 31), QStringLiteral("E"), true)},
        {"png", 4107, "LogoPartnerF.png", 142, 34, Wordmark(QColor(17, 96, 197), QStringLiteral("F"), true)},
        {"png", 4090, "LogoSpare.png", 400, 152, Wordmark(kGrey, QStringLiteral("S"), false)},
        {"png", 4102, "LogoModel224.png", 400, 224, Wordmark(QColor(176, 0, 0), QStringLiteral("K"), false)},
        {"png", 4074, "BrandPartnerA.png", 90, 24, Wordmark(QColor(193, 41, 120), QStringLiteral("A"), false)},
        {"png", 4075, "BrandPartnerB.png", 80, 14, Wordmark(QColor(200, 90, 200), QStringLiteral("B"), false)},
        {"png", 4110, "BrandPartnerF.png", 90, 24, Wordmark(QColor(17, 96, 197), QStringLiteral("F"), false)},
        {"png", 4114, "BrandPartnerG.png", 90, 24, Wordmark(QColor(0, 156, 190), QStringLiteral("G"), false)},
        {"png", 4116, "BrandPartnerD.png", 90, 24, Wordmark(QColor(139, 161, 139), QStringLiteral("D"), false)},
        {"png", 4091, "BrandLowLevel.png", 90, 24, Wordmark(kGrey, QStringLiteral("L"), false)},
        {"png", 4081, "BrandVell.png", 90, 24, Wordmark(kBlue, QStringLiteral("VELL"), false)},
        {"bitmap", 4055, "ScrollBarSkin.png", 117, 39, ScrollSkin()},
        {"icon", 128, "ProgramIcon.png", 256, 256, ProgramIcon()},
    };
    pictures.insert(pictures.end(), rest.begin(), rest.end());
    return pictures;
}

// Rows unfiltered and deflated with the quick matcher: the long matches it
// finds inflate several times faster than what Qt's writer makes of the
// large backdrop, which the program decodes as it starts. The pixels and
// the pHYs chunk are those Qt's writer gives.
bool WritePng(const QImage& picture, const QString& path)
{
    // The first conversion undoes the premultiplied alpha, because PNG stores plain colour values.
    // The second puts the bytes in the order red, green, blue, alpha on whatever machine this
    // runs, which is how libpng takes the rows below.
    const QImage rows = picture.convertToFormat(QImage::Format_ARGB32).convertToFormat(QImage::Format_RGBA8888);
    FILE* file = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!file)
        return false;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    // Stays null when either structure could not be made, so the single test of info below covers
    // both failures.
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool written = false;
    // libpng reports an error by jumping back here with a value other than 0, which skips the
    // block and leaves written false. A jump runs no destructors, so no object that needs one may
    // be created inside the block.
    if (info && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, file);
        png_set_IHDR(png, info, static_cast<png_uint_32>(rows.width()), static_cast<png_uint_32>(rows.height()), 8,
                     PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
        // A picture without a known resolution gets no pHYs chunk instead of one with zeros.
        if (rows.dotsPerMeterX() > 0 && rows.dotsPerMeterY() > 0)
            png_set_pHYs(png, info, static_cast<png_uint_32>(rows.dotsPerMeterX()),
                         static_cast<png_uint_32>(rows.dotsPerMeterY()), PNG_RESOLUTION_METER);
        png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_NONE);
        // In zlib, levels 1 to 3 use the quick matcher and 4 upwards the slower lazy one, so 3 is
        // the highest that keeps it. It has to be set before the first row starts the compressor.
        png_set_compression_level(png, 3);
        png_write_info(png, info);
        for (int y = 0; y < rows.height(); ++y)
            png_write_row(png, rows.constScanLine(y));
        png_write_end(png, info);
        // Set only after the last call that can jump, so it is true just when the whole picture
        // went through.
        written = true;
    }
    // Reached after success and failure alike, so both structures are freed either way.
    png_destroy_write_struct(&png, &info);
    // The close comes first in the condition so that it happens even when writing failed. Its
    // result counts too: buffered bytes may reach the disk only now, and a full disk shows up
    // here.
    return std::fclose(file) == 0 && written;
}

} // namespace

// Paints and writes the pictures one by one and collects their entries; the list is written last,
// so a picture that fails ends the run with 1 before images.qrc is touched. A wrong argument count
// gives 2.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s output-folder\n", argv[0]);
        return 2;
    }
    // The painters that draw words need fonts, which Qt provides only once the application object
    // exists.
    QGuiApplication app(argc, argv);
    const QString folder = QString::fromLocal8Bit(argv[1]);

    QString list;
    QTextStream qrc(&list);
    qrc << "<!DOCTYPE RCC><RCC version=\"1.0\">\n<qresource prefix=\"/\">\n";
    for (const Picture& picture : Pictures()) {
        // Premultiplied alpha is the form QPainter blends in most efficiently; WritePng converts
        // it back.
        QImage image(picture.width, picture.height, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds whatever was in its memory, so without this the parts a painter
        // leaves alone would show noise.
        image.fill(Qt::transparent);
        {
            // The block ends the painter before the image is read for writing, and gives each
            // picture a fresh one, so no pen, turn or mode carries over.
            QPainter painter(&image);
            picture.paint(painter, picture.width, picture.height);
        }
        const QString file = QString::fromStdString(picture.file);
        if (!WritePng(image, folder + QLatin1Char('/') + file)) {
            std::fprintf(stderr, "cannot write %s\n", picture.file.c_str());
            return 1;
        }
        // The alias hides the file name: with the prefix above, the program reaches
        // ToolbarOpen.png as :/png/4063. The file is named without its folder, because the list
        // lies beside the pictures.
        qrc << "  <file alias=\"" << picture.kind << '/' << picture.id << "\">" << file << "</file>\n";
    }
    qrc << "</qresource>\n</RCC>\n";
    // The stream buffers its text; without the flush the end of the list could be absent when it
    // is read below.
    qrc.flush();

    QFile out(folder + QStringLiteral("/images.qrc"));
    // The write is tried only when the file opened, and either failure ends the run with 1.
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate) || out.write(list.toUtf8()) < 0) {
        std::fprintf(stderr, "cannot write images.qrc\n");
        return 1;
    }
    return 0;
}
