/*
 * Turns a preset's settings into four fixed-size blocks and back, and wraps its header image in a
 * payload. Saving and loading share one walk over the objects, WalkBlock, so the two directions
 * cannot drift apart in order. The walk takes const settings to save and mutable ones to load, and
 * each object reports how many bytes it used, which moves the offset on. The payload functions add
 * or check the prefix and leave the data to SaveBlock and LoadBlock.
 */
#include "devices/kora/KoraBlockCodec.h"

#include "core/codec/ByteOrder.h"
#include "devices/proc4x8/KoraPresetHeader.h"
#include "devices/proc4x8/KoraSettings.h"
#include "devices/shared/SettingsBlockFrame.h"

namespace {

using S = CKoraSettings;

// Each block walks its objects once in wire order; `visit` saves or loads,
// and the crossover filters go through `visitShort`.
template <class Settings, class Visit, class VisitShort>
void WalkBlock(Settings& s, int block, Visit visit, VisitShort visitShort)
{
    // The order of the visits is the wire format: moving one shifts the data of each object after
    // it, for saving and loading alike.
    switch (block) {
    case 0:
        for (int i = 0; i < S::kInputs; ++i) {
            visit(s.gains[i]);
            for (int b = 0; b < S::kInputBands; ++b)
                visit(s.inputBands[S::InputBand(i, b)]);
            visit(s.compressors[i]);
            visit(s.delays[i]);
            visitShort(s.inputHighPass[i]);
            for (int b = 0; b < S::kDeqBands; ++b)
                visit(s.inputDeqBands[S::DeqBand(i, b)]);
        }
        break;
    case 1:
    case 2:
        // Block 1 covers outputs 0 to 3 and block 2 outputs 4 to 7, counted from zero.
        for (int j = (block - 1) * 4; j < block * 4; ++j) {
            for (int i = 0; i < S::kInputs; ++i)
                visit(s.crossPoints[S::CrossPoint(i, j)]);
            for (int b = 0; b < S::kOutputBands; ++b)
                visit(s.outputBands[S::OutputBand(j, b)]);
            visitShort(s.outputHighPass[j]);
            visitShort(s.outputLowPass[j]);
            for (int b = 0; b < S::kDeqBands; ++b)
                visit(s.outputDeqBands[S::DeqBand(j, b)]);
        }
        break;
    case 3:
        // Every output, also on the models with six.
        for (int j = 0; j < S::kOutputs; ++j) {
            // Gains and delays share one array between inputs and outputs, with the outputs after
            // the inputs; limiters are indexed by output alone.
            visit(s.gains[S::kInputs + j]);
            visit(s.limiters[j]);
            visit(s.delays[S::kInputs + j]);
        }
        break;
    default:
        break;
    }
}

} // namespace

uint32_t CKoraBlockCodec::SaveBlock(const CKoraSettings& settings, int block, uint8_t* data)
{
    if (!IsBlock(block))
        return 0;
    uint32_t at = 0;
    // Two visitors are needed because the crossover filters use a shorter image than the same
    // filter type has as a band.
    WalkBlock(
        settings, block, [&](const auto& object) { at += object.SaveToBlock(data + at); },
        [&](const CFilterObj& filter) { at += filter.SaveToShortBlock(data + at); });
    return at;
}

bool CKoraBlockCodec::LoadBlock(CKoraSettings& settings, int block, const uint8_t* data, uint32_t length)
{
    // The only length check of the load: the objects are handed a bare pointer and no remaining
    // length. The block number is tested first because it indexes the size table.
    if (!IsBlock(block) || length < kBlockDataSize[block])
        return false;
    uint32_t at = 0;
    WalkBlock(
        settings, block, [&](auto& object) { at += object.LoadFromBlock(data + at); },
        [&](CFilterObj& filter) { at += filter.LoadFromShortBlock(data + at); });
    return true;
}

std::vector<uint8_t> CKoraBlockCodec::BuildBlockPayload(uint32_t preset, const CKoraSettings& settings, int block)
{
    if (!IsBlock(block))
        return {};
    // The frame supplies the buffer for the data, and the callback fills it in place.
    return SettingsBlockFrame::Build(preset, block, kBlockDataSize[block],
                                       [&](uint8_t* data) { SaveBlock(settings, block, data); });
}

bool CKoraBlockCodec::LoadBlockPayload(const uint8_t* payload, uint32_t length, CKoraSettings& settings,
                                       uint32_t& preset, int& block)
{
    if (!SettingsBlockFrame::Parse(payload, length, kBlockDataSize, preset, block))
        return false;
    // Parse has already matched the payload against the size table, so the table's size is passed
    // on as the length.
    return LoadBlock(settings, block, payload + kBlockPrefixSize, kBlockDataSize[block]);
}

std::vector<uint8_t> CKoraBlockCodec::BuildHeaderPayload(uint32_t preset, const CKoraPresetHeader& header)
{
    std::vector<uint8_t> payload(kHeaderPayloadSize, 0);
    PutU32LE(payload.data(), preset);
    PutU32LE(payload.data() + 4, static_cast<uint32_t>(CPresetHeader4x8::kImageSize));
    header.SaveToImage(payload.data() + 8);
    return payload;
}

bool CKoraBlockCodec::LoadHeaderPayload(const uint8_t* payload, uint32_t length, CKoraPresetHeader& header,
                                        uint32_t& preset)
{
    if (!payload || length < kHeaderPayloadSize || GetU32LE(payload + 4) != CPresetHeader4x8::kImageSize)
        return false;
    // Read after the checks, so a refused payload leaves the caller's preset number as it was.
    preset = GetU32LE(payload);
    header.LoadFromImage(payload + 8);
    return true;
}
