// The PIN lock and the firmware command.
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/ivra/IvraDevice.h"
#include "devices/ivra/IvraPanelHooks.h"
#include "devices/shared/PinLock.h"

namespace {

// The wall panels lock with the PIN alone: no options, 131 only.
constexpr SPinLockOptions kLockOptions{0, false, false, false};

} // namespace

// The device as the PIN lock and the firmware dialog ask it.
class CIvraLockTarget final : public CPinLockTarget
{
public:
    // Keeps a reference only, so the device has to outlive the target; both commands below create
    // it on the stack for a single call.
    explicit CIvraLockTarget(CIvraDevice& device) : m_device(device) {}

    CDevice& GetLockDevice() override { return m_device; }
    uint32_t GetLockWord() override { return m_device.m_info.GetLockWord(); }
    uint32_t GetAccessBits() override { return m_device.m_info.GetAccessBits(); }
    // The second argument is ignored: only the lock word is kept for this panel.
    void StoreLock(uint32_t lockWord, uint32_t) override { m_device.m_info.SetLockWord(lockWord); }
    void ShowLockChange() override
    {
        // The hooks are a separate base beside the control panel's interface, hence the checked
        // cast. If no panel is built the pointer is null, the cast gives null, and the layout step
        // is skipped.
        if (auto* hooks = dynamic_cast<CIvraPanelHooks*>(m_device.GetBuiltControlPanel()))
            hooks->Relayout();
        if (CCore* core = m_device.GetCore())
            core->PostMainMessage(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(m_device.GetBuiltControlPanel()),
                                  0);
    }
    CString GetFirmwareLine() override { return m_device.FirmwareLine(); }
    void SetFirmwareVersion(uint32_t version) override { m_device.m_info.SetFirmwareVersion(version); }
    void ShowFirmwareChange() override
    {
        // A new firmware version needs only a redraw, whereas a lock change above lays the panel
        // out first.
        if (CCore* core = m_device.GetCore())
            core->PostMainMessage(UWM_REDRAW_PANEL, reinterpret_cast<uintptr_t>(m_device.GetBuiltControlPanel()), 0);
    }

private:
    CIvraDevice& m_device;
};

void CIvraDevice::RunLockCommand()
{
    CIvraLockTarget target(*this);
    // The lock state at this moment decides the direction, so one command serves for both locking
    // and unlocking.
    if (IsLocked())
        PinLock::UnlockWithPin(target);
    else
        PinLock::LockWithPin(target, kLockOptions);
}

void CIvraDevice::RunFirmwareCommand()
{
    CIvraLockTarget target(*this);
    PinLock::RunFirmwareCommand(target);
}
