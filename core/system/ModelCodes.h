#pragma once
#include <cstdint>

// The factory table: which family, by its device type (DeviceType), builds
// the devices of each model code. 0 for a code that makes no device.
int DeviceTypeOfModel(int32_t modelCode);
