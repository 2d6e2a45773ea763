/*
 * Drops a device's entry from the rack's list; false when it is not there.
 */
#include "core/Rack.h"

#include <algorithm>

bool CRack::RemoveDevice(CDevice* device)
{
    const auto it = std::find(m_devices.begin(), m_devices.end(), device);
    if (it == m_devices.end())
        return false;
    m_devices.erase(it);
    return true;
}
