#pragma once
// The bodies both wall panels' page records share on the wire (commands 114
// and 120): preset recalls, gain and routing changes, source selects, with a
// cursor each way. Entries are packed; a count is held against the bytes the
// record has left before anything is read. Pure.
#include <cstdint>
#include <string>
#include <vector>

#include "devices/remotes/RemotePageParts.h"

constexpr uint32_t kRemotePageNameSize = 60;
constexpr uint32_t kRemotePresetEntrySize = 10;
constexpr uint32_t kRemoteItemEntrySize = 26;
constexpr uint32_t kRemoteSourceEntrySize = 22;

class CRemoteRecordOut
{
public:
    void U32(uint32_t value);
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void Byte(uint8_t value) { m_bytes.push_back(value); }
    void Raw(const uint8_t* data, std::size_t size) { m_bytes.insert(m_bytes.end(), data, data + size); }
    void Mac(const CMacAddress& mac) { Raw(mac.bytes.data(), mac.bytes.size()); }
    // Cut to leave room for the terminator, the rest zero.
    void Text(const std::string& text, std::size_t width);
    void Name(const std::string& name) { Text(name, kRemotePageNameSize); }
    void Items(const std::vector<CRemoteItemEntry>& entries, bool withValue);
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Reads forward inside a record; a field past its end fails the cursor, and
// every read after that answers zeros.
class CRemoteRecordIn
{
public:
    CRemoteRecordIn(const uint8_t* data, uint32_t size, uint32_t at) : m_data(data), m_size(size), m_at(at) {}

    bool Good() const { return m_good; }
    uint32_t Position() const { return m_at; }
    bool Take(uint64_t size);
    uint32_t U32();
    int32_t I32() { return static_cast<int32_t>(U32()); }
    uint8_t Byte();
    // Copies size bytes, or zeros once the cursor failed.
    void Raw(uint8_t* out, std::size_t size);
    // A count whose entries all fit in what is left.
    bool Count(uint32_t entrySize, uint32_t& count);
    CMacAddress Mac();
    // Up to the first NUL within the field.
    std::string Text(std::size_t width);
    std::string Name() { return Text(kRemotePageNameSize); }
    bool Items(std::vector<CRemoteItemEntry>& entries, bool withValue);

private:
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_at;
    bool m_good = true;
};

// {n, n x {MAC, preset}}.
void WritePresetBody(CRemoteRecordOut& out, const std::vector<CRemotePresetEntry>& entries);
bool ReadPresetBody(CRemoteRecordIn& in, std::vector<CRemotePresetEntry>& entries);
// Minimum, maximum, step, the entries, then display offset and flags, which
// older panels leave out of a record that ends behind the entries.
void WriteGainBody(CRemoteRecordOut& out, const SRemoteGainPart& gains);
bool ReadGainBody(CRemoteRecordIn& in, SRemoteGainPart& gains, uint32_t recordLength);
// {n, n x 26-byte entries}.
void WriteRoutingBody(CRemoteRecordOut& out, const std::vector<CRemoteItemEntry>& entries);
bool ReadRoutingBody(CRemoteRecordIn& in, std::vector<CRemoteItemEntry>& entries);
// The outputs, then per state its name and its sources.
void WriteSourceBody(CRemoteRecordOut& out, const SRemoteSourcePart& sources);
bool ReadSourceBody(CRemoteRecordIn& in, SRemoteSourcePart& sources);
// The record size of a source-select body behind an 80-byte header and its
// 4 padding bytes: 80 + 22 n + 4 + the states' 64 + 22 k each.
uint32_t SourceSelectRecordSize(const SRemoteSourcePart& sources);
