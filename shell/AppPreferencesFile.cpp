/*
 * Moves the preferences between the core and their file through CXPArchive. Loading reads the
 * whole file into memory before the core's preferences parse it. Storing updates the core first,
 * then writes directly or aside as the environment's writesAside says.
 */
#include "shell/AppPreferencesFile.h"

#include <string>
#include <vector>

#include "core/codec/WholeFile.h"
#include "core/codec/XPArchive.h"
#include "core/system/Core.h"

namespace {

// The archive's version word and the record's.
constexpr std::size_t kVersionWords = 8;
// Far above the 88 bytes of the current version.
constexpr std::size_t kMaxFileSize = 64 * 1024;

const char* const kNotWritten = "The window placement could not be written to AppPrefs.dat";

} // namespace

void LoadAppPreferences(CCore& core)
{
    const CString path = CCore::GetAppPrefsPath();
    std::vector<uint8_t> bytes;
    // A 7-byte file stops here and leaves the preferences untouched; one of 8 bytes goes on to
    // Serialize.
    if (path.empty() || !ReadWholeFile(path, kMaxFileSize, bytes) || bytes.size() < kVersionWords)
        return;
    CXPArchive ar(bytes.data(), bytes.size());
    core.GetPreferences().Serialize(ar);
}

void StoreWindowPlacement(CCore& core, const CWindowPlacementInfo& placement)
{
    if (!core.IsStartupComplete())
        return;
    // Set before the path is checked, so the core knows the placement even when there is no file
    // to write.
    core.SetWindowPlacement(placement);
    const CString path = CCore::GetAppPrefsPath();
    if (path.empty())
        return;
    if (!core.GetEnvironment().writesAside) {
        if (!core.SaveAppPreferences(path))
            core.WriteLog(kNotWritten);
        return;
    }
    // The bytes are taken now, on this thread; only the disk is left aside.
    CXPArchive ar;
    const bool stored = core.GetPreferences().Serialize(ar);
    const auto length = static_cast<uint32_t>(ar.GetPosition());
    // Stays null when Serialize fails, so the check below covers both failures and no partial
    // record reaches the file.
    const auto bytes = stored ? ar.GetBytes(length, 0) : nullptr;
    if (!bytes) {
        core.WriteLog(kNotWritten);
        return;
    }
    // The explicit length keeps zero bytes in the data. The callback holds core by reference, so
    // core must outlive the pending write.
    ReplaceFileContentsAside(path, std::string(reinterpret_cast<const char*>(bytes.get()), length),
                             [&core](int error) {
                                 if (error != 0)
                                     core.WriteLog(kNotWritten);
                             });
}
