#pragma once
// The value records of a 4x8 processor's channel frame, appended in the
// order they are applied: the pieces both generations' records share.
#include <cstdint>

#include "core/codec/ByteOrder.h"
#include "core/codec/ParameterValue.h"
#include "devices/proc4x8/ChannelFrames4x8.h"

namespace ChannelFrames4x8 {

inline constexpr int32_t kOnOff = ValueKind::OnOff;
inline constexpr int32_t kEnum = ValueKind::Enumeration;
inline constexpr int32_t kFrequency = ValueKind::Frequency;
inline constexpr int32_t kQ = ValueKind::Q;
inline constexpr int32_t kDelay = ValueKind::Delay;
inline constexpr int32_t kTime = ValueKind::Time;
inline constexpr int32_t kRatio = ValueKind::Ratio;
inline constexpr uint32_t kDeqTopBits = 0xF0000000;


// Appends the records of one frame; the caller checked the payload's size.
class CBuilder
{
public:
    CBuilder(int32_t deviceId, int32_t channel, const uint8_t* payload, SChannelFrame4x8& out)
        : m_device(deviceId), m_channel(channel), m_payload(payload), m_out(out)
    {
    }

    int32_t Word(uint32_t offset) const { return GetI32LE(m_payload + offset); }
    uint8_t Byte(uint32_t offset) const { return m_payload[offset]; }

    void Level(int32_t object, int32_t parameter, int32_t band, int32_t level, int32_t sub = 0)
    {
        m_out.values.emplace_back(Address(object, parameter, band, sub), level);
    }
    void Number(int32_t object, int32_t parameter, int32_t band, int32_t value, int32_t kind, int32_t sub = 0)
    {
        m_out.values.emplace_back(Address(object, parameter, band, sub), value, kind);
    }
    void Flags(uint8_t flags)
    {
        Number(ObjectNumber::Gain, 1, 0, flags & 1, kOnOff);
        Number(ObjectNumber::Gain, 2, 0, (flags >> 1) & 1, kOnOff);
    }
    // A parametric band of 20 bytes: type, frequency, gain, Q, bypass byte.
    void ParametricBand(uint32_t at, int32_t band, bool bypassIsByte)
    {
        Number(ObjectNumber::Filter, 4, band, Word(at), kEnum);
        Number(ObjectNumber::Filter, 2, band, Word(at + 4), kFrequency);
        Level(ObjectNumber::Filter, 1, band, Word(at + 8));
        Number(ObjectNumber::Filter, 3, band, Word(at + 12), kQ);
        Number(ObjectNumber::Filter, 5, band, bypassIsByte ? Byte(at + 16) : Word(at + 16), kOnOff);
    }
    // A crossover side of 12 bytes: type, frequency, bypass byte.
    void CrossoverBand(uint32_t at, int32_t band)
    {
        Number(ObjectNumber::Filter, 4, band, Word(at), kEnum);
        Number(ObjectNumber::Filter, 2, band, Word(at + 4), kFrequency);
        Number(ObjectNumber::Filter, 5, band, Byte(at + 8), kOnOff);
    }
    // Mode first: the limiter's ranges follow it.
    void Limiter(uint32_t at, int32_t reference)
    {
        Number(ObjectNumber::Limiter, 5, 0, Word(at + 20), kOnOff);
        Level(ObjectNumber::Limiter, 0, 0, Word(at) + reference);
        Number(ObjectNumber::Limiter, 1, 0, Word(at + 4), kTime);
        Number(ObjectNumber::Limiter, 2, 0, Word(at + 8), kEnum);
        Level(ObjectNumber::Limiter, 3, 0, Word(at + 12));
        Number(ObjectNumber::Limiter, 4, 0, Word(at + 16), kEnum);
    }

private:
    CParameterAddress Address(int32_t object, int32_t parameter, int32_t band, int32_t sub) const
    {
        return {m_device, m_channel, object, parameter, band, sub};
    }

    int32_t m_device;
    int32_t m_channel;
    const uint8_t* m_payload;
    SChannelFrame4x8& m_out;
};

// How a generation lays out its single-object replies (index = the object):
// the parametric bands of each side, the last of them followed by the
// crossover filters; the bypass of a band as a byte or a word.
struct SSingleObjectRule {
    int32_t inputBands;
    int32_t outputBands;
    bool bandBypassIsByte;
    int32_t limiterReference;
};

// The bytes each single object's table reads; false for an object, band or
// length the table does not hold.
inline bool DecodeSingleObject(CBuilder& in, bool input, int32_t index, uint32_t length, const SSingleObjectRule& rule)
{
    switch (index) {
    case ObjectNumber::Gain:
        if (length < 13)
            return false;
        in.Level(ObjectNumber::Gain, 0, 0, in.Word(0));
        in.Flags(in.Byte(12));
        return true;
    case ObjectNumber::Delay:
        if (length < 4)
            return false;
        in.Number(ObjectNumber::Delay, 0, 0, in.Word(0), kDelay);
        return true;
    case ObjectNumber::Filter: {
        if (length < 4)
            return false;
        const int32_t band = in.Word(0);
        const int32_t parametric = input ? rule.inputBands : rule.outputBands;
        if (band >= 0 && band < parametric) {
            if (length < (rule.bandBypassIsByte ? 21u : 24u))
                return false;
            in.ParametricBand(4, band, rule.bandBypassIsByte);
            return true;
        }
        if (band == parametric || (!input && band == parametric + 1)) {
            if (length < 13)
                return false;
            in.CrossoverBand(4, band);
            return true;
        }
        return false;
    }
    case ObjectNumber::Limiter:
        if (input || length < 24)
            return false;
        in.Limiter(0, rule.limiterReference);
        return true;
    default:
        return false;
    }
}

} // namespace ChannelFrames4x8
