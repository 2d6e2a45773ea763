// The simulated Selva's side of a pull, from the wire tables: what the device
// answers to the program's requests, and the confirmations of preset stores,
// recalls, deletes and renames.
#include <cstring>

#include "core/codec/ByteOrder.h"
#include "tests/peer/SimulatedSelva.h"

namespace {

using SelvaPeer::CModel;
using SelvaPeer::SPreset;

constexpr int32_t kInformation = 104;
constexpr int32_t kStore = 114;
constexpr int32_t kRecall = 115;
constexpr int32_t kDelete = 116;
constexpr int32_t kRename = 117;
constexpr int32_t kDirectory = 118;
constexpr int32_t kHeaderRequest = 119;
constexpr int32_t kBlockRequest = 120;
constexpr int32_t kLockWord = 131;
constexpr int32_t kAccessBits = 133;
constexpr int32_t kChanged = 132;
constexpr int32_t kFirData = 149;
constexpr int32_t kFirNamesRequest = 151;
// Both dumps fit this size: an input's delay word occupies bytes 460 to 463, and an output's delay
// lock is byte 460 with three zero bytes after it.
constexpr uint32_t kDumpSize = 464;
constexpr uint32_t kRecordOffset = 8; // the information record within its reply

// A payload built by offset. It starts zeroed, so gaps between fields go out as zeros. Offsets are
// not checked, so the size given must cover the last field written.
class CBytes
{
public:
    explicit CBytes(std::size_t size) : bytes(size, 0) {}
    void U32(std::size_t at, uint32_t v) { PutU32LE(bytes.data() + at, v); }
    void I32(std::size_t at, int32_t v) { U32(at, static_cast<uint32_t>(v)); }
    void U8(std::size_t at, uint8_t v) { bytes[at] = v; }
    std::vector<uint8_t> bytes;
};

// Reads the n-th little-endian word of the payload. A frame too short for it gives UINT32_MAX,
// which fails the handlers' slot, block and preset range checks, so those need no length test of
// their own for their leading words.
uint32_t Word(const CFrameView& frame, uint32_t n)
{
    return frame.length >= 4 * (n + 1) ? GetU32LE(frame.payload + 4 * n) : UINT32_MAX;
}

// Echoes the request's target, index and command, so the answer carries the same heading as the
// frame that asked for it.
CMessage Reply(const CFrameView& frame, const std::vector<uint8_t>& payload)
{
    return CMessage(frame.target, frame.index, frame.command, static_cast<uint32_t>(payload.size()), payload.data());
}

CMessage Ack(const CFrameView& frame)
{
    return CMessage::Acknowledgement(frame.target, frame.index, frame.command);
}

// The channel dump of one input, as the values table lays it out.
std::vector<uint8_t> InputDump(const SelvaPeer::SSettings& s, int c)
{
    // Takes channels 0 to 3, which index the inputs and the delays alike.
    const SelvaPeer::SInput& in = s.inputs[c];
    CBytes b(kDumpSize);
    b.I32(0, in.gain.gain);
    b.U8(12, in.gain.flags);
    b.I32(16, in.compressor.threshold);
    b.U32(20, in.compressor.attack);
    b.U32(24, in.compressor.release);
    b.I32(28, in.compressor.knee);
    b.I32(32, in.compressor.ratio);
    // Three bands of 44 bytes start at 40, 84 and 128 and end at 172, where the filters begin.
    for (int k = 0; k < 3; ++k) {
        const SelvaPeer::SDeqBand& d = in.deq[k];
        const std::size_t at = 40 + 44 * k;
        b.U32(at, d.type);
        b.U32(at + 4, d.frequency);
        b.I32(at + 8, d.maxEffect);
        b.U32(at + 12, d.q);
        b.U32(at + 16, d.bypass);
        b.I32(at + 20, d.threshold);
        b.U32(at + 24, d.attack);
        b.U32(at + 28, d.release);
        b.I32(at + 32, d.level9);
        b.I32(at + 36, d.ratio);
        b.U32(at + 40, d.modeWord);
    }
    // Eight filters of 20 bytes run from 172 to 332, where the high-pass starts. The bypass is a
    // single byte, so the three after it stay zero.
    for (int k = 0; k < 8; ++k) {
        const SelvaPeer::SFilter& f = in.bands[k];
        const std::size_t at = 172 + 20 * k;
        b.U32(at, f.type);
        b.U32(at + 4, f.frequency);
        b.I32(at + 8, f.gain);
        b.U32(at + 12, f.q);
        b.U8(at + 16, f.bypass);
    }
    b.U32(332, in.highPass.type);
    b.U32(336, in.highPass.frequency);
    b.U8(340, in.highPass.bypass);
    for (int k = 0; k < 28; ++k)
        b.I32(344 + 4 * k, in.geq.gains[k]);
    b.U8(456, in.geq.bypass);
    b.U32(460, s.delays[c].delay);
    return b.bytes;
}

std::vector<uint8_t> OutputDump(const SelvaPeer::SSettings& s, int c)
{
    // Outputs and cross-points count from 0, but delays are indexed by channel, inputs first.
    // Channel 6 therefore reads outputs[2], crossPoints[2] and delays[6].
    const int o = c - 4;
    const SelvaPeer::SOutput& out = s.outputs[o];
    CBytes b(kDumpSize);
    // Sixteen filters of 20 bytes fill bytes 0 to 319, so the high-pass follows at 320.
    for (int k = 0; k < 16; ++k) {
        const SelvaPeer::SFilter& f = out.bands[k];
        const std::size_t at = 20 * k;
        b.U32(at, f.type);
        b.U32(at + 4, f.frequency);
        b.I32(at + 8, f.gain);
        b.U32(at + 12, f.q);
        b.U8(at + 16, f.bypass);
        b.U8(at + 17, f.lock);
    }
    // The two pass filters share one layout, 12 bytes apart, and have no gain or Q fields.
    for (const auto& [at, f] : {std::pair{320u, out.highPass}, std::pair{332u, out.lowPass}}) {
        b.U32(at, f.type);
        b.U32(at + 4, f.frequency);
        b.U8(at + 8, f.bypass);
        b.U8(at + 9, f.lock);
    }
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
    // One 16-byte record per input, with the level first and the flags at byte 12. Input 3 starts
    // at 436, and the four end at 452, where the delay begins.
    for (int i = 0; i < 4; ++i) {
        b.I32(388 + 16 * i, s.crossPoints[o][i].gain);
        b.U8(388 + 16 * i + 12, s.crossPoints[o][i].flags);
    }
    b.U32(452, s.delays[c].delay);
    b.U8(460, s.delays[c].lock);
    return b.bytes;
}

// Preset number 0-100 of a request, or null.
SPreset* PresetNumber(CModel& model, uint32_t number)
{
    // Preset 0 is the current settings and 1 to 100 are the stored ones. The pointer leads into
    // the live model, so it may be used only while the handler holds the lock.
    return number <= 100 ? &model.presets[number] : nullptr;
}

} // namespace

void CSimulatedSelva::AnswerPull()
{
    // The record as the firmware setting left it, with the model's name and lock.
    Handle(kInformation, [this](CModel& model, const CFrameView& frame) {
        // One command serves two requests. Index -1 with a target of 0 to 11 asks for that
        // channel's dump from the current settings, inputs below 4 and outputs from 4; other
        // frames get the information record.
        if (frame.target >= 0 && frame.target < 12 && frame.index == -1) {
            const auto& current = model.presets[0].settings;
            return std::vector<CMessage>{
                Reply(frame, frame.target < 4 ? InputDump(current, frame.target) : OutputDump(current, frame.target))};
        }
        const CMessage info = DeviceInfoReply();
        std::vector<uint8_t> payload(info.GetPayload(), info.GetPayload() + info.GetPayloadLength());
        // The access bits end at byte 80 of the record, so the reply must reach that far. Until
        // the model holds a device name, the reply goes out as SetFirmwareVersion left it, without
        // the lock word or access bits.
        if (payload.size() >= kRecordOffset + 80 && !model.deviceName.empty()) {
            // The 50-byte name field is cleared first and at most 49 bytes are copied, so a long
            // name is cut and still ends in a zero.
            std::memset(payload.data() + kRecordOffset, 0, 50);
            std::memcpy(payload.data() + kRecordOffset, model.deviceName.data(), std::min<size_t>(49, model.deviceName.size()));
            PutU32LE(payload.data() + kRecordOffset + 72, model.lockWord);
            PutU32LE(payload.data() + kRecordOffset + 76, model.accessBits);
        }
        return std::vector<CMessage>{Reply(frame, payload)};
    });
    Handle(kDirectory, [](CModel& model, const CFrameView& frame) {
        CBytes b(4 + 100);
        b.U32(0, 100);
        // Preset n's byte is at 3 + n: preset 1 at 4, just after the count word, and preset 100 at
        // 103, the last byte. A preset counts as present once its header has been seen, from a
        // push or a store.
        for (int n = 1; n <= 100; ++n)
            b.U8(3 + n, model.presets[n].headerSeen ? 1 : 0);
        return std::vector<CMessage>{Reply(frame, b.bytes)};
    });
    Handle(kHeaderRequest, [](CModel& model, const CFrameView& frame) {
        // This request carries a preset number, so 0 asks for the current header. A preset that
        // was never filled is answered too, with the header the model holds for it.
        const uint32_t number = Word(frame, 0);
        SPreset* preset = PresetNumber(model, number);
        if (!preset)
            return std::vector<CMessage>{Ack(frame)};
        CBytes b(8);
        b.U32(0, number);
        b.U32(4, 256);
        std::vector<uint8_t> payload = b.bytes;
        const std::vector<uint8_t> image = SelvaPeer::EncodeHeader(preset->header);
        payload.insert(payload.end(), image.begin(), image.end());
        return std::vector<CMessage>{Reply(frame, payload)};
    });
    Handle(kBlockRequest, [](CModel& model, const CFrameView& frame) {
        const uint32_t slot = Word(frame, 0);
        const uint32_t block = Word(frame, 1);
        // Blocks are asked for by slot, 0 to 99, where slot 0 is preset 1. The current settings
        // are therefore out of reach here and are read through the channel dumps instead.
        if (slot >= 100 || block > 4)
            return std::vector<CMessage>{Ack(frame)};
        const std::vector<uint8_t> data = SelvaPeer::EncodeBlock(static_cast<int>(block), model.presets[slot + 1].settings);
        CBytes b(12);
        b.U32(0, slot);
        b.U32(4, block);
        // The length word is taken from the encoded data, because the blocks differ in size.
        b.U32(8, static_cast<uint32_t>(data.size()));
        std::vector<uint8_t> payload = b.bytes;
        payload.insert(payload.end(), data.begin(), data.end());
        return std::vector<CMessage>{Reply(frame, payload)};
    });
    Handle(kFirData, [](CModel& model, const CFrameView& frame) {
        const uint32_t number = Word(frame, 0);
        const uint32_t chunk = Word(frame, 1);
        SPreset* preset = PresetNumber(model, number);
        if (!preset)
            return std::vector<CMessage>{Ack(frame)};
        // A chunk the model does not hold is answered as 1024 zero bytes under the number asked
        // for, not as an acknowledgement. The 256 coefficients of 4 bytes start at byte 12 and
        // fill the rest.
        CBytes b(12 + 1024);
        b.U32(0, number);
        b.U32(4, chunk);
        b.U32(8, 1024);
        if (auto found = preset->fir.chunks.find(chunk); found != preset->fir.chunks.end())
            for (int t = 0; t < 256; ++t)
                b.I32(12 + 4 * t, found->second[t]);
        return std::vector<CMessage>{Reply(frame, b.bytes)};
    });
    Handle(kFirNamesRequest, [](CModel& model, const CFrameView& frame) {
        const uint32_t number = Word(frame, 0);
        SPreset* preset = PresetNumber(model, number);
        if (!preset)
            return std::vector<CMessage>{Ack(frame)};
        // Eight 64-byte fields follow the number, so the third name starts at 132. At most 63
        // bytes of a name are copied, which leaves each field a closing zero.
        CBytes b(4 + 8 * 64);
        b.U32(0, number);
        for (int k = 0; k < 8; ++k)
            std::memcpy(b.bytes.data() + 4 + 64 * k, preset->fir.names[k].data(), std::min<size_t>(63, preset->fir.names[k].size()));
        return std::vector<CMessage>{Reply(frame, b.bytes)};
    });
    // Store: {slot, length, name 64, channel names, link masks, routing mode}.
    Handle(kStore, [](CModel& model, const CFrameView& frame) {
        const uint32_t slot = Word(frame, 0);
        // Slot, length and name take 72 bytes, and a shorter frame changes nothing. What follows
        // the name is not read: the rest of the stored preset comes from the current one.
        if (slot >= 100 || frame.length < 8 + 64)
            return std::vector<CMessage>{Ack(frame)};
        SPreset& stored = model.presets[slot + 1];
        // This copies the header, settings and FIR data together, so the seen mark and the new
        // name must be set after it or the copy would overwrite them.
        stored = model.presets[0];
        stored.headerSeen = true;
        std::memcpy(stored.header.name.data(), frame.payload + 8, 64);
        const std::string name = stored.header.Name();
        CBytes b(12);
        b.U32(0, slot);
        b.U32(4, stored.header.recallFlags);
        // The length counts the closing zero, which is appended below: "Hall" is sent as 5.
        b.U32(8, static_cast<uint32_t>(name.size() + 1));
        std::vector<uint8_t> payload = b.bytes;
        payload.insert(payload.end(), name.begin(), name.end());
        payload.push_back(0);
        return std::vector<CMessage>{Reply(frame, payload)};
    });
    Handle(kRecall, [](CModel& model, const CFrameView& frame) {
        const uint32_t slot = Word(frame, 0);
        // Recalling a slot whose header was never seen leaves the current settings alone. The bare
        // acknowledgement, instead of a reply naming the slot, tells the two outcomes apart.
        if (slot >= 100 || !model.presets[slot + 1].headerSeen)
            return std::vector<CMessage>{Ack(frame)};
        // Held as a copy, because the header it comes from is overwritten below. Its name is then
        // put back, so a recall brings in the other header fields but keeps the current preset's
        // name.
        const SelvaPeer::SHeader current = model.presets[0].header;
        model.presets[0].settings = model.presets[slot + 1].settings;
        model.presets[0].fir = model.presets[slot + 1].fir;
        model.presets[0].header = model.presets[slot + 1].header;
        model.presets[0].header.name = current.name;
        CBytes b(4);
        b.U32(0, slot);
        return std::vector<CMessage>{Reply(frame, b.bytes)};
    });
    Handle(kDelete, [](CModel& model, const CFrameView& frame) {
        const uint32_t slot = Word(frame, 0);
        if (slot >= 100)
            return std::vector<CMessage>{Ack(frame)};
        // Resets the whole preset, including the seen mark that the directory and recall go by.
        // Deleting an unused slot is confirmed in the same way.
        model.presets[slot + 1] = SPreset{};
        CBytes b(4);
        b.U32(0, slot);
        return std::vector<CMessage>{Reply(frame, b.bytes)};
    });
    Handle(kRename, [](CModel& model, const CFrameView& frame) {
        const uint32_t slot = Word(frame, 0);
        const uint32_t n = Word(frame, 1);
        // The limit on n must be tested before the length: for a missing word n is UINT32_MAX, and
        // 8 + n would wrap around to 7 and pass.
        if (slot >= 100 || n > 64 || frame.length < 8 + n)
            return std::vector<CMessage>{Ack(frame)};
        // Only the first n bytes change and the rest of the old name stays, so a shorter name
        // should count its closing zero in n. The seen mark is not touched: renaming an unused
        // slot does not list it in the directory.
        std::memcpy(model.presets[slot + 1].header.name.data(), frame.payload + 8, n);
        return std::vector<CMessage>{Reply(frame, std::vector<uint8_t>(frame.payload, frame.payload + 8 + n))};
    });
    Handle(kLockWord, [](CModel& model, const CFrameView& frame) {
        // The word is only kept. It goes back to the program in the information reply, at byte 72
        // of the record, with the access bits after it.
        model.lockWord = Word(frame, 0);
        return std::vector<CMessage>{Ack(frame)};
    });
    Handle(kAccessBits, [](CModel& model, const CFrameView& frame) {
        model.accessBits = Word(frame, 0);
        return std::vector<CMessage>{Ack(frame)};
    });
}

bool CSimulatedSelva::SendChangedOnDevice()
{
    // Sent without a request, so there is no frame to echo. The model is not touched: a test that
    // wants a real difference behind the notice must make it first through EditModel.
    return SendFrames({CMessage(-1, 0, kChanged, 0u, false)});
}

void CSimulatedSelva::SetMeterWords(const std::vector<uint32_t>& words, std::chrono::milliseconds period)
{
    // Each word takes four bytes, low byte first, so 36 words make 144 bytes and 37 make 148. The
    // count is not checked here.
    std::vector<uint8_t> payload(words.size() * 4);
    for (std::size_t n = 0; n < words.size(); ++n)
        PutU32LE(payload.data() + 4 * n, words[n]);
    SetMeterPayload(std::move(payload));
    SetMeterPeriod(period);
}
