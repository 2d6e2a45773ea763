/*
 * Turns a channel's raw bytes into addressed value records. Decode() checks target, command and
 * length, then sends a whole dump to InputDump() or OutputDump() and a single block to
 * DecodeSingleObject(). All of them append through one CBuilder, which reads at fixed offsets
 * without checks of its own, so the length tests must come first. The records are applied in the
 * order they are appended, so reordering calls changes behaviour.
 */
#include "devices/proc4x8/ChannelFrames4x8.h"

#include "core/codec/ByteOrder.h"
#include "core/codec/ProtocolCommands.h"
#include "devices/proc4x8/ChannelFrameBuilder4x8.h"

namespace ChannelFrames4x8 {

namespace {

constexpr int kInputs = 4;
constexpr int kChannels = 12;

void InputDump(CBuilder& in, int32_t fullScale)
{
    in.Level(ObjectNumber::Gain, 0, 0, in.Word(0));
    in.Flags(in.Byte(12));
    // Thresholds arrive relative to full scale: a word of -300 with fullScale 2200 gives a level
    // of 1900.
    in.Level(ObjectNumber::Compressor, 0, 0, in.Word(16) + fullScale);
    in.Number(ObjectNumber::Compressor, 2, 0, in.Word(20), kTime);
    in.Number(ObjectNumber::Compressor, 3, 0, in.Word(24), kTime);
    in.Level(ObjectNumber::Compressor, 4, 0, in.Word(28));
    in.Number(ObjectNumber::Compressor, 1, 0, in.Word(32), kRatio);
    for (int32_t b = 0; b < 3; ++b) {
        // Bands start at 40, 84 and 128; the last ends at 172, where the parametric bands begin.
        const uint32_t at = 40 + 44 * static_cast<uint32_t>(b);
        const int32_t deq = ObjectNumber::DynamicEq;
        in.Number(deq, 4, b, in.Word(at), kEnum);
        in.Number(deq, 2, b, in.Word(at + 4), kFrequency);
        in.Level(deq, 1, b, in.Word(at + 8));
        in.Number(deq, 3, b, in.Word(at + 12), kQ);
        in.Number(deq, 11, b, in.Word(at + 16), kOnOff);
        in.Level(deq, 5, b, in.Word(at + 20) + fullScale);
        in.Number(deq, 7, b, in.Word(at + 24), kTime);
        in.Number(deq, 8, b, in.Word(at + 28), kTime);
        in.Level(deq, 9, b, in.Word(at + 32));
        in.Number(deq, 6, b, in.Word(at + 36), kRatio);
        // One word carries two values: 0x30000002 gives 2 for parameter 10 and 0x30000000 for
        // parameter 12, whose bits stay in place unshifted.
        const auto mode = static_cast<uint32_t>(in.Word(at + 40));
        in.Number(deq, 10, b, static_cast<int32_t>(mode & 0xFF), kEnum);
        in.Number(deq, 12, b, static_cast<int32_t>(mode & kDeqTopBits), kEnum);
    }
    for (int32_t b = 0; b < 8; ++b)
        in.ParametricBand(172 + 20 * static_cast<uint32_t>(b), b, true);
    // Eight bands of 20 bytes from 172 end at 332, and this filter takes the next band number, 8.
    in.CrossoverBand(332, 8);
    for (int32_t i = 0; i < 28; ++i)
        in.Level(ObjectNumber::GraphicEq, 0, i, in.Word(344 + 4 * static_cast<uint32_t>(i)));
    in.Number(ObjectNumber::GraphicEq, 1, 0, in.Byte(456), kOnOff);
    in.Number(ObjectNumber::Delay, 0, 0, in.Word(460), kDelay);
}

void OutputDump(CBuilder& in, SChannelFrame4x8& out)
{
    for (int32_t b = 0; b < 16; ++b) {
        const uint32_t at = 20 * static_cast<uint32_t>(b);
        // Byte 16 of a band is its bypass and byte 17 this separate value, so the bypass must be
        // read as a byte, not as a word.
        in.Number(ObjectNumber::Filter, 6, b, in.Byte(at + 17), kEnum);
        in.ParametricBand(at, b, true);
    }
    // The two crossover filters follow the 16 parametric bands as bands 16 and 17; the byte after
    // each one's bypass is taken first.
    in.Number(ObjectNumber::Filter, 6, 16, in.Byte(329), kEnum);
    in.CrossoverBand(320, 16);
    in.Number(ObjectNumber::Filter, 6, 17, in.Byte(341), kEnum);
    in.CrossoverBand(332, 17);
    in.Number(ObjectNumber::Gain, 6, 0, in.Byte(357), kEnum);
    in.Level(ObjectNumber::Gain, 0, 0, in.Word(344));
    in.Flags(in.Byte(356));
    in.Number(ObjectNumber::Limiter, 7, 0, in.Byte(384), kEnum);
    in.Limiter(360, kLimiterReference);
    // Marks the matrix records by index, which stays valid when the vector grows; four inputs with
    // two records each make a range of 8.
    out.matrixBegin = out.values.size();
    for (int32_t i = 0; i < kInputs; ++i) {
        // Cross-points start at 388, 404, 420 and 436, and the last ends at 452, where the delay
        // is read.
        const uint32_t at = 388 + 16 * static_cast<uint32_t>(i);
        in.Level(ObjectNumber::Matrix, 0, 0, in.Word(at), i);
        in.Number(ObjectNumber::Matrix, 1, 0, in.Byte(at + 12) != 0 ? 1 : 0, kOnOff, i);
    }
    out.matrixEnd = out.values.size();
    in.Number(ObjectNumber::Delay, 2, 0, in.Byte(460), kEnum);
    in.Number(ObjectNumber::Delay, 0, 0, in.Word(452), kDelay);
}

} // namespace

std::optional<SChannelFrame4x8> Decode(int32_t deviceId, int32_t target, int32_t index, int32_t command,
                                      const uint8_t* payload, uint32_t length, int32_t fullScale)
{
    // A null payload passes only with length 0, which the length checks further down then refuse
    // before a byte is read.
    if (target < 0 || target >= kChannels || (length > 0 && !payload))
        return std::nullopt;
    SChannelFrame4x8 out;
    // The builder keeps a reference to `out`, so its records land directly in the frame returned
    // below.
    CBuilder in(deviceId, target, payload, out);
    if (index == -1) {
        if (command != Command::DeviceInfo || length < kDumpPayload)
            return std::nullopt;
        out.dump = true;
        if (target < kInputs)
            InputDump(in, fullScale);
        else
            OutputDump(in, out);
        return out;
    }
    // Single replies hold a band's bypass as a word, unlike the dumps: 4 bytes of band number and
    // 20 of band need 24 bytes.
    constexpr SSingleObjectRule kRule{8, 16, false, kLimiterReference};
    // Only gain, delay, filter and, for outputs, limiter blocks are taken; any other index yields
    // nothing.
    if (!DecodeSingleObject(in, target < kInputs, index, length, kRule))
        return std::nullopt;
    return out;
}

} // namespace ChannelFrames4x8
