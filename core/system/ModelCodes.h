#pragma once
#include <cstdint>

// The model table: which family, by its device type, builds the devices of
// each model code. 0 (DeviceType::None) for a code that makes no device.
int DeviceTypeOfModel(int32_t modelCode);
