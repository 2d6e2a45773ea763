// The rectangles of every control of every view, from the panel's size, the
// DPI and the model: arithmetic only, each 96-DPI constant scaled on its own.
#include <algorithm>

#include "controls/BaseControl.h"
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
#include "controls/LomaPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/ImageResource.h"
#include "core/system/DSPDevice.h"
#include "devices/loma/LomaControlPanel.h"
#include "devices/loma/LomaDevice.h"
#include "devices/loma/LomaPanelLook.h"
#include "devices/shared/StripPanelLayout.h"

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

// Half of a picture's size, scaled: n x DPI / 192.
int HalfScaled(int n)
{
    return n * GetScreenDpi() / 192;
}

constexpr int kFaderCapInput = 4022;
constexpr int kFaderCapOutput = 4029;
constexpr int kMuteImage = 4024;
constexpr int kPhaseImage = 4059;
constexpr int kAutoImage = 4061;
constexpr int kBypassImage = 4044;

int Top(const CBaseControl* c)
{
    return ControlBox(c).top;
}
int Bottom(const CBaseControl* c)
{
    return ControlBox(c).bottom;
}
int Height(const CBaseControl* c)
{
    return ControlBox(c).Height();
}
int Width(const CBaseControl* c)
{
    return ControlBox(c).Width();
}

// Centred on the line, from top to its own height below.
void Centre(CBaseControl* control, int centre, int top)
{
    const int w = Width(control);
    PlaceControl(control, centre - w / 2, top, centre - w / 2 + w, top + Height(control));
}
void CentreTo(CBaseControl* control, int centre, int top, int bottom)
{
    const int w = Width(control);
    PlaceControl(control, centre - w / 2, top, centre - w / 2 + w, bottom);
}

} // namespace

int CLomaControlPanel::StripPitch(int W) const
{
    return Channels() > 0 ? std::max(W - S(400) - 2 * S(6) - S(8), 0) / Channels() : 0;
}

void CLomaControlPanel::OnSize(const CRectangle& client)
{
    const int W = client.right;
    const int H = client.bottom;
    const int P = StripPitch(W);
    LayoutHeader(client, W, P);
    LayoutStrips(H, P);
    LayoutEq(W, H);
    LayoutDeq(W, H);
    LayoutRightArea(W, H, P);
    CBaseControlPanel::OnSize(client);
}

void CLomaControlPanel::LayoutHeader(const CRectangle& client, int W, int P)
{
    const int32_t model = m_device->GetModelCode();
    const int M = S(6), G = S(5), K = S(8);

    const CImageResource* picture = GetSharedImage(static_cast<int>(LomaPanelLook().logoImage.Pick(model)));
    const int pictureWidth = picture ? picture->GetWidth() : 0;
    const int pictureHeight = picture ? picture->GetHeight() : 0;
    const bool productLine = CDSPDevice::IsQuorvaleBrandModel(model);
    int bw = model == 205 ? S(200) : S(100);
    if (productLine)
        bw = S(pictureWidth);
    const int bh = pictureWidth > 0
                       ? static_cast<int>(static_cast<float>(pictureHeight) * static_cast<float>(bw) /
                                          static_cast<float>(pictureWidth))
                       : 0;
    int top = client.top;
    if (!CDSPDevice::IsVellBrandModel(model))
        top += M;
    if (productLine)
        top += S(15);
    PlaceControl(m_c.logo, M, top, M + bw, top + bh);

    const int idWidth = Width(m_c.identify);
    const int nameLeft = S(3) + Inputs() * P + K + M;
    PlaceControl(m_c.deviceName, nameLeft, M, W - idWidth - G - M, M + Height(m_c.deviceName));
    PlaceControl(m_c.identify, W - M - idWidth, M, W - M, M + Height(m_c.identify));
    const int linkTop = Bottom(m_c.identify) + M;
    PlaceControl(m_c.linking, W - M - Width(m_c.linking), linkTop, W - M, linkTop + Height(m_c.linking));

    const int R0 = Channels() * P + 2 * K + 2 * M;
    const int row = Bottom(m_c.deviceName);
    MoveControl(m_c.mixerView, R0 - S(2), row);
    MoveControl(m_c.eqView, ControlBox(m_c.mixerView).right + G, row);
    MoveControl(m_c.deqView, ControlBox(m_c.eqView).right + G, row);
    const int presetTop = Bottom(m_c.mixerView) + S(15);
    PlaceControl(m_c.presetName, ControlBox(m_c.mixerView).left, presetTop, W - S(2) - M,
                 presetTop + Height(m_c.presetName));

    const int eqRight = ControlBox(m_c.eqView).right;
    for (int c = 0; c < Channels(); ++c) {
        const int left = eqRight + (c < Inputs() ? S(20) : S(30)) + c * S(30);
        PlaceControl(m_c.strips[c].select, left, row, left + S(25), row + S(20));
    }
}

void CLomaControlPanel::LayoutStrips(int H, int P)
{
    const int M = S(6), G = S(5), K = S(8), E = S(80);
    const int Ph = P / 2, Pr = P - Ph;
    const int halfCap = HalfScaled(SharedImageWidth(kFaderCapInput));

    for (int c = 0; c < Channels(); ++c) {
        const bool input = c < Inputs();
        const int xL = input ? M + c * P : M + K + c * P;
        const int xC = xL + Ph;
        SStrip& s = m_c.strips[c];
        int above = 0;
        if (input) {
            SCompressor& k = m_c.compressors[c];
            Centre(k.graph, xC, S(30) + E);
            Centre(k.threshold, xC, Bottom(k.graph) + S(28));
            Centre(k.attack, xC, Bottom(k.threshold) + S(20));
            Centre(k.release, xC, Bottom(k.attack) + S(20));
            Centre(k.ratio, xC, Bottom(k.release) + S(20));
            Centre(k.knee, xC, Bottom(k.ratio) + S(20));
            above = Bottom(k.knee) + S(25);
        } else {
            const int o = c - Inputs();
            SLimiter& l = m_c.limiters[o];
            const int halfAuto = HalfScaled(SharedImageWidth(kAutoImage));
            const int autoTop = Top(m_c.mixerView) + S(25);
            PlaceControl(l.automatic, xC - halfAuto, autoTop, xC + halfAuto,
                         autoTop + S(SharedImageHeight(kAutoImage)));
            int previous = Bottom(l.automatic);
            for (CBaseControl* box : {static_cast<CBaseControl*>(l.threshold), static_cast<CBaseControl*>(l.attack),
                                      static_cast<CBaseControl*>(l.multiplierA), static_cast<CBaseControl*>(l.knee),
                                      static_cast<CBaseControl*>(l.multiplierB)}) {
                Centre(box, xC, previous + S(12));
                previous = Bottom(box);
            }
            const int limiterBottom = previous;
            for (int i = 0; i < Inputs(); ++i) {
                SCrossPoint& x = m_c.matrix[i][o];
                Centre(x.knob, xC, limiterBottom + S(20) + i * (Height(x.knob) + Height(x.text) + S(17)));
                Centre(x.text, xC, Bottom(x.knob) + S(10));
                previous = Bottom(x.text);
            }
            above = previous + S(15);
        }
        Centre(s.eqThumb, xC, above);
        CentreTo(s.phase, xC, Bottom(s.eqThumb) + G, Bottom(s.eqThumb) + G + S(SharedImageHeight(kPhaseImage)));
        Centre(s.delay, xC, Bottom(s.phase) + S(15));

        const int muteTop = H - S(40);
        CentreTo(s.mute, xC, muteTop, muteTop + S(SharedImageHeight(kMuteImage)));
        const int gainHeight = Height(s.gainText);
        CentreTo(s.gainText, xC, muteTop - G - gainHeight, muteTop - G);
        const int faderTop = Bottom(s.delay) + G;
        const int faderBottom = Top(s.gainText) - G;
        PlaceControl(s.fader, xL + Ph - halfCap, faderTop, xL + Pr + halfCap, faderBottom);

        const int capHeight = SharedImageHeight(input ? kFaderCapInput : kFaderCapOutput);
        const int halfCapHeight = HalfScaled(capHeight);
        const int meterLeft = xL + S(3);
        const int meterWidth = Width(s.stripMeter);
        const int faderTopNow = Top(s.fader);
        PlaceControl(s.stripMeter, meterLeft,
                     faderTopNow + (Height(s.fader) - capHeight) / 3 + halfCapHeight, meterLeft + meterWidth,
                     Bottom(s.fader) - halfCapHeight);
        PlaceControl(s.name, xL + S(4), Bottom(s.mute) + G, xL + P - S(4), Bottom(s.mute) + G + Height(s.name));
        if (!input) {
            CBaseControl* reduction = m_c.limiters[c - Inputs()].stripMeter;
            const int w = Width(reduction);
            PlaceControl(reduction, meterLeft, Bottom(s.delay) + S(20), meterLeft + w, Top(s.stripMeter) - S(20));
        }
    }
}

void CLomaControlPanel::LayoutEq(int W, int H)
{
    const int M = S(6), K = S(8), E = S(80);
    const int A = std::max(W - 2 * M - K, 0);
    const int halfBypass = HalfScaled(SharedImageWidth(kBypassImage));
    const int bypassHeight = S(SharedImageHeight(kBypassImage));
    for (int c = 0; c < Channels(); ++c) {
        const bool input = c < Inputs();
        SEqEditor& e = m_c.eq[c];
        PlaceControl(e.graph, M, E, W - M, H - S(200) - M);
        const int Q = input ? A / 7 : A / 10;
        auto x = [&](int j) { return M + j * Q; };
        auto centre = [&](int j) { return x(j) + Q / 2; };
        auto slope = [&](CBaseControl* control, int j) {
            PlaceControl(control, centre(j) - S(30), H - S(140), centre(j) + S(30), H - S(80));
        };
        auto box = [&](CBaseControl* control, int j, int top, int bottom) {
            PlaceControl(control, x(j) + S(15), H - S(top), x(j) + Q - S(15), H - S(bottom));
        };
        auto bypass = [&](CBaseControl* control, int j) {
            PlaceControl(control, centre(j) - halfBypass, H - S(45), centre(j) + halfBypass, H - S(45) + bypassHeight);
        };
        slope(e.highPassType, 0);
        box(e.highPassFrequency, 0, 65, 50);
        bypass(e.highPassBypass, 0);
        const int bands = input ? kInputBands : kOutputBands;
        for (int b = 0; b < bands; ++b) {
            const int j = b + 1;
            SBand& band = e.bands[b];
            PlaceControl(band.type, centre(j) - S(15), H - S(170), centre(j) + S(15), H - S(140));
            box(band.gain, j, 125, 110);
            box(band.q, j, 95, 80);
            box(band.frequency, j, 65, 50);
            bypass(band.bypass, j);
        }
        if (!input) {
            const int j = bands + 1;
            slope(e.lowPassType, j);
            box(e.lowPassFrequency, j, 65, 50);
            bypass(e.lowPassBypass, j);
        }
    }
}

void CLomaControlPanel::LayoutDeq(int W, int H)
{
    const int M = S(6), K = S(8), E = S(80);
    const int D = (W - 2 * M - K) / 2;
    PlaceControl(m_c.deqGraph, M, E, W - M, H - S(200) - M);
    for (int b = 0; b < kDeqBands; ++b) {
        const int hb = M + b * D;
        const int g = hb + D - S(110);
        const int x0 = hb + S(20);
        const int m = x0 + (g - 2 * M - x0) / 2;
        const int cx = m + (g - M - m) / 2;
        for (auto& set : m_c.deq) {
            SDeqBand& d = set[b];
            PlaceControl(d.type, hb + D - S(50), H - S(155), hb + D - S(20), H - S(125));
            PlaceControl(d.dynamics, g, H - S(115), hb + D - S(20), H - S(25));
            PlaceControl(d.threshold, x0, H - S(115), m - M, H - S(100));
            PlaceControl(d.attack, x0, H - S(90), m - M, H - S(75));
            PlaceControl(d.release, x0, H - S(65), m - M, H - S(50));
            PlaceControl(d.ratio, x0, H - S(40), m - M, H - S(25));
            PlaceControl(d.maxEffect, m + M, H - S(115), g - 2 * M, H - S(100));
            PlaceControl(d.frequency, m + M, H - S(90), g - 2 * M, H - S(75));
            PlaceControl(d.q, m + M, H - S(65), g - 2 * M, H - S(50));
            PlaceControl(d.enable, cx - S(50) / 2, H - S(43), cx + S(50) / 2, H - S(43) + S(20));
            PlaceControl(d.mode, x0 + M, H - S(145), x0 + S(120), H - S(130));
        }
    }
}

void CLomaControlPanel::LayoutRightArea(int W, int H, int P)
{
    const int M = S(6), K = S(8), E = S(80);
    const int R0 = Channels() * P + 2 * K + 2 * M;
    const int upgradeWidth = Width(m_c.upgradeFirmware);
    PlaceControl(m_c.upgradeFirmware, W - 2 * M - upgradeWidth, M + E, W - 2 * M,
                 M + E + Height(m_c.upgradeFirmware));
    MoveControl(m_c.savePresetFile, R0 + S(120), E + S(100) + 3 * K);
    MoveControl(m_c.openPresetFile, ControlBox(m_c.savePresetFile).right + K, Top(m_c.savePresetFile));
    MoveControl(m_c.saveLibrary, R0 + S(120), Bottom(m_c.savePresetFile) + 2 * K);
    MoveControl(m_c.openLibrary, ControlBox(m_c.saveLibrary).right + K, Top(m_c.saveLibrary));
    int left = R0;
    for (CBaseControl* button : {m_c.store, m_c.recall, m_c.deletePreset, m_c.rename}) {
        MoveControl(button, left, S(327));
        left = ControlBox(button).right + S(20);
    }
    PlaceControl(m_c.presetList, R0, Bottom(m_c.rename) + S(25), W - 2 * M, H - 2 * M);
}
