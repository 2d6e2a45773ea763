#pragma once

class CDevice;

// What the main window asks of the system monitor panel.
class CSystemMonitorInterface
{
public:
    virtual ~CSystemMonitorInterface() = default;

    // Repaints one device's tile: whole, or only its meters.
    virtual void UpdateDeviceTile(CDevice* device, bool full) = 0;
};
