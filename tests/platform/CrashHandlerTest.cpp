/*
 * Crashes a forked child on purpose and checks from the parent what the platform crash handler
 * left behind. The child installs the handler and runs a fatal body; the parent waits, notes the
 * ending signal and reads the dump from a temporary folder. That folder is emptied beforehand, so
 * exactly one file in it means that the child wrote one dump. Name formatting is checked without a
 * crash, from fixed times.
 */
#include "platform/CrashHandler.h"

#include <csignal>
#include <ctime>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iomanip>
#include <regex>
#include <sstream>
#include <string>

#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace fs = std::filesystem;

namespace {

struct SChildEnd {
    int signal = 0;
    long long startedAt = 0;
    long long endedAt = 0;
};

// Runs body in a forked child with the handler installed; the parent sees
// how it ended.
template <class Body>
SChildEnd RunCrashingChild(const std::string& folder, const std::string& fallback, Body body)
{
    SChildEnd end;
    // The clock is read before the fork and after the wait, so a stamp taken in the child lies
    // between the two, with equality allowed because times are whole seconds.
    end.startedAt = std::time(nullptr);
    const pid_t child = fork();
    if (child == 0) {
        platform::InstallCrashHandler("QuorvaleControl", folder, fallback);
        body();
        // Reached when the body returns: ends the child before it can run the remaining tests, and
        // the parent then sees signal 0.
        _exit(0);
    }
    int status = 0;
    waitpid(child, &status, 0);
    end.endedAt = std::time(nullptr);
    end.signal = WIFSIGNALED(status) ? WTERMSIG(status) : 0;
    return end;
}

fs::path FreshFolder(const std::string& name)
{
    const fs::path folder = fs::temp_directory_path() / ("qv-crash-" + name + "-" + std::to_string(getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    return folder;
}

std::vector<fs::path> Dumps(const fs::path& folder)
{
    std::vector<fs::path> dumps;
    for (const auto& entry : fs::directory_iterator(folder))
        dumps.push_back(entry.path());
    return dumps;
}

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// Reads the 15 characters after the prefix, such as 20240305_070809, as UTC; mktime would shift
// them by the local time zone.
long long StampOf(const std::string& name)
{
    std::tm parts{};
    std::istringstream in(name.substr(std::string("QuorvaleControl_").size(), 15));
    in >> std::get_time(&parts, "%Y%m%d_%H%M%S");
    return timegm(&parts);
}

} // namespace

TEST(CrashHandler, FormatsTheUtcStampAfterTheName)
{
    struct SCase {
        long long seconds;
        const char* name;
    };
    // The last second of a leap day, the epoch itself and a time beyond signed 32 bits are among
    // these.
    const SCase cases[] = {
        {1709622489, "QuorvaleControl_20240305_070809.dmp"},
        {0, "QuorvaleControl_19700101_000000.dmp"},
        {951868799, "QuorvaleControl_20000229_235959.dmp"},
        {4102444800, "QuorvaleControl_21000101_000000.dmp"},
    };
    for (const SCase& c : cases) {
        char out[128];
        platform::FormatDumpFileName("QuorvaleControl", c.seconds, out, sizeof out);
        EXPECT_STREQ(out, c.name) << c.seconds;
    }
}

TEST(CrashHandler, SegmentationFaultLeavesANamedDumpWithSignalAddressAndBacktrace)
{
    const fs::path folder = FreshFolder("segv");
    // Mapped before the fork, so the child inherits the same address and its write faults exactly
    // there.
    void* page = mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(page, MAP_FAILED);
    const SChildEnd end = RunCrashingChild(folder.string(), "", [page] { *static_cast<volatile int*>(page) = 1; });
    munmap(page, 4096);

    EXPECT_EQ(end.signal, SIGSEGV);
    const auto dumps = Dumps(folder);
    ASSERT_EQ(dumps.size(), 1u);
    const std::string name = dumps[0].filename().string();
    EXPECT_TRUE(std::regex_match(name, std::regex(R"(QuorvaleControl_\d{8}_\d{6}\.dmp)"))) << name;
    const long long stamp = StampOf(name);
    EXPECT_GE(stamp, end.startedAt);
    EXPECT_LE(stamp, end.endedAt);

    std::ostringstream address;
    address << "address " << page << "\n";
    const std::string text = ReadAll(dumps[0]);
    EXPECT_NE(text.find("signal 11 (SEGV)\n"), std::string::npos) << text;
    EXPECT_NE(text.find(address.str()), std::string::npos) << text;
    EXPECT_NE(text.find("backtrace\n"), std::string::npos) << text;
    fs::remove_all(folder);
}

TEST(CrashHandler, TerminateWritesADumpAndAbortsIntoTheFallbackFolder)
{
    const fs::path fallback = FreshFolder("terminate");
    const SChildEnd end = RunCrashingChild("/nonexistent/qv-folder", fallback.string(), [] { std::terminate(); });

    EXPECT_EQ(end.signal, SIGABRT);
    const auto dumps = Dumps(fallback);
    ASSERT_EQ(dumps.size(), 1u);
    const std::string text = ReadAll(dumps[0]);
    // Searching backwards from position 0 matches at the very start or not at all, so no signal
    // line may precede these, although abort ends the child.
    EXPECT_EQ(text.rfind("terminate\nbacktrace\n", 0), 0u) << text;
    fs::remove_all(fallback);
}
