/*
 * Decodes little-endian payloads into a list of addressed parameter values and applies none of
 * them. Both entry points check the selector and the length first, then walk a pointer through a
 * fixed layout while CValues appends to the result. A rejected payload gives an empty list.
 * Settings blocks and channel frames pack the same objects differently, so their offsets cannot be
 * shared, but filters, limiters and output gains end in common helpers.
 */
#include "devices/quenta/QuentaReceivedValues.h"

#include "core/codec/ByteOrder.h"
#include "core/system/DSPDevice.h"
#include "devices/quenta/QuentaBlockCodec.h"
#include "devices/quenta/QuentaObjectMap.h"

namespace QuentaReceivedValues {

namespace {

constexpr int kOutputs = 16;
constexpr int kInputs = 16;
constexpr int kBands = 16;
// The crossover sides continue the band numbering after bands 0-15, so "band < kBands" tells an EQ
// band from a side.
constexpr int kHighPass = 16;
constexpr int kLowPass = 17;
constexpr int kOutputsPerBlock = 4;
// The lock's parameter number depends on the object: 6 for gains and filters, 7 for the limiter,
// whose own values use 0-5, and 2 for the delay.
constexpr int32_t kLock = 6;
constexpr int32_t kLimiterLock = 7;

// Appends values of one channel's objects in the order they are applied.
class CValues
{
public:
    CValues(int32_t deviceId, std::vector<CParameterValue>& out) : m_id(deviceId), m_out(out) {}

    void Add(int32_t channel, int32_t object, int32_t parameter, int32_t number, int32_t kind, int32_t band = 0,
             int32_t sub = 0)
    {
        const CParameterAddress a(m_id, channel, object, parameter, band, sub);
        m_out.push_back(kind == ValueKind::Level ? CParameterValue(a, number) : CParameterValue(a, number, kind));
    }

    // type, frequency, gain, Q, bypass (a band) or type, frequency, bypass (a crossover side).
    void Filter(int32_t channel, int32_t band, int32_t type, int32_t frequency, int32_t gain, int32_t q,
                int32_t bypass)
    {
        Add(channel, ObjectNumber::Filter, 4, type, ValueKind::Enumeration, band);
        Add(channel, ObjectNumber::Filter, 2, frequency, ValueKind::Frequency, band);
        // A crossover side has no gain or Q; the zeros its callers pass are dropped here.
        if (band < kBands) {
            Add(channel, ObjectNumber::Filter, 1, gain, ValueKind::Level, band);
            Add(channel, ObjectNumber::Filter, 3, q, ValueKind::Q, band);
        }
        Add(channel, ObjectNumber::Filter, 5, bypass != 0 ? 1 : 0, ValueKind::OnOff, band);
    }

    // The limiter block {threshold - reference, attack, A, knee, B, mode}, mode first.
    void Limiter(int32_t channel, const uint8_t* p)
    {
        Add(channel, ObjectNumber::Limiter, 5, GetI32LE(p + 20), ValueKind::OnOff);
        // The threshold travels relative to full scale and is made absolute here: a received -30
        // with a full-scale level of 180 would give 150.
        Add(channel, ObjectNumber::Limiter, 0, GetI32LE(p) + CDSPDevice::GetDefaultFullScaleLevel(),
            ValueKind::Level);
        Add(channel, ObjectNumber::Limiter, 1, GetI32LE(p + 4), ValueKind::Time);
        Add(channel, ObjectNumber::Limiter, 2, GetI32LE(p + 8), ValueKind::Enumeration);
        Add(channel, ObjectNumber::Limiter, 3, GetI32LE(p + 12), ValueKind::Level);
        Add(channel, ObjectNumber::Limiter, 4, GetI32LE(p + 16), ValueKind::Enumeration);
    }

    // Gain A's lock, gain, mute and polarity from a 16-byte gain block.
    void OutputGain(int32_t channel, const uint8_t* p, bool withLock)
    {
        // The lock is byte 13, one past the 13 bytes that a single gain frame must have, so that
        // caller passes false.
        if (withLock)
            Add(channel, ObjectNumber::Gain, kLock, p[13], ValueKind::Enumeration);
        Add(channel, ObjectNumber::Gain, 0, GetI32LE(p), ValueKind::Level);
        // Bit 0 is the mute and bit 1 the polarity: 0x2 means inverted but not muted, 0x3 both.
        Add(channel, ObjectNumber::Gain, 1, p[12] & 0x1, ValueKind::OnOff);
        Add(channel, ObjectNumber::Gain, 2, (p[12] >> 1) & 0x1, ValueKind::OnOff);
    }

private:
    int32_t m_id;
    std::vector<CParameterValue>& m_out;
};

// One output of blocks 6-9: 16 filter blocks, the crossover record, gain B,
// gain A, the limiter.
void OutputOfBlock(CValues& v, int32_t o, const uint8_t* p)
{
    // Each 16-byte record holds frequency, gain and Q as words, then type, bypass and lock as
    // bytes 12, 13 and 14.
    for (int32_t b = 0; b < kBands; ++b, p += 16) {
        v.Add(o, ObjectNumber::Filter, kLock, p[14], ValueKind::Enumeration, b);
        v.Filter(o, b, p[12], GetI32LE(p), GetI32LE(p + 4), GetI32LE(p + 8), p[13]);
    }
    // A side takes 8 bytes: the frequency word, then type, bypass and lock at 4, 5 and 6.
    for (int32_t side : {kHighPass, kLowPass}) {
        v.Add(o, ObjectNumber::Filter, kLock, p[6], ValueKind::Enumeration, side);
        v.Filter(o, side, p[4], GetI32LE(p), 0, 0, p[5]);
        p += 8;
    }
    v.Add(o, QuentaObjectMap::kOffsetGain, kLock, p[13], ValueKind::Enumeration);
    v.Add(o, QuentaObjectMap::kOffsetGain, 0, GetI32LE(p), ValueKind::Level);
    p += 16;
    v.OutputGain(o, p, true);
    p += 16;
    // The lock follows the limiter's six words, at byte 24. The parts add up to 256 + 16 + 16 + 16
    // + 28 = 332 bytes, the step by which the caller moves to the next output.
    v.Add(o, ObjectNumber::Limiter, kLimiterLock, p[24], ValueKind::Enumeration);
    v.Limiter(o, p);
}

} // namespace

std::vector<CParameterValue> FromCurrentBlock(int32_t deviceId, uint32_t block, const uint8_t* data,
                                              uint32_t length)
{
    std::vector<CParameterValue> out;
    // The block test must come first, because the number then indexes the size table. Longer data
    // is accepted and its surplus ignored.
    if (!CQuentaBlockCodec::IsBlock(block) || !data || length < CQuentaBlockCodec::kBlockDataSize[block])
        return out;
    CValues v(deviceId, out);
    const uint8_t* p = data;
    if (block == 0) {
        for (int32_t o = 0; o < kOutputs; ++o, p += 12) {
            v.Add(o, ObjectNumber::Delay, 2, p[8], ValueKind::Enumeration);
            v.Add(o, ObjectNumber::Delay, 0, GetI32LE(p), ValueKind::Delay);
        }
    } else if (block == 1) {
        for (int32_t i = 0; i < kInputs; ++i, p += 16)
            v.Add(i, QuentaObjectMap::kInputGain, 0, GetI32LE(p), ValueKind::Level);
    } else if (block <= 5) {
        // Blocks 2-5 carry four outputs each: block 3 starts at output (3 - 2) * 4 = 4 and covers
        // 4-7, with 16 inputs for each output.
        const int32_t first = static_cast<int32_t>(block - 2) * kOutputsPerBlock;
        for (int32_t o = first; o < first + kOutputsPerBlock; ++o)
            for (int32_t i = 0; i < kInputs; ++i, p += 16) {
                // A cross point's address carries the device id in the band place and the input
                // number in the sub place.
                v.Add(o, QuentaObjectMap::kCrossPoint, 0, GetI32LE(p), ValueKind::Level, deviceId, i);
                v.Add(o, QuentaObjectMap::kCrossPoint, 1, p[12] != 0 ? 1 : 0, ValueKind::OnOff, deviceId, i);
            }
    } else {
        // The same division from block 6 on: block 8 covers outputs 8-11.
        const int32_t first = static_cast<int32_t>(block - 6) * kOutputsPerBlock;
        for (int32_t o = first; o < first + kOutputsPerBlock; ++o, p += 332)
            OutputOfBlock(v, o, p);
    }
    return out;
}

std::vector<CParameterValue> FromChannelFrame(int32_t deviceId, int32_t channel, int32_t index, int32_t command,
                                              const uint8_t* payload, uint32_t length)
{
    std::vector<CParameterValue> out;
    if (channel < 0 || channel >= kOutputs || !payload)
        return out;
    CValues v(deviceId, out);
    const uint8_t* p = payload;
    switch (index) {
    case ObjectNumber::Gain:
        if (length >= kGainFrameSize)
            v.OutputGain(channel, p, false);
        break;
    case ObjectNumber::Delay:
        if (length >= kDelayFrameSize)
            v.Add(channel, ObjectNumber::Delay, 0, GetI32LE(p), ValueKind::Delay);
        break;
    case ObjectNumber::Filter: {
        // The band number must be readable before it can choose the length to demand: 21 bytes for
        // an EQ band, 13 for a crossover side. A 13-byte frame is thus enough for band 16 but
        // gives nothing for band 3.
        if (length < 4)
            break;
        const int32_t band = GetI32LE(p);
        if (band >= 0 && band < kBands && length >= kFilterFrameSize)
            v.Filter(channel, band, GetI32LE(p + 4), GetI32LE(p + 8), GetI32LE(p + 12), GetI32LE(p + 16), p[20]);
        else if ((band == kHighPass || band == kLowPass) && length >= kCrossoverFrameSize)
            v.Filter(channel, band, GetI32LE(p + 4), GetI32LE(p + 8), 0, 0, p[12]);
        break;
    }
    case ObjectNumber::Limiter:
        if (length >= kLimiterFrameSize)
            v.Limiter(channel, p);
        break;
    case -1: {
        // Only this index looks at the command; the single-object frames are told apart by index
        // alone.
        if (command != 104 || length < kOutputFrameSize)
            break;
        // The type is a full word at the front here, so a band takes 20 bytes, not 16, with bypass
        // and lock at 16 and 17.
        for (int32_t b = 0; b < kBands; ++b, p += 20) {
            v.Add(channel, ObjectNumber::Filter, kLock, p[17], ValueKind::Enumeration, b);
            v.Filter(channel, b, GetI32LE(p), GetI32LE(p + 4), GetI32LE(p + 8), GetI32LE(p + 12), p[16]);
        }
        for (int32_t side : {kHighPass, kLowPass}) {
            v.Add(channel, ObjectNumber::Filter, kLock, p[9], ValueKind::Enumeration, side);
            v.Filter(channel, side, GetI32LE(p), GetI32LE(p + 4), 0, 0, p[8]);
            p += 12;
        }
        v.OutputGain(channel, p, true);
        p += 16;
        v.Add(channel, ObjectNumber::Limiter, kLimiterLock, p[24], ValueKind::Enumeration);
        v.Limiter(channel, p);
        p += 28;
        // The delay stands at 320 + 24 + 16 + 28 = 388; the frame's last 8 bytes are not read.
        v.Add(channel, ObjectNumber::Delay, 0, GetI32LE(p), ValueKind::Delay);
        break;
    }
    default:
        break;
    }
    return out;
}

} // namespace QuentaReceivedValues
