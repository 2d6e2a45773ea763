#include "core/system/Core.h"

#include "core/system/ThreadChecks.h"

namespace {

// The device that owns a device address; null for the core's commands, for
// no device and for a device not in the system.
CDevice* OwningDevice(const CCore& core, const CParameterAddress& address)
{
    if (address.deviceId == kNoDeviceId || address.deviceId == kCoreDeviceId)
        return nullptr;
    return core.FindDeviceById(address.deviceId);
}

} // namespace

void CCore::RouteSetValue(const CParameterValue& value, std::vector<CRectangle>& rects, CControlPanelInterface* panel,
                          bool send, bool messageFlag, bool propagate)
{
    SetParameterValue(value, rects, panel, send, messageFlag, propagate);
}

CParameterValue CCore::RouteGetValue(const CParameterAddress& address)
{
    return GetParameterValue(address);
}

// The static answer, which asks the process's core, as controls always have.
bool CCore::RouteIsEnabled(const CParameterAddress& address)
{
    return IsParameterEnabled(address);
}

bool CCore::RouteIsHidden(const CParameterAddress& address)
{
    AssertUiThread();
    CDevice* device = OwningDevice(*this, address);
    if (!device)
        return false;
    CDevice::CScopedLock lock(*device);
    return device->IsParameterHidden(address);
}

bool CCore::RouteIsLocked(const CParameterAddress& address)
{
    AssertUiThread();
    CDevice* device = OwningDevice(*this, address);
    if (!device)
        return false;
    CDevice::CScopedLock lock(*device);
    return device->IsParameterLocked(address);
}
