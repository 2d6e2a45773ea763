#include "devices/shared/StripPanelPaint.h"

#include <algorithm>
#include <utility>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

CRectangle Rect(const CBaseControl* control)
{
    return control ? control->GetBoundingRect() : CRectangle();
}

} // namespace

void SStripPaint::Text(const CRectangle& box, unsigned size, const std::string& caption, unsigned alignment,
                       uint32_t colour) const
{
    if (text)
        text(box, size, caption, alignment, colour);
}

void PaintGroupFrame(CGraphics& g, const CRectangle& r, int radius)
{
    FillRoundRectF(g, r, radius, 0.1f, 0.1f, 0.1f, 0.5f);
}

void PaintInnerFrame(CGraphics& g, const CRectangle& r, int radius)
{
    FillRoundRectF(g, r, radius, 0.5f, 0.5f, 0.5f, 0.5f);
}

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

bool IsControlRect(std::initializer_list<const CBaseControl*> controls, const CRectangle& clip)
{
    return std::any_of(controls.begin(), controls.end(),
                       [&](const CBaseControl* control) { return control && control->GetBoundingRect() == clip; });
}

bool PaintTitledPanel(const SStripPaint& paint, const CRectangle& r, const char* title, unsigned size)
{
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
        const CRectangle box = OffsetBox(Rect(control), 0, -S(15));
        if (box.Intersects(paint.clip))
            paint.Text(box, 8, text, kTextAlignCentre);
    }
}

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
    L = OffsetBox(L, 0, S(60));
    caption("Threshold");
    L = OffsetBox(L, 0, S(35));
    caption("Attack");
    L = OffsetBox(L, 0, S(35));
    caption("Release");
    L = OffsetBox(L, 0, S(50));
    caption("Threshold");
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
    bands = std::clamp(bands, 0, kStripPanelMaxBands);
    const CRectangle button = Rect(e.bypassAll);
    CRectangle B = OffsetBox(button, -(button.Width() + S(15)), 0);
    B.left -= S(30);
    const CRectangle box(B.left, B.top, button.right, B.bottom);
    if (box.Intersects(clip)) {
        PaintInnerFrame(paint.graphics, box, S(3));
        paint.Text(B, 9, "Bypass All EQ", kTextAlignRight);
    }

    const int columns = bands + (lowPass ? 2 : 1);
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
    const CRectangle type = OffsetBox(Rect(d.type), -Rect(d.type).Width(), 0);
    const int half = type.Height() / 2;
    const CRectangle upper(type.left, type.top, type.right, type.top + half);
    const CRectangle lower = OffsetBox(upper, 0, half + 1);
    if (upper.Intersects(clip))
        paint.Text(upper, 8, "Filter", kTextAlignLeft);
    if (lower.Intersects(clip))
        paint.Text(lower, 8, "Type", kTextAlignLeft);
}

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
    CRectangle line = OffsetBox(title, 0, S(30));
    for (const std::string& text : InformationTextLines(information)) {
        paint.Text(line, 10, text, kTextAlignLeft);
        line = OffsetBox(line, 0, S(15));
    }
}
