// What the devices' frame handlers decoded on the I/O thread, applied on the
// user-interface thread.
#include "core/system/Core.h"

#include "core/system/ExceptionLog.h"
#include "core/system/ThreadChecks.h"

void CCore::RunHandOver(std::unique_ptr<SDeviceHandOver> handOver)
{
    AssertUiThread();
    if (!handOver || !handOver->apply)
        return;
    // A device removed since, or a later one that took its id, is passed over.
    CDevice* device = FindDeviceById(handOver->deviceId);
    if (!device || device->GetInstance() != handOver->deviceInstance)
        return;
    // A family's apply must not take the event loop down with it.
    try {
        handOver->apply(*device);
    } catch (...) {
        LogCaughtException("CCore::RunHandOver", this);
    }
    // A hand-over may have replaced the settings the meters live in.
    device->ForgetMeterFrame();
}

void CCore::ApplyDeviceBatch(std::unique_ptr<CParameterValueBatch> batch)
{
    AssertUiThread();
    if (!batch)
        return;
    m_waitingDeviceBatches.push_back(std::move(batch));
    if (IsApplyingDeviceBatch())
        return; // the apply under way takes it next

    struct SApplying {
        CCore& core;
        explicit SApplying(CCore& c) : core(c) { core.SetApplyingDeviceBatch(true); }
        ~SApplying() { core.SetApplyingDeviceBatch(false); }
    } applying(*this);
    while (!m_waitingDeviceBatches.empty()) {
        const std::unique_ptr<CParameterValueBatch> next = std::move(m_waitingDeviceBatches.front());
        m_waitingDeviceBatches.pop_front();
        ApplyValuesFromDevice(*next);
    }
}
