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

// Turns the client rectangle into a box for each control. OnSize runs the passes in turn for the
// header, strips, EQ, DEQ, GEQ, presets and system, whichever view is showing. The passes choose
// the controls, column widths and picture sizes, and hand most of the arranging to the shared
// strip panel steps. Several boxes are read back from a control placed just before, so the order
// inside a pass matters. Only the strip pass depends on m_view.
int S(int n)
{
    return ScaleForDpi(n);
}

constexpr int kBypassImage = 4044;
constexpr int kGeqCapImage = 4099;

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
    return StripPanelMetrics(m_images);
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
    // Only a changed size makes these graphs compute again. Relayout passes the stored size, so it
    // moves controls without this work unless a negative size was raised to zero.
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
    const CImageResource* picture = GetSharedImage(static_cast<int>(m_look.logoImage.Pick(model)));
    SStripPanelLogo logo;
    // A model whose picture is not loaded gives a logo size of zero, and the header is still laid
    // out.
    logo.pictureWidth = picture ? picture->GetWidth() : 0;
    logo.pictureHeight = picture ? picture->GetHeight() : 0;
    logo.wide = IsListedModel(m_look.wideLogoModels, model);
    logo.natural = IsListedModel(m_look.naturalLogoModels, model);
    logo.inset = !CDSPDevice::IsVellBrandModel(model);
    SStripPanelHeader header = HeaderGroup();
    // The strips array has room for twelve, so the span is cut to the channels this device has.
    LayoutStripPanelHeader(header, std::span<SStrip>(m_c.strips.data(), Channels()), Inputs(), W, client.top, logo);
}

SStripPanelHeader CProcessor4x8Panel::HeaderGroup() const
{
    SStripPanelHeader h;
    h.logo = m_c.logo;
    h.deviceName = m_c.deviceName;
    h.identify = m_c.identify;
    h.loadProgress = m_c.loadProgress;
    h.views.push_back(m_c.routing);
    if (!m_device->IsOutputLimiterViewDisabled())
        h.views.push_back(m_c.limiters);
    // The EQ button is dropped only when both sides are disabled; one remaining side keeps it. The
    // DEQ and GEQ buttons depend on the inputs alone.
    if (!(m_device->IsInputEqViewDisabled() && m_device->IsOutputEqViewDisabled()))
        h.views.push_back(m_c.eqView);
    if (!m_device->IsInputDeqViewDisabled())
        h.views.push_back(m_c.deqView);
    if (!m_device->IsInputGeqViewDisabled())
        h.views.push_back(m_c.geqView);
    for (CButtonControl* button : {m_c.presetsView, m_c.systemView, m_c.monitorView})
        h.views.push_back(button);
    h.routingWizard = m_c.routingWizard;
    h.globalEq = m_c.globalEq;
    h.presetText = m_c.presetText;
    h.routingModeText = m_c.routingModeText;
    return h;
}

void CProcessor4x8Panel::LayoutStrips(int W, int H)
{
    const int T = S(70);
    const int w = StripWidth(W);
    // In a view other than strips or monitor both flags are false, yet the columns are still
    // placed.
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
        // Each output column stacks one crosspoint per input, with top carried down from the
        // bottom of the previous text.
        for (int i = 0; i < Inputs(); ++i) {
            SCrossPoint& x = m_c.matrix[i][o];
            CentreControl(x.knob, cx, top);
            // Knob and route button share the same top and centre. Halving once and adding the
            // full size keeps an odd width whole: with S(26) at 39 and cx at 200, the box runs
            // from 181 to 220.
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
    // Clamped so that a panel narrower than its margins gives zero columns, not negative ones.
    // With W 1000 and m 6, inputs get 988 / 9 = 109 and outputs 988 / 18 = 54.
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
        // Reads the box of the first channel's button, so this must follow the loop that places
        // it.
        const int left = ControlBox(m_c.eq[0].forceFlat).right + S(15);
        PlaceControl(m_c.firConfig, left, H - S(202), left + S(60), H - S(202) + S(20));
    }
}

void CProcessor4x8Panel::LayoutDeq(int W, int H)
{
    const int m = S(6), T = S(70);
    PlaceControl(m_c.deqGraph, m, T + S(40), W - m, H - m - S(200));
    // With W 1000 and scaling at 1, (1000 - 12 - 8) / 3 = 326, so the bands start at 6, 332 and
    // 658.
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
    // The first S(50) of the plot stays free and the division remainder is left at the right. A
    // plot from 0 to 1000 gives 950 / 28 = 33 per band.
    const int p = (P.right - P.left - S(50)) / kGeqBands;
    // Clearing the low bit makes the width even, so half of it is exact when centring: 25 becomes
    // 24.
    const int knob = S(SharedImageWidth(kGeqCapImage)) & ~1;
    const int graphBottom = ControlBox(m_c.geqGraph).bottom;
    for (int b = 0; b < kGeqBands; ++b) {
        const int start = P.left + S(50) + b * p;
        // With columns of 33 from 50 and a width of 24, the first fader starts at 50 + 16 - 12 =
        // 54.
        const int left = start + p / 2 - knob / 2;
        PlaceControl(m_c.geqFaders[b], left, graphBottom + S(20), left + knob, H - S(30));
        const int top = ControlBox(m_c.geqFaders[b]).bottom + S(10);
        // The text keeps the height it already has; only its position and width change.
        PlaceControl(m_c.geqTexts[b], start, top, start + p, top + ControlBox(m_c.geqTexts[b]).Height());
    }
    PlaceControl(m_c.geqBypass, m + S(10), graphBottom + S(30), m + S(10) + S(SharedImageWidth(kBypassImage)),
                 graphBottom + S(30) + S(SharedImageHeight(kBypassImage)));
    const int top = ControlBox(m_c.geqBypass).bottom + S(10);
    PlaceControl(m_c.geqForceFlat, m + S(10), top, m + S(10) + S(50), top + S(20));
}

void CProcessor4x8Panel::LayoutPresets(int H)
{
    // The values are matched by position, so their order must follow the members of
    // SStripPanelPresets.
    SStripPanelPresets presets{m_c.store,          m_c.recall,         m_c.rename, m_c.deletePreset,
                               m_c.presetList,     m_c.savePresetFile, m_c.openPresetFile,
                               m_c.reset,          m_c.saveLibrary,    m_c.openLibrary};
    LayoutPresetsView(presets, H);
}

void CProcessor4x8Panel::LayoutSystem()
{
    SStripPanelSystem system{m_c.lock, m_c.upgradeFirmware, {m_c.modeSelectors.begin(), m_c.modeSelectors.end()}};
    LayoutSystemView(system);
}
