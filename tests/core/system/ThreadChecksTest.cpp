#include "core/system/Core.h"
#include "core/system/ThreadChecks.h"
#include "tests/support/OfflineNetwork.h"

#include <chrono>
#include <functional>
#include <future>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>
#include <boost/thread/thread.hpp>
#include <gtest/gtest.h>

namespace {

// Runs the call on the core's I/O thread and waits for it; false when it did
// not come back.
bool RunOnIoThread(CCore& core, const std::function<void()>& call)
{
    std::promise<void> done;
    boost::asio::post(core.GetIoContext(), [&] {
        call();
        done.set_value();
    });
    return done.get_future().wait_for(std::chrono::seconds(10)) == std::future_status::ready;
}

void RunOnPlainThread(const std::function<void()>& call)
{
    boost::thread thread(call);
    thread.join();
}

} // namespace

// The core has an I/O thread running: a death test forks only in the
// threadsafe style.
TEST(ThreadChecksDeathTest, TheUserInterfaceCheckPassesOnlyOnTheThreadThatMadeTheCore)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CFamilyRegistry registry;
    CCore core(registry, OfflineNetworkEnvironment()); // for its I/O thread

    AssertUiThread();
    EXPECT_DEATH(RunOnIoThread(core, [] { AssertUiThread(); }), "expected the user-interface thread");
    EXPECT_DEATH(RunOnPlainThread([] { AssertUiThread(); }), "expected the user-interface thread");
}

TEST(ThreadChecksDeathTest, TheIoCheckPassesOnlyOnTheThreadThatRunsTheIoContext)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CFamilyRegistry registry;
    CCore core(registry, OfflineNetworkEnvironment()); // for its I/O thread

    EXPECT_TRUE(RunOnIoThread(core, [] { AssertIoThread(); }));
    EXPECT_DEATH(AssertIoThread(), "expected the I/O thread");
    EXPECT_DEATH(RunOnPlainThread([] { AssertIoThread(); }), "expected the I/O thread");
}
