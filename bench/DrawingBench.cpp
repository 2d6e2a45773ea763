// A panel's worth of drawing: 1000 rounded boxes, each filled, outlined and
// labelled, on a 840 x 700 surface, beside Qt doing the same and a bare fill
// of the surface.
#include "core/codec/Colour.h"
#include "core/codec/DrawingHelpers.h"
#include "platform/Graphics.h"

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <benchmark/benchmark.h>
#include <string>

namespace {

constexpr int kWidth = 840;
constexpr int kHeight = 700;
constexpr int kColumns = 40;
// Both divisions come out even, 840 / 40 and 700 / 25, so the boxes tile the surface with nothing
// left over.
constexpr int kRows = 25; // 1000 boxes of 21 x 28 pixels

// Has to run before text is drawn, since Qt's fonts need an application object. Later calls find
// the statics already set and make no second one.
void EnsureApplication()
{
    // Qt keeps references to argc and argv for the application's lifetime, so they are static and
    // not locals.
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    // The platform is chosen when the application is constructed, so the variable is set before
    // that. A value already in the environment is left alone.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Never deleted, so no Qt teardown runs among the static destructors at exit.
    static QGuiApplication* app = new QGuiApplication(argc, argv);
    (void)app;
}

// Box 41 is in column 1 and row 1: its cell starts at 21, 28, and one pixel off each side leaves
// 22, 29 to 41, 55.
CRectangle Box(int i)
{
    const int w = kWidth / kColumns;
    const int h = kHeight / kRows;
    const int x = (i % kColumns) * w;
    const int y = (i / kColumns) * h;
    return CRectangle(x + 1, y + 1, x + w - 1, y + h - 1);
}

void BM_RoundRectsWithText(benchmark::State& state)
{
    EnsureApplication();
    CSurface surface(kWidth, kHeight);
    CGraphics graphics(surface);
    graphics.SetSmoothingMode(SmoothingMode::HighQuality);
    // The same three colours are used in the Qt bench below, the fill translucent and the frame
    // opaque.
    const CColour fill(0xB0000000u);
    const CColour frame(0xFF2090FFu);
    const CColour text(0xFFFFFFFFu);
    for (auto _ : state) {
        for (int i = 0; i < kColumns * kRows; ++i) {
            const CRectangle r = Box(i);
            FillRoundRect(graphics, r, 4, fill);
            DrawRoundRect(graphics, r, 4, 1, frame);
            // The labels run from 0 to 99 and repeat, so 1000 boxes show 100 different texts.
            DrawTextInRect(graphics, r, "Oxygen", 8, std::to_string(i % 100), 0x22, text);
        }
        benchmark::DoNotOptimize(surface.GetPixel(10, 10));
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_RoundRectsWithText)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

// The same boxes drawn with Qt directly: what the layer's own work costs.
void BM_QtRoundRectsWithText(benchmark::State& state)
{
    EnsureApplication();
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it is cleared before the translucent fills blend
    // with it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QFont font(QStringLiteral("Oxygen-Sans"));
    font.setPointSizeF(8 * 0.85);
    painter.setFont(font);
    for (auto _ : state) {
        for (int i = 0; i < kColumns * kRows; ++i) {
            const CRectangle r = Box(i);
            // A pen is centred on its path, so the path runs through pixel centres: box 0 spans 1
            // to 20, the path 1.5 to 19.5, and the one-pixel line covers whole pixels.
            const QRectF box(r.left + 0.5, r.top + 0.5, r.Width() - 1, r.Height() - 1);
            QPainterPath path;
            path.addRoundedRect(box, 4, 4);
            painter.fillPath(path, QColor::fromRgba(0xB0000000u));
            painter.strokePath(path, QPen(QColor::fromRgba(0xFF2090FFu), 1));
            // Text takes the painter's own pen; strokePath used the one passed to it and left this
            // unset.
            painter.setPen(Qt::white);
            painter.drawText(QRectF(r.left, r.top, r.Width(), r.Height()), Qt::AlignCenter,
                             QString::number(i % 100));
        }
        benchmark::DoNotOptimize(image.pixel(10, 10));
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_QtRoundRectsWithText)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

void BM_QtFillSurface(benchmark::State& state)
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    for (auto _ : state) {
        // The colour is opaque and covers the whole image, so the pixels need no clearing
        // beforehand.
        painter.fillRect(QRect(0, 0, kWidth, kHeight), QColor(40, 40, 40));
        benchmark::DoNotOptimize(image.pixel(10, 10));
    }
}
BENCHMARK(BM_QtFillSurface)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace
