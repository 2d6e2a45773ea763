// The main of every test executable that runs network namespace labs.
#include "tests/netns/NetnsIsolation.h"

#include <gtest/gtest.h>

#include <iostream>

int main(int argc, char** argv)
{
    // Before gtest or anything else can start a thread.
    const std::string reason = netns::EnterOwnNetwork();
    ::testing::InitGoogleTest(&argc, argv);
    if (!reason.empty())
        std::cerr << "network namespace tests will be skipped: " << reason << std::endl;
    return RUN_ALL_TESTS();
}
