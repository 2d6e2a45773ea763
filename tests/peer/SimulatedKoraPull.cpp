// The simulated Kora's side of a pull, from the wire tables: the information
// record, the channel records of the current settings, the directory, the
// headers and the blocks.
#include <cstring>

#include "core/codec/ByteOrder.h"
#include "tests/peer/SimulatedKora.h"

namespace {

using KoraPeer::CModel;

constexpr int32_t kInformation = 104;
constexpr int32_t kDirectory = 118;
constexpr int32_t kHeaderRequest = 119;
constexpr int32_t kBlockRequest = 120;
constexpr uint32_t kInputRecord = 248;
constexpr uint32_t kOutputRecord = 354;
constexpr uint32_t kRecordOffset = 8; // the information record within its reply
// What the records carry thresholds against: the dynamics' reference and the
// model 201's limiter level.
constexpr int32_t kReference = 2200;
constexpr int32_t kDeqImage = 43;

// A record of fixed size that starts as zeros and is filled in by byte offset. Whatever no call
// writes stays zero, which is how the gaps between fields get their value. Offsets are not checked
// against the size, so a record's size has to cover its last field.
class CBytes
{
public:
    explicit CBytes(std::size_t size) : bytes(size, 0) {}
    void U32(std::size_t at, uint32_t v) { PutU32LE(bytes.data() + at, v); }
    void I32(std::size_t at, int32_t v) { U32(at, static_cast<uint32_t>(v)); }
    void U8(std::size_t at, uint8_t v) { bytes[at] = v; }
    void Band(std::size_t at, const KoraPeer::SFilter& f)
    {
        U32(at, f.type);
        U32(at + 4, f.frequency);
        I32(at + 8, f.gain);
        U32(at + 12, f.q);
        U8(at + 16, f.bypass);
        U8(at + 17, f.lock);
    }
    void Short(std::size_t at, const KoraPeer::SShortFilter& f)
    {
        U32(at, f.type);
        U32(at + 4, f.frequency);
        U8(at + 8, f.bypass);
        U8(at + 9, f.lock);
    }
    // Writes 42 bytes: byte 17 is skipped and stays zero, so the words from 18 on are unaligned.
    // The last word ends at 38 + 4 = 42, and the stride of 43 leaves one more zero byte before the
    // next band.
    void Deq(std::size_t at, const KoraPeer::SDeqBand& d)
    {
        U32(at, d.type);
        U32(at + 4, d.frequency);
        I32(at + 8, d.maxEffect);
        U32(at + 12, d.q);
        U8(at + 16, d.bypass);
        I32(at + 18, d.threshold - kReference);
        U32(at + 22, d.attack);
        U32(at + 26, d.release);
        I32(at + 30, d.level9);
        I32(at + 34, d.ratio);
        U32(at + 38, d.modeWord);
    }
    std::vector<uint8_t> bytes;
};

// The n-th little-endian word of the payload. A frame too short to hold it gives UINT32_MAX, so
// that the range checks of the callers turn it down like any other number out of range; n = 1
// needs at least 8 bytes.
uint32_t Word(const CFrameView& frame, uint32_t n)
{
    return frame.length >= 4 * (n + 1) ? GetU32LE(frame.payload + 4 * n) : UINT32_MAX;
}

CMessage Reply(const CFrameView& frame, const std::vector<uint8_t>& payload)
{
    return CMessage(frame.target, frame.index, frame.command, static_cast<uint32_t>(payload.size()), payload.data());
}

// The offsets chain without overlap: six bands of 18 from 14 end at 122, where the compressor
// begins, and two dynamic bands of 43 from 162 end at 248, the size of the record. A field that
// moves or grows shifts what follows it.
std::vector<uint8_t> InputRecord(const KoraPeer::SInput& in)
{
    CBytes b(kInputRecord);
    b.I32(0, in.gain.gain);
    b.U8(12, in.gain.flags);
    for (int k = 0; k < 6; ++k)
        b.Band(14 + 18 * k, in.bands[k]);
    // The model holds thresholds as absolute values and the record holds them relative to the
    // reference: 2000 in the model goes out as -200.
    b.I32(122, in.compressor.threshold - kReference);
    b.U32(126, in.compressor.attack);
    b.U32(130, in.compressor.release);
    b.I32(134, in.compressor.knee);
    b.I32(138, in.compressor.ratio);
    b.U32(143, in.delay.delay);
    b.Short(152, in.highPass);
    for (int d = 0; d < 2; ++d)
        b.Deq(162 + kDeqImage * d, in.deq[d]);
    return b.bytes;
}

// Four cross-points of 14 bytes end at 56, eight bands of 18 end at 200, the two short filters
// take 10 each, and the two dynamic bands run from 220 to 306. The delay's lock at 353 is the last
// byte of the 354.
std::vector<uint8_t> OutputRecord(const KoraPeer::SOutput& out)
{
    CBytes b(kOutputRecord);
    for (int i = 0; i < 4; ++i) {
        b.I32(14 * i, out.crossPoints[i].gain);
        // Only the lowest flag bit goes out for a cross-point, so flags of 3 read back as 1,
        // whereas the channel's own gain flags below are sent whole.
        b.U8(14 * i + 12, out.crossPoints[i].flags & 1);
    }
    for (int k = 0; k < 8; ++k)
        b.Band(56 + 18 * k, out.bands[k]);
    b.Short(200, out.highPass);
    b.Short(210, out.lowPass);
    for (int d = 0; d < 2; ++d)
        b.Deq(220 + kDeqImage * d, out.deq[d]);
    b.I32(306, out.gain.gain);
    b.U8(318, out.gain.flags);
    b.U8(319, out.gain.lock);
    b.I32(320, out.limiter.threshold - kReference);
    b.U32(324, out.limiter.attack);
    b.I32(328, out.limiter.multiplierA);
    b.I32(332, out.limiter.knee);
    b.I32(336, out.limiter.multiplierB);
    b.I32(340, out.limiter.mode);
    b.U8(344, out.limiter.lock);
    b.U32(345, out.delay.delay);
    b.U8(353, out.delay.lock);
    return b.bytes;
}

} // namespace

void CSimulatedKora::AnswerPull()
{
    // Wraps an answer so that it runs with the model locked for its whole length. The wrapper
    // holds its own reference to the state, and an answer must not take that lock again, since the
    // mutex is not recursive.
    auto handle = [this](int32_t command, std::function<std::vector<CMessage>(CModel&, const CFrameView&)> answer) {
        SetAnswer(command, [state = m_state, answer](const CFrameView& frame) {
            std::lock_guard guard(state->lock);
            return answer(state->model, frame);
        });
    };
    handle(kInformation, [this](CModel& model, const CFrameView& frame) {
        // Index -1 with a target of 0 to 11 asks for a channel: 0 to 3 are the inputs, 4 to 11 the
        // outputs, so target 6 is output 2. Any other combination falls through to the information
        // record. Entry 0 of the presets holds the current settings.
        if (frame.target >= 0 && frame.target < 12 && frame.index == -1) {
            const KoraPeer::SSettings& current = model.presets[0].settings;
            return std::vector<CMessage>{Reply(frame, frame.target < 4 ? InputRecord(current.inputs[frame.target])
                                                                      : OutputRecord(current.outputs[frame.target - 4]))};
        }
        const CMessage info = DeviceInfoReply();
        std::vector<uint8_t> payload(info.GetPayload(), info.GetPayload() + info.GetPayloadLength());
        // The name overwrites a 50-byte field at the start of the record. The field is cleared
        // first and at most 49 bytes are copied, so the text stays zero-terminated and no tail of
        // the former name shows. With an empty model name the base device's own name is kept.
        if (payload.size() >= kRecordOffset + 50 && !model.deviceName.empty()) {
            std::memset(payload.data() + kRecordOffset, 0, 50);
            std::memcpy(payload.data() + kRecordOffset, model.deviceName.data(),
                        std::min<std::size_t>(49, model.deviceName.size()));
        }
        return std::vector<CMessage>{Reply(frame, payload)};
    });
    handle(kDirectory, [](CModel& model, const CFrameView& frame) {
        CBytes b(4 + 100);
        b.U32(0, 100);
        // Stored slot n lives in entry n + 1, because entry 0 is the current settings. The flag
        // tells whether a header has been seen for it.
        for (int slot = 0; slot < KoraPeer::kStoredPresets; ++slot)
            b.U8(4 + slot, model.presets[slot + 1].headerSeen ? 1 : 0);
        return std::vector<CMessage>{Reply(frame, b.bytes)};
    });
    handle(kHeaderRequest, [](CModel& model, const CFrameView& frame) {
        const uint32_t number = Word(frame, 0);
        // The number indexes the presets directly, so 0 is the current settings and kStoredPresets
        // itself is still valid. A missing word arrives here as UINT32_MAX and gets the bare
        // acknowledgement.
        if (number > static_cast<uint32_t>(KoraPeer::kStoredPresets))
            return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
        CBytes b(8);
        b.U32(0, number);
        b.U32(4, 256);
        std::vector<uint8_t> payload = b.bytes;
        const std::vector<uint8_t> image = KoraPeer::EncodeHeader(model.presets[number].header);
        payload.insert(payload.end(), image.begin(), image.end());
        return std::vector<CMessage>{Reply(frame, payload)};
    });
    handle(kBlockRequest, [](CModel& model, const CFrameView& frame) {
        const uint32_t slot = Word(frame, 0);
        const uint32_t block = Word(frame, 1);
        // Unlike a header's number, the slot counts stored presets from zero: slot 0 here and
        // header number 1 mean the same preset. That is why the bound excludes kStoredPresets and
        // the lookup adds one.
        if (slot >= static_cast<uint32_t>(KoraPeer::kStoredPresets) || block > 3)
            return std::vector<CMessage>{CMessage::Acknowledgement(frame.target, frame.index, frame.command)};
        const std::vector<uint8_t> data = KoraPeer::EncodeBlock(static_cast<int>(block), model.presets[slot + 1].settings);
        CBytes b(12);
        b.U32(0, slot);
        b.U32(4, block);
        b.U32(8, static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> payload = b.bytes;
        payload.insert(payload.end(), data.begin(), data.end());
        return std::vector<CMessage>{Reply(frame, payload)};
    });
}
