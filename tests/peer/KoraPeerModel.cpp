/*
 * Keeps a simulated processor's presets in memory and converts them to and from their wire images.
 * BlockImage and HeaderImage state each layout once, and the cursor passed in decides whether the
 * walk reads or writes, so both directions share one field order. The Take methods check a
 * payload's length and numbers before they change the model. Store and recall copy between
 * presets[0], the current one, and presets[slot + 1]; a slot can be recalled only once its header
 * and four blocks are marked as seen.
 */
#include "tests/peer/KoraPeerModel.h"

#include <algorithm>

namespace KoraPeer {
namespace {

using PeerImages::CCursor;
using PeerImages::Image;

// Little-endian: bytes 2C 01 00 00 give 300. Nothing here checks the length, so callers do that
// first.
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

std::string Terminated(const uint8_t* bytes, std::size_t width)
{
    // A field filled to its full width has no zero; the search then ends at bytes + width and the
    // whole field is taken.
    const auto* end = std::find(bytes, bytes + width, 0);
    return std::string(bytes, end);
}

void BlockImage(CCursor& c, int block, SSettings& s)
{
    switch (block) {
    case 0:
        for (SInput& in : s.inputs) {
            Image(c, in.gain);
            for (SFilter& band : in.bands)
                Image(c, band);
            Image(c, in.compressor);
            Image(c, in.delay);
            Image(c, in.highPass);
            for (SDeqBand& band : in.deq)
                Image(c, band);
        }
        break;
    case 1:
    case 2:
        // Block 1 covers outputs 0-3 and block 2 outputs 4-7. Their gain, limiter and delay travel
        // in block 3, so a complete output needs two blocks.
        for (int j = (block - 1) * 4; j < block * 4; ++j) {
            SOutput& out = s.outputs[j];
            for (SGain& cross : out.crossPoints)
                Image(c, cross);
            for (SFilter& band : out.bands)
                Image(c, band);
            Image(c, out.highPass);
            Image(c, out.lowPass);
            for (SDeqBand& band : out.deq)
                Image(c, band);
        }
        break;
    case 3:
        for (SOutput& out : s.outputs) {
            Image(c, out.gain);
            Image(c, out.limiter);
            Image(c, out.delay);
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
    // The names fill bytes 0-207, so these words sit at 208, 212, 216 and 220.
    c.Word(h.sampleRate).Word(h.word212).Word(h.recallFlags).Word(h.word220);
    for (uint8_t& b : h.modeBytes)
        c.Byte(b);
    for (uint8_t& mask : h.linkMasks)
        c.Byte(mask);
    for (uint8_t& b : h.tail)
        c.Byte(b);
}

// A preset number 0-30 from the first word.
SPreset* PresetOf(std::array<SPreset, 1 + kStoredPresets>& presets, const uint8_t* payload)
{
    const uint32_t number = U32(payload);
    return number <= kStoredPresets ? &presets[number] : nullptr;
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

bool SPreset::IsWhole() const
{
    return headerSeen && std::all_of(blocksSeen.begin(), blocksSeen.end(), [](bool seen) { return seen; });
}

// The block number is tested before it indexes kBlockSizes. The final cursor check comes after
// settings has been written, so a caller that must keep its old values on failure passes a copy,
// as TakeBlock does.
bool DecodeBlock(int block, const uint8_t* data, uint32_t length, SSettings& settings)
{
    if (block < 0 || block >= 4 || length != kBlockSizes[block])
        return false;
    CCursor c(data);
    BlockImage(c, block, settings);
    return c.At() == length;
}

std::vector<uint8_t> EncodeBlock(int block, const SSettings& settings)
{
    if (block < 0 || block >= 4)
        return {};
    std::vector<uint8_t> data(kBlockSizes[block]);
    SSettings copy = settings;
    CCursor c(data.data());
    BlockImage(c, block, copy);
    return data;
}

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
    // {preset, block, length, data}
    if (length < 12)
        return false;
    const uint32_t block = U32(payload + 4);
    const uint32_t size = U32(payload + 8);
    // size is held to the table before it is added, so 12 + size cannot wrap; block 1 needs 12 +
    // 1184 = 1196 bytes.
    if (block >= 4 || size != kBlockSizes[block] || length != 12 + size)
        return false;
    SPreset* preset = PresetOf(presets, payload);
    if (!preset)
        return false;
    // Starting from the present settings keeps the fields that other blocks carry.
    SSettings read = preset->settings;
    if (!DecodeBlock(static_cast<int>(block), payload + 12, size, read))
        return false;
    preset->settings = read;
    preset->blocksSeen[block] = true;
    return true;
}

bool CModel::TakeHeader(const uint8_t* payload, uint32_t length)
{
    // {preset, 256, image}
    if (length != 264 || U32(payload + 4) != 256)
        return false;
    SPreset* preset = PresetOf(presets, payload);
    if (!preset)
        return false;
    DecodeHeader(payload + 8, preset->header);
    preset->headerSeen = true;
    return true;
}

bool CModel::TakeDeviceName(const uint8_t* payload, uint32_t length)
{
    // {50, 50 name bytes}
    if (length != 54 || U32(payload) != 50)
        return false;
    deviceName = Terminated(payload + 4, 50);
    return true;
}

bool CModel::IsUsed(int slot) const
{
    // Slots count from 0 and presets[0] is the current one, so slot 3 is presets[4].
    return slot >= 0 && slot < kStoredPresets && presets[slot + 1].IsWhole();
}

bool CModel::TakeStore(const uint8_t* payload, uint32_t length)
{
    // {slot, 221, name 64, channel names 12 x 12, link masks 12, routing mode}
    if (length != 229 || U32(payload + 4) != 221)
        return false;
    const uint32_t slot = U32(payload);
    if (slot >= static_cast<uint32_t>(kStoredPresets))
        return false;
    SPreset& stored = presets[slot + 1];
    stored.settings = presets[0].settings;
    // The whole current header goes in first; the fields the frame carries then replace theirs,
    // leaving the sample rate and other words as the current preset has them.
    stored.header = presets[0].header;
    std::copy_n(payload + 8, 64, stored.header.name.begin());
    for (int c = 0; c < 12; ++c)
        std::copy_n(payload + 72 + 12 * c, 12, stored.header.channelNames[c].begin());
    std::copy_n(payload + 216, 12, stored.header.linkMasks.begin());
    stored.header.modeBytes[1] = payload[228];
    stored.headerSeen = true;
    stored.blocksSeen = {true, true, true, true};
    return true;
}

bool CModel::Recall(uint32_t slot)
{
    if (slot >= static_cast<uint32_t>(kStoredPresets) || !IsUsed(static_cast<int>(slot)))
        return false;
    // Only contents move; the current preset's seen flags stay as they were.
    presets[0].settings = presets[slot + 1].settings;
    presets[0].header = presets[slot + 1].header;
    return true;
}

bool CModel::TakeChannelGain(int32_t channel, const uint8_t* payload, uint32_t length)
{
    if (channel < 0 || channel >= 12 || length != 14)
        return false;
    SSettings& current = presets[0].settings;
    // Channels 0-3 are inputs and 4-11 outputs, so channel 6 is outputs[2]. The 14 bytes are 4 + 1
    // + 1 + 4 + 4, without padding.
    SGain& gain = channel < 4 ? current.inputs[channel].gain : current.outputs[channel - 4].gain;
    CCursor c(payload);
    c.Word(gain.gain).Byte(gain.flags).Byte(gain.lock).Word(gain.secondLevel).Word(gain.thirdLevel);
    return true;
}

} // namespace KoraPeer
