#pragma once
#include <cstdint>

// What a matrix device asks of its drawn panel, which the panel library
// implements; a device without such a panel skips these steps.
class CMirtaPanelHooks
{
public:
    virtual ~CMirtaPanelHooks() = default;
    // 0 inputs, 37 the mixer of the amplifier models, and the other views.
    virtual int GetView() const { return 0; }
    virtual void SetView(int /*view*/) {}
    // The selected channel, 0-15.
    virtual int GetSelectedChannel() const { return 0; }
    virtual void SelectChannel(int /*channel*/) {}
    // Shown in its window.
    virtual bool IsOpen() const { return false; }
    // The channel strips and the refresh group draw again, and the
    // compressor graphs compute again.
    virtual void InvalidateStrips() {}
    virtual void InvalidateCompressorGraphs() {}
    // The EQ graphs and the dynamic EQ graph compute again.
    virtual void InvalidateEqGraphs() {}
    virtual void InvalidateDeqGraph() {}
    // The EQ graphs take the rate, the output crossovers their 48 dB types,
    // and the panel lays itself out again.
    virtual void ApplySampleRate(uint32_t /*sampleRate*/) {}
    // The layout again over the panel's own rectangle.
    virtual void Relayout() {}
    // Every channel's EQ graph overlays the others' curves, or stops.
    virtual void SetShowGlobalEq(bool /*show*/) {}
    // The in-place name edit over the preset list's selected row.
    virtual void BeginPresetRename() {}
};
