/*
 * Runs the shared dialog, a one-argument overload, on a lock view of the settings; without a
 * password Apply is skipped.
 */
#include "devices/loma/LomaDialogs.h"

#include "devices/loma/LomaLockedSettings.h"

std::optional<std::string> RunLockedSettingsDialog(CLomaSettings& settings, const CLomaPresetHeader& header,
                                                   const SLomaModel& model)
{
    CLomaLockedSettings locks(settings, header, model);
    std::optional<std::string> password = RunLockedSettingsDialog(locks);
    if (password)
        locks.Apply();
    return password;
}
