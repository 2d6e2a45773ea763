// The PIN lock and the firmware command. The device keeps the lock word and
// the access bits only; this program alone enforces them, and the PIN goes
// nowhere but into the lock word.
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaPanelHooks.h"
#include "devices/shared/PinLock.h"

namespace {

constexpr int kSystemView = 7;
// No model of this family offers the front-panel recall option.
constexpr SPinLockOptions kLockOptions{0, true, true, true};

} // namespace

// The device as the PIN lock and the firmware dialog ask it.
class CMirtaLockTarget final : public CPinLockTarget
{
public:
    explicit CMirtaLockTarget(CMirtaDevice& device) : m_device(device) {}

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
        // The controls the access bits hide come and go with the lock.
        CMirtaPanelHooks* hooks = m_device.PanelHooks();
        if (!hooks)
            return;
        hooks->Relayout();
        hooks->SetView(hooks->GetView());
        m_device.PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(m_device.GetBuiltControlPanel()));
    }
    CString GetFirmwareLine() override { return CMirtaDevice::kFirmwareLine; }
    void SetFirmwareVersion(uint32_t version) override { m_device.m_info.firmwareVersion = version; }
    void ShowFirmwareChange() override
    {
        // The System view's firmware notice follows the version.
        CMirtaPanelHooks* hooks = m_device.PanelHooks();
        if (hooks && hooks->GetView() == kSystemView) {
            hooks->SetView(kSystemView);
            m_device.RedrawPanel();
        }
    }

private:
    CMirtaDevice& m_device;
};

void CMirtaDevice::RunLockCommand()
{
    CMirtaLockTarget target(*this);
    if (IsLocked())
        PinLock::UnlockWithPin(target);
    else
        PinLock::LockWithPin(target, kLockOptions);
}

void CMirtaDevice::SetLock(uint32_t lockWord, uint32_t accessBits)
{
    CMirtaLockTarget target(*this);
    PinLock::SetLock(target, kLockOptions, lockWord, accessBits);
}

void CMirtaDevice::RunFirmwareCommand()
{
    CMirtaLockTarget target(*this);
    PinLock::RunFirmwareCommand(target);
}
