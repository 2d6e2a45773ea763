#pragma once
// A matrix preset as the device exchanges it: seven settings blocks
// (commands 126, 120 and 140) and the header payload (125 and 119). Pure: no
// device, no queue.
#include <array>
#include <cstdint>
#include <vector>

class CMirtaPresetHeader;
class CMirtaSettings;

class CMirtaBlockCodec
{
public:
    static constexpr int kBlockCount = 7;
    // Inputs 1-4, inputs 5-8, delays, local matrix, network matrix,
    // outputs 1-4, outputs 5-8.
    static constexpr std::array<uint32_t, kBlockCount> kBlockDataSize = {1056, 1056, 192, 1024, 1024, 1328, 1328};
    static constexpr uint32_t kBlockPrefixSize = 12; // preset, block, length
    static constexpr uint32_t kMaxBlockPayload = kBlockPrefixSize + 1328;
    static constexpr uint32_t kHeaderPayloadSize = 8 + 512;
    // Preset numbers: 0 the current settings, n the slot n - 1.
    static constexpr uint32_t kMaxPresetNumber = 100;

    static bool IsBlock(int block) { return block >= 0 && block < kBlockCount; }

    // The block's data into `data`, which holds kBlockDataSize[block] bytes;
    // returns the count, 0 for a block number outside 0-6.
    static uint32_t SaveBlock(const CMirtaSettings& settings, int block, uint8_t* data);
    // False, changing nothing, when the block number is not 0-6 or length is
    // short of the block's size.
    static bool LoadBlock(CMirtaSettings& settings, int block, const uint8_t* data, uint32_t length);

    // {u32 preset, u32 block, u32 length, data}; empty for another block or
    // a preset number above 100.
    static std::vector<uint8_t> BuildBlockPayload(uint32_t preset, const CMirtaSettings& settings, int block);
    // Reads a payload of that form: false, changing nothing, unless it holds
    // its prefix, a block number 0-6, a length of that block's size and the
    // data. preset receives the first word.
    static bool LoadBlockPayload(const uint8_t* payload, uint32_t length, CMirtaSettings& settings, uint32_t& preset,
                                 int& block);

    // {u32 preset, u32 512, the header image}; empty for a preset above 100.
    static std::vector<uint8_t> BuildHeaderPayload(uint32_t preset, const CMirtaPresetHeader& header);
    // False, changing nothing, unless the payload holds 520 bytes and its
    // second word is 512.
    static bool LoadHeaderPayload(const uint8_t* payload, uint32_t length, CMirtaPresetHeader& header,
                                  uint32_t& preset);
};
