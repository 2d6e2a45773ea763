/*
 * Turns preset settings into the device's numbered blocks and back. A single walk fixes the order
 * of objects within a block and serves both directions, so saving and loading cannot disagree
 * about it. No offsets are kept: each object reports the bytes it took and the next one starts
 * there. The payload builders put the preset number and length ahead of the data.
 */
#include "devices/quenta/QuentaBlockCodec.h"

#include "core/codec/ByteOrder.h"
#include "devices/quenta/QuentaPresetHeader.h"
#include "devices/quenta/QuentaSettings.h"

namespace {

using S = CQuentaSettings;
constexpr int kOutputsPerBlock = 4;

// Each block walks its objects once in wire order; `visit` saves or loads,
// and the crossover pair, a short image each, goes through `visitShort`.
template <class Settings, class Visit, class VisitShort>
void WalkBlock(Settings& s, int block, Visit visit, VisitShort visitShort)
{
    if (block == 0) {
        for (int o = 0; o < S::kOutputs; ++o)
            visit(s.delays[o]);
    } else if (block == 1) {
        for (int i = 0; i < S::kInputs; ++i)
            visit(s.inputGains[i]);
    } else if (block >= 2 && block <= 5) {
        // Block 3 starts at output (3 - 2) * 4 = 4 and covers outputs 4 to 7, with the inputs of
        // one output together before the next output.
        const int first = (block - 2) * kOutputsPerBlock;
        for (int o = first; o < first + kOutputsPerBlock; ++o)
            for (int i = 0; i < S::kInputs; ++i)
                visit(s.crossPoints[S::CrossPoint(i, o)]);
    } else if (block >= 6 && block <= 9) {
        const int first = (block - 6) * kOutputsPerBlock;
        for (int o = first; o < first + kOutputsPerBlock; ++o) {
            for (int b = 0; b < S::kBands; ++b)
                visit(s.bands[S::Band(o, b)]);
            visitShort(s.highPass[o]);
            visitShort(s.lowPass[o]);
            visit(s.offsetGains[o]);
            visit(s.outputGains[o]);
            visit(s.limiters[o]);
        }
    }
}

} // namespace

uint32_t CQuentaBlockCodec::SaveBlock(const CQuentaSettings& settings, int block, uint8_t* data)
{
    if (!IsBlock(block))
        return 0;
    uint32_t at = 0;
    WalkBlock(
        settings, block, [&](const auto& object) { at += object.SaveToBlock(data + at); },
        [&](const CFilterObj& filter) { at += filter.SaveToShortBlock(data + at); });
    return at;
}

bool CQuentaBlockCodec::LoadBlock(CQuentaSettings& settings, int block, const uint8_t* data, uint32_t length)
{
    // Tested before the first object loads, so a refused block leaves the settings untouched.
    // Bytes beyond the block's size are accepted and ignored.
    if (!IsBlock(block) || !data || length < kBlockDataSize[block])
        return false;
    uint32_t at = 0;
    WalkBlock(
        settings, block, [&](auto& object) { at += object.LoadFromBlock(data + at); },
        [&](CFilterObj& filter) { at += filter.LoadFromShortBlock(data + at); });
    return true;
}

std::vector<uint8_t> CQuentaBlockCodec::BuildBlockPayload(uint32_t preset, const CQuentaSettings& settings, int block)
{
    if (!IsBlock(block))
        return {};
    // Sized from the table and zeroed, so a byte the objects do not write goes out as 0.
    std::vector<uint8_t> payload(kBlockPrefixSize + kBlockDataSize[block], 0);
    PutU32LE(payload.data(), preset);
    PutU32LE(payload.data() + 4, static_cast<uint32_t>(block));
    PutU32LE(payload.data() + 8, kBlockDataSize[block]);
    SaveBlock(settings, block, payload.data() + kBlockPrefixSize);
    return payload;
}

std::vector<uint8_t> CQuentaBlockCodec::BuildHeaderPayload(uint32_t preset, const CQuentaPresetHeader& header)
{
    // The two words take 8 bytes and the image 512, which gives the 520 of kHeaderPayloadSize.
    std::vector<uint8_t> payload(kHeaderPayloadSize, 0);
    PutU32LE(payload.data(), preset);
    PutU32LE(payload.data() + 4, static_cast<uint32_t>(CQuentaPresetHeader::kImageSize));
    header.SaveToImage(payload.data() + 8);
    return payload;
}
