#pragma once
// The frame around one settings block that the processors exchange
// (commands 126, 120 and 140): {u32 preset, u32 block, u32 length, data}.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "core/codec/ByteOrder.h"

namespace SettingsBlockFrame {

constexpr uint32_t kPrefixSize = 12;

// The prefix, then dataSize zeros (the images' spare bytes) that
// save(uint8_t* data) fills.
template <class Save>
std::vector<uint8_t> Build(uint32_t preset, int block, uint32_t dataSize, Save save)
{
    std::vector<uint8_t> payload(kPrefixSize + dataSize, 0);
    PutU32LE(payload.data(), preset);
    PutU32LE(payload.data() + 4, static_cast<uint32_t>(block));
    PutU32LE(payload.data() + 8, dataSize);
    save(payload.data() + kPrefixSize);
    return payload;
}

// True when the payload holds its prefix, a block number below the count,
// that block's own length and the data; only then are preset and block set.
template <std::size_t Count>
bool Parse(const uint8_t* payload, uint32_t length, const std::array<uint32_t, Count>& sizes, uint32_t& preset,
           int& block)
{
    if (!payload || length < kPrefixSize)
        return false;
    const uint32_t number = GetU32LE(payload + 4);
    const uint32_t size = GetU32LE(payload + 8);
    if (number >= Count || size != sizes[number] || length - kPrefixSize < size)
        return false;
    block = static_cast<int>(number);
    preset = GetU32LE(payload);
    return true;
}

} // namespace SettingsBlockFrame
