// The PIN lock and the firmware command. The device keeps the lock word and
// the access bits only; this program alone enforces them, and the PIN goes
// nowhere but into the lock word.
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/PinLock.h"

namespace {

// Model 301 alone offers the front-panel recall option.
constexpr SPinLockOptions kLockOptions{301, true, true, true};

} // namespace

// The device as the PIN lock and the firmware dialog ask it.
class CProcessor4x8LockTarget final : public CPinLockTarget
{
public:
    explicit CProcessor4x8LockTarget(CProcessor4x8Base& device) : m_device(device) {}

    CDevice& GetLockDevice() override { return m_device; }
    uint32_t GetLockWord() override { return m_device.m_info.lockWord; }
    uint32_t GetAccessBits() override { return m_device.m_info.accessBits; }
    void StoreLock(uint32_t lockWord, uint32_t accessBits) override
    {
        m_device.m_info.lockWord = lockWord;
        m_device.m_info.accessBits = accessBits;
    }
    void ShowLockChange() override
    {
        if (CProcessor4x8PanelHooks* hooks = m_device.PanelHooks()) {
            hooks->Relayout();
            hooks->SetView(hooks->GetView());
            m_device.PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(m_device.GetBuiltControlPanel()));
        }
    }
    CString GetFirmwareLine() override { return m_device.FirmwareLine(); }
    void SetFirmwareVersion(uint32_t version) override { m_device.m_info.firmwareVersion = version; }
    void ShowFirmwareChange() override
    {
        // The firmware notice and the upgrade button follow the version.
        CProcessor4x8PanelHooks* hooks = m_device.PanelHooks();
        if (hooks && hooks->GetView() == m_device.SystemView() && m_device.GetCore()) {
            hooks->SetView(m_device.SystemView());
            m_device.GetCore()->SendMainMessage(UWM_REDRAW_PANEL,
                                                reinterpret_cast<uintptr_t>(m_device.GetBuiltControlPanel()));
        }
    }

private:
    CProcessor4x8Base& m_device;
};

void CProcessor4x8Base::RunLockCommand()
{
    CProcessor4x8LockTarget target(*this);
    if (IsLocked())
        PinLock::UnlockWithPin(target);
    else
        PinLock::LockWithPin(target, LockOptions());
}

void CProcessor4x8Base::SetLock(uint32_t lockWord, uint32_t accessBits)
{
    CProcessor4x8LockTarget target(*this);
    PinLock::SetLock(target, LockOptions(), lockWord, accessBits);
}

void CProcessor4x8Base::RunFirmwareCommand()
{
    CProcessor4x8LockTarget target(*this);
    PinLock::RunFirmwareCommand(target);
}

const SPinLockOptions& CProcessor4x8Device::LockOptions() const
{
    return kLockOptions;
}
