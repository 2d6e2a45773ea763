#include "core/codec/WholeFile.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/codec/TextHelpers.h"

namespace {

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
        m_fd = -1;
        return fd < 0 || ::close(fd) == 0;
    }

private:
    int m_fd;
};

} // namespace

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
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        return -1;
    }
    size = info.st_size;
    return fd;
}

namespace {

// Reads until `size` bytes or the end of the file; -1 on a read error.
ssize_t ReadUpTo(int fd, void* target, std::size_t size)
{
    std::size_t done = 0;
    while (done < size) {
        const ssize_t got = ::read(fd, static_cast<char*>(target) + done, size - done);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return -1;
        }
        if (got == 0)
            break;
        done += static_cast<std::size_t>(got);
    }
    return static_cast<ssize_t>(done);
}

// Up to `length` bytes from where the file stands; a file that shrank since
// its size was taken gives what it still holds.
template <class Buffer>
bool ReadInto(int fd, std::size_t length, Buffer& out)
{
    Buffer read(length, typename Buffer::value_type{});
    const ssize_t got = ReadUpTo(fd, read.data(), read.size());
    if (got < 0)
        return false;
    read.resize(static_cast<std::size_t>(got));
    out = std::move(read);
    return true;
}

// The process's umask, read without changing it (umask() itself would set
// it for a moment under other threads' feet); 022 when it cannot be read.
mode_t CurrentUmask()
{
    // The file tells a size of 0, so it is read to its end rather than by size.
    CFd fd(::open("/proc/self/status", O_RDONLY | O_CLOEXEC));
    char buffer[8192];
    const ssize_t got = fd.Get() < 0 ? -1 : ReadUpTo(fd.Get(), buffer, sizeof buffer - 1);
    if (got <= 0)
        return 022;
    buffer[got] = '\0';
    const char* at = std::strstr(buffer, "\nUmask:");
    return at ? static_cast<mode_t>(std::strtoul(at + 8, nullptr, 8) & 0777) : 022;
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
        done += static_cast<std::size_t>(put);
    }
    return true;
}

} // namespace

bool ReadWholeFile(const CString& path, std::size_t maxSize, std::vector<uint8_t>& bytes)
{
    off_t size = 0;
    CFd fd(OpenRegularFile(path, size));
    if (fd.Get() < 0 || size < 0 || static_cast<uint64_t>(size) > maxSize)
        return false;
    return ReadInto(fd.Get(), static_cast<std::size_t>(size), bytes);
}

bool ReadWholeFile(const CString& path, std::size_t maxSize, std::unique_ptr<uint8_t[]>& bytes, std::size_t& size)
{
    off_t length = 0;
    CFd fd(OpenRegularFile(path, length));
    if (fd.Get() < 0 || length < 0 || static_cast<uint64_t>(length) > maxSize)
        return false;
    auto read = std::make_unique_for_overwrite<uint8_t[]>(static_cast<std::size_t>(length));
    const ssize_t got = ReadUpTo(fd.Get(), read.get(), static_cast<std::size_t>(length));
    if (got < 0)
        return false;
    bytes = std::move(read);
    size = static_cast<std::size_t>(got);
    return true;
}

bool ReadFileHead(const CString& path, std::size_t count, std::vector<uint8_t>& bytes)
{
    off_t size = 0;
    CFd fd(OpenRegularFile(path, size));
    if (fd.Get() < 0 || size < 0)
        return false;
    const uint64_t length = std::min<uint64_t>(count, static_cast<uint64_t>(size));
    return ReadInto(fd.Get(), static_cast<std::size_t>(length), bytes);
}

bool ReadFileTail(const CString& path, std::size_t count, std::string& text)
{
    off_t size = 0;
    CFd fd(OpenRegularFile(path, size));
    if (fd.Get() < 0 || size < 0)
        return false;
    const uint64_t length = std::min<uint64_t>(count, static_cast<uint64_t>(size));
    if (::lseek(fd.Get(), static_cast<off_t>(static_cast<uint64_t>(size) - length), SEEK_SET) < 0)
        return false;
    return ReadInto(fd.Get(), static_cast<std::size_t>(length), text);
}

namespace {

bool ReplaceNow(const CString& path, const void* data, std::size_t size, int* errorNumber)
{
    CReplacementFile file;
    bool done = file.Open(path);
    if (done && size > 0)
        done = file.sputn(static_cast<const char*>(data), static_cast<std::streamsize>(size)) ==
               static_cast<std::streamsize>(size);
    done = done && file.Commit();
    if (!done && errorNumber)
        *errorNumber = file.GetError() != 0 ? file.GetError() : EIO;
    return done;
}

// Apart from the writer, so that a signal handler may read it before the
// writer is ever made.
std::atomic<bool> g_asideBusy{false};

// The one thread that makes the replacements asked for aside. It lives until
// the process ends, and drains what is still asked for before it goes.
class CAsideReplacements
{
public:
    static CAsideReplacements& Get()
    {
        static CAsideReplacements instance;
        return instance;
    }

    void Add(const CString& path, std::string bytes, std::function<void(int)> done)
    {
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            if (Started(lock)) {
                const auto waiting = std::find_if(m_queue.begin(), m_queue.end(),
                                                  [&](const SRequest& request) { return request.path == path; });
                if (waiting != m_queue.end()) {
                    waiting->bytes = std::move(bytes);
                    // The older request is told how the bytes that took its
                    // place went.
                    if (done && waiting->done)
                        waiting->done = [older = std::move(waiting->done), newer = std::move(done)](int error) {
                            older(error);
                            newer(error);
                        };
                    else if (done)
                        waiting->done = std::move(done);
                } else {
                    m_queue.push_back({path, std::move(bytes), std::move(done)});
                }
                g_asideBusy = true;
                m_changed.notify_all();
                return;
            }
        }
        int error = 0;
        ReplaceNow(path, bytes.data(), bytes.size(), &error);
        if (done)
            done(error);
    }

    void Finish()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_changed.wait(lock, [&] { return m_queue.empty() && !m_writing && !m_telling; });
    }

    // Before a direct replacement of the path: what waits for it is older.
    void Settle(const CString& path)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        if (!m_thread.joinable())
            return;
        std::erase_if(m_queue, [&](const SRequest& request) { return request.path == path; });
        g_asideBusy = !m_queue.empty() || m_writing;
        m_changed.notify_all();
        m_changed.wait(lock, [&] { return m_writing != path; });
    }

private:
    struct SRequest {
        CString path;
        std::string bytes;
        std::function<void(int)> done;
    };

    CAsideReplacements() = default;
    ~CAsideReplacements()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stopping = true;
            m_changed.notify_all();
        }
        if (m_thread.joinable())
            m_thread.join();
    }

    bool Started(std::unique_lock<std::mutex>&)
    {
        if (!m_thread.joinable() && !m_stopping) {
            try {
                m_thread = std::thread([this] { Run(); });
            } catch (const std::system_error&) {
                return false;
            }
        }
        return m_thread.joinable() && !m_stopping;
    }

    void Run()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [&] { return !m_queue.empty() || m_stopping; });
            if (m_queue.empty())
                return;
            SRequest request = std::move(m_queue.front());
            m_queue.pop_front();
            m_writing = request.path;
            lock.unlock();
            int error = 0;
            ReplaceNow(request.path, request.bytes.data(), request.bytes.size(), &error);
            // Told once the file is settled, so that what it does may write
            // the same file again.
            lock.lock();
            m_writing.reset();
            g_asideBusy = !m_queue.empty();
            m_changed.notify_all();
            if (request.done) {
                m_telling = true;
                lock.unlock();
                request.done(error);
                lock.lock();
                m_telling = false;
                m_changed.notify_all();
            }
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<SRequest> m_queue;
    std::optional<CString> m_writing;
    bool m_telling = false;
    bool m_stopping = false;
    std::thread m_thread;
};

} // namespace

bool ReplaceFileContents(const CString& path, const void* data, std::size_t size, int* errorNumber)
{
    CAsideReplacements::Get().Settle(path);
    return ReplaceNow(path, data, size, errorNumber);
}

void ReplaceFileContentsAside(const CString& path, std::string bytes, std::function<void(int)> done)
{
    CAsideReplacements::Get().Add(path, std::move(bytes), std::move(done));
}

void FinishFileReplacements()
{
    CAsideReplacements::Get().Finish();
}

bool FileReplacementsSettled()
{
    return !g_asideBusy.load();
}

namespace {
// Large enough that a write costs little beside its bytes, small enough to
// stay in the cache.
constexpr std::size_t kReplacementBufferBytes = 256 * 1024;
} // namespace

CReplacementFile::CReplacementFile() : m_buffer(std::make_unique_for_overwrite<char[]>(kReplacementBufferBytes))
{
    setp(m_buffer.get(), m_buffer.get() + kReplacementBufferBytes);
}

CReplacementFile::~CReplacementFile()
{
    Discard();
}

void CReplacementFile::Discard()
{
    if (m_fd >= 0) {
        ::close(m_fd);
        m_fd = -1;
        ::unlink(m_temp.c_str());
    }
}

bool CReplacementFile::Open(const CString& path)
{
    Discard();
    m_error = 0;
    m_flushed = 0;
    setp(m_buffer.get(), m_buffer.get() + kReplacementBufferBytes);
    m_target = StringFromCString(path);
    if (m_target.empty()) {
        m_error = ENOENT;
        return false;
    }
    // Through a link to the file it names: renaming over the link itself
    // would turn it into a plain file and leave its target stale.
    if (char* resolved = ::realpath(m_target.c_str(), nullptr)) {
        m_target = resolved;
        std::free(resolved);
    }
    mode_t mode = 0666 & ~CurrentUmask();
    if (struct stat info{}; ::stat(m_target.c_str(), &info) == 0 && S_ISREG(info.st_mode))
        mode = info.st_mode & 07777;
    m_mode = mode;

    // mkostemp creates the file exclusively, so nothing planted under the
    // temporary name is followed or overwritten.
    m_temp = m_target + ".tmpXXXXXX";
    m_fd = ::mkostemp(m_temp.data(), O_CLOEXEC);
    if (m_fd < 0) {
        m_error = errno;
        return false;
    }
    return true;
}

bool CReplacementFile::Put(const char* data, std::size_t size)
{
    if (m_fd < 0 || m_error != 0)
        return false;
    if (!WriteAll(m_fd, data, size)) {
        m_error = errno != 0 ? errno : EIO;
        return false;
    }
    m_flushed += size;
    return true;
}

bool CReplacementFile::Drain()
{
    const std::size_t pending = static_cast<std::size_t>(pptr() - pbase());
    setp(m_buffer.get(), m_buffer.get() + kReplacementBufferBytes);
    return pending == 0 || Put(m_buffer.get(), pending);
}

CReplacementFile::int_type CReplacementFile::overflow(int_type ch)
{
    if (!Drain())
        return traits_type::eof();
    if (traits_type::eq_int_type(ch, traits_type::eof()))
        return traits_type::not_eof(ch);
    *pptr() = traits_type::to_char_type(ch);
    pbump(1);
    return ch;
}

std::streamsize CReplacementFile::xsputn(const char* data, std::streamsize size)
{
    if (size <= 0)
        return 0;
    const auto n = static_cast<std::size_t>(size);
    if (n <= static_cast<std::size_t>(epptr() - pptr())) {
        std::memcpy(pptr(), data, n);
        pbump(static_cast<int>(n));
        return size;
    }
    // What does not fit goes out with what is buffered, without a copy.
    if (!Drain() || !Put(data, n))
        return 0;
    return size;
}

int CReplacementFile::sync()
{
    return Drain() ? 0 : -1;
}

CReplacementFile::pos_type CReplacementFile::seekoff(off_type off, std::ios_base::seekdir dir,
                                                     std::ios_base::openmode which)
{
    // Only where the writing stands can be told; the file is never rewound.
    if (off != 0 || dir != std::ios_base::cur || !(which & std::ios_base::out))
        return pos_type(off_type(-1));
    return pos_type(static_cast<off_type>(m_flushed + static_cast<uint64_t>(pptr() - pbase())));
}

bool CReplacementFile::Commit()
{
    if (m_fd < 0) {
        if (m_error == 0)
            m_error = EBADF;
        return false;
    }
    if (m_error == 0 && !Drain() && m_error == 0)
        m_error = EIO;
    if (m_error == 0 && (::fchmod(m_fd, static_cast<mode_t>(m_mode)) != 0 || ::fsync(m_fd) != 0))
        m_error = errno;
    const int fd = m_fd;
    m_fd = -1;
    if (::close(fd) != 0 && m_error == 0)
        m_error = errno;
    if (m_error == 0 && ::rename(m_temp.c_str(), m_target.c_str()) == 0)
        return true;
    if (m_error == 0)
        m_error = errno;
    ::unlink(m_temp.c_str());
    return false;
}
