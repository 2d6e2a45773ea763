#pragma once
// The dialogs a Loma device's commands run: the shared ones
// (DeviceDialogs.h) and the family's own, behind a header without Qt.
#include <optional>
#include <string>

#include "devices/shared/DeviceDialogs.h"

class CLomaDevice;
class CLomaPresetHeader;
class CLomaSettings;
struct SLomaModel;

// "Create Locked Settings" on the copies; the password on OK, with the
// copies' outputs locked as the user chose.
std::optional<std::string> RunLockedSettingsDialog(CLomaSettings& settings, const CLomaPresetHeader& header,
                                                   const SLomaModel& model);

// "Linking", modally; OK with other masks applies them.
void RunLinkingDialog(CLomaDevice& device);
