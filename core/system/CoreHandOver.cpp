#include "core/system/Core.h"
#include "core/system/ExceptionLog.h"
#include "core/system/MainWindowMessages.h"

void CCore::RunHandOver(std::unique_ptr<CDeviceHandOver> handOver)
{
    if (!handOver || !handOver->apply)
        return;
    CDevice* device = FindDeviceById(handOver->deviceId);
    if (!device)
        return;
    // A family's apply must not take the event loop down with it.
    try {
        handOver->apply(*device);
    } catch (...) {
        LogCaughtException("CCore::RunHandOver", this);
    }
}
