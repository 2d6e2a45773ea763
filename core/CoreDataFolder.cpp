#include "core/Core.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

#include "core/TextHelpers.h"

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

CString CCore::GetAppPrefsPath()
{
    const CString folder = GetAppDataFolder();
    return folder.empty() ? CString() : folder + L"/AppPrefs.dat";
}
