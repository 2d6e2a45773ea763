/*
 * Runs the shell's modal dialogs for device code and turns their outcomes into plain values. The
 * question functions build a dialog on the stack, block in DoModal, and read the answers back only
 * after IDOK. The library progress window is instead a held object, so it exists before it is run.
 */
#include "devices/shared/DeviceDialogs.h"

#include "core/codec/TextHelpers.h"
#include "core/system/Device.h"
#include "shell/ControlPanelPINDlg.h"
#include "shell/KoraLoadFirmwareDlg.h"
#include "shell/LockedSettingsDlg.h"
#include "shell/PasswordDlg.h"
#include "shell/ProgressDialog.h"

std::optional<SPinAnswer> AskDevicePin(CDevice& device, const SPinQuestion& question)
{
    CControlPanelPINDlg dialog(Utf8ToCString(question.prompt), question.showFrontPanelOption,
                               question.showRestrictedOption, question.frontPanelRecall, question.restrictedAccess,
                               question.accessBits, &device);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    SPinAnswer answer;
    answer.pin = static_cast<uint32_t>(dialog.GetPin());
    answer.frontPanelRecall = dialog.IsFrontPanelRecallAllowed();
    answer.restrictedAccess = dialog.IsRestrictedAccessAllowed();
    answer.accessBits = dialog.GetPermissionMask();
    return answer;
}

bool RunFirmwareUpgradeDialog(CDevice& device, const CString& path, EFirmwareHeader header)
{
    CKoraLoadFirmwareDlg dialog(device, path, header);
    dialog.DoModal();
    // The dialog's own completion state is the answer; how the modal loop ended is not looked at.
    return dialog.IsComplete();
}

std::optional<std::string> AskLockedPresetPassword()
{
    CPasswordDlg dialog(L"Enter Password");
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.GetPassword();
}

std::optional<std::string> RunLockedSettingsDialog(CLockedSettingsInterface& settings)
{
    CLockedSettingsDlg dialog(settings);
    if (dialog.DoModal() != IDOK)
        return std::nullopt;
    return dialog.GetPassword();
}

// Holds the dialog by value behind the header's pointer, which keeps its type out of the header.
struct CLibraryLoadProgress::SImpl {
    explicit SImpl(CDevice& device) : dialog(L"Load Library File", &device) {}
    CProgressDialog dialog;
};

CLibraryLoadProgress::CLibraryLoadProgress(CDevice& device) : m_impl(std::make_unique<SImpl>(device)) {}

// Defined here, where SImpl is complete, because unique_ptr must be able to delete it.
CLibraryLoadProgress::~CLibraryLoadProgress() = default;

void CLibraryLoadProgress::Run()
{
    m_impl->dialog.DoModal();
}
