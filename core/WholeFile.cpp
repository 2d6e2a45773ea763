/*
 * Reads regular files, whole or only the head or tail, and replaces a file's contents in one step.
 * The three readers open with OpenRegularFile, collect the bytes with ReadUpTo and change the
 * caller's buffer only on success. ReplaceFileContents writes a temporary file beside the target
 * and renames it over the target at the end, so a failure before that leaves the old contents in
 * place.
 */
#include "core/WholeFile.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/TextHelpers.h"

namespace {

// Owns one descriptor and closes it at the end of the scope; a negative number means none. It
// cannot be copied, as two owners would close the same number twice.
class CFd
{
public:
    explicit CFd(int fd) : m_fd(fd) {}
    ~CFd()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    CFd(const CFd&) = delete;
    CFd& operator=(const CFd&) = delete;
    int Get() const { return m_fd; }
    // Closes now and tells whether the close succeeded.
    bool Close()
    {
        const int fd = m_fd;
        // Cleared so that the destructor does not close the number again, when it may already
        // belong to another file.
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

// O_NONBLOCK keeps the open of a FIFO from waiting for a writer; the type test
// then refuses it. It changes nothing for a regular file.
int OpenRegularFile(const CString& path, off_t& size)
{
    const std::string native = StringFromCString(path);
    if (native.empty())
        return -1;
    const int fd = ::open(native.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0)
        return -1;
    struct stat info{};
    // Asks the open descriptor rather than the path, so the file tested is the one that is read.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

// Reads until `size` bytes or the end of the file; -1 on a read error.
ssize_t ReadUpTo(int fd, void* target, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, static_cast<char*>(target) + done, size - done);
        if (got < 0) {
            // A signal came before any byte was read; the same request is repeated.
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        // One read may give less than asked: if 4 of 10 bytes come, the next call asks for 6 at
        // offset 4.
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

bool WriteAll(int fd, const void* data, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t put = ::write(fd, static_cast<const char*>(data) + done, size - done);
        if (put < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A write may be partial too, so the loop goes on from the first unwritten byte.
        done += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

bool ReadWholeFile(const CString& path, std::size_t maxSize, std::vector<uint8_t>& bytes)
{
    off_t size = 0;
    CFd fd(OpenRegularFile(path, size));
    // A file of exactly maxSize bytes is still accepted.
    if (fd.Get() < 0 || size < 0 || static_cast<uint64_t>(size) > maxSize)
        return false;
    std::vector<uint8_t> read(static_cast<std::size_t>(size));
    const ssize_t got = ReadUpTo(fd.Get(), read.data(), read.size());
    if (got < 0)
        return false;
    // A file that shrank since the size was taken gives what it still holds.
    read.resize(static_cast<std::size_t>(got));
    bytes = std::move(read);
    return true;
}

bool ReadFileHead(const CString& path, std::size_t count, std::vector<uint8_t>& bytes)
{
    off_t size = 0;
    CFd fd(OpenRegularFile(path, size));
    if (fd.Get() < 0 || size < 0)
        return false;
    // Asking for 512 bytes of a 100-byte file gives 100, and an empty file succeeds with no bytes.
    std::vector<uint8_t> read(std::min<uint64_t>(count, static_cast<uint64_t>(size)));
    const ssize_t got = ReadUpTo(fd.Get(), read.data(), read.size());
    if (got < 0)
        return false;
    read.resize(static_cast<std::size_t>(got));
    bytes = std::move(read);
    return true;
}

bool ReadFileTail(const CString& path, std::size_t count, std::string& text)
{
    off_t size = 0;
    CFd fd(OpenRegularFile(path, size));
    if (fd.Get() < 0 || size < 0)
        return false;
    const uint64_t length = std::min<uint64_t>(count, static_cast<uint64_t>(size));
    // For 200 bytes of a 1000-byte file reading starts at 800; a count of 5000 is cut to 1000 and
    // starts at 0.
    if (::lseek(fd.Get(), static_cast<off_t>(static_cast<uint64_t>(size) - length), SEEK_SET) < 0)
        return false;
    std::string read(static_cast<std::size_t>(length), '\0');
    const ssize_t got = ReadUpTo(fd.Get(), read.data(), read.size());
    if (got < 0)
        return false;
    read.resize(static_cast<std::size_t>(got));
    text = std::move(read);
    return true;
}

bool ReplaceFileContents(const CString& path, const void* data, std::size_t size)
{
    const std::string target = StringFromCString(path);
    if (target.empty())
        return false;
    // mkostemp creates the file exclusively, so nothing planted under the
    // temporary name is followed or overwritten.
    std::string temp = target + ".tmpXXXXXX";
    // The call replaces the six X characters in place, so temp then holds the real name for the
    // rename and the unlink.
    CFd fd(::mkostemp(temp.data(), O_CLOEXEC));
    if (fd.Get() < 0)
        return false;
    // Synced before the rename, or a crash could leave the target's name on data that never
    // reached the disk.
    bool ok = WriteAll(fd.Get(), data, size) && ::fsync(fd.Get()) == 0;
    // Close comes first so that it runs even after a failed write, and its own error also stops
    // the rename.
    ok = fd.Close() && ok;
    if (ok && ::rename(temp.c_str(), target.c_str()) == 0)
        return true;
    ::unlink(temp.c_str());
    return false;
}
