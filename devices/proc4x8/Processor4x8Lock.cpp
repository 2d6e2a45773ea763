// The PIN lock and the start of a firmware upgrade.
#include <filesystem>

#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/proc4x8/Processor4x8Device.h"
#include "devices/proc4x8/Processor4x8PanelHooks.h"
#include "devices/shared/PinLock.h"

namespace {

constexpr int32_t kFirmwareStartCommand = 100;
constexpr uint32_t kFirmwareChunkSize = 512;
constexpr uint32_t kFirmwareStartTag = 7;
constexpr uint32_t kFirmwareStartTimeoutUsb = 8000;
constexpr uint32_t kFirmwareStartTimeoutUdp = 1000;
constexpr int kSystemView = 5;
// Model 301 alone offers the front-panel recall option.
constexpr SPinLockOptions kLockOptions{301, true, true, true};

void Warn(const char* text)
{
    CCore::ShowMessageBox(text, false);
}

} // namespace

// The device as the PIN lock and the firmware dialog ask it.
class CProcessor4x8LockTarget final : public CPinLockTarget
{
public:
    explicit CProcessor4x8LockTarget(CProcessor4x8Device& device) : m_device(device) {}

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
            m_device.PostToMainWindow(UWM_REDRAW_PANEL_POSTED, reinterpret_cast<uintptr_t>(m_device.GetControlPanel()));
        }
    }
    CString GetFirmwareLine() override { return m_device.FirmwareLine(); }
    void SetFirmwareVersion(uint32_t version) override { m_device.m_info.firmwareVersion = version; }
    void ShowFirmwareChange() override
    {
        // The firmware notice and the upgrade button follow the version.
        CProcessor4x8PanelHooks* hooks = m_device.PanelHooks();
        if (hooks && hooks->GetView() == kSystemView && m_device.GetCore()) {
            hooks->SetView(kSystemView);
            m_device.GetCore()->SendMainMessage(UWM_REDRAW_PANEL,
                                                reinterpret_cast<uintptr_t>(m_device.GetControlPanel()));
        }
    }

private:
    CProcessor4x8Device& m_device;
};

void CProcessor4x8Device::RunLockCommand()
{
    CProcessor4x8LockTarget target(*this);
    if (IsLocked())
        PinLock::UnlockWithPin(target);
    else
        PinLock::LockWithPin(target, kLockOptions);
}

void CProcessor4x8Device::SetLock(uint32_t lockWord, uint32_t accessBits)
{
    CProcessor4x8LockTarget target(*this);
    PinLock::SetLock(target, kLockOptions, lockWord, accessBits);
}

void CProcessor4x8Device::RunFirmwareCommand()
{
    CProcessor4x8LockTarget target(*this);
    PinLock::RunFirmwareCommand(target);
}

bool CProcessor4x8Device::UpgradeFirmware(const CString& path)
{
    // The line is named by the file, not by a folder on its way, and the
    // header must be a firmware header of that line.
    const CString fileName = std::filesystem::path(path).filename().wstring();
    bool compatible = false;
    if (CCore* core = GetCore()) {
        const CFirmwareRecords& records = core->GetFirmwareRecords();
        const std::size_t line = records.FindLine(fileName);
        compatible = line != CFirmwareRecords::kNoLine && records.GetLines()[line].prefix == FirmwareLine() &&
                     CFirmwareRecords::ReadFirmwareVersion(path, records.GetLines()[line].header) != 0;
    }
    if (!compatible) {
        Warn("Error : Incompatible firmware file, aborting");
        return false;
    }
    CScopedLock lock(*this);
    m_firmwarePath = path;
    SuspendKeepAlives(true);
    CFirmwareFile& file = GetFirmwareFile();
    if (!file.Load(path, kFirmwareChunkSize)) {
        SuspendKeepAlives(false);
        return false;
    }
    uint8_t payload[8];
    PutU32LE(payload, file.GetLength());
    PutU32LE(payload + 4, kFirmwareStartTag);
    auto message = std::make_unique<CMessage>(-1, 0, kFirmwareStartCommand, sizeof payload, payload);
    message->SetTimeout(GetUsbHandle() ? kFirmwareStartTimeoutUsb : kFirmwareStartTimeoutUdp);
    QueueMessage(std::move(message));
    return true;
}
