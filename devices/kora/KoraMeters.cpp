/*
 * Turns a meters frame into a batch of parameter values, each addressed to one channel's meter
 * object, plus the error count when the frame is long enough. Decode checks the length once and
 * then reads words by fixed position, so the word layout and the 56-word minimum must change
 * together. Inputs become channels 0-3 and outputs channels 4-11.
 */
#include "devices/kora/KoraMeters.h"

#include <memory>

#include "core/codec/ByteOrder.h"
#include "devices/shared/MeterWords.h"

namespace KoraMeters {

namespace {

constexpr int kInputs = 4;
constexpr int kOutputs = 8;
constexpr int kDeqBands = 2;
constexpr int kCompressorBits = 23;
constexpr int kBandBits = 24;

void Add(CParameterValueBatch& batch, int32_t deviceId, int32_t channel, int32_t object, int32_t band, int32_t level)
{
    batch.emplace_back(CParameterAddress(deviceId, channel, object, 0, band, 0), level);
}

} // namespace

std::optional<SDecoded> Decode(int32_t deviceId, const uint8_t* payload, uint32_t length, const SVisibility& visible)
{
    using namespace MeterWords;
    if (!payload || length < kMinPayload)
        return std::nullopt;
    // Has no bounds check: word 55 is the last one the length check covers, and word 56 needs its
    // own test.
    auto word = [payload](int n) { return GetU32LE(payload + 4 * n); };
    SDecoded out;
    out.batch = std::make_unique<CParameterValueBatch>();
    CParameterValueBatch& batch = *out.batch;
    // Four words per input: level, compressor reduction, two dynamic EQ bands. Input 2 uses words
    // 8 to 11.
    for (int c = 0; c < kInputs; ++c) {
        if (visible.levels)
            Add(batch, deviceId, c, ObjectNumber::Meter, 0, InputLevel(word(4 * c)));
        if (visible.inputReductions)
            Add(batch, deviceId, c, ObjectNumber::ThirdMeter, 0, SignedReduction(word(4 * c + 1), kCompressorBits));
        if (visible.deqChannel == c)
            for (int band = 0; band < kDeqBands; ++band)
                Add(batch, deviceId, c, ObjectNumber::DynamicEqMeter, band,
                    SignedReduction(word(4 * c + 2 + band), kBandBits));
    }
    // Words 16-23 carry nothing the program shows.
    if (visible.levels) {
        for (int o = 0; o < kOutputs; ++o)
            Add(batch, deviceId, kInputs + o, ObjectNumber::SecondMeter, 0, Reduction(word(24 + o), kBandBits));
        for (int o = 0; o < kOutputs; ++o)
            Add(batch, deviceId, kInputs + o, ObjectNumber::Meter, 0, OutputLevel(word(32 + o)));
    }
    // From word 40 each output has two words: channel 11 is output 7, so words 54 and 55. A
    // deqChannel of -1 gives -5 here and adds nothing.
    const int deqOutput = visible.deqChannel - kInputs;
    if (deqOutput >= 0 && deqOutput < kOutputs)
        for (int band = 0; band < kDeqBands; ++band)
            Add(batch, deviceId, visible.deqChannel, ObjectNumber::DynamicEqMeter, band,
                SignedReduction(word(40 + 2 * deqOutput + band), kBandBits));
    if (length >= kErrorCountPayload)
        out.errorCount = static_cast<int32_t>(word(56));
    // With nothing visible the batch is empty but not null.
    return out;
}

} // namespace KoraMeters
