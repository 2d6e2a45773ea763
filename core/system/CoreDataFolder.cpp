// The static calls into the data folder: through the global core, which was
// handed its folders and clock, and to the defaults without one.
#include "core/system/Core.h"

// With no global core the empty base stands in for the environment's dataFolderBase, so a path can
// be had before a core exists or after it has gone. A core made with a base of its own answers
// with that one instead.
CString CCore::GetAppDataFolder()
{
    const CCore* core = GetGlobalCore();
    return core ? core->m_dataFolder.GetAppDataFolder() : CDataFolder::FindAppDataFolder({});
}

CString CCore::GetAppPrefsPath()
{
    const CCore* core = GetGlobalCore();
    if (!core)
        return CDataFolder::PathInAppDataFolder({}, CDataFolder::kPreferencesFile);
    return core->m_dataFolder.GetAppPrefsPath();
}

CString CCore::GetLogFilePath()
{
    const CCore* core = GetGlobalCore();
    if (!core)
        return CDataFolder::PathInAppDataFolder({}, CDataFolder::kLogFile);
    return core->m_dataFolder.GetLogFilePath();
}

CString CCore::GetPinLockoutPath()
{
    const CCore* core = GetGlobalCore();
    if (!core)
        return CDataFolder::PathInAppDataFolder({}, CDataFolder::kPinLockoutFile);
    return core->m_dataFolder.GetPinLockoutPath();
}

CString CCore::GetFirmwareFolder()
{
    const CCore* core = GetGlobalCore();
    return core ? core->m_dataFolder.GetFirmwareFolder() : CDataFolder::FirmwareFolderOr({});
}

// The record is kept under the device's MAC, the same key IsPinLockedOut and ResetPinAttempts use,
// so it belongs to the hardware address and not to the CDevice object. Without a global core or a
// device nothing is recorded.
void CCore::RecordWrongPin(const CDevice* device)
{
    if (CCore* core = GetGlobalCore(); core && device)
        core->m_dataFolder.RecordWrongPin(device->GetMac());
}

bool CCore::IsPinLockedOut(const CDevice* device)
{
    const CCore* core = GetGlobalCore();
    return core && device && core->m_dataFolder.IsPinLockedOut(device->GetMac());
}

void CCore::ResetPinAttempts(const CDevice* device)
{
    if (CCore* core = GetGlobalCore(); core && device)
        core->m_dataFolder.ResetPinAttempts(device->GetMac());
}
