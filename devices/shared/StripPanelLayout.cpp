/*
 * Sets the rectangles of a strip panel's controls from the panel's size, scaled constants and
 * picture sizes. A step often reads back the box a control was just given and hangs the next one
 * from it, so the order of the statements matters. Where no picture or column dictates a size, it
 * comes from the control's present box. Nothing is stored between calls: the controls' own
 * rectangles carry the result, and the painting code reads them again for its frames and captions.
 */
#include "devices/shared/StripPanelLayout.h"

#include <algorithm>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "devices/shared/SharedImageSet.h"

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

// The fader's knob. Half its height at either end of the fader lies outside the travel, which is
// why the meters start and stop that far in.
constexpr int kKnobHeight = 36;
constexpr int kKnobWidth = 24;
// The logo pictures are made at four times the size the panel shows them.
constexpr int kLogoPictureScale = 4;

} // namespace

void PlaceControl(CBaseControl* control, int left, int top, int right, int bottom)
{
    if (!control)
        return;
    // The edges are read back from the rectangle, not from the arguments, so the control gets them
    // in the order the rectangle keeps.
    const CRectangle r(left, top, right, bottom);
    control->SetRect(r.left, r.top, r.right, r.bottom);
}

CRectangle ControlBox(const CBaseControl* control)
{
    return control ? control->GetBoundingRect() : CRectangle();
}

void MoveControl(CBaseControl* control, int left, int top)
{
    const CRectangle r = ControlBox(control);
    PlaceControl(control, left, top, left + r.Width(), top + r.Height());
}

void CentreControl(CBaseControl* control, int centre, int top)
{
    // Half the width is rounded down, so an odd width leans right: 25 wide on centre 100 runs from
    // 88 to 113.
    const CRectangle r = ControlBox(control);
    MoveControl(control, centre - r.Width() / 2, top);
}

void LayoutStripPanelHeader(SStripPanelHeader& h, std::span<SStrip> strips, int inputs, int W, int clientTop,
                            const SStripPanelLogo& logo)
{
    const int m = S(6), s = S(5);

    // The header keeps an area for the logo, and whatever the picture's size
    // or shape it is drawn inside it, its shape kept: above the strips,
    // leaving the model name the room the other logos leave it, and, where it
    // lies over the start of the view row, above that row and its name line.
    const int bitmapWidth = logo.pictureWidth;
    const int bitmapHeight = logo.pictureHeight;
    // L is the width reserved for the logo. A natural picture 480 pixels wide gets 120, one of
    // 1000 is held at 200; the other logos get 200 or 100 whatever their pixels.
    const int L = logo.natural ? std::min(S(bitmapWidth / kLogoPictureScale), S(200)) : logo.wide ? S(200) : S(100);
    int logoTop = clientTop;
    if (logo.inset)
        logoTop += m;
    if (logo.natural)
        logoTop += S(15);
    const int Y = m - S(2) + ControlBox(h.deviceName).Height() + S(2);
    // A wide logo stops 12 above the view row: 10 for the model name painted under it and 2 for
    // the frame around the view buttons. Other logos stop at 62, short of the strips' area at 70.
    const int lowest = logo.wide ? Y - S(2) - S(10) : S(70) - S(8);
    int logoWidth = L;
    int logoHeight = bitmapWidth > 0 ? static_cast<int>(static_cast<double>(L) * bitmapHeight / bitmapWidth) : 0;
    // Too tall for its area, so the height is cut and the width follows the picture's shape. At 96
    // DPI a 400 by 400 picture with L 100 and top 6 would end at 106; the limit of 62 makes it 56
    // by 56.
    if (logoTop + logoHeight > lowest && bitmapHeight > 0) {
        logoHeight = std::max(lowest - logoTop, 0);
        logoWidth = std::min(static_cast<int>(static_cast<double>(logoHeight) * bitmapWidth / bitmapHeight), L);
    }
    PlaceControl(h.logo, m, logoTop, m + logoWidth, logoTop + logoHeight);
    // Measured from the reserved width, not the drawn one, so a logo shrunk to fit does not pull
    // the title and the view row to the left.
    const int logoRight = m + L;

    auto title = [&]() {
        const int height = ControlBox(h.deviceName).Height();
        PlaceControl(h.deviceName, logoRight + s, m - S(2), W - m - s - ControlBox(h.identify).Width(),
                     m - S(2) + height);
    };
    title();
    const CRectangle id = ControlBox(h.identify);
    PlaceControl(h.identify, W - m - id.Width(), m - S(2), W - m, m - S(2) + id.Height());

    // The view row, under the title.
    int x = logo.wide ? m + S(3) : logoRight + s + S(2);
    for (CButtonControl* button : h.views) {
        MoveControl(button, x, Y);
        x += ControlBox(button).Width() + s;
    }

    title();
    const CRectangle wizard = ControlBox(h.routingWizard);
    PlaceControl(h.routingWizard, W - m - S(2) - wizard.Width(), Y, W - m - S(2), Y + wizard.Height());
    PlaceControl(h.loadProgress, ControlBox(h.deviceName).right + s, m - S(2), W - m - s - wizard.Width(),
                 m - S(2) + ControlBox(h.deviceName).Height());
    // Takes the same right edge and row as the routing wizard, keeping its own size.
    const CRectangle globalEq = ControlBox(h.globalEq);
    PlaceControl(h.globalEq, W - m - S(2) - globalEq.Width(), Y, W - m - S(2), Y + globalEq.Height());

    // The status texts, after the view row.
    const int start = ControlBox(h.views.empty() ? nullptr : h.views.back()).right + s;
    const int textHeight = ControlBox(h.presetText).Height();
    // The wizard must be placed by now: its bottom is the line between the two status texts, the
    // preset text below it and the routing mode text above, both as tall as the preset text.
    const int below = ControlBox(h.routingWizard).bottom;
    PlaceControl(h.presetText, start, below, W - m - S(2), below + textHeight);
    PlaceControl(h.routingModeText, start, below - textHeight, ControlBox(h.routingWizard).left - S(2), below);

    const int N = static_cast<int>(strips.size());
    // Counted from the right edge at a pitch of 30, with inputs a further 10 to the left. With W
    // 800, six strips and two inputs, the right edges are 634, 664, then 704, 734, 764 and 794.
    for (int c = 0; c < N; ++c) {
        const int K = N - 1 - c;
        int right = W - m - S(30) * K;
        if (c < inputs)
            right -= S(10);
        PlaceControl(strips[c].select, right - S(25), Y + S(40), right, Y + S(60));
    }
    // The buttons share one row, so these texts all get the same box, ending 20 before the first
    // strip's button.
    for (int c = 0; c < N; ++c) {
        const CRectangle own = ControlBox(strips[c].select);
        PlaceControl(strips[c].linkedNames, m + S(10), own.top - S(3), ControlBox(strips[0].select).left - S(20),
                     own.bottom + S(3));
    }
}

void LayoutPresetsView(SStripPanelPresets& p, int H)
{
    const int m = S(6);
    int x = 2 * m;
    for (CButtonControl* button : {p.store, p.recall, p.rename, p.deletePreset}) {
        MoveControl(button, x, S(100));
        x = ControlBox(button).right + S(20);
    }
    // The list hangs from the store button, so the button row has to be placed before it. The file
    // and library buttons below chain from their left neighbour in the same way.
    PlaceControl(p.presetList, 2 * m, ControlBox(p.store).bottom + S(80), 2 * m + S(300), H - S(20));
    MoveControl(p.savePresetFile, 3 * m + S(400), S(100));
    MoveControl(p.openPresetFile, ControlBox(p.savePresetFile).right + S(20), S(100));
    MoveControl(p.reset, ControlBox(p.openPresetFile).right + S(20), S(100));
    MoveControl(p.saveLibrary, 3 * m + S(400), m + S(180));
    MoveControl(p.openLibrary, ControlBox(p.saveLibrary).right + S(20), m + S(180));
}

void LayoutSystemView(SStripPanelSystem& sys)
{
    const int m = S(6), T = S(70);
    MoveControl(sys.lock, m + S(10), T + S(145));
    MoveControl(sys.upgradeFirmware, m + S(10), ControlBox(sys.lock).bottom + S(10));
    int top = T + S(290);
    // Each selector is followed by a gap of its own height: one 22 high at 360 puts the next at
    // 404. Visibility is not looked at, so a hidden selector still takes its place.
    for (CComboBoxControl* selector : sys.modeSelectors) {
        MoveControl(selector, m + S(100), top);
        top = ControlBox(selector).bottom + ControlBox(selector).Height();
    }
}

// The image set must be held when this is called; otherwise the sizes read are 0 and the controls
// fitted to them collapse.
SStripPanelMetrics StripPanelMetrics(const CSharedImageSet& images)
{
    SStripPanelMetrics metrics;
    metrics.bypassWidth = images.Width(4044);
    metrics.bypassHeight = images.Height(4044);
    metrics.smallBypassWidth = images.Width(4101);
    metrics.smallBypassHeight = images.Height(4101);
    metrics.muteHeight = images.Height(4024);
    metrics.phaseHeight = images.Height(4059);
    metrics.autoWidth = images.Width(4061);
    metrics.autoHeight = images.Height(4061);
    return metrics;
}

int StripColumnWidth(int W, int channels)
{
    if (channels <= 0)
        return 0;
    // The margins and the gap between inputs and outputs come off first. 800 wide with 12 channels
    // gives 780 / 12 = 65; a remainder of the division stays unused at the right.
    return std::max(W - 2 * S(6) - S(8), 0) / channels;
}

int StripColumnLeft(int c, int inputs, int w)
{
    // With w 65 and 4 inputs, the last input covers 201 to 266 and the first output starts at 274.
    return c < inputs ? S(6) + c * w : S(8) + S(6) + c * w;
}

void LayoutCompressorColumn(SCompressor& k, int cx, int w)
{
    const int T = S(70);
    const int half = (w - S(20)) / 2;
    // About square: as high as the column less 20, while its width is twice a rounded half and so
    // may be a pixel less. The texts below follow from its bottom.
    PlaceControl(k.graph, cx - half, T + S(30), cx + half, T + S(30) + (w - S(20)));
    int top = ControlBox(k.graph).bottom + S(28);
    for (CBaseControl* text : {k.threshold, k.attack, k.release, k.ratio, k.knee}) {
        CentreControl(text, cx, top);
        top = ControlBox(text).bottom + S(20);
    }
}

void LayoutLimiterColumn(SLimiter& l, int cx, bool strip, bool monitor, const SStripPanelMetrics& metrics)
{
    const int T = S(70);
    const int aw = S(metrics.autoWidth);
    PlaceControl(l.automatic, cx - aw / 2, T + S(40), cx - aw / 2 + aw, T + S(40) + S(metrics.autoHeight));
    // In neither view the threshold stays where it was, and the rest of the chain still lines up
    // under it.
    if (strip)
        CentreControl(l.threshold, cx, ControlBox(l.automatic).bottom + S(30));
    else if (monitor)
        CentreControl(l.threshold, cx, T + S(40));
    const int gaps[] = {S(20), S(20), S(35), S(25)};
    CBaseControl* chain[] = {l.threshold, l.attack, l.multiplierA, l.knee, l.multiplierB};
    // Each text hangs from the one just placed, so moving the threshold moves them all. The
    // limiter captions are painted at fixed steps that assume these gaps.
    for (int n = 1; n < 5; ++n)
        CentreControl(chain[n], cx, ControlBox(chain[n - 1]).bottom + gaps[n - 1]);
}

// In the strip view the control passed as above must already be placed, since the EQ thumb hangs
// from it. Mute is anchored to the panel's bottom and carries the name and gain text; thumb, phase
// and delay run downwards, and the fader fills what is left between delay and gain text.
void LayoutStripColumn(SStrip& st, SLimiter* limiter, const CBaseControl* above, int x0, int w, int H, bool strip,
                       bool monitor, const SStripPanelMetrics& metrics)
{
    const int s = S(5), T = S(70);
    const int kh = S(kKnobHeight), kw = S(kKnobWidth);
    const int cx = x0 + w / 2;

    // From the bottom up.
    const int muteWidth = ControlBox(st.mute).Width();
    PlaceControl(st.mute, cx - muteWidth / 2, H - S(40), cx - muteWidth / 2 + muteWidth,
                 H - S(40) + S(metrics.muteHeight));
    PlaceControl(st.name, x0 + S(4), ControlBox(st.mute).bottom + s, x0 + w - S(4),
                 ControlBox(st.mute).bottom + s + ControlBox(st.name).Height());
    const CRectangle gain = ControlBox(st.gainText);
    PlaceControl(st.gainText, cx - gain.Width() / 2, ControlBox(st.mute).top - s - gain.Height(),
                 cx - gain.Width() / 2 + gain.Width(), ControlBox(st.mute).top - s);

    // What depends on the view.
    if (strip)
        CentreControl(st.eqThumb, cx, ControlBox(above).bottom + S(27));
    else if (monitor)
        CentreControl(st.eqThumb, cx, T + S(70));
    const int phaseWidth = ControlBox(st.phase).Width();
    PlaceControl(st.phase, cx - phaseWidth / 2, ControlBox(st.eqThumb).bottom + s, cx - phaseWidth / 2 + phaseWidth,
                 ControlBox(st.eqThumb).bottom + s + S(metrics.phaseHeight));
    CentreControl(st.delay, cx, ControlBox(st.phase).bottom + S(15));
    if (strip || monitor) {
        // In the monitor view the fader starts 60 less the knob's height, so 24, below the delay;
        // in the strip view the gap is only 5.
        const int top = strip ? ControlBox(st.delay).bottom + s : ControlBox(st.delay).bottom + S(60) - kh;
        // The two halves of the width are taken separately, so an odd column gets a fader one
        // pixel wider: w 65 gives 20 to 45 from the column's left.
        PlaceControl(st.fader, x0 + w / 2 - kw / 2, top, x0 + (w - w / 2) + kw / 2, ControlBox(st.gainText).top - s);
    }

    LayoutStripMeters(st, limiter, x0, x0 + S(3));
}

// Reads the fader's and the delay's boxes, so it must run after both are placed.
void LayoutStripMeters(SStrip& st, SLimiter* limiter, int x0, int meterLeft)
{
    const int kh = S(kKnobHeight);
    // Over the lower two thirds of the fader's travel.
    const CRectangle fader = ControlBox(st.fader);
    // At 96 DPI a fader from 100 to 436 has a travel of 118 to 418, and the meters cover 218 to
    // 418.
    const int meterTop = fader.top + kh / 2 + (fader.Height() - kKnobHeight) / 3;
    const int meterBottom = fader.bottom - kh / 2;
    PlaceControl(st.stripMeter, meterLeft, meterTop, meterLeft + ControlBox(st.stripMeter).Width(), meterBottom);
    PlaceControl(st.monitorMeter, x0 + S(4), meterTop, x0 + S(4) + ControlBox(st.monitorMeter).Width(), meterBottom);
    if (limiter) {
        SLimiter& l = *limiter;
        // Fills the space between the delay and the strip meter, whose top was set just above.
        PlaceControl(l.stripMeter, meterLeft, ControlBox(st.delay).bottom + S(20),
                     meterLeft + ControlBox(l.stripMeter).Width(), ControlBox(st.stripMeter).top - S(20));
        // Starts at the top of the travel and takes 10/45 of it: 66 of 300. Multiplying before
        // dividing keeps the fraction from truncating to 0.
        const int top = fader.top + kh / 2;
        PlaceControl(l.monitorMeter, x0 + S(4), top, x0 + S(4) + ControlBox(l.monitorMeter).Width(),
                     top + (fader.Height() - kKnobHeight) * 10 / 45);
    }
}

// Column 0 is the high-pass and band b stands in column b + 1. The painter works out its own
// column width from the panel's, so cw has to equal the width less both margins divided by the
// number of columns, or frames and controls drift apart.
void LayoutEqEditor(SEqEditor& e, int W, int H, int cw, int bands, bool input, const SStripPanelMetrics& metrics)
{
    const int m = S(6), T = S(70);
    PlaceControl(e.graph, m, T + S(40), W - m, H - m - S(200));
    PlaceControl(e.forceFlat, 2 * m, H - S(202), 2 * m + S(metrics.bypassWidth), H - S(202) + S(metrics.bypassHeight));
    PlaceControl(e.bypassAll, W - 2 * m - S(metrics.bypassWidth), H - S(202), W - 2 * m,
                 H - S(202) + S(metrics.bypassHeight));

    const int inset = input ? S(15) : S(5);
    const int bypassWidth = input ? metrics.bypassWidth : metrics.smallBypassWidth;
    const int bypassHeight = input ? metrics.bypassHeight : metrics.smallBypassHeight;
    auto columnLeft = [&](int j) { return m + j * cw; };
    auto centre = [&](int j) { return columnLeft(j) + cw / 2; };
    auto texts = [&](CBaseControl* control, int j, int top) {
        PlaceControl(control, columnLeft(j) + inset, top, columnLeft(j) + cw - inset,
                     top + ControlBox(control).Height());
    };
    auto bypass = [&](CBaseControl* control, int j) {
        const int bw = S(bypassWidth);
        PlaceControl(control, centre(j) - bw / 2, H - S(35), centre(j) - bw / 2 + bw, H - S(35) + S(bypassHeight));
    };
    for (int b = 0; b < std::min(bands, kStripPanelMaxBands); ++b) {
        SBand& band = e.bands[b];
        const int j = b + 1;
        CentreControl(band.type, centre(j), H - S(152));
        texts(band.gain, j, H - S(109));
        texts(band.q, j, H - S(81));
        texts(band.frequency, j, H - S(53));
        bypass(band.bypass, j);
    }
    if (input) {
        PlaceControl(e.highPassType, centre(0) - S(60) / 2, H - S(126), centre(0) - S(60) / 2 + S(60),
                     H - S(126) + S(60));
        texts(e.highPassFrequency, 0, H - S(53));
        bypass(e.highPassBypass, 0);
    } else {
        auto xover = [&](CBaseControl* control, int j) {
            PlaceControl(control, centre(j) - S(19), H - S(120), centre(j) - S(19) + S(38), H - S(120) + S(40));
        };
        // The low-pass takes the column after the last band. On this side the high-pass bypass is
        // not placed at all.
        const int last = bands + 1;
        xover(e.highPassType, 0);
        texts(e.highPassFrequency, 0, H - S(53));
        xover(e.lowPassType, last);
        texts(e.lowPassFrequency, last, H - S(53));
        bypass(e.lowPassBypass, last);
    }
}

void LayoutDeqBand(SDeqBand& d, int X, int c3, int H, const SStripPanelMetrics& metrics)
{
    const int Rt = X + c3;
    // The 154 is what the two text columns leave free: 20 before, 12 between and 122 after. With
    // c3 400, t is 123 and the columns run from 20 to 143 and from 155 to 278, clear of the graph
    // at 290.
    const int t = (c3 - S(154)) / 2;
    PlaceControl(d.mode, X + S(26), H - S(145), X + S(140), H - S(130));
    const CRectangle type = ControlBox(d.type);
    PlaceControl(d.type, Rt - S(20) - type.Width(), H - S(125) - type.Height(), Rt - S(20), H - S(125));
    PlaceControl(d.dynamics, Rt - S(110), H - S(115), Rt - S(20), H - S(25));
    const int tops[] = {H - S(115), H - S(90), H - S(65), H - S(40)};
    CBaseControl* first[] = {d.threshold, d.attack, d.release, d.ratio};
    for (int n = 0; n < 4; ++n)
        PlaceControl(first[n], X + S(20), tops[n], X + S(20) + t, tops[n] + S(15));
    const int secondLeft = X + S(20) + t + S(12), secondRight = Rt - S(122);
    CBaseControl* second[] = {d.maxEffect, d.frequency, d.q};
    for (int n = 0; n < 3; ++n)
        PlaceControl(second[n], secondLeft, tops[n], secondRight, tops[n] + S(15));
    // The second column has three texts, so the enable button stands in its fourth row, centred
    // under them.
    const int bw = S(metrics.bypassWidth);
    const int centre = (secondLeft + secondRight) / 2;
    PlaceControl(d.enable, centre - bw / 2, H - S(43), centre - bw / 2 + bw, H - S(43) + S(metrics.bypassHeight));
}
