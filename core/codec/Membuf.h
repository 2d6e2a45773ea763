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

    // The next `size` bytes in place, the read position moved past them; null
    // (and nothing moved) when fewer remain.
    const char* Take(std::size_t size)
    {
        if (size > static_cast<std::size_t>(egptr() - gptr()) && !Refill(size))
            return nullptr;
        const char* at = gptr();
        setg(eback(), gptr() + size, egptr());
        return at;
    }

protected:
    // Brings at least `size` bytes into the get area where the buffer holds
    // only a window of its source; a memory block has no more.
    virtual bool Refill(std::size_t) { return false; }
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;
};
