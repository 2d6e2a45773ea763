// Everything of the panel that is not a control: the background, the frames
// behind groups of controls and every caption. Each element tests its own
// rectangle against the redraw rectangle first, and the self-painting meters
// and graphs skip the pass altogether, so that meter updates never repaint
// frames.
#include <boost/format.hpp>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaPanel.h"
#include "devices/quenta/QuentaPanelLook.h"
#include "devices/shared/StripPanelPaint.h"

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

// Accepts null and then returns a default rectangle, so captions can ask for a control's place
// without a test of their own.
CRectangle Rect(const CBaseControl* control)
{
    return control ? control->GetBoundingRect() : CRectangle();
}

constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr uint32_t kCaptionBlue = 0xFF009CBE;
constexpr uint32_t kNotice = 0xFFFFFF00;
// Both pictures are fetched with GetSharedImage when painting, and the result is tested for null
// before it is drawn.
constexpr int kWarningImage = 4093;
constexpr int kLegendImage = 4122;

void GreyBox(CGraphics& g, const CRectangle& r, int radius)
{
    PaintInnerFrame(g, r, radius);
}

} // namespace

// The panel's own captions end up here or in TurnedText, and so do those the shared painters draw
// through Painter. When a caption log is set, it receives box and text of each. m_graphics must be
// set; DrawBackground checks that before it paints.
void CQuentaControlPanel::Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                               uint32_t colour)
{
    if (m_captionLog)
        m_captionLog->emplace_back(box, text);
    m_font.SetSize(static_cast<float>(size));
    DrawTextInRect(*m_graphics, box, "Oxygen", size, text, alignment, CColour(colour));
}

// Draws in a box that rises length from bottom and reaches width to the right of left. With left
// 300, bottom 250, length 90 and width 14 it covers 300 to 314 across and 160 to 250 down. The
// text starts at the lower end or finishes at the upper end, depending on fromLowerEnd.
void CQuentaControlPanel::TurnedText(int left, int bottom, int length, int width, const std::string& text,
                                     bool fromLowerEnd, unsigned size)
{
    if (m_captionLog)
        m_captionLog->emplace_back(CRectangle(left, bottom - length, left + width, bottom), text);
    CGraphics& g = *m_graphics;
    m_font.SetSize(static_cast<float>(size));
    CStringFormat format(fromLowerEnd ? StringAlignment::Near : StringAlignment::Far, StringAlignment::Center);
    // A long name stays on one line instead of breaking into a second one across the narrow box.
    format.noWrap = true;
    // A quarter turn back: the text reads from bottom to top.
    g.TranslateTransform(static_cast<float>(left), static_cast<float>(bottom));
    g.RotateTransform(270.0f);
    g.DrawString(text, m_font.GetFont(), CRectF(0.0f, 0.0f, static_cast<float>(length), static_cast<float>(width)),
                 format, CBrush(kWhite));
    // Clears the whole transform, not only the two steps above, so what is painted next uses plain
    // panel coordinates again.
    g.ResetTransform();
}

// Tells whether the redraw concerns just a meter or graph that paints itself. The EQ view looks at
// the selected output's graph, the strip views at both meters of each output they show. The other
// views return false and get the full pass.
bool CQuentaControlPanel::IsSelfPaintingRect(const CRectangle& clip)
{
    // The range test comes first because m_selected indexes the editors; an index outside the
    // outputs counts as no graph.
    if (m_view == kEqView)
        return m_selected >= 0 && m_selected < Outputs() && IsControlRect({m_c.eq[m_selected].graph}, clip);
    if ((m_view != kOutputs1To8View && m_view != kOutputs9To16View) || Outputs() < 2)
        return false;
    // With 16 outputs the first view checks 0 to 7 and the second 8 to 15.
    const int first = m_view == kOutputs1To8View ? 0 : Outputs() / 2;
    for (int i = first; i < first + Outputs() / 2; ++i)
        if (IsControlRect({m_c.strips[i].stripMeter, m_c.limiters[i].stripMeter}, clip))
            return true;
    return false;
}

// The entry to the panel's painting: fill, mute frame, header, then the part of the current view.
// The order counts, since later steps draw over earlier ones. Without a graphics object nothing
// happens.
void CQuentaControlPanel::DrawBackground(const CRectangle& clip)
{
    if (!m_graphics || IsSelfPaintingRect(clip))
        return;
    CGraphics& g = *m_graphics;
    const SmoothingMode mode = g.GetSmoothingMode();
    g.SetSmoothingMode(SmoothingMode::None);
    // The fill covers just the redraw rectangle. The OR forces full opacity, so 0x00202020 becomes
    // 0xFF202020. Smoothing is off meanwhile to keep the edges of the fill hard, and the former
    // mode is put back for the frames.
    g.FillRectangle(CBrush(static_cast<uint32_t>(GetSecondaryColour()) | 0xFF000000u), ToRectF(clip));
    g.SetSmoothingMode(mode);

    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    // The red frame round the panel is drawn without a test against the redraw rectangle, and
    // before the header, so header and view parts lie over it.
    if (GetCore() && GetCore()->GetGlobalMute())
        g.DrawRectangle(CPen(0xFFFF0000u, 6.0f),
                        CRectF(2.0f, 2.0f, static_cast<float>(W - S(4)), static_cast<float>(H - S(4))));

    PaintHeader(clip);
    switch (m_view) {
    case kOutputs1To8View:
    case kOutputs9To16View: PaintStrips(clip); break;
    case kEqView: PaintEq(clip); break;
    case kMatrixView: PaintMatrix(clip); break;
    case kPresetsView: PaintPresets(clip); break;
    case kSystemView: PaintSystem(clip); break;
    case kAllOutputsView: PaintAllOutputs(clip); break;
    case kReducedView: PaintReducedView(clip); break;
    default: break;
    }
}

void CQuentaControlPanel::PaintHeader(const CRectangle& clip)
{
    CGraphics& g = *m_graphics;
    const int32_t model = m_device->GetModelCode();
    CRectangle field = Rect(m_c.deviceName);
    // The frame ends 2 units above the name control's bottom edge.
    field.bottom -= S(2);
    if (field.Intersects(clip)) {
        PaintGroupFrame(g, field, S(5));
        DrawRoundRect(g, field, S(5), 1, CColour(QuentaPanelLook::NameOutline().Pick(model)));
    }

    if (m_device->IsConnected()) {
        // At most one notice is shown. The fire alarm wins when an update is available too, and a
        // disconnected device shows neither.
        const char* notice = m_device->IsFireAlarmMuted()            ? "Fire Alarm Mute"
                             : m_device->IsFirmwareUpdateAvailable() ? "Firmware Update Available"
                                                                     : nullptr;
        if (notice) {
            const CImageResource* warning = GetSharedImage(kWarningImage);
            const int iw = warning ? S(warning->GetWidth()) : 0;
            const int ih = warning ? S(warning->GetHeight()) : 0;
            // Picture and text are set from the right. With the field ending at 1000 and a picture
            // 16 wide, the picture covers 982 to 998 and the text ends at 982, in a box 300 wide.
            // Without the picture its size counts as 0.
            const int right = field.right - S(2);
            const int top = field.top + field.Height() / 2 - ih / 2;
            const CRectangle image(right - iw, top, right, top + ih);
            if (warning && warning->GetBitmap() && image.Intersects(clip))
                g.DrawImage(*warning->GetBitmap(), ToRectF(image));
            const CRectangle box(image.left - S(300), top, image.left, top + ih);
            if (box.Intersects(clip))
                Text(box, 10, notice, kTextAlignRight, kNotice);
        }
    }

    const CRectangle logo = Rect(m_c.logo);
    const CRectangle label(logo.left, logo.bottom, logo.right, logo.bottom + S(10));
    const std::string& name = FindModelText(QuentaPanelLook::ModelNames(), model);
    if (label.Intersects(clip) && !name.empty())
        Text(label, 9, name, kTextAlignLeft, CDSPDevice::IsVellBrandModel(model) ? kCaptionBlue : kWhite);

    // The reduced view gets the name field, notice and label, but no frame round the tabs.
    if (m_view == kReducedView)
        return;
    const CRectangle matrix = Rect(m_c.matrixTab);
    // The frame runs from the matrix tab to the system tab and reaches 15 units below them, where
    // the word "View" stands.
    const CRectangle view(matrix.left - S(2), matrix.top - S(2), Rect(m_c.systemTab).right + S(2),
                          matrix.bottom + S(15));
    if (view.Intersects(clip)) {
        PaintGroupFrame(g, view, S(5));
        Text(CRectangle(view.left, view.top, view.right, view.bottom - S(3)), 9, "View", kTextAlignBottom,
             kCaptionBlue);
    }
}

// Draws the frames behind the strips with the same column width and left margin as LayoutStrips.
// Both places must agree, or frames and controls drift apart.
void CQuentaControlPanel::PaintStrips(const CRectangle& clip)
{
    if (Outputs() < 2)
        return;
    CGraphics& g = *m_graphics;
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    const int Wc = ColumnWidth(W);
    const uint32_t frame = QuentaPanelLook::StripFrame().Pick(m_device->GetModelCode());
    const bool limiters = !R(0x200);
    const int first = m_view == kOutputs1To8View ? 0 : Outputs() / 2;
    for (int i = first; i < first + Outputs() / 2; ++i) {
        // i is the output's own number while the column counts from the first one shown: in the
        // second half view with 16 outputs, i = 8 gives X = S(6), the left end.
        const int X = S(6) + (i - first) * Wc;
        const CRectangle outline(X + S(3), S(70), X + Wc - S(3), H - S(6));
        if (outline.Intersects(clip))
            DrawRoundRect(g, outline, S(5), 1, CColour(frame));
        const CRectangle backdrop(X + S(6), S(82), X + Wc - S(6), S(345));
        if (backdrop.Intersects(clip))
            GreyBox(g, backdrop, S(5));
        // Takes top and bottom in 96-DPI units and scales them itself, so callers must pass
        // unscaled numbers.
        auto caption = [&](int top, int bottom, unsigned size, const std::string& text) {
            const CRectangle box(X + S(3), S(top), X + Wc - S(3), S(bottom));
            if (box.Intersects(clip))
                Text(box, size, text, kTextAlignCentre);
        };
        caption(71, 81, 9, std::to_string(i + 1));
        if (limiters) {
            // These heights are fixed numbers and do not follow the limiter controls. If
            // LayoutStrips moves a control, its caption has to be moved here by hand. Each caption
            // is 10 units high: "Threshold" at 148 ends at 158.
            const std::pair<int, const char*> captions[] = {{88, "Limiter"}, {148, "Threshold"}, {183, "Attack"},
                                                            {218, "Release"}, {258, "Clip"},      {268, "Threshold"},
                                                            {298, "Clip"},    {308, "Release"}};
            for (const auto& [top, text] : captions)
                caption(top, top + 10, 8, text);
        }
        PaintStripCaptions(clip, i);
    }
}

// Serves the strip views and the all-outputs view. The captions are placed from the controls'
// rectangles, so they follow the layout by themselves. The EQ caption depends on the same R(0x8)
// test as the EQ tab in LayoutHeader.
void CQuentaControlPanel::PaintStripCaptions(const CRectangle& clip, int i)
{
    if (!R(0x8)) {
        const CRectangle eq = CaptionAbove(Rect(m_c.strips[i].eqThumb), S(10));
        if (eq.Intersects(clip))
            Text(eq, 8, "EQ", kTextAlignCentre);
    }
    if (!R(0x80)) {
        const CRectangle delay = CaptionAbove(Rect(m_c.strips[i].delay), S(12));
        if (delay.Intersects(clip))
            Text(delay, 8, "Delay", kTextAlignCentre);
    }
}

void CQuentaControlPanel::PaintAllOutputs(const CRectangle& clip)
{
    // Channels() divides the width below, so zero must leave here.
    if (Channels() < 1)
        return;
    CGraphics& g = *m_graphics;
    // Across the width the view's sixteen columns are laid out over, so that
    // each box lies under its output's controls.
    const int W = AllOutputsWidth(m_visibleSize.width);
    const int H = m_visibleSize.height;
    // Slightly narrower than the layout's column. With 16 channels and a visible width of 1612 at
    // 96 DPI, W is 3212 and Cw is 3192 / 16 = 199 against 200. The box centres therefore run from
    // about 8 right of the controls' centre in the first column to about 8 left of it in the last.
    const int Cw = std::max(W - S(20), 0) / Channels();
    for (int k = 0; k < Channels(); ++k) {
        const int left = S(14) + k * Cw;
        const CRectangle box(left + S(3), S(70), left + Cw - S(3), H - S(6));
        if (box.Intersects(clip)) {
            FillRoundRectF(g, box, S(5), 0.8f, 0.8f, 0.8f, 0.5f);
            DrawRoundRect(g, box, S(5), 1, CColour(kWhite));
        }
        auto caption = [&](int top, int bottom, unsigned size, const std::string& text) {
            const CRectangle r(left + S(3), S(top), left + Cw - S(3), S(bottom));
            if (r.Intersects(clip))
                Text(r, size, text, kTextAlignCentre);
        };
        caption(71, 81, 9, std::to_string(k + 1));
        if (!R(0x200)) {
            caption(88, 98, 8, "Limiter");
            caption(98, 108, 8, "Threshold");
        }
        PaintStripCaptions(clip, k);
    }
}

// The upper part, with the output selectors and the linked names, is painted for any selection.
// The rest takes its places from the selected output's editor.
void CQuentaControlPanel::PaintEq(const CRectangle& clip)
{
    CGraphics& g = *m_graphics;
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    const int N = Channels();
    if (N > 0) {
        const CRectangle first = Rect(m_c.strips[0].select);
        if (!R(0x8)) {
            // One frame from the first to the last selector, with 15 units more below for the word
            // "Outputs".
            const CRectangle box(first.left - S(2), first.top - S(2), Rect(m_c.strips[N - 1].select).right + S(2),
                                 first.bottom + S(15));
            if (box.Intersects(clip)) {
                PaintGroupFrame(g, box, S(5));
                Text(CRectangle(box.left, box.top, box.right, box.bottom - S(3)), 9, "Outputs", kTextAlignBottom,
                     kCaptionBlue);
            }
        }
        const CRectangle links(S(6), first.top - S(2), first.left - S(12), first.bottom + S(15));
        if (links.Intersects(clip))
            PaintGroupFrame(g, links, S(5));
    }
    // Without a valid selection there is no editor to take rectangles from, so the painting ends
    // with the frames above.
    if (m_selected < 0 || m_selected >= Outputs())
        return;
    const SEqEditor& e = m_c.eq[m_selected];
    const CRectangle graph = Rect(e.graph);
    const CRectangle area(graph.left, graph.bottom, graph.right, H - S(6));
    if (area.Intersects(clip))
        PaintGroupFrame(g, area, S(5));

    const CRectangle bypass = Rect(e.bypassAll);
    // The text box lies left of the button, 45 units wider than it. A button from 700 to 730 gives
    // text from 610 to 685 at 96 DPI, and the grey box behind both runs from 610 to 730.
    const CRectangle bypassText(bypass.left - S(15) - S(45) - bypass.Width(), bypass.top, bypass.left - S(15),
                                bypass.bottom);
    const CRectangle bypassBox(bypassText.left, bypass.top, bypass.right, bypass.bottom);
    if (bypassBox.Intersects(clip)) {
        GreyBox(g, bypassBox, S(3));
        Text(bypassText, 9, "Bypass All EQ", kTextAlignRight);
    }
    const CRectangle gain = Rect(m_c.eqGain[m_selected]);
    const CRectangle gainText(gain.left - S(5) - S(50) - gain.Width(), gain.top, gain.left - S(5), gain.bottom);
    if (gainText.Intersects(clip))
        Text(gainText, 9, "Offset Gain", kTextAlignRight);

    // The same 18 columns as in LayoutEq. With W = 1812 at 96 DPI, column 1 spans 106 to 206 and
    // its grey box 111 to 201.
    const int B = std::max(W - S(12), 0) / 18;
    // Decides between "BW" and "Q" as the caption of the band's middle field; without a core it is
    // "Q".
    const bool bandwidth = GetCore() && GetCore()->IsBandwidthDisplay();
    for (int k = 0; k < 18; ++k) {
        const CRectangle column(S(6) + k * B + S(5), graph.bottom + S(26), S(6) + (k + 1) * B - S(5), H - S(11));
        if (column.Intersects(clip)) {
            GreyBox(g, column, S(3));
            const std::string title = k == 0 ? "HPF" : k == 17 ? "LPF" : std::to_string(k);
            Text(CRectangle(column.left, column.top, column.right, column.top + S(12)), 10, title, kTextAlignCentre);
        }
        // The controls are of different classes, so each is cast to the common base to give the
        // conditional one pointer type. Band k has index k - 1, because column 0 is the high pass.
        const CBaseControl* type = k == 0 ? static_cast<const CBaseControl*>(e.highPassType)
                                   : k == 17 ? static_cast<const CBaseControl*>(e.lowPassType)
                                             : static_cast<const CBaseControl*>(e.bands[k - 1].type);
        const CRectangle t = Rect(type);
        // The control's box moved up by 15 and widened by 10 on each side. With top alignment the
        // word stands in the part above the control.
        const CRectangle typeBox(t.left - S(10), t.top - S(15), t.right + S(10), t.bottom - S(15));
        if (typeBox.Intersects(clip))
            Text(typeBox, 10, "Type", kTextAlignTop);
        // Only the bands have gain and Q fields; the two crossover columns go on to the frequency.
        if (k > 0 && k < 17) {
            const SBand& band = e.bands[k - 1];
            const CRectangle bandGain = Rect(band.gain);
            // The caption box is as large as the field and lies directly on top of it.
            const CRectangle gainBox = OffsetBox(bandGain, 0, -bandGain.Height());
            if (gainBox.Intersects(clip))
                Text(gainBox, 10, "Gain", kTextAlignCentre);
            const CRectangle q = Rect(band.q);
            const CRectangle qBox = OffsetBox(q, 0, -q.Height());
            if (qBox.Intersects(clip))
                Text(qBox, 10, bandwidth ? "BW" : "Q", kTextAlignCentre);
        }
        const CBaseControl* frequency = k == 0 ? static_cast<const CBaseControl*>(e.highPassFrequency)
                                        : k == 17 ? static_cast<const CBaseControl*>(e.lowPassFrequency)
                                                  : static_cast<const CBaseControl*>(e.bands[k - 1].frequency);
        const CRectangle f = Rect(frequency);
        const CRectangle freqBox(f.left - S(10), f.top - f.Height(), f.right + S(10), f.top);
        if (freqBox.Intersects(clip))
            Text(freqBox, 10, "Freq", kTextAlignCentre);
    }
}

// Frames and captions take their columns from the width and their rows from the laid-out knobs and
// texts, so LayoutMatrix must have run before.
void CQuentaControlPanel::PaintMatrix(const CRectangle& clip)
{
    const int n = Outputs();
    // The lines below index row n - 1 and need at least one output.
    if (n < 1)
        return;
    CGraphics& g = *m_graphics;
    const int W = m_visibleSize.width;
    const int Cm = std::max(W - S(50), 0) / (n + 1);
    const int lastValue = Rect(m_c.matrix[n - 1][0].text).bottom;
    for (int m = 0; m < n; ++m) {
        // Output m belongs to column m + 1, since column 0 holds the input gains. With 16 outputs
        // and W = 1750 at 96 DPI, output 0 is framed from 152 to 248.
        const CRectangle outline(S(50) + (m + 1) * Cm + S(2), S(106), S(50) + (m + 2) * Cm - S(2), lastValue + S(5));
        if (outline.Intersects(clip))
            DrawRoundRect(g, outline, S(5), 1, CColour(kCaptionBlue));
        const CRectangle name(outline.left - S(1), outline.top - S(23), outline.right + S(1), outline.top - S(1));
        if (name.Intersects(clip))
            Text(name, 8, m_device->GetChannelName(m), kTextAlignCentre);
    }
    const CRectangle heading(S(50) + Cm, S(70), S(50) + 17 * Cm, S(86));
    if (heading.Intersects(clip))
        Text(heading, 12, "Output Channels", kTextAlignCentre);
    for (int r = 0; r < n; ++r) {
        // The input's name is given the full height of its row, from the top of the knob to the
        // bottom of the value.
        const CRectangle row(S(5), Rect(m_c.matrix[r][0].knob).top, S(43), Rect(m_c.matrix[r][0].text).bottom);
        if (row.Intersects(clip))
            Text(row, 10, m_device->GetNetworkInputName(r), kTextAlignRight);
    }
    const CRectangle inputGain(S(50), S(86), S(50) + Cm, S(103));
    if (inputGain.Intersects(clip))
        Text(inputGain, 8, "Input Gain", kTextAlignCentre);
    const CRectangle input(S(2), S(86), S(48), S(103));
    if (input.Intersects(clip))
        Text(input, 8, "Input", kTextAlignCentre);
    const CImageResource* legend = GetSharedImage(kLegendImage);
    // The width is tested because it divides the height below. The picture is fitted to the width
    // of the "Input" caption and keeps its proportions: at 96 DPI, one of 92 by 40 becomes 46 by
    // 20.
    if (legend && legend->GetBitmap() && legend->GetWidth() > 0) {
        const int width = input.Width();
        const int height = width * legend->GetHeight() / legend->GetWidth();
        const CRectangle picture(input.left, input.top - S(10), input.left + width, input.top - S(10) + height);
        if (picture.Intersects(clip))
            g.DrawImage(*legend->GetBitmap(), ToRectF(picture));
    }
    const CRectangle gains(S(52), S(106), S(50) + Cm - S(2), Rect(m_c.inputGains[n - 1].text).bottom + S(5));
    if (gains.Intersects(clip))
        DrawRoundRect(g, gains, S(5), 1, CColour(kWhite));
}

void CQuentaControlPanel::PaintPresets(const CRectangle& clip)
{
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    const CRectangle list = Rect(m_c.presetList);
    const CRectangle panel(S(6), S(70), S(406), H - S(6));
    // The turned headings are part of this panel and are drawn only when PaintTitledPanel returns
    // true.
    if (PaintTitledPanel(Painter(clip), panel, "Presets", 12)) {
        // A scroll bar takes 15 units from the right of the list, and the headings move left with
        // the columns.
        const int right = list.right - (m_c.presetList->NeedsScrollBar() ? S(15) : 0);
        // The offsets count back from the right edge in steps of 14, the width of one heading, so
        // the headings adjoin. With right = 386 at 96 DPI they start at 330, 344, 358 and 372, and
        // the last one ends at 386.
        const std::pair<int, const char*> headings[] = {
            {56, "Mute On Recall"}, {42, "Recall Matrix"}, {28, "Recall Outputs"}, {14, "Network Sources"}};
        for (const auto& [offset, text] : headings)
            TurnedText(right - S(offset), list.top, S(90), S(14), text, true, 8);
    }
    PaintTitledPanel(Painter(clip), CRectangle(S(412), S(70), W - S(6), S(150)), "Current Settings", 8);
    PaintTitledPanel(Painter(clip), CRectangle(S(412), S(156), W - S(6), S(236)), "Preset Library", 8);
}

// The title and the numbers take their heights from the function boxes, so they move with the rows
// that LayoutSystem places. The information panel has a fixed place.
void CQuentaControlPanel::PaintSystem(const CRectangle& clip)
{
    const SStripPaint paint = Painter(clip);
    PaintInformationPanel(paint, CRectangle(S(6), S(70), S(406), S(290)), m_device->GetInformationText());
    // The newest version comes from the core, so the line is left out when there is none, and also
    // while the upgrade button is hidden.
    if (m_c.upgradeFirmware->IsVisible() && GetCore())
        PaintFirmwareLine(paint, Rect(m_c.upgradeFirmware), GetCore()->GetNewestFirmwareVersion(L"Quenta"));
    const CRectangle first = Rect(m_c.gpios[0].function);
    const CRectangle title(S(11), first.top - S(10) - S(15), S(386), first.top - S(10));
    if (title.Intersects(clip))
        Text(title, 12, "GPIO Configuration", kTextAlignLeft);
    for (int k = 0; k < kGpios; ++k) {
        const CRectangle function = Rect(m_c.gpios[k].function);
        // The number fills 11 to 21, left of the function box, which LayoutSystem starts at 31.
        const CRectangle number(S(11), function.top, S(21), function.bottom);
        if (number.Intersects(clip))
            Text(number, 10, std::to_string(k + 1) + ".", kTextAlignLeft);
    }
}

void CQuentaControlPanel::PaintReducedView(const CRectangle& clip)
{
    const int H = m_visibleSize.height;
    for (int q = 0; q < Outputs(); ++q) {
        const CRectangle meter = Rect(m_c.reducedMeters[q]);
        // LayoutReducedView ends the meters 80 units above the bottom edge, which leaves about 60
        // for the name.
        const CRectangle strip(meter.left, meter.bottom + S(10), meter.right, H - S(10));
        if (strip.Intersects(clip) && strip.Height() > 0)
            TurnedText(strip.left, strip.bottom, strip.Height(), strip.Width(), m_device->GetChannelName(q), false, 9);
    }
    const CRectangle volume = CaptionAbove(Rect(m_c.volumeText), S(20));
    if (volume.Intersects(clip))
        Text(volume, 9, "Volume", kTextAlignCentre);
}

// Bundles the graphics, the redraw rectangle and a way to draw text for the shared painting
// functions. Their captions come back to Text and so reach the caption log. The callback holds
// this and the graphics is dereferenced here, so the result is meant for the current pass and must
// not outlive the panel.
SStripPaint CQuentaControlPanel::Painter(const CRectangle& clip)
{
    return {*m_graphics, clip,
            [this](const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                   uint32_t colour) { Text(box, size, text, alignment, colour); }};
}
