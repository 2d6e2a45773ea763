/*
 * Starts a program by fork and execv, gathers its output through a pipe and answers how it ended.
 * The constructor waits on a second pipe until the exec has worked or failed, so a failed start
 * comes back as an exception. Wait first drains the output until end of file or the deadline, then
 * asks for the exit code; Kill ends and reaps what is left. A set m_exitCode marks the process as
 * done with: after that m_pid is neither waited for nor signalled again.
 */
#include "tests/netns/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

using Clock = std::chrono::steady_clock;

// The result stays at 0 or above, because poll takes a negative timeout as waiting without end.
int RemainingMs(Clock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
    return left > 0 ? static_cast<int>(left) : 0;
}

// Only async-signal-safe calls from here to exec: other threads may hold locks.
[[noreturn]] void StartInChild(char* const* argv, int outputFd, int errorReportFd)
{
    int failure = 0;
    // A forked child does not inherit this setting, so it is made here; it lasts across an
    // ordinary exec.
    if (prctl(PR_SET_PDEATHSIG, SIGKILL) != 0)
        failure = errno;
    if (!failure && outputFd != -1 && (dup2(outputFd, STDOUT_FILENO) < 0 || dup2(outputFd, STDERR_FILENO) < 0))
        failure = errno;
    if (!failure) {
        // Nothing of ours (sockets, namespaces) may live on in the program,
        // except the pipe that tells us whether the exec worked.
        const auto report = static_cast<unsigned>(errorReportFd);
        // With the report pipe at 5, this closes 3 and 4 and the next call 6 and up. At 3 nothing
        // lies between, and close_range would reject the reversed range.
        if (report > STDERR_FILENO + 1)
            close_range(STDERR_FILENO + 1, report - 1, 0);
        close_range(report + 1, ~0u, 0);
        execv(argv[0], argv);
        failure = errno;
    }
    (void)!write(errorReportFd, &failure, sizeof(failure));
    // _exit skips the exit handlers and stdio buffers copied from the parent.
    _exit(127);
}

int ExitCodeOf(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

} // namespace

CChildProcess::CChildProcess(const std::vector<std::string>& argv, bool captureOutput)
{
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/')
        throw std::runtime_error("a child program needs its absolute path");
    // Built before the fork, since allocating in the child could hang on a lock another thread
    // held.
    std::vector<char*> args;
    for (const std::string& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);

    int output[2] = {-1, -1};
    int report[2] = {-1, -1};
    if ((captureOutput && pipe2(output, O_CLOEXEC) != 0) || pipe2(report, O_CLOEXEC) != 0) {
        const int error = errno;
        for (int fd : {output[0], output[1], report[0], report[1]})
            if (fd != -1)
                close(fd);
        throw std::runtime_error(std::string("pipe failed: ") + std::strerror(error));
    }
    m_pid = fork();
    if (m_pid == 0)
        StartInChild(args.data(), output[1], report[1]);
    const int forkError = errno;
    // The parent must give up its write ends, or its reads would not see end of file.
    close(report[1]);
    if (output[1] != -1)
        close(output[1]);
    m_outputFd = output[0];
    if (m_pid < 0) {
        close(report[0]);
        if (m_outputFd != -1)
            close(m_outputFd);
        throw std::runtime_error(std::string("fork failed: ") + std::strerror(forkError));
    }
    // The report pipe closes on a successful exec; a failure arrives as errno.
    int failure = 0;
    ssize_t got;
    do {
        got = read(report[0], &failure, sizeof(failure));
    } while (got < 0 && errno == EINTR);
    close(report[0]);
    if (got == sizeof(failure)) {
        // No destructor runs when a constructor throws, so the child is reaped here, and reading
        // to end of file closes the output pipe.
        Wait(std::chrono::seconds(5));
        throw std::runtime_error("cannot start " + argv[0] + ": " + std::strerror(failure));
    }
}

CChildProcess::CChildProcess(CChildProcess&& other) noexcept
    : m_pid(other.m_pid), m_outputFd(other.m_outputFd), m_exitCode(other.m_exitCode),
      m_output(std::move(other.m_output))
{
    other.m_pid = -1;
    other.m_outputFd = -1;
}

CChildProcess::~CChildProcess()
{
    Kill();
    if (m_outputFd != -1)
        close(m_outputFd);
}

void CChildProcess::ReadOutput(Clock::time_point deadline)
{
    while (m_outputFd != -1) {
        pollfd ready{m_outputFd, POLLIN, 0};
        const int polled = poll(&ready, 1, RemainingMs(deadline));
        if (polled < 0 && errno == EINTR)
            continue;
        // On a timeout the pipe stays open, so the next Wait goes on reading.
        if (polled <= 0)
            return;
        char chunk[4096];
        const ssize_t got = read(m_outputFd, chunk, sizeof(chunk));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0) {
            close(m_outputFd);
            m_outputFd = -1;
            return;
        }
        m_output.append(chunk, static_cast<size_t>(got));
    }
}

std::optional<int> CChildProcess::Wait(std::chrono::milliseconds timeout)
{
    const auto deadline = Clock::now() + timeout;
    ReadOutput(deadline);
    while (!m_exitCode && m_pid > 0) {
        int status = 0;
        const pid_t done = waitpid(m_pid, &status, WNOHANG);
        if (done == m_pid || (done < 0 && errno != EINTR)) {
            m_exitCode = done == m_pid ? ExitCodeOf(status) : -1;
            break;
        }
        // Checked after waitpid, so even a timeout of 0 asks once.
        if (Clock::now() >= deadline)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    return m_exitCode;
}

void CChildProcess::Kill()
{
    // A reaped pid may belong to another process by now, so it must not be signalled.
    if (m_pid <= 0 || m_exitCode)
        return;
    kill(m_pid, SIGKILL);
    int status = 0;
    pid_t done;
    do {
        done = waitpid(m_pid, &status, 0);
    } while (done < 0 && errno == EINTR);
    m_exitCode = done == m_pid ? ExitCodeOf(status) : -1;
}

CChildProcess::SResult CChildProcess::Run(const std::vector<std::string>& argv, std::chrono::milliseconds timeout)
{
    CChildProcess child(argv, true);
    SResult result;
    const std::optional<int> code = child.Wait(timeout);
    // Taken before Kill, so a timeout stays -1 and does not become 128 + 9 = 137.
    result.exitCode = code ? *code : -1;
    child.Kill();
    result.output = child.m_output;
    return result;
}
