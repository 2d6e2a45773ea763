#pragma once
// What both generations' block codecs share: one block's objects written or
// read in the order a walk visits them (the crossover filters in their short
// form), the block payload {preset, block, length, data} and the header
// payload {preset, 256, image}.
#include <cstdint>
#include <span>
#include <vector>

#include "core/codec/ByteOrder.h"
#include "core/codec/FilterObj.h"
#include "devices/proc4x8/PresetHeader4x8.h"

namespace BlockPayload4x8 {

inline constexpr uint32_t kPrefixSize = 12;
inline constexpr uint32_t kHeaderPayloadSize = 8 + CPresetHeader4x8::kImageSize;

// walk(visit, visitShort) visits the block's objects in wire order; returns
// the bytes written.
template <class Walk>
uint32_t Save(uint8_t* data, Walk walk)
{
    uint32_t at = 0;
    walk([&](const auto& object) { at += object.SaveToBlock(data + at); },
         [&](const CFilterObj& filter) { at += filter.SaveToShortBlock(data + at); });
    return at;
}

template <class Walk>
void Load(const uint8_t* data, Walk walk)
{
    uint32_t at = 0;
    walk([&](auto& object) { at += object.LoadFromBlock(data + at); },
         [&](CFilterObj& filter) { at += filter.LoadFromShortBlock(data + at); });
}

// save(data) writes the block's `size` bytes. Spare bytes go out as zeros.
template <class SaveData>
std::vector<uint8_t> BuildBlock(uint32_t preset, int block, uint32_t size, SaveData save)
{
    std::vector<uint8_t> payload(kPrefixSize + size, 0);
    PutU32LE(payload.data(), preset);
    PutU32LE(payload.data() + 4, static_cast<uint32_t>(block));
    PutU32LE(payload.data() + 8, size);
    save(payload.data() + kPrefixSize);
    return payload;
}

// The prefix of a block payload whose block number has a size in `sizes`
// and whose length holds that size: false otherwise.
inline bool ReadBlockPrefix(const uint8_t* payload, uint32_t length, std::span<const uint32_t> sizes,
                            uint32_t& preset, int& block)
{
    if (!payload || length < kPrefixSize)
        return false;
    const uint32_t number = GetU32LE(payload + 4);
    const uint32_t size = GetU32LE(payload + 8);
    if (number >= sizes.size() || size != sizes[number] || length - kPrefixSize < size)
        return false;
    block = static_cast<int>(number);
    preset = GetU32LE(payload);
    return true;
}

template <class Header>
std::vector<uint8_t> BuildHeader(uint32_t preset, const Header& header)
{
    std::vector<uint8_t> payload(kHeaderPayloadSize, 0);
    PutU32LE(payload.data(), preset);
    PutU32LE(payload.data() + 4, static_cast<uint32_t>(CPresetHeader4x8::kImageSize));
    header.SaveToImage(payload.data() + 8);
    return payload;
}

// False, changing nothing, unless the payload holds 264 bytes and its second
// word is 256.
template <class Header>
bool LoadHeader(const uint8_t* payload, uint32_t length, Header& header, uint32_t& preset)
{
    if (!payload || length < kHeaderPayloadSize || GetU32LE(payload + 4) != CPresetHeader4x8::kImageSize)
        return false;
    preset = GetU32LE(payload);
    header.LoadFromImage(payload + 8);
    return true;
}

} // namespace BlockPayload4x8
