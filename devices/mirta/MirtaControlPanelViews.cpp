// Which controls each view shows, the device's access rules over them, the
// channel selection, the tab orders, the graph invalidations and the meters'
// full repaint.
#include <algorithm>
#include <initializer_list>
#include <utility>

#include "controls/ButtonControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/FaderControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "devices/mirta/MirtaControlPanel.h"
#include "devices/mirta/MirtaDevice.h"

namespace {

// Does nothing for a null control, so the list overloads below and the page functions can pass
// table entries without testing them first.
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

// Serves the bulk step of the page functions, which switch a whole entry of m_viewLists before
// they set the exceptions.
void Show(const std::vector<CBaseControl*>& controls, bool show)
{
    for (CBaseControl* control : controls)
        Show(control, show);
}

// The access bits of the sections the views hide.
namespace Bit {
constexpr uint32_t InputGains = AccessBit::InputGainsView;
constexpr uint32_t InputEq = AccessBit::InputEqView;
constexpr uint32_t InputDeq = AccessBit::InputDeqView;
constexpr uint32_t InputDelay = AccessBit::InputDelayView;
constexpr uint32_t InputCompressor = AccessBit::InputCompressorView;
constexpr uint32_t OutputGains = AccessBit::OutputGainsView;
constexpr uint32_t OutputEq = AccessBit::OutputEqView;
constexpr uint32_t OutputDelay = AccessBit::OutputDelayView;
constexpr uint32_t OutputLimiter = AccessBit::OutputLimiterView;
constexpr uint32_t InputPhase = AccessBit::InputPhaseView;
constexpr uint32_t OutputPhase = AccessBit::OutputPhaseView;
// Output mutes have a bit of their own, apart from the output gains. The input mutes have none
// here and follow InputGains instead.
constexpr uint32_t OutputMutes = AccessBit::OutputMutesView;
constexpr uint32_t Store = AccessBit::PresetStore;
constexpr uint32_t Recall = AccessBit::PresetRecall;
constexpr uint32_t RoutingWizard = AccessBit::RoutingWizard;
constexpr uint32_t Files = AccessBit::FilesAndReset;
} // namespace Bit

// The models whose panels never offer the network views.
bool HasNoNetworkViews(int32_t model)
{
    // Both ends of the range count: 511 and 514 match, while 510 does not and is left to the
    // device's own network view switches.
    return model == 508 || (model >= 511 && model <= 514);
}

// The two values of a GPIO's function parameter for which ShowSystemControls shows the preset
// field next to it.
constexpr int32_t kPresetRecallContactClosed = 3;
constexpr int32_t kPresetRecallContactOpen = 4;

} // namespace

// True means the device restricts the bits, so callers negate the result to decide whether
// something may be shown.
bool CMirtaControlPanel::R(uint32_t bits)
{
    return m_device->IsAccessRestricted(bits);
}

// Switches the panel to a view: tab order first, then a new layout for the four strip views, then
// the pages. The other pages are hidden before the new one is shown because pages share controls.
// A strip's fader, for example, is handled by the input, mixer and monitor pages, and hiding one
// of those last would blank the page just shown.
void CMirtaControlPanel::SetView(int view)
{
    BuildTabOrder(view);
    m_view = view;
    if (view == kMixerView || view == kInputsView || view == kOutputsView || view == kMonitorView)
        OnSize(CRectangle(0, 0, m_visibleSize.width, m_visibleSize.height));
    // A view without a list stops here. By then m_view and the tab order have changed, but the
    // visible controls, m_drawn and the noted panel state stay as they were.
    const int own = ListOfView(view);
    if (own < 0)
        return;
    for (int list = 0; list < kViewCount; ++list)
        if (list != own)
            ShowPage(list, false);
    ShowPage(own, true);
    // Points into m_viewLists rather than copying the list, so the entry has to stay in place
    // while m_drawn refers to it.
    m_drawn = &m_viewLists[own];
    // Comes after ShowPage, since showing the EQ or dynamic EQ page may move m_selected, and the
    // device should be told the selection that resulted.
    m_device->NotePanelState(m_view, m_selected, IsOpen());
}

// Runs the same function to hide a page as to show it, so work meant just for showing, such as
// moving the selection, must be guarded by the flag inside those functions. An unknown list number
// is ignored.
void CMirtaControlPanel::ShowPage(int list, bool show)
{
    switch (list) {
    case kIn: ShowInputControls(show); break;
    case kOut: ShowOutputControls(show); break;
    case kMix: ShowMixerControls(show); break;
    case kEq: ShowEqControls(show); break;
    case kDeq: ShowDeqControls(show); break;
    case kMtx: ShowMatrixControls(show); break;
    case kNin: ShowNetworkInControls(show); break;
    case kNout: ShowNetworkOutControls(show); break;
    case kPre: ShowPresetControls(show); break;
    case kSys: ShowSystemControls(show); break;
    case kMon: ShowMonitorControls(show); break;
    default: break;
    }
}

// Makes a channel the selected one. An index outside 0 to kChannels - 1 is ignored and leaves the
// old selection. The dynamic EQ page has one set of band controls for all its channels, so in that
// view they are readdressed here. No control is shown or hidden.
void CMirtaControlPanel::SelectChannel(int channel)
{
    if (channel < 0 || channel >= kChannels)
        return;
    if (m_view == kDeqView) {
        // The old channel's bands go first, or the graph would hold them together with the new
        // ones.
        m_c.deqGraph->ClearBands();
        m_c.deqGraph->SetAddress(Address(channel, 6, 5));
        CMirtaSettings& settings = m_device->CurrentSettings();
        for (int k = 0; k < kDeqBands; ++k) {
            SDeqBand& b = m_c.deq[k];
            // Pairs each control with its parameter number in object 6. With the loop below, the q
            // control of band 2 on channel 1 gets Address(1, 6, 3, 2). A wrong number here would
            // tie a control to another setting.
            const std::pair<CBaseControl*, int> bound[] = {
                {b.type, 4},      {b.maxEffect, 1}, {b.frequency, 2}, {b.q, 3},    {b.enable, 11},
                {b.threshold, 5}, {b.attack, 7},    {b.release, 8},   {b.ratio, 6}, {b.mode, 10},
                {b.dynamics, 0}};
            for (const auto& [control, parameter] : bound)
                control->SetAddress(Address(channel, 6, parameter, k));
        }
        // A channel past the device's inputs adds no bands, so the graph stays empty after the
        // clearing above. The graph is handed the addresses of entries in the current settings.
        if (channel < Inputs())
            for (int k = 0; k < kDeqBands; ++k)
                m_c.deqGraph->AddBand(&settings.deqBands[CMirtaSettings::DeqBand(channel, k)]);
        m_c.deqGraph->MarkAllBandsDirty();
    }
    m_selected = channel;
    // Needs the new m_selected, because on the EQ page the fields in the tab order are those of
    // the selected channel.
    BuildTabOrder(m_view);
    m_device->NotePanelState(m_view, m_selected, IsOpen());
}

// --- The show operations ---------------------------------------------------------

void CMirtaControlPanel::ApplyTabRule()
{
    // Amplifiers get the mixer and monitor tabs, other devices the inputs and outputs tabs, never
    // both pairs. The remaining tabs depend on what the device allows. The network tabs need both
    // a model that offers them and a device that has not disabled them.
    const bool amplifier = IsAmplifier();
    const bool network = !HasNoNetworkViews(m_device->GetModelCode());
    Show(m_c.tabs[kMix], amplifier);
    Show(m_c.tabs[kMon], amplifier);
    Show(m_c.tabs[kIn], !amplifier);
    Show(m_c.tabs[kOut], !amplifier);
    Show(m_c.tabs[kEq], !m_device->IsEqViewDisabled());
    Show(m_c.tabs[kDeq], !R(Bit::InputDeq));
    Show(m_c.tabs[kMtx], !m_device->IsLocalMatrixViewDisabled());
    Show(m_c.tabs[kNin], network && !m_device->IsNetworkInputMatrixViewDisabled());
    Show(m_c.tabs[kNout], network && !m_device->IsNetworkOutputRoutingViewDisabled());
}

void CMirtaControlPanel::ShowHeaderItems()
{
    Show({m_c.tabs[kPre], m_c.tabs[kSys], m_c.identify, m_c.logo, m_c.deviceName, m_c.statusText, m_c.presetText},
         true);
}

// The strip items the inputs, outputs and mixer pages share; the bulk step
// has set the rest.
void CMirtaControlPanel::ShowStripItems(bool show, bool inputs, bool outputs, bool compressorGraph)
{
    // Runs over all kInputs strips, not just Inputs(), so that strips the device lacks are
    // switched off again after the bulk step. With 2 inputs, strips 2 and up get false for every
    // item set here.
    if (inputs)
        for (int c = 0; c < kInputs; ++c) {
            const bool in = show && c < Inputs();
            SStrip& s = m_c.strips[c];
            SCompressor& k = m_c.compressors[c];
            const bool gains = in && !R(Bit::InputGains);
            Show({s.mute, s.gainText, s.fader}, gains);
            Show(s.phase, in && !R(Bit::InputPhase));
            Show(s.delay, in && !R(Bit::InputDelay));
            Show({k.threshold, k.attack, k.release, k.ratio, k.knee}, in && !R(Bit::InputCompressor));
            Show(s.eqThumb, in && !R(Bit::InputEq));
            // With compressorGraph set, as on the mixer page, the graph obeys the compressor's
            // access bit, and name and meter are left as the bulk step set them. Otherwise all
            // three appear for every input the device has, whatever its restrictions.
            if (compressorGraph) {
                Show(k.graph, in && !R(Bit::InputCompressor));
            } else {
                Show({s.name, s.stripMeter, k.graph}, in);
            }
        }
    if (outputs)
        for (int o = 0; o < Outputs(); ++o) {
            // Output strips follow the inputs in the strip table, while the limiters have a table
            // of their own: output 1 uses strips[kInputs + 1] but limiters[1].
            SStrip& s = m_c.strips[kInputs + o];
            SLimiter& l = m_c.limiters[o];
            Show({l.automatic, l.threshold, l.attack, l.multiplierA, l.knee, l.multiplierB},
                 show && !R(Bit::OutputLimiter));
            Show(s.mute, show && !R(Bit::OutputMutes));
            Show(s.phase, show && !R(Bit::OutputPhase));
            Show({s.gainText, s.fader}, show && !R(Bit::OutputGains));
            Show(s.delay, show && !R(Bit::OutputDelay));
            Show(s.eqThumb, show && !R(Bit::OutputEq));
        }
    // Tabs are settled just when a page is shown, because the bulk step may have turned on a tab
    // that this device must not offer.
    if (show)
        ApplyTabRule();
    Show(m_c.routingWizard, show && !R(Bit::RoutingWizard));
}

void CMirtaControlPanel::ShowInputControls(bool show)
{
    // The bulk step has to come first. It switches the page's whole list alike, and ShowStripItems
    // then takes back what access rules or the channel count forbid. In the other order,
    // restricted controls would reappear.
    Show(m_viewLists[kIn], show);
    ShowStripItems(show, true, false, false);
}

void CMirtaControlPanel::ShowOutputControls(bool show)
{
    Show(m_viewLists[kOut], show);
    ShowStripItems(show, false, true, false);
}

void CMirtaControlPanel::ShowMixerControls(bool show)
{
    Show(m_viewLists[kMix], show);
    ShowStripItems(show, true, true, true);
}

void CMirtaControlPanel::ShowMonitorControls(bool show)
{
    Show(m_viewLists[kMon], show);
    for (int c = 0; c < kInputs; ++c) {
        const bool in = show && c < Inputs();
        SStrip& s = m_c.strips[c];
        Show({s.mute, s.phase, s.gainText, s.fader}, in && !R(Bit::InputGains));
        Show(s.delay, in && !R(Bit::InputDelay));
        Show({s.eqThumb, s.monitorMeter}, in && !R(Bit::InputEq));
        // The name depends just on the input's existence, so a strip whose controls are all
        // restricted can still be identified.
        Show(s.name, in);
    }
    for (int o = 0; o < Outputs(); ++o) {
        SStrip& s = m_c.strips[kInputs + o];
        Show(s.mute, show && !R(Bit::OutputMutes));
        Show(s.phase, show && !R(Bit::OutputPhase));
        Show({s.gainText, s.fader}, show && !R(Bit::OutputGains));
        Show(s.delay, show && !R(Bit::OutputDelay));
        Show(m_c.limiters[o].threshold, show && !R(Bit::OutputLimiter));
        Show(s.eqThumb, show && !R(Bit::OutputEq));
        Show({s.monitorMeter, m_c.limiters[o].monitorMeter, s.name}, show);
    }
    if (show)
        ApplyTabRule();
}

// Works through the channels itself instead of using a bulk step, since what is visible depends on
// the selection. Each channel has its own editor, and the one of the selected channel is shown.
// The selection is moved only when showing, so hiding the page leaves it alone.
void CMirtaControlPanel::ShowEqControls(bool show)
{
    const bool inputsHidden = R(Bit::InputEq);
    const bool outputsHidden = R(Bit::OutputEq);
    // The selection leaves the side that may not be viewed before the
    // titles are chosen, so that the one selected shows its title.
    if (show && inputsHidden && Inputs() > 0 && m_selected < Inputs())
        m_selected = kInputs;
    if (show && outputsHidden && m_selected >= Inputs())
        m_selected = 0;
    for (int c = 0; c < kChannels; ++c) {
        const bool input = c < kInputs;
        // An input's title needs both access to the input EQ and an input that exists on the
        // device. For outputs the access bit alone decides.
        const bool viewable = !(input ? inputsHidden || c >= Inputs() : outputsHidden);
        SStrip& s = m_c.strips[c];
        Show(s.select, show && viewable);
        Show(s.linkedNames, show && viewable && c == m_selected);
    }
    // Visits all channels, not just the selected one, so that calling this again after a new
    // selection also hides the previous channel's editor.
    for (int c = 0; c < kChannels; ++c) {
        const bool input = c < kInputs;
        const bool on = show && c == m_selected && (!input || c < Inputs());
        SEqEditor& e = m_c.eq[c];
        for (const SBand& b : e.bands)
            Show({b.type, b.gain, b.frequency, b.q, b.bypass}, on);
        Show({e.graph, e.bypassAll, e.forceFlat, e.highPassType, e.highPassFrequency, e.highPassBypass,
              e.lowPassType, e.lowPassFrequency, e.lowPassBypass},
             on);
        // Only outputs have an offset gain, kept in a table counted from the first output, hence
        // the subtraction.
        if (!input)
            Show(m_c.offsetGain[c - kInputs], on);
    }
    if (!show)
        return;
    ApplyTabRule();
    ShowHeaderItems();
    Show(m_c.globalEq, true);
}

void CMirtaControlPanel::ShowDeqControls(bool show)
{
    const bool hidden = R(Bit::InputDeq);
    // Only the inputs have dynamic EQ; as on the EQ page the selection moves
    // before the titles are chosen.
    if (show && hidden && Inputs() > 0 && m_selected < Inputs())
        m_selected = kInputs;
    // An output may still be selected from another page. It has no dynamic EQ, so the first input
    // takes its place.
    if (show && m_selected >= Inputs())
        m_selected = 0;
    for (int c = 0; c < kInputs; ++c) {
        SStrip& s = m_c.strips[c];
        const bool viewable = c < Inputs() && !hidden;
        Show(s.select, show && viewable);
        Show(s.linkedNames, show && viewable && c == m_selected);
    }
    // The EQ page uses these same output titles, so they are switched off here even when this page
    // is being shown. SetView's order of hiding first lets the EQ page turn them on again.
    for (int c = kInputs; c < kChannels; ++c)
        Show({m_c.strips[c].select, m_c.strips[c].linkedNames}, false);
    const bool bands = show && m_selected < kInputs;
    for (const SDeqBand& b : m_c.deq)
        Show({b.type, b.maxEffect, b.frequency, b.q, b.enable, b.threshold, b.attack, b.release, b.ratio, b.mode,
              b.dynamics},
             bands);
    Show(m_c.deqGraph, show);
    if (!show)
        return;
    ApplyTabRule();
    ShowHeaderItems();
}

// Has no access exceptions inside the page, so the list is switched as a whole. The matrix
// restriction is applied to the tab instead, and the two network pages below work the same way.
void CMirtaControlPanel::ShowMatrixControls(bool show)
{
    Show(m_viewLists[kMtx], show);
    if (!show)
        return;
    ApplyTabRule();
    ShowHeaderItems();
}

void CMirtaControlPanel::ShowNetworkInControls(bool show)
{
    Show(m_viewLists[kNin], show);
    if (!show)
        return;
    ApplyTabRule();
    ShowHeaderItems();
}

void CMirtaControlPanel::ShowNetworkOutControls(bool show)
{
    Show(m_viewLists[kNout], show);
    if (!show)
        return;
    ApplyTabRule();
    ShowHeaderItems();
}

void CMirtaControlPanel::ShowPresetControls(bool show)
{
    Show(m_viewLists[kPre], show);
    if (show)
        ApplyTabRule();
    const SStripPanelPresets& p = m_c.presets;
    // Three separate rights govern the page: changing stored presets, recalling them, and file
    // work with reset. A restricted group disappears while the other two remain.
    Show({p.store, p.deletePreset, p.rename}, show && !R(Bit::Store));
    Show(p.recall, show && !R(Bit::Recall));
    Show({p.openPresetFile, p.savePresetFile, p.openLibrary, p.saveLibrary, p.reset}, show && !R(Bit::Files));
}

void CMirtaControlPanel::ShowSystemControls(bool show)
{
    Show(m_viewLists[kSys], show);
    // Set on hiding too, so the label is brought up to date whenever SetView switches pages. It
    // names the action, not the state: a locked device reads "Unlock Device".
    m_c.system.lock->SetText(m_device->IsLocked() ? "Unlock Device" : "Lock Device");
    Show(m_c.system.upgradeFirmware, show && m_device->IsFirmwareUpdateAvailable());
    for (int k = 0; k < kGpios; ++k) {
        // The function is read from the device at each call. A pin whose function is 3 or 4 shows
        // its preset field, and with any other value the field stays hidden.
        const int32_t function = m_device->GetParameterValue(Address(-1, 0, 36, k)).value;
        Show(m_c.gpio[k].function, show);
        Show(m_c.gpio[k].preset,
             show && (function == kPresetRecallContactClosed || function == kPresetRecallContactOpen));
    }
    if (show)
        ApplyTabRule();
    // The failover to the analogue inputs is not offered.
    Show(m_c.failover, false);
}

// --- Tab order ---------------------------------------------------------------------

void CMirtaControlPanel::BuildTabOrder(int view)
{
    // Starts from an empty order and drops the focus, as the focused control may not belong to the
    // new view. Views without a case below, such as the mixer, end with an empty order.
    m_tabOrder.clear();
    m_focused = nullptr;
    auto add = [&](CBaseControl* control) {
        if (control)
            m_tabOrder.push_back(control);
    };
    auto each = [&](int first, int count, auto pick) {
        for (int c = first; c < first + count; ++c)
            add(pick(c));
    };
    auto delay = [&](int c) { return m_c.strips[c].delay; };
    auto gain = [&](int c) { return m_c.strips[c].gainText; };
    auto name = [&](int c) { return m_c.strips[c].name; };
    // Takes a channel number like its neighbours, so it can be passed to each with the same range,
    // and converts it to an output number for the limiter table.
    auto limiter = [&](int c) { return m_c.limiters[c - kInputs].threshold; };
    switch (view) {
    case kInputsView:
        each(0, Inputs(), [&](int c) { return m_c.compressors[c].threshold; });
        each(0, Inputs(), delay);
        each(0, Inputs(), gain);
        each(0, Inputs(), name);
        break;
    case kOutputsView:
        each(kInputs, Outputs(), limiter);
        each(kInputs, Outputs(), delay);
        each(kInputs, Outputs(), gain);
        each(kInputs, Outputs(), name);
        break;
    case kEqView: {
        if (m_selected < 0 || m_selected >= kChannels)
            break;
        const bool input = m_selected < kInputs;
        const SEqEditor& e = m_c.eq[m_selected];
        // Follows the signal bands from high pass to low pass, with gain, q and frequency in turn
        // for each band. Outputs add the offset gain after the high pass and use their own band
        // count.
        add(e.highPassFrequency);
        if (!input)
            add(m_c.offsetGain[m_selected - kInputs]);
        for (int b = 0; b < (input ? kInputBands : kOutputBands); ++b) {
            add(e.bands[b].gain);
            add(e.bands[b].q);
            add(e.bands[b].frequency);
        }
        add(e.lowPassFrequency);
        break;
    }
    case kDeqView:
        if (m_selected >= 0 && m_selected < kInputs)
            for (const SDeqBand& b : m_c.deq) {
                add(b.threshold);
                add(b.maxEffect);
                add(b.frequency);
                add(b.q);
            }
        break;
    case kMatrixView:
        // Goes through the outputs of one input before moving to the next input.
        for (int i = 0; i < Inputs(); ++i)
            for (int o = 0; o < Outputs(); ++o)
                add(m_c.matrix[i][o].text);
        break;
    case kNetworkInView:
        // The count the device reports is capped at kNetworkChannels, so that a larger one cannot
        // index past the network table.
        for (int i = 0; i < std::min(m_device->GetNumNetworkInputs(), kNetworkChannels); ++i)
            for (int o = 0; o < Outputs(); ++o)
                add(m_c.network[i][o].text);
        break;
    case kMonitorView:
        each(kInputs, Outputs(), limiter);
        each(0, Inputs(), delay);
        each(kInputs, Outputs(), delay);
        each(0, Inputs(), gain);
        each(kInputs, Outputs(), gain);
        break;
    default:
        break;
    }
}

// --- Invalidation -------------------------------------------------------------------

void CMirtaControlPanel::InvalidateEqGraphs()
{
    // Covers every channel, not just the selected one, because the strip pages show the thumbnails
    // of many channels at once.
    for (int c = 0; c < kChannels; ++c) {
        if (m_c.eq[c].graph)
            m_c.eq[c].graph->MarkAllBandsDirty();
        m_c.strips[c].eqThumb->SetBandsDirty();
    }
}

void CMirtaControlPanel::InvalidateDeqGraph()
{
    m_c.deqGraph->MarkAllBandsDirty();
}

void CMirtaControlPanel::InvalidateCompressorGraphs()
{
    // A graph draws its curve afresh whenever it is drawn.
    for (int i = 0; i < Inputs(); ++i)
        m_c.compressors[i].graph->Recalculate();
}

void CMirtaControlPanel::PrepareFullRedraw()
{
    const bool amplifier = IsAmplifier();
    for (int c = 0; c < kChannels; ++c) {
        const bool output = c >= kInputs;
        // Inputs the device lacks are passed over, while output channels go through to the second
        // half of the loop.
        if (!output && c >= Inputs())
            continue;
        SStrip& s = m_c.strips[c];
        s.stripMeter->SetFullRepaint(true);
        // The monitor meters are included just for amplifiers, which are also the devices that get
        // the monitor tab.
        if (amplifier)
            s.monitorMeter->SetFullRepaint(true);
        if (output) {
            // An output has a second set of meters for its limiter, which needs the same request
            // as the strip's own.
            SLimiter& l = m_c.limiters[c - kInputs];
            l.stripMeter->SetFullRepaint(true);
            if (amplifier)
                l.monitorMeter->SetFullRepaint(true);
        }
    }
}
