#pragma once
#include <cstddef>

namespace platform {

// A stretch of the heap whose pages another thread faults in while this one
// gets on with its start. Handed back to the heap once faulted in, the
// stretch serves the large blocks that follow (surfaces, images) from memory
// that is already mapped, where each would otherwise fault in page by page.
//
// Made on the thread that takes those blocks, so that the stretch comes out
// of that thread's heap; FaultIn runs once, on any thread. The allocator
// gives a large block a mapping of its own, unmapped when freed, until a
// block that large has been freed once; then it serves such blocks from its
// heap and keeps them there when freed. A block a little larger than the
// stretch is freed first, as the program's first resize would free one.
class CHeapReserve
{
public:
    explicit CHeapReserve(std::size_t bytes);
    // Hands the stretch back untouched if FaultIn never ran.
    ~CHeapReserve();
    CHeapReserve(const CHeapReserve&) = delete;
    CHeapReserve& operator=(const CHeapReserve&) = delete;

    // Writes to every page of the stretch, then frees it. Once only.
    void FaultIn();

private:
    char* m_block = nullptr;
    std::size_t m_bytes = 0;
};

} // namespace platform
