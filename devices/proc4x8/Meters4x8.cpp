/*
 * Turns one meters payload into a batch of addressed level values for the readings someone can
 * see. Decode tests the length, then walks the four input groups and the two output halves,
 * converting each word through MeterWords and appending it with Add. No state is kept between
 * frames, and the batch passes to the caller inside the returned SDecoded.
 */
#include "devices/proc4x8/Meters4x8.h"

#include <memory>

#include "core/codec/ByteOrder.h"
#include "devices/shared/MeterWords.h"

namespace Meters4x8 {

namespace {

constexpr int kInputReductionBits = 23;
// Goes with the output reduction words as well as the dynamic EQ bands.
constexpr int kBandBits = 24;
constexpr int kInputs = 4;

void Add(CParameterValueBatch& batch, int32_t deviceId, int32_t channel, int32_t object, int32_t index, int32_t level)
{
    batch.emplace_back(CParameterAddress(deviceId, channel, object, 0, index, 0), level);
}

using MeterWords::InputLevel;
using MeterWords::OutputLevel;
using MeterWords::Reduction;

} // namespace

std::optional<SDecoded> Decode(int32_t deviceId, const uint8_t* payload, uint32_t length, const SVisibility& visible,
                               EInputReductionWords inputWords)
{
    if (!payload || length < kMinPayload)
        return std::nullopt;
    // Does no bounds check of its own: the length test above covers words 0-35, and word 36 ends
    // at byte 147, hence its separate test further down.
    auto word = [payload](int n) { return GetU32LE(payload + 4 * n); };
    SDecoded out;
    out.batch = std::make_unique<CParameterValueBatch>();
    CParameterValueBatch& batch = *out.batch;
    batch.reserve((visible.levels ? kInputs + 16 : 0) + (visible.inputReductions ? kInputs : 0) +
                  (visible.deqInput >= 0 && visible.deqInput < kInputs ? 3 : 0));
    const auto inputReduction = inputWords == EInputReductionWords::Signed ? MeterWords::SignedReduction : Reduction;
    // Five words per input: level, compressor, then three dynamic EQ bands, so input 2 owns words
    // 10-14. A deqInput of -1 matches no input.
    for (int i = 0; i < kInputs; ++i) {
        if (visible.levels)
            Add(batch, deviceId, i, ObjectNumber::Meter, 0, InputLevel(word(5 * i)));
        if (visible.inputReductions)
            Add(batch, deviceId, i, ObjectNumber::ThirdMeter, 0, inputReduction(word(5 * i + 1), kInputReductionBits));
        if (visible.deqInput == i)
            for (int band = 0; band < 3; ++band)
                Add(batch, deviceId, i, ObjectNumber::DynamicEqMeter, band,
                    inputReduction(word(5 * i + 2 + band), kBandBits));
    }
    if (visible.levels) {
        // Outputs 1-4 at words 20-27, outputs 5-8 at 28-35: reductions first.
        for (int half = 0; half < 2; ++half) {
            const int first = 20 + 8 * half;
            for (int k = 0; k < 4; ++k) {
                const int channel = 4 + 4 * half + k;
                Add(batch, deviceId, channel, ObjectNumber::SecondMeter, 0, Reduction(word(first + k), kBandBits));
                Add(batch, deviceId, channel, ObjectNumber::Meter, 0, OutputLevel(word(first + 4 + k)));
            }
        }
    }
    if (length >= kErrorCountPayload)
        out.errorCount = static_cast<int32_t>(word(36));
    return out;
}

} // namespace Meters4x8
