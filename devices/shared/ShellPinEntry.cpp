/*
 * Shows the shell's modal PIN dialog under the given prompt and returns the number entered, or
 * nothing when it is cancelled.
 */
#include "devices/shared/ShellPinEntry.h"

#include "core/codec/TextHelpers.h"
#include "shell/ControlPanelPINDlg.h"

std::optional<uint32_t> CShellPinEntry::AskPin(const std::string& prompt)
{
    CControlPanelPINDlg dialog(Utf8ToCString(prompt), false, false, false, false, 0, nullptr);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return static_cast<uint32_t>(dialog.GetPin());
}
