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

} // namespace

void CProcessor4x8Panel::Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                              uint32_t colour)
{
    if (m_captionLog)
        m_captionLog->emplace_back(box, text);
    DrawTextInRect(*m_graphics, box, "Oxygen", size, text, alignment, CColour(colour));
}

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

bool CProcessor4x8Panel::IsSelfPaintingRect(const CRectangle& clip)
{
    switch (m_view) {
    case kEqView: return Channels() > 0 && IsControlRect({m_c.eq[0].graph}, clip);
    case kDeqView: return IsControlRect({m_c.deqGraph}, clip) || (m_c.deqGraph && m_c.deqGraph->GetDrawRect() == clip);
    case kGeqView: return IsControlRect({m_c.geqGraph}, clip);
    case kStripView:
        for (int i = 0; i < Channels(); ++i) {
            if (IsControlRect({m_c.strips[i].stripMeter}, clip))
                return true;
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
        PaintGroupFrame(g, header, S(5));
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
        PaintGroupFrame(g, view, S(5));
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
            PaintGroupFrame(g, frame, S(5));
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
            PaintGroupFrame(g, frame, S(5));
            Text(CRectangle(frame.left, firstOut.bottom, frame.right, frame.bottom), 9, "Outputs", kTextAlignBottom);
        }
    }
    // The last 10 are device pixels.
    const CRectangle left(S(6), firstOut.top - S(2), first.left - S(2) - 10, firstOut.bottom + S(15));
    if (left.Intersects(clip))
        PaintGroupFrame(g, left, S(5));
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
                PaintGroupFrame(g, strip, S(5));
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
                PaintInnerFrame(g, panel, S(3));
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
            if (!m_device->IsInputCompressorViewDisabled())
                PaintCompressorCaptions(Painter(clip), m_c.compressors[i]);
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
    const CRectangle area(graph.left, graph.bottom, graph.right, H - m);
    if (!area.Intersects(clip))
        return;
    PaintGroupFrame(g, area, S(5));

    const bool input = m_selected < Inputs();
    const int first = input ? 0 : Inputs();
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
    if (m_selected >= Inputs())
        return;
    const int c = std::max(W - 2 * m - S(8), 0) / 3;
    const bool bandwidth = GetCore() && GetCore()->IsBandwidthDisplay();
    for (int b = 0; b < kDeqBands; ++b) {
        const CRectangle band(m + b * c + S(5), area.top + S(25), m + (b + 1) * c - S(5), area.bottom - S(10));
        PaintDeqBand(Painter(clip), m_c.deq[b], band, b + 1, bandwidth);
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
    PaintGroupFrame(g, area, S(5));
    CRectangle scale = OffsetBox(Rect(m_c.geqFaders[0]), -Rect(m_c.geqFaders[0]).Width(), 0);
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
    const SStripPaint paint = Painter(clip);
    auto panel = [&](const CRectangle& r, const char* title, unsigned size) {
        return PaintTitledPanel(paint, r, title, size);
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
    PaintInformationPanel(Painter(clip), I, m_device->GetInformationText());
    if (m_c.upgradeFirmware->IsVisible() && GetCore()) {
        const uint32_t v = GetCore()->GetNewestFirmwareVersion(m_look.firmwareLine);
        CRectangle box = OffsetBox(Rect(m_c.upgradeFirmware), Rect(m_c.upgradeFirmware).Width() + S(5), 0);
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
        PaintGroupFrame(g, N, S(5));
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
