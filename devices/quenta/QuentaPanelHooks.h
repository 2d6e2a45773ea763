#pragma once
#include <cstdint>

// What a Quenta device asks of its drawn panel, which the panel library
// implements; a device without such a panel skips these steps.
class CQuentaPanelHooks
{
public:
    virtual ~CQuentaPanelHooks() = default;
    virtual int GetView() const { return 0; }
    // The output the panel has selected.
    virtual int GetSelectedOutput() const { return 0; }
    // 0 the normal view; 35 the reduced view of a locked 507.
    virtual void SetView(int /*view*/) {}
    // The outputs' EQ graphs compute again.
    virtual void InvalidateEqGraphs() {}
    virtual void SelectOutput(int /*output*/) {}
    // The preset list edits the selected row's name.
    virtual void BeginPresetRename() {}
    // Every output's EQ graph shows the global EQ or not.
    virtual void SetShowGlobalEq(bool /*shown*/) {}
    // The layout again over the panel's own rectangle.
    virtual void Relayout() {}
};
