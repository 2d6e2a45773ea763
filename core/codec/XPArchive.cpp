/*
 * Moves little-endian integers, raw bytes and length-prefixed strings to or from a file, a memory
 * block or a stream buffer. A store or load archive passes its 4-byte version word during
 * construction, so callers start behind it. Reads take one of two paths: straight out of the block
 * when m_inPlace is set, otherwise through the stream's buffer. Failures are kept in the stream's
 * own state, which ordinary reads and writes test first, so a caller can run a whole record and
 * ask IsGood once at the end. ReadAll is the exception, as it clears that state and rewinds.
 */
#include "core/codec/XPArchive.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <fstream>
#include <sstream>

#include "core/codec/ByteOrder.h"
#include "core/codec/Membuf.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/VersionedRecord.h"

CXPArchive::CXPArchive(const CString& path, uint32_t mode)
{
    OpenFile(StringFromCString(path), mode);
}

CXPArchive::CXPArchive(const std::string& utf8Path, uint32_t mode)
{
    OpenFile(utf8Path, mode);
}

CXPArchive::CXPArchive(const void* data, std::size_t size)
    : m_mode(kLoad)
{
    m_buffer = std::make_unique<membuf>(data, size);
    m_in = std::make_unique<std::istream>(m_buffer.get());
    m_inPlace = m_buffer.get();
    // A null block counts as 0 bytes whatever `size` says, so CanRead refuses any length above 0.
    m_inputSize = data ? static_cast<int64_t>(size) : 0;
    ReadArchiveVersion();
}

CXPArchive::CXPArchive(std::unique_ptr<membuf> source, int64_t size)
    : m_mode(kLoad)
{
    m_buffer = std::move(source);
    m_in = std::make_unique<std::istream>(m_buffer.get());
    // A null source leaves m_inPlace null as well, and an istream without a buffer starts with
    // badbit set. Reads then go to ReadFromStream, which stops on the failed state.
    m_inPlace = m_buffer.get();
    m_inputSize = m_buffer ? size : 0;
    ReadArchiveVersion();
}

CXPArchive::CXPArchive()
    : m_mode(kStore)
{
    auto memory = std::make_unique<std::stringstream>(std::ios::in | std::ios::out | std::ios::binary);
    // Taken before the move because m_out only knows the base type, which has no view(). m_out
    // stays the owner, so this pointer is good for as long as m_out is not replaced.
    m_memory = memory.get();
    m_out = std::move(memory);
    WriteArchiveVersion();
}

CXPArchive::CXPArchive(std::streambuf& sink)
    : m_mode(kStore)
{
    m_out = std::make_unique<std::ostream>(&sink);
    WriteArchiveVersion();
}

CXPArchive::~CXPArchive()
{
    Close();
}

void CXPArchive::OpenFile(const std::string& utf8Path, uint32_t mode)
{
    m_mode = mode;
    if (mode == kStore) {
        m_out = std::make_unique<std::ofstream>(utf8Path, std::ios::binary | std::ios::out | std::ios::trunc);
        WriteArchiveVersion();
    } else if (mode == kLoad) {
        auto file = std::make_unique<std::ifstream>(utf8Path, std::ios::binary | std::ios::in);
        // A file that did not open already carries failbit: its size stays -1, the version read
        // below fails at once and m_archiveVersion stays 0.
        if (file->is_open()) {
            file->seekg(0, std::ios::end);
            const std::streamoff end = file->tellg();
            file->seekg(0, std::ios::beg);
            m_inputSize = end >= 0 ? static_cast<int64_t>(end) : -1;
        }
        m_in = std::move(file);
        ReadArchiveVersion();
    }
    // Any other mode leaves an archive without a stream: nothing is read or written.
}

void CXPArchive::ReadArchiveVersion()
{
    ReadInt(m_archiveVersion);
}

void CXPArchive::WriteArchiveVersion()
{
    m_archiveVersion = 1;
    WriteInt(m_archiveVersion);
}

bool CXPArchive::IsGood() const
{
    // fail() covers failbit and badbit but not eofbit alone, so an archive read exactly to its
    // last byte still counts as good.
    if (m_in)
        return !m_in->fail();
    if (m_out)
        return !m_out->fail();
    return false;
}

void CXPArchive::WriteInt(int32_t value)
{
    // The cast wraps modulo 2^32, so -2 goes out as FE FF FF FF, and the cast back in ReadInt
    // gives -2 again.
    WriteInt(static_cast<uint32_t>(value));
}

void CXPArchive::WriteInt(uint32_t value)
{
    uint8_t bytes[4];
    PutU32LE(bytes, value);
    Write(bytes, 4);
}

void CXPArchive::WriteByte(uint8_t value)
{
    Write(&value, 1);
}

void CXPArchive::Write(const void* data, std::size_t size)
{
    // Straight to the buffer: the stream's per-call sentry costs more than a
    // 4-byte field. The stream's state still records a failure.
    if (!m_out || size == 0 || m_out->fail())
        return;
    const auto n = static_cast<std::streamsize>(size);
    // sputn may take fewer bytes than asked. Any count other than n sets badbit, after which every
    // later Write returns at the test above; the bytes already taken are not withdrawn.
    if (!m_out->rdbuf() || m_out->rdbuf()->sputn(static_cast<const char*>(data), n) != n)
        m_out->setstate(std::ios::badbit);
}

void CXPArchive::WriteInts(const int32_t* values, std::size_t count)
{
    if constexpr (std::endian::native == std::endian::little) {
        Write(values, count * sizeof(int32_t));
    } else {
        uint8_t chunk[1024];
        // 1024 / 4 gives 256 values a chunk, so 600 values go out as 256, 256 and 88.
        constexpr std::size_t kPerChunk = sizeof chunk / 4;
        for (std::size_t first = 0; first < count; first += kPerChunk) {
            const std::size_t n = std::min(kPerChunk, count - first);
            for (std::size_t i = 0; i < n; ++i)
                PutU32LE(chunk + 4 * i, static_cast<uint32_t>(values[first + i]));
            Write(chunk, 4 * n);
        }
    }
}

bool CXPArchive::ReadFromFile(void* data, std::size_t size)
{
    if (size == 0)
        return m_in && !m_in->fail();
    // The limit is tested on the full size_t before the cast: where size_t has 64 bits, 4294967300
    // would shrink to 4 and pass CanRead.
    if (size > kMaxReadLength || !CanRead(static_cast<uint32_t>(size))) {
        if (m_in)
            m_in->setstate(std::ios::failbit);
        return false;
    }
    if (m_inputSize >= 0)
        return ReadExact(data, size); // the stream was seen to hold them
    // A stream that cannot tell its size may run short part-way.
    std::vector<char> staged(size);
    if (!ReadExact(staged.data(), size))
        return false;
    // Copied only once every byte has arrived, so a short read leaves the caller's data as it was.
    std::memcpy(data, staged.data(), size);
    return true;
}

bool CXPArchive::ReadInts(int32_t* values, std::size_t count)
{
    // Dividing the limit instead of multiplying `count` keeps the product from overflowing. The
    // most accepted is 67108864 / 4 = 16777216 values.
    if (count > kMaxReadLength / sizeof(int32_t)) {
        if (m_in)
            m_in->setstate(std::ios::failbit);
        return false;
    }
    if (!Read(values, count * sizeof(int32_t)))
        return false;
    if constexpr (std::endian::native != std::endian::little) {
        for (std::size_t i = 0; i < count; ++i) {
            uint8_t bytes[4];
            std::memcpy(bytes, values + i, 4);
            values[i] = GetI32LE(bytes);
        }
    }
    return true;
}

bool CXPArchive::ReadFromStream(void* target, std::size_t size)
{
    if (!m_in || m_in->fail())
        return false;
    const auto n = static_cast<std::streamsize>(size);
    // A short sgetn may already have copied some bytes to the target. That is why ReadInt decodes
    // from a local array, and why ReadLengthAndBytes and ReadBytes fill a local buffer and move it
    // over on success.
    if (!m_in->rdbuf() || m_in->rdbuf()->sgetn(static_cast<char*>(target), n) != n) {
        m_in->setstate(std::ios::eofbit | std::ios::failbit);
        return false;
    }
    return true;
}

void CXPArchive::FailShortRead()
{
    // Sets the same bits as ReadFromStream, so a caller cannot tell the two read paths apart by
    // the state. m_in must exist, which TakeInPlace has already relied on.
    m_in->setstate(std::ios::eofbit | std::ios::failbit);
}

bool CXPArchive::ReadByte(bool& value)
{
    // Read as a number first, because a bool object holding a byte other than 0 or 1 would be
    // undefined behaviour.
    uint8_t byte = 0;
    if (!ReadByte(byte))
        return false;
    value = byte != 0;
    return true;
}

void CXPArchive::WriteString(const std::string& text)
{
    // "abc" is stored as 03 00 00 00 61 62 63; an empty string is the four zero bytes alone.
    WriteInt(static_cast<uint32_t>(text.size()));
    Write(text.data(), text.size());
}

bool CXPArchive::ReadString(std::string& text)
{
    return ReadLengthAndBytes(text);
}

bool CXPArchive::CanRead(uint32_t length)
{
    if (!m_in || m_in->fail())
        return false;
    // A damaged length must not allocate: refuse what the stream cannot hold.
    bool tooLong = length > kMaxReadLength;
    if (!tooLong && m_inputSize >= 0) {
        const std::streamoff here = m_in->tellg();
        // With 100 bytes in all and the position at 96, a length of 4 passes and 5 is refused. The
        // arithmetic is signed 64-bit, so a position beyond the end gives a negative remainder and
        // refuses too.
        tooLong = here < 0 || static_cast<int64_t>(length) > m_inputSize - static_cast<int64_t>(here);
    }
    if (tooLong) {
        m_in->setstate(std::ios::failbit);
        return false;
    }
    return true;
}

bool CXPArchive::ReadLengthAndBytes(std::string& text)
{
    uint32_t length = 0;
    // The order matters: ReadInt moves past the length word first, so CanRead measures only what
    // is left for the text.
    if (!ReadInt(length) || !CanRead(length))
        return false;
    if (m_inPlace) {
        // For length 0 this is a pointer to an empty literal, not null, so an empty string is
        // assigned and reported as a success.
        const char* at = TakeInPlace(length);
        if (at)
            text.assign(at, length);
        return at != nullptr;
    }
    std::string bytes(length, '\0');
    if (length > 0 && !ReadExact(bytes.data(), length))
        return false;
    text = std::move(bytes);
    return true;
}

bool CXPArchive::ReadBytes(std::vector<uint8_t>& bytes, uint32_t length)
{
    if (!CanRead(length))
        return false;
    if (m_inPlace) {
        const auto* at = reinterpret_cast<const uint8_t*>(TakeInPlace(length));
        if (at)
            bytes.assign(at, at + length);
        return at != nullptr;
    }
    std::vector<uint8_t> read(length);
    if (length > 0 && !ReadExact(read.data(), length))
        return false;
    bytes = std::move(read);
    return true;
}

int64_t CXPArchive::GetPosition() const
{
    if (m_in)
        return static_cast<int64_t>(m_in->tellg());
    if (m_out)
        return static_cast<int64_t>(m_out->tellp());
    return 0;
}

int64_t CXPArchive::GetRemaining() const
{
    if (!m_in || m_in->fail() || m_inputSize < 0)
        return -1;
    const std::streamoff here = m_in->tellg();
    return here < 0 ? -1 : m_inputSize - static_cast<int64_t>(here);
}

std::unique_ptr<uint8_t[]> CXPArchive::GetBytes(uint32_t length, uint32_t offset) const
{
    if (!m_memory || m_mode != kStore)
        return nullptr;
    const std::string_view written = m_memory->view();
    // The sum is made in 64 bits: offset 4294967295 plus length 2 would wrap to 1 in 32 bits and
    // pass the test.
    if (static_cast<uint64_t>(offset) + length > written.size())
        return nullptr;
    // Every byte is overwritten at once: zeroing them first would cost as much
    // again on a large stream.
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(length);
    // A zero length within range still returns a non-null pointer, so null means only that the
    // request was refused.
    if (length > 0)
        std::memcpy(bytes.get(), written.data() + offset, length);
    return bytes;
}

std::string_view CXPArchive::GetWrittenBytes() const
{
    if (!m_memory || m_mode != kStore)
        return {};
    return m_memory->view();
}

std::unique_ptr<uint8_t[]> CXPArchive::ReadAll(uint32_t& length)
{
    length = 0;
    if (!m_in || m_mode != kLoad)
        return nullptr;
    // Clearing lets the raw bytes be fetched even after an ordinary read has failed. On success
    // the position is left at the end, so a following read finds nothing more.
    m_in->clear();
    m_in->seekg(0, std::ios::end);
    const std::streamoff size = m_in->tellg();
    m_in->seekg(0, std::ios::beg);
    // The bound is what `length` can express, not kMaxReadLength: the allocation follows the
    // stream's measured size, not a number read from its contents.
    if (size < 0 || m_in->fail() || static_cast<uint64_t>(size) > UINT32_MAX)
        return nullptr;
    auto bytes = std::make_unique_for_overwrite<uint8_t[]>(static_cast<std::size_t>(size));
    if (size > 0 && !ReadExact(bytes.get(), static_cast<std::size_t>(size)))
        return nullptr;
    length = static_cast<uint32_t>(size);
    return bytes;
}

bool CXPArchive::Close()
{
    // close() writes out what the ofstream still buffers and sets failbit if that fails, so IsGood
    // must be asked afterwards. A memory or sink archive matches neither cast and just reports its
    // state, as does a second call on a closed file.
    if (auto* file = dynamic_cast<std::ofstream*>(m_out.get()); file && file->is_open())
        file->close();
    else if (auto* in = dynamic_cast<std::ifstream*>(m_in.get()); in && in->is_open())
        in->close();
    return IsGood();
}

bool SerializeString(std::string& text, CXPArchive& ar)
{
    return SerializeVersionedRecord(ar, text, [](CRecordFields& io, std::string& s) { io.String(s); });
}
