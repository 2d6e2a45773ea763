#pragma once
// A Quenta preset as the device exchanges it: ten settings blocks (sent as
// 126, read back as 120 and as the current block 140) and the header block
// (125 sent, 119 read back). Pure: no device, no queue.
#include <array>
#include <cstdint>
#include <vector>

class CQuentaPresetHeader;
class CQuentaSettings;

class CQuentaBlockCodec
{
public:
    static constexpr int kBlockCount = 10;
    // Delays; input gains; the matrix into outputs 1-4 .. 13-16; outputs
    // 1-4 .. 13-16.
    static constexpr std::array<uint32_t, kBlockCount> kBlockDataSize = {192,  256,  1024, 1024, 1024,
                                                                         1024, 1328, 1328, 1328, 1328};
    static constexpr uint32_t kMaxBlockDataSize = 1328;
    static constexpr uint32_t kBlockPrefixSize = 12; // preset, block, length
    static constexpr uint32_t kHeaderPayloadSize = 520;
    // The current block (140): block number, a word not read, the data.
    static constexpr uint32_t kCurrentBlockPrefixSize = 8;

    static bool IsBlock(int block) { return block >= 0 && block < kBlockCount; }
    static bool IsBlock(uint32_t block) { return block < static_cast<uint32_t>(kBlockCount); }

    // The block's data into `data`, which holds kBlockDataSize[block] bytes;
    // returns the count, 0 for a block number outside 0-9.
    static uint32_t SaveBlock(const CQuentaSettings& settings, int block, uint8_t* data);
    // False, changing nothing, when the block number is not 0-9 or length is
    // short of the block's size.
    static bool LoadBlock(CQuentaSettings& settings, int block, const uint8_t* data, uint32_t length);

    // {u32 preset, u32 block, u32 length, data}; empty for another block number.
    static std::vector<uint8_t> BuildBlockPayload(uint32_t preset, const CQuentaSettings& settings, int block);

    // {u32 preset, u32 512, the 512-byte header image}.
    static std::vector<uint8_t> BuildHeaderPayload(uint32_t preset, const CQuentaPresetHeader& header);
};
