#include "platform/MessageReceiver.h"

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace {

struct SHandled {
    uint32_t message;
    uintptr_t wParam;
    intptr_t lParam;
    std::thread::id thread;
};

// Runs the event loop until done() or five seconds have passed.
template <class Done>
bool ProcessEventsUntil(Done done)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (!done() && std::chrono::steady_clock::now() < deadline) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return done();
}

class MessageReceiver : public ::testing::Test
{
protected:
    int m_argc = 1;
    char m_name[16] = "platform_tests";
    char* m_argv[2] = {m_name, nullptr};
    QCoreApplication m_app{m_argc, m_argv};
    std::vector<SHandled> m_handled; // user-interface thread only
    CMessageReceiver::Handler m_handler = [this](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        m_handled.push_back({message, wParam, lParam, std::this_thread::get_id()});
        return static_cast<intptr_t>(message) * 2;
    };
};

} // namespace

TEST_F(MessageReceiver, SendOnItsOwnThreadRunsTheHandlerAtOnce)
{
    CMessageReceiver receiver(m_handler);
    EXPECT_EQ(receiver.SendMessage(0x40C, 7, -3), 0x40C * 2);
    ASSERT_EQ(m_handled.size(), 1u);
    EXPECT_EQ(m_handled[0].wParam, 7u);
    EXPECT_EQ(m_handled[0].lParam, -3);
}

TEST_F(MessageReceiver, PostsFromAnotherThreadArriveInOrderOnTheUserInterfaceThread)
{
    CMessageReceiver receiver(m_handler);
    std::atomic<int> accepted{0};
    std::thread poster([&] {
        for (uint32_t n = 0; n < 3; ++n)
            accepted += receiver.PostMessage(0x415, n, static_cast<intptr_t>(n) + 100) ? 1 : 0;
    });
    poster.join();
    EXPECT_EQ(accepted, 3);
    EXPECT_TRUE(m_handled.empty()); // nothing runs before the event loop does

    ASSERT_TRUE(ProcessEventsUntil([&] { return m_handled.size() == 3; }));
    for (uint32_t n = 0; n < 3; ++n) {
        EXPECT_EQ(m_handled[n].message, 0x415u);
        EXPECT_EQ(m_handled[n].wParam, n);
        EXPECT_EQ(m_handled[n].lParam, static_cast<intptr_t>(n) + 100);
        EXPECT_EQ(m_handled[n].thread, std::this_thread::get_id());
    }
}

// A device's frame posts its values and then its tile's repaint; the second
// may come while the first is being handled. Either way the event loop wakes
// once for both, and a handler that runs an event loop of its own is still
// woken for what comes meanwhile.
TEST_F(MessageReceiver, PostsBeforeTheQueueIsEmptyWakeTheEventLoopOnce)
{
    std::thread poster;
    bool nested = false;
    CMessageReceiver receiver([&](uint32_t message, uintptr_t wParam, intptr_t lParam) {
        m_handled.push_back({message, wParam, lParam, std::this_thread::get_id()});
        if (message == 0x415 && wParam == 0) {
            // The next one comes while this one is handled.
            poster = std::thread([&] { receiver.PostMessage(0x416, 1, 0); });
            poster.join();
        }
        if (message == 0x417) {
            poster = std::thread([&] { receiver.PostMessage(0x418, 3, 0); });
            poster.join();
            nested = ProcessEventsUntil([&] { return m_handled.size() == 4; });
        }
        return intptr_t{0};
    });
    EXPECT_EQ(receiver.GetWakeUps(), 0u);

    std::thread first([&] { receiver.PostMessage(0x415, 0, 0); });
    first.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_handled.size() == 2; }));
    // Nothing is left for a second wake.
    for (int pass = 0; pass < 5; ++pass)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_EQ(receiver.GetWakeUps(), 1u);

    std::thread second([&] { receiver.PostMessage(0x417, 2, 0); });
    second.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_handled.size() == 4; }));
    EXPECT_TRUE(nested) << "the handler's own event loop ran the post made meanwhile";
    ASSERT_EQ(m_handled.size(), 4u);
    EXPECT_EQ(m_handled[1].message, 0x416u);
    EXPECT_EQ(m_handled[3].message, 0x418u);
}

// Meter frames of many devices are posted coalesced: they share one wake,
// which comes without any other post, and an ordinary post takes those
// ahead of it along, in order, without waiting for them.
TEST_F(MessageReceiver, CoalescedPostsShareOneWakeAndKeepTheirPlaceAmongOrdinaryOnes)
{
    int drained = 0;
    CMessageReceiver receiver(m_handler, [&] {
        EXPECT_FALSE(m_handled.empty());
        ++drained;
    });
    std::thread meters([&] {
        for (uint32_t n = 0; n < 3; ++n)
            EXPECT_TRUE(receiver.PostCoalesced(0x416, n, 0));
    });
    meters.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_handled.size() == 3; }));
    EXPECT_EQ(receiver.GetWakeUps(), 1u);
    EXPECT_EQ(drained, 1);

    std::thread mixed([&] {
        receiver.PostCoalesced(0x416, 3, 0);
        receiver.PostMessage(0x415, 4, 0);
        receiver.PostCoalesced(0x416, 5, 0);
    });
    mixed.join();
    ASSERT_TRUE(ProcessEventsUntil([&] { return m_handled.size() == 6; }));
    // Past the coalescing time: the armed timer brings no second wake.
    const auto settle =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(4 * CMessageReceiver::kCoalesceMilliseconds);
    while (std::chrono::steady_clock::now() < settle)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    EXPECT_EQ(receiver.GetWakeUps(), 2u);
    EXPECT_EQ(drained, 2);
    ASSERT_EQ(m_handled.size(), 6u);
    for (uint32_t n = 0; n < 6; ++n) {
        EXPECT_EQ(m_handled[n].wParam, n);
        EXPECT_EQ(m_handled[n].message, n == 4 ? 0x415u : 0x416u);
    }
}

TEST_F(MessageReceiver, SendFromAnotherThreadWaitsForTheHandler)
{
    CMessageReceiver receiver(m_handler);
    std::atomic<bool> done{false};
    intptr_t result = 0;
    std::thread sender([&] {
        result = receiver.SendMessage(0x402, 1, 0);
        done = true;
    });
    const bool finished = ProcessEventsUntil([&] { return done.load(); });
    sender.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(result, 0x402 * 2);
    ASSERT_EQ(m_handled.size(), 1u);
    EXPECT_EQ(m_handled[0].thread, std::this_thread::get_id());
}

TEST_F(MessageReceiver, MessagesStillQueuedWhenItGoesAreDropped)
{
    {
        CMessageReceiver receiver(m_handler);
        EXPECT_TRUE(receiver.PostMessage(0x40E, 0, 0));
    }
    QCoreApplication::processEvents();
    EXPECT_TRUE(m_handled.empty());
}

#if defined(__SANITIZE_THREAD__)
// Handlers of the user-interface thread run inside Qt's event loop; the thread
// checker must still report a race in them, or the main window's handlers
// would go unchecked against the I/O thread.
namespace {

[[noreturn]] void RaceInAHandlerRunByTheEventLoop()
{
    {
        int argc = 1;
        char name[] = "platform_tests";
        char* argv[] = {name, nullptr};
        QCoreApplication app(argc, argv);
        static int shared = 0;
        bool handled = false;
        CMessageReceiver receiver([&](uint32_t, uintptr_t, intptr_t) {
            ++shared; // unguarded on purpose
            handled = true;
            return intptr_t{0};
        });
        std::thread other([&] {
            receiver.PostMessage(0x415, 0, 0);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            ++shared; // unguarded on purpose
        });
        ProcessEventsUntil([&] { return handled; });
        other.join();
    }
    std::exit(0);
}

} // namespace

TEST(MessageReceiverUnderThreadSanitizer, ARaceInAHandlerRunByTheEventLoopIsReported)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(RaceInAHandlerRunByTheEventLoop(), [](int) { return true; }, "ThreadSanitizer: data race");
}
#endif
