// The rectangles of every control of every view, from the panel's size, the
// DPI and the device. Each 96-DPI constant is scaled on its own; widths are
// signed and held at 0 on a panel narrower than its margins.
#include <algorithm>
#include <vector>

#include "controls/ButtonControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/ImageResource.h"
#include "devices/mirta/MirtaControlPanel.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/shared/StripPanelLayout.h"

namespace {

// Scale the terms one by one, as in S(70) + S(40): the painting repeats these sums, and a
// different split could round to a frame a pixel away from its controls.
int S(int n)
{
    return ScaleForDpi(n);
}

constexpr int kKnobHeight = 36;
constexpr int kKnobWidth = 24;

// The panel's width less the margins and the gap, shared among n; 0 when
// nothing is left or there is nothing to share it.
int Share(int W, int gap, int n)
{
    // The clamp comes before the division, so a panel narrower than its margins gives 0 and not a
    // negative width. The remainder stays at the right: at 96 DPI, W = 1000 and n = 8 give 988 / 8
    // = 123, with 4 pixels unused.
    return n > 0 ? std::max(W - 2 * S(6) - gap, 0) / n : 0;
}

// Both ends count: models 511, 512, 513 and 514 lose the two network tabs in PlacedTabs.
bool HasNoNetworkTabs(int32_t model)
{
    return model >= 511 && model <= 514;
}

} // namespace

SStripPanelMetrics CMirtaControlPanel::LayoutMetrics() const
{
    return StripPanelMetrics(m_images);
}

// Lays out all views, not just the one shown. Only the strips read m_view here, so they need a
// fresh layout after a view change. The size is compared ahead of the base call, and a pass at an
// unchanged size does not invalidate the graphs.
void CMirtaControlPanel::OnSize(const CRectangle& client)
{
    const int W = client.right;
    const int H = client.bottom;
    LayoutHeader(client, W);
    LayoutStrips(W, H);
    LayoutEq(W, H);
    LayoutDeq(W, H);
    LayoutMatrices(W);
    LayoutNetworkOutputs();
    LayoutPresetsView(m_c.presets, H);
    LayoutSystem();
    if (W != m_visibleSize.width || H != m_visibleSize.height) {
        InvalidateCompressorGraphs();
        InvalidateDeqGraph();
        InvalidateEqGraphs();
    }
    CBaseControlPanel::OnSize(client);
}

// The order of the add calls is the order of the tabs in the header. The monitor tab must stay
// last and unconditional, because LayoutHeader pops the last entry on models other than amplifiers
// and then reads the new last one, the system tab.
std::vector<CButtonControl*> CMirtaControlPanel::PlacedTabs()
{
    const bool amplifier = IsAmplifier();
    const bool network = !HasNoNetworkTabs(m_device->GetModelCode());
    std::vector<CButtonControl*> tabs;
    auto add = [&](int list, bool placed) {
        if (placed)
            tabs.push_back(m_c.tabs[list]);
    };
    add(kMix, amplifier);
    add(kIn, !amplifier);
    // One tab serves inputs and outputs, so it goes only when both EQ views are disabled.
    add(kEq, !(m_device->IsInputEqViewDisabled() && m_device->IsOutputEqViewDisabled()));
    add(kDeq, !m_device->IsInputDeqViewDisabled());
    add(kMtx, !m_device->IsLocalMatrixViewDisabled());
    add(kNin, network && !m_device->IsNetworkInputMatrixViewDisabled());
    add(kNout, network && !m_device->IsNetworkOutputRoutingViewDisabled());
    add(kOut, !amplifier);
    add(kPre, true);
    add(kSys, true);
    add(kMon, true);
    return tabs;
}

// Outputs start at slot 8 however few inputs the model has. With 4 inputs and 2 outputs the result
// holds slots 0-3, then 8 and 9, so a position in it is not a channel number; callers pass
// Inputs() along to mark the split.
std::vector<SStrip> CMirtaControlPanel::ModelStrips() const
{
    std::vector<SStrip> strips(m_c.strips.begin(), m_c.strips.begin() + Inputs());
    strips.insert(strips.end(), m_c.strips.begin() + kInputs, m_c.strips.begin() + kInputs + Outputs());
    return strips;
}

void CMirtaControlPanel::LayoutHeader(const CRectangle& client, int W)
{
    const int m = S(6), s = S(5);
    // Without a logo control or a loaded picture the header is laid out with a picture size of 0
    // by 0.
    const CImageResource* picture = m_c.logo ? m_c.logo->GetImage() : nullptr;
    SStripPanelLogo logo;
    logo.pictureWidth = picture ? picture->GetWidth() : 0;
    logo.pictureHeight = picture ? picture->GetHeight() : 0;
    logo.inset = IsAmplifier();

    SStripPanelHeader header;
    header.logo = m_c.logo;
    header.deviceName = m_c.deviceName;
    header.identify = m_c.identify;
    header.views = PlacedTabs();
    // The status texts follow the last tab shown; only the amplifiers show
    // the monitor tab, which elsewhere is placed after them.
    const bool monitorShown = IsAmplifier();
    // PlacedTabs put the monitor tab at the end, so this removes exactly that one and leaves the
    // system tab as the anchor for the line that places it below.
    if (!monitorShown)
        header.views.pop_back();
    header.routingWizard = m_c.routingWizard;
    header.globalEq = m_c.globalEq;
    header.presetText = m_c.presetText;
    header.routingModeText = m_c.statusText;
    std::vector<SStrip> strips = ModelStrips();
    LayoutStripPanelHeader(header, strips, Inputs(), W, client.top, logo);
    if (!monitorShown)
        MoveControl(m_c.tabs[kMon], ControlBox(header.views.back()).right + s, ControlBox(header.views.back()).top);

    // Runs after the shared header layout so that this rectangle is the one that stays. The width
    // is kept and the right edge sits on the margin; at 96 DPI a device name 20 high gives a
    // button from 4 to 23.
    const CRectangle id = ControlBox(m_c.identify);
    PlaceControl(m_c.identify, W - m - id.Width(), m - S(2), W - m, ControlBox(m_c.deviceName).Height() + m - S(3));
}

// Works as a chain in which steps read rectangles set just before, so the order matters. Mute,
// name and gain text hang from the panel's bottom; thumbnail, phase and delay run down from above,
// which the caller must have placed already; the fader takes the space between the two groups.
void CMirtaControlPanel::LayoutStripStack(int c, int x0, int w, int H, bool stripView, const CBaseControl* above,
                                          bool thumbEveryView, const SStripPanelMetrics& metrics)
{
    const int s = S(5), T = S(70);
    const int kh = S(kKnobHeight), kw = S(kKnobWidth);
    const int cx = x0 + w / 2;
    const bool amplifier = IsAmplifier();
    const bool monitor = m_view == kMonitorView;
    SStrip& st = m_c.strips[c];

    // The mute button's top is fixed at 40 above the bottom: with H = 700 at 96 DPI it is 660, and
    // the gain text ends at 655. Adding the full width back after taking off half keeps odd widths
    // whole, 25 becoming 12 and 13.
    const int muteWidth = ControlBox(st.mute).Width();
    PlaceControl(st.mute, cx - muteWidth / 2, H - S(40), cx - muteWidth / 2 + muteWidth,
                 H - S(40) + S(metrics.muteHeight));
    const int nameTop = ControlBox(st.mute).bottom + (amplifier ? s : S(4));
    PlaceControl(st.name, x0 + S(4), nameTop, x0 + w - S(4), nameTop + ControlBox(st.name).Height());
    const CRectangle gain = ControlBox(st.gainText);
    PlaceControl(st.gainText, cx - gain.Width() / 2, ControlBox(st.mute).top - s - gain.Height(),
                 cx - gain.Width() / 2 + gain.Width(), ControlBox(st.mute).top - s);

    // When none of the three cases applies the thumbnail keeps its last rectangle, and phase and
    // delay line up under that.
    if (thumbEveryView)
        CentreControl(st.eqThumb, cx, ControlBox(above).bottom + S(20));
    else if (stripView)
        CentreControl(st.eqThumb, cx, ControlBox(above).bottom + S(27));
    else if (monitor)
        CentreControl(st.eqThumb, cx, T + S(70));
    const int phaseWidth = ControlBox(st.phase).Width();
    PlaceControl(st.phase, cx - phaseWidth / 2, ControlBox(st.eqThumb).bottom + s, cx - phaseWidth / 2 + phaseWidth,
                 ControlBox(st.eqThumb).bottom + s + S(metrics.phaseHeight));
    CentreControl(st.delay, cx, ControlBox(st.phase).bottom + S(15));
    const int gainTop = ControlBox(st.gainText).top;
    // In a strip view the fader stretches from the delay to the gain text. In the monitor view its
    // height is fixed: with the gain text at 640 and 96 DPI it runs from 640 - 320 - 36 = 284 to
    // 635. Elsewhere it is left alone.
    if (stripView || monitor) {
        const int top = stripView ? ControlBox(st.delay).bottom + s : gainTop - S(320) - kh;
        PlaceControl(st.fader, x0 + w / 2 - kw / 2, top, x0 + (w - w / 2) + kw / 2, gainTop - s);
    }

    LayoutStripMeters(st, c >= kInputs ? &m_c.limiters[c - kInputs] : nullptr, x0,
                      x0 + (amplifier ? S(3) : S(10)));
}

// Amplifiers show inputs and outputs side by side in columns of one width. On other models each
// group spreads over the whole panel, as they have separate views: at W = 1000 and 96 DPI, 8
// inputs get 123 each and 4 outputs 247.
void CMirtaControlPanel::LayoutStrips(int W, int H)
{
    const bool amplifier = IsAmplifier();
    const SStripPanelMetrics metrics = LayoutMetrics();
    const int I = Inputs(), O = Outputs();
    const int mixerWidth = StripColumnWidth(W, I + O);
    const int inputWidth = amplifier ? mixerWidth : Share(W, 0, I);
    const int outputWidth = amplifier ? mixerWidth : Share(W, 0, O);
    const bool inputStrips = m_view == (amplifier ? kMixerView : kInputsView);
    const bool outputStrips = m_view == (amplifier ? kMixerView : kOutputsView);

    for (int c = 0; c < I; ++c) {
        const int w = inputWidth;
        const int x0 = amplifier ? StripColumnLeft(c, I, w) : S(6) + c * w;
        // The Selva graph is 20 narrower than its strip, this one 40.
        LayoutCompressorColumn(m_c.compressors[c], x0 + w / 2, amplifier ? w : w - S(20));
        // Must follow the compressor column, since the knee's bottom edge is where this stack
        // starts.
        LayoutStripStack(c, x0, w, H, inputStrips, m_c.compressors[c].knee, false, metrics);
    }
    for (int o = 0; o < O; ++o) {
        const int w = outputWidth;
        const int x0 = amplifier ? StripColumnLeft(I + o, I, w) : S(6) + o * w;
        SLimiter& l = m_c.limiters[o];
        // Places multiplierB, which the stack call after it uses as its upper anchor.
        LayoutLimiterColumn(l, x0 + w / 2, outputStrips, m_view == kMonitorView, metrics);
        LayoutStripStack(kInputs + o, x0, w, H, outputStrips, l.multiplierB, !amplifier, metrics);
    }
}

// The editors of a kind get identical arguments and lie on top of each other; PaintEq relies on
// this and measures only the first. Eight input bands use ninths of the width and sixteen output
// bands eighteenths, 109 and 54 at W = 1000 and 96 DPI.
void CMirtaControlPanel::LayoutEq(int W, int H)
{
    const int m = S(6);
    const int c9 = Share(W, 0, 9);
    const int c18 = Share(W, 0, 18);
    const SStripPanelMetrics metrics = LayoutMetrics();
    auto editor = [&](int c, bool input) {
        SEqEditor& e = m_c.eq[c];
        LayoutEqEditor(e, W, H, input ? c9 : c18, input ? kInputBands : kOutputBands, input, metrics);
        PlaceControl(e.forceFlat, 2 * m, H - S(202), 2 * m + S(50), H - S(202) + S(20));
        PlaceControl(e.bypassAll, W - 2 * m - S(50), H - S(202), W - 2 * m, H - S(202) + S(20));
    };
    for (int c = 0; c < Inputs(); ++c)
        editor(c, true);
    for (int o = 0; o < Outputs(); ++o) {
        editor(kInputs + o, false);
        // Reads the button's new right edge, so the editor has to be laid out first.
        const int left = ControlBox(m_c.eq[kInputs + o].forceFlat).right + S(100);
        MoveControl(m_c.offsetGain[o], left, H - S(202));
    }
}

void CMirtaControlPanel::LayoutDeq(int W, int H)
{
    const int m = S(6), T = S(70);
    PlaceControl(m_c.deqGraph, m, T + S(40), W - m, H - m - S(200));
    // The 8 comes off the total but is not put between the bands. At W = 1000 and 96 DPI they are
    // 490 wide, start at 6 and 496, and leave 8 before the right margin. PaintDeq computes the
    // same width and must change with this.
    const int c2 = Share(W, S(8), kDeqBands);
    const SStripPanelMetrics metrics = LayoutMetrics();
    for (int b = 0; b < kDeqBands; ++b)
        LayoutDeqBand(m_c.deq[b], m + b * c2, c2, H, metrics);
}

void CMirtaControlPanel::LayoutMatrices(int W)
{
    const int m = S(6), g = S(8), T = S(70);
    // The 108 held back on the left is room for the row names and the turned title. At W = 1000, 8
    // outputs and 96 DPI a column is 110 wide and the first centre is 169. PaintMatrix repeats
    // this sum for its frames.
    const int p = Share(W, g + S(100), Outputs());
    // Goes down one output column at a time, each row starting 7 below the text of the row before,
    // so a taller knob or text pushes down all that follows. Both grids share the same place, as
    // they belong to different views.
    auto grid = [&](auto& rows, int count) {
        for (int j = 0; j < Outputs(); ++j) {
            const int centre = m + g + S(100) + j * p + p / 2;
            int top = T + S(50);
            for (int i = 0; i < count; ++i) {
                SCrossPoint& x = rows[i][j];
                CentreControl(x.knob, centre, top);
                CentreControl(x.text, centre, ControlBox(x.knob).bottom + S(10));
                top = ControlBox(x.text).bottom + S(7);
            }
        }
    };
    grid(m_c.matrix, Inputs());
    grid(m_c.network, kNetworkChannels);
}

void CMirtaControlPanel::LayoutNetworkOutputs()
{
    const int T = S(70);
    const int centres[] = {S(200), S(270), S(340)};
    for (int n = 0; n < kNetworkChannels; ++n) {
        SNetworkOutput& row = m_c.networkOutputs[n];
        // The step is scaled once and then multiplied, which keeps the rows evenly spaced at any
        // DPI. At 96 DPI row 3 is at 70 + 80 + 90 = 240.
        const int top = T + S(80) + S(30) * n;
        for (int k = 0; k < 3; ++k) {
            const CRectangle box = ControlBox(row.sources[k]);
            const int half = box.Width() / 2;
            PlaceControl(row.sources[k], centres[k] - half, top, centres[k] + half, top + box.Height());
        }
        CentreControl(row.channel, S(430), top);
    }
}

// The firmware button hangs from the lock and the GPIO rows from the firmware button, so a change
// of height higher up moves the rest. PaintSystem takes its GPIO captions from these rows and
// follows by itself.
void CMirtaControlPanel::LayoutSystem()
{
    const int m = S(6), T = S(70);
    MoveControl(m_c.failover, m + S(10), T + S(145));
    MoveControl(m_c.system.lock, m + S(10), T + S(170));
    MoveControl(m_c.system.upgradeFirmware, m + S(10), ControlBox(m_c.system.lock).bottom + S(10));
    int top = ControlBox(m_c.system.upgradeFirmware).bottom + S(70);
    for (SGpio& gpio : m_c.gpio) {
        MoveControl(gpio.function, m + S(25), top);
        MoveControl(gpio.preset, ControlBox(gpio.function).right + S(25), top);
        top += S(30);
    }
}
