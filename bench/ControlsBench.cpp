// Redrawing panels: a full redraw of 300 controls on an 840 x 700 surface and
// the redraw of one fader's rectangle, beside a bare fill of the same surface;
// one update of 64 level meters moving 3 dB, as partial updates and as full
// repaints, beside a bare fill of the same 64 rectangles.
#include "controls/BaseControl.h"
#include "controls/BaseControlPanel.h"
#include "controls/MeterControl.h"
#include "core/codec/Colour.h"
#include "core/codec/DrawingHelpers.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"

#include <benchmark/benchmark.h>
#include <memory>
#include <vector>

namespace {

// The box grid and the meters further down share this surface size, each dividing it by its own
// columns and rows.
constexpr int kWidth = 840;
constexpr int kHeight = 700;
constexpr int kColumns = 20;
constexpr int kRows = 15; // 300 controls of 42 x 46 pixels

// A rounded value box with a frame.
class CBoxControl : public CBaseControl
{
public:
    CBoxControl(CBaseControlPanel* owner, const CRectangle& r)
        : CBaseControl(owner, r.left, r.top, r.right, r.bottom, nullptr, 0)
    {
    }
    // Draws the whole box and ignores the rectangle it is passed, so any narrowing to the redrawn
    // part has to come from the caller or the graphics.
    void Draw(CSurface&, CGraphics& graphics, const CRectangle&) override
    {
        // The fill's alpha is 0xB0, about 69 percent, so it has to be blended with what lies
        // below. The opaque frame goes on after it and stays unmixed.
        FillRoundRect(graphics, m_rect, 4, CColour(0xB0000000u));
        DrawRoundRect(graphics, m_rect, 4, 2, CColour(0xFF2090FFu));
    }
    void OnMouse(int, const CPointValue&, unsigned, std::vector<CRectangle>&, int) override {}
    CRectangle OnParameterChanged(const CParameterValue&) override { return GetRect(); }
};

// Shaped like a fader: scale lines and ticks, a groove, a shadowed cap with
// two gradients.
class CFaderShapeControl : public CBaseControl
{
public:
    CFaderShapeControl(CBaseControlPanel* owner, const CRectangle& r)
        : CBaseControl(owner, r.left, r.top, r.right, r.bottom, nullptr, 0)
    {
    }
    // Paints from back to front: scale, groove, shadow, cap. The later parts cover the earlier
    // ones, so the order matters.
    void Draw(CSurface&, CGraphics& graphics, const CRectangle&) override
    {
        const CRectangle& r = m_rect;
        const int w = r.Width();
        const CPen scale(0xFFFFFFFFu, 1.0f);
        // The scale leaves one control width free at the top and the bottom, and ten lines make
        // nine gaps. A fader of this panel is 14 wide and 42 high, so the step is (42 - 28) / 9,
        // about 1.56 pixels.
        const float step = static_cast<float>(r.Height() - 2 * w) / 9.0f;
        for (int i = 0; i < 10; ++i) {
            const float y = static_cast<float>(r.top + w) + step * static_cast<float>(i);
            graphics.DrawLine(scale, static_cast<float>(r.left), y, static_cast<float>(r.right), y);
            // Four short ticks split each gap into fifths. The tenth line has no gap below it,
            // hence the test on i: 10 long lines and 36 short ones in total.
            for (int j = 1; j < 5 && i < 9; ++j) {
                const float minor = y + step * static_cast<float>(j) / 5.0f;
                // The short ticks are inset by a quarter of the width on each side, 3 pixels for a
                // width of 14.
                graphics.DrawLine(scale, static_cast<float>(r.left + w / 4), minor,
                                  static_cast<float>(r.right - w / 4), minor);
            }
        }
        const float x = static_cast<float>(r.left + w / 2);
        // The light line lies one pixel right and down and is drawn first, so the black line
        // covers it except along that edge.
        graphics.DrawLine(CPen(0xFFD3D3D3u, 3.0f), x + 1, static_cast<float>(r.top + w + 1), x + 1,
                          static_cast<float>(r.bottom - w + 1));
        graphics.DrawLine(CPen(0xFF000000u, 3.0f), x, static_cast<float>(r.top + w), x,
                          static_cast<float>(r.bottom - w));
        // The cap is two widths high and centred: in a fader 42 high and 14 wide it runs from 7 to
        // 35 below the top.
        const CRectangle cap(r.left, r.top + r.Height() / 2 - w, r.right, r.top + r.Height() / 2 + w);
        // Three layers of quarter opacity, shifted by 1, 2 and 3 pixels, add up to about 58
        // percent where they overlap and fade outwards. They come before the cap, which hides the
        // part beneath it.
        for (int i = 1; i <= 3; ++i)
            FillRoundRect(graphics, CRectangle(cap.left + i, cap.top + i, cap.right + i, cap.bottom + i), 4,
                          CColour(0x40000000u));
        // The gradient points share x = 0, so the colours change only from top to bottom.
        const CPointF top(0, static_cast<float>(cap.top));
        const CPointF middle(0, static_cast<float>(cap.top + w));
        const CPointF bottom(0, static_cast<float>(cap.bottom));
        // The two halves meet in the same dark red at the middle, so no seam shows between them.
        graphics.FillRectangle(CBrush::LinearGradient(top, middle, 0xFFC64646u, 0xFF800000u),
                               ToRectF(CRectangle(cap.left, cap.top, cap.right, cap.top + w)));
        graphics.FillRectangle(CBrush::LinearGradient(middle, bottom, 0xFF800000u, 0xFFC64646u),
                               ToRectF(CRectangle(cap.left, cap.top + w, cap.right, cap.bottom)));
    }
    void OnMouse(int, const CPointValue&, unsigned, std::vector<CRectangle>&, int) override {}
    CRectangle OnParameterChanged(const CParameterValue&) override { return GetRect(); }
};

// Every tenth control is a fader, the rest are boxes.
class CBenchPanel : public CBaseControlPanel
{
public:
    CBenchPanel() : CBaseControlPanel(nullptr)
    {
        // Cells are 840 / 20 = 42 by 700 / 15 = 46 pixels. The second division drops a remainder,
        // which leaves the lowest 10 rows of the surface without controls.
        const int w = kWidth / kColumns;
        const int h = kHeight / kRows;
        for (int i = 0; i < kColumns * kRows; ++i) {
            // Control 43 falls in column 3 and row 2, so its cell starts at 126, 92 and its
            // rectangle, 2 pixels in on each side, is 128, 94 to 166, 136.
            const int x = (i % kColumns) * w;
            const int y = (i / kColumns) * h;
            const CRectangle r(x + 2, y + 2, x + w - 2, y + h - 2);
            // With 20 columns these are columns 0 and 10 of each row: 30 faders and 270 boxes.
            if (i % 10 == 0) {
                CBaseControl* fader =
                    AddControl<CFaderShapeControl>(kAllList, CRectangle(r.left + 12, r.top, r.right - 12, r.bottom));
                // Keeps the first fader, control 0, for the single redraw bench.
                if (!m_fader)
                    m_fader = fader;
            } else {
                AddControl<CBoxControl>(kAllList, r);
            }
        }
        RebuildSurface(kWidth, kHeight);
    }
    std::string GetPanelName() override { return "Bench"; }
    // Needs the pointer set, which the constructor ensures because index 0 makes a fader.
    CBaseControl& Fader() { return *m_fader; }

private:
    CBaseControl* m_fader = nullptr;
};

void BM_PanelFullRedraw(benchmark::State& state)
{
    CBenchPanel panel;
    const CRectangle whole(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(panel.RedrawRect(whole, true, true));
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(10, 10));
    }
    // An item is one control, so the rate reads as controls redrawn per second.
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_PanelFullRedraw)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_PanelFaderRedraw(benchmark::State& state)
{
    CBenchPanel panel;
    // The rectangle is 14 x 42, or 588 pixels, a thousandth of the 588000 on the surface. Set
    // beside the full redraw, it shows how far the cost follows the area.
    const CRectangle fader = panel.Fader().GetRect();
    for (auto _ : state) {
        benchmark::DoNotOptimize(panel.RedrawRect(fader, true, true));
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(fader.left, fader.top));
    }
}
BENCHMARK(BM_PanelFaderRedraw)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor: one fill of the panel's whole surface.
void BM_SurfaceBareFill(benchmark::State& state)
{
    // The same panel is built although its controls are not drawn here, so the fill goes to a
    // surface made in the same way as the redraw's.
    CBenchPanel panel;
    CGraphics& graphics = *panel.GetGraphics();
    const CBrush brush(0xFF141464u);
    for (auto _ : state) {
        graphics.FillRectangle(brush, CRectF(0, 0, kWidth, kHeight));
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(10, 10));
    }
}
BENCHMARK(BM_SurfaceBareFill)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// ---- meters ----

constexpr int kMeterColumns = 16;
// The columns are 840 / 16 = 52 pixels wide, rounded down, and the rows 700 / 4 = 175 high.
constexpr int kMeterRows = 4; // 64 meters of 20 x 150 pixels
constexpr int32_t kQuietLevel = -1500;
constexpr int32_t kLouderLevel = -1200; // 3 dB up

// Levels by channel; every meter's reference is 0 dB.
class CMeterRouter : public CParameterRouter
{
public:
    // Starts quiet, so the first update goes to the louder level and the next one back.
    int32_t level = kQuietLevel;

private:
    void RouteSetValue(const CParameterValue&, std::vector<CRectangle>&, CControlPanelInterface*, bool, bool,
                       bool) override
    {
    }
    CParameterValue RouteGetValue(const CParameterAddress& address) override
    {
        // Parameter 1 is the reference and stays at 0; other parameters read the current level,
        // whatever the channel.
        return CParameterValue(address, address.parameter == 1 ? 0 : level);
    }
    bool RouteIsEnabled(const CParameterAddress&) override { return true; }
    bool RouteIsHidden(const CParameterAddress&) override { return false; }
    bool RouteIsLocked(const CParameterAddress&) override { return false; }
};

class CMeterPanel : public CBaseControlPanel
{
public:
    CMeterPanel() : CBaseControlPanel(nullptr, &m_router)
    {
        const int w = kWidth / kMeterColumns;
        const int h = kHeight / kMeterRows;
        for (int i = 0; i < kMeterColumns * kMeterRows; ++i) {
            // Centres each meter in its cell: meter 17, in column 1 and row 1, starts at 52 + 16 =
            // 68 and 175 + 12 = 187.
            const int x = (i % kMeterColumns) * w + (w - 20) / 2;
            const int y = (i / kMeterColumns) * h + (h - 150) / 2;
            // The index is the channel, so a message for one meter's address names no other meter.
            const CParameterAddress address(1, i, 7, 0, 0, 0);
            m_meterControls.push_back(
                AddControl<CMeterControl>(kAllList | kMeterList, &address, 0u, 3000, x, y, x + 20, y + 150));
        }
        // Comes after the meters are added, as the surface is sized for the finished panel.
        RebuildSurface(kWidth, kHeight);
    }
    std::string GetPanelName() override { return "Meters"; }

    // Every meter takes the other of the two levels, as a meter reply
    // brings them: each change repaints what its meter returns.
    void Update()
    {
        // Half of the updates rise by 3 dB and half fall by 3 dB, so the time is a mean of both
        // directions.
        m_router.level = m_router.level == kQuietLevel ? kLouderLevel : kQuietLevel;
        for (CMeterControl* meter : m_meterControls) {
            m_rects.clear();
            // The meter's own address is used as it is. What the call adds to the emptied list is
            // the area to repaint, and an empty list means no painting for that meter.
            OnMeterParameterChanged(CParameterValue(meter->GetAddress(), m_router.level), m_rects);
            for (const CRectangle& r : m_rects)
                RedrawMeterRect(r, false, false);
        }
    }
    // Only sets a flag on each meter and paints nothing; the painting follows in the next Update.
    void PrepareFullRedraw() override
    {
        for (CMeterControl* meter : m_meterControls)
            meter->SetFullRepaint(true);
    }
    const std::vector<CMeterControl*>& Meters() const { return m_meterControls; }

private:
    CMeterRouter m_router;
    std::vector<CMeterControl*> m_meterControls;
    std::vector<CRectangle> m_rects;
};

void BM_MetersPartialUpdate(benchmark::State& state)
{
    CMeterPanel panel;
    for (auto _ : state) {
        panel.Update();
        // Meter 0 covers 16 to 36 across and 12 to 162 down, so the pixel read is one of its own.
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(30, 100));
    }
    state.SetItemsProcessed(state.iterations() * kMeterColumns * kMeterRows);
}
BENCHMARK(BM_MetersPartialUpdate)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_MetersFullRepaint(benchmark::State& state)
{
    CMeterPanel panel;
    for (auto _ : state) {
        // Requested before each update, so no iteration depends on the flag lasting from the one
        // before. The 64 calls that set it are part of the measured time.
        panel.PrepareFullRedraw();
        panel.Update();
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(30, 100));
    }
    state.SetItemsProcessed(state.iterations() * kMeterColumns * kMeterRows);
}
BENCHMARK(BM_MetersFullRepaint)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

// The floor: one solid fill of each meter's rectangle.
void BM_MetersBareFill(benchmark::State& state)
{
    CMeterPanel panel;
    CGraphics& graphics = *panel.GetGraphics();
    const CBrush brush(0xFF202020u);
    for (auto _ : state) {
        // Takes the rectangles from the meters themselves, so the floor follows any change to
        // their layout.
        for (CMeterControl* meter : panel.Meters())
            graphics.FillRectangle(brush, ToRectF(meter->GetBoundingRect()));
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(30, 100));
    }
    // The three meter benches count 64 items per iteration, which makes their rates directly
    // comparable.
    state.SetItemsProcessed(state.iterations() * kMeterColumns * kMeterRows);
}
BENCHMARK(BM_MetersBareFill)->MeasureProcessCPUTime()->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace
