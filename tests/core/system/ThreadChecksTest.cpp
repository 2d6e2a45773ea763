#include "core/system/Core.h"
#include "core/system/DiscoveryReply.h"
#include "core/system/ThreadChecks.h"
#include "tests/support/OfflineNetwork.h"
#include "tests/support/TestDevice.h"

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

// The core's operations of the user-interface thread, from a plain thread and
// from the I/O thread.
TEST(ThreadChecksDeathTest, TheCoresUserInterfaceOperationsDieOnAnyOtherThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CFamilyRegistry registry;
    CCore core(registry, OfflineNetworkEnvironment()); // for its I/O thread
    const CParameterValue value(CParameterAddress(1, 0, ObjectNumber::Gain, 1, 0, 0), -100);
    std::vector<CRectangle> rects;

    EXPECT_DEATH(RunOnPlainThread([&] { core.SetParameterValue(value, rects, nullptr, true, false, true); }),
                 "SetParameterValue.*expected the user-interface thread");
    EXPECT_DEATH(RunOnIoThread(core, [&] { core.BindDiscoveryReply(nullptr); }),
                 "BindDiscoveryReply.*expected the user-interface thread");
    EXPECT_DEATH(RunOnIoThread(core, [&] { core.RunHandOver(std::make_unique<SDeviceHandOver>()); }),
                 "RunHandOver.*expected the user-interface thread");
    EXPECT_DEATH(RunOnPlainThread([&] { core.ApplyDeviceBatch(std::make_unique<CParameterValueBatch>()); }),
                 "ApplyDeviceBatch.*expected the user-interface thread");
}

TEST(ThreadChecksDeathTest, ADeviceIsDisconnectedOnlyOnTheUserInterfaceThread)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    CFamilyRegistry registry;
    CCore core(registry, OfflineNetworkEnvironment()); // for its I/O thread
    CTestDevice device(&core, 301, 1);

    EXPECT_DEATH(RunOnIoThread(core, [&] { device.Disconnect(); }), "Disconnect.*expected the user-interface thread");
    device.Disconnect();
}
