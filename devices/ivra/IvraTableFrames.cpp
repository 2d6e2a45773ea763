/*
 * Writes the page table as a byte length and 100 words, and reads an answer that starts with a
 * word count instead; a sent frame, starting with 400, would be refused as an answer.
 */
#include "devices/ivra/IvraTableFrames.h"

#include "core/codec/ByteOrder.h"

std::vector<uint8_t> BuildIvraPageTable(const IvraPageTable& table)
{
    std::vector<uint8_t> out(4 + 4 * kIvraTablePositions);
    PutU32LE(out.data(), 4 * kIvraTablePositions);
    for (uint32_t i = 0; i < kIvraTablePositions; ++i)
        PutU32LE(out.data() + 4 + 4 * i, table[i]);
    return out;
}

std::optional<std::vector<uint32_t>> DecodeIvraPageTable(const uint8_t* payload, uint32_t length)
{
    if (!payload || length < 4)
        return std::nullopt;
    const uint32_t count = GetU32LE(payload);
    // Length is at least 4 here, so the subtraction cannot wrap.
    if (count > kIvraTablePositions || uint64_t{count} * 4 > length - 4)
        return std::nullopt;
    std::vector<uint32_t> words(count);
    for (uint32_t i = 0; i < count; ++i)
        words[i] = GetU32LE(payload + 4 + 4 * i);
    return words;
}
