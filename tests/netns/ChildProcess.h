#pragma once
// A child program started with a fixed argument vector (never through a
// shell). It is killed when its handle goes, and also when the thread that
// started it ends, so a crashed test leaves nothing running.
#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

class CChildProcess
{
public:
    // argv[0] is the program's absolute path. With captureOutput its standard
    // output and error are collected for Output(), else they go where ours go.
    // Throws std::runtime_error when the program cannot be started.
    explicit CChildProcess(const std::vector<std::string>& argv, bool captureOutput = false);
    ~CChildProcess();
    CChildProcess(CChildProcess&& other) noexcept;
    CChildProcess& operator=(CChildProcess&&) = delete;
    CChildProcess(const CChildProcess&) = delete;
    CChildProcess& operator=(const CChildProcess&) = delete;

    pid_t Pid() const { return m_pid; }
    // Waits at most timeout for the program to end and answers its exit code
    // (128 + the signal when a signal ended it), or nothing when it still runs.
    // Captured output that arrives meanwhile is added to Output(), so a short
    // Wait in a bounded loop also watches a running program's output.
    std::optional<int> Wait(std::chrono::milliseconds timeout);
    // Ends the program at once (SIGKILL) and reaps it; nothing when it ended.
    void Kill();
    const std::string& Output() const { return m_output; }

    // Runs a short program to its end within timeout (killed past it) and
    // answers its exit code and output; -1 as the code when it timed out.
    struct SResult
    {
        int exitCode = -1;
        std::string output;
    };
    static SResult Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout);

private:
    void ReadOutput(std::chrono::steady_clock::time_point deadline);

    pid_t m_pid = -1;
    int m_outputFd = -1;
    std::optional<int> m_exitCode;
    std::string m_output;
};
