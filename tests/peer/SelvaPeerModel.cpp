/*
 * Translates presets between wire bytes and typed settings, and applies the program's frames to a
 * simulated device. One field walk per image serves both directions: the cursor's constructor
 * decides whether it reads or writes, so encoding and decoding cannot drift apart in order. The
 * Take methods check a frame's length and preset number before they change anything and return
 * false otherwise. Presets are numbered 0-100, and number 0 holds the current settings, which
 * single-channel gain frames change directly.
 */
#include "tests/peer/SelvaPeerModel.h"

#include <algorithm>
#include <cstring>

namespace SelvaPeer {
namespace {

using PeerImages::CCursor;
using PeerImages::Image;

// 28 gains, bypass, lock, 2 spare: 116
void Image(CCursor& c, SGeq& g)
{
    for (int32_t& gain : g.gains)
        c.Word(gain);
    c.Byte(g.bypass).Byte(g.lock).Spare(2);
}

// Walks the part of the settings that one block carries, leaving the rest untouched. The cursor
// has no end of its own, so the buffer must hold the block's full size. An unknown block moves
// nothing.
void BlockImage(CCursor& c, int block, SSettings& s)
{
    switch (block) {
    case 0:
        for (SInput& in : s.inputs) {
            Image(c, in.gain);
            Image(c, in.compressor);
            for (SDeqBand& band : in.deq)
                Image(c, band);
        }
        break;
    case 1:
        for (SInput& in : s.inputs) {
            for (SFilter& band : in.bands)
                Image(c, band);
            Image(c, in.highPass);
            Image(c, in.geq);
        }
        break;
    case 2:
        for (auto& output : s.crossPoints)
            for (SGain& cross : output)
                Image(c, cross);
        for (SDelay& delay : s.delays)
            Image(c, delay);
        break;
    case 3:
    case 4:
        // Block 3 holds outputs 0-3 and block 4 holds outputs 4-7.
        for (int j = (block - 3) * 4; j < (block - 3) * 4 + 4; ++j) {
            SOutput& out = s.outputs[j];
            for (SFilter& band : out.bands)
                Image(c, band);
            Image(c, out.highPass);
            Image(c, out.lowPass);
            Image(c, out.gain);
            Image(c, out.limiter);
        }
        break;
    default:
        break;
    }
}

void HeaderImage(CCursor& c, SHeader& h)
{
    for (uint8_t& b : h.name)
        c.Byte(b);
    for (auto& channel : h.channelNames)
        for (uint8_t& b : channel)
            c.Byte(b);
    c.Word(h.sampleRate).Word(h.reserved212).Word(h.recallFlags).Word(h.firOptions);
    c.Byte(h.reserved224).Byte(h.routingMode).Byte(h.firMode).Byte(h.firMask);
    for (uint8_t& mask : h.linkMasks)
        c.Byte(mask);
    // The cursor has no 16-bit field, so a delay passes as two bytes. On reading, Byte replaces
    // low and high and the last line joins them: 0x23 then 0x01 gives 0x0123. On writing, that
    // line puts back the same value.
    for (uint16_t& delay : h.firDelays) {
        uint8_t low = static_cast<uint8_t>(delay), high = static_cast<uint8_t>(delay >> 8);
        c.Byte(low).Byte(high);
        delay = static_cast<uint16_t>(low | high << 8);
    }
}

uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// Stops at the first zero, or takes the full width when there is none, so a field without a
// terminator is not read beyond its end.
std::string Terminated(const uint8_t* bytes, std::size_t width)
{
    const auto* end = std::find(bytes, bytes + width, 0);
    return std::string(bytes, end);
}

// A mode other than 1-3 means no taps, which makes OutputCoefficients return an empty list.
uint32_t TapsOf(uint8_t mode)
{
    return mode == 1 ? 256 : mode == 2 ? 512 : mode == 3 ? 1024 : 0;
}

// A preset number 0-100 from the first word.
SPreset* PresetOf(std::array<SPreset, 101>& presets, const uint8_t* payload)
{
    const uint32_t number = U32(payload);
    return number <= 100 ? &presets[number] : nullptr;
}

} // namespace

std::string SHeader::Name() const
{
    return Terminated(name.data(), name.size());
}

std::string SHeader::ChannelName(int channel) const
{
    return Terminated(channelNames[channel].data(), 12);
}

// Chunks are numbered over the outputs in the mask only, 256 taps each. With mask 0b101 and mode 2
// an output has two chunks; output 2 has one enabled output before it, so it takes chunks 2 and 3.
// One missing chunk gives an empty result rather than a partial filter.
std::vector<int32_t> SFirSet::OutputCoefficients(int output) const
{
    if ((mask >> output & 1) == 0)
        return {};
    const uint32_t perOutput = TapsOf(mode) / 256;
    int before = 0;
    for (int k = 0; k < output; ++k)
        before += mask >> k & 1;
    std::vector<int32_t> taps;
    for (uint32_t i = 0; i < perOutput; ++i) {
        const auto chunk = chunks.find(static_cast<uint32_t>(before) * perOutput + i);
        if (chunk == chunks.end())
            return {};
        taps.insert(taps.end(), chunk->second.begin(), chunk->second.end());
    }
    return taps;
}

// The fields are written before the final check that the walk used exactly the block's size, so on
// false the settings may already have changed. Callers that need them intact pass a copy, as
// TakeBlock does.
bool DecodeBlock(int block, const uint8_t* data, uint32_t length, SSettings& settings)
{
    if (block < 0 || block > 4 || length < kBlockSizes[block])
        return false;
    CCursor c(data);
    BlockImage(c, block, settings);
    return c.At() == kBlockSizes[block];
}

std::vector<uint8_t> EncodeBlock(int block, const SSettings& settings)
{
    if (block < 0 || block > 4)
        return {};
    std::vector<uint8_t> data(kBlockSizes[block]);
    // The shared walk takes non-const references because it also reads, hence the copy of the
    // const argument.
    SSettings copy = settings;
    CCursor c(data.data());
    BlockImage(c, block, copy);
    return data;
}

// Takes no length: the caller must supply the full 256-byte image, which TakeHeader ensures by its
// check for 264 bytes.
void DecodeHeader(const uint8_t* image, SHeader& header)
{
    CCursor c(image);
    HeaderImage(c, header);
}

std::vector<uint8_t> EncodeHeader(const SHeader& header)
{
    std::vector<uint8_t> image(256);
    SHeader copy = header;
    CCursor c(image.data());
    HeaderImage(c, copy);
    return image;
}

bool CModel::TakeBlock(const uint8_t* payload, uint32_t length)
{
    if (length < 12)
        return false;
    SPreset* preset = PresetOf(presets, payload);
    const uint32_t block = U32(payload + 4);
    const uint32_t size = U32(payload + 8);
    if (!preset || block > 4 || size != kBlockSizes[block] || length != 12 + size)
        return false;
    // Starts from the preset's present settings, since a block fills only its own part; an empty
    // copy would wipe what the other blocks brought.
    SSettings read = preset->settings;
    if (!DecodeBlock(static_cast<int>(block), payload + 12, size, read))
        return false;
    preset->settings = read;
    preset->blocksSeen[block] = true;
    return true;
}

bool CModel::TakeHeader(const uint8_t* payload, uint32_t length)
{
    if (length != 264 || U32(payload + 4) != 256)
        return false;
    SPreset* preset = PresetOf(presets, payload);
    if (!preset)
        return false;
    DecodeHeader(payload + 8, preset->header);
    preset->headerSeen = true;
    return true;
}

// The 26 bytes are the preset word, mode, mask, a 4-byte options word and eight 16-bit delays.
// Chunks already held stay, but the new mode and mask change how OutputCoefficients assigns them
// to outputs.
bool CModel::TakeFirConfig(const uint8_t* payload, uint32_t length)
{
    if (length != 26)
        return false;
    SPreset* preset = PresetOf(presets, payload);
    if (!preset)
        return false;
    SFirSet& fir = preset->fir;
    fir.configured = true;
    fir.mode = payload[4];
    fir.mask = payload[5];
    fir.options = U32(payload + 6);
    for (int k = 0; k < 8; ++k)
        fir.delays[k] = static_cast<uint16_t>(payload[10 + 2 * k] | payload[11 + 2 * k] << 8);
    return true;
}

// The frame is the preset, the chunk number and 256 signed words: 8 + 1024 = 1032. Chunk 0 must
// come first, as it discards the chunks held so far; a repeat of a later number replaces just that
// chunk.
bool CModel::TakeFirChunk(const uint8_t* payload, uint32_t length)
{
    if (length != 1032)
        return false;
    SPreset* preset = PresetOf(presets, payload);
    if (!preset)
        return false;
    std::array<int32_t, 256> taps{};
    for (int t = 0; t < 256; ++t)
        taps[t] = static_cast<int32_t>(U32(payload + 8 + 4 * t));
    // A new upload starts again at chunk 0.
    if (U32(payload + 4) == 0)
        preset->fir.chunks.clear();
    preset->fir.chunks[U32(payload + 4)] = taps;
    return true;
}

bool CModel::TakeFirNames(const uint8_t* payload, uint32_t length)
{
    if (length != 516)
        return false;
    SPreset* preset = PresetOf(presets, payload);
    if (!preset)
        return false;
    for (int k = 0; k < 8; ++k)
        preset->fir.names[k] = Terminated(payload + 4 + 64 * k, 64);
    preset->fir.namesSeen = true;
    return true;
}

bool CModel::TakeDeviceName(const uint8_t* payload, uint32_t length)
{
    // The test for 4 bytes comes first, or length - 4 would wrap. With length 10, a count of 6 is
    // accepted and 7 is refused.
    if (length < 4 || U32(payload) > length - 4)
        return false;
    deviceName = Terminated(payload + 4, U32(payload));
    return true;
}

// The count is 12 * 12 name bytes plus one mode byte. These names belong to the device and do not
// touch the channel names in a preset's header.
bool CModel::TakeChannelNames(const uint8_t* payload, uint32_t length)
{
    // u32 145, twelve 12-byte names, the routing mode.
    if (length != 4 + 145 || U32(payload) != 145)
        return false;
    for (int c = 0; c < 12; ++c)
        channelNames[c] = Terminated(payload + 4 + 12 * c, 12);
    routingMode = payload[4 + 144];
    return true;
}

bool CModel::TakeLinkMasks(const uint8_t* payload, uint32_t length)
{
    if (length != 12)
        return false;
    std::copy_n(payload, 12, linkMasks.begin());
    return true;
}

bool CModel::TakeChannelGain(int32_t channel, const uint8_t* payload, uint32_t length)
{
    if (channel < 0 || channel >= 12 || length != 14)
        return false;
    SSettings& current = presets[0].settings;
    // Channels 0-3 are the inputs and 4-11 the outputs, so channel 6 is output 2.
    SGain& gain = channel < 4 ? current.inputs[channel].gain : current.outputs[channel - 4].gain;
    CCursor c(payload);
    // Flags and lock follow the gain directly here and there are no spare bytes, unlike the
    // 16-byte gain image, so Image cannot be used: 4 + 1 + 1 + 4 + 4 = 14.
    c.Word(gain.gain).Byte(gain.flags).Byte(gain.lock).Word(gain.secondLevel).Word(gain.thirdLevel);
    return true;
}

} // namespace SelvaPeer
