/*
 * Decides whether a control panel may open, going from the cheapest test to the PIN question: not
 * locked, restricted lock, locked out, then the entry itself. Wrong entries are counted per device
 * in CCore, and a right one resets the count.
 */
#include "devices/shared/PinGate.h"

#include "core/system/Core.h"
#include "core/system/DSPDevice.h"
#include "devices/shared/ShellPinEntry.h"

namespace {

CPinEntryInterface* g_pinEntry = nullptr;

} // namespace

void SetPinEntry(CPinEntryInterface* entry)
{
    // The pointer is kept, not owned: the entry must outlive its use or be replaced with null
    // first.
    g_pinEntry = entry;
}

CPinEntryInterface* GetPinEntry()
{
    return g_pinEntry;
}

bool PassPinGate(CDevice& device, uint32_t lockWord, ERestrictedLock restricted)
{
    if ((lockWord & LockWord::kPinMask) == 0)
        return true;
    if (restricted == ERestrictedLock::Opens && (lockWord & LockWord::kRestrictedAccess) != 0)
        return true;
    if (CCore::IsPinLockedOut(&device)) {
        CCore::ShowMessageBox("PIN entry timeout after 3 wrong attempts. Please try again in 5 minutes.", false);
        return false;
    }
    CShellPinEntry shellEntry;
    CPinEntryInterface* entry = g_pinEntry ? g_pinEntry : &shellEntry;
    const std::optional<uint32_t> entered = entry->AskPin("Enter PIN number to open control panel");
    // Cancelling refuses the panel but does not count as a wrong attempt.
    if (!entered)
        return false;
    if (*entered == (lockWord & LockWord::kPinMask)) {
        CCore::ResetPinAttempts(&device);
        return true;
    }
    CCore::ShowMessageBox("Wrong PIN number", false);
    CCore::RecordWrongPin(&device);
    return false;
}
