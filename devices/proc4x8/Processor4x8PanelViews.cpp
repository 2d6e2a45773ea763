// Which controls each view shows, the device's access rules over them, the
// channel selection, the tab orders and the graph invalidations.
#include <algorithm>
#include <vector>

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
#include "platform/InputCodes.h"
#include "controls/KnobControl.h"
#include "controls/LoadProgressControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/system/Core.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8Panel.h"
#include "devices/shared/StripPanelViews.h"

namespace {

// Controls what is visible and reachable on the panel. SetView switches views by hiding the others
// and showing the new one through ShowFollowing, where each Show function combines its show flag
// with the device's access bits. Many controls appear in several views, so hiding has to come
// before showing. m_selected is shared state: SelectChannel sets it, some Show functions move it
// off a channel the view cannot offer, and the tab order and the right-click menu read it. Lower
// down, the invalidation methods tell graphs and meters to redraw, and ChannelAtPoint maps a click
// to a channel.
void Show(CBaseControl* control, bool show)
{
    ShowControl(control, show);
}

void Show(const std::vector<CBaseControl*>& controls, bool show)
{
    ShowControls(controls, show);
}

} // namespace

// True means the access is denied, so callers write show && !R(bit). With show false the result is
// false whatever the rights are, which makes the same code serve for hiding.
bool CProcessor4x8Panel::R(uint32_t bits)
{
    return m_device->IsAccessRestricted(bits);
}

void CProcessor4x8Panel::SetView(int view)
{
    BuildTabOrder(view);
    m_view = view;
    // An index outside the views still clears the tab order and is stored in m_view, but no
    // control changes visibility and m_drawn keeps its old list.
    if (view < 0 || view >= kViewCount)
        return;
    // The strip and monitor views use the same strip controls, so the layout is run again for the
    // new view. m_view must already be set by then for code that reads it during layout.
    if (view == kStripView || view == kMonitorView)
        OnSize(CRectangle(0, 0, m_visibleSize.width, m_visibleSize.height));
    // Hide first, show last. The strip faders, for example, belong to both the strip and the
    // monitor view, so hiding the old view after showing the new one would make them vanish.
    for (int v = 0; v < kViewCount; ++v)
        if (v != view)
            ShowFollowing(v, false);
    ShowFollowing(view, true);
    m_drawn = &m_viewLists[view];
    // Reported last because ShowFollowing may have moved m_selected.
    m_device->NotePanelState(m_view, m_selected, IsOpen());
}

// Keep a case here for every view below kViewCount: SetView calls this for each of them, and one
// without a case would never be hidden or shown.
void CProcessor4x8Panel::ShowFollowing(int view, bool show)
{
    switch (view) {
    case kStripView: ShowChannelStripControls(show); break;
    case kEqView: ShowEqControls(show); break;
    case kDeqView: ShowDeqControls(show); break;
    case kGeqView: ShowGeqControls(show); break;
    case kPresetsView: ShowPresetControls(show); break;
    case kSystemView: ShowSystemControls(show); break;
    case kMonitorView: ShowMonitorControls(show); break;
    default: break;
    }
}

void CProcessor4x8Panel::SelectChannel(int channel)
{
    // A channel out of range is ignored and the old selection stays.
    if (channel < 0 || channel >= Channels())
        return;
    const bool input = channel < Inputs();
    // The DEQ and GEQ views have one set of controls that is pointed at the chosen channel. The EQ
    // view has an editor per channel, so it needs no rebinding here.
    if (m_view == kDeqView) {
        // The old bands must go first, or the graph would gather another set with every selection.
        m_c.deqGraph->ClearBands();
        m_c.deqGraph->SetAddress(Address(channel, 6, 5));
        for (int k = 0; k < kDeqBands; ++k) {
            BindDeqBand(m_c.deq[k], m_device->GetId(), channel, k);
            // The graph is given pointers into the device's current settings, not copies made
            // here. Outputs add no bands, so their graph stays empty although the band controls
            // are still bound.
            if (input)
                m_c.deqGraph->AddBand(&m_device->GetCurrentSettings().deqBands[CSelvaSettings::DeqBand(channel, k)]);
        }
        m_c.deqGraph->MarkAllBandsDirty();
    } else if (m_view == kGeqView) {
        m_c.geqGraph->ClearBands();
        for (int b = 0; b < kGeqBands; ++b)
            m_c.geqGraph->AddBand();
        // An output gets null because geqs is indexed by input channel.
        m_c.geqGraph->SetGEQObject(input ? &m_device->GetCurrentSettings().geqs[channel] : nullptr);
        m_c.geqGraph->SetAddress(Address(channel, 11, 5));
        for (int b = 0; b < kGeqBands; ++b) {
            // Fader and text take the same address, so both edit one value of this band.
            m_c.geqFaders[b]->SetAddress(Address(channel, 11, 0, b));
            m_c.geqTexts[b]->SetAddress(Address(channel, 11, 0, b));
        }
        m_c.geqBypass->SetAddress(Address(channel, 11, 1));
        // Unlike its neighbours, this address carries the channel as the last argument and -1 as
        // the first.
        m_c.geqForceFlat->SetAddress(Address(-1, 0, 35, channel));
        m_c.geqGraph->MarkAllBandsDirty();
    }
    // Must be set before BuildTabOrder, which reads m_selected to choose the EQ or DEQ fields.
    m_selected = channel;
    BuildTabOrder(m_view);
    m_device->NotePanelState(m_view, m_selected, IsOpen());
}

// --- The Show functions ------------------------------------------------------

void CProcessor4x8Panel::ShowCommon(bool show)
{
    Show(m_c.limiters, show && !R(AccessBit::OutputLimiterView));
    // The EQ view serves inputs and outputs, which have separate access bits, so the device is
    // asked about the view as a whole instead of testing one bit.
    Show(m_c.eqView, show && !m_device->IsEqViewDisabled());
    Show(m_c.deqView, show && !R(AccessBit::InputDeqView));
    Show(m_c.geqView, show && !R(AccessBit::InputGeqView));
}

void CProcessor4x8Panel::ShowHeaderControls(bool show)
{
    // Called by the EQ, DEQ and GEQ functions; the other views do not call it. No access bit
    // applies to these controls.
    for (CBaseControl* control :
         std::initializer_list<CBaseControl*>{m_c.routing, m_c.presetsView, m_c.systemView, m_c.monitorView,
                                              m_c.identify, m_c.loadProgress, m_c.logo, m_c.deviceName,
                                              m_c.routingModeText, m_c.presetText})
        Show(control, show);
}

void CProcessor4x8Panel::ShowChannelStripControls(bool show)
{
    // Shows or hides the whole list first, and the lines below then take away what access or mode
    // forbids. Run after them, it would bring restricted controls back.
    Show(m_viewLists[kStripView], show);
    const bool matrix = show && !R(AccessBit::MatrixView) && m_subMode == kRoutingSubMode;
    // Routing mode 0 gives each crosspoint a knob and a text; any other mode gives it the route
    // control instead. The two sets are never shown together.
    const bool mixMatrix = m_device->GetCurrentHeader().routingMode == 0;
    for (int i = 0; i < Inputs(); ++i)
        for (int o = 0; o < Outputs(); ++o) {
            SCrossPoint& x = m_c.matrix[i][o];
            Show(x.knob, matrix && mixMatrix);
            Show(x.text, matrix && mixMatrix);
            Show(x.route, matrix && !mixMatrix);
        }
    for (int i = 0; i < Inputs(); ++i) {
        SStrip& s = m_c.strips[i];
        const bool gains = show && !R(AccessBit::InputGainsView);
        // An input's mute follows the gains bit, while outputs further down have a mute bit of
        // their own.
        Show(s.mute, gains);
        Show(s.gainText, gains);
        Show(s.fader, gains);
        Show(s.phase, show && !R(AccessBit::InputPhaseView));
        Show(s.delay, show && !R(AccessBit::InputDelayView));
        const bool compressor = show && !R(AccessBit::InputCompressorView);
        // The casts give the braced list a single element type; pointers to different control
        // classes would not compile in this loop.
        for (CBaseControl* control : {static_cast<CBaseControl*>(m_c.compressors[i].threshold),
                                      static_cast<CBaseControl*>(m_c.compressors[i].attack),
                                      static_cast<CBaseControl*>(m_c.compressors[i].release),
                                      static_cast<CBaseControl*>(m_c.compressors[i].ratio),
                                      static_cast<CBaseControl*>(m_c.compressors[i].knee)})
            Show(control, compressor);
        Show(s.eqThumb, show && !R(AccessBit::InputEqView));
    }
    for (int o = 0; o < Outputs(); ++o) {
        SStrip& s = m_c.strips[Inputs() + o];
        SLimiter& l = m_c.limiters8[o];
        // Needs the limiter sub-mode, whereas the matrix above needs the routing one, so the two
        // never share the output strips. Changing m_subMode therefore takes effect only when this
        // function runs again.
        const bool limiter = show && !R(AccessBit::OutputLimiterView) && m_subMode == kLimiterSubMode;
        for (CBaseControl* control : {static_cast<CBaseControl*>(l.automatic), static_cast<CBaseControl*>(l.threshold),
                                      static_cast<CBaseControl*>(l.attack), static_cast<CBaseControl*>(l.multiplierA),
                                      static_cast<CBaseControl*>(l.knee), static_cast<CBaseControl*>(l.multiplierB)})
            Show(control, limiter);
        Show(s.mute, show && !R(AccessBit::OutputMutesView));
        Show(s.phase, show && !R(AccessBit::OutputPhaseView));
        const bool gains = show && !R(AccessBit::OutputGainsView);
        Show(s.gainText, gains);
        Show(s.fader, gains);
        Show(s.delay, show && !R(AccessBit::OutputDelayView));
        Show(s.eqThumb, show && !R(AccessBit::OutputEqView));
    }
    ShowCommon(show);
    Show(m_c.routingWizard, show && !R(AccessBit::RoutingWizard));
}

void CProcessor4x8Panel::ShowMonitorControls(bool show)
{
    Show(m_viewLists[kMonitorView], show);
    for (int i = 0; i < Inputs(); ++i) {
        SStrip& s = m_c.strips[i];
        const bool gains = show && !R(AccessBit::InputGainsView);
        Show(s.mute, gains);
        Show(s.phase, gains);
        Show(s.gainText, gains);
        Show(s.fader, gains);
        Show(s.delay, show && !R(AccessBit::InputDelayView));
        Show(s.eqThumb, show && !R(AccessBit::InputEqView));
    }
    for (int o = 0; o < Outputs(); ++o) {
        SStrip& s = m_c.strips[Inputs() + o];
        Show(s.mute, show && !R(AccessBit::OutputMutesView));
        Show(s.phase, show && !R(AccessBit::OutputPhaseView));
        const bool gains = show && !R(AccessBit::OutputGainsView);
        Show(s.gainText, gains);
        Show(s.fader, gains);
        Show(s.delay, show && !R(AccessBit::OutputDelayView));
        // No sub-mode test here: the monitor view has no matrix competing for the space, so access
        // alone decides.
        Show(m_c.limiters8[o].threshold, show && !R(AccessBit::OutputLimiterView));
        Show(s.eqThumb, show && !R(AccessBit::OutputEqView));
    }
    ShowCommon(show);
}

void CProcessor4x8Panel::ShowEqControls(bool show)
{
    for (int c = 0; c < Channels(); ++c) {
        const bool input = c < Inputs();
        const uint32_t bit = input ? AccessBit::InputEqView : AccessBit::OutputEqView;
        SStrip& s = m_c.strips[c];
        Show(s.select, show && !R(bit));
        Show(s.linkedNames, show && c == m_selected && !R(bit));
        // A selection in a restricted group jumps to the first channel of the other group. With 4
        // inputs and input EQ denied, a selection of 2 becomes 4 on the first pass.
        if (show && R(bit)) {
            if (input && m_selected < Inputs())
                m_selected = Inputs();
            else if (!input && m_selected >= Inputs())
                m_selected = 0;
        }
    }
    // A separate loop because the one above may still move m_selected. Only the selected channel's
    // editor is shown; all others are hidden, since the editors occupy the same place.
    for (int c = 0; c < Channels(); ++c) {
        const bool on = show && c == m_selected;
        SEqEditor& e = m_c.eq[c];
        // Inputs and outputs have different band counts, and the entries past a channel's own
        // count are left untouched.
        const int bands = c < Inputs() ? kInputBands : kOutputBands;
        for (int b = 0; b < bands; ++b) {
            Show(e.bands[b].type, on);
            Show(e.bands[b].gain, on);
            Show(e.bands[b].frequency, on);
            Show(e.bands[b].q, on);
            Show(e.bands[b].bypass, on);
        }
        for (CBaseControl* control : {static_cast<CBaseControl*>(e.graph), static_cast<CBaseControl*>(e.bypassAll),
                                      static_cast<CBaseControl*>(e.forceFlat),
                                      static_cast<CBaseControl*>(e.highPassType),
                                      static_cast<CBaseControl*>(e.highPassFrequency),
                                      static_cast<CBaseControl*>(e.highPassBypass),
                                      static_cast<CBaseControl*>(e.lowPassType),
                                      static_cast<CBaseControl*>(e.lowPassFrequency),
                                      static_cast<CBaseControl*>(e.lowPassBypass)})
            Show(control, on);
    }
    const uint8_t firMask = m_device->GetCurrentHeader().firMask;
    // Bit o of the mask stands for output o. With 4 inputs and a mask of 0x05, outputs 0 and 2 are
    // flagged, and selecting channel 6 shows the indicator of output 2 alone.
    for (int o = 0; o < Outputs(); ++o)
        Show(m_c.firIndicator[o], show && (firMask >> o & 1) && Inputs() + o == m_selected);
    ShowHeaderControls(show);
    Show(m_c.globalEq, show);
    ShowCommon(show);
    // All of these must hold: recent enough firmware, the preference switched on, access granted,
    // bit 0x2 of firOptions clear and an output selected. GetCore() is tested before its
    // preferences are read, and m_selected is read only after the loops above have settled it.
    const bool firAllowed = m_device->GetFirmwareVersion() >= kFirFromVersion && GetCore() &&
                            GetCore()->GetPreferences().showFirControls != 0 && !R(AccessBit::FirOrSampleRate) &&
                            (m_device->GetCurrentHeader().firOptions & 0x2) == 0 && m_selected >= Inputs();
    Show(m_c.firConfig, show && firAllowed);
}

void CProcessor4x8Panel::ShowChannelSelection(bool show, uint32_t inputBit)
{
    for (int c = 0; c < Inputs(); ++c) {
        SStrip& s = m_c.strips[c];
        Show(s.select, show && !R(inputBit));
        Show(s.linkedNames, show && c == m_selected && !R(inputBit));
    }
    if (show && R(inputBit) && m_selected < Inputs())
        m_selected = Inputs();
    // Outputs have no DEQ or GEQ here, so their buttons and linked names are hidden whatever show
    // says. This also clears those the EQ view showed.
    for (int c = Inputs(); c < Channels(); ++c) {
        Show(m_c.strips[c].select, false);
        Show(m_c.strips[c].linkedNames, false);
    }
    // An output selection carried over from another view falls back to the first input.
    if (show && m_selected >= Inputs())
        m_selected = 0;
}

void CProcessor4x8Panel::ShowDeqControls(bool show)
{
    ShowChannelSelection(show, AccessBit::InputDeqView);
    // Reads m_selected, so it has to follow ShowChannelSelection, which may have changed it.
    const bool bands = show && m_selected < Inputs();
    for (const SDeqBand& b : m_c.deq)
        for (CBaseControl* control :
             {static_cast<CBaseControl*>(b.type), static_cast<CBaseControl*>(b.maxEffect),
              static_cast<CBaseControl*>(b.frequency), static_cast<CBaseControl*>(b.q),
              static_cast<CBaseControl*>(b.enable), static_cast<CBaseControl*>(b.threshold),
              static_cast<CBaseControl*>(b.attack), static_cast<CBaseControl*>(b.release),
              static_cast<CBaseControl*>(b.ratio), static_cast<CBaseControl*>(b.dynamics),
              static_cast<CBaseControl*>(b.mode)})
            Show(control, bands);
    Show(m_c.deqGraph, show);
    ShowCommon(show);
    ShowHeaderControls(show);
}

void CProcessor4x8Panel::ShowGeqControls(bool show)
{
    Show(m_viewLists[kGeqView], show);
    // Comes after the list so that the select buttons end up with the state their access bit
    // allows.
    ShowChannelSelection(show, AccessBit::InputGeqView);
    Show(m_c.geqGraph, show);
    ShowCommon(show);
    ShowHeaderControls(show);
}

void CProcessor4x8Panel::ShowPresetControls(bool show)
{
    Show(m_viewLists[kPresetsView], show);
    ShowCommon(show);
    // Storing, deleting and renaming all change the preset memory and share one bit; recalling has
    // its own, so a user can be allowed to load presets but not alter them.
    const bool store = show && !R(AccessBit::PresetStore);
    Show(m_c.store, store);
    Show(m_c.deletePreset, store);
    Show(m_c.rename, store);
    Show(m_c.recall, show && !R(AccessBit::PresetRecall));
    // Library files, preset files and the reset button are granted or denied together.
    const bool files = show && !R(AccessBit::FilesAndReset);
    for (CBaseControl* control : {m_c.openLibrary, m_c.saveLibrary, m_c.openPresetFile, m_c.savePresetFile, m_c.reset})
        Show(control, files);
}

void CProcessor4x8Panel::ShowSystemControls(bool show)
{
    Show(m_viewLists[kSystemView], show);
    const int32_t model = m_device->GetModelCode();
    const bool aes = !R(AccessBit::AesConfigEdit);
    for (int n = 0; n < kModeSelectors; ++n) {
        // The first two selectors belong to inputs and the others to outputs, so a model with AES
        // on one side shows only that side's selectors.
        const bool has = n < 2 ? CProcessor4x8Device::HasAesInputs(model) : CProcessor4x8Device::HasAesOutputs(model);
        Show(m_c.modeSelectors[n], show && has && aes);
    }
    // The caption names what a press will do, not the present state. It is refreshed on hiding as
    // well, and goes stale if the lock changes without a call to this function.
    m_c.lock->SetText(m_device->IsLocked() ? "Unlock Device" : "Lock Device");
    // PaintSystem checks this button's visibility before drawing the newest firmware version
    // beside it.
    Show(m_c.upgradeFirmware, show && m_device->IsFirmwareUpdateAvailable());
    ShowCommon(show);
}

// --- Tab order -----------------------------------------------------------------

void CProcessor4x8Panel::BuildTabOrder(int view)
{
    m_tabOrder.clear();
    // The focused control may not be in the new order, so focus is dropped with every rebuild,
    // including the one SelectChannel makes.
    m_focused = nullptr;
    // Skips null pointers, so a control that was not built leaves no hole in the order.
    auto add = [&](CBaseControl* control) {
        if (control)
            m_tabOrder.push_back(control);
    };
    // A view on the strips in use, not a copy; the array may hold more entries than the device has
    // channels.
    const std::span<const SStrip> strips(m_c.strips.data(), static_cast<std::size_t>(Channels()));
    switch (view) {
    case kStripView:
        for (int i = 0; i < Inputs(); ++i)
            add(m_c.compressors[i].threshold);
        if (m_subMode == kRoutingSubMode) {
            // Runs along one input across all outputs before moving to the next input.
            for (int i = 0; i < Inputs(); ++i)
                for (int o = 0; o < Outputs(); ++o)
                    add(m_c.matrix[i][o].text);
        } else {
            for (int o = 0; o < Outputs(); ++o)
                add(m_c.limiters8[o].threshold);
        }
        AppendChannelTexts(m_tabOrder, strips);
        break;
    case kEqView:
        // Guards the index into the editors. With no valid selection, the order stays empty.
        if (m_selected >= 0 && m_selected < Channels())
            AppendEqTexts(m_tabOrder, m_c.eq[m_selected], m_selected < Inputs() ? kInputBands : kOutputBands);
        break;
    case kDeqView:
        if (m_selected >= 0 && m_selected < Inputs())
            for (const SDeqBand& b : m_c.deq) {
                // Walks band by band, so Tab finishes one band's fields before it enters the next.
                add(b.threshold);
                add(b.maxEffect);
                add(b.frequency);
                add(b.q);
            }
        break;
    case kMonitorView:
        for (int o = 0; o < Outputs(); ++o)
            add(m_c.limiters8[o].threshold);
        AppendChannelTexts(m_tabOrder, strips);
        break;
    // The GEQ, presets and system views have no tab order.
    default:
        break;
    }
}

// --- Invalidation -------------------------------------------------------------

void CProcessor4x8Panel::InvalidateEqGraphs()
{
    // Goes through every channel, not just the selected one, because the strips show a small EQ
    // curve for each and hidden editors must be up to date when they are selected.
    for (int c = 0; c < Channels(); ++c) {
        m_c.eq[c].graph->MarkAllBandsDirty();
        m_c.strips[c].eqThumb->SetBandsDirty();
    }
}

void CProcessor4x8Panel::InvalidateDeqGraph()
{
    m_c.deqGraph->MarkAllBandsDirty();
}

void CProcessor4x8Panel::InvalidateGeqGraph()
{
    m_c.geqGraph->MarkAllBandsDirty();
}

void CProcessor4x8Panel::InvalidateCompressorGraphs()
{
    // Compressors exist for inputs only, so the loop stops at Inputs().
    for (int i = 0; i < Inputs(); ++i)
        m_c.compressors[i].graph->Recalculate();
}

void CProcessor4x8Panel::PrepareFullRedraw()
{
    // Both spans are cut to the counts in use, so unused array entries are never touched.
    MarkMetersForFullRepaint(std::span<const SStrip>(m_c.strips.data(), static_cast<std::size_t>(Channels())),
                             std::span<const SLimiter>(m_c.limiters8.data(), static_cast<std::size_t>(Outputs())));
}

// --- Right click ----------------------------------------------------------------

int CProcessor4x8Panel::ChannelAtPoint(const CPointValue& p)
{
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    // A result of -1 means no channel. The bottom margin is ruled out here for all views.
    if (p.y > H - ScaleForDpi(6))
        return -1;
    if (m_view == kStripView || m_view == kMonitorView) {
        // The channel count is tested here because it is the divisor below.
        if (p.y < ScaleForDpi(70) || Channels() == 0)
            return -1;
        // Signed, and 0 for a panel narrower than its margins.
        const int s = std::max(W - ScaleForDpi(12) - ScaleForDpi(8), 0) / Channels();
        for (int i = 0; i < Channels(); ++i) {
            // Outputs sit 8 px further right, which leaves a gap after the inputs. At 100% scale
            // with W = 1220, 12 channels and 4 inputs, s is 100: channel 3 covers x = 309 to 403
            // and channel 4 covers 417 to 511, so a click at 410 hits neither.
            const int shift = i < Inputs() ? 0 : ScaleForDpi(8);
            if (p.x >= i * s + ScaleForDpi(9) + shift && p.x <= (i + 1) * s + ScaleForDpi(3) + shift)
                return i;
        }
        return -1;
    }
    // The editor views show one channel at a time, so a hit there means the selected channel. In
    // the presets and system views the pointer stays null and the answer is -1.
    CBaseControl* graph = nullptr;
    if (m_view == kEqView && m_selected >= 0 && m_selected < Channels())
        graph = m_c.eq[m_selected].graph;
    else if (m_view == kDeqView)
        graph = m_c.deqGraph;
    else if (m_view == kGeqView)
        graph = m_c.geqGraph;
    if (!graph)
        return -1;
    // Only the graph's top edge is tested, so the controls below the graph count as part of the
    // channel too.
    if (p.x >= ScaleForDpi(6) && p.x <= W - ScaleForDpi(3) && p.y >= graph->GetBoundingRect().top)
        return m_selected;
    return -1;
}

void CProcessor4x8Panel::OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags,
                                      std::vector<CRectangle>& rects, int notches)
{
    // The base class sees every event first, right clicks included; the menu is an addition, not a
    // replacement.
    CBaseControlPanel::OnMouseEvent(code, point, keyFlags, rects, notches);
    if (code != MouseRightDown)
        return;
    const int channel = ChannelAtPoint(point);
    // The callback is optional and receives the point exactly as it came in.
    if (channel >= 0 && m_channelMenu)
        m_channelMenu(channel, point.x, point.y);
}
