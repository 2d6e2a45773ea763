// The simulated Mirta's side of a pull, from the wire tables: the
// information record, the preset directory, headers, stored and current
// blocks, the GPIO bytes and the channel blocks of the current preset.
#include <algorithm>
#include <cstring>

#include "core/codec/ByteOrder.h"
#include "tests/peer/SimulatedMirta.h"

namespace {

using MirtaPeer::CModel;
using MirtaPeer::SPreset;

// Command numbers of the requests and notices served below; the reply sizes end where the last
// field written ends, 300 + 4 for an input and 516 + 4 for an output.
constexpr int32_t kInformation = 104;
constexpr int32_t kDirectory = 118;
constexpr int32_t kHeaderRequest = 119;
constexpr int32_t kBlockRequest = 120;
constexpr int32_t kLockWord = 131;
constexpr int32_t kChanged = 132;
constexpr int32_t kCurrentBlock = 140;
constexpr int32_t kGpio = 141;
constexpr uint32_t kRecordOffset = 8; // the information record within its reply
constexpr uint32_t kRecordSize = 132;
constexpr uint32_t kFirmware = 200110;
constexpr uint32_t kInputBlock = 304;
constexpr uint32_t kOutputBlock = 520;
// The name a device reports before a push named it.
constexpr const char* kDefaultName = "Peer 501";

// A zero-filled buffer of fixed size, written at byte offsets in little-endian order. Offsets that
// nobody writes stay zero, which is how the gaps in the tables come out. The writes check no
// bounds, so the size given at construction must cover the highest offset plus its width.
class CBytes
{
public:
    explicit CBytes(std::size_t size) : bytes(size, 0) {}
    void U32(std::size_t at, uint32_t v) { PutU32LE(bytes.data() + at, v); }
    void I32(std::size_t at, int32_t v) { U32(at, static_cast<uint32_t>(v)); }
    void U8(std::size_t at, uint8_t v) { bytes[at] = v; }
    std::vector<uint8_t> bytes;
};

// Reads word n of a request, or UINT32_MAX if the payload ends before it: word 1 needs 8 bytes.
// The handlers lean on that value, since it fails their range checks and turns a short request
// into a plain acknowledgement.
uint32_t Word(const CFrameView& frame, uint32_t n)
{
    return frame.length >= 4 * (n + 1) ? GetU32LE(frame.payload + 4 * n) : UINT32_MAX;
}

// Echoes the request's target, index and command, so an answer carries the same address as the
// frame it belongs to.
CMessage Reply(const CFrameView& frame, const std::vector<uint8_t>& payload)
{
    return CMessage(frame.target, frame.index, frame.command, static_cast<uint32_t>(payload.size()), payload.data());
}

CMessage Ack(const CFrameView& frame)
{
    return CMessage::Acknowledgement(frame.target, frame.index, frame.command);
}

// Writes 17 bytes of a 20-byte entry. The last three stay zero here; an output puts its lock byte
// at offset 17 afterwards.
void Peq(CBytes& b, std::size_t at, const PeerImages::SFilter& f)
{
    b.U32(at, f.type);
    b.U32(at + 4, f.frequency);
    b.I32(at + 8, f.gain);
    b.U32(at + 12, f.q);
    b.U8(at + 16, f.bypass);
}

// A 12-byte entry without gain and Q. The bypass byte sits at 8, and an output's lock follows at
// 9.
void ShortFilter(CBytes& b, std::size_t at, const PeerImages::SShortFilter& f)
{
    b.U32(at, f.type);
    b.U32(at + 4, f.frequency);
    b.U8(at + 8, f.bypass);
}

// The channel block of one input, as its table lays it out.
std::vector<uint8_t> InputBlock(const MirtaPeer::SSettings& s, int c)
{
    const MirtaPeer::SInput& in = s.inputs[c];
    CBytes b(kInputBlock);
    b.I32(0, in.gain.gain);
    b.U8(12, in.gain.flags);
    b.I32(16, in.compressor.threshold);
    b.U32(20, in.compressor.attack);
    b.U32(24, in.compressor.release);
    b.I32(28, in.compressor.knee);
    b.I32(32, in.compressor.ratio);
    for (int k = 0; k < 2; ++k) {
        // Two 44-byte bands at 40 and 84; the second ends at 128, where the eight equalizer bands
        // begin.
        const PeerImages::SDeqBand& d = in.deq[k];
        const std::size_t at = 40 + 44 * k;
        b.U32(at, d.type);
        b.U32(at + 4, d.frequency);
        b.I32(at + 8, d.maxEffect);
        b.U32(at + 12, d.q);
        b.U8(at + 16, d.bypass);
        b.I32(at + 20, d.threshold);
        b.U32(at + 24, d.attack);
        b.U32(at + 28, d.release);
        b.I32(at + 32, d.level9);
        b.I32(at + 36, d.ratio);
        b.U32(at + 40, d.modeWord);
    }
    // Eight entries of 20 bytes fill 128 to 287, so the high-pass follows at 288.
    for (int k = 0; k < 8; ++k)
        Peq(b, 128 + 20 * k, in.bands[k]);
    ShortFilter(b, 288, in.highPass);
    b.U32(300, s.delays[c].delay);
    return b.bytes;
}

// Lays out one output's channel block. c is the channel number 8 to 15, not the output number:
// channel 9 reads outputs[1] and localMatrix[1], but delays[9], because the delays run over inputs
// and outputs together.
std::vector<uint8_t> OutputBlock(const MirtaPeer::SSettings& s, int c)
{
    const int o = c - 8;
    const MirtaPeer::SOutput& out = s.outputs[o];
    CBytes b(kOutputBlock);
    for (int k = 0; k < 16; ++k) {
        Peq(b, 20 * k, out.bands[k]);
        // Set after Peq, in the entry's first spare byte: band 2 starts at 40 and has its lock at
        // 57.
        b.U8(20 * k + 17, out.bands[k].lock);
    }
    ShortFilter(b, 320, out.highPass);
    b.U8(329, out.highPass.lock);
    ShortFilter(b, 332, out.lowPass);
    b.U8(341, out.lowPass.lock);
    b.I32(344, out.gain.gain);
    b.U8(356, out.gain.flags);
    b.U8(357, out.gain.lock);
    b.I32(360, out.limiter.threshold);
    b.U32(364, out.limiter.attack);
    b.I32(368, out.limiter.multiplierA);
    b.I32(372, out.limiter.knee);
    b.I32(376, out.limiter.multiplierB);
    b.I32(380, out.limiter.mode);
    b.U8(384, out.limiter.lock);
    // One 16-byte crosspoint per input, the gain at 0 and the flags at 12. Input 7 starts at 500,
    // so the row ends at 516, where the delay closes the block.
    for (int i = 0; i < 8; ++i) {
        b.I32(388 + 16 * i, s.localMatrix[o][i].gain);
        b.U8(388 + 16 * i + 12, s.localMatrix[o][i].flags);
    }
    b.U32(516, s.delays[c].delay);
    return b.bytes;
}

// Puts the words in front of the data as little-endian: {4, 2, 192} gives 12 bytes and then the
// block. The buffer is sized for the words alone and grows by the insertion.
std::vector<uint8_t> Prefixed(std::initializer_list<uint32_t> words, const std::vector<uint8_t>& data)
{
    CBytes b(4 * words.size());
    std::size_t at = 0;
    for (uint32_t w : words) {
        b.U32(at, w);
        at += 4;
    }
    b.bytes.insert(b.bytes.end(), data.begin(), data.end());
    return b.bytes;
}

} // namespace

// Registers one answer per request command. The handlers that read the model hold its lock while
// they build the whole reply, so a pull never sees a half-applied edit.
void CSimulatedMirta::AnswerPull()
{
    SetAnswer(kInformation, [this, state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        const CModel& model = state->model;
        // Command 104 has two meanings, told apart by the address. Index -1 with a target from 0
        // to 15 asks for a channel of the current preset: target 3 gives input 3's 304 bytes,
        // target 9 output 1's 520. Any other address gets the information record.
        if (frame.target >= 0 && frame.target < 16 && frame.index == -1) {
            const auto& current = model.presets[0].settings;
            return std::vector<CMessage>{
                Reply(frame, frame.target < 8 ? InputBlock(current, frame.target) : OutputBlock(current, frame.target))};
        }
        const CMessage info = DeviceInfoReply();
        std::vector<uint8_t> payload(info.GetPayload(), info.GetPayload() + info.GetPayloadLength());
        // Grows a short payload to at least 140 bytes so that the writes below stay inside it; a
        // longer one keeps its length.
        payload.resize(std::max<std::size_t>(payload.size(), kRecordOffset + kRecordSize), 0);
        const std::string& name = model.deviceName.empty() ? std::string(kDefaultName) : model.deviceName;
        // The 50-byte name field is cleared first and takes at most 49 characters, so a longer
        // name is cut and a zero byte still ends it.
        std::memset(payload.data() + kRecordOffset, 0, 50);
        std::memcpy(payload.data() + kRecordOffset, name.data(), std::min<std::size_t>(49, name.size()));
        PutU32LE(payload.data() + kRecordOffset + 60, kFirmware);
        PutU32LE(payload.data() + kRecordOffset + 64, 96000);
        PutU32LE(payload.data() + kRecordOffset + 68, 96000);
        // Zero until SendLockWord stores another value.
        PutU32LE(payload.data() + kRecordOffset + 76, state->lockWord);
        return std::vector<CMessage>{Reply(frame, payload)};
    });
    // Answers the count 100 and one byte per slot. Slot n lives in presets[n + 1], because
    // presets[0] holds the current settings. A slot counts as taken by its used flag or by a
    // header that was pushed to it.
    SetAnswer(kDirectory, [state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        CBytes b(4 + 100);
        b.U32(0, 100);
        for (int n = 0; n < 100; ++n)
            b.U8(4 + n, state->model.used[n] || state->model.presets[n + 1].headerSeen ? 1 : 0);
        return std::vector<CMessage>{Reply(frame, b.bytes)};
    });
    SetAnswer(kHeaderRequest, [state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        // Headers go by preset number, 0 for the current one and 1 to 100 for the stored ones, so
        // there is no shift by one as in the block request.
        const uint32_t number = Word(frame, 0);
        if (number > 100)
            return std::vector<CMessage>{Ack(frame)};
        return std::vector<CMessage>{
            Reply(frame, Prefixed({number, 512}, MirtaPeer::EncodeHeader(state->model.presets[number].header)))};
    });
    SetAnswer(kBlockRequest, [state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        // Blocks go by slot, counted from 0: slot 4 reads presets[5]. The reply repeats the slot
        // as asked, then the block and the data's length.
        const uint32_t slot = Word(frame, 0);
        const uint32_t block = Word(frame, 1);
        if (slot >= 100 || block > 6)
            return std::vector<CMessage>{Ack(frame)};
        const std::vector<uint8_t> data =
            MirtaPeer::EncodeBlock(static_cast<int>(block), state->model.presets[slot + 1].settings);
        return std::vector<CMessage>{
            Reply(frame, Prefixed({slot, block, static_cast<uint32_t>(data.size())}, data))};
    });
    // {block} asks for a block of the current preset: {block, 0, data}.
    SetAnswer(kCurrentBlock, [state = m_state](const CFrameView& frame) {
        std::lock_guard guard(state->lock);
        const uint32_t block = Word(frame, 0);
        if (block > 6)
            return std::vector<CMessage>{Ack(frame)};
        return std::vector<CMessage>{Reply(
            frame, Prefixed({block, 0}, MirtaPeer::EncodeBlock(static_cast<int>(block), state->model.presets[0].settings)))};
    });
    // Fixed bytes that depend on neither the model nor the request, so no lock is taken.
    SetAnswer(kGpio, [](const CFrameView& frame) {
        return std::vector<CMessage>{Reply(frame, std::vector<uint8_t>{0x01, 0x02, 0x03, 0x04})};
    });
}

bool CSimulatedMirta::SendChangedOnDevice()
{
    return SendFrames({CMessage(-1, 0, kChanged, 0u, false)});
}

bool CSimulatedMirta::SendLockWord(uint32_t word)
{
    {
        // The word is stored before the notice goes out, so a client that asks for the information
        // record on receiving it already finds the new value. The inner scope frees the lock
        // before the sending.
        std::lock_guard guard(m_state->lock);
        m_state->lockWord = word;
    }
    // Lowest byte first, as PutU32LE would write it.
    const uint8_t payload[4] = {static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
                                static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24)};
    return SendFrames({CMessage(-1, 0, kLockWord, 4u, payload)});
}

// Packs the words in little-endian order, four bytes each, and hands the bytes and the period to
// the base device.
void CSimulatedMirta::SetMeterWords(const std::vector<uint32_t>& words, std::chrono::milliseconds period)
{
    std::vector<uint8_t> payload(words.size() * 4);
    for (std::size_t n = 0; n < words.size(); ++n)
        PutU32LE(payload.data() + 4 * n, words[n]);
    SetMeterPayload(std::move(payload));
    SetMeterPeriod(period);
}
