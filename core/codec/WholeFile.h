#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <streambuf>
#include <string>
#include <vector>

#include <sys/types.h>

#include "platform/CString.h"

// Whole-file reads and writes for the program's own small files. Reads open
// regular files only (a FIFO or a device named like a data file would block
// or never end) and never allocate more than the caller's bound.

// A descriptor for reading the file, its size taken; -1 when it cannot be
// opened or is not a regular file.
int OpenRegularFile(const CString& path, off_t& size);
// The whole file; false when it cannot be opened, is not a regular file, is
// larger than maxSize bytes or a read fails. `bytes` is left alone on failure.
bool ReadWholeFile(const CString& path, std::size_t maxSize, std::vector<uint8_t>& bytes);
// The same into a block that is not zeroed first, for files large enough that
// clearing it would cost as much as reading it; `size` takes the bytes read.
bool ReadWholeFile(const CString& path, std::size_t maxSize, std::unique_ptr<uint8_t[]>& bytes, std::size_t& size);
// At most the first `count` bytes (fewer when the file is shorter).
bool ReadFileHead(const CString& path, std::size_t count, std::vector<uint8_t>& bytes);
// At most the last `count` bytes (the whole file when it is shorter).
bool ReadFileTail(const CString& path, std::size_t count, std::string& text);

// Writes the bytes to a new file beside `path`, flushes it to the disk and
// renames it over `path`, so a crash or a full disk leaves either the old
// file or the new one, never a truncated one. False (and `path` untouched)
// when any step fails; `errorNumber`, when given, then takes the errno of the
// step that failed. A file that is replaced keeps its permission bits, a new
// one gets those the umask allows; a symbolic link stays and the file it
// names is replaced.
// A replacement still waiting on the thread below for the same path is
// dropped first, or waited for when it is being written: the newest bytes
// asked for are those that stay.
bool ReplaceFileContents(const CString& path, const void* data, std::size_t size, int* errorNumber = nullptr);

// The same replacement, made on a thread of its own so that the caller never
// waits for the disk. Requests are written in the order given; one for a
// path that is still waiting its turn takes the newer bytes instead. `done`,
// when given, runs on that thread with the errno of a failed replacement or
// 0; a request whose bytes a newer one took is told how those went, one
// dropped for a direct replacement is not told. Without a thread to spare the
// file is replaced before this returns.
void ReplaceFileContentsAside(const CString& path, std::string bytes, std::function<void(int)> done = {});
// Returns once every replacement asked for aside is made.
void FinishFileReplacements();
// Whether none is waiting or being made; async-signal-safe.
bool FileReplacementsSettled();

// The same replacement, written as it goes: a large file is streamed through
// a small buffer instead of being built whole in memory first. Open() makes
// the temporary file, Commit() flushes it to the disk and renames it over the
// path; an instance destroyed without a successful Commit() removes its
// temporary file and leaves the path untouched. A failed write fails the
// stream (overflow gives eof) and Commit() then tells the write's errno.
class CReplacementFile : public std::streambuf
{
public:
    CReplacementFile();
    ~CReplacementFile() override;
    CReplacementFile(const CReplacementFile&) = delete;
    CReplacementFile& operator=(const CReplacementFile&) = delete;

    bool Open(const CString& path);
    bool Commit();
    // The errno of the step that failed, 0 while none has.
    int GetError() const { return m_error; }

protected:
    int_type overflow(int_type ch) override;
    std::streamsize xsputn(const char* data, std::streamsize size) override;
    int sync() override;
    pos_type seekoff(off_type off, std::ios_base::seekdir dir, std::ios_base::openmode which) override;

private:
    bool Drain();
    bool Put(const char* data, std::size_t size);
    void Discard();

    std::unique_ptr<char[]> m_buffer;
    std::string m_target;
    std::string m_temp;
    int m_fd = -1;
    unsigned m_mode = 0;
    int m_error = 0;
    uint64_t m_flushed = 0; // bytes already handed to the file
};
