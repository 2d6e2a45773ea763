/*
 * Draws what lies around the controls of a strip panel: background, frames, captions and notices.
 * Many boxes are derived from the controls' current rectangles, so the layout has to be applied
 * before painting; others repeat the layout's constants and must change with them. A frame is
 * filled before its text, and many pieces are skipped when their box misses the clip of the paint
 * being served. Text goes through the callback in SStripPaint, except the rotated recall captions,
 * which are drawn directly. Nothing is remembered between calls.
 */
#include "devices/shared/StripPanelPaint.h"

#include <algorithm>

#include <boost/format.hpp>
#include <utility>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/ImageControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/FontInfo.h"
#include "core/codec/ImageResource.h"

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

CRectangle Rect(const CBaseControl* control)
{
    return control ? control->GetBoundingRect() : CRectangle();
}

constexpr uint32_t kNotice = 0xFFFFFF00;
constexpr uint32_t kWhite = 0xFFFFFFFF;

} // namespace

void SStripPaint::Text(const CRectangle& box, unsigned size, const std::string& caption, unsigned alignment,
                       uint32_t colour) const
{
    // A paint without a text callback still draws frames and pictures, just no captions.
    if (text)
        text(box, size, caption, alignment, colour);
}

void PaintStripPanelBackground(CGraphics& g, const CRectangle& clip, uint32_t colour, int W, int H, bool globalMute)
{
    const SmoothingMode mode = g.GetSmoothingMode();
    // Smoothing is off for the fill so that the clip's edges are not blended with what was there,
    // and is put back before the border. The colour's alpha is forced to opaque.
    g.SetSmoothingMode(SmoothingMode::None);
    g.FillRectangle(CBrush(colour | 0xFF000000u), ToRectF(clip));
    g.SetSmoothingMode(mode);
    // The border follows the panel's size, not the clip, so it is drawn whole on each paint while
    // the mute is on. Its line runs from 2 to W - 2 and H - 2.
    if (globalMute)
        g.DrawRectangle(CPen(0xFFFF0000u, 6.0f),
                        CRectF(2.0f, 2.0f, static_cast<float>(W - 4), static_cast<float>(H - 4)));
}

void PaintGroupFrame(CGraphics& g, const CRectangle& r, int radius)
{
    FillRoundRectF(g, r, radius, 0.1f, 0.1f, 0.1f, 0.5f);
}

void PaintInnerFrame(CGraphics& g, const CRectangle& r, int radius)
{
    FillRoundRectF(g, r, radius, 0.5f, 0.5f, 0.5f, 0.5f);
}

// Works on a copy, so callers can shift a box for a caption and keep the original.
CRectangle OffsetBox(CRectangle r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

CRectangle CaptionAbove(const CRectangle& control, int height)
{
    return CRectangle(control.left, control.top - height, control.right, control.top);
}

// True only when the clip equals one control's box exactly, meaning the repaint covers none of the
// panel around it. A clip one pixel larger, or one spanning two controls, gives false; null
// controls are passed over.
bool IsControlRect(std::initializer_list<const CBaseControl*> controls, const CRectangle& clip)
{
    return std::any_of(controls.begin(), controls.end(),
                       [&](const CBaseControl* control) { return control && control->GetBoundingRect() == clip; });
}

bool PaintTitledPanel(const SStripPaint& paint, const CRectangle& r, const char* title, unsigned size)
{
    // The result tells the caller whether the panel was painted, so that it can leave out the
    // contents too, as the presets view does with its recall captions.
    if (!r.Intersects(paint.clip))
        return false;
    PaintGroupFrame(paint.graphics, r, S(5));
    paint.Text(CRectangle(r.left + S(5), r.top + S(5), r.right - S(20), r.top + S(22)), size, title,
               kTextAlignLeft | kTextAlignTop);
    return true;
}

void PaintCompressorCaptions(const SStripPaint& paint, const SCompressor& k)
{
    const std::pair<const CBaseControl*, const char*> captions[] = {
        {k.threshold, "Threshold"}, {k.attack, "Attack"}, {k.release, "Release"}, {k.ratio, "Ratio"}, {k.knee, "Knee"}};
    for (const auto& [control, text] : captions) {
        // The caption box is the control's own, moved up 15, so it follows the control wherever
        // the layout puts it.
        const CRectangle box = OffsetBox(Rect(control), 0, -S(15));
        if (box.Intersects(paint.clip))
            paint.Text(box, 8, text, kTextAlignCentre);
    }
}

// Places captions by fixed steps, not from the controls. With texts 15 high, the later steps of
// 35, 35, 50 and 40 equal the layout's gaps of 20, 20, 35 and 25 plus that height, so the two have
// to change together.
void PaintLimiterCaptions(const SStripPaint& paint, int x0, int x1)
{
    const int T = S(70);
    CRectangle L(x0 + S(3), T + S(18), x1 - S(3), T + S(28));
    auto caption = [&](const char* text) {
        if (L.Intersects(paint.clip))
            paint.Text(L, 8, text, kTextAlignCentre);
    };
    auto clipAbove = [&]() {
        const CRectangle box = OffsetBox(L, 0, -S(10));
        if (box.Intersects(paint.clip))
            paint.Text(box, 8, "Clip", kTextAlignCentre);
    };
    caption("Limiter");
    // L is moved on from caption to caption, and the lambdas see it by reference, so changing one
    // step shifts everything after it. At 96 DPI the tops run 88, 148, 183, 218, 268 and 308.
    L = OffsetBox(L, 0, S(60));
    caption("Threshold");
    L = OffsetBox(L, 0, S(35));
    caption("Attack");
    L = OffsetBox(L, 0, S(35));
    caption("Release");
    L = OffsetBox(L, 0, S(50));
    caption("Threshold");
    // Drawn 10 above the caption just painted, so it must come before L moves again.
    clipAbove();
    L = OffsetBox(L, 0, S(40));
    caption("Release");
    clipAbove();
}

void PaintEqEditor(const SStripPaint& paint, const SEqEditor& e, const CRectangle& area, int W, int bands,
                   bool lowPass, bool bandwidth)
{
    const CRectangle& clip = paint.clip;
    const int m = S(6);
    // Keeps the index within the fixed array of bands, and the column count below at 1 or more, so
    // the division cannot be by zero.
    bands = std::clamp(bands, 0, kStripPanelMaxBands);
    const CRectangle button = Rect(e.bypassAll);
    // The label's box is the button's moved left by its width and 15, then widened by 30. A button
    // from 700 to 740 gives a label from 615 to 685 and one frame from 615 to 740 around both.
    CRectangle B = OffsetBox(button, -(button.Width() + S(15)), 0);
    B.left -= S(30);
    const CRectangle box(B.left, B.top, button.right, B.bottom);
    if (box.Intersects(clip)) {
        PaintInnerFrame(paint.graphics, box, S(3));
        paint.Text(B, 9, "Bypass All EQ", kTextAlignRight);
    }

    const int columns = bands + (lowPass ? 2 : 1);
    // Must give the same column width the layout was called with. At W 800, four bands and a
    // low-pass make six columns of 131, headed HPF, 1, 2, 3, 4 and LPF.
    const int c = std::max(W - 2 * m, 0) / columns;
    for (int j = 0; j < columns; ++j) {
        const CRectangle column(m + j * c + S(5), area.top + S(26), m + (j + 1) * c - S(5), area.bottom - S(5));
        if (!column.Intersects(clip))
            continue;
        PaintInnerFrame(paint.graphics, column, S(3));
        const std::string header = j == 0 ? "HPF" : (lowPass && j == columns - 1) ? "LPF" : std::to_string(j);
        paint.Text(CRectangle(column.left, column.top, column.right, column.top + S(12)), 10, header,
                   kTextAlignCentre);
    }

    // The narrow columns beside a low-pass take the short word.
    const char* frequency = lowPass ? "Freq" : "Frequency";
    auto typeCaption = [&](const CBaseControl* control) {
        CRectangle r = Rect(control);
        r.left -= S(10);
        r.right += S(10);
        r = OffsetBox(r, 0, -S(15));
        if (r.Intersects(clip))
            paint.Text(r, 10, "Type", kTextAlignTop);
    };
    auto frequencyCaption = [&](const CBaseControl* control) {
        CRectangle r = Rect(control);
        r.right += S(20);
        // Widened by 20 and moved left 10, the box reaches about 10 past the control on either
        // side, giving the word more room than the field has.
        r = OffsetBox(r, -S(10), -r.Height());
        if (r.Intersects(clip))
            paint.Text(r, 10, frequency, kTextAlignCentre);
    };
    auto upCaption = [&](const CBaseControl* control, const char* text) {
        const CRectangle r = OffsetBox(Rect(control), 0, -Rect(control).Height());
        if (r.Intersects(clip))
            paint.Text(r, 10, text, kTextAlignCentre);
    };
    typeCaption(e.highPassType);
    frequencyCaption(e.highPassFrequency);
    if (lowPass) {
        typeCaption(e.lowPassType);
        frequencyCaption(e.lowPassFrequency);
    }
    for (int b = 0; b < bands; ++b) {
        typeCaption(e.bands[b].type);
        upCaption(e.bands[b].gain, "Gain");
        upCaption(e.bands[b].q, bandwidth ? "BW" : "Q");
        frequencyCaption(e.bands[b].frequency);
    }
}

void PaintDeqBand(const SStripPaint& paint, const SDeqBand& d, const CRectangle& band, int number, bool bandwidth)
{
    const CRectangle& clip = paint.clip;
    if (band.Intersects(clip)) {
        PaintInnerFrame(paint.graphics, band, S(3));
        paint.Text(CRectangle(band.left + S(5), band.top + S(5), band.left + S(20), band.top + S(20)), 12,
                   std::to_string(number), kTextAlignCentre);
    }
    auto caption = [&](const CBaseControl* control, const char* text, int widen) {
        CRectangle r = Rect(control);
        r.left -= widen;
        r.right += widen;
        // Moved up one less than its height, so the caption overlaps the control's top row by a
        // pixel.
        r = OffsetBox(r, 0, -(r.Height() - 1));
        if (r.Intersects(clip))
            paint.Text(r, 8, text, kTextAlignCentre);
    };
    caption(d.maxEffect, "Max Effect", S(10));
    caption(d.q, bandwidth ? "BW" : "Q", 0);
    caption(d.frequency, "Frequency", S(10));
    caption(d.threshold, "Threshold", 0);
    caption(d.attack, "Attack", 0);
    caption(d.release, "Release", 0);
    caption(d.ratio, "Ratio", 0);
    caption(d.mode, "Mode", 0);
    // The two words stand one above the other in a box as wide as the type button, directly to its
    // left. For a button 30 high the first takes rows 0 to 15 and the second starts at 16.
    const CRectangle type = OffsetBox(Rect(d.type), -Rect(d.type).Width(), 0);
    const int half = type.Height() / 2;
    const CRectangle upper(type.left, type.top, type.right, type.top + half);
    const CRectangle lower = OffsetBox(upper, 0, half + 1);
    if (upper.Intersects(clip))
        paint.Text(upper, 8, "Filter", kTextAlignLeft);
    if (lower.Intersects(clip))
        paint.Text(lower, 8, "Type", kTextAlignLeft);
}

// A line counts only when a newline ends it: "A\nB\n" gives A and B, while "A\nB" gives A alone.
// Empty lines are kept and take up a row when painted.
std::vector<std::string> InformationTextLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

void PaintInformationPanel(const SStripPaint& paint, const CRectangle& I, const std::string& information)
{
    if (!I.Intersects(paint.clip))
        return;
    PaintGroupFrame(paint.graphics, I, S(5));
    const CRectangle title(I.left + S(5), I.top + S(5), I.right - S(20), I.top + S(22));
    paint.Text(title, 12, "Information", kTextAlignLeft);
    // The lines keep the title's width and height. The first starts 35 below the panel's top and
    // the next ones 15 further down each.
    CRectangle line = OffsetBox(title, 0, S(30));
    for (const std::string& text : InformationTextLines(information)) {
        paint.Text(line, 10, text, kTextAlignLeft);
        line = OffsetBox(line, 0, S(15));
    }
}

void PaintStripPanelHeader(const SStripPaint& paint, const SStripPanelHeader& h, const SStripPanelHeaderLook& look)
{
    CGraphics& g = paint.graphics;
    CRectangle header = Rect(h.deviceName);
    header.bottom -= S(2);
    if (header.Intersects(paint.clip)) {
        PaintGroupFrame(g, header, S(5));
        DrawRoundRect(g, header, S(5), 1, CColour(look.outline));
    }

    if (look.firmwareNotice) {
        const CImageResource* warning = look.warning;
        const int iw = warning ? S(warning->GetWidth()) : 0;
        const int ih = warning ? S(warning->GetHeight()) : 0;
        // The picture stands 2 inside the title's right edge and the notice ends where it begins.
        // With the edge at 600 and a picture 16 wide, the picture covers 582 to 598 and the text
        // 282 to 582.
        const int right = header.right - S(2);
        const int top = header.top + header.Height() / 2 - ih / 2;
        if (warning && warning->GetBitmap())
            g.DrawImage(*warning->GetBitmap(), CRectF(static_cast<float>(right - iw), static_cast<float>(top),
                                                      static_cast<float>(iw), static_cast<float>(ih)));
        paint.Text(CRectangle(right - iw - S(300), top, right - iw, top + ih), 10, look.notice, kTextAlignRight,
                   kNotice);
    }

    const CRectangle logo = Rect(h.logo);
    // A strip 10 high right under the logo. The header layout ends a wide logo early enough for
    // this strip to stay above the view buttons' frame.
    const CRectangle nameBox(logo.left, logo.bottom, logo.right, logo.bottom + S(10));
    if (nameBox.Intersects(paint.clip) && !look.modelName.empty())
        paint.Text(nameBox, 9, look.modelName, look.modelNameAlignment, look.modelNameColour);

    // The frame needs a first and a last button, and front() and back() are not allowed on an
    // empty vector.
    if (h.views.empty())
        return;
    const CRectangle first = Rect(h.views.front());
    // Reaches 15 below the buttons to leave room for the caption under them. It spans from the
    // first to the last button, so views has to be in left-to-right order.
    const CRectangle view(first.left - S(2), first.top - S(2), Rect(h.views.back()).right + S(2),
                          first.bottom + S(15));
    if (view.Intersects(paint.clip)) {
        PaintGroupFrame(g, view, S(5));
        paint.Text(CRectangle(view.left, first.bottom, view.right, view.bottom), 9, "View", kTextAlignBottom);
    }
}

void PaintChannelButtonFrames(const SStripPaint& paint, std::span<const SStrip> strips, int inputs,
                              bool inputsFrame, bool outputsFrame)
{
    const int channels = static_cast<int>(strips.size());
    // With this range checked, inputs - 1 and channels - 1 are valid indices in the frames below.
    if (inputs <= 0 || inputs > channels)
        return;
    CGraphics& g = paint.graphics;
    auto frame = [&](int from, int to, const char* caption) {
        const CRectangle first = Rect(strips[from].select);
        const CRectangle last = Rect(strips[to].select);
        const CRectangle box(first.left - S(2), first.top - S(2), last.right + S(2), first.bottom + S(15));
        if (box.Intersects(paint.clip)) {
            PaintGroupFrame(g, box, S(5));
            paint.Text(CRectangle(box.left, first.bottom, box.right, box.bottom), 9, caption, kTextAlignBottom);
        }
    };
    if (inputsFrame)
        frame(0, inputs - 1, "Inputs");
    // Without outputs, strips[inputs] would lie past the end, so this has to come before that
    // strip is read.
    if (inputs == channels)
        return;
    if (outputsFrame)
        frame(inputs, channels - 1, "Outputs");
    // The last 10 are device pixels.
    const CRectangle firstOut = Rect(strips[inputs].select);
    const CRectangle left(S(6), firstOut.top - S(2), Rect(strips[0].select).left - S(2) - 10, firstOut.bottom + S(15));
    // The frame behind the linked names, which the layout puts left of the first channel button.
    // It does not depend on the two frame flags.
    if (left.Intersects(paint.clip))
        PaintGroupFrame(g, left, S(5));
}

void PaintRecallCaptions(CGraphics& g, CFontInfo& font, int right, int top)
{
    // The caller's font is left at this size.
    font.SetSize(8.0f);
    const std::pair<int, const char*> captions[] = {
        {56, "Mute On Recall"}, {42, "Recall Inputs"}, {28, "Recall Matrix"}, {14, "Recall Outputs"}};
    CStringFormat format(StringAlignment::Near, StringAlignment::Center);
    format.noWrap = true;
    for (const auto& [offset, text] : captions) {
        // Moving first and turning second makes each text pivot on its own point, so it reads
        // upwards from top. The offsets differ by 14, the height of a text box, so the four stand
        // side by side without overlapping.
        g.TranslateTransform(static_cast<float>(right - S(offset)), static_cast<float>(top));
        g.RotateTransform(270.0f);
        g.DrawString(text, font.GetFont(), CRectF(0.0f, 0.0f, static_cast<float>(S(90)), static_cast<float>(S(14))),
                     format, CBrush(kWhite));
        // Clears the whole transform, so that the next caption starts from the panel's origin and
        // not from the last one's. A transform set by the caller is lost as well.
        g.ResetTransform();
    }
}

void PaintPresetsView(const SStripPaint& paint, CFontInfo& font, int W, int H, const CRectangle& list,
                      bool scrollBar, bool filePanels)
{
    CGraphics& g = paint.graphics;
    const int m = S(6), T = S(70);
    const CRectangle P(m, T, m + S(400), H - m);
    if (PaintTitledPanel(paint, P, "Presets", 12))
        PaintRecallCaptions(g, font, list.right - (scrollBar ? S(15) : 0), list.top);
    if (!filePanels)
        return;
    // These boxes surround the buttons the presets layout places beside the list: at 96 DPI the
    // panels start at 412 and the buttons at 418, in rows at 100 and 186.
    PaintTitledPanel(paint, CRectangle(P.right + m, T, W - m, T + S(80)), "Current Settings", 8);
    PaintTitledPanel(paint, CRectangle(P.right + m, T + S(80) + m, W - m, T + S(160) + m), "Preset Library", 8);
}

void PaintFirmwareLine(const SStripPaint& paint, const CRectangle& upgrade, uint32_t v)
{
    CRectangle box = OffsetBox(upgrade, upgrade.Width() + S(5), 0);
    box.right = box.left + S(250);
    // The version is packed in decimal digits: three for the last part, two each for the third and
    // second, the rest for the first. 10203004 reads as v1.2.3.4.
    paint.Text(box, 10,
               (boost::format("v%d.%d.%d.%d available") % (v / 10000000) % ((v % 10000000) / 100000) %
                ((v % 100000) / 1000) % (v % 1000))
                   .str(),
               kTextAlignLeft, kNotice);
}

void PaintModeSelectorPanel(const SStripPaint& paint, const CRectangle& N,
                            std::span<CComboBoxControl* const> selectors, std::span<const char* const> labels)
{
    if (!N.Intersects(paint.clip))
        return;
    PaintGroupFrame(paint.graphics, N, S(5));
    paint.Text(CRectangle(N.left + S(5), N.top + S(5), N.right - S(20), N.top + S(20)), 12, "Input / Output Mode",
               kTextAlignLeft);
    // Stops at the shorter of the two lists, so a selector without a label gets none.
    const size_t count = std::min(selectors.size(), labels.size());
    for (size_t n = 0; n < count; ++n) {
        CComboBoxControl* selector = selectors[n];
        // Labels go by position, so a hidden selector is skipped together with its own label and
        // the later pairs still match.
        if (!selector || !selector->IsVisible())
            continue;
        const CRectangle r = Rect(selector);
        paint.Text(CRectangle(N.left + S(5), r.top, r.left - S(5), r.bottom), 10, labels[n], kTextAlignLeft);
    }
}
