// Everything of the panel that is not a control: the background, the
// translucent boxes behind groups of controls, their captions, the System
// Info block, the firmware notice and the global-mute frame. Each box tests
// its own rectangle against the redraw rectangle, and a redraw of exactly a
// meter or a graph paints nothing, so that meter updates never repaint boxes.
#include <boost/format.hpp>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/LomaPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/Core.h"
#include "devices/loma/LomaControlPanel.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaPanelLook.h"
#include "devices/shared/StripPanelPaint.h"

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

constexpr uint32_t kNotice = 0xFFFFFF00;
constexpr uint32_t kDarkBox = 0x7F191919;
constexpr int kWarningImage = 4093;
constexpr unsigned kLeftTop = 0x11, kLeftMiddle = 0x21, kRightMiddle = 0x24, kCentreTop = 0x12,
                   kCentreBottom = 0x42;

CRectangle Rect(const CBaseControl* control)
{
    return control ? control->GetBoundingRect() : CRectangle();
}

void DarkBox(CGraphics& g, const CRectangle& r, int radius)
{
    FillRoundRect(g, r, radius, CColour(kDarkBox));
}
void LightBox(CGraphics& g, const CRectangle& r, int radius)
{
    FillRoundRectF(g, r, radius, 0.8f, 0.8f, 0.8f, 0.5f);
}
void Shade(CGraphics& g, const CRectangle& r, int radius)
{
    FillRoundRectF(g, r, radius, 0.1f, 0.1f, 0.1f, 0.3f);
}

CRectangle Moved(const CRectangle& r, int dx, int dy)
{
    return OffsetBox(r, dx, dy);
}

} // namespace

void CLomaControlPanel::Text(const CRectangle& box, unsigned size, const std::string& text, unsigned alignment,
                             uint32_t colour)
{
    if (m_captionLog)
        m_captionLog->emplace_back(box, text);
    m_font.SetSize(static_cast<float>(size));
    DrawTextInRect(*m_graphics, box, "Oxygen", size, text, alignment, CColour(colour));
}

uint32_t CLomaControlPanel::NewestFirmwareVersion() const
{
    const wchar_t* line = m_device->GetModel().firmwareLine;
    if (!GetCore() || *line == L'\0')
        return 0;
    return GetCore()->GetNewestFirmwareVersion(line);
}

bool CLomaControlPanel::IsSelfPaintingRect(const CRectangle& clip)
{
    switch (m_view) {
    case kEqView: return Channels() > 0 && IsControlRect({m_c.eq[0].graph}, clip);
    case kDeqView: return IsControlRect({m_c.deqGraph}, clip) || m_c.deqGraph->GetDrawRect() == clip;
    case kMixerView:
        for (int c = 0; c < Channels(); ++c)
            if (IsControlRect({m_c.strips[c].stripMeter}, clip))
                return true;
        for (int o = 0; o < Outputs(); ++o)
            if (IsControlRect({m_c.limiters[o].stripMeter}, clip))
                return true;
        return false;
    default: return false;
    }
}

void CLomaControlPanel::DrawBackground(const CRectangle& clip)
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
        g.DrawRectangle(CPen(0xFFFF0000u, static_cast<float>(S(6))),
                        CRectF(static_cast<float>(S(2)), static_cast<float>(S(2)), static_cast<float>(W - S(4)),
                               static_cast<float>(H - S(4))));

    PaintHeader(clip);
    switch (m_view) {
    case kMixerView: PaintMixer(clip, W, H); break;
    case kEqView: PaintEq(clip, H); break;
    case kDeqView: PaintDeq(clip, H); break;
    default: break;
    }
}

void CLomaControlPanel::PaintHeader(const CRectangle& clip)
{
    CGraphics& g = *m_graphics;
    const int32_t model = m_device->GetModelCode();
    CRectangle name = Rect(m_c.deviceName);
    name.bottom -= S(2);
    if (name.Intersects(clip))
        DarkBox(g, name, S(5));

    if (m_device->IsConnected() && m_device->IsFirmwareUpdateAvailable()) {
        const CImageResource* warning = GetSharedImage(kWarningImage);
        const int iw = S(SharedImageWidth(kWarningImage));
        const int half = SharedImageHeight(kWarningImage) * GetScreenDpi() / 192;
        const int right = name.right - S(2);
        const int middle = name.top + name.Height() / 2;
        const CRectangle image(right - iw, middle - half, right, middle + half);
        if (warning && warning->GetBitmap())
            g.DrawImage(*warning->GetBitmap(), ToRectF(image));
        Text(CRectangle(image.left - S(300), image.top, image.left, image.bottom), 10, "Firmware Update Available",
             kRightMiddle, kNotice);
    }

    const SLomaPanelLook& look = LomaPanelLook();
    const uint32_t labelColour = look.modelLabelColour.Pick(model);
    const CRectangle logo = Rect(m_c.logo);
    const CRectangle label(logo.left, logo.bottom, logo.right, logo.bottom + S(10));
    if (labelColour && label.Intersects(clip))
        Text(label, 9, FindModelText(look.modelLabels, model), kLeftMiddle, labelColour);

    const CRectangle mixer = Rect(m_c.mixerView);
    const CRectangle view(mixer.left - S(2), mixer.top - S(2), Rect(m_c.eqView).right + S(2), mixer.bottom + S(15));
    if (view.Intersects(clip)) {
        DarkBox(g, view, S(5));
        Text(CRectangle(view.left, view.top, view.right, view.bottom - 3), 10, "View", kCentreBottom);
    }

    if ((m_view != kEqView && m_view != kDeqView) || Inputs() == 0)
        return;
    auto frame = [&](int from, int to, const char* caption, int radius) {
        const CRectangle first = Rect(m_c.strips[from].select);
        const CRectangle box(first.left - S(2), first.top - S(2), Rect(m_c.strips[to].select).right + S(2),
                             first.bottom + S(15));
        if (!box.Intersects(clip))
            return;
        DarkBox(g, box, radius);
        Text(CRectangle(box.left, box.top, box.right, box.bottom - 3), 10, caption, kCentreBottom);
    };
    frame(0, Inputs() - 1, "Inputs", S(5));
    if (Outputs() > 0)
        frame(Inputs(), Channels() - 1, "Outputs", 5);
}

void CLomaControlPanel::PaintMixer(const CRectangle& clip, int W, int H)
{
    CGraphics& g = *m_graphics;
    const int M = S(6), K = S(8), E = S(80);
    const int P = StripPitch(W);
    const int R0 = Channels() * P + 2 * K + 2 * M;

    const CRectangle presets(R0 - M, E + 2 * K + 2 * S(100), W - M, H - M);
    if (presets.Intersects(clip)) {
        DarkBox(g, presets, S(5));
        Text(CRectangle(presets.left + S(5), presets.top + S(5), presets.right - S(20), presets.top + S(20)), 12,
             "Presets", kLeftTop);
        const CRectangle list = Rect(m_c.presetList);
        PaintRecallCaptions(g, m_font, list.right, list.top);
    }

    const CRectangle info(R0 - M, E, W - M, E + S(100));
    if (info.Intersects(clip)) {
        DarkBox(g, info, S(5));
        CRectangle line(info.left + S(5), info.top + S(3), info.right - S(20), info.top + S(20));
        Text(line, 11, "System Info", kLeftTop);
        line = Moved(line, 0, S(30));
        for (const std::string& text : InformationTextLines(m_device->GetSystemInfoText())) {
            Text(line, 10, text, kLeftTop);
            line = Moved(line, 0, S(15));
        }
    }

    const CRectangle files = Moved(info, 0, S(100) + K);
    if (files.Intersects(clip))
        FillRoundRectF(g, files, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
    auto beside = [&](const CBaseControl* button, const char* caption) {
        const CRectangle b = Rect(button);
        const CRectangle box(b.left - S(120), b.top, b.left - S(5), b.bottom);
        if (box.Intersects(clip))
            Text(box, 10, caption, kLeftMiddle);
    };
    beside(m_c.savePresetFile, "Current Settings");
    beside(m_c.saveLibrary, "Preset Library");

    if (m_c.upgradeFirmware->IsVisible()) {
        const CRectangle button = Rect(m_c.upgradeFirmware);
        const uint32_t v = NewestFirmwareVersion();
        Text(Moved(button, 0, button.Height()), 10,
             (boost::format("v%d.%d.%d.%d available") % (v / 10000000) % ((v % 10000000) / 100000) %
              ((v % 100000) / 1000) % (v % 1000))
                 .str(),
             kLeftTop, kNotice);
    }

    auto label = [&](const CRectangle& box, unsigned size, const std::string& text) {
        if (box.Intersects(clip))
            Text(box, size, text, kTextAlignCentre);
    };
    for (int c = 0; c < Inputs(); ++c) {
        const int xL = M + c * P, xR = M + (c + 1) * P;
        const CRectangle strip(xL + S(3), E, xR - S(3), H - M);
        if (strip.Intersects(clip))
            FillRoundRectF(g, strip, S(5), 0.1f, 0.1f, 0.1f, 0.5f);
        const CRectangle compressor(xL + S(6), E + S(10), xR - S(6), E + S(280));
        if (compressor.Intersects(clip))
            PaintInnerFrame(g, compressor, S(3));
        label(CRectangle(xL + S(3), E + S(1), xR - S(3), E + S(11)), 9, std::string(1, static_cast<char>('A' + c)));
        CRectangle box(xL + S(3), E + S(18), xR - S(3), E + S(28));
        const std::pair<int, const char*> captions[] = {{0, "Compressor"}, {80, "Threshold"}, {35, "Attack"},
                                                        {35, "Release"},   {35, "Ratio"},     {35, "Knee"},
                                                        {42, "EQ"},        {63, "Delay"}};
        for (const auto& [down, text] : captions) {
            box = Moved(box, 0, S(down));
            label(box, 8, text);
        }
    }
    for (int c = Inputs(); c < Channels(); ++c) {
        const int xL = M + K + c * P, xR = xL + P;
        const int top = E - S(50);
        const CRectangle strip(xL + S(3), top, xR - S(3), H - M);
        if (strip.Intersects(clip))
            LightBox(g, strip, S(5));
        label(CRectangle(xL + S(3), top + S(1), xR - S(3), top + S(11)), 9, std::to_string(c - Inputs() + 1));
        const CRectangle limiter(xL + S(6), top + S(10), xR - S(6), top + S(145) + S(40));
        if (limiter.Intersects(clip))
            Shade(g, limiter, S(3));
        CRectangle box(xL + S(3), top + S(13), xR - S(3), top + S(23));
        const std::pair<int, const char*> captions[] = {{0, "Limiter"},         {35, "Threshold"}, {27, "Attack"},
                                                        {27, "Release"},        {27, "Clip Threshold"},
                                                        {27, "Clip Release"}};
        for (const auto& [down, text] : captions) {
            box = Moved(box, 0, S(down));
            label(box, 8, text);
        }
        // Model 208's matrix box stands lower; its input letters do not.
        const int lower = m_device->GetModelCode() == 208 ? S(15) : 0;
        const CRectangle matrix(xL + S(6), box.bottom + S(25) + lower, xR - S(6),
                                box.bottom + Inputs() * S(70) + S(25) + S(2) + lower);
        if (matrix.Intersects(clip))
            Shade(g, matrix, S(3));
        for (int i = 0; i < Inputs(); ++i)
            label(CRectangle(xL + S(5), E + S(143) + S(66 * i), xL + S(14), E + S(155) + S(66 * i)), 8,
                  std::string(1, static_cast<char>('A' + i)));
        const int thumbTop = Rect(m_c.strips[c].eqThumb).top;
        const CRectangle eq(xL + S(3), thumbTop - S(10), xR - S(3), thumbTop);
        label(eq, 8, "EQ");
        label(Moved(eq, 0, S(63)), 8, "Delay");
    }
}

void CLomaControlPanel::PaintEq(const CRectangle& clip, int H)
{
    if (m_selected < 0 || m_selected >= Channels())
        return;
    CGraphics& g = *m_graphics;
    const int M = S(6), K = S(8);
    const SEqEditor& e = m_c.eq[m_selected];
    const CRectangle graph = Rect(e.graph);
    const CRectangle area(graph.left, graph.bottom + M, graph.right, H - M);
    if (area.Intersects(clip))
        FillRoundRectF(g, area, S(5), 0.1f, 0.1f, 0.1f, 0.5f);

    const bool input = m_selected < Inputs();
    const int A = std::max(m_visibleSize.width - 2 * M - K, 0);
    const int Q = input ? A / 7 : A / 10;
    const int columns = input ? kInputBands + 1 : kOutputBands + 2;
    const std::string width = GetCore() && GetCore()->IsBandwidthDisplay() ? "BW" : "Q";
    auto caption = [&](const CBaseControl* control, int grow, const char* text, unsigned alignment) {
        if (!control)
            return;
        const CRectangle r = Rect(control);
        const CRectangle box(r.left - S(grow), r.top - S(15), r.right + S(grow), r.bottom - S(15));
        if (box.Intersects(clip))
            Text(box, 10, text, alignment);
    };
    for (int j = 0; j < columns; ++j) {
        const int x = M + j * Q;
        const CRectangle box(x + S(5), area.top + S(10), x + Q - S(5), area.bottom - S(10));
        if (box.Intersects(clip))
            PaintInnerFrame(g, box, S(3));
        const CRectangle title(box.left + S(5), box.top + S(5), box.right - S(5), box.top + S(20));
        const bool first = j == 0, last = !input && j == columns - 1;
        if (title.Intersects(clip))
            Text(title, 12, first ? "HPF" : last ? "LPF" : std::to_string(j), first || last ? kTextAlignCentre
                                                                                             : kLeftMiddle);
        if (first) {
            caption(e.highPassType, 10, "Type", kCentreTop);
            caption(e.highPassFrequency, 10, "Frequency", kTextAlignCentre);
        } else if (last) {
            caption(e.lowPassType, 10, "Type", kCentreTop);
            caption(e.lowPassFrequency, 10, "Frequency", kTextAlignCentre);
        } else {
            const SBand& band = e.bands[j - 1];
            caption(band.type, 10, "Type", kCentreTop);
            caption(band.gain, 0, "Gain", kTextAlignCentre);
            caption(band.q, 0, width.c_str(), kTextAlignCentre);
            caption(band.frequency, 10, "Frequency", kTextAlignCentre);
        }
    }
}

void CLomaControlPanel::PaintDeq(const CRectangle& clip, int H)
{
    CGraphics& g = *m_graphics;
    const int M = S(6), K = S(8);
    const CRectangle graph = Rect(m_c.deqGraph);
    const CRectangle area(graph.left, graph.bottom + M, graph.right, H - M);
    if (area.Intersects(clip))
        DarkBox(g, area, S(5));
    const int D = (m_visibleSize.width - 2 * M - K) / 2;
    const std::string width = GetCore() && GetCore()->IsBandwidthDisplay() ? "BW" : "Q";
    const auto& set = m_c.deq[m_selected < Inputs() ? 0 : 1];
    for (int b = 0; b < kDeqBands; ++b) {
        const int hb = M + b * D;
        const CRectangle box(hb + S(5), area.top + S(25), hb + D - S(5), area.bottom - S(10));
        if (box.Intersects(clip))
            PaintInnerFrame(g, box, S(3));
        if (CRectangle(box.left + S(5), box.top + S(5), box.left + S(20), box.top + S(20)).Intersects(clip))
            Text(box, 12, std::to_string(b + 1), kTextAlignCentre);
        const SDeqBand& d = set[b];
        auto caption = [&](const CBaseControl* control, int dl, int dt, int dr, int db, const std::string& text) {
            const CRectangle r = Rect(control);
            const CRectangle at(r.left + dl, r.top + dt, r.right + dr, r.bottom + db);
            if (at.Intersects(clip))
                Text(at, 10, text, kTextAlignCentre);
        };
        const int left = -S(70);
        caption(d.maxEffect, left, 0, S(20) - S(70), 0, "Max Effect");
        caption(d.q, left, 0, left, 0, width);
        caption(d.frequency, left, 0, S(20) - S(70), 0, "Frequency");
        caption(d.threshold, left, 0, left, 0, "Threshold");
        caption(d.attack, left, 0, left, 0, "Attack");
        caption(d.release, left, 0, left, 0, "Release");
        caption(d.ratio, left, 0, left, 0, "Ratio");
        caption(d.type, -S(85), S(10), S(100) - S(85), -S(5), "Filter Type");
        caption(d.mode, -S(40), 0, -S(40), 0, "Mode");
    }
}
