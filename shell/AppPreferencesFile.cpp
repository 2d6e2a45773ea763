#include "shell/AppPreferencesFile.h"

#include <vector>

#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"

namespace {

// The archive's version word and the record's.
constexpr std::size_t kVersionWords = 8;
// Far above the 88 bytes of the current version.
constexpr std::size_t kMaxFileSize = 64 * 1024;

} // namespace

void LoadAppPreferences(CCore& core)
{
    const CString path = CCore::GetAppPrefsPath();
    std::vector<uint8_t> bytes;
    if (path.empty() || !ReadWholeFile(path, kMaxFileSize, bytes) || bytes.size() < kVersionWords)
        return;
    CXPArchive ar(bytes.data(), bytes.size());
    core.GetPreferences().Serialize(ar);
}

void StoreWindowPlacement(CCore& core, const CWindowPlacementInfo& placement)
{
    if (!core.IsStartupComplete())
        return;
    core.SetWindowPlacement(placement);
    const CString path = CCore::GetAppPrefsPath();
    if (!path.empty() && !core.SaveAppPreferences(path))
        core.WriteLog("The window placement could not be written to AppPrefs.dat");
}
