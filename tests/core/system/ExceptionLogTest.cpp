/*
 * Checks that LogCaughtException, called inside a handler, works out for itself which exception is
 * being handled and adds one line to a core's log. The line goes to the core passed in, or to the
 * global core when that is null. The tests compare only the end of the log text, because earlier
 * lines may be there already.
 */
#include "core/system/Core.h"
#include "core/system/ExceptionLog.h"
#include "core/codec/VersionedRecord.h"

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

namespace {

void ThrowAndCatch(const std::function<void()>& thrower, CCore* given)
{
    try {
        thrower();
    } catch (...) {
        // No exception object is passed, so this call has to stay inside the handler, where the
        // exception is still current.
        LogCaughtException("CTest::Load", given);
    }
}

} // namespace

TEST(ExceptionLog, SaysWhereAnExceptionWasCaughtAndWhatItSaid)
{
    CFamilyRegistry registry;
    CCore owner(registry);
    // Two cores, so that a line in the wrong log shows; the one built last is the global core.
    CCore global(registry);
    ASSERT_EQ(CCore::GetGlobalCore(), &global);

    struct SCase {
        const char* what;
        std::function<void()> thrower;
        CCore* given;
        CCore* logged;
        std::string line;
    } cases[] = {
        {"a standard exception", [] { throw std::runtime_error("disk full"); }, nullptr, &global,
         "Exception caught in CTest::Load: disk full"},
        {"into the given core's log", [] { throw std::length_error("too long"); }, &owner, &owner,
         "Exception caught in CTest::Load: too long"},
        {"anything else", [] { throw 42; }, nullptr, &global,
         "Exception caught in CTest::Load: an exception of unknown type"},
    };
    for (const SCase& c : cases) {
        ThrowAndCatch(c.thrower, c.given);
        // The last line, after its time stamp; the log may hold earlier runs.
        EXPECT_TRUE(c.logged->GetLog().GetText().ends_with(" - " + c.line + "\r\n")) << c.what;
    }

    // Outside a handler there is nothing to tell.
    const std::string before = global.GetLog().GetText();
    LogCaughtException("CTest::Load");
    EXPECT_EQ(global.GetLog().GetText(), before);
}

TEST(ExceptionLog, ARecordThatThrowsWhileReadIsRefusedAndLogged)
{
    CFamilyRegistry registry;
    CCore core(registry);
    // The archive's version, the record's version, one field.
    const uint8_t bytes[] = {1, 0, 0, 0, 1, 0, 0, 0, 7, 0, 0, 0};
    CXPArchive in(bytes, sizeof bytes);

    int record = 0;
    // The exception must not leave this call: it becomes a false result and a line in the global
    // core's log.
    const bool read = SerializeVersionedRecord(in, record, [](CRecordFields&, int&) {
        throw std::runtime_error("field out of reach");
    });
    EXPECT_FALSE(read);
    EXPECT_TRUE(core.GetLog().GetText().ends_with(
        " - Exception caught in SerializeVersionedRecord: field out of reach\r\n"));
}
