/*
 * Runs two modal dialogs for the device's commands; an edit is applied or copied out only once its
 * dialog reports success.
 */
#include "devices/proc4x8/Processor4x8Dialogs.h"

#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/SelvaEditControlPanelAccessDlg.h"
#include "devices/proc4x8/SelvaLockedSettings.h"

std::optional<std::string> RunLockedSettingsDialog(CSelvaSettings& settings, CSelvaPresetHeader& header)
{
    CSelvaLockedSettings locks(settings, header);
    std::optional<std::string> password = RunLockedSettingsDialog(locks);
    if (password)
        locks.Apply();
    return password;
}

bool CProcessor4x8Device::EditControlPanelPermissions(uint32_t& mask)
{
    CSelvaEditControlPanelAccessDlg dialog(mask, *this);
    if (dialog.DoModal() != IDOK)
        return false;
    // Reached only past the OK test, so callers must look at the result before using the mask.
    mask = dialog.GetAccessWord();
    return true;
}
