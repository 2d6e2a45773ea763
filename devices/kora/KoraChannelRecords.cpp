/*
 * Translates a channel's bytes from the device into a list of parameter values. Decode is the
 * entry: it takes either a whole channel record, marked by index -1, or a single object, which it
 * leaves to the shared decoder. A whole record is read at fixed offsets by InputRecord or
 * OutputRecord, and their helpers read the repeated bands and filters relative to a start offset.
 * Values are added through the builder to the frame Decode returns, so the order of the calls is
 * the order of the values.
 */
#include "devices/kora/KoraChannelRecords.h"

#include "core/codec/ProtocolCommands.h"
#include "devices/proc4x8/ChannelFrameBuilder4x8.h"

namespace KoraChannelRecords {

namespace {

using namespace ChannelFrames4x8;

constexpr int kInputs = 4;
constexpr int32_t kInputBands = 6;
constexpr int32_t kOutputBands = 8;
// The same parameter number carries the lock for filters and the output gain; limiter and delay
// use 7 and 2 instead.
constexpr int32_t kLockParameter = 6;
// Distance between two dynamic EQ images: in an output they start at 220 and 263, and the gain
// follows at 306.
constexpr uint32_t kDeqImage = 43;

// A band of 18 bytes: type, frequency, gain, Q, bypass byte, lock byte.
void Band(CBuilder& in, uint32_t at, int32_t band, bool withLock)
{
    in.ParametricBand(at, band, true);
    if (withLock)
        in.Number(ObjectNumber::Filter, kLockParameter, band, in.Byte(at + 17), kEnum);
}

// A crossover filter of 10 bytes: type, frequency, bypass byte, lock byte.
void Crossover(CBuilder& in, uint32_t at, int32_t band, bool withLock)
{
    // The lock is the last of the 10 bytes, after two words and the bypass byte.
    if (withLock)
        in.Number(ObjectNumber::Filter, kLockParameter, band, in.Byte(at + 9), kEnum);
    in.CrossoverBand(at, band);
}

void DeqBand(CBuilder& in, uint32_t at, int32_t band, int32_t reference)
{
    const int32_t deq = ObjectNumber::DynamicEq;
    in.Number(deq, 4, band, in.Word(at), kEnum);
    in.Number(deq, 2, band, in.Word(at + 4), kFrequency);
    in.Level(deq, 1, band, in.Word(at + 8));
    in.Number(deq, 3, band, in.Word(at + 12), kQ);
    in.Number(deq, 11, band, in.Byte(at + 16), kOnOff);
    // This level is sent relative to a reference, which is added here; the levels at 8 and 30 are
    // taken as they are.
    in.Level(deq, 5, band, in.Word(at + 18) + reference);
    in.Number(deq, 7, band, in.Word(at + 22), kTime);
    in.Number(deq, 8, band, in.Word(at + 26), kTime);
    in.Level(deq, 9, band, in.Word(at + 30));
    in.Number(deq, 6, band, in.Word(at + 34), kRatio);
    // One word carries two parameters: the low byte is parameter 10, and the bits under the top
    // mask become parameter 12 without being shifted down.
    const auto mode = static_cast<uint32_t>(in.Word(at + 38));
    in.Number(deq, 10, band, static_cast<int32_t>(mode & 0xFF), kEnum);
    in.Number(deq, 12, band, static_cast<int32_t>(mode & kDeqTopBits), kEnum);
}

// The lock bytes of an input record are not taken.
void InputRecord(CBuilder& in, int32_t reference)
{
    in.Level(ObjectNumber::Gain, 0, 0, in.Word(0));
    in.Flags(in.Byte(12));
    // Six bands of 18 bytes from 14 end at 122, where the compressor's first word stands.
    for (int32_t b = 0; b < kInputBands; ++b)
        Band(in, 14 + 18 * static_cast<uint32_t>(b), b, false);
    const int32_t comp = ObjectNumber::Compressor;
    in.Level(comp, 0, 0, in.Word(122) + reference);
    in.Number(comp, 2, 0, in.Word(126), kTime);
    in.Number(comp, 3, 0, in.Word(130), kTime);
    in.Level(comp, 4, 0, in.Word(134));
    in.Number(comp, 1, 0, in.Word(138), kRatio);
    in.Number(ObjectNumber::Delay, 0, 0, in.Word(143), kDelay);
    // The high-pass filter takes the band number after the parametric ones: 6, as those are 0 to
    // 5.
    Crossover(in, 152, kInputBands, false);
    for (int32_t d = 0; d < 2; ++d)
        DeqBand(in, 162 + kDeqImage * static_cast<uint32_t>(d), d, reference);
}

void OutputRecord(CBuilder& in, SChannelFrame4x8& out, const SReferences& references)
{
    // The two marks enclose the matrix values, so a reader of the frame can find them among the
    // rest. They hold only if nothing but matrix values is added in between.
    out.matrixBegin = out.values.size();
    for (int32_t i = 0; i < kInputs; ++i) {
        // One crosspoint takes 14 bytes, so four end at 56, where the bands begin.
        const uint32_t at = 14 * static_cast<uint32_t>(i);
        in.Level(ObjectNumber::Matrix, 0, 0, in.Word(at), i);
        in.Number(ObjectNumber::Matrix, 1, 0, in.Byte(at + 12) != 0 ? 1 : 0, kOnOff, i);
    }
    out.matrixEnd = out.values.size();
    for (int32_t b = 0; b < kOutputBands; ++b)
        Band(in, 56 + 18 * static_cast<uint32_t>(b), b, true);
    // Eight bands of 18 bytes from 56 end at 200. The two crossover filters follow as bands 8 and
    // 9, 10 bytes each.
    Crossover(in, 200, kOutputBands, true);
    Crossover(in, 210, kOutputBands + 1, true);
    for (int32_t d = 0; d < 2; ++d)
        DeqBand(in, 220 + kDeqImage * static_cast<uint32_t>(d), d, references.dynamics);
    in.Level(ObjectNumber::Gain, 0, 0, in.Word(306));
    in.Flags(in.Byte(318));
    in.Number(ObjectNumber::Gain, kLockParameter, 0, in.Byte(319), kEnum);
    in.Limiter(320, references.limiter);
    in.Number(ObjectNumber::Limiter, 7, 0, in.Byte(344), kEnum);
    in.Number(ObjectNumber::Delay, 0, 0, in.Word(345), kDelay);
    in.Number(ObjectNumber::Delay, 2, 0, in.Byte(353), kEnum);
}

} // namespace

std::optional<SChannelFrame4x8> Decode(int32_t deviceId, int channels, int32_t target, int32_t index,
                                      int32_t command, const uint8_t* payload, uint32_t length,
                                      const SReferences& references)
{
    // A null payload is accepted only together with length 0.
    if (target < 0 || target >= channels || (length > 0 && !payload))
        return std::nullopt;
    // Targets count the inputs first: 0 to 3 are inputs, and 4 is the first output.
    const bool input = target < kInputs;
    SChannelFrame4x8 out;
    CBuilder in(deviceId, target, payload, out);
    if (index == -1) {
        // The record readers do not check lengths themselves, and the output one reads as far as
        // byte 353, so the full record must be present before either is called.
        if (command != Command::DeviceInfo || length < (input ? kInputRecord : kOutputRecord))
            return std::nullopt;
        out.dump = true;
        if (input)
            InputRecord(in, references.dynamics);
        else
            OutputRecord(in, out, references);
        return out;
    }
    const SSingleObjectRule rule{kInputBands, kOutputBands, true, references.limiter};
    if (!DecodeSingleObject(in, input, index, length, rule))
        return std::nullopt;
    return out;
}

} // namespace KoraChannelRecords
