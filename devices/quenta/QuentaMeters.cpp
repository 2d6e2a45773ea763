/*
 * Turns one raw meters frame into a batch of addressed parameter values and two optional status
 * words. Decode walks the level words in frame order, and a small table tells it which meter
 * object and which conversion each run of four words gets. Too short a frame gives no result at
 * all, while hidden levels give a result with an empty batch.
 */
#include "devices/quenta/QuentaMeters.h"

#include "core/codec/ByteOrder.h"
#include "core/codec/ParameterAddress.h"
#include "devices/shared/MeterWords.h"

namespace QuentaMeters {

namespace {

constexpr int kGroups = 4;
constexpr int kOutputsPerGroup = 4;
constexpr int kSecondMeterBits = 24;

// Word w of a group of eight: the first four the second meters of the
// group's outputs, the last four their output meters.
struct SWord {
    int32_t object;
    int32_t (*convert)(uint32_t);
};
int32_t SecondLevel(uint32_t word)
{
    return MeterWords::Reduction(word, kSecondMeterBits);
}
// Row order is wire order: swapping the rows would file second meters as output meters.
constexpr SWord kGroupWords[2] = {{ObjectNumber::SecondMeter, &SecondLevel},
                                  {ObjectNumber::Meter, &MeterWords::OutputLevel}};

} // namespace

std::optional<SDecoded> Decode(int32_t deviceId, const uint8_t* payload, uint32_t length, bool levelsVisible)
{
    if (!payload || length < kMinPayload)
        return std::nullopt;
    SDecoded decoded;
    decoded.batch = std::make_unique<CParameterValueBatch>();
    if (levelsVisible) {
        decoded.batch->reserve(kGroups * std::size(kGroupWords) * kOutputsPerGroup);
        const uint8_t* p = payload;
        // The pointer runs on through all 32 words without a reset. Word 13, for example, is group
        // 1, second row, i = 1, and so the Meter of output 5.
        for (int g = 0; g < kGroups; ++g)
            for (const SWord& word : kGroupWords)
                for (int i = 0; i < kOutputsPerGroup; ++i, p += 4) {
                    const int32_t output = g * kOutputsPerGroup + i;
                    const CParameterAddress address(deviceId, output, word.object, 0, 0, 0);
                    decoded.batch->emplace_back(address, word.convert(GetU32LE(p)));
                }
    }
    if (length >= kErrorCountPayload)
        decoded.errorCount = GetU32LE(payload + 128);
    if (length >= kFireAlarmPayload)
        decoded.fireAlarmMute = GetU32LE(payload + 132);
    return decoded;
}

} // namespace QuentaMeters
