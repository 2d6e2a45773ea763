/*
 * Compares the minor page faults a thread takes when it writes new memory with those it takes when
 * it writes heap blocks after a reserve was faulted in on another thread. A second test covers
 * reserves that are never faulted in or have no size.
 */
#include "platform/HeapReserve.h"

#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/resource.h>
#include <thread>
#include <vector>

namespace {

// Room for the three 2 MiB blocks the test allocates, with 2 MiB to spare.
constexpr std::size_t kStretch = std::size_t{8} << 20;
constexpr std::size_t kBlock = std::size_t{2} << 20;
// 2 MiB / 4096 = 512, so the limits below are 256 faults for new pages and 64 for all three heap
// blocks together.
constexpr long kPagesInBlock = static_cast<long>(kBlock / 4096);

long MinorFaultsOfThisThread()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt;
}

long FaultsWriting(char* block, std::size_t bytes)
{
    const long before = MinorFaultsOfThisThread();
    std::memset(block, 1, bytes);
    return MinorFaultsOfThisThread() - before;
}

} // namespace

TEST(HeapReserve, LargeBlocksAfterTheStretchIsFaultedInAsideFindTheirPagesMapped)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's allocator keeps a heap of its own";
#endif
    // What writing a block costs this thread when its pages are new.
    void* fresh = mmap(nullptr, kBlock, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_NE(fresh, MAP_FAILED);
    // A huge page could map the whole block in one fault and spoil the yardstick.
    madvise(fresh, kBlock, MADV_NOHUGEPAGE);
    EXPECT_GE(FaultsWriting(static_cast<char*>(fresh), kBlock), kPagesInBlock / 2);
    munmap(fresh, kBlock);

    platform::CHeapReserve reserve(kStretch);
    std::thread([&reserve] { reserve.FaultIn(); }).join();
    std::vector<char*> blocks;
    long faults = 0;
    // The blocks stay allocated until all are measured, so malloc can't return one whose pages
    // were just written.
    for (int i = 0; i < 3; ++i) {
        blocks.push_back(static_cast<char*>(std::malloc(kBlock)));
        ASSERT_NE(blocks.back(), nullptr);
        faults += FaultsWriting(blocks.back(), kBlock);
    }
    for (char* block : blocks)
        std::free(block);
    EXPECT_LT(faults, kPagesInBlock / 8);
}

TEST(HeapReserve, AReserveNeverFaultedInOrEmptyIsHandedBack)
{
    { platform::CHeapReserve untouched(kStretch); }
    platform::CHeapReserve empty(0);
    empty.FaultIn();
}
