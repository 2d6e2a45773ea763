/*
 * Turns one channel's read-back payload into an ordered list of parameter values. Decode checks
 * the channel, the index and the length, then a builder reads words and bytes at fixed offsets and
 * appends a record for each. Index -1 means a whole channel block; otherwise the index names one
 * object. Record order is part of the result, because a filter's type and a limiter's mode affect
 * the values after them. No device or settings are changed here.
 */
#include "devices/mirta/MirtaChannelFrames.h"

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "devices/mirta/MirtaSettings.h"

namespace MirtaChannelFrames {

namespace {

constexpr int kInputs = 8;
constexpr int kChannels = 16;
// Compressor and dynamic EQ thresholds arrive relative to this level: -1000 in the payload becomes
// 1200.
constexpr int32_t kDynamicsReference = 2200;
constexpr int32_t kOnOff = ValueKind::OnOff;
constexpr int32_t kEnum = ValueKind::Enumeration;
constexpr int32_t kFrequency = ValueKind::Frequency;
constexpr int32_t kQ = ValueKind::Q;
constexpr int32_t kTime = ValueKind::Time;
constexpr int32_t kRatio = ValueKind::Ratio;
constexpr uint32_t kDeqTopBits = 0xF0000000;
// The smallest single-object payloads. A filter frame starts with a 4-byte band number: 4 + 17
// bytes for a full band, 4 + 9 for a short one. Gain ends with its flags at byte 12, and the
// limiter is six words.
constexpr uint32_t kPeqFrame = 21;
constexpr uint32_t kShortFilterFrame = 13;
constexpr uint32_t kGainFrame = 13;
constexpr uint32_t kLimiterFrame = 24;

// Appends the records of one frame; the caller checked the payload's size.
class CBuilder
{
public:
    // Keeps the payload pointer and a reference to the frame, so both must outlive the builder.
    CBuilder(int32_t deviceId, int32_t channel, const uint8_t* payload, SMirtaChannelFrame& out)
        : m_device(deviceId), m_channel(channel), m_payload(payload), m_out(out)
    {
    }

    int32_t Word(uint32_t at) const { return GetI32LE(m_payload + at); }
    uint8_t Byte(uint32_t at) const { return m_payload[at]; }

    void Level(int32_t object, int32_t parameter, int32_t level, int32_t band = 0, int32_t sub = 0)
    {
        m_out.values.emplace_back(CParameterAddress(m_device, m_channel, object, parameter, band, sub), level);
    }
    void Number(int32_t object, int32_t parameter, int32_t value, int32_t kind, int32_t band = 0, int32_t sub = 0)
    {
        m_out.values.emplace_back(CParameterAddress(m_device, m_channel, object, parameter, band, sub), value, kind);
    }
    // Bit 0 becomes gain parameter 1 and bit 1 parameter 2, so flags of 2 give 0 and 1. Higher
    // bits are ignored.
    void Flags(uint8_t flags)
    {
        Number(ObjectNumber::Gain, 1, flags & 1, kOnOff);
        Number(ObjectNumber::Gain, 2, (flags >> 1) & 1, kOnOff);
    }
    // Type first: a new type resets the band's Q and may move its frequency.
    void Peq(uint32_t at, int32_t band)
    {
        Number(ObjectNumber::Filter, 4, Word(at), kEnum, band);
        Number(ObjectNumber::Filter, 2, Word(at + 4), kFrequency, band);
        Level(ObjectNumber::Filter, 1, Word(at + 8), band);
        Number(ObjectNumber::Filter, 3, Word(at + 12), kQ, band);
        Number(ObjectNumber::Filter, 5, Byte(at + 16), kOnOff, band);
    }
    void ShortFilter(uint32_t at, int32_t band)
    {
        Number(ObjectNumber::Filter, 4, Word(at), kEnum, band);
        Number(ObjectNumber::Filter, 2, Word(at + 4), kFrequency, band);
        Number(ObjectNumber::Filter, 5, Byte(at + 8), kOnOff, band);
    }
    void Lock(int32_t object, int32_t parameter, uint32_t at, int32_t band = 0)
    {
        Number(object, parameter, Byte(at), kEnum, band);
    }
    // Mode first: the limiter's ranges follow it.
    void Limiter(uint32_t at, int32_t reference)
    {
        // The mode is the last word of the limiter's data but the first record made.
        Number(ObjectNumber::Limiter, 5, Word(at + 20), kOnOff);
        // The threshold arrives relative to the caller's reference level; the level at byte 12 is
        // taken as it is.
        Level(ObjectNumber::Limiter, 0, Word(at) + reference);
        Number(ObjectNumber::Limiter, 1, Word(at + 4), kTime);
        Number(ObjectNumber::Limiter, 2, Word(at + 8), kEnum);
        Level(ObjectNumber::Limiter, 3, Word(at + 12));
        Number(ObjectNumber::Limiter, 4, Word(at + 16), kEnum);
    }
    void DynamicEqBand(uint32_t at, int32_t b)
    {
        constexpr int32_t o = ObjectNumber::DynamicEq;
        Number(o, 4, Word(at), kEnum, b);
        Number(o, 2, Word(at + 4), kFrequency, b);
        Level(o, 1, Word(at + 8), b);
        Number(o, 3, Word(at + 12), kQ, b);
        Number(o, 11, Byte(at + 16), kOnOff, b);
        Level(o, 5, Word(at + 20) + kDynamicsReference, b);
        Number(o, 7, Word(at + 24), kTime, b);
        Number(o, 8, Word(at + 28), kTime, b);
        Level(o, 9, Word(at + 32), b);
        Number(o, 6, Word(at + 36), kRatio, b);
        // One word holds two parameters: 0x10000002 gives 2 for parameter 10 and 0x10000000 for
        // parameter 12. The top bits stay in place, not shifted down.
        const auto mode = static_cast<uint32_t>(Word(at + 40));
        Number(o, 10, static_cast<int32_t>(mode & 0xFF), kEnum, b);
        Number(o, 12, static_cast<int32_t>(mode & kDeqTopBits), kEnum, b);
    }

    int32_t Device() const { return m_device; }

private:
    int32_t m_device;
    int32_t m_channel;
    const uint8_t* m_payload;
    SMirtaChannelFrame& m_out;
};

// The block is read up to byte 304: gain at 0, compressor at 16, two dynamic EQ bands at 40, eight
// filter bands at 128, a short filter at 288 and the delay at 300.
void InputBlock(CBuilder& b)
{
    b.Level(ObjectNumber::Gain, 0, b.Word(0));
    b.Flags(b.Byte(12));
    constexpr int32_t c = ObjectNumber::Compressor;
    b.Level(c, 0, b.Word(16) + kDynamicsReference);
    b.Number(c, 2, b.Word(20), kTime);
    b.Number(c, 3, b.Word(24), kTime);
    b.Level(c, 4, b.Word(28));
    b.Number(c, 1, b.Word(32), kRatio);
    // Bands are 44 bytes apart: the second starts at 84 and ends at 128, where the filters begin.
    for (int32_t band = 0; band < 2; ++band)
        b.DynamicEqBand(40 + 44 * static_cast<uint32_t>(band), band);
    for (int32_t k = 0; k < 8; ++k)
        b.Peq(128 + 20 * static_cast<uint32_t>(k), k);
    b.ShortFilter(288, 8);
    b.Number(ObjectNumber::Delay, 0, b.Word(300), ValueKind::Delay);
}

void OutputBlock(CBuilder& b, int32_t reference, SMirtaChannelFrame& out)
{
    // Filter records are 20 bytes apart with the lock at byte 17, so band 15 starts at 300 and has
    // its lock at 317. Here and below, a lock's record goes ahead of the values it belongs to.
    for (int32_t k = 0; k < 16; ++k) {
        const uint32_t at = 20 * static_cast<uint32_t>(k);
        b.Lock(ObjectNumber::Filter, 6, at + 17, k);
        b.Peq(at, k);
    }
    // A short filter's lock follows its on/off byte: 320 + 9, and 332 + 9 for band 17.
    b.Lock(ObjectNumber::Filter, 6, 329, 16);
    b.ShortFilter(320, 16);
    b.Lock(ObjectNumber::Filter, 6, 341, 17);
    b.ShortFilter(332, 17);
    b.Lock(ObjectNumber::Gain, 6, 357);
    b.Level(ObjectNumber::Gain, 0, b.Word(344));
    b.Flags(b.Byte(356));
    b.Lock(ObjectNumber::Limiter, 7, 384);
    b.Limiter(360, reference);
    // Begin and end bracket the cross-point records so they can be told from the rest. 115 records
    // come before them, so the range is 115 up to, but not including, 131.
    out.matrixBegin = out.values.size();
    for (int32_t i = 0; i < 8; ++i) {
        const uint32_t at = 388 + 16 * static_cast<uint32_t>(i);
        // The address carries the device id in its band place and the input in its sub place.
        // Input 7 starts at byte 500, with its on/off byte at 512.
        b.Level(ObjectNumber::Matrix, 0, b.Word(at), b.Device(), i);
        b.Number(ObjectNumber::Matrix, 1, b.Byte(at + 12) != 0 ? 1 : 0, kOnOff, b.Device(), i);
    }
    out.matrixEnd = out.values.size();
    b.Number(ObjectNumber::Delay, 0, b.Word(516), ValueKind::Delay);
}

} // namespace

std::optional<SMirtaChannelFrame> Decode(int32_t deviceId, int32_t target, int32_t index, int32_t command,
                                         const uint8_t* payload, uint32_t length, int32_t limiterReference)
{
    // Targets 0-7 are inputs and 8-15 outputs. A null payload passes only with length 0, which the
    // length checks below then refuse.
    if (target < 0 || target >= kChannels || (length > 0 && !payload))
        return std::nullopt;
    const bool input = target < kInputs;
    SMirtaChannelFrame out;
    CBuilder b(deviceId, target, payload, out);
    if (index == -1) {
        // A longer payload is accepted and its extra bytes are not read.
        if (command != Command::DeviceInfo || length < (input ? kInputBlock : kOutputBlock))
            return std::nullopt;
        out.block = true;
        if (input)
            InputBlock(b);
        else
            OutputBlock(b, limiterReference, out);
        return out;
    }
    switch (index) {
    case ObjectNumber::Gain:
        if (length < kGainFrame)
            return std::nullopt;
        b.Level(ObjectNumber::Gain, 0, b.Word(0));
        b.Flags(b.Byte(12));
        return out;
    case ObjectNumber::Delay:
        if (length < 4)
            return std::nullopt;
        b.Number(ObjectNumber::Delay, 0, b.Word(0), ValueKind::Delay);
        return out;
    case ObjectNumber::Filter: {
        if (length < 4)
            return std::nullopt;
        // The first word picks the band, so the filter's own data starts at byte 4.
        const int32_t band = b.Word(0);
        const int32_t peqBands = input ? CMirtaSettings::kInputBands : CMirtaSettings::kOutputBands;
        if (band >= 0 && band < peqBands) {
            if (length < kPeqFrame)
                return std::nullopt;
            b.Peq(4, band);
            return out;
        }
        // Short bands are 8 on an input, 16 and 17 on an output; other numbers are refused.
        const bool shortBand = input ? band == 8 : (band == 16 || band == 17);
        if (!shortBand || length < kShortFilterFrame)
            return std::nullopt;
        b.ShortFilter(4, band);
        return out;
    }
    case ObjectNumber::Limiter:
        // Only outputs have a limiter in these frames; an input's dynamics come in its whole
        // block.
        if (input || length < kLimiterFrame)
            return std::nullopt;
        b.Limiter(0, limiterReference);
        return out;
    default:
        return std::nullopt;
    }
}

} // namespace MirtaChannelFrames
