// An empty start of the program, from exec to its first paint, offscreen,
// beside a bare Qt main window's in the same run, and beside the same window
// showing a menu bar and a status bar message. Each child runs with a
// fresh home folder and in a network namespace of its own that ends with
// it: nothing it does at start reaches a network. Needs root for the
// namespace; skipped otherwise.
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <poll.h>
#include <sched.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/ByteHelpers.h"

extern char** environ;

namespace {

constexpr int kProbeFd = 3;
constexpr int kPaintTimeoutMs = 30000;

std::filesystem::path BenchFolder()
{
    std::error_code error;
    return std::filesystem::read_symlink("/proc/self/exe", error).parent_path();
}

std::vector<std::string> ChildEnvironment(const std::filesystem::path& home)
{
    std::vector<std::string> settings;
    for (char** each = environ; *each; ++each) {
        const std::string setting = *each;
        const std::string name = setting.substr(0, setting.find('='));
        if (name != "HOME" && name.rfind("XDG_", 0) != 0 && name != "QT_QPA_PLATFORM" && name != "QV_TEST_CONTROL" &&
            name != "DISPLAY" && name != "WAYLAND_DISPLAY")
            settings.push_back(setting);
    }
    settings.push_back("QT_QPA_PLATFORM=offscreen");
    settings.push_back("HOME=" + home.string());
    settings.push_back("XDG_CONFIG_HOME=" + (home / "config").string());
    settings.push_back("XDG_DATA_HOME=" + (home / "data").string());
    settings.push_back("XDG_CACHE_HOME=" + (home / "cache").string());
    settings.push_back("XDG_RUNTIME_DIR=" + (home / "run").string());
    settings.push_back("QV_BENCH_FIRST_PAINT_FD=" + std::to_string(kProbeFd));
    return settings;
}

// Seconds from the fork to the child's first paint; negative when it failed.
double RunToFirstPaint(const std::string& program, std::string& error)
{
    CTempDir home;
    std::filesystem::create_directories(home.Path() / "run");
    std::filesystem::permissions(home.Path() / "run", std::filesystem::perms::owner_all);
    const std::vector<std::string> settings = ChildEnvironment(home.Path());
    std::vector<char*> envp;
    for (const std::string& setting : settings)
        envp.push_back(const_cast<char*>(setting.c_str()));
    envp.push_back(nullptr);
    std::string name = program;
    char* argv[] = {name.data(), nullptr};

    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) {
        error = "no pipe";
        return -1.0;
    }
    const auto start = std::chrono::steady_clock::now();
    const pid_t pid = fork();
    if (pid == 0) {
        if (unshare(CLONE_NEWNET) != 0)
            _exit(111);
        if (dup2(fds[1], kProbeFd) < 0)
            _exit(112);
        execve(argv[0], argv, envp.data());
        _exit(127);
    }
    close(fds[1]);
    if (pid < 0) {
        close(fds[0]);
        error = "no fork";
        return -1.0;
    }
    pollfd ready{fds[0], POLLIN, 0};
    char byte = 0;
    const bool painted = poll(&ready, 1, kPaintTimeoutMs) == 1 && read(fds[0], &byte, 1) == 1;
    const auto end = std::chrono::steady_clock::now();
    close(fds[0]);
    int status = 0;
    if (!painted)
        kill(pid, SIGKILL);
    waitpid(pid, &status, 0);
    if (!painted) {
        error = WIFEXITED(status) && WEXITSTATUS(status) == 111 ? "no network namespace (needs root)"
                                                                 : "no first paint from " + program;
        return -1.0;
    }
    return std::chrono::duration<double>(end - start).count();
}

void Measure(benchmark::State& state, const char* child)
{
    const std::string program = (BenchFolder() / child).string();
    for (auto _ : state) {
        std::string error;
        const double seconds = RunToFirstPaint(program, error);
        if (seconds < 0.0) {
            state.SkipWithError(error.c_str());
            return;
        }
        state.SetIterationTime(seconds);
    }
}

void BM_ProgramToFirstPaint(benchmark::State& state)
{
    Measure(state, "bench_startup_program");
}
BENCHMARK(BM_ProgramToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareMainWindowToFirstPaint(benchmark::State& state)
{
    Measure(state, "bench_startup_bare");
}
BENCHMARK(BM_BareMainWindowToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

void BM_BareMainWindowWithTextToFirstPaint(benchmark::State& state)
{
    Measure(state, "bench_startup_bare_text");
}
BENCHMARK(BM_BareMainWindowWithTextToFirstPaint)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace
