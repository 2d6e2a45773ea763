#pragma once
#include <cstdint>

// What a 4x8 processor's device asks of its drawn panel, which the panel
// library implements; a device without such a panel skips these steps.
class CProcessor4x8PanelHooks
{
public:
    virtual ~CProcessor4x8PanelHooks() = default;
    // The EQ controls take the rate, the crossover selectors their 48 dB
    // types, and the panel lays itself out again.
    virtual void ApplySampleRate(uint32_t sampleRate) = 0;
    // Shown in its window.
    virtual bool IsOpen() const = 0;
    // The EQ, dynamic EQ, graphic EQ and compressor graphs compute again.
    virtual void InvalidateGraphs() {}
    virtual void SetView(int /*view*/) {}

    // What the device-level commands read and steer: the view (0 channel
    // strips, 1 EQ, 2 DEQ, 3 GEQ, 4 Presets, 5 System, 6 Monitor), the
    // selected channel (0-11, or -1 while none is selected) and the channel
    // strips' sub-mode (9, 10 or 30).
    virtual int GetView() const { return 0; }
    virtual int GetSelectedChannel() const { return -1; }
    virtual void SelectChannel(int /*channel*/) {}
    virtual int GetSubMode() const { return 9; }
    virtual void SetSubMode(int /*mode*/) {}
    // The parametric EQ graphs alone.
    virtual void InvalidateEqGraphs() { InvalidateGraphs(); }
    // The in-place name edit over the preset list's selected row.
    virtual void BeginPresetRename() {}
    // Every channel's EQ graph overlays the others' curves, or stops.
    virtual void SetShowGlobalEq(bool /*show*/) {}
    // The layout again over the panel's own rectangle.
    virtual void Relayout() {}
};
