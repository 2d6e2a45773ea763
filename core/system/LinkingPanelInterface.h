#pragma once
// What the core asks of the linking manager beyond being a panel: its member
// lists, and the additions it makes itself.

class CLinkingPanelInterface
{
public:
    virtual ~CLinkingPanelInterface() = default;

    // Refills the member lists from the current link group.
    virtual void RefreshLists() = 0;
    // Move the selected available device or channel into the current link
    // group, asking first when it already has members.
    virtual void AddDeviceToLink() {}
    virtual void AddChannelToLink() {}
    // The selected rows of the "Devices In Link" and "Channels In Link"
    // lists, -1 for none.
    virtual int GetSelectedLinkedDeviceRow() { return -1; }
    virtual int GetSelectedLinkedChannelRow() { return -1; }
};
