#pragma once

// What a Loma device asks of its drawn panel, which the panel library
// implements; a device without such a panel skips these steps and answers
// the panel's device-level values with empty records.
class CLomaPanelHooks
{
public:
    virtual ~CLomaPanelHooks() = default;
    // 0 the mixer, 1 EQ, 2 dynamic EQ.
    virtual int GetView() const { return 0; }
    virtual void SetView(int /*view*/) {}
    // A compact channel number, inputs first.
    virtual int GetSelectedChannel() const { return 0; }
    virtual void SelectChannel(int /*channel*/) {}
    // The output's high- and low-pass selectors offer the 48 dB types.
    virtual void Add48dBTypes(int /*output*/) {}
    virtual void ShowDeqButton(bool /*shown*/) {}
    // The layout again over the panel's own rectangle.
    virtual void Relayout() {}
    // The EQ and compressor graphs compute again.
    virtual void InvalidateGraphs() {}
};
