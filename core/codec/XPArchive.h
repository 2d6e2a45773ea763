#pragma once
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "core/codec/ByteOrder.h"
#include "core/codec/Membuf.h"
#include "platform/CString.h"

// The binary serialisation stream over a file or a memory block. Every
// persistent object has one Serialize operation that writes or reads by the
// archive's mode. Integers are little-endian; records carry no lengths.
//
// Reads never throw: a read that runs past the end or meets a failed stream
// returns false, leaves its target unchanged and leaves the stream failed, so
// every later read fails too and versions read as 0 keep the defaults.
class CXPArchive
{
public:
    static constexpr uint32_t kStore = 0;
    static constexpr uint32_t kLoad = 1;
    // No length read from a stream allocates more than this, nor more than the
    // bytes that remain in the stream.
    static constexpr uint32_t kMaxReadLength = 64u * 1024u * 1024u;

    // File archive. Store truncates the file and writes the archive version 1;
    // load reads the archive version. A file that cannot be opened gives an
    // archive whose stream has failed.
    CXPArchive(const CString& path, uint32_t mode);
    CXPArchive(const std::string& utf8Path, uint32_t mode);
    // Load archive over a caller-owned block, which it never frees.
    CXPArchive(const void* data, std::size_t size);
    // Load archive over a buffer it keeps that reads its source in place
    // (a file through a window), `size` bytes in all.
    CXPArchive(std::unique_ptr<membuf> source, int64_t size);
    // Store archive into a growing memory stream (see GetBytes).
    CXPArchive();
    // Store archive into a caller-owned stream buffer (a file written as it
    // goes), which must outlive the archive.
    explicit CXPArchive(std::streambuf& sink);
    virtual ~CXPArchive();

    CXPArchive(const CXPArchive&) = delete;
    CXPArchive& operator=(const CXPArchive&) = delete;

    bool IsStoring() const { return m_mode == kStore; }
    bool IsLoading() const { return m_mode == kLoad; }
    uint32_t GetMode() const { return m_mode; }
    // Read and kept, never compared.
    uint32_t GetArchiveVersion() const { return m_archiveVersion; }
    // False once the file could not be opened, a read ran short or was refused,
    // or a write failed.
    bool IsGood() const;
    // Set by a reader that throws away everything a failed read touched (a
    // file read into objects of its own): a record may then read straight
    // over itself without keeping what it replaces.
    void SetFailedReadsDiscarded(bool discarded) { m_failedReadsDiscarded = discarded; }
    bool FailedReadsDiscarded() const { return m_failedReadsDiscarded; }

    void WriteInt(int32_t value);
    void WriteInt(uint32_t value);
    void WriteByte(uint8_t value);
    void Write(const void* data, std::size_t size);
    // `count` 4-byte values, each little-endian as WriteInt writes it, in one
    // copy where the host's order is the archive's.
    void WriteInts(const int32_t* values, std::size_t count);
    // Inline: a settings record is thousands of these.
    bool ReadInt(uint32_t& value)
    {
        uint8_t bytes[4];
        if (!ReadExact(bytes, 4))
            return false;
        value = GetU32LE(bytes);
        return true;
    }
    bool ReadInt(int32_t& value)
    {
        uint32_t word = 0;
        if (!ReadInt(word))
            return false;
        value = static_cast<int32_t>(word);
        return true;
    }
    bool Read4(void* fourBytes) { return ReadExact(fourBytes, 4); }
    bool ReadByte(uint8_t& value) { return ReadExact(&value, 1); }
    // Exactly `size` bytes, or `count` values as WriteInts wrote them, in one
    // bounded copy: refused (false, the stream failed, the target unchanged)
    // when the stream does not hold them all. Only a file that fails part-way
    // through a read it said it held can leave part of the target read.
    bool Read(void* data, std::size_t size) { return m_inPlace ? ReadExact(data, size) : ReadFromFile(data, size); }
    bool ReadInts(int32_t* values, std::size_t count);
    // Any byte but 0 reads as true.
    bool ReadByte(bool& value);

    // u32 length and the bytes, no version word.
    void WriteString(const std::string& text);
    bool ReadString(std::string& text);
    // Exactly `length` bytes into `bytes`, refused (false, the stream failed,
    // `bytes` unchanged) when the stream cannot hold them.
    bool ReadBytes(std::vector<uint8_t>& bytes, uint32_t length);

    // Read position of a load archive, write position of a store archive,
    // -1 once the stream has failed, 0 without a stream.
    int64_t GetPosition() const;
    // Load archive: the bytes left to read; -1 once the stream has failed or
    // when it cannot tell its size.
    int64_t GetRemaining() const;

    // Memory store archive only: a copy of `length` bytes written so far from
    // `offset` (the archive version word is byte 0). Null for any other archive
    // and for a range beyond what was written.
    std::unique_ptr<uint8_t[]> GetBytes(uint32_t length, uint32_t offset) const;
    // Memory store archive only: everything written so far, in place, valid
    // until the next write; empty for any other archive.
    std::string_view GetWrittenBytes() const;

    // Load archive only: the whole stream from its very start, the archive
    // version word included; null when it cannot be read.
    std::unique_ptr<uint8_t[]> ReadAll(uint32_t& length);

    // Closes a file stream now (a store archive's bytes reach the disk) and says
    // whether every write succeeded. The destructor closes without telling.
    bool Close();

private:
    void OpenFile(const std::string& utf8Path, uint32_t mode);
    void ReadArchiveVersion();
    void WriteArchiveVersion();
    // Leaves the target unchanged when the stream cannot give all `size` bytes.
    bool ReadExact(void* target, std::size_t size)
    {
        if (!m_inPlace)
            return ReadFromStream(target, size);
        const char* at = TakeInPlace(size);
        if (at)
            std::memcpy(target, at, size);
        return at != nullptr;
    }
    bool ReadFromStream(void* target, std::size_t size);
    // Read() from a stream that is no memory block.
    bool ReadFromFile(void* data, std::size_t size);
    bool ReadLengthAndBytes(std::string& text);
    // The next `size` bytes in place; null, and the stream failed, when fewer
    // remain. Only where m_inPlace.
    const char* TakeInPlace(std::size_t size)
    {
        if (m_in->fail())
            return nullptr;
        if (size == 0)
            return "";
        const char* at = m_inPlace->Take(size);
        if (!at)
            FailShortRead();
        return at;
    }
    void FailShortRead();
    // Whether `length` more bytes may be read; fails the stream otherwise.
    bool CanRead(uint32_t length);

    uint32_t m_mode = kStore;
    uint32_t m_archiveVersion = 0;
    std::unique_ptr<membuf> m_buffer; // declared first: the input stream reads from it
    // A load archive over a memory block copies from where the bytes stand:
    // going through the stream would cost a virtual call a field, and a
    // staging buffer would touch every byte twice more.
    membuf* m_inPlace = nullptr;
    std::unique_ptr<std::istream> m_in;
    std::unique_ptr<std::ostream> m_out;
    std::stringstream* m_memory = nullptr; // the memory store archive's m_out
    int64_t m_inputSize = -1; // -1 when the stream cannot tell its size
    bool m_failedReadsDiscarded = false;
};

// The string record: version 1, u32 length, the bytes. Reading another
// version leaves the string as it was. True when written or read whole.
bool SerializeString(std::string& text, CXPArchive& ar);
