// The shared idle tick on a context the test runs itself.
#include <chrono>
#include <memory>

#include <gtest/gtest.h>

#include <boost/asio/io_context.hpp>

#include "core/transport/IdleTickGrid.h"

using namespace std::chrono_literals;

TEST(IdleTickGridTest, MembersDueAtOnePointAreTickedByOneWakeUpOncePerJoin)
{
    boost::asio::io_context context;
    auto grid = std::make_shared<CIdleTickGrid>(context, 5);
    int a = 0;
    int b = 0;
    int left = 0;
    int replaced = 0;
    grid->Join(&a, [&] { ++a; });
    grid->Join(&b, [&] { ++replaced; });
    grid->Join(&b, [&] { ++b; });
    grid->Join(&left, [&] { ++left; });
    grid->Leave(&left);

    EXPECT_EQ(context.run_one_for(2s), 1u); // one timer handler for them all
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 1);
    EXPECT_EQ(left, 0);
    EXPECT_EQ(replaced, 0);

    // A member that joins again from its tick is ticked at the next point;
    // with no member left the timer is not armed again.
    EXPECT_TRUE(context.stopped());
    context.restart();
    grid->Join(&a, [&] {
        if (++a < 3)
            grid->Join(&a, [&] { ++a; });
    });
    EXPECT_EQ(context.run_for(2s), 2u);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);
    EXPECT_TRUE(context.stopped()); // nothing left to wait for

    context.restart();
    grid->Join(&b, [&] { ++b; });
    grid->Close();
    grid->Join(&a, [&] { ++a; });
    context.run_for(50ms);
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 1);
}

// A member with nothing to do before a time is ticked at the first point from
// then on, by the one wake-up, with none at the points before; one due sooner
// brings the grid back; joining again keeps the tick it joined with.
TEST(IdleTickGridTest, MembersDueLaterWakeTheGridOnlyFromThen)
{
    boost::asio::io_context context;
    auto grid = std::make_shared<CIdleTickGrid>(context, 5);
    const auto later = std::chrono::steady_clock::now() + 40ms;
    std::chrono::steady_clock::time_point tickedAt;
    int a = 0;
    grid->Join(&a, [&] {
        ++a;
        tickedAt = std::chrono::steady_clock::now();
    }, later);
    EXPECT_EQ(context.run_one_for(2s), 1u);
    EXPECT_EQ(a, 1);
    EXPECT_GE(tickedAt, later);

    // Waiting for a member due in a minute, the grid comes back for one due
    // at the next point.
    context.restart();
    int b = 0;
    EXPECT_TRUE(grid->Rejoin(&a, std::chrono::steady_clock::now() + 60s));
    grid->Join(&b, [&] { ++b; });
    while (b == 0 && context.run_one_for(2s) > 0) {
    }
    EXPECT_EQ(b, 1);
    EXPECT_EQ(a, 1);

    // Once a has left, b alone is ticked, and then no wait is left.
    grid->Leave(&a);
    EXPECT_FALSE(grid->Rejoin(&a));
    EXPECT_TRUE(grid->Rejoin(&b));
    context.restart();
    context.run_for(2s);
    EXPECT_TRUE(context.stopped());
    EXPECT_EQ(b, 2);
    EXPECT_EQ(a, 1);
}
