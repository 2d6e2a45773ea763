#include "platform/HeapReserve.h"

#include <cstdlib>
#include <unistd.h>
#include <utility>

namespace platform {
namespace {

// Enough above the stretch that the stretch itself falls under the raised
// threshold, with the allocator's own bookkeeping.
constexpr std::size_t kAboveStretch = 64 * 1024;

} // namespace

CHeapReserve::CHeapReserve(std::size_t bytes) : m_bytes(bytes)
{
    if (bytes == 0)
        return;
    // Through a volatile pointer: the compiler may drop a pair it can see.
    void* volatile larger = std::malloc(bytes + kAboveStretch);
    std::free(larger);
    m_block = static_cast<char*>(std::malloc(bytes));
}

CHeapReserve::~CHeapReserve()
{
    std::free(m_block);
}

void CHeapReserve::FaultIn()
{
    char* const block = std::exchange(m_block, nullptr);
    if (!block)
        return;
    const long page = sysconf(_SC_PAGESIZE);
    const std::size_t step = page > 0 ? static_cast<std::size_t>(page) : 4096;
    volatile char* const bytes = block;
    for (std::size_t at = 0; at < m_bytes; at += step)
        bytes[at] = 0;
    bytes[m_bytes - 1] = 0; // the stretch need not start on a page
    std::free(block);
}

} // namespace platform
