/*
 * Turns pages into the binary records the panel takes, and its replies back into pages.
 * BuildPageRecord and DecodePageReply handle the header common to all types, then look the type up
 * in kBodies for the function that writes or reads the body. Incoming lengths and counts are
 * checked against the payload before the bytes they cover are used. Nothing is kept between calls.
 */
#include "devices/zepa/ZepaPageRecords.h"

#include <string>

#include "core/codec/ByteOrder.h"
#include "devices/remotes/RemotePageBodies.h"

namespace {

constexpr uint32_t kHeaderSize = 12 + kRemotePageNameSize; // length, index, type, name
constexpr uint32_t kPadding = 4;

// Each type's body after the header, both ways.
struct SPageBody {
    int32_t type;
    void (*write)(CRemoteRecordOut& out, const CZepaItemData& page);
    std::unique_ptr<CZepaItemData> (*read)(CRemoteRecordIn& in, const std::string& name, uint32_t recordLength);
};

// The cast is unchecked. It holds because BuildPageRecord picks the function by the page's own
// GetType, and the same goes for the other write functions.
void WritePresets(CRemoteRecordOut& out, const CZepaItemData& page)
{
    WritePresetBody(out, static_cast<const CZepaPresetRecallItemData&>(page).entries);
}

std::unique_ptr<CZepaItemData> ReadPresets(CRemoteRecordIn& in, const std::string& name, uint32_t)
{
    auto page = std::make_unique<CZepaPresetRecallItemData>(name);
    return ReadPresetBody(in, page->entries) ? std::move(page) : nullptr;
}

void WriteGains(CRemoteRecordOut& out, const CZepaItemData& page)
{
    WriteGainBody(out, static_cast<const CZepaGainChangeItemData&>(page));
}

// The one body whose reader also needs the record's length; the other read functions ignore that
// argument.
std::unique_ptr<CZepaItemData> ReadGains(CRemoteRecordIn& in, const std::string& name, uint32_t recordLength)
{
    auto page = std::make_unique<CZepaGainChangeItemData>(name);
    return ReadGainBody(in, *page, recordLength) ? std::move(page) : nullptr;
}

void WriteRouting(CRemoteRecordOut& out, const CZepaItemData& page)
{
    WriteRoutingBody(out, static_cast<const CZepaRoutingChangeItemData&>(page).entries);
}

std::unique_ptr<CZepaItemData> ReadRouting(CRemoteRecordIn& in, const std::string& name, uint32_t)
{
    auto page = std::make_unique<CZepaRoutingChangeItemData>(name);
    return ReadRoutingBody(in, page->entries) ? std::move(page) : nullptr;
}

void WriteSources(CRemoteRecordOut& out, const CZepaItemData& page)
{
    WriteSourceBody(out, static_cast<const CZepaSourceSelectItemData&>(page));
}

std::unique_ptr<CZepaItemData> ReadSources(CRemoteRecordIn& in, const std::string& name, uint32_t)
{
    auto page = std::make_unique<CZepaSourceSelectItemData>(name);
    return ReadSourceBody(in, *page) ? std::move(page) : nullptr;
}

// The numbers must match what GetType returns in each page class, since the write functions cast
// on the strength of them.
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
    CRemoteRecordOut out;
    out.U32(0); // the length, once known
    out.U32(pageIndex);
    out.I32(page.GetType());
    out.Name(page.GetName());
    body->write(out, page);
    std::vector<uint8_t>& bytes = out.Bytes();
    // Taken before the padding is added, so the length covers header and body only. With the
    // 72-byte header, a 20-byte body gives a length of 92 in a payload of 96 bytes.
    PutU32LE(bytes.data(), static_cast<uint32_t>(bytes.size()));
    bytes.resize(bytes.size() + kPadding, 0);
    // bytes is a reference into out, so without the move the return would copy the vector.
    return std::move(bytes);
}

uint32_t GetSourceSelectPageSize(const CZepaSourceSelectItemData& page)
{
    return SourceSelectRecordSize(page);
}

std::optional<SZepaPageReply> DecodePageReply(const uint8_t* payload, uint32_t length)
{
    constexpr uint32_t kSlotSize = 4;
    // Also keeps the subtraction below from wrapping, and makes the slot and length words
    // readable.
    if (!payload || length < kSlotSize + kHeaderSize)
        return std::nullopt;
    SZepaPageReply reply;
    reply.slot = GetU32LE(payload);
    const uint8_t* record = payload + kSlotSize;
    const uint32_t recordLength = GetU32LE(record);
    if (reply.slot >= kZepaPageSlots || recordLength < kHeaderSize || recordLength > length - kSlotSize)
        return std::nullopt;
    // Starts at offset 8, past the record length and page index, so the type comes next.
    CRemoteRecordIn in(record, recordLength, 8);
    const auto type = static_cast<int32_t>(in.U32());
    const std::string name = in.Name();
    if (const SPageBody* body = FindBody(type)) {
        reply.page = body->read(in, name, recordLength);
        // A known type with a bad body refuses the whole reply, while an unknown type still
        // returns its slot with a null page.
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
    // Compared by subtraction because 4 + count could wrap for a huge count.
    if (count > length - 4)
        return std::nullopt;
    std::array<bool, kZepaPageSlots> used{};
    // A count of 50 still reads only 40 flags; with a count of 10, slots 10 to 39 stay unused. Any
    // nonzero byte counts as used.
    for (uint32_t slot = 0; slot < count && slot < kZepaPageSlots; ++slot)
        used[slot] = payload[4 + slot] != 0;
    return used;
}
