// Which controls each view shows, the channel selection, the tab orders and
// the graph invalidations.
#include <initializer_list>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/DEQControl.h"
#include "controls/EQButtonControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/GRMeterControl.h"
#include "controls/ImageControl.h"
#include "controls/MeterControl.h"
#include "controls/PEQControl.h"
#include "controls/TextControl.h"
#include "controls/XoverTypeButtonControl.h"
#include "devices/loma/LomaControlPanel.h"
#include "devices/loma/LomaDevice.h"

namespace {

constexpr uint32_t kDeqSampleRate = 48000;

void Show(CBaseControl* control, bool show)
{
    // A null control is skipped, so callers can pass members of the control structs without
    // testing each one.
    if (control)
        control->SetVisible(show);
}

void Show(std::initializer_list<CBaseControl*> controls, bool show)
{
    for (CBaseControl* control : controls)
        Show(control, show);
}

void ShowDeqBand(SDeqBand& b, bool show)
{
    Show({b.type, b.maxEffect, b.frequency, b.q, b.enable, b.threshold, b.attack, b.release, b.ratio, b.dynamics,
          b.mode},
         show);
}

} // namespace

// Decides in SetView whether the DEQ button is offered. Only exactly 48000 passes; 44100 or 96000
// gives false.
bool CLomaControlPanel::IsAt48k() const
{
    return m_device->Info().sampleRate == kDeqSampleRate;
}

// Hides the other two views before showing the chosen one, and that order matters: the mixer, EQ
// and DEQ functions all set the shared header, and the EQ and DEQ ones also share the strips'
// select controls. A hide that ran after the show would take those away again. An unknown view
// leaves the views' controls and m_drawn as they were, though m_view is already set and the tab
// order emptied.
void CLomaControlPanel::SetView(int view)
{
    m_view = view;
    BuildTabOrder(view);
    switch (view) {
    case kMixerView:
        ShowEqControls(false);
        ShowDeqControls(false);
        ShowMixerControls(true);
        break;
    case kEqView:
        ShowMixerControls(false);
        ShowDeqControls(false);
        ShowEqControls(true);
        break;
    case kDeqView:
        ShowMixerControls(false);
        ShowEqControls(false);
        ShowDeqControls(true);
        break;
    default:
        break;
    }
    if (view >= 0 && view < kViewCount)
        m_drawn = &m_viewLists[view];
    // SelectChannel re-addresses the DEQ controls only while this view is open, so a channel
    // picked in another view is caught up here.
    if (view == kDeqView)
        RetargetDeq(m_selected);
    // Comes after the switch because ShowHeader(true) makes deqView visible whatever the sample
    // rate.
    ShowDeqButton(IsAt48k());
}

void CLomaControlPanel::ShowHeader(bool show)
{
    Show({m_c.identify, m_c.linking, m_c.mixerView, m_c.eqView, m_c.deqView, m_c.logo, m_c.deviceName}, show);
}

void CLomaControlPanel::ShowMixerControls(bool show)
{
    for (CBaseControl* control : m_viewLists[kMixerView])
        Show(control, show);
    // Set after the loop, so this result stands even if the list holds the button too.
    Show(m_c.upgradeFirmware, show && m_device->IsFirmwareUpdateAvailable());
    ShowHeader(show);
}

void CLomaControlPanel::ShowEqControls(bool show)
{
    for (int c = 0; c < Channels(); ++c) {
        Show(m_c.strips[c].select, show);
        // The loop visits the other channels as well when showing, so the editor of the previously
        // selected channel is hidden in the same pass.
        const bool on = show && c == m_selected;
        SEqEditor& e = m_c.eq[c];
        const int bands = c < Inputs() ? kInputBands : kOutputBands;
        for (int b = 0; b < bands; ++b)
            Show({e.bands[b].type, e.bands[b].gain, e.bands[b].q, e.bands[b].frequency, e.bands[b].bypass}, on);
        Show({e.graph, e.highPassType, e.highPassFrequency, e.highPassBypass, e.lowPassType, e.lowPassFrequency,
              e.lowPassBypass},
             on);
    }
    ShowHeader(show);
}

void CLomaControlPanel::ShowDeqControls(bool show)
{
    for (int c = 0; c < Channels(); ++c)
        Show(m_c.strips[c].select, show);
    // Set 0 serves the inputs and set 1 the outputs. With an output selected, input is false: set
    // 0 compares true == false and stays hidden, set 1 compares false == false and shows. With
    // show false both are hidden.
    const bool input = m_selected < Inputs();
    for (int set = 0; set < 2; ++set)
        for (SDeqBand& b : m_c.deq[set])
            ShowDeqBand(b, show && (set == 0) == input);
    Show(m_c.deqGraph, show);
    ShowHeader(show);
}

// Visibility and the tab order are not touched here; they follow m_selected when SetView next
// runs. An index out of range keeps the old selection.
void CLomaControlPanel::SelectChannel(int channel)
{
    if (channel < 0 || channel >= Channels())
        return;
    if (m_view == kDeqView)
        RetargetDeq(channel);
    m_selected = channel;
}

// There is one DEQ control set per side, not per channel, so a change of channel gives the same
// controls new addresses. Both sets get them, the hidden one too.
void CLomaControlPanel::RetargetDeq(int c)
{
    if (c < 0 || c >= Channels())
        return;
    // Emptied first, because the loop at the end adds kDeqBands bands on each call.
    m_c.deqGraph->ClearBands();
    m_c.deqGraph->SetAddress(Address(c, 6, 5));
    for (auto& set : m_c.deq)
        for (int k = 0; k < kDeqBands; ++k) {
            SDeqBand& b = set[k];
            b.type->SetAddress(Address(c, 6, 4, k));
            b.maxEffect->SetAddress(Address(c, 6, 1, k));
            b.frequency->SetAddress(Address(c, 6, 2, k));
            b.q->SetAddress(Address(c, 6, 3, k));
            b.enable->SetAddress(Address(c, 6, 11, k));
            b.threshold->SetAddress(Address(c, 6, 5, k));
            b.attack->SetAddress(Address(c, 6, 7, k));
            b.release->SetAddress(Address(c, 6, 8, k));
            b.ratio->SetAddress(Address(c, 6, 6, k));
            b.mode->SetAddress(Address(c, 6, 10, k));
            b.dynamics->SetAddress(Address(c, 6, 0, k));
        }
    CLomaSettings& settings = m_device->CurrentSettings();
    // The graph is given pointers into the device's current settings. Outputs count from 0 in
    // their own array: with 2 inputs, channel 3 takes DeqBand(1, k) of outputDeqBands.
    for (int k = 0; k < kDeqBands; ++k)
        m_c.deqGraph->AddBand(c < Inputs() ? &settings.inputDeqBands[CLomaSettings::DeqBand(c, k)]
                                           : &settings.outputDeqBands[CLomaSettings::DeqBand(c - Inputs(), k)]);
    m_c.deqGraph->MarkAllBandsDirty();
}

// The DEQ view matches neither branch and ends with an empty order. The EQ order covers only the
// channel selected at the time of the call.
void CLomaControlPanel::BuildTabOrder(int view)
{
    m_tabOrder.clear();
    // The focused control may not be in the new order, so the focus goes with the old list.
    m_focused = nullptr;
    auto add = [&](CBaseControl* control) {
        if (control)
            m_tabOrder.push_back(control);
    };
    if (view == kMixerView) {
        for (int i = 0; i < Inputs(); ++i)
            add(m_c.compressors[i].threshold);
        for (int o = 0; o < Outputs(); ++o)
            add(m_c.limiters[o].threshold);
        for (int i = 0; i < Inputs(); ++i)
            for (int o = 0; o < Outputs(); ++o)
                add(m_c.matrix[i][o].text);
        for (int c = 0; c < Channels(); ++c)
            add(m_c.strips[c].delay);
        for (int c = 0; c < Channels(); ++c)
            add(m_c.strips[c].gainText);
        for (int c = 0; c < Channels(); ++c)
            add(m_c.strips[c].name);
    } else if (view == kEqView && m_selected >= 0 && m_selected < Channels()) {
        const SEqEditor& e = m_c.eq[m_selected];
        add(e.highPassFrequency);
        const int bands = m_selected < Inputs() ? kInputBands : kOutputBands;
        for (int b = 0; b < bands; ++b) {
            add(e.bands[b].gain);
            add(e.bands[b].q);
            add(e.bands[b].frequency);
        }
        add(e.lowPassFrequency);
    }
}

// Covers hidden editors too, and the thumbnail in each strip, so a change to any channel's filters
// is covered whichever channel is selected.
void CLomaControlPanel::InvalidateEqGraphs()
{
    for (int c = 0; c < Channels(); ++c) {
        m_c.eq[c].graph->MarkAllBandsDirty();
        m_c.strips[c].eqThumb->SetBandsDirty();
    }
}

void CLomaControlPanel::InvalidateCompressorGraphs()
{
    for (int i = 0; i < Inputs(); ++i)
        m_c.compressors[i].graph->Recalculate();
}

void CLomaControlPanel::PrepareFullRedraw()
{
    for (int c = 0; c < Channels(); ++c)
        m_c.strips[c].stripMeter->SetFullRepaint(true);
    for (int o = 0; o < Outputs(); ++o)
        m_c.limiters[o].stripMeter->SetFullRepaint(true);
}
