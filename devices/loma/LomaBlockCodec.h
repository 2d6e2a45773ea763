#pragma once
// A Loma preset as the device exchanges it: the header block (commands 125
// and 119) and the two settings blocks, inputs and outputs (commands 126 and
// 120). Pure: no device, no queue.
#include <cstdint>
#include <vector>

class CLomaPresetHeader;
class CLomaSettings;

namespace LomaBlockCodec {

constexpr int kInputsBlock = 0;
constexpr int kOutputsBlock = 1;
constexpr uint32_t kPrefixSize = 12; // preset, block, length
constexpr uint32_t kHeaderPayloadSize = 176;

inline bool IsBlock(int block)
{
    return block == kInputsBlock || block == kOutputsBlock;
}

// The data of a block for a model of that many inputs: 244 bytes per input;
// always four outputs of 288 bytes and 16 per input. 0 for another block.
uint32_t DataSize(int block, int inputs);

// {u32 preset, u32 block, u32 length, data}; empty for another block.
std::vector<uint8_t> BuildBlockPayload(uint32_t preset, const CLomaSettings& settings, int block, int inputs);
// False, changing nothing, for another block or fewer bytes than its data.
bool LoadBlock(CLomaSettings& settings, int block, int inputs, const uint8_t* data, uint32_t length);

// {u32 preset, u32 168, the header image}.
std::vector<uint8_t> BuildHeaderPayload(uint32_t preset, const CLomaPresetHeader& header);

} // namespace LomaBlockCodec
