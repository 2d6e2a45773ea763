/*
 * Works out where the per-user files live, creating the folders on demand, and starts up what
 * depends on them. Every path getter goes through FindAppDataFolder, so merely asking for a path
 * may create or move folders. Failures are reported as empty strings, which callers pass on
 * instead of building a path without a folder.
 */
#include "core/system/DataFolder.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>
#include <utility>

#include <stdlib.h>
#include <unistd.h>

#include "core/codec/TextHelpers.h"
#include "platform/ProgramNames.h"

namespace {

// A given base is used as it stands, while the environment's values count only when absolute. With
// XDG_DATA_HOME set to "data" and HOME to "/home/user" the result is "/home/user/.local/share".
std::filesystem::path DataHome(const CString& base)
{
    if (!base.empty())
        return std::filesystem::path(StringFromCString(base));
    if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && xdg[0] == '/')
        return std::filesystem::path(xdg);
    if (const char* home = std::getenv("HOME"); home && home[0] == '/')
        return std::filesystem::path(home) / ".local" / "share";
    return {};
}

// create_directories also answers false for a folder that already exists, so the outcome is judged
// by is_directory. A plain file of that name therefore yields false.
bool EnsureFolder(const std::filesystem::path& folder)
{
    std::error_code error;
    std::filesystem::create_directories(folder, error);
    return std::filesystem::is_directory(folder, error);
}

} // namespace

// m_base must be initialised before m_log, whose path is computed from it in this list.
CDataFolder::CDataFolder(const CCoreEnvironment& environment, std::vector<SFirmwareLine> firmwareLines)
    : m_base(environment.dataFolderBase), m_firmwareFolder(environment.firmwareFolder),
      m_log(GetLogFilePath(), CLogFile::kCoreLimitKb, environment.clock, environment.writesAside), m_pinLockout(environment.clock),
      m_firmware(std::move(firmwareLines))
{
    m_pinLockout.SetPath(GetPinLockoutPath());
    m_pinLockout.Load();
    ScanFirmwareFolder();
}

CString CDataFolder::FindAppDataFolder(const CString& base)
{
    const std::filesystem::path home = DataHome(base);
    if (home.empty())
        return {};
    const std::filesystem::path outer = home / platform::kOrganisationName;
    const std::filesystem::path folder = outer / platform::kApplicationName;
    // Earlier builds kept the files one level further down "Quorvale"; the
    // first run finds them there and moves the folder whole, so the user
    // keeps every file. When it cannot be moved it stays in use.
    const std::filesystem::path former = outer / "Quorvale";
    std::error_code error;
    // This must precede EnsureFolder below: once the new folder exists, the old one is no longer
    // looked at.
    if (!std::filesystem::exists(folder, error) && std::filesystem::is_directory(former, error)) {
        std::filesystem::rename(former, folder, error);
        if (error)
            return Utf8ToCString(former.string());
    }
    if (!EnsureFolder(outer) || !EnsureFolder(folder))
        return {};
    return Utf8ToCString(folder.string());
}

CString CDataFolder::PathInAppDataFolder(const CString& base, const wchar_t* fileName)
{
    const CString folder = FindAppDataFolder(base);
    return folder.empty() ? CString() : folder + L"/" + fileName;
}

CString CDataFolder::FirmwareFolderOr(const CString& folder)
{
    return folder.empty() ? CFirmwareRecords::GetDefaultFolder() : folder;
}

CString CDataFolder::GetTempFilePath()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        return {};
    // mkstemp makes the file itself, readable by its owner only.
    std::string pattern = (folder / "TempFileXXXXXX").string();
    // mkstemp replaces the six X characters inside the string itself, so pattern afterwards holds
    // the real name. Closing the descriptor leaves the empty file in place for the caller to use
    // and delete.
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return {};
    close(fd);
    return Utf8ToCString(pattern);
}
