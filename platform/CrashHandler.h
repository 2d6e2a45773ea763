#pragma once
#include <cstddef>
#include <string>

namespace platform {

// Writes "<name>_YYYYMMDD_HHMMSS.dmp" (UTC) when the process dies of a fatal
// signal or std::terminate: the signal, the fault address and a backtrace,
// never memory contents, so no PIN or password can leave the process. The
// dump goes into the first of the folders that takes it; the process then
// ends as it would have without the handler. Install once, early, on the
// main thread: every path is prepared here because the handler may not
// allocate.
void InstallCrashHandler(const std::string& dumpName, const std::string& folder,
                         const std::string& fallbackFolder);

// Asked, after the dump, whether the files other threads are writing have
// landed; the handler waits a moment while they have not. The function must
// be async-signal-safe. Null: no wait.
void SetCrashWritesSettled(bool (*settled)());

// The dump's file name for a UTC time (seconds since 1970); async-signal-safe,
// written into out (at least 64 bytes past the name) and null-terminated.
void FormatDumpFileName(const char* dumpName, long long utcSeconds, char* out, std::size_t size);

} // namespace platform
