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
    // The view shown: 0 channel strips, 2 DEQ, 4 Presets, 5 System, 6 Monitor.
    virtual int GetView() const { return 0; }
    // 0-11, or -1 while none is selected.
    virtual int GetSelectedChannel() const { return -1; }
    // The parametric EQ graphs alone.
    virtual void InvalidateEqGraphs() { InvalidateGraphs(); }
};
