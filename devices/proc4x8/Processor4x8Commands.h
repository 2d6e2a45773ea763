#pragma once
// The device-level commands of the 4x8 processors: their rows of the shared
// command table (DeviceCommandTable.h).
#include <cstdint>

#include "devices/shared/DeviceCommandTable.h"

class CProcessor4x8Device;

// The 4x8 row of a number, without a family's own; null for a number without
// a row: it does nothing and reads empty.
const SDeviceCommandRow<CProcessor4x8Device>* FindDeviceCommand(int32_t command);
