#include "devices/zepa/ZepaPageRecords.h"

#include <cstring>
#include <string>

#include "core/codec/ByteOrder.h"
#include "devices/shared/FixedText.h"

namespace {

constexpr uint32_t kNameSize = 60;
constexpr uint32_t kHeaderSize = 12 + kNameSize; // length, index, type, name
constexpr uint32_t kPadding = 4;
constexpr uint32_t kPresetEntrySize = 10;
constexpr uint32_t kItemEntrySize = 26;
constexpr uint32_t kSourceEntrySize = 22;

class CRecordOut
{
public:
    void U32(uint32_t value)
    {
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + 4);
        PutU32LE(m_bytes.data() + at, value);
    }
    void I32(int32_t value) { U32(static_cast<uint32_t>(value)); }
    void Mac(const CMacAddress& mac) { m_bytes.insert(m_bytes.end(), mac.bytes.begin(), mac.bytes.end()); }
    void Name(const std::string& name)
    {
        const std::size_t at = m_bytes.size();
        m_bytes.resize(at + kNameSize);
        WriteFixedText(m_bytes.data() + at, kNameSize, name);
    }
    void Item(const CRemoteItemEntry& entry, bool withValue)
    {
        Mac(entry.mac);
        for (int32_t word : {entry.modelCode, entry.kind, entry.channel, entry.source})
            I32(word);
        if (withValue)
            I32(entry.value);
    }
    void Items(const std::vector<CRemoteItemEntry>& entries, bool withValue)
    {
        U32(static_cast<uint32_t>(entries.size()));
        for (const CRemoteItemEntry& entry : entries)
            Item(entry, withValue);
    }
    std::vector<uint8_t>& Bytes() { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Reads forward inside the record; a field past its end fails the cursor,
// and every read after that answers zeros.
class CRecordIn
{
public:
    CRecordIn(const uint8_t* data, uint32_t size, uint32_t at) : m_data(data), m_size(size), m_at(at) {}

    bool Good() const { return m_good; }
    uint32_t Position() const { return m_at; }
    bool Take(uint64_t size)
    {
        m_good = m_good && m_at + size <= m_size;
        return m_good;
    }
    uint32_t U32()
    {
        if (!Take(4))
            return 0;
        m_at += 4;
        return GetU32LE(m_data + m_at - 4);
    }
    int32_t I32() { return static_cast<int32_t>(U32()); }
    // A count whose entries all fit in what is left.
    bool Count(uint32_t entrySize, uint32_t& count)
    {
        count = U32();
        return m_good && Take(uint64_t{count} * entrySize);
    }
    CMacAddress Mac()
    {
        if (!Take(6))
            return {};
        m_at += 6;
        return CMacAddress(m_data + m_at - 6);
    }
    std::string Name()
    {
        if (!Take(kNameSize))
            return {};
        m_at += kNameSize;
        return ReadFixedText(m_data + m_at - kNameSize, kNameSize);
    }
    CRemoteItemEntry Item(bool withValue)
    {
        CRemoteItemEntry entry;
        entry.mac = Mac();
        entry.modelCode = I32();
        entry.kind = I32();
        entry.channel = I32();
        entry.source = I32();
        if (withValue)
            entry.value = I32();
        return entry;
    }
    bool Items(std::vector<CRemoteItemEntry>& entries, bool withValue)
    {
        uint32_t count = 0;
        if (!Count(withValue ? kItemEntrySize : kSourceEntrySize, count))
            return false;
        for (uint32_t n = 0; n < count; ++n)
            entries.push_back(Item(withValue));
        return m_good;
    }

private:
    const uint8_t* m_data;
    uint32_t m_size;
    uint32_t m_at;
    bool m_good = true;
};

// Each type's body after the header, both ways.
struct SPageBody {
    int32_t type;
    void (*write)(CRecordOut& out, const CZepaItemData& page);
    std::unique_ptr<CZepaItemData> (*read)(CRecordIn& in, const std::string& name, uint32_t recordLength);
};

void WritePresets(CRecordOut& out, const CZepaItemData& page)
{
    const auto& entries = static_cast<const CZepaPresetRecallItemData&>(page).entries;
    out.U32(static_cast<uint32_t>(entries.size()));
    for (const CRemotePresetEntry& entry : entries) {
        out.Mac(entry.mac);
        out.I32(entry.presetSlot);
    }
}

std::unique_ptr<CZepaItemData> ReadPresets(CRecordIn& in, const std::string& name, uint32_t)
{
    auto page = std::make_unique<CZepaPresetRecallItemData>(name);
    uint32_t count = 0;
    if (!in.Count(kPresetEntrySize, count))
        return nullptr;
    for (uint32_t n = 0; n < count; ++n) {
        CRemotePresetEntry entry;
        entry.mac = in.Mac();
        entry.presetSlot = in.I32();
        page->entries.push_back(entry);
    }
    return page;
}

// Minimum, maximum, step, the entries, then display offset and flags.
void WriteGains(CRecordOut& out, const CZepaItemData& page)
{
    const auto& gains = static_cast<const CZepaGainChangeItemData&>(page);
    out.I32(gains.minimum);
    out.I32(gains.maximum);
    out.I32(gains.step);
    out.Items(gains.entries, true);
    out.I32(gains.displayOffset);
    out.I32(gains.flags);
}

std::unique_ptr<CZepaItemData> ReadGains(CRecordIn& in, const std::string& name, uint32_t recordLength)
{
    auto page = std::make_unique<CZepaGainChangeItemData>(name);
    page->minimum = in.I32();
    page->maximum = in.I32();
    page->step = in.I32();
    if (!in.Items(page->entries, true))
        return nullptr;
    // Older panels end the record behind the entries.
    if (uint64_t{in.Position()} + 8 <= recordLength) {
        page->displayOffset = in.I32();
        page->flags = in.I32();
    }
    return page;
}

void WriteRouting(CRecordOut& out, const CZepaItemData& page)
{
    out.Items(static_cast<const CZepaRoutingChangeItemData&>(page).entries, true);
}

std::unique_ptr<CZepaItemData> ReadRouting(CRecordIn& in, const std::string& name, uint32_t)
{
    auto page = std::make_unique<CZepaRoutingChangeItemData>(name);
    return in.Items(page->entries, true) ? std::move(page) : nullptr;
}

void WriteSources(CRecordOut& out, const CZepaItemData& page)
{
    const auto& sources = static_cast<const CZepaSourceSelectItemData&>(page);
    out.Items(sources.outputs, false);
    out.U32(static_cast<uint32_t>(sources.states.size()));
    for (const CSourceSelectGroup& state : sources.states) {
        out.Name(state.name);
        out.Items(state.entries, false);
    }
}

std::unique_ptr<CZepaItemData> ReadSources(CRecordIn& in, const std::string& name, uint32_t)
{
    auto page = std::make_unique<CZepaSourceSelectItemData>(name);
    uint32_t states = 0;
    // A state is at least its name and its count.
    if (!in.Items(page->outputs, false) || !in.Count(kNameSize + 4, states))
        return nullptr;
    for (uint32_t n = 0; n < states && in.Good(); ++n) {
        CSourceSelectGroup state;
        state.name = in.Name();
        in.Items(state.entries, false);
        page->states.push_back(std::move(state));
    }
    return in.Good() ? std::move(page) : nullptr;
}

constexpr SPageBody kBodies[] = {
    {1, WritePresets, ReadPresets},
    {2, WriteGains, ReadGains},
    {3, WriteRouting, ReadRouting},
    {4, WriteSources, ReadSources},
};

const SPageBody* FindBody(int32_t type)
{
    for (const SPageBody& body : kBodies)
        if (body.type == type)
            return &body;
    return nullptr;
}

} // namespace

std::vector<uint8_t> BuildPageRecord(const CZepaItemData& page, uint32_t pageIndex)
{
    const SPageBody* body = FindBody(page.GetType());
    if (!body)
        return {};
    CRecordOut out;
    out.U32(0); // the length, once known
    out.U32(pageIndex);
    out.I32(page.GetType());
    out.Name(page.GetName());
    body->write(out, page);
    std::vector<uint8_t>& bytes = out.Bytes();
    PutU32LE(bytes.data(), static_cast<uint32_t>(bytes.size()));
    bytes.resize(bytes.size() + kPadding, 0);
    return std::move(bytes);
}

uint32_t GetSourceSelectPageSize(const CZepaSourceSelectItemData& page)
{
    uint32_t size = 80 + kSourceEntrySize * static_cast<uint32_t>(page.outputs.size()) + 4;
    for (const CSourceSelectGroup& state : page.states)
        size += 64 + kSourceEntrySize * static_cast<uint32_t>(state.entries.size());
    return size;
}

std::optional<SZepaPageReply> DecodePageReply(const uint8_t* payload, uint32_t length)
{
    constexpr uint32_t kSlotSize = 4;
    if (!payload || length < kSlotSize + kHeaderSize)
        return std::nullopt;
    SZepaPageReply reply;
    reply.slot = GetU32LE(payload);
    const uint8_t* record = payload + kSlotSize;
    const uint32_t recordLength = GetU32LE(record);
    if (reply.slot >= kZepaPageSlots || recordLength < kHeaderSize || recordLength > length - kSlotSize)
        return std::nullopt;
    CRecordIn in(record, recordLength, 8);
    const auto type = static_cast<int32_t>(in.U32());
    const std::string name = in.Name();
    if (const SPageBody* body = FindBody(type)) {
        reply.page = body->read(in, name, recordLength);
        if (!reply.page || !in.Good())
            return std::nullopt;
    }
    return reply;
}

std::optional<std::array<bool, kZepaPageSlots>> DecodePageList(const uint8_t* payload, uint32_t length)
{
    if (!payload || length < 4)
        return std::nullopt;
    const uint32_t count = GetU32LE(payload);
    if (count > length - 4)
        return std::nullopt;
    std::array<bool, kZepaPageSlots> used{};
    for (uint32_t slot = 0; slot < count && slot < kZepaPageSlots; ++slot)
        used[slot] = payload[4 + slot] != 0;
    return used;
}
