/*
 * Presents a memory block as a stream's get area and moves the read position within it; both seek
 * forms end in seekoff.
 */
#include "core/codec/Membuf.h"

membuf::membuf(const void* data, std::size_t size)
{
    // The get area is never written through: the cast only meets streambuf's
    // non-const interface.
    char* begin = const_cast<char*>(static_cast<const char*>(data));
    // A null block counts as empty whatever size was given.
    if (!begin)
        size = 0;
    setg(begin, begin, begin + size);
}

membuf::~membuf() = default;

membuf::pos_type membuf::seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which)
{
    if (!(which & std::ios_base::in))
        return pos_type(off_type(-1));
    off_type base = 0;
    if (dir == std::ios_base::cur)
        base = gptr() - eback();
    else if (dir == std::ios_base::end)
        base = egptr() - eback();
    // From the end of a 10-byte block, -4 gives target 6; target 10 is allowed and leaves nothing
    // to read.
    const off_type target = base + off;
    if (target < 0 || target > egptr() - eback())
        return pos_type(off_type(-1));
    setg(eback(), eback() + target, egptr());
    return pos_type(target);
}

membuf::pos_type membuf::seekpos(pos_type pos, std::ios_base::openmode which)
{
    return seekoff(off_type(pos), std::ios_base::beg, which);
}
