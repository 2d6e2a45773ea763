#pragma once
#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/codec/Membuf.h"
#include "platform/CString.h"

// A load archive's bytes taken from a regular file through a small window
// that is refilled as they are read: a file of many megabytes is never held
// whole, so reading it touches no fresh memory beyond the window, and what
// the archive copies out was read into the cache just before. Positions and
// seeks are the file's.
class CFileReadWindow : public membuf
{
public:
    static constexpr std::size_t kWindowSize = 512u * 1024u;

    CFileReadWindow();
    ~CFileReadWindow() override;
    CFileReadWindow(const CFileReadWindow&) = delete;
    CFileReadWindow& operator=(const CFileReadWindow&) = delete;

    // False when the file cannot be opened, is not a regular file or is
    // larger than maxSize bytes.
    bool Open(const CString& path, std::size_t maxSize);
    // As it was when opened; a file that shrinks after fails the read that
    // runs short.
    int64_t Size() const { return m_size; }

protected:
    bool Refill(std::size_t size) override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;
    pos_type seekpos(pos_type pos, std::ios_base::openmode which) override;

private:
    // The window from file offset `at`, holding at least `size` bytes.
    bool FillFrom(int64_t at, std::size_t size);
    int64_t Position() const { return m_start + (gptr() - eback()); }

    int m_fd = -1;
    int64_t m_size = 0;
    int64_t m_start = 0; // the file offset of the window's first byte
    std::unique_ptr<char[]> m_buffer;
    std::size_t m_capacity = 0;
};
