/*
 * Simulates a Loma's preset memory, turning command payloads into stored state and stored state
 * back into reply bytes. The Take methods check length and number words, then change the current
 * preset presets[0], a stored one at presets[slot + 1], or device-level values. Blocks and headers
 * pass through shared image functions that read or write according to the cursor, while the
 * channel dumps place each field by explicit offset because their layout differs from the blocks.
 * The used bytes, set by a store and cleared by a delete, decide whether a slot can be recalled
 * and are what Directory reports.
 */
#include "tests/peer/LomaPeerModel.h"

#include <algorithm>
#include <cstring>

namespace LomaPeer {

using PeerImages::CCursor;
using PeerImages::Image;

namespace {

uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24;
}

// Overwrites four existing bytes, low byte first, without growing the vector: 300 becomes 2C 01 00
// 00.
void Put(std::vector<uint8_t>& bytes, std::size_t at, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

void Append(std::vector<uint8_t>& bytes, uint32_t value)
{
    bytes.resize(bytes.size() + 4);
    Put(bytes, bytes.size() - 4, value);
}

// gain, 6 bands, 8-byte high-pass, compressor, 2 dynamic EQ bands, delay
void Image(CCursor& c, SInput& in)
{
    // The overloads in this namespace hide the using-declaration outside it; the PeerImages ones
    // are found through their argument types.
    Image(c, in.gain);
    for (SFilter& band : in.bands)
        Image(c, band);
    Image(c, in.highPass);
    Image(c, in.compressor);
    for (SDeqBand& band : in.deq)
        Image(c, band);
    Image(c, in.delay);
}

// gain, one cross-point per input, 8 bands, the 16-byte crossover, 2 dynamic
// EQ bands, limiter, delay
void Image(CCursor& c, SOutput& out)
{
    // Each output takes 1280 / 4 = 320 bytes, and each input 488 / 2 = 244.
    Image(c, out.gain);
    for (SGain& point : out.matrix)
        Image(c, point);
    for (SFilter& band : out.bands)
        Image(c, band);
    Image(c, out.highPass);
    Image(c, out.lowPass);
    for (SDeqBand& band : out.deq)
        Image(c, band);
    Image(c, out.limiter);
    Image(c, out.delay);
}

template <class Cursor>
void BlockImage(int block, Cursor& c, SSettings& s)
{
    // Every number but 0 walks the outputs, so callers first reject unknown blocks through
    // BlockSize, which gives 0 for them.
    if (block == 0)
        for (SInput& in : s.inputs)
            Image(c, in);
    else
        for (SOutput& out : s.outputs)
            Image(c, out);
}

uint32_t BlockSize(int block)
{
    return block == 0 ? kInputsBlockSize : block == 1 ? kOutputsBlockSize : 0;
}

template <std::size_t N>
std::string Text(const std::array<uint8_t, N>& field)
{
    const auto end = std::find(field.begin(), field.end(), 0);
    return std::string(field.begin(), end);
}

} // namespace

std::string SHeader::Name() const
{
    return Text(name);
}

void SHeader::SetName(const std::string& text)
{
    // Clearing first removes the rest of a longer old name. At most 43 bytes are copied, so the
    // last one stays zero as terminator.
    name.fill(0);
    std::memcpy(name.data(), text.data(), std::min(text.size(), name.size() - 1));
}

bool DecodeBlock(int block, const uint8_t* data, uint32_t length, SSettings& settings)
{
    // Without the zero test, an unknown block with length 0 would pass as a match. Both tests
    // precede the first write, so a refusal leaves settings untouched.
    if (BlockSize(block) == 0 || length != BlockSize(block))
        return false;
    CCursor c(data);
    BlockImage(block, c, settings);
    return true;
}

std::vector<uint8_t> EncodeBlock(int block, const SSettings& settings)
{
    std::vector<uint8_t> data(BlockSize(block));
    if (data.empty())
        return data;
    // The image functions take mutable references because they also decode, so a const source is
    // copied.
    SSettings copy = settings;
    CCursor c(data.data());
    BlockImage(block, c, copy);
    return data;
}

// name 44, channel names 8 x 12, sample rate, value A, input links, output
// links, recall flags, value B, device bytes: 168
template <class Cursor>
void HeaderImage(Cursor& c, SHeader& h)
{
    for (uint8_t& b : h.name)
        c.Byte(b);
    for (auto& slot : h.channelNames)
        for (uint8_t& b : slot)
            c.Byte(b);
    c.Word(h.sampleRate).Word(h.valueA);
    for (uint8_t& b : h.inputLinks)
        c.Byte(b);
    for (uint8_t& b : h.outputLinks)
        c.Byte(b);
    c.Word(h.recallFlags).Word(h.valueB);
    for (uint8_t& b : h.deviceBytes)
        c.Byte(b);
}

void DecodeHeader(const uint8_t* image, SHeader& header)
{
    CCursor c(image);
    HeaderImage(c, header);
}

std::vector<uint8_t> EncodeHeader(const SHeader& header)
{
    std::vector<uint8_t> image(kHeaderSize);
    SHeader copy = header;
    CCursor c(image.data());
    HeaderImage(c, copy);
    return image;
}

std::vector<uint8_t> InputDump(const SSettings& s, int input)
{
    const SInput& in = s.inputs[input];
    // What is not written below stays zero, among it bytes 168-259 between compressor and delay.
    std::vector<uint8_t> b(kInputDumpSize, 0);
    Put(b, 0, static_cast<uint32_t>(in.gain.gain));
    b[12] = in.gain.flags;
    for (int k = 0; k < 6; ++k) {
        const SFilter& f = in.bands[k];
        // Filters take 20 bytes here, four words and then a bypass byte with padding. The sixth
        // starts at 116 and ends at 136, where the high-pass begins.
        const std::size_t at = 16 + 20 * k;
        Put(b, at, f.type);
        Put(b, at + 4, f.frequency);
        Put(b, at + 8, static_cast<uint32_t>(f.gain));
        Put(b, at + 12, f.q);
        b[at + 16] = f.bypass;
    }
    Put(b, 136, in.highPass.type);
    Put(b, 140, in.highPass.frequency);
    b[144] = in.highPass.bypass;
    Put(b, 148, static_cast<uint32_t>(in.compressor.threshold));
    Put(b, 152, in.compressor.attack);
    Put(b, 156, in.compressor.release);
    Put(b, 160, static_cast<uint32_t>(in.compressor.knee));
    Put(b, 164, static_cast<uint32_t>(in.compressor.ratio));
    Put(b, 260, in.delay.delay);
    return b;
}

std::vector<uint8_t> OutputDump(const SSettings& s, int output)
{
    const SOutput& out = s.outputs[output];
    std::vector<uint8_t> b(kOutputDumpSize, 0);
    Put(b, 0, static_cast<uint32_t>(out.gain.gain));
    b[12] = out.gain.flags;
    b[13] = out.gain.lock;
    for (int j = 0; j < kInputs; ++j) {
        const std::size_t at = 16 + 16 * j;
        Put(b, at, static_cast<uint32_t>(out.matrix[j].gain));
        // Only the lowest flag bit is reported for a cross-point, while the output's own gain
        // gives its flags whole.
        b[at + 12] = out.matrix[j].flags & 1;
        b[at + 13] = out.matrix[j].lock;
    }
    for (int k = 0; k < 8; ++k) {
        const SFilter& f = out.bands[k];
        const std::size_t at = 16 + 16 * kInputs + 20 * k;
        Put(b, at, f.type);
        Put(b, at + 4, f.frequency);
        Put(b, at + 8, static_cast<uint32_t>(f.gain));
        Put(b, at + 12, f.q);
        b[at + 16] = f.bypass;
        b[at + 17] = f.lock;
    }
    // With two inputs x is 208, just past the eighth band (48 + 8 * 20). The crossover halves sit
    // at 208 and 220, the limiter at 320 and the delay at 348.
    const std::size_t x = 176 + 16 * kInputs;
    for (const auto& [at, f] : {std::pair{x, out.highPass}, std::pair{x + 12, out.lowPass}}) {
        Put(b, at, f.type);
        Put(b, at + 4, f.frequency);
        b[at + 8] = f.bypass;
        b[at + 9] = f.lock;
    }
    const SLimiter& l = out.limiter;
    const std::size_t at = x + 112;
    Put(b, at, static_cast<uint32_t>(l.threshold));
    Put(b, at + 4, l.attack);
    Put(b, at + 8, static_cast<uint32_t>(l.multiplierA));
    Put(b, at + 12, static_cast<uint32_t>(l.knee));
    Put(b, at + 16, static_cast<uint32_t>(l.multiplierB));
    Put(b, at + 20, static_cast<uint32_t>(l.mode));
    b[at + 24] = l.lock;
    Put(b, x + 140, out.delay.delay);
    b[x + 148] = out.delay.lock;
    return b;
}

bool CModel::TakeHeader(const uint8_t* payload, uint32_t length)
{
    // The length test comes first because U32 reads unchecked. Preset numbers run from 0 to 25, so
    // the test is > and not >=, unlike the slot commands.
    if (length != 8 + kHeaderSize || U32(payload) > kSlots || U32(payload + 4) != kHeaderSize)
        return false;
    SPreset& preset = presets[U32(payload)];
    DecodeHeader(payload + 8, preset.header);
    preset.headerSeen = true;
    return true;
}

bool CModel::TakeBlock(const uint8_t* payload, uint32_t length)
{
    // length is known to be at least 12 before the subtraction, which could otherwise wrap.
    if (length < 12 || U32(payload) > kSlots || U32(payload + 8) != length - 12)
        return false;
    const uint32_t block = U32(payload + 4);
    SPreset& preset = presets[U32(payload)];
    // No working copy is needed, since DecodeBlock refuses before it writes anything.
    if (block > 1 || !DecodeBlock(static_cast<int>(block), payload + 12, length - 12, preset.settings))
        return false;
    preset.blocksSeen[block] = true;
    return true;
}

bool CModel::TakeDeviceName(const uint8_t* payload, uint32_t length)
{
    if (length != 54 || U32(payload) != 50)
        return false;
    std::array<uint8_t, 50> name{};
    std::memcpy(name.data(), payload + 4, name.size());
    deviceName = Text(name);
    return true;
}

bool CModel::TakeStore(const uint8_t* payload, uint32_t length)
{
    if (length != 156 || U32(payload) >= kSlots || U32(payload + 4) != 148)
        return false;
    SPreset& stored = presets[U32(payload) + 1];
    // Copies the seen flags too. The frame's own name, channel names and links then replace the
    // current preset's; 148 is 44 + 96 + 4 + 4.
    stored = presets[0];
    std::memcpy(stored.header.name.data(), payload + 8, 44);
    for (int n = 0; n < 8; ++n)
        std::memcpy(stored.header.channelNames[n].data(), payload + 52 + 12 * n, 12);
    std::memcpy(stored.header.inputLinks.data(), payload + 148, 4);
    std::memcpy(stored.header.outputLinks.data(), payload + 152, 4);
    used[U32(payload)] = 1;
    return true;
}

bool CModel::TakeRecall(const uint8_t* payload, uint32_t length)
{
    if (length != 4 || U32(payload) >= kSlots || used[U32(payload)] != 1)
        return false;
    const SPreset& stored = presets[U32(payload) + 1];
    // Contents only: the seen flags of the current preset are kept.
    presets[0].settings = stored.settings;
    presets[0].header = stored.header;
    return true;
}

bool CModel::TakeDelete(const uint8_t* payload, uint32_t length)
{
    if (length != 4 || U32(payload) >= kSlots)
        return false;
    // A free slot may be deleted too; the result is the same empty preset.
    used[U32(payload)] = 0;
    presets[U32(payload) + 1] = SPreset{};
    return true;
}

bool CModel::TakeRename(const uint8_t* payload, uint32_t length)
{
    if (length != 52 || U32(payload) >= kSlots || U32(payload + 4) != 44)
        return false;
    std::memcpy(presets[U32(payload) + 1].header.name.data(), payload + 8, 44);
    return true;
}

bool CModel::TakeSampleRate(const uint8_t* payload, uint32_t length)
{
    if (length != 4 || (U32(payload) != 48000 && U32(payload) != 96000))
        return false;
    // This is the device's rate, reported by InfoRecord; the sample rate inside the preset headers
    // is separate.
    sampleRate = U32(payload);
    return true;
}

bool CModel::TakeChannelNames(const uint8_t* payload, uint32_t length)
{
    if (length != 100 || U32(payload) != 96)
        return false;
    for (int n = 0; n < 8; ++n)
        std::memcpy(presets[0].header.channelNames[n].data(), payload + 4 + 12 * n, 12);
    return true;
}

bool CModel::TakeGlobalToggle(const uint8_t* payload, uint32_t length)
{
    if (length != 4)
        return false;
    globalToggle = U32(payload);
    return true;
}

bool CModel::TakeLinkMasks(const uint8_t* payload, uint32_t length)
{
    if (length != 8)
        return false;
    std::memcpy(presets[0].header.inputLinks.data(), payload, 4);
    std::memcpy(presets[0].header.outputLinks.data(), payload + 4, 4);
    return true;
}

bool CModel::TakeChannelGain(int32_t channel, const uint8_t* payload, uint32_t length)
{
    if (channel < 0 || channel >= kInputs + kOutputs || length != 14)
        return false;
    SSettings& current = presets[0].settings;
    // Channels 0-1 are inputs and 2-5 outputs, so channel 3 is outputs[1].
    SGain& gain = channel < kInputs ? current.inputs[channel].gain : current.outputs[channel - kInputs].gain;
    CCursor c(payload);
    c.Word(gain.gain).Byte(gain.flags).Byte(gain.lock).Word(gain.secondLevel).Word(gain.thirdLevel);
    return true;
}

std::vector<uint8_t> CModel::Directory() const
{
    std::vector<uint8_t> payload;
    // The count is 50 although slots end at 24; TakeStore and TakeDelete change only the first 25
    // bytes.
    Append(payload, kDirectorySize);
    payload.insert(payload.end(), used.begin(), used.end());
    return payload;
}

std::vector<uint8_t> CModel::HeaderReply(uint32_t preset) const
{
    // Takes a preset number, 0 being the current one, and answers in the form TakeHeader accepts.
    if (preset > kSlots)
        return {};
    std::vector<uint8_t> payload;
    Append(payload, preset);
    Append(payload, kHeaderSize);
    const std::vector<uint8_t> image = EncodeHeader(presets[preset].header);
    payload.insert(payload.end(), image.begin(), image.end());
    return payload;
}

std::vector<uint8_t> CModel::BlockReply(uint32_t slot, uint32_t block) const
{
    if (slot >= kSlots || block > 1)
        return {};
    // Slots count from 0, so slot 0 reads presets[1] and the current preset cannot be asked for
    // here. Replies are 12 + 488 = 500 or 12 + 1280 = 1292 bytes.
    const std::vector<uint8_t> data = EncodeBlock(static_cast<int>(block), presets[slot + 1].settings);
    std::vector<uint8_t> payload;
    Append(payload, slot);
    Append(payload, block);
    Append(payload, static_cast<uint32_t>(data.size()));
    payload.insert(payload.end(), data.begin(), data.end());
    return payload;
}

// name 50, 2 spare, MAC 6, 2 spare, firmware, sample rate, global toggle,
// then zeros to 84
std::vector<uint8_t> CModel::InfoRecord(const std::array<uint8_t, 6>& mac) const
{
    std::vector<uint8_t> record(84, 0);
    // A longer name is cut at 49 bytes, which keeps byte 49 zero as terminator.
    std::memcpy(record.data(), deviceName.data(), std::min<std::size_t>(deviceName.size(), 49));
    std::copy(mac.begin(), mac.end(), record.begin() + 52);
    Put(record, 60, firmwareVersion);
    Put(record, 64, sampleRate);
    Put(record, 68, globalToggle);
    return record;
}

} // namespace LomaPeer
