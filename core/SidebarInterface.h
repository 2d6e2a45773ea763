#pragma once
// What the core asks of the sidebar beyond being a panel: the selection that
// the device and rack commands act on.

class CRack;

class CSidebarInterface
{
public:
    virtual ~CSidebarInterface() = default;

    // The rack that holds the selected device, or null.
    virtual CRack* GetSelectedDeviceRack() = 0;
};
