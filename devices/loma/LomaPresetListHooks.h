#pragma once

// What a Loma device asks of its drawn panel's preset list, which the panel
// implements beside its CLomaPanelHooks; a panel without it skips the step.
class CLomaPresetListHooks
{
public:
    virtual ~CLomaPresetListHooks() = default;
    // The in-place name edit over the list's selected row.
    virtual void BeginPresetRename() = 0;
};
