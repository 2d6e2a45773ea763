// Everything of the panel that is not a control: the background, the
// translucent frames behind groups of controls and every caption. Each element
// tests its own rectangle against the redraw rectangle first, and the
// self-painting graphs and meters skip the pass altogether, so that meter
// updates never repaint frames.
#include <boost/format.hpp>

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
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8Panel.h"
#include "devices/shared/StripPanelPaint.h"

namespace {

// Draws the panel's fixed layer on each redraw. DrawBackground is the way in: it drops rectangles
// that a graph or meter fills itself, lays down the background, header and channel button frames,
// then picks one Paint function by m_view. Positions are mostly read back from the controls' own
// bounding rectangles, so the controls must be laid out before anything is painted here. Access
// rules come from the device, and m_selected and m_subMode decide which captions appear. Text
// leaves through one method, which the shared strip painters reach by a callback.
int S(int n)
{
    return ScaleForDpi(n);
}

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int kWarningImage = 4093;

// Lets captions be placed relative to a control that may not exist: a null pointer gives a default
// rectangle instead of a crash.
CRectangle Rect(const CBaseControl* control)
{
    return control ? control->GetBoundingRect() : CRectangle();
}

} // namespace

void CProcessor4x8Panel::Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                              uint32_t colour)
{
    // The log, when one is set, receives each box and text before drawing, so it also covers
    // captions drawn by the shared painters through Painter's callback.
    if (m_captionLog)
        m_captionLog->emplace_back(box, text);
    DrawTextInRect(*m_graphics, box, "Oxygen", size, text, alignment, CColour(colour));
}

// Bundles the graphics, the redraw rectangle and a text callback for the shared painters. The
// callback captures this and the bundle is built from *m_graphics, so use it within the current
// paint pass and do not store it.
SStripPaint CProcessor4x8Panel::Painter(const CRectangle& clip)
{
    return {*m_graphics, clip,
            [this](const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                   uint32_t colour) { Text(box, size, text, alignment, colour); }};
}

std::vector<std::string> CProcessor4x8Panel::InformationLines(const std::string& text)
{
    return InformationTextLines(text);
}

// True when the redraw rectangle belongs to a control that fills it entirely, which makes
// DrawBackground return at once. The answer depends on the view, because a control only counts
// while its view is on screen.
bool CProcessor4x8Panel::IsSelfPaintingRect(const CRectangle& clip)
{
    switch (m_view) {
    // Channel 0's graph stands for whichever channel is selected, which works only while all EQ
    // editors place their graph at the same rectangle. The Channels() test comes first so that no
    // graph is looked up on a device without channels.
    case kEqView: return Channels() > 0 && IsControlRect({m_c.eq[0].graph}, clip);
    // This graph can ask for a redraw with either of two rectangles, its bounds or its draw
    // rectangle, so both are compared; the null test must precede GetDrawRect.
    case kDeqView: return IsControlRect({m_c.deqGraph}, clip) || (m_c.deqGraph && m_c.deqGraph->GetDrawRect() == clip);
    case kGeqView: return IsControlRect({m_c.geqGraph}, clip);
    case kStripView:
        for (int i = 0; i < Channels(); ++i) {
            if (IsControlRect({m_c.strips[i].stripMeter}, clip))
                return true;
            // One loop serves three arrays of different lengths. Here i is an output number, not a
            // channel number, so limiters8 is guarded by Outputs() and the compressors below by
            // Inputs().
            if (i < Outputs() && IsControlRect({m_c.limiters8[i].stripMeter, m_c.limiters8[i].monitorMeter}, clip))
                return true;
            if (i < Inputs() && IsControlRect({m_c.compressors[i].graph}, clip))
                return true;
        }
        return false;
    case kMonitorView:
        for (int i = 0; i < Channels(); ++i) {
            if (IsControlRect({m_c.strips[i].monitorMeter}, clip))
                return true;
            if (i < Outputs() && IsControlRect({m_c.limiters8[i].monitorMeter}, clip))
                return true;
        }
        return false;
    // The presets and system views have no self-painting graph or meter to test, so they get the
    // full pass.
    default: return false;
    }
}

void CProcessor4x8Panel::DrawBackground(const CRectangle& clip)
{
    // Everything below dereferences m_graphics without testing it again, so this early return
    // protects the Paint functions too.
    if (!m_graphics || IsSelfPaintingRect(clip))
        return;
    CGraphics& g = *m_graphics;
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;

    // The order is back to front: the background goes first, and the frames and captions that
    // follow are drawn over it. Moving it later would cover them.
    PaintStripPanelBackground(g, clip, static_cast<uint32_t>(GetSecondaryColour()), W, H,
                              GetCore() && GetCore()->GetGlobalMute());

    PaintHeader(clip);
    PaintChannelButtonFrames(clip);
    switch (m_view) {
    case kStripView: PaintStrips(clip, false); break;
    case kEqView: PaintEq(clip); break;
    case kDeqView: PaintDeq(clip); break;
    case kGeqView: PaintGeq(clip); break;
    case kPresetsView: PaintPresets(clip); break;
    case kSystemView: PaintSystem(clip); break;
    case kMonitorView: PaintStrips(clip, true); break;
    default: break;
    }
}

void CProcessor4x8Panel::PaintHeader(const CRectangle& clip)
{
    const int32_t model = m_device->GetModelCode();
    SStripPanelHeaderLook look;
    look.outline = m_look.headerOutline.Pick(model);
    look.modelName = FindModelText(m_look.modelNames, model);
    look.modelNameColour = m_look.modelNameColour.Pick(model);
    // The notice needs a live connection as well as an available update, and the warning picture
    // is fetched only when the notice is shown.
    look.firmwareNotice = m_device->IsConnected() && m_device->IsFirmwareUpdateAvailable();
    look.warning = look.firmwareNotice ? GetSharedImage(kWarningImage) : nullptr;
    PaintStripPanelHeader(Painter(clip), HeaderGroup(), look);
}

void CProcessor4x8Panel::PaintChannelButtonFrames(const CRectangle& clip)
{
    if (m_view != kEqView && m_view != kDeqView && m_view != kGeqView)
        return;
    // The early return leaves three possible views, so the last branch of this choice can only be
    // the GEQ view.
    const bool inputs = m_view == kEqView    ? !m_device->IsInputEqViewDisabled()
                        : m_view == kDeqView ? !m_device->IsInputDeqViewDisabled()
                                             : !m_device->IsInputGeqViewDisabled();
    // Output buttons get a frame in the EQ view alone; the DEQ and GEQ views offer inputs only,
    // matching ShowChannelSelection. The :: on the next call is needed because this method hides
    // the free function of the same name.
    const bool outputs = m_view == kEqView && !m_device->IsOutputEqViewDisabled();
    ::PaintChannelButtonFrames(Painter(clip), std::span<const SStrip>(m_c.strips.data(), Channels()), Inputs(),
                               inputs, outputs);
}

// Serves both the strip view and the monitor view. With monitor set, the compressor, routing and
// limiter sub-mode parts are left out, and outputs get a short limiter heading instead.
void CProcessor4x8Panel::PaintStrips(const CRectangle& clip, bool monitor)
{
    CGraphics& g = *m_graphics;
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    const int m = S(6), T = S(70);
    const int w = StripWidth(W);
    const CColour white(kWhite);

    for (int i = 0; i < Channels(); ++i) {
        const bool input = i < Inputs();
        const int x0 = StripLeft(i, w), x1 = x0 + w;
        const SStrip& st = m_c.strips[i];
        const CRectangle strip(x0 + S(3), T, x1 - S(3), H - m);
        if (strip.Intersects(clip)) {
            if (input)
                PaintGroupFrame(g, strip, S(5));
            else
                FillRoundRectF(g, strip, S(5), 0.8f, 0.8f, 0.8f, 0.5f);
            DrawRoundRect(g, strip, S(5), 1, white);
        }
        const CRectangle label(x0 + S(3), T + S(1), x1 - S(3), T + S(11));
        // Inputs are lettered from A. Outputs are numbered from 1, except in the strip view of
        // amplifier models, where they are lettered as well. With 4 inputs, channel 5 is the
        // second output: "B" on an amplifier, "2" otherwise.
        std::string caption;
        if (input)
            caption = std::string(1, static_cast<char>('A' + i));
        else if (!monitor && m_device->IsAmplifierModel())
            caption = std::string(1, static_cast<char>('A' + (i - Inputs())));
        else
            caption = std::to_string(i - Inputs() + 1);

        if (input && !monitor) {
            // The bottom edge comes from the first compressor's knee control for every input, so
            // the inner panels of all strips end at the same height.
            const CRectangle panel(x0 + S(6), T + S(10), x1 - S(6), Rect(m_c.compressors[0].knee).bottom + S(10));
            if (panel.Intersects(clip))
                PaintInnerFrame(g, panel, S(3));
        }
        // Only matrix access is tested here, not the sub-mode, so the dark box also lies behind
        // the limiter controls. Its height follows the inputs: at 100% scale, 4 inputs give 4 * 70
        // + 2 = 282 px below T.
        if (!input && !monitor && !m_device->IsMatrixViewDisabled()) {
            const CRectangle routing(x0 + S(6), T + S(10), x1 - S(6), T + Inputs() * S(70) + S(2));
            if (routing.Intersects(clip))
                FillRoundRectF(g, routing, S(3), 0.1f, 0.1f, 0.1f, 0.3f);
        }
        // Drawn after the inner panels because the label ends at T + 11 while they begin at T +
        // 10; the other order would paint over its last row.
        if (label.Intersects(clip))
            Text(label, 9, caption, kTextAlignCentre);

        if (input && !monitor) {
            const CRectangle title(x0 + S(3), T + S(18), x1 - S(3), T + S(28));
            if (title.Intersects(clip))
                Text(title, 8, "Compressor", kTextAlignCentre);
            if (!m_device->IsInputCompressorViewDisabled())
                PaintCompressorCaptions(Painter(clip), m_c.compressors[i]);
        }
        if (!input && !monitor) {
            // Outputs show either the matrix or the limiter in the same space, so the sub-mode
            // decides which captions belong there.
            if (m_subMode == kRoutingSubMode) {
                if (!m_device->IsMatrixViewDisabled())
                    for (int j = 0; j < Inputs(); ++j) {
                        // One letter per matrix row, 66 px apart at 100% scale: input C (j = 2)
                        // gets a box from T + 145 to T + 157.
                        const CRectangle box(x0 + S(5), T + S(13) + S(66) * j, x0 + S(14), T + S(25) + S(66) * j);
                        if (box.Intersects(clip))
                            Text(box, 8, std::string(1, static_cast<char>('A' + j)), kTextAlignLeft);
                    }
            } else if (!m_device->IsOutputLimiterViewDisabled()) {
                PaintLimiterCaptions(Painter(clip), x0, x1);
            }
        }
        if (!input && monitor && !m_device->IsOutputLimiterViewDisabled()) {
            const CRectangle L(x0 + S(3), T + S(18), x1 - S(3), T + S(28));
            if (L.Intersects(clip))
                Text(L, 8, "Limiter", kTextAlignCentre);
            const CRectangle threshold = OffsetBox(L, 0, S(10));
            if (threshold.Intersects(clip))
                Text(threshold, 8, "Threshold", kTextAlignCentre);
        }
        const bool eqShown = input ? !m_device->IsInputEqViewDisabled() : !m_device->IsOutputEqViewDisabled();
        const CRectangle eq = CaptionAbove(Rect(st.eqThumb), S(10));
        if (eqShown && eq.Intersects(clip))
            Text(eq, 8, "EQ", kTextAlignCentre);
        const bool delayShown =
            input ? !m_device->IsInputDelayViewDisabled() : !m_device->IsOutputDelayViewDisabled();
        const CRectangle delay = CaptionAbove(Rect(st.delay), S(12));
        if (delayShown && delay.Intersects(clip))
            Text(delay, 8, "Delay", kTextAlignCentre);
    }
}

void CProcessor4x8Panel::PaintEq(const CRectangle& clip)
{
    if (Channels() == 0)
        return;
    CGraphics& g = *m_graphics;
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    const int m = S(6);
    const CRectangle graph = Rect(m_c.eq[0].graph);
    // The frame starts right at the graph's bottom edge and runs to the bottom margin. Channel 0's
    // graph supplies the edges here too.
    const CRectangle area(graph.left, graph.bottom, graph.right, H - m);
    if (!area.Intersects(clip))
        return;
    PaintGroupFrame(g, area, S(5));

    const bool input = m_selected < Inputs();
    // Captions are placed from the first editor of the selected group, not the selected one. With
    // 4 inputs, selecting channel 6 uses editor 4, which relies on the editors of a group sharing
    // one layout.
    const int first = input ? 0 : Inputs();
    // Without outputs, first can equal Channels(), which would index past the editors in use.
    if (first >= Channels())
        return;
    const bool bandwidth = GetCore() && GetCore()->IsBandwidthDisplay();
    PaintEqEditor(Painter(clip), m_c.eq[first], area, W, input ? kInputBands : kOutputBands, !input, bandwidth);
}

void CProcessor4x8Panel::PaintDeq(const CRectangle& clip)
{
    CGraphics& g = *m_graphics;
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    const int m = S(6);
    const CRectangle graph = Rect(m_c.deqGraph);
    const CRectangle area(graph.left, graph.bottom + m, graph.right, H - m);
    if (area.Intersects(clip))
        PaintGroupFrame(g, area, S(5));
    // The bands belong to inputs, so an output selection leaves the frame empty.
    if (m_selected >= Inputs())
        return;
    // Splits the width left after the margins into three columns, never negative on a narrow
    // panel. At 100% scale and W = 1000, c = 980 / 3 = 326, and the first band spans x = 11 to
    // 327.
    const int c = std::max(W - 2 * m - S(8), 0) / 3;
    const bool bandwidth = GetCore() && GetCore()->IsBandwidthDisplay();
    for (int b = 0; b < kDeqBands; ++b) {
        const CRectangle band(m + b * c + S(5), area.top + S(25), m + (b + 1) * c - S(5), area.bottom - S(10));
        PaintDeqBand(Painter(clip), m_c.deq[b], band, b + 1, bandwidth);
    }
}

void CProcessor4x8Panel::PaintGeq(const CRectangle& clip)
{
    // Indexed by band together with geqFaders. The array takes its size from kGeqBands, so raising
    // that without adding labels would leave null pointers here.
    static const char* const kBandLabels[kGeqBands] = {
        "31",  "40",  "50",  "63",  "80",   "100", "125", "160", "200", "250", "315",  "400", "500", "630",
        "800", "1k",  "1k25", "1k6", "2k",  "2k5", "3k15", "4k", "5k",  "6k3", "8k",   "10k", "12k5", "16k"};
    CGraphics& g = *m_graphics;
    const int H = m_visibleSize.height;
    const int m = S(6);
    const CRectangle graph = Rect(m_c.geqGraph);
    const CRectangle area(graph.left, graph.bottom + m, graph.right, H - m);
    if (!area.Intersects(clip))
        return;
    PaintGroupFrame(g, area, S(5));
    // The scale borrows the first fader's rectangle, moved left by one fader width, and is then
    // shortened at both ends by about half that width.
    CRectangle scale = OffsetBox(Rect(m_c.geqFaders[0]), -Rect(m_c.geqFaders[0]).Width(), 0);
    scale.top += (scale.Width() + S(5)) / 2;
    scale.bottom -= (scale.Width() + S(8)) / 2;
    // Nine marks need eight steps. Keeping the step a double and truncating per mark stops
    // rounding errors from adding up. For a height of 200 the step is 25, and n = 4 lands halfway
    // down with the text 0.
    const double step = scale.Height() * 0.125;
    for (int n = 0; n <= 8; ++n) {
        const int y = scale.top + static_cast<int>(n * step);
        Text(CRectangle(scale.left - S(20), y - S(5), scale.right - S(2), y + S(5)), 9,
             (boost::format("%d") % (12 - 3 * n)).str(), kTextAlignRight);
    }
    for (int b = 0; b < kGeqBands; ++b) {
        const CRectangle fader = Rect(m_c.geqFaders[b]);
        Text(CRectangle(fader.left - S(7), area.top, fader.right + S(7), fader.top), 8, kBandLabels[b],
             kTextAlignCentre);
    }
}

void CProcessor4x8Panel::PaintPresets(const CRectangle& clip)
{
    PaintPresetsView(Painter(clip), m_font, m_visibleSize.width, m_visibleSize.height, Rect(m_c.presetList),
                     m_c.presetList->NeedsScrollBar());
}

void CProcessor4x8Panel::PaintSystem(const CRectangle& clip)
{
    const int m = S(6), T = S(70);
    const CRectangle I(m, T, m + S(400), T + S(220));
    PaintInformationPanel(Painter(clip), I, m_device->GetInformationText());
    // Depends on the visibility set by ShowSystemControls, so the version line appears only
    // together with the upgrade button.
    if (m_c.upgradeFirmware->IsVisible() && GetCore())
        PaintFirmwareLine(Painter(clip), Rect(m_c.upgradeFirmware),
                          GetCore()->GetNewestFirmwareVersion(m_look.firmwareLine));
    const int32_t model = m_device->GetModelCode();
    const bool aesIn = CProcessor4x8Device::HasAesInputs(model);
    const bool aesOut = CProcessor4x8Device::HasAesOutputs(model);
    const CRectangle N(m, I.bottom + S(20), m + S(400), I.bottom + S(320));
    // The order must match m_c.modeSelectors: the first two entries are inputs and the rest
    // outputs, the same split ShowSystemControls makes at n < 2.
    static const char* const kLabels[kModeSelectors] = {"Inputs A&B",  "Inputs C&D",  "Outputs 1&2",
                                                        "Outputs 3&4", "Outputs 5&6", "Outputs 7&8"};
    if ((aesIn || aesOut) && !m_device->IsAesConfigEditDisabled())
        PaintModeSelectorPanel(Painter(clip), N, m_c.modeSelectors, kLabels);
}
