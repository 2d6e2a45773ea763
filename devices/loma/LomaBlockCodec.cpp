/*
 * Turns a preset's settings and header into little-endian payloads and reads settings blocks back.
 * One walk over the objects serves both directions: saving and loading pass it different
 * callbacks, so the wire order is set in a single place. The data size computed from the model's
 * input count sizes the buffer when building and guards the length when loading. The functions
 * keep no state between calls.
 */
#include "devices/loma/LomaBlockCodec.h"

#include "core/codec/ByteOrder.h"
#include "devices/loma/LomaPresetHeader.h"
#include "devices/loma/LomaSettings.h"

namespace LomaBlockCodec {

namespace {

using S = CLomaSettings;

// These sizes must equal what the walk writes per channel and cross-point. Buffers are sized from
// them, and the walk does no bounds check of its own.
constexpr uint32_t kInputData = 244;
constexpr uint32_t kOutputData = 288;
constexpr uint32_t kCrossPointData = 16;

// Each block walks its objects once in wire order; `visit` saves or loads,
// and the crossover filters' short forms go through `visitShort`.
template <class Settings, class Visit, class VisitShort>
void WalkBlock(Settings& s, int block, int inputs, Visit visit, VisitShort visitShort)
{
    if (block == kInputsBlock) {
        for (int i = 0; i < inputs; ++i) {
            visit(s.gains[i]);
            for (int b = 0; b < S::kInputBands; ++b)
                visit(s.inputBands[S::InputBand(i, b)]);
            visitShort(s.inputHighPass[i]);
            visit(s.compressors[i]);
            for (int b = 0; b < S::kDeqBands; ++b)
                visit(s.inputDeqBands[S::DeqBand(i, b)]);
            visit(s.delays[i]);
        }
        return;
    }
    // Every block number but the inputs' ends up here, so callers check the block first.
    for (int o = 0; o < S::kOutputs; ++o) {
        // Gains and delays hold the model's inputs first, then its outputs: with two inputs,
        // output 0 is at index 2.
        visit(s.gains[inputs + o]);
        for (int i = 0; i < inputs; ++i)
            visit(s.crossPoints[S::CrossPoint(i, o)]);
        for (int b = 0; b < S::kOutputBands; ++b)
            visit(s.outputBands[S::OutputBand(o, b)]);
        visitShort(s.outputHighPass[o]);
        visitShort(s.outputLowPass[o]);
        for (int b = 0; b < S::kDeqBands; ++b)
            visit(s.outputDeqBands[S::DeqBand(o, b)]);
        visit(s.limiters[o]);
        visit(s.delays[inputs + o]);
    }
}

// Keeps the walk inside the settings arrays, and keeps a negative count from turning into a huge
// unsigned size.
bool FitsModel(int inputs)
{
    return inputs >= 0 && inputs <= S::kInputs;
}

} // namespace

uint32_t DataSize(int block, int inputs)
{
    if (!FitsModel(inputs))
        return 0;
    const auto n = static_cast<uint32_t>(inputs);
    if (block == kInputsBlock)
        return kInputData * n;
    // With two inputs this is 4 * (288 + 32) = 1280 bytes, against 488 for the inputs block.
    if (block == kOutputsBlock)
        return S::kOutputs * (kOutputData + kCrossPointData * n);
    return 0;
}

std::vector<uint8_t> BuildBlockPayload(uint32_t preset, const CLomaSettings& settings, int block, int inputs)
{
    if (!IsBlock(block) || !FitsModel(inputs))
        return {};
    const uint32_t size = DataSize(block, inputs);
    std::vector<uint8_t> payload(kPrefixSize + size);
    PutU32LE(payload.data(), preset);
    PutU32LE(payload.data() + 4, static_cast<uint32_t>(block));
    PutU32LE(payload.data() + 8, size);
    uint8_t* data = payload.data() + kPrefixSize;
    uint32_t at = 0;
    // Each object reports the bytes it wrote, and that moves the offset to the next one.
    WalkBlock(
        settings, block, inputs, [&](const auto& object) { at += object.SaveToBlock(data + at); },
        [&](const CFilterObj& filter) { at += filter.SaveToShortBlock(data + at); });
    return payload;
}

bool LoadBlock(CLomaSettings& settings, int block, int inputs, const uint8_t* data, uint32_t length)
{
    // All checks come before the first write, so a refused block leaves the settings as they were.
    // Surplus bytes are ignored.
    if (!IsBlock(block) || !FitsModel(inputs) || length < DataSize(block, inputs))
        return false;
    uint32_t at = 0;
    WalkBlock(
        settings, block, inputs, [&](auto& object) { at += object.LoadFromBlock(data + at); },
        [&](CFilterObj& filter) { at += filter.LoadFromShortBlock(data + at); });
    return true;
}

std::vector<uint8_t> BuildHeaderPayload(uint32_t preset, const CLomaPresetHeader& header)
{
    // 176 bytes: two words of prefix and the 168-byte image.
    std::vector<uint8_t> payload(kHeaderPayloadSize);
    PutU32LE(payload.data(), preset);
    PutU32LE(payload.data() + 4, CLomaPresetHeader::kImageSize);
    header.SaveToImage(payload.data() + 8);
    return payload;
}

} // namespace LomaBlockCodec
