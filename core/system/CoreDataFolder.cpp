// The per-user data folder and the files the core keeps in it: the log and
// the wrong-PIN table (the preferences are the shell's).
#include "core/system/Core.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

#include "core/codec/TextHelpers.h"

namespace {

boost::mutex g_baseMutex;
std::string g_baseOverride; // UTF-8; empty: the XDG default

// $XDG_DATA_HOME when it is an absolute path, else $HOME/.local/share;
// empty when neither is known.
std::filesystem::path DataHome()
{
    {
        boost::lock_guard<boost::mutex> lock(g_baseMutex);
        if (!g_baseOverride.empty())
            return std::filesystem::path(g_baseOverride);
    }
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg);
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "share";
    return {};
}

// Makes the folder (and what lies above it) when missing; false when it
// cannot be made or is not a folder.
bool EnsureFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

} // namespace

CString CCore::GetAppDataFolder()
{
    const std::filesystem::path base = DataHome();
    if (base.empty())
        return {};
    const std::filesystem::path outer = base / "Quorvale";
    const std::filesystem::path inner = outer / "Quorvale";
    if (!EnsureFolder(outer) || !EnsureFolder(inner))
        return {};
    return Utf8ToCString(inner.string());
}

void CCore::SetAppDataFolderBase(const CString& base)
{
    boost::lock_guard<boost::mutex> lock(g_baseMutex);
    g_baseOverride = StringFromCString(base);
}

namespace {

// Without a data folder there is no path: a file name alone would land in
// the working folder, and "/" + the name in the root.
CString InDataFolder(const wchar_t* fileName)
{
    const CString folder = CCore::GetAppDataFolder();
    return folder.empty() ? CString() : folder + L"/" + fileName;
}

} // namespace

CString CCore::GetAppPrefsPath()
{
    return InDataFolder(L"AppPrefs.dat");
}

CString CCore::GetLogFilePath()
{
    return InDataFolder(L"Logfile.txt");
}

CString CCore::GetPinLockoutPath()
{
    return InDataFolder(L"ErrorLog.bin");
}

void CCore::OpenDataFolderFiles()
{
    m_log.SetLimit(CLogFile::kCoreLimitKb);
    m_log.SetPath(GetLogFilePath());
    m_pinLockout.SetPath(GetPinLockoutPath());
    m_pinLockout.Load();
}

void CCore::WriteLog(const std::string& message)
{
    m_log.Log(message);
}

void CCore::RecordWrongPin(const CDevice* device)
{
    if (CCore* core = GetGlobalCore(); core && device)
        core->m_pinLockout.RecordWrongPin(device->GetMac());
}

bool CCore::IsPinLockedOut(const CDevice* device)
{
    const CCore* core = GetGlobalCore();
    return core && device && core->m_pinLockout.IsLockedOut(device->GetMac());
}

void CCore::ResetPinAttempts(const CDevice* device)
{
    if (CCore* core = GetGlobalCore(); core && device)
        core->m_pinLockout.ResetPinAttempts(device->GetMac());
}
