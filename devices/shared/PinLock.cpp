/*
 * Runs the PIN dialogs for locking and unlocking, and the firmware dialog, against a
 * CPinLockTarget. Each command first checks whether it may run, then asks, and only after the last
 * check changes anything, so a cancel or a mismatch leaves the lock as it was. A new lock goes
 * through SetLock, which queues the frames, stores the words in the target and refreshes the panel
 * and toolbar; unlocking queues its own single frame.
 */
#include "devices/shared/PinLock.h"

#include <memory>

#include "core/system/Core.h"
#include "core/system/DSPDevice.h"
#include "core/system/MainWindowMessages.h"

namespace {

constexpr int32_t kLockWordCommand = 131;
constexpr int32_t kAccessBitsCommand = 133;

void Warn(const char* text)
{
    CCore::ShowMessageBox(text, false);
}

void Queue(CDevice& device, int32_t command, uint32_t value)
{
    // Takes the device lock itself, for callers that queue a single frame.
    CDevice::CScopedLock lock(device);
    device.QueueMessage(std::make_unique<CMessage>(0, command, value));
}

} // namespace

std::optional<SPinAnswer> CPinLockTarget::AskPin(const SPinQuestion& question)
{
    return AskDevicePin(GetLockDevice(), question);
}

namespace PinLock {

void UnlockWithPin(CPinLockTarget& target)
{
    CDevice& device = target.GetLockDevice();
    if (CCore::IsPinLockedOut(&device)) {
        Warn("PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.");
        return;
    }
    SPinQuestion question;
    question.prompt = "Enter PIN to unlock device";
    question.accessBits = target.GetAccessBits();
    const std::optional<SPinAnswer> answer = target.AskPin(question);
    // A cancelled dialog is not counted as a wrong attempt.
    if (!answer)
        return;
    const uint32_t lockWord = target.GetLockWord();
    if (answer->pin != (lockWord & LockWord::kPinMask)) {
        Warn("Wrong PIN number");
        CCore::RecordWrongPin(&device);
        return;
    }
    // Only the low 16 PIN bits are cleared, which is what marks the device as unlocked: PIN bits
    // 0x1234 become 0x0000 while the bits above them stay.
    const uint32_t unlocked = lockWord & ~LockWord::kPinMask;
    target.StoreLock(unlocked, target.GetAccessBits());
    Queue(device, kLockWordCommand, unlocked);
    target.ShowLockChange();
    CCore::ResetPinAttempts(&device);
}

void LockWithPin(CPinLockTarget& target, const SPinLockOptions& options)
{
    CDevice& device = target.GetLockDevice();
    if (options.refusesLinkGroups && CCore::IsDeviceLinked(&device)) {
        Warn("Cannot lock devices in link groups");
        return;
    }
    const uint32_t lockWord = target.GetLockWord();
    SPinQuestion question;
    question.prompt = "Enter PIN to lock device";
    // The zero test comes first so that a family without such a model never offers the option,
    // whatever model code the device reports.
    question.showFrontPanelOption = options.frontPanelModel != 0 && device.GetModelCode() == options.frontPanelModel;
    question.showRestrictedOption = options.restrictedOption;
    // The dialog starts from the options of the present lock word, which outlast an unlock.
    question.frontPanelRecall = (lockWord & LockWord::kFrontPanelRecall) != 0;
    question.restrictedAccess = (lockWord & LockWord::kRestrictedAccess) != 0;
    question.accessBits = target.GetAccessBits();
    const std::optional<SPinAnswer> first = target.AskPin(question);
    if (!first)
        return;
    // Zero PIN bits mean "not locked", so a lock with this PIN would not lock at all.
    if (first->pin == 0) {
        Warn("Cannot lock device with a PIN of 0000");
        return;
    }
    // The confirmation offers no options; only its PIN is used, and the options are taken from the
    // first answer.
    SPinQuestion confirmation;
    confirmation.prompt = "Confirm PIN to lock device";
    confirmation.accessBits = target.GetAccessBits();
    const std::optional<SPinAnswer> second = target.AskPin(confirmation);
    if (!second)
        return;
    if (second->pin != first->pin) {
        Warn("Confirmation PIN does not match");
        return;
    }
    // The word is built anew from the first answer, so an option bit unticked there is dropped
    // from the old lock word.
    const uint32_t word =
        (first->pin & LockWord::kPinMask) | (first->frontPanelRecall ? LockWord::kFrontPanelRecall : 0);
    // Access bits are kept only with restricted access; a plain lock stores and sends 0.
    if (first->restrictedAccess)
        SetLock(target, options, word | LockWord::kRestrictedAccess, first->accessBits);
    else
        SetLock(target, options, word, 0);
}

void SetLock(CPinLockTarget& target, const SPinLockOptions& options, uint32_t lockWord, uint32_t accessBits)
{
    CDevice& device = target.GetLockDevice();
    CCore* core = device.GetCore();
    if (core)
        core->ClearUndoRedo();
    {
        // Both frames are queued under one lock, so no other thread that takes it can put a frame
        // between the lock word and its access bits. The scope ends before the target is called.
        CDevice::CScopedLock lock(device);
        device.QueueMessage(std::make_unique<CMessage>(0, kLockWordCommand, lockWord));
        if (options.sendsAccessBits)
            device.QueueMessage(std::make_unique<CMessage>(0, kAccessBitsCommand, accessBits));
    }
    target.StoreLock(lockWord, accessBits);
    target.ShowLockChange();
    if (core)
        core->SendMainMessage(UWM_REFRESH_TOOLBAR, 0);
}

void RunFirmwareCommand(CPinLockTarget& target)
{
    CDevice& device = target.GetLockDevice();
    CCore* core = device.GetCore();
    if (!core)
        return;
    const CFirmwareRecords& records = core->GetFirmwareRecords();
    const CString line = target.GetFirmwareLine();
    const CFirmwareRecords::Record newest = records.Get(line);
    // Only a confirmed upload changes what the device runs: FIR and locked
    // settings follow the recorded version.
    if (RunFirmwareUpgradeDialog(device, newest.path, records.HeaderOf(line)))
        target.SetFirmwareVersion(newest.version);
    // Runs after a cancelled or failed upload too, when the version is unchanged.
    target.ShowFirmwareChange();
}

} // namespace PinLock
