/*
 * Each thread carries two flags, set by the Mark functions and tested by the Assert functions. A
 * thread must therefore be marked before its first check, and a mark is not taken back. One thread
 * may carry both.
 */
#include "core/system/ThreadChecks.h"

#ifdef QV_THREAD_CHECKS

#include <cstdio>
#include <cstdlib>
#include <string>

#include <boost/format.hpp>

#include "core/system/Core.h"

namespace {

thread_local bool t_uiThread = false;
thread_local bool t_ioThread = false;

[[noreturn]] void FailThreadCheck(const char* expected, const std::source_location& caller)
{
    const std::string text = boost::str(boost::format("Thread check failed: %s (%s:%u) expected the %s thread") %
                                        caller.function_name() % caller.file_name() % caller.line() % expected);
    // Standard error first: it is what a death test and a crash report see,
    // whatever becomes of the log.
    std::fprintf(stderr, "%s\n", text.c_str());
    // abort need not flush open streams, so the text is pushed out first.
    std::fflush(stderr);
    // A check may fail while there is no global core; then standard error alone has the message.
    if (CCore* core = CCore::GetGlobalCore())
        core->WriteLog(text);
    std::abort();
}

} // namespace

void MarkUiThread()
{
    t_uiThread = true;
}

void MarkIoThread()
{
    t_ioThread = true;
}

void AssertUiThread(std::source_location caller)
{
    if (!t_uiThread)
        FailThreadCheck("user-interface", caller);
}

void AssertIoThread(std::source_location caller)
{
    if (!t_ioThread)
        FailThreadCheck("I/O", caller);
}

#endif
