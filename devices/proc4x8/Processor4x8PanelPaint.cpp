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

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

constexpr uint32_t kNotice = 0xFFFFFF00;
constexpr uint32_t kWhite = 0xFFFFFFFF;
constexpr int kWarningImage = 4093;

CRectangle Rect(const CBaseControl* control)
{
    return control ? control->GetBoundingRect() : CRectangle();
}

CRectangle Offset(CRectangle r, int dx, int dy)
{
    r.left += dx;
    r.right += dx;
    r.top += dy;
    r.bottom += dy;
    return r;
}

void Frame(CGraphics& g, const CRectangle& r, int radius)
{
    FillRoundRectF(g, r, radius, 0.1f, 0.1f, 0.1f, 0.5f);
}

void Inner(CGraphics& g, const CRectangle& r, int radius)
{
    FillRoundRectF(g, r, radius, 0.5f, 0.5f, 0.5f, 0.5f);
}

// The caption box of a control: its width, ending at its top.
CRectangle Above(const CRectangle& control, int height)
{
    return CRectangle(control.left, control.top - height, control.right, control.top);
}

} // namespace

void CProcessor4x8Panel::Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                              uint32_t colour)
{
    if (m_captionLog)
        m_captionLog->emplace_back(box, text);
    DrawTextInRect(*m_graphics, box, "Oxygen", size, text, alignment, CColour(colour));
}

std::vector<std::string> CProcessor4x8Panel::InformationLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', start)) {
        lines.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return lines;
}

bool CProcessor4x8Panel::IsSelfPaintingRect(const CRectangle& clip)
{
    auto same = [&](const CBaseControl* control) { return control && control->GetBoundingRect() == clip; };
    switch (m_view) {
    case kEqView: return Channels() > 0 && same(m_c.eq[0].graph);
    case kDeqView: return same(m_c.deqGraph) || (m_c.deqGraph && m_c.deqGraph->GetDrawRect() == clip);
    case kGeqView: return same(m_c.geqGraph);
    case kStripView:
        for (int i = 0; i < Channels(); ++i) {
            if (same(m_c.strips[i].stripMeter))
                return true;
            if (i < Outputs() && (same(m_c.limiters8[i].stripMeter) || same(m_c.limiters8[i].monitorMeter)))
                return true;
            if (i < Inputs() && same(m_c.compressors[i].graph))
                return true;
        }
        return false;
    case kMonitorView:
        for (int i = 0; i < Channels(); ++i) {
            if (same(m_c.strips[i].monitorMeter))
                return true;
            if (i < Outputs() && same(m_c.limiters8[i].monitorMeter))
                return true;
        }
        return false;
    default: return false;
    }
}

void CProcessor4x8Panel::DrawBackground(const CRectangle& clip)
{
    if (!m_graphics || IsSelfPaintingRect(clip))
        return;
    CGraphics& g = *m_graphics;
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;

    const SmoothingMode mode = g.GetSmoothingMode();
    g.SetSmoothingMode(SmoothingMode::None);
    g.FillRectangle(CBrush(static_cast<uint32_t>(GetSecondaryColour()) | 0xFF000000u), ToRectF(clip));
    g.SetSmoothingMode(mode);

    if (GetCore() && GetCore()->GetGlobalMute())
        g.DrawRectangle(CPen(0xFFFF0000u, 6.0f),
                        CRectF(2.0f, 2.0f, static_cast<float>(W - 4), static_cast<float>(H - 4)));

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
    CGraphics& g = *m_graphics;
    const int32_t model = m_device->GetModelCode();
    CRectangle header = Rect(m_c.deviceName);
    header.bottom -= S(2);
    if (header.Intersects(clip)) {
        Frame(g, header, S(5));
        DrawRoundRect(g, header, S(5), 1, CColour(m_look.headerOutline.Pick(model)));
    }

    if (m_device->IsConnected() && m_device->IsFirmwareUpdateAvailable()) {
        const CImageResource* warning = GetSharedImage(kWarningImage);
        const int iw = warning ? S(warning->GetWidth()) : 0;
        const int ih = warning ? S(warning->GetHeight()) : 0;
        const int right = header.right - S(2);
        const int top = header.top + header.Height() / 2 - ih / 2;
        if (warning && warning->GetBitmap())
            g.DrawImage(*warning->GetBitmap(), CRectF(static_cast<float>(right - iw), static_cast<float>(top),
                                                      static_cast<float>(iw), static_cast<float>(ih)));
        Text(CRectangle(right - iw - S(300), top, right - iw, top + ih), 10, "Firmware Update Available",
             kTextAlignRight, kNotice);
    }

    const CRectangle logo = Rect(m_c.logo);
    const CRectangle nameBox(logo.left, logo.bottom, logo.right, logo.bottom + S(10));
    const std::string& modelName = FindModelText(m_look.modelNames, model);
    if (nameBox.Intersects(clip) && !modelName.empty()) {
        m_font.SetSize(9.0f);
        Text(nameBox, 9, modelName, kTextAlignLeft, m_look.modelNameColour.Pick(model));
    }

    const CRectangle routing = Rect(m_c.routing);
    const CRectangle view(routing.left - S(2), routing.top - S(2), Rect(m_c.monitorView).right + S(2),
                          routing.bottom + S(15));
    if (view.Intersects(clip)) {
        Frame(g, view, S(5));
        Text(CRectangle(view.left, routing.bottom, view.right, view.bottom), 9, "View", kTextAlignBottom);
    }
}

void CProcessor4x8Panel::PaintChannelButtonFrames(const CRectangle& clip)
{
    if ((m_view != kEqView && m_view != kDeqView && m_view != kGeqView) || Inputs() == 0)
        return;
    CGraphics& g = *m_graphics;
    const CRectangle first = Rect(m_c.strips[0].select);
    const bool inputs = m_view == kEqView    ? !m_device->IsInputEqViewDisabled()
                        : m_view == kDeqView ? !m_device->IsInputDeqViewDisabled()
                                             : !m_device->IsInputGeqViewDisabled();
    if (inputs) {
        const CRectangle last = Rect(m_c.strips[Inputs() - 1].select);
        const CRectangle frame(first.left - S(2), first.top - S(2), last.right + S(2), first.bottom + S(15));
        if (frame.Intersects(clip)) {
            Frame(g, frame, S(5));
            Text(CRectangle(frame.left, first.bottom, frame.right, frame.bottom), 9, "Inputs", kTextAlignBottom);
        }
    }
    if (Outputs() == 0)
        return;
    const CRectangle firstOut = Rect(m_c.strips[Inputs()].select);
    if (m_view == kEqView && !m_device->IsOutputEqViewDisabled()) {
        const CRectangle last = Rect(m_c.strips[Channels() - 1].select);
        const CRectangle frame(firstOut.left - S(2), firstOut.top - S(2), last.right + S(2), firstOut.bottom + S(15));
        if (frame.Intersects(clip)) {
            Frame(g, frame, S(5));
            Text(CRectangle(frame.left, firstOut.bottom, frame.right, frame.bottom), 9, "Outputs", kTextAlignBottom);
        }
    }
    // The last 10 are device pixels.
    const CRectangle left(S(6), firstOut.top - S(2), first.left - S(2) - 10, firstOut.bottom + S(15));
    if (left.Intersects(clip))
        Frame(g, left, S(5));
}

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
                Frame(g, strip, S(5));
            else
                FillRoundRectF(g, strip, S(5), 0.8f, 0.8f, 0.8f, 0.5f);
            DrawRoundRect(g, strip, S(5), 1, white);
        }
        const CRectangle label(x0 + S(3), T + S(1), x1 - S(3), T + S(11));
        std::string caption;
        if (input)
            caption = std::string(1, static_cast<char>('A' + i));
        else if (!monitor && m_device->IsAmplifierModel())
            caption = std::string(1, static_cast<char>('A' + (i - Inputs())));
        else
            caption = std::to_string(i - Inputs() + 1);

        if (input && !monitor) {
            const CRectangle panel(x0 + S(6), T + S(10), x1 - S(6), Rect(m_c.compressors[0].knee).bottom + S(10));
            if (panel.Intersects(clip))
                Inner(g, panel, S(3));
        }
        if (!input && !monitor && !m_device->IsMatrixViewDisabled()) {
            const CRectangle routing(x0 + S(6), T + S(10), x1 - S(6), T + Inputs() * S(70) + S(2));
            if (routing.Intersects(clip))
                FillRoundRectF(g, routing, S(3), 0.1f, 0.1f, 0.1f, 0.3f);
        }
        if (label.Intersects(clip))
            Text(label, 9, caption, kTextAlignCentre);

        if (input && !monitor) {
            const CRectangle title(x0 + S(3), T + S(18), x1 - S(3), T + S(28));
            if (title.Intersects(clip))
                Text(title, 8, "Compressor", kTextAlignCentre);
            if (!m_device->IsInputCompressorViewDisabled()) {
                const SCompressor& k = m_c.compressors[i];
                const std::pair<const CBaseControl*, const char*> captions[] = {
                    {k.threshold, "Threshold"}, {k.attack, "Attack"}, {k.release, "Release"},
                    {k.ratio, "Ratio"},         {k.knee, "Knee"}};
                for (const auto& [control, text] : captions) {
                    const CRectangle box = Offset(Rect(control), 0, -S(15));
                    if (box.Intersects(clip))
                        Text(box, 8, text, kTextAlignCentre);
                }
            }
        }
        if (!input && !monitor) {
            if (m_subMode == kRoutingSubMode) {
                if (!m_device->IsMatrixViewDisabled())
                    for (int j = 0; j < Inputs(); ++j) {
                        const CRectangle box(x0 + S(5), T + S(13) + S(66) * j, x0 + S(14), T + S(25) + S(66) * j);
                        if (box.Intersects(clip))
                            Text(box, 8, std::string(1, static_cast<char>('A' + j)), kTextAlignLeft);
                    }
            } else if (!m_device->IsOutputLimiterViewDisabled()) {
                CRectangle L(x0 + S(3), T + S(18), x1 - S(3), T + S(28));
                auto caption = [&](const char* text) {
                    if (L.Intersects(clip))
                        Text(L, 8, text, kTextAlignCentre);
                };
                auto clipAbove = [&]() {
                    const CRectangle box = Offset(L, 0, -S(10));
                    if (box.Intersects(clip))
                        Text(box, 8, "Clip", kTextAlignCentre);
                };
                caption("Limiter");
                L = Offset(L, 0, S(60));
                caption("Threshold");
                L = Offset(L, 0, S(35));
                caption("Attack");
                L = Offset(L, 0, S(35));
                caption("Release");
                L = Offset(L, 0, S(50));
                caption("Threshold");
                clipAbove();
                L = Offset(L, 0, S(40));
                caption("Release");
                clipAbove();
            }
        }
        if (!input && monitor && !m_device->IsOutputLimiterViewDisabled()) {
            const CRectangle L(x0 + S(3), T + S(18), x1 - S(3), T + S(28));
            if (L.Intersects(clip))
                Text(L, 8, "Limiter", kTextAlignCentre);
            const CRectangle threshold = Offset(L, 0, S(10));
            if (threshold.Intersects(clip))
                Text(threshold, 8, "Threshold", kTextAlignCentre);
        }
        const bool eqShown = input ? !m_device->IsInputEqViewDisabled() : !m_device->IsOutputEqViewDisabled();
        const CRectangle eq = Above(Rect(st.eqThumb), S(10));
        if (eqShown && eq.Intersects(clip))
            Text(eq, 8, "EQ", kTextAlignCentre);
        const bool delayShown =
            input ? !m_device->IsInputDelayViewDisabled() : !m_device->IsOutputDelayViewDisabled();
        const CRectangle delay = Above(Rect(st.delay), S(12));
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
    const CRectangle area(graph.left, graph.bottom, graph.right, H - m);
    if (!area.Intersects(clip))
        return;
    Frame(g, area, S(5));

    const bool input = m_selected < Inputs();
    const int first = input ? 0 : Inputs();
    if (first >= Channels())
        return;
    const SEqEditor& e = m_c.eq[first];
    const CRectangle button = Rect(e.bypassAll);
    CRectangle B = Offset(button, -(button.Width() + S(15)), 0);
    B.left -= S(30);
    const CRectangle box(B.left, B.top, button.right, B.bottom);
    if (box.Intersects(clip)) {
        Inner(g, box, S(3));
        Text(B, 9, "Bypass All EQ", kTextAlignRight);
    }

    const int columns = input ? 9 : 18;
    const int c = std::max(W - 2 * m, 0) / columns;
    for (int j = 0; j < columns; ++j) {
        const CRectangle column(m + j * c + S(5), area.top + S(26), m + (j + 1) * c - S(5), area.bottom - S(5));
        if (!column.Intersects(clip))
            continue;
        Inner(g, column, S(3));
        const std::string header = j == 0 ? "HPF" : (!input && j == 17) ? "LPF" : std::to_string(j);
        Text(CRectangle(column.left, column.top, column.right, column.top + S(12)), 10, header, kTextAlignCentre);
    }

    const char* frequency = input ? "Frequency" : "Freq";
    auto typeCaption = [&](const CBaseControl* control) {
        CRectangle r = Rect(control);
        r.left -= S(10);
        r.right += S(10);
        r = Offset(r, 0, -S(15));
        if (r.Intersects(clip))
            Text(r, 10, "Type", kTextAlignTop);
    };
    auto frequencyCaption = [&](const CBaseControl* control) {
        CRectangle r = Rect(control);
        r.right += S(20);
        r = Offset(r, -S(10), -r.Height());
        if (r.Intersects(clip))
            Text(r, 10, frequency, kTextAlignCentre);
    };
    auto upCaption = [&](const CBaseControl* control, const char* text) {
        const CRectangle r = Offset(Rect(control), 0, -Rect(control).Height());
        if (r.Intersects(clip))
            Text(r, 10, text, kTextAlignCentre);
    };
    typeCaption(e.highPassType);
    frequencyCaption(e.highPassFrequency);
    if (!input) {
        typeCaption(e.lowPassType);
        frequencyCaption(e.lowPassFrequency);
    }
    const bool bandwidth = GetCore() && GetCore()->IsBandwidthDisplay();
    const int bands = input ? kInputBands : kOutputBands;
    for (int b = 0; b < bands; ++b) {
        typeCaption(e.bands[b].type);
        upCaption(e.bands[b].gain, "Gain");
        upCaption(e.bands[b].q, bandwidth ? "BW" : "Q");
        frequencyCaption(e.bands[b].frequency);
    }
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
        Frame(g, area, S(5));
    if (m_selected >= Inputs())
        return;
    const int c = std::max(W - 2 * m - S(8), 0) / 3;
    const bool bandwidth = GetCore() && GetCore()->IsBandwidthDisplay();
    for (int b = 0; b < kDeqBands; ++b) {
        const CRectangle band(m + b * c + S(5), area.top + S(25), m + (b + 1) * c - S(5), area.bottom - S(10));
        if (band.Intersects(clip)) {
            Inner(g, band, S(3));
            Text(CRectangle(band.left + S(5), band.top + S(5), band.left + S(20), band.top + S(20)), 12,
                 std::to_string(b + 1), kTextAlignCentre);
        }
        const SDeqBand& d = m_c.deq[b];
        auto caption = [&](const CBaseControl* control, const char* text, int widen) {
            CRectangle r = Rect(control);
            r.left -= widen;
            r.right += widen;
            r = Offset(r, 0, -(r.Height() - 1));
            if (r.Intersects(clip))
                Text(r, 8, text, kTextAlignCentre);
        };
        caption(d.maxEffect, "Max Effect", S(10));
        caption(d.q, bandwidth ? "BW" : "Q", 0);
        caption(d.frequency, "Frequency", S(10));
        caption(d.threshold, "Threshold", 0);
        caption(d.attack, "Attack", 0);
        caption(d.release, "Release", 0);
        caption(d.ratio, "Ratio", 0);
        caption(d.mode, "Mode", 0);
        const CRectangle type = Offset(Rect(d.type), -Rect(d.type).Width(), 0);
        const int half = type.Height() / 2;
        const CRectangle upper(type.left, type.top, type.right, type.top + half);
        const CRectangle lower = Offset(upper, 0, half + 1);
        if (upper.Intersects(clip))
            Text(upper, 8, "Filter", kTextAlignLeft);
        if (lower.Intersects(clip))
            Text(lower, 8, "Type", kTextAlignLeft);
    }
}

void CProcessor4x8Panel::PaintGeq(const CRectangle& clip)
{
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
    Frame(g, area, S(5));
    CRectangle scale = Offset(Rect(m_c.geqFaders[0]), -Rect(m_c.geqFaders[0]).Width(), 0);
    scale.top += (scale.Width() + S(5)) / 2;
    scale.bottom -= (scale.Width() + S(8)) / 2;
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
    CGraphics& g = *m_graphics;
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    const int m = S(6), T = S(70);
    auto panel = [&](const CRectangle& r, const char* title, unsigned size) {
        if (!r.Intersects(clip))
            return false;
        Frame(g, r, S(5));
        Text(CRectangle(r.left + S(5), r.top + S(5), r.right - S(20), r.top + S(22)), size, title,
             kTextAlignLeft | kTextAlignTop);
        return true;
    };
    const CRectangle P(m, T, m + S(400), H - m);
    if (panel(P, "Presets", 12)) {
        const CRectangle list = Rect(m_c.presetList);
        const int right = list.right - (m_c.presetList->NeedsScrollBar() ? S(15) : 0);
        m_font.SetSize(8.0f);
        const std::pair<int, const char*> captions[] = {
            {56, "Mute On Recall"}, {42, "Recall Inputs"}, {28, "Recall Matrix"}, {14, "Recall Outputs"}};
        CStringFormat format(StringAlignment::Near, StringAlignment::Center);
        format.noWrap = true;
        for (const auto& [offset, text] : captions) {
            const float x = static_cast<float>(right - S(offset));
            g.TranslateTransform(x, static_cast<float>(list.top));
            g.RotateTransform(270.0f);
            g.DrawString(text, m_font.GetFont(), CRectF(0.0f, 0.0f, static_cast<float>(S(90)), static_cast<float>(S(14))),
                         format, CBrush(kWhite));
            g.ResetTransform();
        }
    }
    panel(CRectangle(P.right + m, T, W - m, T + S(80)), "Current Settings", 8);
    panel(CRectangle(P.right + m, T + S(80) + m, W - m, T + S(160) + m), "Preset Library", 8);
}

void CProcessor4x8Panel::PaintSystem(const CRectangle& clip)
{
    CGraphics& g = *m_graphics;
    const int m = S(6), T = S(70);
    const CRectangle I(m, T, m + S(400), T + S(220));
    if (I.Intersects(clip)) {
        Frame(g, I, S(5));
        const CRectangle title(I.left + S(5), I.top + S(5), I.right - S(20), I.top + S(22));
        Text(title, 12, "Information", kTextAlignLeft);
        CRectangle line = Offset(title, 0, S(30));
        for (const std::string& text : InformationLines(m_device->GetInformationText())) {
            Text(line, 10, text, kTextAlignLeft);
            line = Offset(line, 0, S(15));
        }
    }
    if (m_c.upgradeFirmware->IsVisible() && GetCore()) {
        const uint32_t v = GetCore()->GetNewestFirmwareVersion(m_look.firmwareLine);
        CRectangle box = Offset(Rect(m_c.upgradeFirmware), Rect(m_c.upgradeFirmware).Width() + S(5), 0);
        box.right = box.left + S(250);
        Text(box, 10,
             (boost::format("v%d.%d.%d.%d available") % (v / 10000000) % ((v % 10000000) / 100000) %
              ((v % 100000) / 1000) % (v % 1000))
                 .str(),
             kTextAlignLeft, kNotice);
    }
    const int32_t model = m_device->GetModelCode();
    const bool aesIn = CProcessor4x8Device::HasAesInputs(model);
    const bool aesOut = CProcessor4x8Device::HasAesOutputs(model);
    const CRectangle N(m, I.bottom + S(20), m + S(400), I.bottom + S(320));
    if ((aesIn || aesOut) && !m_device->IsAesConfigEditDisabled() && N.Intersects(clip)) {
        Frame(g, N, S(5));
        Text(CRectangle(N.left + S(5), N.top + S(5), N.right - S(20), N.top + S(20)), 12, "Input / Output Mode",
             kTextAlignLeft);
        static const char* const kLabels[kModeSelectors] = {"Inputs A&B",  "Inputs C&D",  "Outputs 1&2",
                                                            "Outputs 3&4", "Outputs 5&6", "Outputs 7&8"};
        for (int n = 0; n < kModeSelectors; ++n) {
            CComboBoxControl* selector = m_c.modeSelectors[n];
            if (!selector->IsVisible())
                continue;
            const CRectangle r = Rect(selector);
            Text(CRectangle(N.left + S(5), r.top, r.left - S(5), r.bottom), 10, kLabels[n], kTextAlignLeft);
        }
    }
}
