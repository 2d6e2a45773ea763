#pragma once
// The first-generation preset as the device exchanges it: four settings
// blocks (commands 126 and 120) and the header payload (commands 125 and
// 119). Pure: no device, no queue.
#include <array>
#include <cstdint>
#include <vector>

class CKoraPresetHeader;
class CKoraSettings;

class CKoraBlockCodec
{
public:
    static constexpr int kBlockCount = 4;
    // Inputs; outputs 1-4; outputs 5-8; the outputs' gains, limiters and delays.
    static constexpr std::array<uint32_t, kBlockCount> kBlockDataSize = {976, 1184, 1184, 448};
    static constexpr uint32_t kBlockPrefixSize = 12; // preset, block, length
    static constexpr uint32_t kHeaderPayloadSize = 264;

    static bool IsBlock(int block) { return block >= 0 && block < kBlockCount; }

    // The block's data into `data`, which holds kBlockDataSize[block] bytes;
    // returns the count, 0 for a block number outside 0-3.
    static uint32_t SaveBlock(const CKoraSettings& settings, int block, uint8_t* data);
    // False, changing nothing, when the block number is not 0-3 or length is
    // short of the block's size.
    static bool LoadBlock(CKoraSettings& settings, int block, const uint8_t* data, uint32_t length);

    // {u32 preset, u32 block, u32 length, data}; empty for another block number.
    static std::vector<uint8_t> BuildBlockPayload(uint32_t preset, const CKoraSettings& settings, int block);
    // Reads a payload of that form: false, changing nothing, unless it holds
    // its prefix, a block number 0-3, a length of that block's size and the
    // data. preset receives the first word.
    static bool LoadBlockPayload(const uint8_t* payload, uint32_t length, CKoraSettings& settings, uint32_t& preset,
                                 int& block);

    // {u32 preset, u32 256, the 256-byte header image}.
    static std::vector<uint8_t> BuildHeaderPayload(uint32_t preset, const CKoraPresetHeader& header);
    // False, changing nothing, unless the payload holds 264 bytes and its
    // second word is 256.
    static bool LoadHeaderPayload(const uint8_t* payload, uint32_t length, CKoraPresetHeader& header,
                                  uint32_t& preset);
};
