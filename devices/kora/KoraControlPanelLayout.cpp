// The rectangles of every control of every view, in one pass from the
// panel's size; a later control is placed from rectangles set before it.
// Each 96-DPI constant is scaled on its own.
#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "controls/KoraPresetControl.h"
#include "core/codec/DpiScale.h"
#include "devices/kora/KoraControlPanel.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraPanelMetrics.h"
#include "devices/shared/StripPanelLayout.h"

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

// Half an image length, scaled: n x DPI / 192.
int HalfScaled(int n)
{
    // Multiplies before dividing, so the division truncates only once: a picture 35 px wide gives
    // 35 x 96 / 192 = 17 at 96 DPI and 35 x 144 / 192 = 26 at 144 DPI. Halving after scaling could
    // land a pixel elsewhere.
    return n * GetScreenDpi() / 192;
}

constexpr int kFullRate = 48000;
constexpr int kInputKnob = 4022, kOutputKnob = 4029;
constexpr int kMuteFace = 4023, kPhaseFace = 4058, kAutoFace = 4061, kBypassFace = 4044;
// The travel the meters leave under the knob is counted in the picture's own pixels.
constexpr int kKnobPictureHeight = 36;

// Height and Width read the box the control has now, so a control placed with its own size carries
// that size from one layout to the next.
int Height(const CBaseControl* control)
{
    return ControlBox(control).Height();
}

int Width(const CBaseControl* control)
{
    return ControlBox(control).Width();
}

// Centred on the line: the half width truncated on both sides.
void Centre(CBaseControl* control, int centre, int top, int width, int height)
{
    // An odd width comes out one pixel narrower: 25 at centre 100 gives 88 to 112, which is 24
    // wide. After that the width is even and repeated layouts leave it alone.
    PlaceControl(control, centre - width / 2, top, centre + width / 2, top + height);
}

void CentreOwn(CBaseControl* control, int centre, int top)
{
    Centre(control, centre, top, Width(control), Height(control));
}

} // namespace

// Places the controls of all views, not just the open one, so a switch of view finds most
// rectangles ready. A few in LayoutStrips depend on m_view and are set only while the strip or
// monitor view is open.
void CKoraControlPanel::OnSize(const CRectangle& client)
{
    const int W = client.Width();
    const int H = client.Height();
    // The column widths and margins are worked out once here and passed down, so the five layout
    // steps agree on them. DrawBackground builds the same metrics from the stored width, which
    // keeps frames and controls aligned.
    const SKoraPanelMetrics k = KoraPanelMetrics(W, Channels(), Inputs());
    LayoutHeader(client, k);
    LayoutStrips(client, k);
    LayoutEq(client, k);
    LayoutDeq(client, k);
    LayoutPresetsAndSystem(client, k);
    // Graphs are invalidated only when the width or height differs from the stored visible size; a
    // layout at the same size leaves them as they are. The test has to stand before the base class
    // call if that call is to be free to take over the new size.
    if (W != m_visibleSize.width || H != m_visibleSize.height) {
        InvalidateCompressorGraphs();
        InvalidateDeqGraph();
        InvalidateEqGraphs();
    }
    CBaseControlPanel::OnSize(client);
}

void CKoraControlPanel::LayoutHeader(const CRectangle& client, const SKoraPanelMetrics& k)
{
    const int W = client.Width();
    const int m = k.m, s = S(5);
    const int32_t model = m_device->GetModelCode();
    const int logoImage = static_cast<int>(m_look.logoImage.Pick(model));
    const int iw = SharedImages().Width(logoImage), ih = SharedImages().Height(logoImage);

    // The logo's top depends on the brand: one brand sits flush with the client top, the others
    // start a margin lower, and one of those drops a further 15 px.
    int top = client.top;
    if (!CDSPDevice::IsVellBrandModel(model))
        top += m;
    if (CDSPDevice::IsQuorvaleBrandModel(model))
        top += S(15);
    // The width is chosen first and the height follows from the picture's proportions: a 400 x 120
    // picture at width 100 gets 120 x 0.25 = 30. The one brand that uses its own picture width
    // keeps the picture's natural shape and size, scaled for DPI.
    int width = S(100);
    if (CDSPDevice::IsOemBrandBModel(model))
        width = S(200);
    else if (CDSPDevice::IsQuorvaleBrandModel(model))
        width = S(iw);
    // A missing picture has no shape to keep.
    const int height = iw > 0 ? static_cast<int>(static_cast<float>(ih) * (static_cast<float>(width) / iw)) : 0;
    PlaceControl(m_c.logo, m, top, m + width, top + height);
    const int logoRight = ControlBox(m_c.logo).right;

    const int idWidth = Width(m_c.identify);
    // The name fills what is left between the logo and the identify button, with a gap on both
    // sides, so the logo has to be placed before it.
    PlaceControl(m_c.deviceName, logoRight + s, m - S(2), W - idWidth - s - m, m - S(2) + Height(m_c.deviceName));
    PlaceControl(m_c.identify, W - idWidth - m, m - S(2), W - m, m - S(2) + Height(m_c.identify));

    const int y = ControlBox(m_c.deviceName).bottom + S(2);
    int x = CDSPDevice::IsOemBrandBModel(model) ? m + S(3) : logoRight + S(2) + s;
    // Only buttons the device supports enter the row, so the rest close up without a hole. The
    // routing button is first and the monitor button last in every case; PaintHeader relies on
    // that when it frames the row from one to the other.
    std::vector<CButtonControl*> row{m_c.routing};
    if (!m_device->IsOutputLimiterViewDisabled())
        row.push_back(m_c.limiters);
    // The EQ button goes only when both the input and the output EQ are disabled; one remaining
    // side is enough to keep it.
    if (!(m_device->IsInputEqViewDisabled() && m_device->IsOutputEqViewDisabled()))
        row.push_back(m_c.views[kEqView]);
    // The DEQ button needs the 48000 sample rate as well as at least one of its two views. At
    // another rate it is left out of the row and the buttons after it move left.
    if (m_device->GetSampleRate() == kFullRate &&
        !(m_device->IsInputDeqViewDisabled() && m_device->IsInputGeqViewDisabled()))
        row.push_back(m_c.views[kDeqView]);
    for (int view : {kPresetsView, kSystemView, kMonitorView})
        row.push_back(m_c.views[view]);
    for (CButtonControl* button : row) {
        MoveControl(button, x, y);
        x = ControlBox(button).right + s;
    }

    // Both buttons get the same right-aligned spot below the device name.
    for (CButtonControl* button : {m_c.routingWizard, m_c.globalEq})
        PlaceControl(button, W - m - S(2) - Width(button), y, W - m - S(2), y + Height(button));
    // The two texts begin right of the monitor button, so the row above must already be placed.
    // They are stacked from the bottom: the preset text starts at the wizard button's lower edge,
    // and the routing mode text sits directly on top of it with the same height.
    const int start = ControlBox(m_c.views[kMonitorView]).right + s;
    const int wizardBottom = ControlBox(m_c.routingWizard).bottom;
    PlaceControl(m_c.presetText, start, wizardBottom, W - m - S(2), wizardBottom + Height(m_c.presetText));
    const CRectangle preset = ControlBox(m_c.presetText);
    PlaceControl(m_c.routingModeText, start, preset.top - preset.Height(), ControlBox(m_c.routingWizard).left - S(2),
                 preset.top);

    // The channel buttons from the right; the inputs stand 15 px before the outputs.
    const int n = Channels();
    // Measured from the System button, which the row loop has just placed.
    const int buttonTop = ControlBox(m_c.views[kSystemView]).top + S(40);
    for (int c = 0; c < n; ++c) {
        // K counts from the right, so the last channel has K = 0. With 12 channels, 4 of them
        // inputs, at 96 DPI, channel 4 has K = 7 and its left edge at W - m - 235, while channel 3
        // has K = 8 and its right edge at W - m - 250. Buttons are 25 px wide and neighbours
        // within a group are 5 px apart.
        const int K = n - 1 - c;
        const int gap = c < Inputs() ? S((K + 2) * 5) : S(K * 5);
        PlaceControl(m_c.strips[c].select, W - gap - S((K + 1) * 25) - m, buttonTop, W - gap - S(K * 25) - m,
                     buttonTop + S(20));
    }
    for (int c = 0; c < n; ++c) {
        const CRectangle own = ControlBox(m_c.strips[c].select);
        // The select buttons share one top and bottom, so the linked names of all channels get the
        // same rectangle, to the left of the first button.
        PlaceControl(m_c.strips[c].linkedNames, m + S(10), own.top - S(3),
                     ControlBox(m_c.strips[0].select).left - S(20), own.bottom + S(3));
    }
}

// A strip is built from both ends. The mute button, name and gain text hang from the bottom edge;
// the dynamics controls, EQ thumb, phase and delay run down from the top. The fader then takes the
// space between, and the meters are cut from the fader's box, so this order has to stay.
void CKoraControlPanel::LayoutStrips(const CRectangle& client, const SKoraPanelMetrics& k)
{
    const int B = client.bottom;
    const int w = k.stripW, T = k.top, s = S(5);
    const bool strip = m_view == kStripView, monitor = m_view == kMonitorView;
    const CSharedImageSet& images = SharedImages();
    const int muteHeight = S(images.Height(kMuteFace)), phaseHeight = S(images.Height(kPhaseFace));
    // Deliberately not passed through S: the travel is in picture pixels, and the fallback height
    // applies when the output knob picture has no height.
    const int travel = images.Height(kOutputKnob) > 0 ? images.Height(kOutputKnob) : kKnobPictureHeight;
    const int rightHalf = HalfScaled(images.Width(kInputKnob));

    for (int c = 0; c < Channels(); ++c) {
        const bool input = c < Inputs();
        const int x = k.X(c), cx = k.CX(c);
        SStrip& st = m_c.strips[c];
        const int knob = input ? kInputKnob : kOutputKnob;
        const int kh = S(images.Height(knob));
        const int khHalf = HalfScaled(images.Height(knob)), kwHalf = HalfScaled(images.Width(knob));

        Centre(st.mute, cx, B - S(40), Width(st.mute), muteHeight);
        const int muteBottom = ControlBox(st.mute).bottom;
        PlaceControl(st.name, x + S(4), muteBottom + s, x + w - S(4), muteBottom + s + Height(st.name));
        const int gainBottom = ControlBox(st.mute).top - s;
        Centre(st.gainText, cx, gainBottom - Height(st.gainText), Width(st.gainText), Height(st.gainText));

        const CBaseControl* eqAnchor = nullptr;
        SLimiter* limiter = nullptr;
        if (input) {
            SCompressor& cp = m_c.compressors[c];
            // Square, its width kept whole.
            const int side = w - S(20);
            // Adding the whole side to the left edge keeps an odd size: 85 runs from cx - 42 to cx
            // + 43. Centre would make it 84 wide and no longer square.
            PlaceControl(cp.graph, cx - side / 2, T + S(30), cx - side / 2 + side, T + S(30) + side);
            int y = ControlBox(cp.graph).bottom + S(28);
            for (CBaseControl* text : {cp.threshold, cp.attack, cp.release, cp.ratio, cp.knee}) {
                CentreOwn(text, cx, y);
                y = ControlBox(text).bottom + S(20);
            }
            // The anchor is the last control above the EQ thumb: the knee text on an input, the
            // lowest matrix text on an output.
            eqAnchor = cp.knee;
        } else {
            const int o = c - Inputs();
            for (int j = 0; j < Inputs(); ++j) {
                SCrossPoint& p = m_c.matrix[j][o];
                // The row pitch comes from the controls' own heights. With a knob 35 high and a
                // text 14 high it is 35 + 14 + 17 = 66, so rows start at 90, 156, 222 and so on.
                // The route control shares the knob's place.
                const int y = S(90) + j * (Height(p.knob) + Height(p.text) + S(17));
                CentreOwn(p.knob, cx, y);
                CentreOwn(p.route, cx, y);
                CentreOwn(p.text, cx, ControlBox(p.knob).bottom + S(10));
            }
            eqAnchor = m_c.matrix[Inputs() - 1][o].text;
            limiter = &m_c.limiters8[o];
            SLimiter& l = *limiter;
            Centre(l.automatic, cx, T + S(40), S(images.Width(kAutoFace)), S(images.Height(kAutoFace)));
            // In the monitor view the threshold moves up to where the automatic button stands. In
            // views other than these two it keeps its last place, and the chain below still hangs
            // from it.
            if (strip)
                CentreOwn(l.threshold, cx, ControlBox(l.automatic).bottom + S(30));
            else if (monitor)
                CentreOwn(l.threshold, cx, T + S(40));
            const int gaps[] = {S(20), S(20), S(35), S(25)};
            CBaseControl* chain[] = {l.threshold, l.attack, l.multiplierA, l.knee, l.multiplierB};
            // Each control hangs from the one before it, so moving the threshold moves the other
            // four. There is one gap fewer than there are controls, hence the index i - 1.
            for (int i = 1; i < 5; ++i)
                CentreOwn(chain[i], cx, ControlBox(chain[i - 1]).bottom + gaps[i - 1]);
        }

        if (strip)
            CentreOwn(st.eqThumb, cx, ControlBox(eqAnchor).bottom + (input ? S(27) : S(15)));
        else if (monitor)
            CentreOwn(st.eqThumb, cx, T + S(70));
        Centre(st.phase, cx, ControlBox(st.eqThumb).bottom + s, Width(st.phase), phaseHeight);
        CentreOwn(st.delay, cx, ControlBox(st.phase).bottom + S(15));
        const int gainTop = ControlBox(st.gainText).top;
        if (strip || monitor) {
            // In the strip view the fader stretches with the window, from the delay down to the
            // gain text. In the monitor view its length is fixed at the knob height plus 315 px,
            // measured up from the gain text.
            const int top = strip ? ControlBox(st.delay).bottom + s : gainTop - kh - S(320);
            PlaceControl(st.fader, cx - kwHalf, top, x + (w - w / 2) + rightHalf, gainTop - s);
        }

        const CRectangle fader = ControlBox(st.fader);
        // The meter covers the lower two thirds of the knob's travel. At 96 DPI, a fader from 300
        // to 636 with a 36 px knob travels 300 px: the meter starts at 300 + 18 + 100 = 418 and
        // ends at 636 - 18 = 618.
        const int meterTop = fader.top + khHalf + (fader.Height() - travel) / 3;
        const int meterBottom = fader.bottom - khHalf;
        PlaceControl(st.stripMeter, x + S(3), meterTop, x + S(3) + Width(st.stripMeter), meterBottom);
        PlaceControl(st.monitorMeter, x + S(4), meterTop, x + S(4) + Width(st.monitorMeter), meterBottom);
        if (limiter) {
            SLimiter& l = *limiter;
            // Fills the space between the delay and the output meter, 20 px clear of both, so the
            // output meter must be placed first.
            PlaceControl(l.stripMeter, x + S(3), ControlBox(st.delay).bottom + S(20),
                         x + S(3) + Width(st.stripMeter), ControlBox(st.stripMeter).top - S(20));
            // Takes 10/45 of the travel from its top. With 300 px of travel that is 66 px, which
            // ends above the output meter starting 100 px down.
            const int top = fader.top + khHalf;
            PlaceControl(l.monitorMeter, x + S(4), top, x + S(4) + Width(l.monitorMeter),
                         top + (fader.Height() - travel) * 10 / 45);
        }
    }
}

void CKoraControlPanel::LayoutEq(const CRectangle& client, const SKoraPanelMetrics& k)
{
    const int B = client.bottom, R = client.right, m = k.m;
    const int bw = S(SharedImages().Width(kBypassFace)), bh = S(SharedImages().Height(kBypassFace));
    // The DEQ graph is placed here rather than in LayoutDeq, on the same rectangle as the EQ
    // graphs.
    PlaceControl(m_c.deqGraph, m, k.top + S(40), R - m, B - S(206));
    // Input channels share one set of rectangles and output channels another, because nothing
    // below depends on c beyond its group. IsSelfPaintingRect uses this and tests only the first
    // channel's graph.
    for (int c = 0; c < Channels(); ++c) {
        SEqEditor& e = m_c.eq[c];
        const bool input = c < Inputs();
        // Inputs have 7 columns and outputs 10. Column 0 holds the high pass, band b stands in
        // column b + 1, and column 9 of an output holds the low pass. PaintEq draws its frames and
        // titles by the same scheme.
        const int col = input ? k.col7 : k.col10;
        auto left = [&](int j) { return m + j * col; };
        auto centre = [&](int j) { return left(j) + col / 2; };
        auto inset = [&](CBaseControl* control, int j, int top) {
            // The field spans its column less 15 px on both sides: 70 px in a column of 100.
            PlaceControl(control, left(j) + S(15), top, left(j) + col - S(15), top + S(15));
        };
        auto bypass = [&](CBaseControl* control, int j) { Centre(control, centre(j), B - S(35), bw, bh); };
        auto xover = [&](CBaseControl* type, CBaseControl* frequency, int j) {
            PlaceControl(type, centre(j) - S(60) / 2, B - S(130), centre(j) + S(60) / 2, B - S(70));
            inset(frequency, j, B - S(55));
        };

        PlaceControl(e.graph, m, k.top + S(40), R - m, B - S(206));
        PlaceControl(e.forceFlat, 2 * m, B - S(202), 2 * m + bw, B - S(202) + bh);
        PlaceControl(e.bypassAll, R - 2 * m - bw, B - S(202), R - 2 * m, B - S(202) + bh);
        xover(e.highPassType, e.highPassFrequency, 0);
        bypass(e.highPassBypass, 0);
        const int bands = input ? kInputBands : kOutputBands;
        for (int b = 0; b < bands; ++b) {
            SBand& band = e.bands[b];
            PlaceControl(band.type, centre(b + 1) - S(30) / 2, B - S(160), centre(b + 1) + S(30) / 2, B - S(130));
            // The three fields are 15 px high and 30 px apart, which leaves 15 px free above each
            // for its caption.
            inset(band.gain, b + 1, B - S(115));
            inset(band.q, b + 1, B - S(85));
            inset(band.frequency, b + 1, B - S(55));
            bypass(band.bypass, b + 1);
        }
        if (!input) {
            xover(e.lowPassType, e.lowPassFrequency, 9);
            bypass(e.lowPassBypass, 9);
        }
    }
}

void CKoraControlPanel::LayoutDeq(const CRectangle& client, const SKoraPanelMetrics& k)
{
    const int B = client.bottom;
    const int bw = S(SharedImages().Width(kBypassFace)), bh = S(SharedImages().Height(kBypassFace));
    // Both sets get the same rectangles.
    for (auto& set : m_c.deq) {
        for (int b = 0; b < kDeqBands; ++b) {
            SDeqBand& d = set[b];
            const int x0 = k.m + b * k.half;
            const int right = x0 + k.half - S(20);
            // The square dynamics graph goes first, at the right end of the band, because its left
            // edge limits the two columns of fields.
            PlaceControl(d.dynamics, right - S(90), B - S(115), right, B - S(25));
            PlaceControl(d.type, right - Width(d.type), B - S(125) - Height(d.type), right, B - S(125));
            PlaceControl(d.mode, x0 + S(26), B - S(145), x0 + S(140), B - S(130));
            const int graphLeft = ControlBox(d.dynamics).left;
            // Splits the space left of the graph into two columns with 12 px between them. If
            // graphLeft - x0 is 232 at 96 DPI, a is 100: the left column runs from x0 + 20 to x0 +
            // 114 and the right one from x0 + 126 to x0 + 220, both 94 wide. An odd pixel goes to
            // the right column.
            const int a = (graphLeft - x0 - S(32)) >> 1;
            const int leftColumn = x0 + S(20), leftEnd = x0 + S(14) + a;
            const int rightColumn = x0 + S(26) + a, rightEnd = graphLeft - S(12);
            const int rows[] = {B - S(115), B - S(90), B - S(65), B - S(40)};
            CBaseControl* lefts[] = {d.threshold, d.attack, d.release, d.ratio};
            CBaseControl* rights[] = {d.maxEffect, d.frequency, d.q};
            for (int i = 0; i < 4; ++i)
                PlaceControl(lefts[i], leftColumn, rows[i], leftEnd, rows[i] + S(15));
            for (int i = 0; i < 3; ++i)
                PlaceControl(rights[i], rightColumn, rows[i], rightEnd, rows[i] + S(15));
            // The right column has only three fields, so the enable button takes the place of its
            // fourth row.
            Centre(d.enable, rightColumn + (rightEnd - rightColumn) / 2, B - S(43), bw, bh);
        }
    }
}

void CKoraControlPanel::LayoutPresetsAndSystem(const CRectangle& client, const SKoraPanelMetrics& k)
{
    const int B = client.bottom, m = k.m;
    int x = 2 * m;
    for (CButtonControl* button : {m_c.store, m_c.recall, m_c.rename, m_c.deletePreset}) {
        MoveControl(button, x, S(100));
        x = ControlBox(button).right + S(20);
    }
    // Top and width are fixed while the bottom follows the window, so only the list's height
    // changes on a resize.
    PlaceControl(m_c.presetList, 2 * m, ControlBox(m_c.store).bottom + S(80), 2 * m + Width(m_c.presetList),
                 B - S(20));
    // Both rows start at the same left edge, and a button's place depends on the width of the one
    // before it.
    auto chain = [&](std::initializer_list<CButtonControl*> buttons, int top) {
        int left = 2 * m + S(406);
        for (CButtonControl* button : buttons) {
            MoveControl(button, left, top);
            left = ControlBox(button).right + S(20);
        }
    };
    chain({m_c.savePresetFile, m_c.openPresetFile, m_c.reset}, S(100));
    chain({m_c.saveLibrary, m_c.openLibrary}, S(186));

    MoveControl(m_c.lock, m + S(10), k.top + S(145));
    MoveControl(m_c.switchSampleRate, m + S(10), ControlBox(m_c.lock).bottom + S(10));
    const int firmwareTop = ControlBox(m_c.switchSampleRate).bottom + S(10);
    // Takes the width of the sample rate button so the two line up, but keeps its own height.
    PlaceControl(m_c.upgradeFirmware, m + S(10), firmwareTop, m + S(10) + Width(m_c.switchSampleRate),
                 firmwareTop + Height(m_c.upgradeFirmware));
    int top = k.top + S(290);
    for (int p = 0; p < kPairLists; ++p) {
        CComboBoxControl* list = m_c.pairLists[p];
        // A gap of one list height goes before every list but the first. With all heights at 20
        // the lists start at 290, 330, 370 and so on below k.top at 96 DPI. The first list takes
        // its height from the routing wizard button.
        if (p > 0)
            top += Height(list);
        const int height = p == 0 ? Height(m_c.routingWizard) : Height(list);
        PlaceControl(list, m + S(100), top, m + S(100) + Width(list), top + height);
        top = ControlBox(list).bottom;
    }
}
