// The PIN lock, the permission dialog and the firmware command.
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaEditControlPanelAccessDlg.h"
#include "devices/quenta/QuentaPanelHooks.h"
#include "devices/shared/PinLock.h"

namespace {

constexpr int kSystemView = 5;
constexpr int32_t kReducedViewModel = 507;
// No model of this family offers the front-panel recall option.
constexpr SPinLockOptions kLockOptions{0, true, true, true};

} // namespace

// The device as the PIN lock and the firmware dialog ask it.
class CQuentaLockTarget final : public CPinLockTarget
{
public:
    explicit CQuentaLockTarget(CQuentaDevice& device) : m_device(device) {}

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
        CQuentaPanelHooks* hooks = m_device.PanelHooks();
        if (!hooks)
            return;
        const auto panel = reinterpret_cast<uintptr_t>(m_device.GetBuiltControlPanel());
        // A locked 507 shows its operator view alone.
        if (m_device.GetModelCode() == kReducedViewModel) {
            hooks->SetView(m_device.IsLocked() ? CQuentaDevice::kReducedView : kSystemView);
            m_device.PostToMainWindow(UWM_REDRAW_PANEL_POSTED, panel);
        }
        // The controls the access bits hide come and go with the lock.
        hooks->Relayout();
        hooks->SetView(hooks->GetView());
        m_device.PostToMainWindow(UWM_REDRAW_PANEL_POSTED, panel);
    }
    CString GetFirmwareLine() override { return CQuentaDevice::kFirmwareLine; }
    void SetFirmwareVersion(uint32_t version) override { m_device.m_info.firmwareVersion = version; }
    void ShowFirmwareChange() override
    {
        // The System view's firmware notice follows the version.
        if (m_device.PanelShowsView(kSystemView)) {
            m_device.PanelHooks()->SetView(kSystemView);
            m_device.GetCore()->SendMainMessage(UWM_REDRAW_PANEL,
                                                reinterpret_cast<uintptr_t>(m_device.GetBuiltControlPanel()));
        }
    }

private:
    CQuentaDevice& m_device;
};

void CQuentaDevice::RunLockCommand()
{
    CQuentaLockTarget target(*this);
    if (IsLocked())
        PinLock::UnlockWithPin(target);
    else
        PinLock::LockWithPin(target, kLockOptions);
}

void CQuentaDevice::SetLock(uint32_t lockWord, uint32_t accessBits)
{
    CQuentaLockTarget target(*this);
    PinLock::SetLock(target, kLockOptions, lockWord, accessBits);
}

void CQuentaDevice::ClearLock()
{
    // The access bits stay stored and count again at the next restricted lock.
    const uint32_t unlocked = m_info.lockWord & ~LockWord::kPinMask;
    m_info.lockWord = unlocked;
    {
        CScopedLock lock(*this);
        QueueMessage(std::make_unique<CMessage>(0, Command::LockWord, unlocked));
    }
    CQuentaLockTarget target(*this);
    target.ShowLockChange();
}

bool CQuentaDevice::EditControlPanelPermissions(uint32_t& mask)
{
    CQuentaEditControlPanelAccessDlg dialog(mask, *this);
    if (dialog.DoModal() != IDOK)
        return false;
    mask = dialog.GetAccessWord();
    return true;
}

void CQuentaDevice::RunFirmwareCommand()
{
    CQuentaLockTarget target(*this);
    PinLock::RunFirmwareCommand(target);
}
