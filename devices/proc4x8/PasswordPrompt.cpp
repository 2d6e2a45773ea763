/*
 * Runs a modal dialog and separates a cancel from whatever text OK confirmed.
 */
#include "devices/proc4x8/PasswordPrompt.h"

#include "platform/MessageBox.h"
#include "shell/PasswordDlg.h"

std::optional<std::string> AskLockedPresetPassword()
{
    CPasswordDlg dialog(L"Enter Password");
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.GetPassword();
}
