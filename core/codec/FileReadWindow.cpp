/*
 * Serves stream reads from one buffered window of a file, with the buffer as the stream's get
 * area. Open leaves that area empty; Refill and seeks outside the window go through FillFrom,
 * which moves it. The current position is m_start plus the offset in the get area, so the two must
 * change together.
 */
#include "core/codec/FileReadWindow.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <unistd.h>

#include "core/codec/WholeFile.h"

CFileReadWindow::CFileReadWindow() : membuf(nullptr, 0) {}

CFileReadWindow::~CFileReadWindow()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool CFileReadWindow::Open(const CString& path, std::size_t maxSize)
{
    // An object opens one file in its life; a second call leaves the first file in place.
    if (m_fd >= 0)
        return false;
    off_t size = 0;
    const int fd = OpenRegularFile(path, size);
    if (fd < 0)
        return false;
    if (size < 0 || static_cast<uint64_t>(size) > maxSize) {
        ::close(fd);
        return false;
    }
    m_fd = fd;
    m_size = static_cast<int64_t>(size);
    m_start = 0;
    // With an empty get area the position is 0 and nothing is read until it is needed.
    setg(nullptr, nullptr, nullptr);
    return true;
}

bool CFileReadWindow::Refill(std::size_t size)
{
    return FillFrom(Position(), size);
}

bool CFileReadWindow::FillFrom(int64_t at, std::size_t size)
{
    // Testing the offset against the size first keeps the subtraction from going negative, and
    // comparing with what is left avoids a sum that could overflow.
    if (m_fd < 0 || at < 0 || at > m_size || static_cast<uint64_t>(m_size - at) < size)
        return false;
    // What the window still holds of the range is kept, not read again.
    const int64_t end = m_start + (egptr() - eback());
    std::size_t kept = 0;
    if (eback() && at >= m_start && at <= end)
        kept = static_cast<std::size_t>(end - at);
    // A record larger than the window widens it, never past what is left.
    const std::size_t wanted = std::max(size, std::min<std::size_t>(kWindowSize, static_cast<std::size_t>(m_size - at)));
    if (wanted > m_capacity) {
        auto wider = std::make_unique_for_overwrite<char[]>(wanted);
        // The kept bytes still lie in the old buffer, so they are copied before it is replaced.
        if (kept > 0)
            std::memcpy(wider.get(), eback() + (at - m_start), kept);
        m_buffer = std::move(wider);
        m_capacity = wanted;
    } else if (kept > 0) {
        // Source and target lie in the same buffer and may overlap, which memcpy does not allow.
        std::memmove(m_buffer.get(), eback() + (at - m_start), kept);
    }
    char* const base = m_buffer.get();
    std::size_t filled = kept;
    // Short only where the file shrank since it was opened, or on an error.
    while (filled < wanted) {
        const ssize_t got = ::pread(m_fd, base + filled, wanted - filled, static_cast<off_t>(at + filled));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        filled += static_cast<std::size_t>(got);
    }
    m_start = at;
    setg(base, base, base + filled);
    // A short fill still succeeds if it covers the bytes asked for.
    return filled >= size;
}

CFileReadWindow::pos_type CFileReadWindow::seekoff(off_type off, std::ios_base::seekdir dir,
                                                   std::ios_base::openmode which)
{
    if (!(which & std::ios_base::in) || m_fd < 0)
        return pos_type(off_type(-1));
    int64_t base = 0;
    if (dir == std::ios_base::cur)
        base = Position();
    else if (dir == std::ios_base::end)
        base = m_size;
    return seekpos(pos_type(off_type(base + off)), which);
}

CFileReadWindow::pos_type CFileReadWindow::seekpos(pos_type pos, std::ios_base::openmode which)
{
    const auto target = static_cast<int64_t>(off_type(pos));
    if (!(which & std::ios_base::in) || m_fd < 0 || target < 0 || target > m_size)
        return pos_type(off_type(-1));
    const int64_t end = m_start + (egptr() - eback());
    // A seek inside the window just moves the read pointer. Outside it, FillFrom is asked for 0
    // bytes, so a seek to the very end of the file succeeds.
    if (eback() && target >= m_start && target <= end)
        setg(eback(), eback() + (target - m_start), egptr());
    else if (!FillFrom(target, 0))
        return pos_type(off_type(-1));
    return pos;
}
