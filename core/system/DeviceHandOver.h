#pragma once
// The heap records in which values and decoded state travel from a device's
// frame handlers to the user-interface thread (MainWindowMessages.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "core/codec/ParameterValue.h"

class CDevice;

// The record of UWM_APPLY_VALUES and UWM_APPLY_DEVICE_VALUES. Values are held
// inline: a meter frame's batch is one allocation made on the I/O thread and
// freed on the user-interface thread, not one for every reading.
using CParameterValueBatch = std::vector<CParameterValue>;

// The record of UWM_DEVICE_HANDOVER: what a device's frame handler decoded,
// applied to that device on the user-interface thread.
struct SDeviceHandOver {
    int32_t deviceId = 0;
    uint64_t deviceInstance = 0; // CDevice::GetInstance of the device that posted it
    std::function<void(CDevice&)> apply;
};
