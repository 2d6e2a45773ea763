// Which controls each view shows, the device's access rules over them, the
// output selection, the tab orders, the graph invalidations and the right
// click.
#include <algorithm>
#include <initializer_list>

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
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaPanel.h"
#include "platform/InputCodes.h"
#include "platform/Surface.h"

namespace {

// The access bits that hide the panel's controls.
namespace Hide {
constexpr uint32_t kGains = 0x2;
constexpr uint32_t kEq = 0x8;
constexpr uint32_t kMatrix = 0x20;
constexpr uint32_t kDelay = 0x80;
constexpr uint32_t kLimiter = 0x200;
constexpr uint32_t kPolarity = 0x400;
constexpr uint32_t kMute = 0x1000;
constexpr uint32_t kPresetStore = 0x2000;
constexpr uint32_t kPresetRecall = 0x4000;
constexpr uint32_t kLinking = 0x8000;
constexpr uint32_t kFiles = 0x10000;
} // namespace Hide

// The list and vector overloads end up here, so a null pointer for a control that wasn't built is
// skipped in all three.
void Show(CBaseControl* control, bool show)
{
    if (control)
        control->SetVisible(show);
}

void Show(std::initializer_list<CBaseControl*> controls, bool show)
{
    for (CBaseControl* control : controls)
        Show(control, show);
}

void Show(const std::vector<CBaseControl*>& controls, bool show)
{
    for (CBaseControl* control : controls)
        Show(control, show);
}

// The list index of a view, -1 for a number outside them.
int ListOf(int view)
{
    // Views 0 to 6 use their own number as list index, while the reduced view, number 35, takes
    // list 7.
    if (view >= 0 && view <= CQuentaControlPanel::kAllOutputsView)
        return view;
    return view == CQuentaControlPanel::kReducedView ? 7 : -1;
}

// The groups each view hides, in order, before it shows its own.
struct SViewSwitch {
    int view;
    int hidden[7];
};
// Each row names the seven groups other than its own view, so a view added here must also go into
// every other row, and hidden[] must grow with it.
constexpr SViewSwitch kSwitches[] = {
    {0, {2, 4, 5, 6, 3, 1, 35}}, {1, {2, 4, 5, 6, 3, 0, 35}}, {2, {0, 1, 4, 5, 6, 3, 35}},
    {3, {0, 1, 4, 5, 2, 6, 35}}, {4, {0, 1, 2, 5, 6, 3, 35}}, {5, {0, 1, 2, 4, 6, 3, 35}},
    {6, {0, 1, 2, 4, 5, 3, 35}}, {35, {0, 1, 2, 4, 5, 3, 6}},
};

} // namespace

bool CQuentaControlPanel::R(uint32_t bit)
{
    return m_device->IsAccessRestricted(bit);
}

// An unknown view gives a reference to a shared empty list, so the caller can iterate without a
// check and the reference stays valid.
const std::vector<CBaseControl*>& CQuentaControlPanel::GetViewList(int view) const
{
    static const std::vector<CBaseControl*> none;
    const int list = ListOf(view);
    return list < 0 ? none : m_viewLists[list];
}

// Switches the panel to a view. An unknown number still clears the tab order and is stored in
// m_view, but the visible groups, m_drawn and the device's note of the panel stay as they were.
void CQuentaControlPanel::SetView(int view)
{
    BuildTabOrder(view);
    m_view = view;
    const int list = ListOf(view);
    if (list < 0)
        return;
    if (view == kOutputs1To8View || view == kOutputs9To16View || view == kAllOutputsView || view == kReducedView)
        OnSize(CRectangle(0, 0, m_visibleSize.width, m_visibleSize.height));
    for (const SViewSwitch& s : kSwitches) {
        if (s.view != view)
            continue;
        // Hiding has to come first because groups share controls such as the tabs. For view 0,
        // hiding view 1 turns the tabs off and ShowGroup(0, true) brings them back; the reverse
        // order would leave them hidden.
        for (int hidden : s.hidden)
            ShowGroup(hidden, false);
        ShowGroup(view, true);
    }
    // m_drawn points into m_viewLists and owns nothing, so the lists must outlive it and stay in
    // place.
    m_drawn = &m_viewLists[list];
    // View 6 is wider than the others: a surface already built follows it.
    if (m_surface && SetContentSize(m_visibleSize).width != m_surface->GetWidth())
        RebuildSurface(m_visibleSize.width, m_visibleSize.height);
    m_device->NotePanelState(m_view, IsShownInWindow());
}

void CQuentaControlPanel::ShowGroup(int view, bool show)
{
    switch (view) {
    case kOutputs1To8View: ShowOutputs1To8Controls(show); break;
    case kOutputs9To16View: ShowOutputs9To16Controls(show); break;
    case kEqView: ShowEqControls(show); break;
    case kMatrixView: ShowMatrixControls(show); break;
    case kPresetsView: ShowPresetControls(show); break;
    case kSystemView: ShowSystemControls(show); break;
    case kAllOutputsView: ShowAllOutputsControls(show); break;
    case kReducedView: ShowReducedViewControls(show); break;
    default: break;
    }
}

// An output outside the range is ignored and the old selection kept. Only the tab order follows at
// once; ShowEqControls picks the visible editor from m_selected when it next runs.
void CQuentaControlPanel::SelectOutput(int output)
{
    if (output < 0 || output >= Outputs())
        return;
    m_selected = output;
    BuildTabOrder(m_view);
}

// --- The group operations ------------------------------------------------------

void CQuentaControlPanel::ShowTabs(bool show)
{
    Show({m_c.outputs1To8Tab, m_c.outputs9To16Tab, m_c.presetsTab, m_c.systemTab}, show);
    Show(m_c.eqTab, show && !R(Hide::kEq));
    Show(m_c.matrixTab, show && !R(Hide::kMatrix));
}

// Switches one half of the strips in two passes: the view's whole list first, then the controls
// under access rules. The second pass must come last, since the first makes every listed control
// visible regardless of access.
void CQuentaControlPanel::ShowStripHalf(int view, bool show)
{
    Show(m_viewLists[view], show);
    if (Outputs() >= 2) {
        // With 16 outputs the first view covers strips 0 to 7 and the second 8 to 15.
        const int first = view == kOutputs1To8View ? 0 : Outputs() / 2;
        const int last = view == kOutputs1To8View ? Outputs() / 2 : Outputs();
        for (int i = first; i < last; ++i) {
            const SStrip& s = m_c.strips[i];
            const SLimiter& l = m_c.limiters[i];
            Show({l.automatic, l.threshold, l.attack, l.multiplierA, l.knee, l.multiplierB},
                 show && !R(Hide::kLimiter));
            Show(s.mute, show && !R(Hide::kMute));
            Show(s.phase, show && !R(Hide::kPolarity));
            Show({s.gainText, s.fader}, show && !R(Hide::kGains));
            Show(s.delay, show && !R(Hide::kDelay));
            Show(s.eqThumb, show && !R(Hide::kEq));
        }
    }
    Show(m_c.linking, show && !R(Hide::kLinking));
    ShowTabs(show);
}

void CQuentaControlPanel::ShowOutputs1To8Controls(bool show)
{
    ShowStripHalf(kOutputs1To8View, show);
}

void CQuentaControlPanel::ShowOutputs9To16Controls(bool show)
{
    ShowStripHalf(kOutputs9To16View, show);
}

void CQuentaControlPanel::ShowEqControls(bool show)
{
    Show(m_viewLists[kEqView], show);
    for (int i = 0; i < Channels(); ++i) {
        const SStrip& s = m_c.strips[i];
        Show(s.select, show && !R(Hide::kEq));
        Show(s.linkedNames, show && i == m_selected && !R(Hide::kEq));
    }
    // The list pass above shows whatever editors the list holds, so this loop leaves on just the
    // selected output's. With no valid selection, every editor ends up hidden.
    for (int i = 0; i < Outputs(); ++i) {
        const bool on = show && i == m_selected;
        const SEqEditor& e = m_c.eq[i];
        for (const SBand& b : e.bands)
            Show({b.type, b.gain, b.q, b.frequency, b.bypass}, on);
        Show({e.graph, e.highPassType, e.lowPassType, e.highPassFrequency, e.lowPassFrequency, e.lowPassBypass,
              m_c.eqGain[i], e.bypassAll, e.forceFlat},
             on);
    }
    // The matrix and reduced views share some of these controls, and hiding those groups turned
    // them off, so this call must turn them on again.
    Show({m_c.globalEq, m_c.identify, m_c.logo, m_c.deviceName, m_c.statusText, m_c.presetText}, show);
    ShowTabs(show);
}

void CQuentaControlPanel::ShowMatrixControls(bool show)
{
    Show(m_viewLists[kMatrixView], show);
    Show({m_c.identify, m_c.logo, m_c.deviceName, m_c.statusText, m_c.presetText}, show);
    ShowTabs(show);
}

void CQuentaControlPanel::ShowPresetControls(bool show)
{
    Show(m_viewLists[kPresetsView], show);
    // Store, delete and rename share one access bit, recall has its own, and reset goes with the
    // file and library buttons.
    Show({m_c.store, m_c.deletePreset, m_c.rename}, show && !R(Hide::kPresetStore));
    Show(m_c.recall, show && !R(Hide::kPresetRecall));
    Show({m_c.openPresetFile, m_c.savePresetFile, m_c.openLibrary, m_c.saveLibrary, m_c.reset},
         show && !R(Hide::kFiles));
    ShowTabs(show);
}

void CQuentaControlPanel::ShowSystemControls(bool show)
{
    Show(m_viewLists[kSystemView], show);
    // The caption is refreshed on hiding too, so m_c.lock must exist whenever this runs.
    m_c.lock->SetText(m_device->IsLocked() ? "Unlock Device" : "Lock Device");
    Show(m_c.upgradeFirmware, show && m_device->IsFirmwareUpdateAvailable());
    for (int g = 0; g < kGpios; ++g) {
        // The low three bits select the function, and only functions 3 and 4 show a preset
        // selector: a value of 0x2C gives 4 and shows it, 0x0A gives 2 and hides it.
        const int function = m_device->Info().gpio[g] & 0x7;
        Show(m_c.gpios[g].function, show);
        Show(m_c.gpios[g].preset, show && (function == 3 || function == 4));
    }
    ShowTabs(show);
}

void CQuentaControlPanel::ShowAllOutputsControls(bool show)
{
    Show(m_viewLists[kAllOutputsView], show);
    for (int i = 0; i < Channels(); ++i) {
        const SStrip& s = m_c.strips[i];
        Show(s.mute, show && !R(Hide::kMute));
        Show(s.phase, show && !R(Hide::kPolarity));
        Show({s.gainText, s.fader}, show && !R(Hide::kGains));
        Show(s.delay, show && !R(Hide::kDelay));
        Show(m_c.limiters[i].threshold, show && !R(Hide::kLimiter));
        Show(s.eqThumb, show && !R(Hide::kEq));
    }
    ShowTabs(show);
}

void CQuentaControlPanel::ShowReducedViewControls(bool show)
{
    // 7 is the list index that ListOf gives this view; the view number 35 is not an index into
    // m_viewLists.
    Show(m_viewLists[7], show);
    for (int k = 0; k < kReducedPresets; ++k)
        // Preset k+1 counts from 1; its slot from 0.
        Show(m_c.reducedPresets[k], show && m_device->IsPresetUsed(k));
    Show({m_c.identify, m_c.logo, m_c.deviceName}, show);
}

// --- Tab order -----------------------------------------------------------------

void CQuentaControlPanel::BuildTabOrder(int view)
{
    m_tabOrder.clear();
    // Focus is dropped with the old order, because m_focused might point to a control that isn't
    // in the new one.
    m_focused = nullptr;
    auto add = [&](CBaseControl* control) {
        if (control)
            m_tabOrder.push_back(control);
    };
    // Goes field by field and not strip by strip: for strips 0 to 7 it adds eight thresholds, then
    // eight delays, then eight gains.
    auto strips = [&](int first, int last) {
        for (int i = first; i < last; ++i)
            add(m_c.limiters[i].threshold);
        for (int i = first; i < last; ++i)
            add(m_c.strips[i].delay);
        for (int i = first; i < last; ++i)
            add(m_c.strips[i].gainText);
    };
    // The halves the strip views show; view 6 every strip built.
    const int half = Outputs() / 2;
    switch (view) {
    case kOutputs1To8View:
    case kOutputs9To16View: {
        const int first = view == kOutputs1To8View ? 0 : half;
        strips(first, first + half);
        for (int i = first; i < first + half; ++i)
            add(m_c.strips[i].name);
        break;
    }
    case kEqView: {
        if (m_selected < 0 || m_selected >= Outputs())
            break;
        const SEqEditor& e = m_c.eq[m_selected];
        add(e.highPassFrequency);
        add(m_c.eqGain[m_selected]);
        for (const SBand& b : e.bands) {
            add(b.gain);
            add(b.q);
            add(b.frequency);
        }
        add(e.lowPassFrequency);
        break;
    }
    case kMatrixView:
        // Each row starts with its input gain, followed by its matrix cells; 16 outputs give 16
        // times 17, or 272 stops, when all the controls are built.
        for (int n = 0; n < Outputs(); ++n) {
            add(m_c.inputGains[n].text);
            for (int m = 0; m < Outputs(); ++m)
                add(m_c.matrix[n][m].text);
        }
        break;
    case kAllOutputsView:
        strips(0, Channels());
        break;
    default:
        break;
    }
}

// --- Invalidation -------------------------------------------------------------

void CQuentaControlPanel::InvalidateEqGraphs()
{
    // Graphs are kept per output but thumbnails per built strip, so the two loops have different
    // bounds. Both need the controls to be built, as no pointer is tested.
    for (int j = 0; j < Outputs(); ++j)
        m_c.eq[j].graph->MarkAllBandsDirty();
    for (int i = 0; i < Channels(); ++i)
        m_c.strips[i].eqThumb->SetBandsDirty();
}

void CQuentaControlPanel::PrepareFullRedraw()
{
    // Marks the strip, limiter and reduced meters alike, whatever view is showing.
    for (int i = 0; i < Channels(); ++i) {
        m_c.strips[i].stripMeter->SetFullRepaint(true);
        m_c.limiters[i].stripMeter->SetFullRepaint(true);
    }
    for (CMeterControl* meter : m_c.reducedMeters)
        meter->SetFullRepaint(true);
}

// --- Right click ----------------------------------------------------------------

int CQuentaControlPanel::OutputAtPoint(const CPointValue& p)
{
    // Returns the output whose area holds the point, or -1 for margins, gaps and views without
    // output areas.
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    const int D = ScaleForDpi(6), E = ScaleForDpi(70), T = ScaleForDpi(3);
    if (m_view == kOutputs1To8View || m_view == kOutputs9To16View) {
        const int columns = Channels() / 2;
        if (Outputs() < 2 || columns < 1)
            return -1;
        // Signed, and 0 for a panel narrower than its margins.
        const int w = std::max(W - 2 * D, 0) / (Outputs() / 2);
        // At 100% scale a width of 812 gives w = (812 - 12) / 8 = 100 for 16 outputs. Column 1
        // then accepts x from 109 to 203, so 105 falls in the gap before it; in the second view
        // that column stands for output 9.
        for (int c = 0; c < columns; ++c) {
            if (p.x >= D + c * w + T && p.x <= D + (c + 1) * w - T && p.y >= E && p.y <= H - D)
                return m_view == kOutputs1To8View ? c : c + columns;
        }
        return -1;
    }
    if (m_view == kEqView && m_selected >= 0 && m_selected < Outputs()) {
        const int top = m_c.eq[m_selected].graph->GetBoundingRect().top;
        if (p.x >= D && p.x <= W - T && p.y >= top && p.y <= H - D)
            return m_selected;
    }
    return -1;
}

void CQuentaControlPanel::OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags,
                                       std::vector<CRectangle>& rects, int notches)
{
    // The base class gets each event first, the right press included, before the channel menu can
    // open.
    CBaseControlPanel::OnMouseEvent(code, point, keyFlags, rects, notches);
    if (code != MouseRightDown)
        return;
    const int output = OutputAtPoint(point);
    if (output >= 0 && m_channelMenu)
        m_channelMenu(output, point.x, point.y);
}
