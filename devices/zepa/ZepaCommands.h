#pragma once
// The first wall panel's device-level commands (channel -1): the shared
// command rows and the page type each needs.
#include <cstdint>

#include "devices/shared/DeviceCommandTable.h"

class CZepaDevice;

struct SZepaCommandRow {
    SDeviceCommandRow<CZepaDevice> row;
    // The current page's type the command needs (0: none); on another page a
    // write does nothing and a read is empty.
    int32_t pageType;
};

// Null for a number without a row.
const SZepaCommandRow* FindZepaCommand(int32_t command);
