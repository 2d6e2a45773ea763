// The Selva device's operations that run one of its own dialogs.
#include "devices/selva/SelvaDevice.h"

#include "devices/selva/SelvaEditControlPanelAccessDlg.h"

bool CSelvaDevice::EditControlPanelPermissions(uint32_t& mask)
{
    CSelvaEditControlPanelAccessDlg dialog(mask, *this);
    if (dialog.DoModal() != IDOK)
        return false;
    mask = dialog.GetAccessWord();
    return true;
}
