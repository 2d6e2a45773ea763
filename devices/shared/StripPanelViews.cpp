/*
 * Helper steps over groups of channel strip controls: visibility, parameter addresses, tab order,
 * meter repaint and hit testing. The functions keep no state of their own and work on pointers
 * held in the strip, limiter, editor and band structures. The visibility, tab-order and meter
 * steps skip null pointers, so a panel may leave those controls out. The tab-order functions
 * append to the caller's list, so the order of the calls is the order of the tabs.
 */
#include "devices/shared/StripPanelViews.h"

#include <algorithm>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/CompGraphControl.h"
#include "controls/EQTypeButtonControl.h"
#include "controls/GRMeterControl.h"
#include "controls/MeterControl.h"
#include "controls/TextControl.h"
#include "core/codec/DpiScale.h"

void ShowControl(CBaseControl* control, bool show)
{
    if (control)
        control->SetVisible(show);
}

void ShowControls(std::initializer_list<CBaseControl*> controls, bool show)
{
    for (CBaseControl* control : controls)
        ShowControl(control, show);
}

void ShowControls(const std::vector<CBaseControl*>& controls, bool show)
{
    for (CBaseControl* control : controls)
        ShowControl(control, show);
}

// Unlike the other steps here it tests no pointer, so the band's controls must all exist before
// this call. Binding again with another channel or band moves the same controls to that band.
void BindDeqBand(SDeqBand& b, int32_t deviceId, int channel, int band)
{
    auto at = [&](int parameter) { return CParameterAddress(deviceId, channel, 6, parameter, band, 0); };
    b.type->SetAddress(at(4));
    b.maxEffect->SetAddress(at(1));
    b.frequency->SetAddress(at(2));
    b.q->SetAddress(at(3));
    b.enable->SetAddress(at(11));
    b.threshold->SetAddress(at(5));
    b.attack->SetAddress(at(7));
    b.release->SetAddress(at(8));
    b.ratio->SetAddress(at(6));
    b.mode->SetAddress(at(10));
    b.dynamics->SetAddress(at(0));
}

void AppendChannelTexts(std::vector<CBaseControl*>& tabOrder, std::span<const SStrip> strips)
{
    for (CTextControl* SStrip::*text : {&SStrip::delay, &SStrip::gainText, &SStrip::name})
        for (const SStrip& strip : strips)
            if (strip.*text)
                tabOrder.push_back(strip.*text);
}

void AppendEqTexts(std::vector<CBaseControl*>& tabOrder, const SEqEditor& editor, int bands)
{
    auto add = [&](CBaseControl* control) {
        if (control)
            tabOrder.push_back(control);
    };
    add(editor.highPassFrequency);
    // The second test caps the index however many bands the caller asks for.
    for (int b = 0; b < bands && b < kStripPanelMaxBands; ++b) {
        add(editor.bands[b].gain);
        add(editor.bands[b].q);
        add(editor.bands[b].frequency);
    }
    add(editor.lowPassFrequency);
}

void MarkMetersForFullRepaint(std::span<const SStrip> strips, std::span<const SLimiter> limiters)
{
    for (const SStrip& strip : strips)
        for (CMeterControl* meter : {strip.stripMeter, strip.monitorMeter})
            if (meter)
                meter->SetFullRepaint(true);
    for (const SLimiter& limiter : limiters)
        for (CGRMeterControl* meter : {limiter.stripMeter, limiter.monitorMeter})
            if (meter)
                meter->SetFullRepaint(true);
}

int StripColumnAt(const CPointValue& p, int W, int H, int inputs, int channels)
{
    // A channel count of zero has to leave here, before the division below.
    if (p.y < ScaleForDpi(70) || p.y > H - ScaleForDpi(6) || channels <= 0)
        return -1;
    const int width = std::max(W - 2 * ScaleForDpi(6) - ScaleForDpi(8), 0) / channels;
    for (int i = 0; i < channels; ++i) {
        // At 96 DPI with W = 820, 4 inputs and 8 channels, a column is 100 px wide. Column 3 ends
        // at x = 403 and column 4 starts at 417, so x = 410 falls between them and gives -1.
        const int left = ScaleForDpi(6) + (i < inputs ? 0 : ScaleForDpi(8));
        if (p.x >= i * width + ScaleForDpi(3) + left && p.x <= (i + 1) * width - ScaleForDpi(3) + left)
            return i;
    }
    return -1;
}
