// The rectangles of every control of every view, from the panel's size, the
// DPI and the device. Each 96-DPI constant is scaled on its own.
#include <algorithm>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GEQControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/LoadProgressControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/ImageResource.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8Panel.h"
#include "devices/shared/StripPanelLayout.h"

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

constexpr int kPhaseImage = 4059;
constexpr int kMuteImage = 4024;
constexpr int kAutoImage = 4061;
constexpr int kBypassImage = 4044;
constexpr int kSmallBypassImage = 4101;
constexpr int kGeqCapImage = 4099;
constexpr int kLogoPictureScale = 4;

} // namespace

int CProcessor4x8Panel::StripWidth(int W) const
{
    return StripColumnWidth(W, Channels());
}

int CProcessor4x8Panel::StripLeft(int c, int w) const
{
    return StripColumnLeft(c, Inputs(), w);
}

SStripPanelMetrics CProcessor4x8Panel::LayoutMetrics() const
{
    SStripPanelMetrics metrics;
    metrics.bypassWidth = SharedImageWidth(kBypassImage);
    metrics.bypassHeight = SharedImageHeight(kBypassImage);
    metrics.smallBypassWidth = SharedImageWidth(kSmallBypassImage);
    metrics.smallBypassHeight = SharedImageHeight(kSmallBypassImage);
    metrics.muteHeight = SharedImageHeight(kMuteImage);
    metrics.phaseHeight = SharedImageHeight(kPhaseImage);
    metrics.autoWidth = SharedImageWidth(kAutoImage);
    metrics.autoHeight = SharedImageHeight(kAutoImage);
    return metrics;
}

void CProcessor4x8Panel::OnSize(const CRectangle& client)
{
    const int W = client.right;
    const int H = client.bottom;
    LayoutHeader(client, W);
    LayoutStrips(W, H);
    LayoutEq(W, H);
    LayoutDeq(W, H);
    LayoutGeq(W, H);
    LayoutPresets(H);
    LayoutSystem();
    if (W != m_visibleSize.width || H != m_visibleSize.height) {
        InvalidateCompressorGraphs();
        InvalidateDeqGraph();
        InvalidateEqGraphs();
    }
    CBaseControlPanel::OnSize(client);
}

void CProcessor4x8Panel::LayoutHeader(const CRectangle& client, int W)
{
    const int32_t model = m_device->GetModelCode();
    const int m = S(6), s = S(5);
    const bool wideLogo = IsListedModel(m_look.wideLogoModels, model);
    const bool naturalLogo = IsListedModel(m_look.naturalLogoModels, model);

    // 1. Logo. The logo pictures are made at four times the size the panel
    // shows them, so a picture's own width is a quarter of its pixels. The
    // header keeps an area for the logo, and whatever the picture's size or
    // shape it is drawn inside it, its shape kept: above the strips, leaving
    // the model name the room the other brands' logos leave it, and, where it
    // lies over the start of the view row, above that row and its name line.
    const CImageResource* logoImage =
        GetSharedImage(static_cast<int>(m_look.logoImage.Pick(model)));
    const int bitmapWidth = logoImage ? logoImage->GetWidth() : 0;
    const int bitmapHeight = logoImage ? logoImage->GetHeight() : 0;
    const int L = naturalLogo ? std::min(S(bitmapWidth / kLogoPictureScale), S(200)) : wideLogo ? S(200) : S(100);
    int logoTop = client.top;
    if (!CDSPDevice::IsVellBrandModel(model))
        logoTop += m;
    if (naturalLogo)
        logoTop += S(15);
    const int Y = m - S(2) + ControlBox(m_c.deviceName).Height() + S(2);
    const int lowest = wideLogo ? Y - S(2) - S(10) : S(70) - S(8);
    int logoWidth = L;
    int logoHeight =
        bitmapWidth > 0 ? static_cast<int>(static_cast<double>(L) * bitmapHeight / bitmapWidth) : 0;
    if (logoTop + logoHeight > lowest && bitmapHeight > 0) {
        logoHeight = std::max(lowest - logoTop, 0);
        logoWidth = std::min(static_cast<int>(static_cast<double>(logoHeight) * bitmapWidth / bitmapHeight), L);
    }
    PlaceControl(m_c.logo, m, logoTop, m + logoWidth, logoTop + logoHeight);
    const int logoRight = m + L;

    // 2, 3. Title and identify.
    auto title = [&]() {
        const int h = ControlBox(m_c.deviceName).Height();
        PlaceControl(m_c.deviceName, logoRight + s, m - S(2), W - m - s - ControlBox(m_c.identify).Width(),
                     m - S(2) + h);
    };
    title();
    const CRectangle id = ControlBox(m_c.identify);
    PlaceControl(m_c.identify, W - m - id.Width(), m - S(2), W - m, m - S(2) + id.Height());

    // 4. View buttons, in the row under the title.
    int x = wideLogo ? m + S(3) : logoRight + s + S(2);
    auto next = [&](CBaseControl* button, bool placed) {
        if (!placed)
            return;
        MoveControl(button, x, Y);
        x += ControlBox(button).Width() + s;
    };
    next(m_c.routing, true);
    next(m_c.limiters, !m_device->IsOutputLimiterViewDisabled());
    next(m_c.eqView, !(m_device->IsInputEqViewDisabled() && m_device->IsOutputEqViewDisabled()));
    next(m_c.deqView, !m_device->IsInputDeqViewDisabled());
    next(m_c.geqView, !m_device->IsInputGeqViewDisabled());
    next(m_c.presetsView, true);
    next(m_c.systemView, true);
    next(m_c.monitorView, true);

    // 5-8.
    title();
    const CRectangle wizard = ControlBox(m_c.routingWizard);
    PlaceControl(m_c.routingWizard, W - m - S(2) - wizard.Width(), Y, W - m - S(2), Y + wizard.Height());
    PlaceControl(m_c.loadProgress, ControlBox(m_c.deviceName).right + s, m - S(2), W - m - s - wizard.Width(),
                 m - S(2) + ControlBox(m_c.deviceName).Height());
    const CRectangle globalEq = ControlBox(m_c.globalEq);
    PlaceControl(m_c.globalEq, W - m - S(2) - globalEq.Width(), Y, W - m - S(2), Y + globalEq.Height());

    // 9. Status texts.
    const int start = ControlBox(m_c.monitorView).right + s;
    const int textHeight = ControlBox(m_c.presetText).Height();
    const int below = ControlBox(m_c.routingWizard).bottom;
    PlaceControl(m_c.presetText, start, below, W - m - S(2), below + textHeight);
    PlaceControl(m_c.routingModeText, start, below - textHeight, ControlBox(m_c.routingWizard).left - S(2), below);

    // Channel selection row.
    const int N = Channels();
    for (int c = 0; c < N; ++c) {
        const int K = N - 1 - c;
        int right = W - m - S(30) * K;
        if (c < Inputs())
            right -= S(10);
        PlaceControl(m_c.strips[c].select, right - S(25), Y + S(40), right, Y + S(60));
    }
    for (int c = 0; c < N; ++c) {
        const CRectangle own = ControlBox(m_c.strips[c].select);
        PlaceControl(m_c.strips[c].linkedNames, m + S(10), own.top - S(3),
                     ControlBox(m_c.strips[0].select).left - S(20),
                     own.bottom + S(3));
    }
}

void CProcessor4x8Panel::LayoutStrips(int W, int H)
{
    const int T = S(70);
    const int w = StripWidth(W);
    const bool strip = m_view == kStripView;
    const bool monitor = m_view == kMonitorView;
    const SStripPanelMetrics metrics = LayoutMetrics();

    for (int c = 0; c < Channels(); ++c) {
        const bool input = c < Inputs();
        const int x0 = StripLeft(c, w);
        const int cx = x0 + w / 2;
        if (input) {
            LayoutCompressorColumn(m_c.compressors[c], cx, w);
            LayoutStripColumn(m_c.strips[c], nullptr, m_c.compressors[c].knee, x0, w, H, strip, monitor, metrics);
            continue;
        }
        const int o = c - Inputs();
        int top = T + S(20);
        for (int i = 0; i < Inputs(); ++i) {
            SCrossPoint& x = m_c.matrix[i][o];
            CentreControl(x.knob, cx, top);
            PlaceControl(x.route, cx - S(26) / 2, top, cx - S(26) / 2 + S(26), top + S(26));
            CentreControl(x.text, cx, ControlBox(x.knob).bottom + S(10));
            top = ControlBox(x.text).bottom + S(7);
        }
        SLimiter& l = m_c.limiters8[o];
        LayoutLimiterColumn(l, cx, strip, monitor, metrics);
        LayoutStripColumn(m_c.strips[c], &l, l.multiplierB, x0, w, H, strip, monitor, metrics);
    }
}

void CProcessor4x8Panel::LayoutEq(int W, int H)
{
    const int m = S(6);
    const int c9 = std::max(W - 2 * m, 0) / 9;
    const int c18 = std::max(W - 2 * m, 0) / 18;
    const SStripPanelMetrics metrics = LayoutMetrics();
    for (int c = 0; c < Channels(); ++c) {
        const bool input = c < Inputs();
        LayoutEqEditor(m_c.eq[c], W, H, input ? c9 : c18, input ? kInputBands : kOutputBands, input, metrics);
        if (!input) {
            const int fw = S(SharedImageWidth(4119)), fh = S(SharedImageHeight(4119));
            PlaceControl(m_c.firIndicator[c - Inputs()], W - S(160) - fw, H - S(202), W - S(160), H - S(202) + fh);
        }
    }
    if (Channels() > 0) {
        const int left = ControlBox(m_c.eq[0].forceFlat).right + S(15);
        PlaceControl(m_c.firConfig, left, H - S(202), left + S(60), H - S(202) + S(20));
    }
}

void CProcessor4x8Panel::LayoutDeq(int W, int H)
{
    const int m = S(6), T = S(70);
    PlaceControl(m_c.deqGraph, m, T + S(40), W - m, H - m - S(200));
    const int c3 = std::max(W - 2 * m - S(8), 0) / 3;
    const SStripPanelMetrics metrics = LayoutMetrics();
    for (int b = 0; b < kDeqBands; ++b)
        LayoutDeqBand(m_c.deq[b], m + b * c3, c3, H, metrics);
}

void CProcessor4x8Panel::LayoutGeq(int W, int H)
{
    const int m = S(6), T = S(70);
    PlaceControl(m_c.geqGraph, m, T + S(40), W - m, H - m - S(300));
    // The plot rectangle is relative to the graph; the columns take it as
    // panel coordinates.
    const CRectangle P = m_c.geqGraph->GetPlotRect();
    const int p = (P.right - P.left - S(50)) / kGeqBands;
    const int knob = S(SharedImageWidth(kGeqCapImage)) & ~1;
    const int graphBottom = ControlBox(m_c.geqGraph).bottom;
    for (int b = 0; b < kGeqBands; ++b) {
        const int start = P.left + S(50) + b * p;
        const int left = start + p / 2 - knob / 2;
        PlaceControl(m_c.geqFaders[b], left, graphBottom + S(20), left + knob, H - S(30));
        const int top = ControlBox(m_c.geqFaders[b]).bottom + S(10);
        PlaceControl(m_c.geqTexts[b], start, top, start + p, top + ControlBox(m_c.geqTexts[b]).Height());
    }
    PlaceControl(m_c.geqBypass, m + S(10), graphBottom + S(30), m + S(10) + S(SharedImageWidth(kBypassImage)),
                 graphBottom + S(30) + S(SharedImageHeight(kBypassImage)));
    const int top = ControlBox(m_c.geqBypass).bottom + S(10);
    PlaceControl(m_c.geqForceFlat, m + S(10), top, m + S(10) + S(50), top + S(20));
}

void CProcessor4x8Panel::LayoutPresets(int H)
{
    const int m = S(6);
    int x = 2 * m;
    for (CButtonControl* button : {m_c.store, m_c.recall, m_c.rename, m_c.deletePreset}) {
        MoveControl(button, x, S(100));
        x = ControlBox(button).right + S(20);
    }
    PlaceControl(m_c.presetList, 2 * m, ControlBox(m_c.store).bottom + S(80), 2 * m + S(300), H - S(20));
    MoveControl(m_c.savePresetFile, 3 * m + S(400), S(100));
    MoveControl(m_c.openPresetFile, ControlBox(m_c.savePresetFile).right + S(20), S(100));
    MoveControl(m_c.reset, ControlBox(m_c.openPresetFile).right + S(20), S(100));
    MoveControl(m_c.saveLibrary, 3 * m + S(400), m + S(180));
    MoveControl(m_c.openLibrary, ControlBox(m_c.saveLibrary).right + S(20), m + S(180));
}

void CProcessor4x8Panel::LayoutSystem()
{
    const int m = S(6), T = S(70);
    MoveControl(m_c.lock, m + S(10), T + S(145));
    MoveControl(m_c.upgradeFirmware, m + S(10), ControlBox(m_c.lock).bottom + S(10));
    int top = T + S(290);
    for (CComboBoxControl* selector : m_c.modeSelectors) {
        MoveControl(selector, m + S(100), top);
        top = ControlBox(selector).bottom + ControlBox(selector).Height();
    }
}
