/*
 * Packs the panel's used user slots into a fixed 368-byte frame and unpacks the list the panel
 * answers with. Records are 36 bytes in both directions, but the sent frame has a length word
 * before the count, which the answer lacks.
 */
#include "devices/ivra/IvraUserFrames.h"

#include "core/codec/ByteOrder.h"
#include "devices/shared/FixedText.h"

namespace {

constexpr uint32_t kNameSize = 32;
constexpr uint32_t kRecordSize = kNameSize + 4;
constexpr uint32_t kUsersSize = 4 + kIvraUserSlots * kRecordSize;

} // namespace

std::vector<uint8_t> BuildIvraUsers(const IvraUsers& users)
{
    std::vector<uint8_t> out(4 + kUsersSize, 0);
    PutU32LE(out.data(), kUsersSize);
    uint32_t count = 0;
    for (const auto& user : users) {
        if (!user)
            continue;
        // Records are placed by the running count, not by slot: users in slots 0 and 3 fill
        // records 0 and 1, so the slot number is not sent.
        uint8_t* record = out.data() + 8 + count * kRecordSize;
        WriteFixedText(record, kNameSize, user->GetName());
        PutU32LE(record + kNameSize, user->GetUserCode());
        ++count;
    }
    // Known only after the walk, hence written last, at the place kept for it.
    PutU32LE(out.data() + 4, count);
    return out;
}

std::optional<std::vector<SIvraUserRecord>> DecodeIvraUsers(const uint8_t* payload, uint32_t length)
{
    if (!payload || length < 4)
        return std::nullopt;
    const uint32_t count = GetU32LE(payload);
    // Ten records need 4 + 360 bytes. Limiting the count first also bounds the vector made below.
    if (count > kIvraUserSlots || uint64_t{count} * kRecordSize > length - 4)
        return std::nullopt;
    std::vector<SIvraUserRecord> users(count);
    for (uint32_t n = 0; n < count; ++n) {
        const uint8_t* record = payload + 4 + n * kRecordSize;
        users[n].name = ReadFixedText(record, kNameSize);
        users[n].code = GetI32LE(record + kNameSize);
    }
    return users;
}
