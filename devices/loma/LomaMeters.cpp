/*
 * Turns a meters payload into a batch of level records. Decode checks the length once, then a
 * CReader walks the words in order and files each reading under its channel, object and band. The
 * reader has no bounds check of its own, so the order and number of its calls must match the size
 * that PayloadSize gives.
 */
#include "devices/loma/LomaMeters.h"

#include "core/codec/ByteOrder.h"
#include "devices/shared/MeterWords.h"

namespace LomaMeters {

namespace {

constexpr int kOutputs = 4;
constexpr int kSkippedWords = 4;
// The dynamics, dynamic EQ and gain-reduction readings against 2^24.
constexpr int kReductionBits = 24;

class CReader
{
public:
    CReader(int32_t deviceId, const uint8_t* payload) :
        m_device(deviceId), m_payload(payload), m_batch(std::make_unique<CParameterValueBatch>())
    {
    }

    // Each call moves on one word: the third reads bytes 8 to 11.
    uint32_t Next() { return GetU32LE(m_payload + 4 * m_word++); }
    void Skip(int words) { m_word += static_cast<uint32_t>(words); }
    void Add(int32_t channel, int32_t object, int32_t band, int32_t level)
    {
        m_batch->emplace_back(CParameterAddress(m_device, channel, object, 0, band, 0), level);
    }
    // Leaves the reader without a batch, so Add must not follow.
    std::unique_ptr<CParameterValueBatch> Take() { return std::move(m_batch); }

private:
    int32_t m_device;
    const uint8_t* m_payload;
    uint32_t m_word = 0;
    std::unique_ptr<CParameterValueBatch> m_batch;
};

} // namespace

std::unique_ptr<CParameterValueBatch> Decode(int32_t deviceId, int inputs, const uint8_t* payload, uint32_t length)
{
    // A negative count is refused first, because PayloadSize would convert it to a huge unsigned
    // number.
    if (inputs < 0 || !payload || length < PayloadSize(inputs))
        return nullptr;
    using namespace MeterWords;
    CReader r(deviceId, payload);
    for (int c = 0; c < inputs; ++c) {
        r.Add(c, ObjectNumber::Meter, 0, InputLevel(r.Next()));
        r.Add(c, ObjectNumber::ThirdMeter, 0, SignedReduction(r.Next(), kReductionBits));
        for (int band = 0; band < 2; ++band)
            r.Add(c, ObjectNumber::DynamicEqMeter, band, SignedReduction(r.Next(), kReductionBits));
    }
    // Outputs are numbered after the inputs: with 2 inputs, output 0 is channel 2.
    for (int o = 0; o < kOutputs; ++o)
        for (int band = 0; band < 2; ++band)
            r.Add(inputs + o, ObjectNumber::DynamicEqMeter, band, SignedReduction(r.Next(), kReductionBits));
    r.Skip(kSkippedWords);
    for (int o = 0; o < kOutputs; ++o)
        r.Add(inputs + o, ObjectNumber::SecondMeter, 0, Reduction(r.Next(), kReductionBits));
    for (int o = 0; o < kOutputs; ++o)
        r.Add(inputs + o, ObjectNumber::Meter, 0, OutputLevel(r.Next()));
    return r.Take();
}

} // namespace LomaMeters
