// The PIN lock and the start of a firmware upgrade.
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8Dialogs.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"

namespace {

constexpr int32_t kLockWordCommand = 131;
constexpr int32_t kAccessBitsCommand = 133;
constexpr uint32_t kFirmwareStartTimeoutUsb = 8000;
constexpr uint32_t kFirmwareStartTimeoutUdp = 1000;
constexpr int kSystemView = 5;
// The one model with the front-panel recall option.
constexpr int32_t kFrontPanelModel = 301;

void Warn(const char* text)
{
    CCore::ShowMessageBox(text, false);
}

} // namespace

// --- The PIN lock ---------------------------------------------------------

void CProcessor4x8Device::RunLockCommand()
{
    if (IsLocked())
        UnlockWithPin();
    else
        LockWithPin();
}

void CProcessor4x8Device::UnlockWithPin()
{
    if (CCore::IsPinLockedOut(this)) {
        Warn("PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
        return;
    }
    SPinQuestion question;
    question.prompt = "Enter PIN to unlock device";
    question.accessBits = m_info.accessBits;
    const std::optional<SPinAnswer> answer = AskDevicePin(*this, question);
    if (!answer)
        return;
    if (answer->pin != (m_info.lockWord & LockWord::kPinMask)) {
        Warn("Wrong PIN number");
        CCore::RecordWrongPin(this);
        return;
    }
    // The option bits stay for the next lock; the PIN bits alone lock.
    m_info.lockWord &= ~LockWord::kPinMask;
    {
        CScopedLock lock(*this);
        QueueMessage(std::make_unique<CMessage>(0, kLockWordCommand, m_info.lockWord));
    }
    if (CProcessor4x8PanelHooks* hooks = PanelHooks()) {
        hooks->Relayout();
        hooks->SetView(hooks->GetView());
        PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetControlPanel()));
    }
    CCore::ResetPinAttempts(this);
}

void CProcessor4x8Device::LockWithPin()
{
    if (CCore::IsDeviceLinked(this)) {
        Warn("Cannot lock devices in link groups");
        return;
    }
    SPinQuestion question;
    question.prompt = "Enter PIN to lock device";
    question.showFrontPanelOption = GetModelCode() == kFrontPanelModel;
    question.showRestrictedOption = true;
    question.frontPanelRecall = (m_info.lockWord & LockWord::kFrontPanelRecall) != 0;
    question.restrictedAccess = (m_info.lockWord & LockWord::kRestrictedAccess) != 0;
    question.accessBits = m_info.accessBits;
    const std::optional<SPinAnswer> first = AskDevicePin(*this, question);
    if (!first)
        return;
    if (first->pin == 0) {
        Warn("Cannot lock device with a PIN of 0000");
        return;
    }
    SPinQuestion confirmation;
    confirmation.prompt = "Confirm PIN to lock device";
    confirmation.accessBits = m_info.accessBits;
    const std::optional<SPinAnswer> second = AskDevicePin(*this, confirmation);
    if (!second)
        return;
    if (second->pin != first->pin) {
        Warn("Confirmation PIN does not match");
        return;
    }
    const uint32_t word = (first->pin & LockWord::kPinMask) | (first->frontPanelRecall ? LockWord::kFrontPanelRecall : 0);
    if (first->restrictedAccess)
        SetLock(word | LockWord::kRestrictedAccess, first->accessBits);
    else
        SetLock(word, 0);
}

void CProcessor4x8Device::SetLock(uint32_t lockWord, uint32_t accessBits)
{
    CCore* core = GetCore();
    if (core)
        core->ClearUndoRedo();
    {
        CScopedLock lock(*this);
        QueueMessage(std::make_unique<CMessage>(0, kLockWordCommand, lockWord));
        QueueMessage(std::make_unique<CMessage>(0, kAccessBitsCommand, accessBits));
    }
    m_info.lockWord = lockWord;
    m_info.accessBits = accessBits;
    if (CProcessor4x8PanelHooks* hooks = PanelHooks()) {
        hooks->Relayout();
        hooks->SetView(hooks->GetView());
        PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(GetControlPanel()));
    }
    if (core)
        core->SendMainMessage(UWM_REFRESH_TOOLBAR, 0);
}

// --- Firmware ---------------------------------------------------------------

void CProcessor4x8Device::RunFirmwareCommand()
{
    CCore* core = GetCore();
    if (!core)
        return;
    const CFirmwareRecords::Record newest = core->GetFirmwareRecords().Get(FirmwareLine());
    // Only a confirmed upload changes what the device runs: FIR and locked
    // settings follow the recorded version.
    if (RunFirmwareUpgradeDialog(*this, newest.path))
        m_info.firmwareVersion = newest.version;
    CProcessor4x8PanelHooks* hooks = PanelHooks();
    if (hooks && hooks->GetView() == kSystemView) {
        hooks->SetView(kSystemView);
        core->SendMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(GetControlPanel()));
    }
}

bool CProcessor4x8Device::UpgradeFirmware(const CString& path)
{
    return StartFirmwareUpload(path, FirmwareLine(),
                               GetUsbHandle() ? kFirmwareStartTimeoutUsb : kFirmwareStartTimeoutUdp);
}
