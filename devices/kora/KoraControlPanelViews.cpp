// Which controls each view shows, the device's access rules over them, the
// channel selection, the tab orders, the sample rate, the right-click channel
// menu and the redraw marks.
#include <algorithm>
#include <initializer_list>
#include <vector>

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
#include "controls/KoraPresetControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "core/codec/DpiScale.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/kora/KoraControlPanel.h"
#include "devices/kora/KoraDevice.h"
#include "devices/shared/StripPanelViews.h"
#include "platform/InputCodes.h"

namespace {

// At any other rate the DEQ tab, the limiters' knee and second multiplier, and the outputs' 48 dB
// crossover types are withheld.
constexpr uint32_t kFullRate = 48000;

// A per-channel show rule of the strip and Monitor views: the strip's
// control and the access bit that hides it on an input and on an output.
struct SStripRule {
    // Picks the rule's control out of a strip. The table's lambdas capture nothing, so they
    // convert to this plain function pointer.
    CBaseControl* (*control)(const SStrip&);
    uint32_t inputBit;
    uint32_t outputBit;
};

// Mute is the one row whose two sides differ in kind: an input's mute goes with its gain bit,
// while an output's has a bit of its own. With only OutputMutesView set, an output loses its mute
// button but keeps its gain text and fader.
const SStripRule kStripRules[] = {
    {[](const SStrip& s) -> CBaseControl* { return s.mute; }, AccessBit::InputGainsView, AccessBit::OutputMutesView},
    {[](const SStrip& s) -> CBaseControl* { return s.gainText; }, AccessBit::InputGainsView,
     AccessBit::OutputGainsView},
    {[](const SStrip& s) -> CBaseControl* { return s.fader; }, AccessBit::InputGainsView, AccessBit::OutputGainsView},
    {[](const SStrip& s) -> CBaseControl* { return s.phase; }, AccessBit::InputPhaseView, AccessBit::OutputPhaseView},
    {[](const SStrip& s) -> CBaseControl* { return s.delay; }, AccessBit::InputDelayView, AccessBit::OutputDelayView},
    {[](const SStrip& s) -> CBaseControl* { return s.eqThumb; }, AccessBit::InputEqView, AccessBit::OutputEqView},
};

} // namespace

// True means the bit takes something away, so the show operations combine it negated with their
// show flag.
bool CKoraControlPanel::R(uint32_t bit)
{
    return m_device->IsAccessRestricted(bit);
}

// Switches views by hiding the other five and then showing the chosen one. A view outside the
// range is still stored in m_view and empties the tab order, but the controls, m_drawn and the
// device's note of the panel state stay as they were.
void CKoraControlPanel::SetView(int view)
{
    BuildTabOrder(view);
    m_view = view;
    if (view < 0 || view >= kViewCount)
        return;
    // The two views place the faders and EQ buttons differently.
    if (view == kStripView || view == kMonitorView)
        OnSize(CRectangle(0, 0, m_visibleSize.width, m_visibleSize.height));
    // Indexed by the view to be shown, so the rows must follow the numeric order of the view
    // constants; each row lists the five other views.
    static constexpr int kHideOrder[kViewCount][kViewCount - 1] = {
        {kEqView, kDeqView, kPresetsView, kSystemView, kMonitorView},
        {kStripView, kPresetsView, kSystemView, kDeqView, kMonitorView},
        {kStripView, kPresetsView, kSystemView, kEqView, kMonitorView},
        {kStripView, kEqView, kDeqView, kSystemView, kMonitorView},
        {kStripView, kEqView, kDeqView, kPresetsView, kMonitorView},
        {kStripView, kEqView, kDeqView, kPresetsView, kSystemView},
    };
    // Hiding has to finish before the new view is shown. Views share controls, such as the tab
    // buttons and the strips' faders, and a later hide would take them off the view just shown.
    for (int other : kHideOrder[view])
        ShowFollowing(other, false);
    ShowFollowing(view, true);
    m_drawn = &m_viewLists[view];
    // Comes after the show step because showing the EQ or DEQ view can move m_selected away from a
    // restricted side.
    m_device->NotePanelState(m_view, m_selected, IsOpen());
}

void CKoraControlPanel::ShowFollowing(int view, bool show)
{
    switch (view) {
    case kStripView: ShowChannelStripControls(show); break;
    case kEqView: ShowEqControls(show); break;
    case kDeqView: ShowDeqControls(show); break;
    case kPresetsView: ShowPresetControls(show); break;
    case kSystemView: ShowSystemControls(show); break;
    case kMonitorView: ShowMonitorControls(show); break;
    default: break;
    }
}

// Ignores a channel the model does not have. It changes the selection, the DEQ bindings and the
// tab order but shows or hides nothing; which EQ editor or DEQ band set is visible is decided in
// ShowEqControls and ShowDeqControls.
void CKoraControlPanel::SelectChannel(int channel)
{
    if (channel < 0 || channel >= Channels())
        return;
    // The DEQ view has one graph for all channels, so it must be bound again to the new one. The
    // EQ view needs no such step, having an editor for each channel.
    if (m_view == kDeqView) {
        m_c.deqGraph->ClearBands();
        m_c.deqGraph->SetAddress(Address(channel, 6, 5));
        // Both band sets, the inputs' and the outputs', are bound to the channel, although
        // ShowDeqControls shows just one of them.
        for (auto& set : m_c.deq)
            for (int k = 0; k < kDeqBands; ++k)
                BindDeqBand(set[k], m_device->GetId(), channel, k);
        CKoraSettings& settings = m_device->GetCurrentSettings();
        // The graph receives pointers into the current settings. Output bands are numbered from
        // the first output, so with four inputs channel 5 takes the bands of output index 1.
        for (int k = 0; k < kDeqBands; ++k)
            m_c.deqGraph->AddBand(channel < Inputs()
                                      ? &settings.inputDeqBands[CKoraSettings::DeqBand(channel, k)]
                                      : &settings.outputDeqBands[CKoraSettings::DeqBand(channel - Inputs(), k)]);
        m_c.deqGraph->MarkAllBandsDirty();
    }
    m_selected = channel;
    // Needs the new m_selected, since the EQ view's tab order is made of the selected channel's
    // texts.
    BuildTabOrder(m_view);
    m_device->NotePanelState(m_view, m_selected, IsOpen());
}

// --- The show operations -------------------------------------------------------

bool CKoraControlPanel::IsDeqViewOffered()
{
    // The rate and the access bits must both allow it: at 96000 the tab stays hidden whatever the
    // permissions are.
    return m_device->GetSampleRate() == kFullRate && !m_device->IsDeqViewRestricted();
}

// Every view's show operation ends up here, so the hide passes of SetView switch these buttons off
// and the final show brings back those the device allows.
void CKoraControlPanel::ShowTabButtons(bool show)
{
    ShowControl(m_c.limiters, show && !R(AccessBit::OutputLimiterView));
    ShowControl(m_c.views[kEqView], show && !m_device->IsEqViewDisabled());
    ShowControl(m_c.views[kDeqView], show && IsDeqViewOffered());
}

// With globalEq false the global EQ control is left as it is, neither shown nor hidden; the DEQ
// view uses this.
void CKoraControlPanel::ShowHeaderControls(bool show, bool globalEq)
{
    ShowControls({m_c.views[kPresetsView], m_c.views[kSystemView], m_c.views[kMonitorView], m_c.identify, m_c.logo,
          m_c.deviceName, m_c.routingModeText, m_c.presetText},
         show);
    if (globalEq)
        ShowControl(m_c.globalEq, show);
}

// Applies the access table to each channel, choosing the input or output bit by position. The
// Monitor view also shows limiter thresholds here; the strip view leaves them to its limiter
// sub-mode.
void CKoraControlPanel::ShowStripRules(bool show, bool monitor)
{
    for (int c = 0; c < Channels(); ++c) {
        const bool input = c < Inputs();
        for (const SStripRule& rule : kStripRules)
            ShowControl(rule.control(m_c.strips[c]), show && !R(input ? rule.inputBit : rule.outputBit));
    }
    if (monitor)
        for (int o = 0; o < Outputs(); ++o)
            ShowControl(m_c.limiters8[o].threshold, show && !R(AccessBit::OutputLimiterView));
}

void CKoraControlPanel::ShowChannelStripControls(bool show)
{
    // The whole list goes first so that the narrower rules below have the last word on any control
    // that is also in it.
    ShowControls(m_viewLists[kStripView], show);
    const bool matrix = show && !R(AccessBit::MatrixView) && m_subMode == kRoutingSubMode;
    // Routing mode 0 mixes, so each cross point shows a knob and its text; any other mode shows
    // the route control instead. When matrix is false both kinds are hidden, which also clears the
    // cross points in the limiter sub-mode.
    const bool mixMatrix = m_device->GetCurrentHeader().routingMode == 0;
    for (int i = 0; i < Inputs(); ++i)
        for (int o = 0; o < Outputs(); ++o) {
            SCrossPoint& x = m_c.matrix[i][o];
            ShowControls({x.knob, x.text}, matrix && mixMatrix);
            ShowControl(x.route, matrix && !mixMatrix);
        }
    ShowStripRules(show, false);
    const bool compressor = show && !R(AccessBit::InputCompressorView);
    for (const SCompressor& k : m_c.compressors)
        ShowControls({k.threshold, k.attack, k.release, k.ratio, k.knee}, compressor);
    const bool limiter = show && !R(AccessBit::OutputLimiterView) && m_subMode == kLimiterSubMode;
    // The knee and second multiplier need the limiter sub-mode and 48000 together; the other
    // limiter controls need the sub-mode alone.
    const bool fullRate = m_device->GetSampleRate() == kFullRate;
    for (int o = 0; o < Outputs(); ++o) {
        SLimiter& l = m_c.limiters8[o];
        ShowControls({l.automatic, l.threshold, l.attack, l.multiplierA}, limiter);
        ShowControls({l.knee, l.multiplierB}, limiter && fullRate);
    }
    ShowTabButtons(show);
    ShowControl(m_c.routingWizard, show && !R(AccessBit::RoutingWizard));
}

void CKoraControlPanel::ShowMonitorControls(bool show)
{
    ShowControls(m_viewLists[kMonitorView], show);
    ShowStripRules(show, true);
    ShowTabButtons(show);
}

// Shows the channel buttons of the permitted sides and moves the selection off a restricted one.
// With four inputs, the input side restricted and channel 2 selected, the first pass sets
// m_selected to 4, and the loop then shows the linked names when it reaches channel 4. Hiding
// never moves the selection.
void CKoraControlPanel::ShowChannelSelection(bool show, uint32_t inputBit, uint32_t outputBit)
{
    for (int c = 0; c < Channels(); ++c) {
        const bool input = c < Inputs();
        const bool restricted = R(input ? inputBit : outputBit);
        SStrip& s = m_c.strips[c];
        ShowControl(s.select, show && !restricted);
        ShowControl(s.linkedNames, show && !restricted && c == m_selected);
        // Inputs come first, so with both sides restricted the channel ends at 0.
        if (show && restricted) {
            if (input && m_selected < Inputs())
                m_selected = Inputs();
            else if (!input && m_selected >= Inputs())
                m_selected = 0;
        }
    }
}

void CKoraControlPanel::ShowEqControls(bool show)
{
    // Must run before the loop below, which compares each channel with m_selected and would
    // otherwise show the editor of a channel that has just been deselected.
    ShowChannelSelection(show, AccessBit::InputEqView, AccessBit::OutputEqView);
    for (int c = 0; c < Channels(); ++c) {
        const bool on = show && c == m_selected;
        SEqEditor& e = m_c.eq[c];
        for (const SBand& band : e.bands)
            ShowControls({band.type, band.gain, band.frequency, band.q, band.bypass}, on);
        ShowControls({e.graph, e.bypassAll, e.forceFlat, e.highPassType, e.highPassFrequency, e.highPassBypass,
              e.lowPassType, e.lowPassFrequency, e.lowPassBypass},
             on);
    }
    ShowControl(m_c.routing, show);
    ShowTabButtons(show);
    ShowHeaderControls(show, true);
}

void CKoraControlPanel::ShowDeqControls(bool show)
{
    // Output DEQ on this generation takes the bit the other one's GEQ view has.
    ShowChannelSelection(show, AccessBit::InputDeqView, AccessBit::InputGeqView);
    for (int set = 0; set < 2; ++set) {
        // Set 0 serves the inputs and set 1 the outputs. With four inputs and channel 5 selected,
        // the selection is not an input, so set 0 gives false and set 1 gives true.
        const bool on = show && (set == 0) == (m_selected < Inputs());
        for (const SDeqBand& b : m_c.deq[set])
            ShowControls({b.type, b.maxEffect, b.frequency, b.q, b.enable, b.threshold, b.attack, b.release, b.ratio,
                  b.dynamics, b.mode},
                 on);
    }
    ShowControls({m_c.deqGraph, m_c.routing}, show);
    ShowTabButtons(show);
    ShowHeaderControls(show, false);
}

void CKoraControlPanel::ShowPresetControls(bool show)
{
    ShowControls(m_viewLists[kPresetsView], show);
    ShowTabButtons(show);
    // Storing, deleting and renaming share one access bit, recall has its own, and the file
    // buttons go together with the reset.
    const bool store = show && !R(AccessBit::PresetStore);
    ShowControls({m_c.store, m_c.deletePreset, m_c.rename}, store);
    ShowControl(m_c.recall, show && !R(AccessBit::PresetRecall));
    ShowControls({m_c.openLibrary, m_c.saveLibrary, m_c.openPresetFile, m_c.savePresetFile, m_c.reset},
         show && !R(AccessBit::FilesAndReset));
}

namespace {

// The models whose rate is fixed.
bool HasFixedSampleRate(int32_t model)
{
    // A model missing from this list counts as switchable, so a new fixed-rate model has to be
    // added here to lose its sample rate button.
    static constexpr int32_t kFixed[] = {202, 203, 205, 206, 207, 210, 211, 213, 214, 220,
                                         221, 222, 225, 228, 230, 231, 232, 233, 242, 243};
    return std::find(std::begin(kFixed), std::end(kFixed), model) != std::end(kFixed);
}

} // namespace

void CKoraControlPanel::ShowSystemControls(bool show)
{
    ShowControls(m_viewLists[kSystemView], show);
    const bool aes = !R(AccessBit::AesConfigEdit);
    for (int p = 0; p < kPairLists; ++p) {
        // The first two lists belong to the inputs and the rest to the outputs; each side appears
        // only on models that have pair modes for it.
        const bool has = p < 2 ? m_device->HasInputPairModes() : m_device->HasOutputPairModes();
        ShowControl(m_c.pairLists[p], show && has && aes);
    }
    ShowControl(m_c.switchSampleRate, show && !HasFixedSampleRate(m_device->GetModelCode()) &&
                                   !R(AccessBit::FirOrSampleRate));
    // The caption is what a click would do, not the present state, and is refreshed on hiding as
    // well as on showing.
    m_c.lock->SetText(m_device->IsLocked() ? "Unlock Device" : "Lock Device");
    ShowControl(m_c.upgradeFirmware, show && m_device->IsFirmwareUpdateAvailable());
    ShowTabButtons(show);
}

// --- Tab order -------------------------------------------------------------------

void CKoraControlPanel::BuildTabOrder(int view)
{
    // The focus is dropped with the old order, since the focused control may not be in the new
    // one. Views without a case below end with an empty order.
    m_tabOrder.clear();
    m_focused = nullptr;
    auto add = [&](CBaseControl* control) {
        if (control)
            m_tabOrder.push_back(control);
    };
    // Cut to the model's channel count, so a model with fewer outputs gets no tab stops for strips
    // it does not use.
    const std::span<const SStrip> strips(m_c.strips.data(), static_cast<std::size_t>(Channels()));
    switch (view) {
    case kStripView:
        for (int i = 0; i < Inputs(); ++i)
            add(m_c.compressors[i].threshold);
        if (m_subMode == kRoutingSubMode) {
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
        if (m_selected >= 0 && m_selected < Channels())
            AppendEqTexts(m_tabOrder, m_c.eq[m_selected], m_selected < Inputs() ? kInputBands : kOutputBands);
        break;
    case kMonitorView:
        for (int o = 0; o < Outputs(); ++o)
            add(m_c.limiters8[o].threshold);
        AppendChannelTexts(m_tabOrder, strips);
        break;
    default:
        break;
    }
}

// --- Sample rate, layout and redraw --------------------------------------------

void CKoraControlPanel::SetSampleRate(uint32_t rate)
{
    for (int c = 0; c < Channels(); ++c) {
        m_c.eq[c].graph->SetSampleRate(static_cast<int>(rate));
        if (c >= Inputs()) {
            // Only outputs have their crossover type lists adjusted, and both are told on every
            // call, so going back to 48000 offers the 48 dB types again.
            m_c.eq[c].highPassType->Add48dBTypes(rate == kFullRate);
            m_c.eq[c].lowPassType->Add48dBTypes(rate == kFullRate);
        }
    }
    ShowControl(m_c.views[kDeqView], IsDeqViewOffered());
    Relayout();
    if (GetCore() && GetCore()->GetMainWindow())
        GetCore()->PostMainMessage(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(this), 0);
}

void CKoraControlPanel::Relayout()
{
    // A negative width or height is raised to 0 before layout, so a size of -1 by 300 is laid out
    // as 0 by 300.
    OnSize(CRectangle(0, 0, std::max(m_visibleSize.width, 0), std::max(m_visibleSize.height, 0)));
}

void CKoraControlPanel::InvalidateGraphs()
{
    InvalidateEqGraphs();
    InvalidateDeqGraph();
    InvalidateCompressorGraphs();
}

void CKoraControlPanel::InvalidateEqGraphs()
{
    // The strip's thumbnail is marked along with the editor's graph, so that the two do not show
    // different curves.
    for (int c = 0; c < Channels(); ++c) {
        m_c.eq[c].graph->MarkAllBandsDirty();
        m_c.strips[c].eqThumb->SetBandsDirty();
    }
}

void CKoraControlPanel::InvalidateDeqGraph()
{
    m_c.deqGraph->MarkAllBandsDirty();
}

void CKoraControlPanel::InvalidateCompressorGraphs()
{
    for (int i = 0; i < Inputs(); ++i)
        m_c.compressors[i].graph->Recalculate();
}

void CKoraControlPanel::PrepareFullRedraw()
{
    MarkMetersForFullRepaint(std::span<const SStrip>(m_c.strips.data(), static_cast<std::size_t>(Channels())),
                             std::span<const SLimiter>(m_c.limiters8.data(), static_cast<std::size_t>(Outputs())));
}

void CKoraControlPanel::BeginPresetRename()
{
    m_c.presetList->BeginRename();
}

void CKoraControlPanel::SetShowGlobalEq(bool show)
{
    // Set on all channels and not just the selected one, so the choice still holds after another
    // channel is selected.
    for (int c = 0; c < Channels(); ++c)
        m_c.eq[c].graph->SetShowGlobalEQ(show);
}

// --- Right click -------------------------------------------------------------------

int CKoraControlPanel::ChannelAtPoint(const CPointValue& p)
{
    const int W = m_visibleSize.width;
    const int H = m_visibleSize.height;
    // These two views show all channels side by side, so the column under the point decides. The
    // EQ and DEQ views show one channel, so a point in the graph area means the selected one;
    // elsewhere the answer is -1.
    if (m_view == kStripView || m_view == kMonitorView)
        return StripColumnAt(p, W, H, Inputs(), Channels());
    CBaseControl* graph = nullptr;
    if (m_view == kEqView && m_selected >= 0 && m_selected < Channels())
        graph = m_c.eq[m_selected].graph;
    else if (m_view == kDeqView)
        graph = m_c.deqGraph;
    if (!graph)
        return -1;
    // Only the top edge comes from the graph; the other three come from the panel's size. With W
    // at 1000 and no DPI scaling, x from 6 to 997 counts.
    if (p.x >= ScaleForDpi(6) && p.x <= W - ScaleForDpi(3) && p.y >= graph->GetBoundingRect().top &&
        p.y <= H - ScaleForDpi(6))
        return m_selected;
    return -1;
}

void CKoraControlPanel::OnMouseEvent(int code, const CPointValue& point, unsigned keyFlags,
                                     std::vector<CRectangle>& rects, int notches)
{
    // The base class handles every event first, right clicks included; the channel menu comes on
    // top of that.
    CBaseControlPanel::OnMouseEvent(code, point, keyFlags, rects, notches);
    if (code != MouseRightDown)
        return;
    const int channel = ChannelAtPoint(point);
    // A point on no channel gives -1 and opens nothing, and neither does a panel without a menu
    // callback.
    if (channel >= 0 && m_channelMenu)
        m_channelMenu(channel, point.x, point.y);
}
