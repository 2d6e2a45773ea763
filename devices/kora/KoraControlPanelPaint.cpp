// Everything of the panel that is not a control: the background, the
// translucent boxes behind groups of controls and every caption. Each box
// tests its own rectangle against the redraw rectangle first, and a redraw
// of exactly one self-painting meter or graph paints nothing behind it.
#include <array>
#include <string>
#include <utility>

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
#include "controls/KoraPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "devices/kora/KoraControlPanel.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraPanelMetrics.h"
#include "devices/shared/StripPanelPaint.h"

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

CRectangle Rect(const CBaseControl* control)
{
    // A missing control gives a default rectangle, so callers can measure without testing the
    // pointer.
    return control ? control->GetBoundingRect() : CRectangle();
}

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kNotice = 0xFFFFFF00;
constexpr int kWarningImage = 4093;
constexpr uint32_t kFullRate = 48000;
constexpr unsigned kMiddle = 0x20, kCentreBottom = 0x42, kLeftTop = 0x11;

// The names under the logo; other codes show none.
const std::pair<int32_t, const char*> kModelNames[] = {
    {201, "K 4.8"},    {202, "K 4.8 A"},   {204, "K 4.8 B"}, {206, "K 4.6 A"}, {207, "K 4.6 A+"},
    {209, "K 4.8 XL"}, {216, "K 4.8 S"},   {224, "K 4.8 T"}, {225, "K 4.6 AX"}, {228, "K 4.6 AY"},
};

// An unlisted code gives an empty string, which PaintHeader takes as the sign to draw no caption.
std::string ModelName(int32_t model)
{
    for (const auto& [code, name] : kModelNames)
        if (code == model)
            return name;
    return {};
}

void SectionBox(CGraphics& g, const CRectangle& r, int radius)
{
    FillRoundRectF(g, r, radius, 0.1f, 0.1f, 0.1f, 0.3f);
}

void OutputStripBox(CGraphics& g, const CRectangle& r, int radius)
{
    FillRoundRectF(g, r, radius, 0.8f, 0.8f, 0.8f, 0.5f);
}

} // namespace

void CKoraControlPanel::Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                             uint32_t colour)
{
    // The log, when one is set, receives the box and text before drawing. Captions drawn through
    // Painter come here as well, so they are logged in the same way.
    if (m_captionLog)
        m_captionLog->emplace_back(box, text);
    DrawTextInRect(*m_graphics, box, m_font.GetFaceName(), size, text, alignment, CColour(colour));
}

void CKoraControlPanel::Caption(const CRectangle& clip, const CRectangle& box, unsigned size, const std::string& text,
                                unsigned alignment, uint32_t colour)
{
    // A caption outside the redraw rectangle is neither drawn nor logged. Code that has already
    // tested a surrounding box calls Text directly.
    if (box.Intersects(clip))
        Text(box, size, text, alignment, colour);
}

// Bundles the graphics, the redraw rectangle and a way to draw text for the shared paint helpers.
// It dereferences m_graphics and its callback holds this panel, so it may be made only after the
// null check in DrawBackground and is meant for the current paint alone.
SStripPaint CKoraControlPanel::Painter(const CRectangle& clip)
{
    return {*m_graphics, clip,
            [this](const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                   uint32_t colour) { Text(box, size, text, alignment, colour); }};
}

// Tells whether the redraw rectangle belongs to a single meter or graph of the open view. Those
// are redrawn often, and skipping the background and captions for them saves the whole pass.
// Controls of other views are not considered, since their rectangles may coincide with something
// else here.
bool CKoraControlPanel::IsSelfPaintingRect(const CRectangle& clip) const
{
    switch (m_view) {
    // One graph is enough, because LayoutEq gives the graphs of all channels the same rectangle.
    case kEqView: return Channels() > 0 && IsControlRect({m_c.eq[0].graph}, clip);
    // The DEQ graph can also ask for a redraw of its drawing area alone, so that rectangle counts
    // too.
    case kDeqView: return IsControlRect({m_c.deqGraph}, clip) || m_c.deqGraph->GetDrawRect() == clip;
    case kStripView:
        // One loop serves three arrays. Here c is a channel number for the strips, but an output
        // number for the limiters and an input number for the compressors, hence the separate
        // limits.
        for (int c = 0; c < Channels(); ++c) {
            if (IsControlRect({m_c.strips[c].stripMeter}, clip))
                return true;
            if (c < Outputs() && IsControlRect({m_c.limiters8[c].stripMeter, m_c.limiters8[c].monitorMeter}, clip))
                return true;
            if (c < Inputs() && IsControlRect({m_c.compressors[c].graph}, clip))
                return true;
        }
        return false;
    case kMonitorView:
        for (int c = 0; c < Channels(); ++c) {
            if (IsControlRect({m_c.strips[c].monitorMeter}, clip))
                return true;
            if (c < Outputs() && IsControlRect({m_c.limiters8[c].monitorMeter}, clip))
                return true;
        }
        return false;
    // The presets and system views have no such control, so their background is painted for any
    // redraw rectangle.
    default: return false;
    }
}

// Paints from back to front: background, header, then the open view. The boxes are translucent and
// would build up if drawn over their own earlier result, so the background has to come first.
void CKoraControlPanel::DrawBackground(const CRectangle& clip)
{
    if (!m_graphics || IsSelfPaintingRect(clip))
        return;
    const int W = m_visibleSize.width;
    const SKoraPanelMetrics k = KoraPanelMetrics(W, Channels(), Inputs());
    // Global mute is part of the background's look. Without a core the panel is painted as not
    // muted.
    PaintStripPanelBackground(*m_graphics, clip, static_cast<uint32_t>(GetSecondaryColour()), W,
                              m_visibleSize.height, GetCore() && GetCore()->GetGlobalMute());
    PaintHeader(clip);
    switch (m_view) {
    case kStripView: PaintStrips(clip, k, false); break;
    case kEqView:
        // The channel button frames belong to the EQ and DEQ views only.
        PaintChannelButtons(clip);
        PaintEq(clip, k);
        break;
    case kDeqView:
        PaintChannelButtons(clip);
        PaintDeq(clip, k);
        break;
    case kPresetsView:
        PaintPresetsView(Painter(clip), m_font, W, m_visibleSize.height, Rect(m_c.presetList), false);
        break;
    case kSystemView: PaintSystem(clip); break;
    case kMonitorView: PaintStrips(clip, k, true); break;
    default: break;
    }
}

void CKoraControlPanel::PaintHeader(const CRectangle& clip)
{
    CGraphics& g = *m_graphics;
    CRectangle name = Rect(m_c.deviceName);
    name.bottom -= S(2);
    if (name.Intersects(clip))
        PaintGroupFrame(g, name, S(5));

    // The notice needs a connected device as well as an available update.
    if (m_device->IsConnected() && m_device->IsFirmwareUpdateAvailable()) {
        const CImageResource* warning = GetSharedImage(kWarningImage);
        const int iw = warning ? S(warning->GetWidth()) : 0, ih = warning ? S(warning->GetHeight()) : 0;
        const int right = name.right - S(2);
        // The picture is centred on the name frame's height and its right edge stands 2 px inside
        // the frame. The text box ends where the picture starts and is right-aligned, so the words
        // stay next to it whatever their length.
        const int top = name.top + name.Height() / 2 - ih / 2;
        if (warning && warning->GetBitmap())
            g.DrawImage(*warning->GetBitmap(), ToRectF(CRectangle(right - iw, top, right, top + ih)));
        Caption(clip, CRectangle(right - iw - S(300), top, right - iw, top + ih), 10, "Firmware Update Available",
                kTextAlignRight | kMiddle, kNotice);
    }

    const CRectangle logo = Rect(m_c.logo);
    const std::string model = ModelName(m_device->GetModelCode());
    if (!model.empty())
        Caption(clip, CRectangle(logo.left, logo.bottom, logo.right, logo.bottom + S(10)), 9, model,
                kTextAlignLeft | kMiddle);

    const CRectangle routing = Rect(m_c.routing);
    // The frame reaches from the routing button to the monitor button, the fixed first and last of
    // the row LayoutHeader builds, so it fits whichever buttons lie between. The extra 15 px at
    // the bottom hold the caption.
    const CRectangle view(routing.left - S(2), routing.top - S(2), Rect(m_c.views[kMonitorView]).right + S(2),
                          routing.bottom + S(15));
    if (view.Intersects(clip)) {
        PaintGroupFrame(g, view, S(5));
        Text(CRectangle(view.left, view.top, view.right, routing.bottom + S(12)), 9, "View", kCentreBottom);
    }
}

void CKoraControlPanel::PaintChannelButtons(const CRectangle& clip)
{
    // Needs at least one input and one output: strips[0] and strips[Inputs()] are both read below,
    // and the second would be past the last channel if there were no outputs.
    if (Inputs() <= 0 || Channels() <= Inputs())
        return;
    CGraphics& g = *m_graphics;
    auto frame = [&](int from, int to, const char* caption) {
        // Channels run from left to right, so the first and last button of a group give the sides
        // of its frame. Each frame reaches 2 px past its buttons, which leaves 11 of the 15 px
        // between the groups at 96 DPI.
        const CRectangle first = Rect(m_c.strips[from].select), last = Rect(m_c.strips[to].select);
        const CRectangle box(first.left - S(2), first.top - S(2), last.right + S(2), first.bottom + S(15));
        if (!box.Intersects(clip))
            return;
        PaintGroupFrame(g, box, S(5));
        Text(CRectangle(box.left, box.top, box.right, first.bottom + S(12)), 9, caption, kCentreBottom);
    };
    const bool eq = m_view == kEqView;
    // In the DEQ view the two frames follow the same two switches that LayoutHeader tests for the
    // DEQ button.
    if (eq ? !m_device->IsInputEqViewDisabled() : !m_device->IsInputDeqViewDisabled())
        frame(0, Inputs() - 1, "Inputs");
    if (eq ? !m_device->IsOutputEqViewDisabled() : !m_device->IsInputGeqViewDisabled())
        frame(Inputs(), Channels() - 1, "Outputs");
    const CRectangle out = Rect(m_c.strips[Inputs()].select);
    // Surrounds the linked names with 8 px to spare on the right, since LayoutHeader ends them 20
    // px before the first button and this box ends 12 px before it.
    const CRectangle names(S(6), out.top - S(2), Rect(m_c.strips[0].select).left - S(12), out.bottom + S(15));
    if (names.Intersects(clip))
        PaintGroupFrame(g, names, S(5));
}

// Serves both the strip and the monitor view. With monitor set, the compressor, matrix and routing
// parts are skipped and the limiter shrinks to two captions; the strip box, its label and the EQ
// and delay captions are common to both.
void CKoraControlPanel::PaintStrips(const CRectangle& clip, const SKoraPanelMetrics& k, bool monitor)
{
    CGraphics& g = *m_graphics;
    const int H = m_visibleSize.height;
    const int T = k.top;
    const bool fullRate = m_device->GetSampleRate() == kFullRate;
    for (int c = 0; c < Channels(); ++c) {
        const bool input = c < Inputs();
        const int x = k.X(c), left = x + S(3), right = x + k.stripW - S(3);
        const SStrip& st = m_c.strips[c];
        const CRectangle strip(left, T, right, H - S(6));
        if (strip.Intersects(clip)) {
            // Inputs get an outline and outputs a filled box, which tells the two groups apart.
            if (input)
                DrawRoundRect(g, strip, S(5), 1, CColour(kWhite));
            else
                OutputStripBox(g, strip, S(5));
        }
        if (input && !monitor) {
            // The lower edge follows the knee text, the last of the compressor's controls, so the
            // frame grows with them.
            const CRectangle section(x + S(6), S(80), x + k.stripW - S(6), Rect(m_c.compressors[c].knee).bottom + S(10));
            if (section.Intersects(clip))
                PaintInnerFrame(g, section, S(3));
        }
        // Negative on input strips; it is used only where the strip is known to be an output.
        const int o = c - Inputs();
        if (!input && !monitor && !m_device->IsMatrixViewDisabled()) {
            // The height is reckoned from the number of inputs, 70 px for each, and not read from
            // the controls: 4 inputs end the box 282 px below T at 96 DPI. A change to the row
            // pitch in LayoutStrips has to be matched here.
            const CRectangle section(x + S(6), S(80), x + k.stripW - S(6), T + S(2) + S(70) * Inputs());
            if (section.Intersects(clip))
                SectionBox(g, section, S(3));
        }
        std::string label;
        // Inputs are lettered from A. Outputs start again from A on an amplifier and are numbered
        // from 1 otherwise: with 4 inputs, channel 5 has o = 1 and reads "B" or "2".
        if (input)
            label = std::string(1, static_cast<char>('A' + c));
        else if (m_device->IsAmplifierModel())
            label = std::string(1, static_cast<char>('A' + o));
        else
            label = std::to_string(o + 1);
        Caption(clip, CRectangle(left, T + S(1), right, T + S(11)), 9, label, kTextAlignCentre);

        if (input && !monitor) {
            Caption(clip, CRectangle(left, S(88), right, S(98)), 8, "Compressor", kTextAlignCentre);
            if (!m_device->IsInputCompressorViewDisabled())
                PaintCompressorCaptions(Painter(clip), m_c.compressors[c]);
        }
        if (!input && !monitor) {
            // Routing and limiter use the same area of an output strip, so only one set of
            // captions is drawn. In the routing mode with the matrix disabled neither appears.
            if (m_subMode == kRoutingSubMode) {
                if (!m_device->IsMatrixViewDisabled())
                    for (int j = 0; j < Inputs(); ++j)
                        Caption(clip, CRectangle(x + S(5), S(83) + S(66) * j, x + S(14), S(95) + S(66) * j), 8,
                                std::string(1, static_cast<char>('A' + j)), kTextAlignLeft | kMiddle);
            } else if (!m_device->IsOutputLimiterViewDisabled()) {
                // The tops are 96-DPI distances from the panel's top edge, not from the controls.
                // Threshold and Release occur twice; the second ones belong to the Clip line just
                // above them.
                const std::pair<int, const char*> captions[] = {
                    {88, "Limiter"},  {148, "Threshold"}, {183, "Attack"},     {218, "Release"},
                    {258, "Clip"},    {268, "Threshold"}, {298, "Clip"},       {308, "Release"}};
                // The entries from 258 down are the clip settings, drawn only at the 48000 sample
                // rate. At another rate the list ends with the Release at 218.
                for (const auto& [top, text] : captions)
                    if (top < 258 || fullRate)
                        Caption(clip, CRectangle(left, S(top), right, S(top) + S(10)), 8, text, kTextAlignCentre);
            }
        }
        // The monitor view shows only the limiter's threshold, which LayoutStrips moves up to the
        // top of the strip, so two captions on successive lines are enough.
        if (!input && monitor && !m_device->IsOutputLimiterViewDisabled()) {
            Caption(clip, CRectangle(left, S(88), right, S(98)), 8, "Limiter", kTextAlignCentre);
            Caption(clip, CRectangle(left, S(98), right, S(108)), 8, "Threshold", kTextAlignCentre);
        }
        // These two captions are placed from the control's present box, so they follow it when
        // LayoutStrips moves it between the strip and monitor views.
        if (input ? !m_device->IsInputEqViewDisabled() : !m_device->IsOutputEqViewDisabled())
            Caption(clip, CaptionAbove(Rect(st.eqThumb), S(10)), 8, "EQ", kTextAlignCentre);
        if (input ? !m_device->IsInputDelayViewDisabled() : !m_device->IsOutputDelayViewDisabled())
            Caption(clip, CaptionAbove(Rect(st.delay), S(12)), 8, "Delay", kTextAlignCentre);
    }
}

void CKoraControlPanel::PaintEq(const CRectangle& clip, const SKoraPanelMetrics& k)
{
    // The selection indexes the editors below, so nothing is drawn while it points outside the
    // channels.
    if (m_selected < 0 || m_selected >= Channels())
        return;
    CGraphics& g = *m_graphics;
    const int H = m_visibleSize.height;
    const SEqEditor& e = m_c.eq[m_selected];
    const CRectangle graph = Rect(e.graph);
    const CRectangle area(graph.left, graph.bottom, graph.right, H - S(6));
    if (area.Intersects(clip))
        PaintGroupFrame(g, area, S(5));

    const CRectangle bypass = Rect(e.bypassAll);
    // The box extends to the left of the button by the button's width plus 45 px to take the text.
    // A 40 px button at 500 gives a box from 415 to 540, with the text right-aligned to end at
    // 485.
    const CRectangle bypassBox(bypass.left - bypass.Width() - S(45), bypass.top, bypass.right, bypass.bottom);
    if (bypassBox.Intersects(clip)) {
        PaintInnerFrame(g, bypassBox, S(3));
        Text(CRectangle(bypassBox.left, bypass.top, bypass.left - S(15), bypass.bottom), 9, "Bypass All EQ",
             kTextAlignRight | kMiddle);
    }

    const bool input = m_selected < Inputs();
    // Must agree with the columns of LayoutEq: the same counts, column widths and margin, or the
    // frames would drift away from the controls they surround.
    const int columns = input ? 7 : 10;
    const int col = input ? k.col7 : k.col10;
    for (int j = 0; j < columns; ++j) {
        const int left = k.m + j * col;
        const CRectangle column(left + S(5), graph.bottom + S(26), left + col - S(5), H - S(11));
        if (column.Intersects(clip))
            PaintInnerFrame(g, column, S(3));
        // The title ends 46 px below the graph, which is where the band's type button begins.
        // Since band b stands in column b + 1, the column number serves as the band's number.
        const CRectangle title(left + S(10), graph.bottom + S(31), left + S(55), graph.bottom + S(46));
        // The bands are numbered with their digits, from 1.
        if (j == 0)
            Caption(clip, title, 12, "HPF", kTextAlignCentre);
        else if (!input && j == 9)
            Caption(clip, title, 12, "LPF", kTextAlignCentre);
        else
            Caption(clip, title, 12, std::to_string(j), kTextAlignLeft | kMiddle);
    }

    // The caption box is the control's box moved up 15 px and widened by 10 px on both sides, so
    // the word is not held to a narrow button.
    auto type = [&](const CBaseControl* control) {
        CRectangle r = OffsetBox(Rect(control), 0, -S(15));
        r.left -= S(10);
        r.right += S(10);
        Caption(clip, r, 10, "Type", 0x2 | kTextAlignTop);
    };
    // Makes the caption as high as the control itself. The widening is for long words: "Frequency"
    // gets 10 px more on both sides, "Gain" and the Q caption none.
    auto above = [&](const CBaseControl* control, const char* text, int widen) {
        CRectangle r = CaptionAbove(Rect(control), Rect(control).Height());
        r.left -= widen;
        r.right += widen;
        Caption(clip, r, 10, text, kTextAlignCentre);
    };
    // The same field is titled "BW" or "Q" according to the core's display setting; without a core
    // it reads "Q".
    const char* width = GetCore() && GetCore()->IsBandwidthDisplay() ? "BW" : "Q";
    type(e.highPassType);
    above(e.highPassFrequency, "Frequency", S(10));
    // Only output editors have a low pass, so its captions are skipped on inputs, just as LayoutEq
    // skips its controls.
    if (!input) {
        type(e.lowPassType);
        above(e.lowPassFrequency, "Frequency", S(10));
    }
    for (int b = 0; b < (input ? kInputBands : kOutputBands); ++b) {
        type(e.bands[b].type);
        above(e.bands[b].gain, "Gain", 0);
        above(e.bands[b].q, width, 0);
        above(e.bands[b].frequency, "Frequency", S(10));
    }
}

void CKoraControlPanel::PaintDeq(const CRectangle& clip, const SKoraPanelMetrics& k)
{
    const int H = m_visibleSize.height;
    const CRectangle graph = Rect(m_c.deqGraph);
    const CRectangle area(graph.left, graph.bottom + S(6), graph.right, H - S(6));
    if (area.Intersects(clip))
        PaintGroupFrame(*m_graphics, area, S(5));
    const bool bandwidth = GetCore() && GetCore()->IsBandwidthDisplay();
    // There are two sets in all, one for the inputs and one for the outputs, not one per channel.
    // The index is therefore 0 or 1 whatever the selection is, and needs no range test.
    const auto& set = m_c.deq[m_selected < Inputs() ? 0 : 1];
    for (int b = 0; b < kDeqBands; ++b) {
        // Uses the same left edge and step as LayoutDeq, k.m + b * k.half. The 5 px taken off both
        // sides leave 10 px between neighbouring boxes.
        const CRectangle band(k.m + b * k.half + S(5), graph.bottom + S(31), k.m + (b + 1) * k.half - S(5),
                              H - S(16));
        PaintDeqBand(Painter(clip), set[b], band, b + 1, bandwidth);
    }
}

void CKoraControlPanel::PaintSystem(const CRectangle& clip)
{
    const int m = S(6);
    PaintInformationPanel(Painter(clip), CRectangle(m, S(70), S(406), S(290)), m_device->GetInformationText());
    // The firmware line goes with the upgrade button and is drawn beside its box, so it is left
    // out while the button is hidden. The core is tested too because the newest version is asked
    // from it.
    if (m_c.upgradeFirmware->IsVisible() && GetCore())
        // The device's firmware line.
        PaintFirmwareLine(Painter(clip), Rect(m_c.upgradeFirmware), GetCore()->GetNewestFirmwareVersion(L"Kora"));
    const bool inputs = m_device->HasInputPairModes(), outputs = m_device->HasOutputPairModes();
    // The selector panel is left out altogether when the device has no pair modes on either side
    // or when editing them is disabled.
    if (!(inputs || outputs) || m_device->IsAesConfigEditDisabled())
        return;
    // The labels, the lists and m_c.pairLists share one order: two input pairs, then four output
    // pairs. A change to one has to be made in all of them, and in the p < 2 test below.
    static const char* const kLabels[kPairLists] = {"Inputs A&B",  "Inputs C&D",  "Outputs 1&2",
                                                    "Outputs 3&4", "Outputs 5&6", "Outputs 7&8"};
    // Starts out all null. A pair the device does not offer stays null but keeps its place, so the
    // remaining lists still match their labels.
    std::array<CComboBoxControl*, kPairLists> lists{};
    for (int p = 0; p < kPairLists; ++p)
        if (p < 2 ? inputs : outputs)
            lists[p] = m_c.pairLists[p];
    PaintModeSelectorPanel(Painter(clip), CRectangle(m, S(310), S(406), S(610)), lists, kLabels);
}
