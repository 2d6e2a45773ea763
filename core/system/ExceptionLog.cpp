/*
 * Turns the exception that a catch handler is holding into one line of the core's log, rethrowing
 * it locally to learn its type.
 */
#include "core/system/ExceptionLog.h"

#include <exception>
#include <string>

#include "core/system/Core.h"

void LogCaughtException(const char* where, CCore* core) noexcept
{
    const std::exception_ptr caught = std::current_exception();
    if (!core)
        core = CCore::GetGlobalCore();
    if (!caught || !core)
        return;
    // Building the text can throw too, and an exception leaving a noexcept function would end the
    // program.
    try {
        std::string what;
        try {
            std::rethrow_exception(caught);
        } catch (const std::exception& e) {
            what = e.what();
        } catch (...) {
            what = "an exception of unknown type";
        }
        core->WriteLog(std::string("Exception caught in ") + where + ": " + what);
    } catch (...) {
        // The log itself failed: there is nowhere left to tell.
    }
}
