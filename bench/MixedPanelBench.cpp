// A full redraw of an 840 x 700 panel of 300 real controls of every common
// sort (value boxes of several kinds, buttons, faders, knobs, meters) beside
// a bare fill of the same surface, so that the cost of the controls shows
// as a ratio within one run.
#include "controls/BaseControlPanel.h"
#include "controls/ButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/TextControl.h"
#include "core/system/ParameterRouter.h"
#include "platform/Graphics.h"

#include <benchmark/benchmark.h>

namespace {

constexpr int kWidth = 840;
constexpr int kHeight = 700;
constexpr int kColumns = 20;
constexpr int kRows = 15; // 300 cells of 42 x 46 pixels

constexpr int32_t kGainObject = 0;
constexpr int32_t kDelayObject = 2;
constexpr int32_t kFilterObject = 3;
constexpr int32_t kMeterObject = 7;
constexpr int32_t kButtonObject = 20;

// One value for each sort of address, as a device would answer.
class CMixedRouter : public CParameterRouter
{
private:
    void RouteSetValue(const CParameterValue&, std::vector<CRectangle>&, CControlPanelInterface*, bool, bool,
                       bool) override
    {
    }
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
            return {};
        }
    }
    bool RouteIsEnabled(const CParameterAddress&) override { return true; }
    bool RouteIsHidden(const CParameterAddress&) override { return false; }
    bool RouteIsLocked(const CParameterAddress& address) override { return address.channel % 37 == 0; }
};

// Of every ten cells: four value boxes (gain, frequency, Q, delay), two
// buttons, two knobs, a fader and a meter.
class CMixedPanel : public CBaseControlPanel
{
public:
    CMixedPanel() : CBaseControlPanel(nullptr, &m_router)
    {
        const int w = kWidth / kColumns;
        const int h = kHeight / kRows;
        for (int i = 0; i < kColumns * kRows; ++i) {
            const int x = (i % kColumns) * w;
            const int y = (i / kColumns) * h;
            const CRectangle r(x + 2, y + 2, x + w - 2, y + h - 2);
            const CRectangle box(r.left, r.top + 12, r.right, r.top + 32);
            const auto at = [i](int32_t object, int32_t parameter) {
                return CParameterAddress(1, i, object, parameter, 0, 0);
            };
            switch (i % 10) {
            case 0:
            case 1:
            case 2:
            case 3: {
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
                button->SetText(i % 2 ? "Mute" : "Phase");
                button->SetTextSize(8);
                break;
            }
            case 6:
            case 7: {
                const CParameterAddress address = at(kGainObject, 0);
                AddControl<CKnobControl>(kAllList, nullptr, &address, 0u, -8000, 1200, r.left + 2, r.top + 2,
                                         r.left + 36, r.top + 36);
                break;
            }
            case 8: {
                const CParameterAddress address = at(kGainObject, 0);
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
        RebuildSurface(kWidth, kHeight);
    }
    std::string GetPanelName() override { return "Mixed"; }

private:
    CMixedRouter m_router;
};

void BM_MixedPanelFullRedraw(benchmark::State& state)
{
    CMixedPanel panel;
    const CRectangle whole(0, 0, kWidth, kHeight);
    for (auto _ : state) {
        benchmark::DoNotOptimize(panel.RedrawRect(whole, true, true));
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(10, 10));
    }
    state.SetItemsProcessed(state.iterations() * kColumns * kRows);
}
BENCHMARK(BM_MixedPanelFullRedraw)->Unit(benchmark::kMicrosecond);

// The floor: one fill of the same surface.
void BM_MixedPanelBareFill(benchmark::State& state)
{
    CMixedPanel panel;
    CGraphics& graphics = *panel.GetGraphics();
    const CBrush brush(0xFF141464u);
    for (auto _ : state) {
        graphics.FillRectangle(brush, CRectF(0, 0, kWidth, kHeight));
        benchmark::DoNotOptimize(panel.GetSurface()->GetPixel(10, 10));
    }
}
BENCHMARK(BM_MixedPanelBareFill)->Unit(benchmark::kMicrosecond);

} // namespace
