/*
 * Turns one meter frame into a batch of parameter values, plus two optional words from the frame's
 * end. The caller states which meters are in view and Decode leaves the others out of the batch.
 * It keeps no state between frames.
 */
#include "devices/mirta/MirtaMeters.h"

#include "core/codec/ByteOrder.h"
#include "core/codec/ParameterAddress.h"
#include "devices/shared/MeterWords.h"

namespace MirtaMeters {

namespace {

constexpr int kInputs = 8;
constexpr int kInputReductionBits = 23;
constexpr int kBandBits = 24;

void Add(CParameterValueBatch& batch, int32_t deviceId, int32_t channel, int32_t object, int32_t band, int32_t level)
{
    batch.emplace_back(CParameterAddress(deviceId, channel, object, 0, band, 0), level);
}

} // namespace

std::optional<SDecoded> Decode(int32_t deviceId, const uint8_t* payload, uint32_t length, const SVisibility& visible)
{
    if (!payload || length < kMinPayload)
        return std::nullopt;
    // The index counts 32-bit words, not bytes. The output loop reads up to word 47, which ends at
    // byte 192, so kMinPayload must not be less than that.
    auto word = [payload](int n) { return GetU32LE(payload + 4 * n); };
    SDecoded out;
    out.batch = std::make_unique<CParameterValueBatch>();
    CParameterValueBatch& batch = *out.batch;
    // Four words per input: level, compressor reduction, two dynamic EQ bands.
    for (int c = 0; c < kInputs; ++c) {
        if (visible.inputLevels)
            Add(batch, deviceId, c, ObjectNumber::Meter, 0, MeterWords::InputLevel(word(4 * c)));
        if (visible.inputReductions)
            Add(batch, deviceId, c, ObjectNumber::ThirdMeter, 0,
                MeterWords::SignedReduction(word(4 * c + 1), kInputReductionBits));
        // A deqInput of -1 matches no input. For input 2 the bands are words 10 and 11.
        if (visible.deqInput == c)
            for (int band = 0; band < 2; ++band)
                Add(batch, deviceId, c, ObjectNumber::DynamicEqMeter, band,
                    MeterWords::SignedReduction(word(4 * c + 2 + band), kBandBits));
    }
    if (visible.outputs) {
        // Outputs 1-4 at words 32-39, outputs 5-8 at 40-47: reductions first.
        for (int half = 0; half < 2; ++half) {
            // In the second half first is 40, so k = 1 is channel 13, with its reduction in word
            // 41 and its level in word 45.
            const int first = 32 + 8 * half;
            for (int k = 0; k < 4; ++k) {
                const int channel = kInputs + 4 * half + k;
                Add(batch, deviceId, channel, ObjectNumber::SecondMeter, 0, MeterWords::Reduction(word(first + k), kBandBits));
                Add(batch, deviceId, channel, ObjectNumber::Meter, 0, MeterWords::OutputLevel(word(first + 4 + k)));
            }
        }
    }
    // Shorter frames are still valid. Their missing words stay empty, which is not the same as
    // zero.
    if (length >= kErrorCountPayload)
        out.errorCount = word(48);
    if (length >= kFireAlarmPayload)
        out.fireAlarmMute = word(49);
    return out;
}

} // namespace MirtaMeters
