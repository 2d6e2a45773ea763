#pragma once
#include <cstdint>
#include <string>

// The model table: which family, by its device type, builds the devices of
// each model code, and the name every menu and tile shows for it.
// 0 (DeviceType::None) for a code that makes no device.
int DeviceTypeOfModel(int32_t modelCode);
// Empty for a code outside the table.
std::string ModelDisplayName(int32_t modelCode);
