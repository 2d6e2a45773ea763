// A full redraw of an 840 x 700 panel of 300 real controls of every common
// sort (value boxes of several kinds, buttons, faders, knobs, meters) beside
// the like primitives drawn with QPainter straight onto a surface of the same
// size, the very painter calls of that redraw played straight, and a bare
// fill; one fader's redraw beside a bare fill of its rectangle. Each shows
// the cost of the drawing layer as a ratio within one run.
#include "controls/BaseControlPanel.h"
#include "controls/ButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/TextControl.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"

#include "platform/QtDrawing.h"

#include <QGuiApplication>
#include <QPainter>
#include <benchmark/benchmark.h>

namespace {

// Text is drawn only with a GUI application, as in the program.
void EnsureApplication()
{
    // Static because QGuiApplication keeps a reference to argc and the argv pointers for as long
    // as it lives.
    static int argc = 1;
    static char name[] = "bench_mixed_panel";
    static char* argv[] = {name, nullptr};
    // Must precede the application: Qt picks its platform plugin while constructing it. The static
    // below is built on the first call and reused by later panels.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QGuiApplication app(argc, argv);
}

constexpr int kWidth = 840;
// The rows are whole pixels, so 15 of 46 cover 690 and the bottom 10 pixels of the surface hold no
// cell.
constexpr int kHeight = 700;
constexpr int kColumns = 20;
constexpr int kRows = 15; // 300 cells of 42 x 46 pixels

// The panel writes these numbers into its addresses and CMixedRouter switches on them, so a new
// sort of control needs a case there too.
constexpr int32_t kGainObject = 0;
constexpr int32_t kDelayObject = 2;
constexpr int32_t kFilterObject = 3;
constexpr int32_t kMeterObject = 7;
constexpr int32_t kButtonObject = 20;

// One value for each sort of address, as a device would answer.
class CMixedRouter : public CParameterRouter
{
private:
    // Ignores what it is given, so the values stay the same from one redraw to the next and each
    // iteration draws the same picture.
    void RouteSetValue(const CParameterValue&, std::vector<CRectangle>&, CControlPanelInterface*, bool, bool,
                       bool) override
    {
    }
    // Computed from the address alone, with no stored state. Most values shift with the channel so
    // that neighbours show different text: gain on channel 12 reads -346 - 12 = -358.
    CParameterValue RouteGetValue(const CParameterAddress& address) override
    {
        switch (address.object) {
        case kGainObject:
            return address.parameter == 1 ? CParameterValue(address, 0, ValueKind::OnOff)
                                          : CParameterValue(address, -346 - address.channel);
        case kDelayObject:
            return CParameterValue(address, 1500 + address.channel, ValueKind::Delay);
        case kFilterObject:
            return address.parameter == 4 ? CParameterValue(address, 0, ValueKind::Enumeration)
                   : address.parameter == 3 ? CParameterValue(address, 141, ValueKind::Q)
                                            : CParameterValue(address, 125000 + address.channel, ValueKind::Frequency);
        case kMeterObject:
            return CParameterValue(address, -1200 - 10 * address.channel);
        case kButtonObject:
            return CParameterValue(address, address.channel % 2, ValueKind::OnOff);
        default:
            // An object number without a case gets a default-constructed value.
            return {};
        }
    }
    bool RouteIsEnabled(const CParameterAddress&) override { return true; }
    bool RouteIsHidden(const CParameterAddress&) override { return false; }
    // Locks a sparse few so that the locked look is part of the redraw: channels 0, 37, 74 and so
    // on, nine of the numbers 0 to 299.
    bool RouteIsLocked(const CParameterAddress& address) override { return address.channel % 37 == 0; }
};

// Of every ten cells: four value boxes (gain, frequency, Q, delay), two
// buttons, two knobs, a fader and a meter.
class CMixedPanel : public CBaseControlPanel
{
public:
    // The base receives the router's address before m_router is constructed, and m_router is
    // destroyed before the base is. The base's constructor and destructor must therefore not call
    // through that pointer.
    CMixedPanel() : CBaseControlPanel(nullptr, &m_router)
    {
        EnsureApplication();
        const int w = kWidth / kColumns;
        const int h = kHeight / kRows;
        for (int i = 0; i < kColumns * kRows; ++i) {
            // Cells run row by row. Cell 47 is column 7 of row 2, at x = 294, y = 92; with the
            // 2-pixel margin r spans 296 to 334 by 94 to 136, and box takes 106 to 126 of that
            // height.
            const int x = (i % kColumns) * w;
            const int y = (i / kColumns) * h;
            const CRectangle r(x + 2, y + 2, x + w - 2, y + h - 2);
            const CRectangle box(r.left, r.top + 12, r.right, r.top + 32);
            const auto at = [i](int32_t object, int32_t parameter) {
                return CParameterAddress(1, i, object, parameter, 0, 0);
            };
            // With 20 columns the pattern of ten repeats twice a row, so a sort always falls in
            // the same columns. The panel ends up with 120 value boxes, 60 buttons, 60 knobs, 30
            // faders and 30 meters.
            switch (i % 10) {
            case 0:
            case 1:
            case 2:
            case 3: {
                // The remainder picks the kind of value, which in turn decides how the router
                // answers: 0 gain, 1 frequency, 2 Q, 3 delay.
                const CParameterAddress address = i % 10 == 0   ? at(kGainObject, 0)
                                                  : i % 10 == 1 ? at(kFilterObject, 2)
                                                  : i % 10 == 2 ? at(kFilterObject, 3)
                                                                : at(kDelayObject, 0);
                CTextControl* text = AddControl<CTextControl>(kAllList | kTabList, &address, -8000, 2000000, 0,
                                                              0x31101u, box.left, box.top, box.right, box.bottom);
                text->SetFontSize(8.0f);
                break;
            }
            case 4:
            case 5: {
                const CParameterAddress address = at(kButtonObject, 0);
                CButtonControl* button = AddControl<CButtonControl>(kAllList, box.left, box.top, box.right, box.bottom,
                                                                    &address, nullptr, nullptr, 0xFF2090FFu, 0u);
                // Of the two buttons in every ten, the even cell (4) says Phase and the odd one
                // (5) Mute; DrawCellsDirect makes the same choice.
                button->SetText(i % 2 ? "Mute" : "Phase");
                button->SetTextSize(8);
                break;
            }
            case 6:
            case 7: {
                const CParameterAddress address = at(kGainObject, 0);
                // A square of 34 pixels, the size DrawCellsDirect gives its knob.
                AddControl<CKnobControl>(kAllList, nullptr, &address, 0u, -8000, 1200, r.left + 2, r.top + 2,
                                         r.left + 36, r.top + 36);
                break;
            }
            case 8: {
                const CParameterAddress address = at(kGainObject, 0);
                // Takes 1200 and -8000 in the opposite order to the knob above. The 12-pixel
                // insets leave a strip 14 wide and 42 high.
                AddControl<CFaderControl>(kAllList, nullptr, &address, 0x1u, 1200, -8000, r.left + 12, r.top,
                                          r.right - 12, r.bottom);
                break;
            }
            default: {
                const CParameterAddress address = at(kMeterObject, 0);
                AddControl<CMeterControl>(kAllList | kMeterList, &address, 0u, 3000, r.left + 12, r.top, r.right - 12,
                                          r.bottom);
                break;
            }
            }
        }
        // Comes last, once the controls are in place; the benchmarks use the panel's surface and
        // graphics straight after construction.
        RebuildSurface(kWidth, kHeight);
    }
    std::string GetPanelName() override { return "Mixed"; }

private:
    CMixedRouter m_router;
};

void BM_MixedPanelFullRedraw(benchmark::State& state)
{
    // Built outside the loop, so creating 300 controls is not timed.
    CMixedPanel panel;
    const CRectangle whole(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(panel.RedrawRect(whole, true, true));
        // Drawing is queued, and reading a pixel makes it happen. Without this the loop would time
        // little more than filling the queue.
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(10, 10));
    }
    // Counts cells, so the reported rate is controls per second and compares directly with the
    // QPainter benchmarks below.
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
// Process CPU time includes work done on other threads, which the main thread's CPU time alone
// would miss; real time drives the iteration count and the rates.
BENCHMARK(BM_MixedPanelFullRedraw)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor: one fill of the same surface.
void BM_MixedPanelBareFill(benchmark::State& state)
{
    CMixedPanel panel;
    CGraphics& graphics = *panel.GetGraphics();
    // The same colour that BM_MixedPanelDirectQPainter fills its background with.
    const CBrush brush(0xFF141464u);
    for (auto _ : state) {
        graphics.FillRectangle(brush, CRectF(0, 0, kWidth, kHeight));
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(10, 10));
    }
}
BENCHMARK(BM_MixedPanelBareFill)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The like of what the controls draw, cell by cell, in QPainter's own terms:
// the floor a drawing layer over QPainter can reach.
void DrawCellsDirect(QPainter& p)
{
    // Repeats the cell geometry of CMixedPanel's constructor; a change to one has to be made in
    // the other or the two stop being comparable.
    const int w = kWidth / kColumns;
    const int h = kHeight / kRows;
    QFont font(QStringLiteral("Oxygen-Sans"));
    font.setPixelSize(9);
    p.setFont(font);
    for (int i = 0; i < kColumns * kRows; ++i) {
        const int x = (i % kColumns) * w;
        const int y = (i / kColumns) * h;
        // QRectF takes a width and height where CRectangle takes right and bottom edges: 42 - 4 =
        // 38 wide here equals the panel's x + 2 to x + 40.
        const QRectF r(x + 2, y + 2, w - 4, h - 4);
        const QRectF box(r.left(), r.top() + 12, r.width(), 20);
        switch (i % 10) {
        case 0:
        case 1:
        case 2:
        case 3: {
            // The painter keeps its hint, pen and brush from the previous cell, so each case sets
            // the ones it depends on.
            p.setRenderHint(QPainter::Antialiasing, false);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x30, 0x30, 0x30));
            p.drawRoundedRect(box, 3, 3);
            p.setPen(QPen(QColor(0x90, 0x90, 0x90), 1));
            p.setBrush(Qt::NoBrush);
            // A one-pixel pen is centred on its path; moving the path in by half a pixel keeps the
            // whole border inside the box.
            p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
            p.setPen(Qt::white);
            p.drawText(box, Qt::AlignCenter, QStringLiteral("-3.5 dB"));
            break;
        }
        case 4:
        case 5: {
            p.setRenderHint(QPainter::Antialiasing, true);
            // Gradient points are in the painter's coordinates, not relative to the shape, so each
            // button needs a gradient of its own.
            QLinearGradient g(box.topLeft(), box.bottomLeft());
            g.setColorAt(0, QColor(0x40, 0xA0, 0xFF));
            g.setColorAt(1, QColor(0x20, 0x90, 0xFF));
            p.setPen(Qt::NoPen);
            p.setBrush(g);
            p.drawRoundedRect(box, 4, 4);
            p.setBrush(QColor(255, 255, 255, 40));
            // A gloss over the upper half: the 20-pixel box loses 10 from its bottom, and alpha 40
            // of 255 lets most of the blue through.
            p.drawRoundedRect(box.adjusted(0, 0, 0, -box.height() / 2), 4, 4);
            p.setPen(Qt::white);
            p.drawText(box, Qt::AlignCenter, i % 2 ? QStringLiteral("Mute") : QStringLiteral("Phase"));
            break;
        }
        case 6:
        case 7: {
            p.setRenderHint(QPainter::Antialiasing, true);
            const QRectF knob(r.left() + 2, r.top() + 2, 34, 34);
            p.setPen(QPen(Qt::white, 1));
            for (int t = 0; t <= 10; ++t) {
                // Eleven ticks over 270 degrees. As y grows downwards, t = 0 (-225) points to the
                // lower left, t = 5 (-90) straight up and t = 10 (45) to the lower right.
                const double a = qDegreesToRadians(-225.0 + 27.0 * t);
                const QPointF c = knob.center();
                p.drawLine(c + QPointF(17 * std::cos(a), 17 * std::sin(a)),
                           c + QPointF(14 * std::cos(a), 14 * std::sin(a)));
            }
            QPen back(Qt::black, 4, Qt::SolidLine, Qt::RoundCap);
            p.setPen(back);
            // drawArc counts in sixteenths of a degree, anticlockwise from three o'clock, so the
            // negative span runs clockwise from the lower left, over the same 270 degrees as the
            // ticks.
            p.drawArc(knob.adjusted(4, 4, -4, -4), -135 * 16, -270 * 16);
            QPen front(QColor(0x20, 0x90, 0xFF), 3, Qt::SolidLine, Qt::RoundCap);
            p.setPen(front);
            // Covers 200 of the 270 degrees, as a knob turned to about three quarters would.
            p.drawArc(knob.adjusted(3.5, 3.5, -3.5, -3.5), -135 * 16, -200 * 16);
            p.setPen(Qt::white);
            // Starts 6 pixels above the knob's bottom edge and ends 6 below it, which is exactly
            // the bottom of the cell.
            p.drawText(QRectF(knob.center().x() - 15, knob.bottom() - 6, 30, 12), Qt::AlignCenter,
                       QStringLiteral("-3.5"));
            break;
        }
        case 8: {
            p.setRenderHint(QPainter::Antialiasing, true);
            const double cx = r.center().x();
            p.setPen(QPen(QColor(211, 211, 211), 3, Qt::SolidLine, Qt::RoundCap));
            // Light line one pixel right of the dark one drawn next; the dark line goes on top,
            // leaving a lit edge along the slot.
            p.drawLine(QPointF(cx + 1, r.top() + 6), QPointF(cx + 1, r.bottom() - 4));
            p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(cx, r.top() + 5), QPointF(cx, r.bottom() - 5));
            const QRectF cap(r.left() + 12, r.top() + 14, r.width() - 24, 10);
            p.setPen(Qt::NoPen);
            // Three quarter-opaque copies, each a pixel further down and right, build a soft
            // shadow: about 58% dark where all overlap, lighter towards the rim. The cap must
            // follow, as it covers their middle.
            for (int s = 1; s <= 3; ++s) {
                p.setBrush(QColor(0, 0, 0, 64));
                p.drawRoundedRect(cap.translated(s, s), 4, 4);
            }
            QLinearGradient g(cap.topLeft(), cap.bottomLeft());
            g.setColorAt(0, QColor(0xD0, 0xD0, 0xD0));
            g.setColorAt(0.5, QColor(0x80, 0x80, 0x80));
            g.setColorAt(1, QColor(0xD0, 0xD0, 0xD0));
            p.setBrush(g);
            p.drawRoundedRect(cap, 4, 4);
            break;
        }
        default: {
            p.setRenderHint(QPainter::Antialiasing, false);
            const QRectF bar(r.left() + 12, r.top(), r.width() - 24, r.height());
            p.fillRect(bar, Qt::black);
            // Green fills the lower half inside a one-pixel black edge: 12 by 20 of the 14 by 42
            // bar. fillRect uses neither the current pen nor the brush, so this case leaves both
            // alone.
            p.fillRect(bar.adjusted(1, bar.height() / 2, -1, -1), QColor(0x20, 0xC0, 0x20));
            break;
        }
        }
    }
}

// On a surface of its own of the panel's size and format: the panel's
// graphics keep theirs busy.
void BM_MixedPanelDirectQPainter(benchmark::State& state)
{
    // Needed for its constructor, which starts the GUI application that drawText relies on;
    // nothing is drawn on this panel.
    CMixedPanel panel;
    CSurface surface(kWidth, kHeight);
    QImage& image = surface.GetImpl().image;
    for (auto _ : state) {
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(0x14, 0x14, 0x64));
        DrawCellsDirect(p);
        // Ends the painter before the pixel is read, so that the image is no longer being painted
        // on.
        p.end();
        benchmark::DoNotOptimize(surface.GetPixel(10, 10));
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_MixedPanelDirectQPainter)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The very painter calls the panel's redraw makes, recorded once and played
// straight onto a surface of the same size on this thread: the same
// primitives in QPainter's own hands, its thread-pool split and all.
void BM_MixedPanelSamePrimitivesQPainter(benchmark::State& state)
{
    CMixedPanel panel;
    const CRectangle whole(0, 0, kWidth, kHeight);
    panel.GetSurface()->GetPixel(0, 0); // the first drawing, done
    panel.RedrawRect(whole, true, true);
    // A copy, taken between the redraw that fills the queue and the pixel read below that plays it
    // out; after that read the calls would no longer be there to take.
    CRasterQueue recorded = panel.GetSurface()->GetImpl().queue;
    panel.GetSurface()->GetPixel(0, 0);
    CSurface surface(kWidth, kHeight);
    QImage& image = surface.GetImpl().image;
    for (auto _ : state) {
        // Replays the one recording each time, so the controls' own work of deciding what to draw
        // is left out. The gap to BM_MixedPanelFullRedraw is the cost of that work and of
        // queueing.
        recorded.PlayHere(image);
        benchmark::DoNotOptimize(surface.GetPixel(10, 10));
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_MixedPanelSamePrimitivesQPainter)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// Searches by type rather than by cell number, so it does not depend on the order in which the
// panel keeps its controls. Without a fader the result is a default rectangle.
CRectangle FirstFaderRect(CMixedPanel& panel)
{
    for (CBaseControl* control : panel.GetControlList())
        if (dynamic_cast<CFaderControl*>(control))
            return control->GetRect();
    return {};
}

// A partial redraw: one fader's rectangle.
void BM_MixedPanelFaderRedraw(benchmark::State& state)
{
    CMixedPanel panel;
    const CRectangle fader = FirstFaderRect(panel);
    for (auto _ : state) {
        benchmark::DoNotOptimize(panel.RedrawRect(fader, true, true));
        // Reads a corner of the redrawn rectangle, again to have the queued drawing done within
        // the timed loop.
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(fader.left, fader.top));
    }
}
BENCHMARK(BM_MixedPanelFaderRedraw)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// Its floor: a bare fill of that rectangle.
void BM_MixedPanelFaderBareFill(benchmark::State& state)
{
    CMixedPanel panel;
    // Found the same way as in BM_MixedPanelFaderRedraw, so both cover the same pixels and their
    // times can be divided.
    const CRectangle fader = FirstFaderRect(panel);
    CGraphics& graphics = *panel.GetGraphics();
    const CBrush brush(0xFF141464u);
    for (auto _ : state) {
        graphics.FillRectangle(brush, ToRectF(fader));
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(fader.left, fader.top));
    }
}
BENCHMARK(BM_MixedPanelFaderBareFill)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
