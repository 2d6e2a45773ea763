#pragma once
#include <cstddef>
#include <streambuf>

// A read-only stream buffer over a caller-owned memory block; it never copies
// or frees the block. Seeking is supported so that a load archive can learn
// its size and read the whole block again.
class membuf : public std::streambuf
{
public:
    membuf(const void* data, std::size_t size);
    ~membuf() override;

protected:
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
};
