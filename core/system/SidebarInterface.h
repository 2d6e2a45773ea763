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
    // The selected device's index into the core's device list, clamped to the
    // last device (-1 without devices).
    virtual int GetSelectedDeviceIndex() { return -1; }
    // The core moves the selection onto a device it adds, and back onto the
    // last device when a removal left it past the end.
    virtual void SetSelectedDeviceIndex(int) {}
};
