#pragma once
// What the core asks of the linking manager beyond being a panel.

class CLinkingPanelInterface
{
public:
    virtual ~CLinkingPanelInterface() = default;

    // Refills the member lists from the current link group.
    virtual void RefreshLists() = 0;
};
