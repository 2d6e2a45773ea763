/*
 * Converts the bodies of remote file items between memory and little-endian, fixed-width records,
 * with a matching write and read function for each kind. The writer appends to a growing byte
 * vector. The reader moves through a bounded buffer, and once a read does not fit it stays failed
 * and later reads give zeros or empty values. Callers can therefore read several fields in a row
 * and check Good at the end. Field order in each pair must stay identical, and the read functions
 * append to the vectors they are given without clearing them.
 */
#include "devices/remotes/RemotePageBodies.h"

#include <algorithm>

#include "core/codec/ByteOrder.h"
#include "devices/shared/FixedText.h"

void CRemoteRecordOut::U32(uint32_t value)
{
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + 4);
    // The address is taken after the resize, which may have moved the bytes.
    PutU32LE(m_bytes.data() + at, value);
}

void CRemoteRecordOut::Text(const std::string& text, std::size_t width)
{
    const std::size_t at = m_bytes.size();
    m_bytes.resize(at + width);
    // The field takes its full width whatever the text's length, so the fields after it keep their
    // offsets.
    WriteFixedText(m_bytes.data() + at, width, text);
}

void CRemoteRecordOut::Items(const std::vector<CRemoteItemEntry>& entries, bool withValue)
{
    // The count comes first, then 22 bytes an entry: a 6-byte MAC and four 4-byte words. The
    // optional value makes it 26, and the reader must be given the same withValue.
    U32(static_cast<uint32_t>(entries.size()));
    for (const CRemoteItemEntry& entry : entries) {
        Mac(entry.mac);
        for (int32_t word : {entry.modelCode, entry.kind, entry.channel, entry.source})
            I32(word);
        if (withValue)
            I32(entry.value);
    }
}

bool CRemoteRecordIn::Take(uint64_t size)
{
    // Checks only, without moving the position, which the caller advances. The sum is made in 64
    // bits so that a huge size cannot wrap; at position 10 of 12 bytes, asking for 4 fails, and so
    // does each later request.
    m_good = m_good && m_at + size <= m_size;
    return m_good;
}

uint32_t CRemoteRecordIn::U32()
{
    if (!Take(4))
        return 0;
    m_at += 4;
    return GetU32LE(m_data + m_at - 4);
}

uint8_t CRemoteRecordIn::Byte()
{
    if (!Take(1))
        return 0;
    return m_data[m_at++];
}

void CRemoteRecordIn::Raw(uint8_t* out, std::size_t size)
{
    if (!Take(size)) {
        // Zeroed on failure, so the caller never sees bytes left uninitialised.
        std::fill(out, out + size, uint8_t{0});
        return;
    }
    std::copy(m_data + m_at, m_data + m_at + size, out);
    m_at += static_cast<uint32_t>(size);
}

bool CRemoteRecordIn::Count(uint32_t entrySize, uint32_t& count)
{
    count = U32();
    // Proves that all the entries fit before a loop starts on them, leaving the position at the
    // first one. The product needs 64 bits: 200,000,000 entries of 22 bytes come to 4,400,000,000,
    // more than 32 bits hold. On failure the count still holds the number read and must not be
    // used.
    return m_good && Take(uint64_t{count} * entrySize);
}

CMacAddress CRemoteRecordIn::Mac()
{
    if (!Take(6))
        return {};
    m_at += 6;
    return CMacAddress(m_data + m_at - 6);
}

std::string CRemoteRecordIn::Text(std::size_t width)
{
    if (!Take(width))
        return {};
    m_at += static_cast<uint32_t>(width);
    return ReadFixedText(m_data + m_at - width, width);
}

bool CRemoteRecordIn::Items(std::vector<CRemoteItemEntry>& entries, bool withValue)
{
    uint32_t count = 0;
    if (!Count(withValue ? kRemoteItemEntrySize : kRemoteSourceEntrySize, count))
        return false;
    for (uint32_t n = 0; n < count; ++n) {
        CRemoteItemEntry entry;
        entry.mac = Mac();
        entry.modelCode = I32();
        entry.kind = I32();
        entry.channel = I32();
        entry.source = I32();
        if (withValue)
            entry.value = I32();
        entries.push_back(entry);
    }
    return m_good;
}

void WritePresetBody(CRemoteRecordOut& out, const std::vector<CRemotePresetEntry>& entries)
{
    out.U32(static_cast<uint32_t>(entries.size()));
    for (const CRemotePresetEntry& entry : entries) {
        out.Mac(entry.mac);
        out.I32(entry.presetSlot);
    }
}

bool ReadPresetBody(CRemoteRecordIn& in, std::vector<CRemotePresetEntry>& entries)
{
    uint32_t count = 0;
    // Only the MAC and the slot are stored, so the other fields of each entry keep their defaults.
    if (!in.Count(kRemotePresetEntrySize, count))
        return false;
    for (uint32_t n = 0; n < count; ++n) {
        CRemotePresetEntry entry;
        entry.mac = in.Mac();
        entry.presetSlot = in.I32();
        entries.push_back(entry);
    }
    return in.Good();
}

void WriteGainBody(CRemoteRecordOut& out, const SRemoteGainPart& gains)
{
    out.I32(gains.minimum);
    out.I32(gains.maximum);
    out.I32(gains.step);
    out.Items(gains.entries, true);
    // These two words are written each time, although the reader also accepts a record that ends
    // before them.
    out.I32(gains.displayOffset);
    out.I32(gains.flags);
}

bool ReadGainBody(CRemoteRecordIn& in, SRemoteGainPart& gains, uint32_t recordLength)
{
    gains.minimum = in.I32();
    gains.maximum = in.I32();
    gains.step = in.I32();
    if (!in.Items(gains.entries, true))
        return false;
    gains.displayOffset = 0;
    gains.flags = 0;
    // The last two words are optional and taken only when both fit the record. From position 100,
    // a length of 108 reads them, while 107 leaves both at 0. The length must be counted from the
    // same start as the reader's position.
    if (uint64_t{in.Position()} + 8 <= recordLength) {
        gains.displayOffset = in.I32();
        gains.flags = in.I32();
    }
    return in.Good();
}

void WriteRoutingBody(CRemoteRecordOut& out, const std::vector<CRemoteItemEntry>& entries)
{
    out.Items(entries, true);
}

bool ReadRoutingBody(CRemoteRecordIn& in, std::vector<CRemoteItemEntry>& entries)
{
    return in.Items(entries, true);
}

void WriteSourceBody(CRemoteRecordOut& out, const SRemoteSourcePart& sources)
{
    out.Items(sources.outputs, false);
    out.U32(static_cast<uint32_t>(sources.states.size()));
    for (const CSourceSelectGroup& state : sources.states) {
        out.Name(state.name);
        out.Items(state.entries, false);
    }
}

bool ReadSourceBody(CRemoteRecordIn& in, SRemoteSourcePart& sources)
{
    uint32_t states = 0;
    // A state is at least its name and its count.
    if (!in.Items(sources.outputs, false) || !in.Count(kRemotePageNameSize + 4, states))
        return false;
    // The count check covers only each state's minimum size, because its entries vary in number,
    // so the loop must also stop when a read fails. The state being read is still added then, and
    // a false answer can leave partial results.
    for (uint32_t n = 0; n < states && in.Good(); ++n) {
        CSourceSelectGroup state;
        state.name = in.Name();
        in.Items(state.entries, false);
        sources.states.push_back(std::move(state));
    }
    return in.Good();
}

uint32_t SourceSelectRecordSize(const SRemoteSourcePart& sources)
{
    // Must change together with WriteSourceBody. Two outputs and one state of three entries give
    // 80 + 4 + 64 = 148 bytes plus five entries, which at 22 bytes each makes 258.
    uint32_t size = 80 + kRemoteSourceEntrySize * static_cast<uint32_t>(sources.outputs.size()) + 4;
    for (const CSourceSelectGroup& state : sources.states)
        size += 64 + kRemoteSourceEntrySize * static_cast<uint32_t>(state.entries.size());
    return size;
}
