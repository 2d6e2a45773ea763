/*
 * Decodes the raw block of one channel into a list of addressed parameter values. The channel and
 * length are checked first; then a builder reads little-endian words and single bytes at fixed
 * offsets and appends a value for each. On the output side the offsets after the matrix shift by
 * 16 bytes per input, so the model's input count must be right. The list keeps the order of the
 * appending calls, which is not always the byte order.
 */
#include "devices/loma/LomaChannelBlocks.h"

#include "core/codec/ByteOrder.h"
#include "devices/loma/LomaModels.h"

namespace LomaChannelBlocks {

namespace {

constexpr int32_t kOnOff = ValueKind::OnOff;
constexpr int32_t kEnum = ValueKind::Enumeration;
constexpr int32_t kFrequency = ValueKind::Frequency;
constexpr int32_t kQ = ValueKind::Q;
constexpr int32_t kDelay = ValueKind::Delay;
constexpr int32_t kTime = ValueKind::Time;
constexpr int32_t kRatio = ValueKind::Ratio;

// Appends the records of one block; the caller checked its size.
class CBuilder
{
public:
    // Keeps the payload pointer without copying, so the buffer must outlive the builder.
    CBuilder(int32_t deviceId, int32_t channel, const uint8_t* payload) :
        m_device(deviceId), m_channel(channel), m_payload(payload)
    {
    }

    int32_t Word(uint32_t offset) const { return GetI32LE(m_payload + offset); }
    uint8_t Byte(uint32_t offset) const { return m_payload[offset]; }

    // Passes no kind, leaving the value with the default one; Number is for values that need a
    // kind named.
    void Level(int32_t object, int32_t parameter, int32_t index, int32_t level, int32_t sub = 0)
    {
        m_values.emplace_back(Address(object, parameter, index, sub), level);
    }
    void Number(int32_t object, int32_t parameter, int32_t index, int32_t value, int32_t kind, int32_t sub = 0)
    {
        m_values.emplace_back(Address(object, parameter, index, sub), value, kind);
    }
    // Bit 0 goes to parameter 1 and bit 1 to parameter 2, so a byte of 3 sets both. Higher bits
    // are ignored.
    void Flags(uint8_t flags)
    {
        Number(ObjectNumber::Gain, 1, 0, flags & 1, kOnOff);
        Number(ObjectNumber::Gain, 2, 0, (flags >> 1) & 1, kOnOff);
    }
    // 20 bytes: type, frequency, gain, Q, bypass byte, lock byte on outputs.
    void Band(uint32_t at, int32_t band, bool withLock)
    {
        // The lock value enters the list ahead of the band's other values, although its byte lies
        // behind theirs.
        if (withLock)
            Number(ObjectNumber::Filter, 6, band, Byte(at + 17), kEnum);
        Number(ObjectNumber::Filter, 4, band, Word(at), kEnum);
        Number(ObjectNumber::Filter, 2, band, Word(at + 4), kFrequency);
        Level(ObjectNumber::Filter, 1, band, Word(at + 8));
        Number(ObjectNumber::Filter, 3, band, Word(at + 12), kQ);
        Number(ObjectNumber::Filter, 5, band, Byte(at + 16), kOnOff);
    }
    // 12 bytes: type, frequency, bypass byte, lock byte on outputs.
    void Crossover(uint32_t at, int32_t band, bool withLock)
    {
        // Same parameter numbers and lock-first order as a full band, but with no gain or Q, which
        // moves the bypass and lock bytes to 8 and 9.
        if (withLock)
            Number(ObjectNumber::Filter, 6, band, Byte(at + 9), kEnum);
        Number(ObjectNumber::Filter, 4, band, Word(at), kEnum);
        Number(ObjectNumber::Filter, 2, band, Word(at + 4), kFrequency);
        Number(ObjectNumber::Filter, 5, band, Byte(at + 8), kOnOff);
    }

    // Moves the list out, so it is called once, after the last value is appended.
    std::vector<CParameterValue> Take() { return std::move(m_values); }

private:
    CParameterAddress Address(int32_t object, int32_t parameter, int32_t index, int32_t sub) const
    {
        return {m_device, m_channel, object, parameter, index, sub};
    }

    int32_t m_device;
    int32_t m_channel;
    const uint8_t* m_payload;
    std::vector<CParameterValue> m_values;
};

void InputBlock(CBuilder& b, int32_t inputReference)
{
    b.Level(ObjectNumber::Gain, 0, 0, b.Word(0));
    b.Flags(b.Byte(12));
    // Band 0 starts at 16 and band 5 at 116, ending at 136 where the crossover filter begins. That
    // filter is addressed as band 6, right after the others.
    for (int band = 0; band < 6; ++band)
        b.Band(16 + 20 * band, band, false);
    b.Crossover(136, 6, false);
    // The block holds this level relative to the model's reference: a reference of 2000 and a word
    // of -500 give 1500. The level at 160 is taken as it stands.
    b.Level(ObjectNumber::Compressor, 0, 0, inputReference + b.Word(148));
    b.Number(ObjectNumber::Compressor, 2, 0, b.Word(152), kTime);
    b.Number(ObjectNumber::Compressor, 3, 0, b.Word(156), kTime);
    b.Level(ObjectNumber::Compressor, 4, 0, b.Word(160));
    b.Number(ObjectNumber::Compressor, 1, 0, b.Word(164), kRatio);
    // Bytes 168 to 259 are passed over and produce no values.
    b.Number(ObjectNumber::Delay, 0, 0, b.Word(260), kDelay);
}

void OutputBlock(CBuilder& b, int32_t deviceId, int inputs, int32_t outputReference)
{
    b.Level(ObjectNumber::Gain, 0, 0, b.Word(0));
    b.Flags(b.Byte(12));
    b.Number(ObjectNumber::Gain, 6, 0, b.Byte(13), kEnum);
    for (int j = 0; j < inputs; ++j) {
        // Each input has a 16-byte entry: input 1 starts at 32, with its level there and its two
        // bytes at 44 and 45.
        const uint32_t at = 16 + 16 * static_cast<uint32_t>(j);
        // The index field carries the device id; the sub names the input.
        b.Number(ObjectNumber::Matrix, 6, deviceId, b.Byte(at + 13), kEnum, j);
        b.Level(ObjectNumber::Matrix, 0, deviceId, b.Word(at), j);
        // Any nonzero byte counts as on and is reduced to 1.
        b.Number(ObjectNumber::Matrix, 1, deviceId, b.Byte(at + 12) != 0 ? 1 : 0, kOnOff, j);
    }
    // With two inputs the bands start at 48, and the eight of them end at 208.
    const uint32_t bands = 16 + 16 * static_cast<uint32_t>(inputs);
    for (int band = 0; band < 8; ++band)
        b.Band(bands + 20 * band, band, true);
    // 176 is the 16 bytes of gain plus eight bands of 20; with two inputs x is 208, exactly where
    // the bands end.
    const uint32_t x = 176 + 16 * static_cast<uint32_t>(inputs);
    b.Crossover(x, 8, true);
    b.Crossover(x + 12, 9, true);
    // The two crossover filters fill x to x + 23, and the bytes from there to x + 111 yield no
    // values. With two inputs the limiter is at 320 and the delay at 348.
    const uint32_t limiter = x + 112;
    b.Number(ObjectNumber::Limiter, 7, 0, b.Byte(limiter + 24), kEnum);
    b.Number(ObjectNumber::Limiter, 5, 0, b.Word(limiter + 20), kOnOff);
    // Only this limiter level is relative to the output reference; the one at limiter + 12 is used
    // unchanged.
    b.Level(ObjectNumber::Limiter, 0, 0, outputReference + b.Word(limiter));
    b.Number(ObjectNumber::Limiter, 1, 0, b.Word(limiter + 4), kTime);
    b.Number(ObjectNumber::Limiter, 2, 0, b.Word(limiter + 8), kEnum);
    b.Level(ObjectNumber::Limiter, 3, 0, b.Word(limiter + 12));
    b.Number(ObjectNumber::Limiter, 4, 0, b.Word(limiter + 16), kEnum);
    const uint32_t delay = x + 140;
    b.Number(ObjectNumber::Delay, 0, 0, b.Word(delay), kDelay);
    b.Number(ObjectNumber::Delay, 2, 0, b.Byte(delay + 8), kEnum);
}

} // namespace

// Channels count inputs first: with two inputs and four outputs, channel 2 is the first output and
// channel 6 is refused. A refusal gives no value at all rather than an empty list.
std::optional<std::vector<CParameterValue>> Decode(int32_t deviceId, int32_t channel, const SLomaModel& model,
                                                   const uint8_t* payload, uint32_t length)
{
    if (channel < 0 || channel >= model.inputs + model.outputs || !payload)
        return std::nullopt;
    const bool input = channel < model.inputs;
    // Checked before any read, since the builder does not test its offsets; a longer payload is
    // accepted. The one-argument OutputBlock gives the required size and is a different overload
    // from the four-argument decoder above.
    if (length < (input ? kInputBlock : OutputBlock(model.inputs)))
        return std::nullopt;
    CBuilder b(deviceId, channel, payload);
    if (input)
        InputBlock(b, model.inputReferenceLevel);
    else
        OutputBlock(b, deviceId, model.inputs, model.outputReferenceLevel);
    return b.Take();
}

} // namespace LomaChannelBlocks
