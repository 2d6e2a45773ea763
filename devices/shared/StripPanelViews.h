#pragma once
// The view steps that panels of channel strips share over their control
// groups: showing and hiding, the DEQ band's re-binding, the tab-order runs,
// the meters' full repaint and the strip column under a right click.
#include <cstdint>
#include <initializer_list>
#include <span>
#include <vector>

#include "core/codec/PointValue.h"
#include "devices/shared/StripPanelControls.h"

// A null control is skipped.
void ShowControl(CBaseControl* control, bool show);
void ShowControls(std::initializer_list<CBaseControl*> controls, bool show);
void ShowControls(const std::vector<CBaseControl*>& controls, bool show);

// Every control of the band to {channel, 6, p, band, 0} of the device.
void BindDeqBand(SDeqBand& controls, int32_t deviceId, int channel, int band);

// The delay, gain and name texts of the strips, each group in channel order.
void AppendChannelTexts(std::vector<CBaseControl*>& tabOrder, std::span<const SStrip> strips);
// The high-pass frequency, each band's gain, width and frequency, then the
// low-pass frequency where the editor has one.
void AppendEqTexts(std::vector<CBaseControl*>& tabOrder, const SEqEditor& editor, int bands);

// Every level meter of the strips and reduction meter of the limiters.
void MarkMetersForFullRepaint(std::span<const SStrip> strips, std::span<const SLimiter> limiters);

// The strip column holding a point of a panel of the visible size: columns
// of (W - 2 x 6 - 8) / channels px, each 96-DPI number scaled on its own,
// computed signed and 0 for a panel narrower than its margins, inset 3 px
// each side from a 6 px margin, the outputs 8 px further right; from 70 px
// down to 6 px above the bottom, edges inside. -1 outside every column.
int StripColumnAt(const CPointValue& point, int width, int height, int inputs, int channels);
