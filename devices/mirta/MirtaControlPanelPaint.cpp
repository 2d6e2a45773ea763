// Everything of the panel that is not a control: the background, the
// translucent frames behind groups of controls and every caption. Each
// element tests its own rectangle against the redraw rectangle first, and the
// self-painting graphs and meters skip the pass, so that meter updates never
// repaint frames.
#include <algorithm>

#include <boost/format.hpp>

#include "controls/ButtonControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "devices/mirta/MirtaControlPanel.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/shared/StripPanelPaint.h"
#include "platform/Graphics.h"

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

// A null control gives a default rectangle, so callers can measure a control without testing the
// pointer.
CRectangle Rect(const CBaseControl* control)
{
    return control ? control->GetBoundingRect() : CRectangle();
}

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kBlue = 0xFF009CBE;
constexpr int kWarningImage = 4093;
constexpr int kNetworkImage = 4111;
constexpr unsigned kLeftMiddle = kTextAlignLeft | 0x20;
constexpr unsigned kRightMiddle = kTextAlignRight | 0x20;
constexpr unsigned kCentreTop = 0x2 | kTextAlignTop;

} // namespace

// Captions pass through here so that the log sees them; PaintRotatedTitle draws by itself and adds
// its own entry. The log is only appended to, so whoever set it has to empty it between passes.
void CMirtaControlPanel::Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                              uint32_t colour)
{
    if (m_captionLog)
        m_captionLog->emplace_back(box, text);
    DrawTextInRect(*m_graphics, box, "Oxygen", size, text, alignment, CColour(colour));
}

// Bundles the target, the redraw rectangle and a callback to Text for the shared painting
// functions, which puts their captions in the log as well. It dereferences m_graphics and captures
// this, so build it only within a drawing pass, after DrawBackground has tested the pointer.
SStripPaint CMirtaControlPanel::Painter(const CRectangle& clip)
{
    return {*m_graphics, clip,
            [this](const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                   uint32_t colour) { Text(box, size, text, alignment, colour); }};
}

// Looks only at the controls of the current view, so a view that gains a self-painting control
// needs a case here, or each of its updates will repaint the frames. In the EQ view editor 0's
// graph is the only one compared.
bool CMirtaControlPanel::IsSelfPaintingRect(const CRectangle& clip)
{
    switch (m_view) {
    case kEqView: return IsControlRect({m_c.eq[0].graph}, clip);
    case kDeqView: return IsControlRect({m_c.deqGraph}, clip);
    case kInputsView:
    case kMixerView:
        return std::any_of(m_c.strips.begin(), m_c.strips.begin() + kInputs,
                           [&](const SStrip& s) { return IsControlRect({s.stripMeter}, clip); }) ||
               std::any_of(m_c.compressors.begin(), m_c.compressors.end(),
                           [&](const SCompressor& k) { return IsControlRect({k.graph}, clip); });
    case kOutputsView:
        // Strip slots run from 8 for outputs while limiters run from 0, so output o pairs slot 8 +
        // o with limiter o.
        for (int o = 0; o < kOutputs; ++o)
            if (IsControlRect({m_c.strips[kInputs + o].stripMeter, m_c.limiters[o].stripMeter}, clip))
                return true;
        return false;
    case kMonitorView:
        for (int c = 0; c < kChannels; ++c)
            if (IsControlRect({m_c.strips[c].monitorMeter}, clip))
                return true;
        return std::any_of(m_c.limiters.begin(), m_c.limiters.end(),
                           [&](const SLimiter& l) { return IsControlRect({l.monitorMeter}, clip); });
    default: return false;
    }
}

// Paints from back to front: background, header, channel button frames, then the view's own part.
// The early return also guards the helpers below, which dereference m_graphics without a test.
void CMirtaControlPanel::DrawBackground(const CRectangle& clip)
{
    if (!m_graphics || IsSelfPaintingRect(clip))
        return;
    CGraphics& g = *m_graphics;
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;

    // Without a core the panel is painted as not muted.
    PaintStripPanelBackground(g, clip, static_cast<uint32_t>(GetSecondaryColour()), W, H,
                              GetCore() && GetCore()->GetGlobalMute());

    PaintHeader(clip);
    PaintChannelButtonFrames(clip);
    switch (m_view) {
    case kInputsView:
    case kOutputsView:
    case kMixerView:
    case kMonitorView: PaintStrips(clip); break;
    case kEqView: PaintEq(clip); break;
    case kDeqView: PaintDeq(clip); break;
    case kMatrixView: PaintMatrix(clip, false); break;
    case kNetworkInView: PaintMatrix(clip, true); break;
    case kNetworkOutView: PaintNetworkOutputs(); break;
    case kPresetsView:
        PaintPresetsView(Painter(clip), m_font, W, H, Rect(m_c.presetList), m_c.presetList->NeedsScrollBar(),
                         !m_device->IsFileAccessDisabled());
        break;
    case kSystemView: PaintSystem(clip); break;
    default: break;
    }
}

void CMirtaControlPanel::PaintHeader(const CRectangle& clip)
{
    const int32_t model = m_device->GetModelCode();
    const SMirtaPanelLook& look = Look();
    SStripPanelHeaderLook header;
    header.outline = look.headerOutline.Pick(model);
    // Models missing from the list get no name text, and the header keeps its defaults for the
    // three fields.
    if (IsListedModel(look.headerModelNames, model)) {
        header.modelName = FindModelText(look.modelNames, model);
        header.modelNameColour = CDSPDevice::IsVellBrandModel(model) ? kBlue : kWhite;
        header.modelNameAlignment = CDSPDevice::IsVellBrandModel(model) ? kLeftMiddle : kTextAlignLeft | kTextAlignTop;
    }
    const bool connected = m_device->IsConnected();
    // The fire alarm is tested first and hides a pending firmware update. Both cases raise the
    // same flag; the alarm brings its own text, while the update leaves the notice at its default.
    // Neither appears while the device is disconnected.
    if (connected && m_device->GetFireAlarmMute() != 0) {
        header.firmwareNotice = true;
        header.notice = "Fire Alarm Mute";
    } else if (connected && m_device->IsFirmwareUpdateAvailable()) {
        header.firmwareNotice = true;
    }
    // The picture may still be null here when none is loaded under the number.
    header.warning = header.firmwareNotice ? GetSharedImage(kWarningImage) : nullptr;

    SStripPanelHeader h;
    h.logo = m_c.logo;
    h.deviceName = m_c.deviceName;
    // The "View" frame reaches from the first tab the kind of model shows to
    // its last.
    const bool amplifier = IsAmplifier();
    // Two tabs are enough, as the frame needs only its two ends. On models other than amplifiers
    // it stops at the system tab, because the monitor tab placed beyond that is not shown.
    h.views = {m_c.tabs[amplifier ? kMix : kIn], m_c.tabs[amplifier ? kMon : kSys]};
    PaintStripPanelHeader(Painter(clip), h, header);
}

// The DEQ view frames input buttons only, as outputs have no DEQ. The leading :: on the last call
// selects the shared function; without it the name would mean this method.
void CMirtaControlPanel::PaintChannelButtonFrames(const CRectangle& clip)
{
    if (m_view != kEqView && m_view != kDeqView)
        return;
    const bool inputs = m_view == kEqView ? !m_device->IsInputEqViewDisabled() : !m_device->IsInputDeqViewDisabled();
    const bool outputs = m_view == kEqView && !m_device->IsOutputEqViewDisabled();
    const std::vector<SStrip> strips = ModelStrips();
    ::PaintChannelButtonFrames(Painter(clip), strips, Inputs(), inputs, outputs);
}

// Works out the columns of the current view first, then paints them one by one, each element
// behind its own clip test. The column edges are computed anew and not read from controls, so they
// must stay in step with LayoutStrips.
void CMirtaControlPanel::PaintStrips(const CRectangle& clip)
{
    CGraphics& g = *m_graphics;
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    const int m = S(6), T = S(70), g8 = S(8);
    const CColour white(kWhite);
    const bool amplifier = IsAmplifier();
    const bool monitor = m_view == kMonitorView;
    const bool mixer = m_view == kMixerView;
    const int I = Inputs(), O = Outputs();
    // The same sum as Share in the layout, including the 0 for no channels.
    auto share = [&](int gap, int n) { return n > 0 ? std::max(W - 2 * m - gap, 0) / n : 0; };

    // The channel is a slot among the 16 strips, with outputs from 8, and not the column's
    // position. The edges are those of the whole column; frames inset themselves.
    struct SColumn {
        int channel;
        int x0, x1;
    };
    std::vector<SColumn> columns;
    if (m_view == kInputsView) {
        const int w = share(0, I);
        for (int i = 0; i < I; ++i)
            columns.push_back({i, m + i * w, m + (i + 1) * w});
    } else if (m_view == kOutputsView) {
        const int w = share(0, O);
        for (int o = 0; o < O; ++o)
            columns.push_back({kInputs + o, m + o * w, m + (o + 1) * w});
    } else {
        // Inputs and outputs share one width with a gap of 8 between the groups. With 4 of each, W
        // = 1000 and 96 DPI, a column is 122 wide, the inputs end at 494 and the outputs start at
        // 502. Position 5 is then slot 8 + 1 = 9.
        const int w = share(g8, I + O);
        for (int k = 0; k < I + O; ++k) {
            const int x0 = k < I ? m + k * w : g8 + m + k * w;
            columns.push_back({k < I ? k : kInputs + (k - I), x0, x0 + w});
        }
    }

    for (const SColumn& col : columns) {
        const int c = col.channel, x0 = col.x0, x1 = col.x1;
        const bool input = c < kInputs;
        const int n = input ? c : c - kInputs;
        const SStrip& st = m_c.strips[c];
        const CRectangle strip(x0 + S(3), T, x1 - S(3), H - m);
        if (strip.Intersects(clip)) {
            // Output strips in their own view get an outline and no fill, unlike the strips of the
            // other views.
            if (m_view == kOutputsView) {
                DrawRoundRect(g, strip, S(5), 1, CColour(CDSPDevice::IsOemBrandAModel(m_device->GetModelCode())
                                                             ? kWhite
                                                             : kBlue));
            } else {
                if (input)
                    PaintGroupFrame(g, strip, S(5));
                else
                    FillRoundRectF(g, strip, S(5), 0.8f, 0.8f, 0.8f, 0.5f);
                DrawRoundRect(g, strip, S(5), 1, white);
            }
        }
        if (input && !monitor) {
            // The first compressor's knee sets the bottom for all input columns. It has been laid
            // out whenever there is an input column to paint, since the layout starts at channel
            // 0.
            const CRectangle panel(x0 + S(6), T + S(10), x1 - S(6), Rect(m_c.compressors[0].knee).bottom + S(10));
            if (panel.Intersects(clip))
                PaintInnerFrame(g, panel, S(3));
        }
        if (!input && m_view == kOutputsView) {
            const CRectangle panel(x0 + S(6), T + S(12), x1 - S(6), T + S(275));
            if (panel.Intersects(clip))
                PaintInnerFrame(g, panel, S(5));
        }
        if (!input && mixer) {
            // The panel grows by 70 for each input of the model: with 4 inputs at 96 DPI it runs
            // from 80 to 352.
            const CRectangle routing(x0 + S(6), T + S(10), x1 - S(6), T + I * S(70) + S(2));
            if (routing.Intersects(clip))
                FillRoundRectF(g, routing, S(3), 0.1f, 0.1f, 0.1f, 0.3f);
        }
        const CRectangle label(x0 + S(3), T + S(1), x1 - S(3), T + S(11));
        // Inputs are lettered and outputs numbered, except in an amplifier's mixer, where both are
        // lettered. Slot 9 is output index 1, so it reads "B" there and "2" in the outputs and
        // monitor views.
        const std::string caption = input || (mixer && amplifier) ? std::string(1, static_cast<char>('A' + n))
                                                                  : std::to_string(n + 1);
        if (label.Intersects(clip))
            Text(label, 9, caption, kTextAlignCentre);

        // The title is drawn even when the compressor view is disabled; only the captions of its
        // controls depend on that access rule.
        if (input && !monitor) {
            const CRectangle title(x0 + S(3), T + S(18), x1 - S(3), T + S(28));
            if (title.Intersects(clip))
                Text(title, 8, "Compressor", kTextAlignCentre);
            if (!m_device->IsInputCompressorViewDisabled())
                PaintCompressorCaptions(Painter(clip), m_c.compressors[c]);
        }
        if (!input && !monitor && !m_device->IsOutputLimiterViewDisabled())
            PaintLimiterCaptions(Painter(clip), x0, x1);
        // The monitor view has its own short pair of captions, the second 10 below the first, in
        // place of the full limiter set used in the other views.
        if (!input && monitor && !m_device->IsOutputLimiterViewDisabled()) {
            const CRectangle L(x0 + S(3), T + S(18), x1 - S(3), T + S(28));
            if (L.Intersects(clip))
                Text(L, 8, "Limiter", kTextAlignCentre);
            const CRectangle threshold = OffsetBox(L, 0, S(10));
            if (threshold.Intersects(clip))
                Text(threshold, 8, "Threshold", kTextAlignCentre);
        }
        const bool eqShown = input ? !m_device->IsInputEqViewDisabled() : !m_device->IsOutputEqViewDisabled();
        // Measured from the thumbnail itself, so the caption follows the different heights the
        // layout gives it from view to view.
        const CRectangle eq = CaptionAbove(Rect(st.eqThumb), S(10));
        if (eqShown && eq.Intersects(clip))
            Text(eq, 8, "EQ", monitor ? kCentreTop : kTextAlignCentre);
        const bool delayShown =
            input ? !m_device->IsInputDelayViewDisabled() : !m_device->IsOutputDelayViewDisabled();
        const CRectangle delay = CaptionAbove(Rect(st.delay), S(12));
        if (delayShown && delay.Intersects(clip))
            Text(delay, 8, "Delay", kTextAlignCentre);
    }
}

void CMirtaControlPanel::PaintEq(const CRectangle& clip)
{
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    const int m = S(6);
    const bool input = m_selected < kInputs;
    // Stands for the whole kind: the layout gives all input editors one geometry and all output
    // editors another, so the first one's rectangles fit whichever channel is selected.
    const int first = input ? 0 : kInputs;
    // With no channel of this kind the first editor was never laid out, and its rectangles would
    // mean nothing.
    if (input ? Inputs() == 0 : Outputs() == 0)
        return;
    const CRectangle graph = Rect(m_c.eq[first].graph);
    // Starts at the graph's lower edge and leaves the graph out. A redraw that misses this area
    // skips the editor's captions too.
    const CRectangle area(graph.left, graph.bottom, graph.right, H - m);
    if (!area.Intersects(clip))
        return;
    PaintGroupFrame(*m_graphics, area, S(5));
    const bool bandwidth = GetCore() && GetCore()->IsBandwidthDisplay();
    PaintEqEditor(Painter(clip), m_c.eq[first], area, W, input ? kInputBands : kOutputBands, !input, bandwidth);
    if (!input) {
        // The 2 and the 50 are device pixels.
        const CRectangle offset = Rect(m_c.offsetGain[0]);
        // Moves a box as wide as the control to its left, then widens it by 50 on the far side. At
        // 96 DPI a control from 300 to 340 gives 255 to 295, then 205 to 295, so the right-aligned
        // text ends 5 before the control.
        CRectangle box = OffsetBox(offset, -(offset.Width() + S(5)), -2);
        box.left -= 50;
        if (box.Intersects(clip))
            Text(box, 9, "Offset Gain", kRightMiddle);
    }
}

void CMirtaControlPanel::PaintDeq(const CRectangle& clip)
{
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    const int m = S(6);
    const CRectangle graph = Rect(m_c.deqGraph);
    const CRectangle area(graph.left, graph.bottom + m, graph.right, H - m);
    // The frame is painted for any selection; the return below drops only the band captions when
    // an output is selected.
    if (area.Intersects(clip))
        PaintGroupFrame(*m_graphics, area, S(5));
    if (m_selected >= kInputs)
        return;
    // Must equal the band width in LayoutDeq. At W = 1000 and 96 DPI it is 490, and with the inset
    // of 5 the bands reach from 11 to 491 and from 501 to 981.
    const int c = std::max(W - 2 * m - S(8), 0) / kDeqBands;
    const bool bandwidth = GetCore() && GetCore()->IsBandwidthDisplay();
    for (int b = 0; b < kDeqBands; ++b) {
        const CRectangle band(m + b * c + S(5), area.top + S(25), m + (b + 1) * c - S(5), area.bottom - S(10));
        PaintDeqBand(Painter(clip), m_c.deq[b], band, b + 1, bandwidth);
    }
}

// The text runs upwards from the point: a box 200 long and 20 high, turned by 270 degrees, covers
// x to x + 20 and y - 200 to y on the screen.
void CMirtaControlPanel::PaintRotatedTitle(const char* title, int x, int y)
{
    CGraphics& g = *m_graphics;
    // The font is a member that the presets view draws with as well, so its size is borrowed here
    // and put back at the end.
    const float size = m_font.GetSize();
    m_font.SetSize(11.0f);
    CStringFormat format(StringAlignment::Center, StringAlignment::Near);
    format.noWrap = true;
    // The translation has to come before the rotation so that the turn is about the given point
    // and not about the panel's corner.
    g.TranslateTransform(static_cast<float>(x), static_cast<float>(y));
    g.RotateTransform(270.0f);
    g.DrawString(title, m_font.GetFont(), CRectF(0.0f, 0.0f, static_cast<float>(S(200)), static_cast<float>(S(20))),
                 format, CBrush(kWhite));
    // Without the reset everything drawn later in the pass would be moved and turned too.
    g.ResetTransform();
    m_font.SetSize(size);
    // Logs the box as it appears on the screen, not the unturned one handed to the drawing call.
    if (m_captionLog)
        m_captionLog->emplace_back(CRectangle(x, y - S(200), x + S(20), y), title);
}

void CMirtaControlPanel::PaintNetworkPicture(int mid)
{
    const CImageResource* picture = GetSharedImage(kNetworkImage);
    if (!picture || !picture->GetBitmap())
        return;
    const int m = S(6);
    // Here h is half the drawn height, hence the division by 8, and so the picture reaches equally
    // far above and below mid. At 96 DPI a picture of 400 by 240 gives w = 100 and h = 30 and is
    // drawn 100 by 60.
    const int w = S(picture->GetWidth() / 4), h = S(picture->GetHeight() / 8);
    m_graphics->DrawImage(*picture->GetBitmap(), CRectF(static_cast<float>(m + S(5)), static_cast<float>(mid - h),
                                                        static_cast<float>(w), static_cast<float>(2 * h)));
}

void CMirtaControlPanel::PaintMatrix(const CRectangle& clip, bool network)
{
    const int32_t model = m_device->GetModelCode();
    const int W = m_visibleSize.width;
    const int m = S(6), T = S(70), g8 = S(8);
    const int X = m + g8 + S(100);
    const int O = Outputs();
    // The same column width as in LayoutMatrices; if the two differ, the frames no longer surround
    // their knobs.
    const int c = O > 0 ? std::max(W - 2 * m - S(100) - g8, 0) / O : 0;
    const int rows = network ? kNetworkChannels : Inputs();
    // Needed before the code below, which indexes row rows - 1 and column 0 of the grid.
    if (rows == 0 || O == 0)
        return;
    const auto& grid = network ? m_c.network : m_c.matrix;
    const CColour outline(CDSPDevice::IsOemBrandAModel(model) || CDSPDevice::IsOemBrandDModel(model) ? kWhite : kBlue);
    for (int j = 0; j < O; ++j) {
        // The frame ends 5 below the text of the last row in use, so it shortens with the number
        // of rows. The output's name sits in the space above its top edge.
        const CRectangle frame(X + j * c + S(3), T + S(36), X + (j + 1) * c - S(3),
                               Rect(grid[rows - 1][j].text).bottom + S(5));
        if (frame.Intersects(clip))
            DrawRoundRect(*m_graphics, frame, S(5), 1, outline);
        const CRectangle name(frame.left, frame.top - S(20), frame.right, frame.top - S(3));
        if (name.Intersects(clip))
            Text(name, 10, m_device->GetChannelName(kInputs + j), kTextAlignCentre);
    }
    const CRectangle title(X, T, X + 8 * c, T + S(16));
    if (title.Intersects(clip))
        Text(title, 12, "Output Channels", kTextAlignCentre);

    const CRectangle knob = Rect(grid[0][0].knob), text = Rect(grid[0][0].text);
    for (int i = 0; i < rows; ++i) {
        // Column 0 gives the height for the whole row, as the layout starts all columns at the
        // same top.
        const CRectangle rowKnob = Rect(grid[i][0].knob);
        if (network) {
            const CRectangle box(m + g8 + S(35), rowKnob.top, X - S(5), Rect(grid[i][0].text).bottom);
            if (box.Intersects(clip))
                Text(box, 10, m_device->GetNetworkInputName(i), kRightMiddle);
        } else {
            // Half the summed heights of knob and text, measured from the knob's top: with a knob
            // of 36 and a text of 16 the name is centred 26 below it. The box reaches 40 either
            // way, so the boxes of neighbouring rows may overlap while the text stays in the
            // middle.
            const int y = rowKnob.top + (knob.Height() + text.Height()) / 2;
            const CRectangle box(m + g8 + S(30), y - S(40), X, y + S(40));
            if (box.Intersects(clip))
                Text(box, 10, m_device->GetChannelName(i), kRightMiddle);
        }
    }
    const int mid = (knob.top + Rect(grid[rows - 1][0].text).bottom) / 2;
    if (network) {
        // Starts 100 below the middle because the title's box runs 200 upwards, which puts the
        // centre of the text on mid.
        PaintRotatedTitle("Network Input Channels", m + S(30), mid + S(100));
        PaintNetworkPicture(mid);
    } else {
        PaintRotatedTitle("Input Channels", m + g8 + S(25), mid + S(40));
    }
}

// Takes no redraw rectangle, so all captions are drawn on each pass through this view. The name
// loop stops at the smaller of the model's outputs and the 8 rows, while the layout places all 8
// rows of controls.
void CMirtaControlPanel::PaintNetworkOutputs()
{
    const int m = S(6), T = S(70);
    for (int k = 0; k < Outputs() && k < kNetworkChannels; ++k) {
        const CRectangle first = Rect(m_c.networkOutputs[k].sources[0]);
        Text(CRectangle(S(50), first.top - S(10), first.left - S(15), first.bottom + S(10)), 10,
             m_device->GetNetworkOutputName(k), kRightMiddle);
    }
    const SNetworkOutput& top = m_c.networkOutputs[0];
    // The depth says how far above the control the first line begins. It grows by 12 for each
    // further line, 26, 38 and 50 for one, two and three, so at 96 DPI the last lines of all
    // headings stand at the same height.
    struct SHeading {
        const CBaseControl* control;
        int depth;
        std::vector<const char*> lines;
    };
    const SHeading headings[] = {{top.sources[0], 50, {"Input", "Post", "Processing"}},
                                 {top.sources[1], 38, {"Matrix", "Output"}},
                                 {top.sources[2], 50, {"Output", "Post", "Processing"}},
                                 {top.channel, 26, {"Channel"}}};
    for (const SHeading& h : headings) {
        const CRectangle r = Rect(h.control);
        // Each line below the first 12 device pixels lower.
        CRectangle box(r.left - S(60), r.top - S(h.depth), r.right + S(60), r.top - S(5));
        for (const char* line : h.lines) {
            Text(box, 10, line, kCentreTop);
            box = OffsetBox(box, 0, 12);
        }
    }
    Text(CRectangle(Rect(top.sources[0]).left, T, Rect(top.channel).right, T + S(20)), 11, "Source",
         kTextAlignCentre);
    // Halfway between the first row's top and the last row's bottom, over all 8 rows whatever the
    // number of outputs.
    const int mid = (Rect(top.sources[0]).top + Rect(m_c.networkOutputs[kNetworkChannels - 1].sources[0]).bottom) / 2;
    PaintRotatedTitle("Network Output Channels", m + S(30), mid + S(100));
    PaintNetworkPicture(mid);
}

void CMirtaControlPanel::PaintSystem(const CRectangle& clip)
{
    const int m = S(6), T = S(70);
    const CRectangle I(m, T, m + S(400), T + S(220));
    PaintInformationPanel(Painter(clip), I, m_device->GetInformationText());
    // The firmware line belongs to the upgrade button and vanishes with it; it also needs the core
    // for the newest version.
    if (m_c.system.upgradeFirmware->IsVisible() && GetCore())
        PaintFirmwareLine(Painter(clip), Rect(m_c.system.upgradeFirmware),
                          GetCore()->GetNewestFirmwareVersion(CMirtaDevice::kFirmwareLine));
    // Drawn whatever the redraw rectangle.
    const CRectangle gpio1 = Rect(m_c.gpio[0].function);
    Text(CRectangle(I.left + S(5), gpio1.top - S(25), I.right - S(20), gpio1.top - S(10)), 12, "GPIO Configuration",
         kLeftMiddle);
    for (int k = 0; k < kGpios; ++k) {
        // The numbers, "1." to "4.", are placed from the function boxes, so they move with the
        // rows. They take 5 to 15 from the panel's left edge, short of the boxes, which the layout
        // starts at 25.
        const CRectangle box = Rect(m_c.gpio[k].function);
        Text(CRectangle(I.left + S(5), box.top, I.left + S(15), box.bottom), 10,
             (boost::format("%d.") % (k + 1)).str(), kLeftMiddle);
    }
}
