#pragma once
// The dialogs the 4x8 device's commands run: the shared ones
// (DeviceDialogs.h) and the family's own, behind a header without Qt.
#include <optional>
#include <string>

#include "devices/shared/DeviceDialogs.h"

class CProcessor4x8Device;
class CSelvaPresetHeader;
class CSelvaSettings;

// "Create Locked Settings" on the copies; the password on OK, with the
// copies marked.
std::optional<std::string> RunLockedSettingsDialog(CSelvaSettings& settings, CSelvaPresetHeader& header);

// "FIR Configuration" for the device, modally.
void RunFirConfigDialog(CProcessor4x8Device& device);
