#pragma once
// The family's device-level commands (channel -1) as data.
#include "devices/shared/DeviceCommandTable.h"

class CKoraDevice;

// Null for a number without a row.
const SDeviceCommandRow<CKoraDevice>* FindKoraCommand(int32_t command);
// Writes a command by its row; a row that asks runs once the core released
// the device mutex.
void RunKoraCommand(CKoraDevice& device, const CParameterValue& value);
