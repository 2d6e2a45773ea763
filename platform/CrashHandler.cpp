/*
 * Writes a small text dump when the process dies, then lets it die the usual way.
 * InstallCrashHandler does the preparation: it copies the names into static buffers, loads the
 * unwinder, sets up a separate signal stack and registers the handlers. A fatal signal or
 * std::terminate then runs WriteDump, which opens a file in the first usable folder, and
 * LetWritesLand, before the default action is restored and the signal raised or abort called. On
 * that path text is built in fixed buffers and written with plain system calls, since the heap may
 * be unusable.
 */
#include "platform/CrashHandler.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <exception>

#include <execinfo.h>
#include <fcntl.h>
#include <unistd.h>

namespace platform {
namespace {

constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS};
constexpr std::size_t kPathSize = 4096;
constexpr int kMaxFrames = 64;

// Filled once by InstallCrashHandler; the handler only reads them.
char g_dumpName[256];
char g_folders[2][kPathSize];
char g_altStack[64 * 1024];
// Set by the first dump and never cleared, so a fault while dumping does not start another.
bool g_writing = false;
std::atomic<bool (*)()> g_writesSettled{nullptr};

// Returns the index of the terminator, so calls can be chained by passing it on as at, which must
// be below size. Text that does not fit is cut: with size 8 and at 5, two characters go in.
std::size_t Append(char* out, std::size_t at, std::size_t size, const char* text)
{
    while (*text && at + 1 < size)
        out[at++] = *text++;
    out[at] = '\0';
    return at;
}

std::size_t AppendNumber(char* out, std::size_t at, std::size_t size, unsigned long long value, int width,
                         int base = 10)
{
    char digits[32];
    int count = 0;
    // Digits come out lowest first and are copied in reverse below; the loop runs once even for 0.
    // With width 2, 7 is stored as '7', '0' and written as "07".
    do {
        const int digit = static_cast<int>(value % base);
        digits[count++] = static_cast<char>(digit < 10 ? '0' + digit : 'a' + digit - 10);
        value /= base;
    } while (value != 0 && count < 32);
    while (count < width && count < 32)
        digits[count++] = '0';
    while (count > 0 && at + 1 < size)
        out[at++] = digits[--count];
    out[at] = '\0';
    return at;
}

// Civil date from days since 1970 (H. Hinnant's algorithm): gmtime is not
// async-signal-safe.
void CivilFromDays(long long days, int& year, unsigned& month, unsigned& day)
{
    // Counts from 1 March of year 0, which puts the leap day last in its year. Day 0 becomes
    // 719468: era 4, day 135080 and year 369 within it, day 306 of that year, mp 10, hence 1
    // January; the months before March add one to the year, giving 1970.
    days += 719468;
    const long long era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned dayOfEra = static_cast<unsigned>(days - era * 146097);
    const unsigned yearOfEra = (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const unsigned dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const unsigned mp = (5 * dayOfYear + 2) / 153;
    day = dayOfYear - (153 * mp + 2) / 5 + 1;
    month = mp < 10 ? mp + 3 : mp - 9;
    year = static_cast<int>(yearOfEra + era * 400 + (month <= 2 ? 1 : 0));
}

void WriteText(int fd, const char* text)
{
    std::size_t length = std::strlen(text);
    while (length > 0) {
        // write may take only part of the text; an error or no progress abandons the rest.
        const ssize_t written = write(fd, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

int OpenDump()
{
    timespec now{};
    clock_gettime(CLOCK_REALTIME, &now);
    char name[512];
    FormatDumpFileName(g_dumpName, now.tv_sec, name, sizeof name);
    for (const char* folder : g_folders) {
        // An empty folder would turn the path into "/name", in the root directory.
        if (folder[0] == '\0')
            continue;
        char path[kPathSize + 512];
        std::size_t at = Append(path, 0, sizeof path, folder);
        at = Append(path, at, sizeof path, "/");
        Append(path, at, sizeof path, name);
        const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd >= 0)
            return fd;
    }
    return -1;
}

void WriteDump(int signal, const void* address)
{
    if (g_writing)
        return;
    g_writing = true;
    const int fd = OpenDump();
    if (fd < 0)
        return;
    char line[128];
    // Signal 0 stands for std::terminate, which has no address to report. A null access gives
    // "signal 11 (SEGV)" and "address 0x0" on Linux.
    std::size_t at = Append(line, 0, sizeof line, signal == 0 ? "terminate\n" : "signal ");
    if (signal != 0) {
        at = AppendNumber(line, at, sizeof line, static_cast<unsigned>(signal), 0);
        at = Append(line, at, sizeof line, " (");
        at = Append(line, at, sizeof line, sigabbrev_np(signal) ? sigabbrev_np(signal) : "?");
        at = Append(line, at, sizeof line, ")\naddress 0x");
        at = AppendNumber(line, at, sizeof line, reinterpret_cast<uintptr_t>(address), 0, 16);
        Append(line, at, sizeof line, "\n");
    }
    // Goes out before the unwinding, so it is in the file even if that faults.
    WriteText(fd, line);
    WriteText(fd, "backtrace\n");
    void* frames[kMaxFrames];
    const int count = backtrace(frames, kMaxFrames);
    // Writes straight to the descriptor, where backtrace_symbols would allocate.
    backtrace_symbols_fd(frames, count, fd);
    close(fd);
}

// The files another thread is still writing (the log's last lines) are
// given a little time to land; a thread that cannot finish costs no more.
void LetWritesLand()
{
    // At one millisecond each, about two seconds in all.
    constexpr int kMaxWaits = 2000;
    const timespec millisecond{0, 1000 * 1000};
    bool (*settled)() = g_writesSettled.load();
    for (int wait = 0; settled && !settled() && wait < kMaxWaits; ++wait)
        nanosleep(&millisecond, nullptr);
}

void OnFatalSignal(int signal, siginfo_t* info, void*)
{
    WriteDump(signal, info ? info->si_addr : nullptr);
    LetWritesLand();
    // The default action ends the process as if we had never been here.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(signal, &plain, nullptr);
    // The signal is blocked while its own handler runs, so this one stays pending and ends the
    // process on return.
    raise(signal);
}

void OnTerminate()
{
    WriteDump(0, nullptr);
    LetWritesLand();
    // Without this, abort would raise SIGABRT into OnFatalSignal and go through the wait a second
    // time.
    struct sigaction plain {};
    plain.sa_handler = SIG_DFL;
    sigemptyset(&plain.sa_mask);
    sigaction(SIGABRT, &plain, nullptr);
    std::abort();
}

void CopyBounded(char* out, std::size_t size, const std::string& text)
{
    const std::size_t length = text.size() < size - 1 ? text.size() : size - 1;
    std::memcpy(out, text.data(), length);
    out[length] = '\0';
}

} // namespace

void FormatDumpFileName(const char* dumpName, long long utcSeconds, char* out, std::size_t size)
{
    // Rounds down for times before 1970 too, where plain division would round towards zero: -1
    // gives day -1 and second 86399, that is 23:59:59 on 31 December 1969.
    const long long days = utcSeconds >= 0 ? utcSeconds / 86400 : (utcSeconds - 86399) / 86400;
    const long long secondOfDay = utcSeconds - days * 86400;
    int year = 0;
    unsigned month = 0, day = 0;
    CivilFromDays(days, year, month, day);
    std::size_t at = Append(out, 0, size, dumpName);
    at = Append(out, at, size, "_");
    at = AppendNumber(out, at, size, static_cast<unsigned>(year), 4);
    at = AppendNumber(out, at, size, month, 2);
    at = AppendNumber(out, at, size, day, 2);
    at = Append(out, at, size, "_");
    at = AppendNumber(out, at, size, static_cast<unsigned long long>(secondOfDay / 3600), 2);
    at = AppendNumber(out, at, size, static_cast<unsigned long long>(secondOfDay / 60 % 60), 2);
    at = AppendNumber(out, at, size, static_cast<unsigned long long>(secondOfDay % 60), 2);
    Append(out, at, size, ".dmp");
}

void SetCrashWritesSettled(bool (*settled)())
{
    g_writesSettled.store(settled);
}

void InstallCrashHandler(const std::string& dumpName, const std::string& folder, const std::string& fallbackFolder)
{
    CopyBounded(g_dumpName, sizeof g_dumpName, dumpName);
    CopyBounded(g_folders[0], kPathSize, folder);
    CopyBounded(g_folders[1], kPathSize, fallbackFolder);

    // backtrace loads its unwinder on first use, which allocates: not in the
    // handler, then.
    void* warmUp[1];
    backtrace(warmUp, 1);

    // A stack overflow leaves no stack to run the handler on.
    stack_t stack{};
    stack.ss_sp = g_altStack;
    stack.ss_size = sizeof g_altStack;
    sigaltstack(&stack, nullptr);

    // Registered only after the buffers are filled, as a signal can arrive at once.
    struct sigaction action {};
    action.sa_sigaction = OnFatalSignal;
    // SA_SIGINFO supplies the fault address, SA_ONSTACK selects the stack above, and SA_RESETHAND
    // makes the same fault inside the handler end the process instead of entering it again.
    action.sa_flags = SA_SIGINFO | SA_ONSTACK | SA_RESETHAND;
    sigemptyset(&action.sa_mask);
    for (int signal : kFatalSignals)
        sigaction(signal, &action, nullptr);
    std::set_terminate(OnTerminate);
}

} // namespace platform
