// The rectangles of every control of every view, from the panel's size, the
// DPI and the device. Each 96-DPI constant is scaled on its own.
#include <algorithm>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/KnobControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/SelvaPresetControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/codec/ImageResource.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaPanel.h"
#include "devices/quenta/QuentaPanelLook.h"
#include "devices/shared/StripPanelLayout.h"

namespace {

int S(int n)
{
    return ScaleForDpi(n);
}

// Reads the control's present rectangle. Much of the layout feeds this size back into
// PlaceControl, so the control keeps the width it had and only its place changes.
int Width(const CBaseControl* control)
{
    return ControlBox(control).Width();
}

int Height(const CBaseControl* control)
{
    return ControlBox(control).Height();
}

// Keeps its size, its right edge at right.
void MoveRight(CBaseControl* control, int right, int top)
{
    MoveControl(control, right - Width(control), top);
}

// Centred on the line at the top, as wide and high as given.
void CentreSized(CBaseControl* control, int centre, int top, int width, int height)
{
    PlaceControl(control, centre - width / 2, top, centre - width / 2 + width, top + height);
}

// Pictures whose pixel size sets the size of a control or of a part of it. The numbers stand in
// kImages, the list the panel loads. S(SharedImageWidth(...)) treats the picture's pixels as
// 96-DPI units, so the control grows with the DPI.
constexpr int kFaderTrack = 4022;
constexpr int kFaderCap = 4029;
constexpr int kMuteImage = 4023;
constexpr int kPhaseImage = 4058;
constexpr int kAutoImage = 4061;
constexpr int kBypassAllImage = 4044;
constexpr int kBandBypassImage = 4101;

} // namespace

// Width of one strip when half of the outputs share the panel. At 96 DPI with 16 outputs and W =
// 1612 it is (1612 - 12) / 8 = 200. Fewer than two outputs give 0, which also keeps the division
// by Outputs() / 2 from dividing by zero.
int CQuentaControlPanel::ColumnWidth(int W) const
{
    // Signed, and held at 0 for a panel narrower than its margins.
    return Outputs() >= 2 ? std::max(W - S(12), 0) / (Outputs() / 2) : 0;
}

// Keeps the column width of the half views but places the channels side by side. For 16 channels
// and a client width of 1612 at 96 DPI this is 12 + 16 * 200 = 3212. The argument must be the
// visible width: passing 3212 back in would widen the columns again.
int CQuentaControlPanel::AllOutputsWidth(int clientWidth) const
{
    return S(12) + Channels() * ColumnWidth(clientWidth);
}

// Only the all-outputs view may grow beyond the requested width, and it never becomes narrower
// than requested. The height is taken as it comes.
CSizeValue CQuentaControlPanel::SetContentSize(const CSizeValue& requested)
{
    m_contentSize = requested;
    if (m_view == kAllOutputsView)
        m_contentSize.width = std::max(requested.width, AllOutputsWidth(requested.width));
    return m_contentSize;
}

// The header goes first because later steps read its rectangles: the output selectors hang from
// the system tab and the unlock button from the identify button. The groups of the other views are
// laid out too, whichever view is on.
void CQuentaControlPanel::OnSize(const CRectangle& client)
{
    const int W = client.Width();
    const int H = client.Height();
    LayoutHeader(W);
    LayoutStrips(W, H);
    LayoutEq(client, W, H);
    LayoutMatrix(W);
    LayoutSystem();
    LayoutPresets(H);
    LayoutReducedView(W, H);
    // Compared with the stored size before the base class receives the new one. Relayout passes
    // the stored size itself, so it moves controls without making the graphs compute again.
    if (W != m_visibleSize.width || H != m_visibleSize.height)
        InvalidateEqGraphs();
    CBaseControlPanel::OnSize(client);
    // A host lays the panel out when it shows it: the meters follow.
    m_device->NotePanelState(m_view, IsShownInWindow());
}

void CQuentaControlPanel::Relayout()
{
    OnSize(CRectangle(0, 0, m_visibleSize.width, m_visibleSize.height));
}

void CQuentaControlPanel::LayoutHeader(int W)
{
    const int32_t model = m_device->GetModelCode();
    const int logoImage = static_cast<int>(QuentaPanelLook::Logo().Pick(model));
    const int pictureWidth = SharedImageWidth(logoImage);
    const int logoWidth = S(100);
    // The logo is 100 units wide and its height follows the picture's proportions: a 400 by 120
    // picture gives 100 by 30 at 96 DPI. A picture without width gives height 0 instead of a
    // division by zero.
    const int logoHeight = pictureWidth > 0 ? logoWidth * SharedImageHeight(logoImage) / pictureWidth : 0;
    const int logoTop = CDSPDevice::IsVellBrandModel(model) ? 0 : S(6);
    PlaceControl(m_c.logo, S(6), logoTop, S(6) + logoWidth, logoTop + logoHeight);
    const int logoRight = S(6) + logoWidth;

    const int nameHeight = Height(m_c.deviceName);
    // The name field takes the space between the logo and the identify button, leaving 5 units to
    // the button. Both keep their own width or height, which is why these are read before the
    // rectangles are replaced.
    PlaceControl(m_c.deviceName, logoRight + S(5), S(4), W - Width(m_c.identify) - S(11), S(4) + nameHeight);
    PlaceControl(m_c.identify, W - S(6) - Width(m_c.identify), S(4), W - S(6), nameHeight + S(3));

    const int tabTop = ControlBox(m_c.deviceName).bottom + S(2);
    int x = logoRight + S(7);
    // Places one tab and moves x past it. A tab that is not passed in uses no space, so the next
    // one closes up to the left.
    auto row = [&](CBaseControl* tab) {
        MoveControl(tab, x, tabTop);
        x += Width(tab) + S(5);
    };
    if (!R(0x20))
        row(m_c.matrixTab);
    if (!R(0x8))
        row(m_c.eqTab);
    for (CBaseControl* tab : {m_c.outputs1To8Tab, m_c.outputs9To16Tab, m_c.presetsTab, m_c.systemTab})
        row(tab);
    // Linking and global EQ share one place: the same right edge and the same top.
    MoveRight(m_c.linking, W - S(8), tabTop);
    MoveRight(m_c.globalEq, W - S(8), tabTop);

    const int systemRight = ControlBox(m_c.systemTab).right;
    const int presetTop = ControlBox(m_c.linking).bottom;
    const int textHeight = Height(m_c.presetText);
    // The two texts stack right of the system tab, meeting at the bottom of the linking button.
    // The status text stops short of that button, while the preset text below it can run on to the
    // margin.
    PlaceControl(m_c.presetText, systemRight + S(5), presetTop, W - S(8), presetTop + textHeight);
    PlaceControl(m_c.statusText, systemRight + S(5), presetTop - textHeight, ControlBox(m_c.linking).left - S(2),
                 presetTop);
}

void CQuentaControlPanel::LayoutStrips(int W, int H)
{
    const int Wc = ColumnWidth(W);
    if (Outputs() < 2)
        return;
    const int trackWidth = S(SharedImageWidth(kFaderTrack));
    const int capWidth = S(SharedImageWidth(kFaderCap));
    const int capHeight = S(SharedImageHeight(kFaderCap));
    for (int i = 0; i < Channels(); ++i) {
        SStrip& s = m_c.strips[i];
        SLimiter& l = m_c.limiters[i];
        // Column within the view. With 16 channels, channel 8 stands in column 8 when the view
        // starts at the first output, but in column 0 of the second half view.
        const int c = m_view == kAllOutputsView || m_view == kOutputs1To8View ? i : i - Channels() / 2;
        const int X = S(6) + c * Wc;
        const int Xc = X + Wc / 2;
        const bool stripView = m_view == kOutputs1To8View || m_view == kOutputs9To16View;

        // From here down to the delay each control takes its top from the bottom of the one above,
        // so the order of these calls matters and a change of one height shifts what follows.
        CentreSized(l.automatic, Xc, S(70) + S(40), S(SharedImageWidth(kAutoImage)),
                    S(SharedImageHeight(kAutoImage)));
        // The strip views put the threshold below the automatic button; the all-outputs view
        // starts it at the height where that button begins. In other views it keeps its last top,
        // and the chain below follows from there.
        if (stripView)
            CentreControl(l.threshold, Xc, ControlBox(l.automatic).bottom + S(30));
        else if (m_view == kAllOutputsView)
            CentreControl(l.threshold, Xc, S(110));
        CentreControl(l.attack, Xc, ControlBox(l.threshold).bottom + S(20));
        CentreControl(l.multiplierA, Xc, ControlBox(l.attack).bottom + S(20));
        CentreControl(l.knee, Xc, ControlBox(l.multiplierA).bottom + S(35));
        CentreControl(l.multiplierB, Xc, ControlBox(l.knee).bottom + S(25));
        CentreControl(s.eqThumb, Xc, ControlBox(l.multiplierB).bottom + S(20));
        const int phaseTop = ControlBox(s.eqThumb).bottom + S(5);
        CentreSized(s.phase, Xc, phaseTop, Width(s.phase), S(SharedImageHeight(kPhaseImage)));
        CentreControl(s.delay, Xc, ControlBox(s.phase).bottom + S(15));

        // The lower part is built upwards from the panel's bottom edge: mute, then the gain text 5
        // units above it. The name goes below mute.
        const int muteTop = H - S(40);
        CentreSized(s.mute, Xc, muteTop, Width(s.mute), S(SharedImageHeight(kMuteImage)));
        const int gainBottom = muteTop - S(5);
        CentreSized(s.gainText, Xc, gainBottom - Height(s.gainText), Width(s.gainText), Height(s.gainText));
        PlaceControl(s.name, X + S(4), ControlBox(s.mute).bottom + S(4), X + Wc - S(4),
                     ControlBox(s.mute).bottom + S(4) + Height(s.name));

        const int gainTop = ControlBox(s.gainText).top;
        // In the strip views the fader fills what is left between the delay and the gain text, so
        // it stretches with the panel. In the all-outputs view its height is fixed, measured up
        // from the gain text.
        if (stripView)
            PlaceControl(s.fader, Xc - capWidth / 2, ControlBox(s.delay).bottom + S(5), Xc + trackWidth / 2,
                         gainTop - S(5));
        else if (m_view == kAllOutputsView)
            PlaceControl(s.fader, Xc - capWidth / 2, gainTop - S(320) - capHeight, Xc + trackWidth / 2,
                         gainTop - S(5));
        const CRectangle fader = ControlBox(s.fader);
        const int meterWidth = Width(s.stripMeter);
        // The meter starts half a cap plus a third of the remaining height below the fader's top.
        // At 96 DPI, a fader 240 high with a cap 30 high puts it 15 + 70 = 85 down, and it ends 15
        // above the fader's bottom.
        const int meterTop = fader.top + capHeight / 2 + (fader.Height() - SharedImageHeight(kFaderCap)) / 3;
        PlaceControl(s.stripMeter, X + S(10), meterTop, X + S(10) + meterWidth, fader.bottom - capHeight / 2);
        // The limiter's meter takes the space between the delay and the top of the strip meter, so
        // meterTop must be known first.
        PlaceControl(l.stripMeter, X + S(10), ControlBox(s.delay).bottom + S(20), X + S(10) + meterWidth,
                     meterTop - S(20));
    }

    // The output selectors of the EQ view, right-aligned under the tab row.
    const int N = Channels();
    const int selectTop = ControlBox(m_c.systemTab).top + S(40);
    for (int i = 0; i < N; ++i) {
        SStrip& s = m_c.strips[i];
        // Counted from the right edge: each selector is 25 wide with a gap of 5. With N = 16 and W
        // = 1612 at 96 DPI, the last one ends at 1606, the one before at 1576 and the first at
        // 1156.
        const int right = W - S(6) - S(25 * (N - 1 - i)) - S(5 * (N - 1 - i));
        PlaceControl(s.select, right - S(25), selectTop, right, ControlBox(m_c.systemTab).top + S(60));
        const CRectangle select = ControlBox(s.select);
        PlaceControl(s.linkedNames, S(16), select.top - S(3), select.left - S(20), select.bottom + S(3));
    }
}

// Divides the width into 18 columns: 0 for the high pass, 1 to 16 for the bands and 17 for the low
// pass. W = 1812 at 96 DPI gives columns of 100. PaintEq repeats this sum for its boxes, so both
// must change together. The outputs' editors lie on top of each other in the same places.
void CQuentaControlPanel::LayoutEq(const CRectangle& client, int W, int H)
{
    // Signed, and held at 0 for a panel narrower than its margins.
    const int B = std::max(W - S(12), 0) / 18;
    const int bypassWidth = S(SharedImageWidth(kBandBypassImage));
    const int bypassHeight = S(SharedImageHeight(kBandBypassImage));
    const int allWidth = S(SharedImageWidth(kBypassAllImage));
    const int allHeight = S(SharedImageHeight(kBypassAllImage));
    for (int j = 0; j < Outputs(); ++j) {
        SEqEditor& e = m_c.eq[j];
        auto column = [&](int k, int& left, int& centre) {
            left = S(6) + k * B;
            centre = left + B / 2;
        };
        int left = 0, centre = 0;
        for (int b = 0; b < kBands; ++b) {
            SBand& band = e.bands[b];
            column(b + 1, left, centre);
            PlaceControl(band.type, centre - S(30) / 2, H - S(152), centre - S(30) / 2 + S(30), H - S(122));
            PlaceControl(band.gain, left + S(5), H - S(109), left + B - S(5), H - S(94));
            PlaceControl(band.q, left + S(5), H - S(81), left + B - S(5), H - S(66));
            PlaceControl(band.frequency, left + S(5), H - S(53), left + B - S(5), H - S(38));
            PlaceControl(band.bypass, centre - bypassWidth / 2, H - S(35), centre - bypassWidth / 2 + bypassWidth,
                         H - S(35) + bypassHeight);
        }
        auto xover = [&](int k, CBaseControl* type, CBaseControl* frequency) {
            column(k, left, centre);
            PlaceControl(type, centre - S(38) / 2, H - S(120), centre - S(38) / 2 + S(38), H - S(80));
            PlaceControl(frequency, left + S(5), H - S(53), left + B - S(5), H - S(38));
        };
        xover(0, e.highPassType, e.highPassFrequency);
        xover(17, e.lowPassType, e.lowPassFrequency);
        // Uses the centre that the xover call for column 17 has just left behind, so it must
        // follow that call directly.
        PlaceControl(e.lowPassBypass, centre - bypassWidth / 2, H - S(35), centre - bypassWidth / 2 + bypassWidth,
                     H - S(35) + bypassHeight);

        PlaceControl(e.graph, S(6), S(110), client.right - S(6), H - S(206));
        PlaceControl(e.bypassAll, client.right - S(12) - allWidth, H - S(202), client.right - S(12),
                     H - S(202) + allHeight);
        PlaceControl(e.forceFlat, S(12), H - S(202), S(12) + allWidth, H - S(202) + allHeight);
        // The gain field stands to the right of the flat button and therefore needs that button's
        // new rectangle.
        MoveControl(m_c.eqGain[j], ControlBox(e.forceFlat).right + S(100), H - S(202));
    }
}

// One column for the input gains and one for each output: 16 outputs and W = 1750 give 1700 / 17 =
// 100 at 96 DPI. PaintMatrix works out the same width for its frames.
void CQuentaControlPanel::LayoutMatrix(int W)
{
    // Signed, and held at 0 for a panel narrower than its margin.
    const int Cm = std::max(W - S(50), 0) / (Outputs() + 1);
    for (int r = 0; r < Outputs(); ++r) {
        auto place = [&](const SCrossPoint& x, int k) {
            const int centre = S(50) + k * Cm + Cm / 2;
            // Row pitch is knob, 7 units and text. With a knob 30 high and a text 14 high, row 0
            // ends at 120 + 30 + 5 + 14 = 169 and row 1 starts at 171.
            const int top = S(120) + r * (Height(x.knob) + S(7) + Height(x.text));
            CentreControl(x.knob, centre, top);
            CentreControl(x.text, centre, ControlBox(x.knob).bottom + S(5));
        };
        place(m_c.inputGains[r], 0);
        for (int m = 0; m < Outputs(); ++m)
            place(m_c.matrix[r][m], m + 1);
    }
}

void CQuentaControlPanel::LayoutSystem()
{
    MoveControl(m_c.lock, S(16), S(215));
    const CRectangle lock = ControlBox(m_c.lock);
    PlaceControl(m_c.upgradeFirmware, S(16), lock.bottom + S(10), S(16) + lock.Width(),
                 lock.bottom + S(10) + Height(m_c.upgradeFirmware));
    // The gap of 70 holds the GPIO title, which PaintSystem places just above the first row.
    const int first = ControlBox(m_c.upgradeFirmware).bottom + S(70);
    for (int k = 0; k < kGpios; ++k) {
        SGpio& g = m_c.gpios[k];
        MoveControl(g.function, S(31), first + S(30) * k);
        const CRectangle function = ControlBox(g.function);
        PlaceControl(g.preset, function.right + S(25), function.top, function.right + S(25) + Width(g.preset),
                     function.bottom);
    }
}

void CQuentaControlPanel::LayoutPresets(int H)
{
    MoveControl(m_c.store, S(12), S(100));
    MoveControl(m_c.recall, ControlBox(m_c.store).right + S(20), S(100));
    MoveControl(m_c.rename, ControlBox(m_c.recall).right + S(20), S(100));
    MoveControl(m_c.deletePreset, ControlBox(m_c.rename).right + S(20), S(100));
    // The gap above the list leaves room for the turned column headings that PaintPresets draws
    // upwards from the list's top.
    const int listTop = ControlBox(m_c.store).bottom + S(80);
    PlaceControl(m_c.presetList, S(12), listTop, S(12) + Width(m_c.presetList), H - S(20));
    // The right-hand buttons start at 418, inside the panels that PaintPresets frames from 412.
    // The two rows at 100 and 186 belong to the upper and the lower panel.
    MoveControl(m_c.savePresetFile, S(418), S(100));
    MoveControl(m_c.openPresetFile, ControlBox(m_c.savePresetFile).right + S(20), S(100));
    MoveControl(m_c.reset, ControlBox(m_c.openPresetFile).right + S(20), S(100));
    MoveControl(m_c.saveLibrary, S(418), S(186));
    MoveControl(m_c.openLibrary, ControlBox(m_c.saveLibrary).right + S(20), S(186));
}

void CQuentaControlPanel::LayoutReducedView(int W, int H)
{
    const int knobWidth = Width(m_c.volumeKnob);
    const int knobHeight = Height(m_c.volumeKnob);
    PlaceControl(m_c.volumeKnob, (W - knobWidth) / 2, H / 2 - knobHeight, (W - knobWidth) / 2 + knobWidth, H / 2);
    CentreControl(m_c.volumeText, W / 2, H / 2 + S(40));
    for (int k = 0; k < kReducedPresets; ++k) {
        CButtonControl* button = m_c.reducedPresets[k];
        // The button texts are taken from the device on each layout, so a changed name shows here
        // after the next one.
        MoveControl(button, S(12), S(100) + k * (Height(button) + S(10)));
        // Preset k+1 counts from 1; its slot from 0.
        button->SetText(m_device->GetPresetName(k));
    }
    const CRectangle identify = ControlBox(m_c.identify);
    PlaceControl(m_c.unlock, W - S(6) - identify.Width(), identify.bottom + S(5), W - S(6),
                 identify.bottom + S(5) + Height(m_c.deviceName));
    // Without outputs there are no meters to place, and the width below would be divided by zero.
    if (Outputs() < 1)
        return;
    const int Cq = std::max(W - S(12), 0) / Outputs();
    for (int q = 0; q < Outputs(); ++q) {
        CMeterControl* meter = m_c.reducedMeters[q];
        const int centre = S(6) + q * Cq + Cq / 2;
        PlaceControl(meter, centre - Width(meter) / 2, H / 2 + S(100), centre - Width(meter) / 2 + Width(meter),
                     H - S(80));
    }
}
