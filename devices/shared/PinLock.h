#pragma once
// Locking a device with a PIN of up to four digits, unlocking it, and the
// firmware dialog: the System view's commands of the families that lock.
// The device answers through CPinLockTarget; what differs between families
// is in SPinLockOptions.
#include <cstdint>
#include <optional>

#include "devices/shared/DeviceDialogs.h"
#include "platform/CString.h"

class CDevice;

struct SPinLockOptions {
    // The model whose lock offers the front-panel recall option; 0: none.
    int32_t frontPanelModel = 0;
    // The restricted control-panel access option is offered.
    bool restrictedOption = true;
    // "Cannot lock devices in link groups".
    bool refusesLinkGroups = true;
    // The access bits follow the lock word (133 after 131).
    bool sendsAccessBits = true;
};

class CPinLockTarget
{
public:
    virtual ~CPinLockTarget() = default;

    // Whose PIN attempts count, whose queue takes the lock frames.
    virtual CDevice& GetLockDevice() = 0;
    virtual uint32_t GetLockWord() = 0;
    virtual uint32_t GetAccessBits() = 0;
    // Into the device's information record.
    virtual void StoreLock(uint32_t lockWord, uint32_t accessBits) = 0;
    // After a lock or an unlock: the panel, if any, is laid out and shows its
    // view again.
    virtual void ShowLockChange() = 0;
    // The shell's PIN dialog unless a target answers otherwise.
    virtual std::optional<SPinAnswer> AskPin(const SPinQuestion& question);

    // The firmware line whose newest file the dialog offers.
    virtual CString GetFirmwareLine() = 0;
    virtual void SetFirmwareVersion(uint32_t version) = 0;
    // After the firmware dialog: the panel follows the version.
    virtual void ShowFirmwareChange() = 0;
};

namespace PinLock {

// Asks the PIN twice (with the lock options the first time) and locks with
// it; a PIN of 0 and a confirmation that differs lock nothing.
void LockWithPin(CPinLockTarget& target, const SPinLockOptions& options);
// Three wrong entries lock PIN entry out for five minutes. The right PIN
// clears the PIN bits; the option bits stay for the next lock.
void UnlockWithPin(CPinLockTarget& target);
// Sends and keeps the lock word (and the access bits, where the family has
// them); empties the undo history.
void SetLock(CPinLockTarget& target, const SPinLockOptions& options, uint32_t lockWord, uint32_t accessBits);
// The firmware dialog on the newest file of the target's line; the recorded
// version changes only when the device confirmed the upload.
void RunFirmwareCommand(CPinLockTarget& target);

} // namespace PinLock
