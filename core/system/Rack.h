#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class CCore;
class CDevice;
class CXPArchive;

// One rack of the system: a title bar over its devices' tiles. The core owns
// the devices; a rack only lists them in display order.
class CRack
{
public:
    explicit CRack(CCore* core) : m_core(core) {}

    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }

    const std::vector<CDevice*>& GetDevices() const { return m_devices; }
    void AddDevice(CDevice* device) { m_devices.push_back(device); }
    // Removes the first occurrence; true when the device was in the rack.
    bool RemoveDevice(CDevice* device);

    bool IsCollapsed() const { return m_collapsed; }
    void SetCollapsed(bool collapsed) { m_collapsed = collapsed; }
    bool GetSecondFlag() const { return m_secondFlag; }
    void SetSecondFlag(bool flag) { m_secondFlag = flag; }

    // Version 1, the name record, the two flags, the device count and ids.
    // Read back, each id names the first of the core's devices with it; ids
    // that no device has are skipped. Another version reads nothing more.
    // True when written or read whole.
    bool Serialize(CXPArchive& ar);
    // The same, with the stored ids resolved by `find` instead of the core's
    // devices: a system file is read into devices that are not yet the core's.
    using DeviceLookup = std::function<CDevice*(int32_t id)>;
    bool Serialize(CXPArchive& ar, const DeviceLookup& find);

private:
    CCore* m_core;
    std::vector<CDevice*> m_devices;
    std::string m_name = "Rack";
    bool m_collapsed = false;
    bool m_secondFlag = false; // kept in the file; no behaviour
};
