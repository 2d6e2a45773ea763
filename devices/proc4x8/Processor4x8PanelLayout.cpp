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

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

// Edges swapped into order, as a rule that runs out of room leaves them.
void Place(CBaseControl* control, int left, int top, int right, int bottom)
{
    if (!control)
        return;
    const CRectangle r(left, top, right, bottom);
    control->SetRect(r.left, r.top, r.right, r.bottom);
}

CRectangle Box(const CBaseControl* control)
{
    return control ? control->GetBoundingRect() : CRectangle();
}

// Keeps its size, moved to the point.
void Move(CBaseControl* control, int left, int top)
{
    const CRectangle r = Box(control);
    Place(control, left, top, left + r.Width(), top + r.Height());
}

// Keeps its size, centred on the line, at the top.
void Centre(CBaseControl* control, int centre, int top)
{
    const CRectangle r = Box(control);
    Move(control, centre - r.Width() / 2, top);
}

constexpr int kKnobHeight = 36;
constexpr int kKnobWidth = 24;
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
    // Signed, held at 0 below the margins: a narrow panel gets empty strips.
    if (Channels() == 0)
        return 0;
    return std::max(W - 2 * S(6) - S(8), 0) / Channels();
}

int CProcessor4x8Panel::StripLeft(int c, int w) const
{
    return c < Inputs() ? S(6) + c * w : S(8) + S(6) + c * w;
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
    const int Y = m - S(2) + Box(m_c.deviceName).Height() + S(2);
    const int lowest = wideLogo ? Y - S(2) - S(10) : S(70) - S(8);
    int logoWidth = L;
    int logoHeight =
        bitmapWidth > 0 ? static_cast<int>(static_cast<double>(L) * bitmapHeight / bitmapWidth) : 0;
    if (logoTop + logoHeight > lowest && bitmapHeight > 0) {
        logoHeight = std::max(lowest - logoTop, 0);
        logoWidth = std::min(static_cast<int>(static_cast<double>(logoHeight) * bitmapWidth / bitmapHeight), L);
    }
    Place(m_c.logo, m, logoTop, m + logoWidth, logoTop + logoHeight);
    const int logoRight = m + L;

    // 2, 3. Title and identify.
    auto title = [&]() {
        const int h = Box(m_c.deviceName).Height();
        Place(m_c.deviceName, logoRight + s, m - S(2), W - m - s - Box(m_c.identify).Width(), m - S(2) + h);
    };
    title();
    const CRectangle id = Box(m_c.identify);
    Place(m_c.identify, W - m - id.Width(), m - S(2), W - m, m - S(2) + id.Height());

    // 4. View buttons, in the row under the title.
    int x = wideLogo ? m + S(3) : logoRight + s + S(2);
    auto next = [&](CBaseControl* button, bool placed) {
        if (!placed)
            return;
        Move(button, x, Y);
        x += Box(button).Width() + s;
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
    const CRectangle wizard = Box(m_c.routingWizard);
    Place(m_c.routingWizard, W - m - S(2) - wizard.Width(), Y, W - m - S(2), Y + wizard.Height());
    Place(m_c.loadProgress, Box(m_c.deviceName).right + s, m - S(2), W - m - s - wizard.Width(),
          m - S(2) + Box(m_c.deviceName).Height());
    const CRectangle globalEq = Box(m_c.globalEq);
    Place(m_c.globalEq, W - m - S(2) - globalEq.Width(), Y, W - m - S(2), Y + globalEq.Height());

    // 9. Status texts.
    const int start = Box(m_c.monitorView).right + s;
    const int textHeight = Box(m_c.presetText).Height();
    const int below = Box(m_c.routingWizard).bottom;
    Place(m_c.presetText, start, below, W - m - S(2), below + textHeight);
    Place(m_c.routingModeText, start, below - textHeight, Box(m_c.routingWizard).left - S(2), below);

    // Channel selection row.
    const int N = Channels();
    for (int c = 0; c < N; ++c) {
        const int K = N - 1 - c;
        int right = W - m - S(30) * K;
        if (c < Inputs())
            right -= S(10);
        Place(m_c.strips[c].select, right - S(25), Y + S(40), right, Y + S(60));
    }
    for (int c = 0; c < N; ++c) {
        const CRectangle own = Box(m_c.strips[c].select);
        Place(m_c.strips[c].linkedNames, m + S(10), own.top - S(3), Box(m_c.strips[0].select).left - S(20),
              own.bottom + S(3));
    }
}

void CProcessor4x8Panel::LayoutStrips(int W, int H)
{
    const int s = S(5), T = S(70);
    const int w = StripWidth(W);
    const int kh = S(kKnobHeight), kw = S(kKnobWidth);
    const bool strip = m_view == kStripView;
    const bool monitor = m_view == kMonitorView;

    for (int c = 0; c < Channels(); ++c) {
        const bool input = c < Inputs();
        SStrip& st = m_c.strips[c];
        const int x0 = StripLeft(c, w);
        const int cx = x0 + w / 2;

        if (input) {
            SCompressor& k = m_c.compressors[c];
            const int half = (w - S(20)) / 2;
            Place(k.graph, cx - half, T + S(30), cx + half, T + S(30) + (w - S(20)));
            int top = Box(k.graph).bottom + S(28);
            for (CTextControl* text : {k.threshold, k.attack, k.release, k.ratio, k.knee}) {
                Centre(text, cx, top);
                top = Box(text).bottom + S(20);
            }
        } else {
            const int o = c - Inputs();
            int top = T + S(20);
            for (int i = 0; i < Inputs(); ++i) {
                SCrossPoint& x = m_c.matrix[i][o];
                Centre(x.knob, cx, top);
                Place(x.route, cx - S(26) / 2, top, cx - S(26) / 2 + S(26), top + S(26));
                Centre(x.text, cx, Box(x.knob).bottom + S(10));
                top = Box(x.text).bottom + S(7);
            }
            SLimiter& l = m_c.limiters8[o];
            Place(l.automatic, cx - S(SharedImageWidth(kAutoImage)) / 2, T + S(40),
                  cx - S(SharedImageWidth(kAutoImage)) / 2 + S(SharedImageWidth(kAutoImage)), T + S(40) + S(SharedImageHeight(kAutoImage)));
            if (strip)
                Centre(l.threshold, cx, Box(l.automatic).bottom + S(30));
            else if (monitor)
                Centre(l.threshold, cx, T + S(40));
            const int gaps[] = {S(20), S(20), S(35), S(25)};
            CTextControl* chain[] = {l.threshold, l.attack, l.multiplierA, l.knee, l.multiplierB};
            for (int n = 1; n < 5; ++n)
                Centre(chain[n], cx, Box(chain[n - 1]).bottom + gaps[n - 1]);
        }

        // From the bottom up.
        const int muteWidth = Box(st.mute).Width();
        Place(st.mute, cx - muteWidth / 2, H - S(40), cx - muteWidth / 2 + muteWidth,
              H - S(40) + S(SharedImageHeight(kMuteImage)));
        Place(st.name, x0 + S(4), Box(st.mute).bottom + s, x0 + w - S(4), Box(st.mute).bottom + s + Box(st.name).Height());
        const CRectangle gain = Box(st.gainText);
        Place(st.gainText, cx - gain.Width() / 2, Box(st.mute).top - s - gain.Height(), cx - gain.Width() / 2 + gain.Width(),
              Box(st.mute).top - s);

        // What depends on the view.
        if (strip) {
            const CBaseControl* above = input ? static_cast<CBaseControl*>(m_c.compressors[c].knee)
                                              : static_cast<CBaseControl*>(m_c.limiters8[c - Inputs()].multiplierB);
            Centre(st.eqThumb, cx, Box(above).bottom + S(27));
        } else if (monitor) {
            Centre(st.eqThumb, cx, T + S(70));
        }
        const int phaseWidth = Box(st.phase).Width();
        Place(st.phase, cx - phaseWidth / 2, Box(st.eqThumb).bottom + s, cx - phaseWidth / 2 + phaseWidth,
              Box(st.eqThumb).bottom + s + S(SharedImageHeight(kPhaseImage)));
        Centre(st.delay, cx, Box(st.phase).bottom + S(15));
        if (strip || monitor) {
            const int top = strip ? Box(st.delay).bottom + s : Box(st.delay).bottom + S(60) - kh;
            Place(st.fader, x0 + w / 2 - kw / 2, top, x0 + (w - w / 2) + kw / 2, Box(st.gainText).top - s);
        }

        // Meters over the lower two thirds of the fader's travel.
        const CRectangle fader = Box(st.fader);
        const int meterTop = fader.top + kh / 2 + (fader.Height() - kKnobHeight) / 3;
        const int meterBottom = fader.bottom - kh / 2;
        Place(st.stripMeter, x0 + S(3), meterTop, x0 + S(3) + Box(st.stripMeter).Width(), meterBottom);
        Place(st.monitorMeter, x0 + S(4), meterTop, x0 + S(4) + Box(st.monitorMeter).Width(), meterBottom);
        if (!input) {
            SLimiter& l = m_c.limiters8[c - Inputs()];
            Place(l.stripMeter, x0 + S(3), Box(st.delay).bottom + S(20), x0 + S(3) + Box(l.stripMeter).Width(),
                  Box(st.stripMeter).top - S(20));
            const int top = fader.top + kh / 2;
            Place(l.monitorMeter, x0 + S(4), top, x0 + S(4) + Box(l.monitorMeter).Width(),
                  top + (fader.Height() - kKnobHeight) * 10 / 45);
        }
    }
}

void CProcessor4x8Panel::LayoutEq(int W, int H)
{
    const int m = S(6), T = S(70);
    const int c9 = std::max(W - 2 * m, 0) / 9;
    const int c18 = std::max(W - 2 * m, 0) / 18;
    for (int c = 0; c < Channels(); ++c) {
        const bool input = c < Inputs();
        SEqEditor& e = m_c.eq[c];
        Place(e.graph, m, T + S(40), W - m, H - m - S(200));
        Place(e.forceFlat, 2 * m, H - S(202), 2 * m + S(SharedImageWidth(kBypassImage)),
              H - S(202) + S(SharedImageHeight(kBypassImage)));
        Place(e.bypassAll, W - 2 * m - S(SharedImageWidth(kBypassImage)), H - S(202), W - 2 * m,
              H - S(202) + S(SharedImageHeight(kBypassImage)));

        const int cw = input ? c9 : c18;
        const int inset = input ? S(15) : S(5);
        const int bypassImage = input ? kBypassImage : kSmallBypassImage;
        auto columnLeft = [&](int j) { return m + j * cw; };
        auto centre = [&](int j) { return columnLeft(j) + cw / 2; };
        auto texts = [&](CBaseControl* control, int j, int top) {
            Place(control, columnLeft(j) + inset, top, columnLeft(j) + cw - inset, top + Box(control).Height());
        };
        auto bypass = [&](CBaseControl* control, int j) {
            const int bw = S(SharedImageWidth(bypassImage));
            Place(control, centre(j) - bw / 2, H - S(35), centre(j) - bw / 2 + bw,
                  H - S(35) + S(SharedImageHeight(bypassImage)));
        };
        const int bands = input ? kInputBands : kOutputBands;
        for (int b = 0; b < bands; ++b) {
            SBand& band = e.bands[b];
            const int j = b + 1;
            Centre(band.type, centre(j), H - S(152));
            texts(band.gain, j, H - S(109));
            texts(band.q, j, H - S(81));
            texts(band.frequency, j, H - S(53));
            bypass(band.bypass, j);
        }
        if (input) {
            Place(e.highPassType, centre(0) - S(60) / 2, H - S(126), centre(0) - S(60) / 2 + S(60),
                  H - S(126) + S(60));
            texts(e.highPassFrequency, 0, H - S(53));
            bypass(e.highPassBypass, 0);
        } else {
            auto xover = [&](CBaseControl* control, int j) {
                Place(control, centre(j) - S(19), H - S(120), centre(j) - S(19) + S(38), H - S(120) + S(40));
            };
            xover(e.highPassType, 0);
            texts(e.highPassFrequency, 0, H - S(53));
            xover(e.lowPassType, 17);
            texts(e.lowPassFrequency, 17, H - S(53));
            bypass(e.lowPassBypass, 17);
            const int o = c - Inputs();
            const int fw = S(SharedImageWidth(4119)), fh = S(SharedImageHeight(4119));
            Place(m_c.firIndicator[o], W - S(160) - fw, H - S(202), W - S(160), H - S(202) + fh);
        }
    }
    if (Channels() > 0) {
        const int left = Box(m_c.eq[0].forceFlat).right + S(15);
        Place(m_c.firConfig, left, H - S(202), left + S(60), H - S(202) + S(20));
    }
}

void CProcessor4x8Panel::LayoutDeq(int W, int H)
{
    const int m = S(6), T = S(70);
    Place(m_c.deqGraph, m, T + S(40), W - m, H - m - S(200));
    const int c3 = std::max(W - 2 * m - S(8), 0) / 3;
    const int t = (c3 - S(154)) / 2;
    for (int b = 0; b < kDeqBands; ++b) {
        SDeqBand& d = m_c.deq[b];
        const int X = m + b * c3, Rt = X + c3;
        Place(d.mode, X + S(26), H - S(145), X + S(140), H - S(130));
        const CRectangle type = Box(d.type);
        Place(d.type, Rt - S(20) - type.Width(), H - S(125) - type.Height(), Rt - S(20), H - S(125));
        Place(d.dynamics, Rt - S(110), H - S(115), Rt - S(20), H - S(25));
        const int tops[] = {H - S(115), H - S(90), H - S(65), H - S(40)};
        CTextControl* first[] = {d.threshold, d.attack, d.release, d.ratio};
        for (int n = 0; n < 4; ++n)
            Place(first[n], X + S(20), tops[n], X + S(20) + t, tops[n] + S(15));
        const int secondLeft = X + S(20) + t + S(12), secondRight = Rt - S(122);
        CTextControl* second[] = {d.maxEffect, d.frequency, d.q};
        for (int n = 0; n < 3; ++n)
            Place(second[n], secondLeft, tops[n], secondRight, tops[n] + S(15));
        const int bw = S(SharedImageWidth(kBypassImage));
        const int centre = (secondLeft + secondRight) / 2;
        Place(d.enable, centre - bw / 2, H - S(43), centre - bw / 2 + bw, H - S(43) + S(SharedImageHeight(kBypassImage)));
    }
}

void CProcessor4x8Panel::LayoutGeq(int W, int H)
{
    const int m = S(6), T = S(70);
    Place(m_c.geqGraph, m, T + S(40), W - m, H - m - S(300));
    // The plot rectangle is relative to the graph; the columns take it as
    // panel coordinates.
    const CRectangle P = m_c.geqGraph->GetPlotRect();
    const int p = (P.right - P.left - S(50)) / kGeqBands;
    const int knob = S(SharedImageWidth(kGeqCapImage)) & ~1;
    const int graphBottom = Box(m_c.geqGraph).bottom;
    for (int b = 0; b < kGeqBands; ++b) {
        const int start = P.left + S(50) + b * p;
        const int left = start + p / 2 - knob / 2;
        Place(m_c.geqFaders[b], left, graphBottom + S(20), left + knob, H - S(30));
        const int top = Box(m_c.geqFaders[b]).bottom + S(10);
        Place(m_c.geqTexts[b], start, top, start + p, top + Box(m_c.geqTexts[b]).Height());
    }
    Place(m_c.geqBypass, m + S(10), graphBottom + S(30), m + S(10) + S(SharedImageWidth(kBypassImage)),
          graphBottom + S(30) + S(SharedImageHeight(kBypassImage)));
    const int top = Box(m_c.geqBypass).bottom + S(10);
    Place(m_c.geqForceFlat, m + S(10), top, m + S(10) + S(50), top + S(20));
}

void CProcessor4x8Panel::LayoutPresets(int H)
{
    const int m = S(6);
    int x = 2 * m;
    for (CButtonControl* button : {m_c.store, m_c.recall, m_c.rename, m_c.deletePreset}) {
        Move(button, x, S(100));
        x = Box(button).right + S(20);
    }
    Place(m_c.presetList, 2 * m, Box(m_c.store).bottom + S(80), 2 * m + S(300), H - S(20));
    Move(m_c.savePresetFile, 3 * m + S(400), S(100));
    Move(m_c.openPresetFile, Box(m_c.savePresetFile).right + S(20), S(100));
    Move(m_c.reset, Box(m_c.openPresetFile).right + S(20), S(100));
    Move(m_c.saveLibrary, 3 * m + S(400), m + S(180));
    Move(m_c.openLibrary, Box(m_c.saveLibrary).right + S(20), m + S(180));
}

void CProcessor4x8Panel::LayoutSystem()
{
    const int m = S(6), T = S(70);
    Move(m_c.lock, m + S(10), T + S(145));
    Move(m_c.upgradeFirmware, m + S(10), Box(m_c.lock).bottom + S(10));
    int top = T + S(290);
    for (CComboBoxControl* selector : m_c.modeSelectors) {
        Move(selector, m + S(100), top);
        top = Box(selector).bottom + Box(selector).Height();
    }
}
