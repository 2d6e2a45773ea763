/*
 * Turns settings blocks, preset headers and command payloads into fields and back, and keeps the
 * state they change. One field walk per layout serves both directions: a cursor over const bytes
 * fills the fields, one over writable bytes fills the image. The Take methods check length and
 * numbers before they touch the state. Index 0 of presets is the current preset and slot n lies at
 * index n + 1, so stores and recalls are copies between those entries. An upload begins with its
 * size, which the block check then relies on.
 */
#include "tests/peer/MirtaPeerModel.h"

#include <algorithm>

namespace MirtaPeer {
namespace {

using PeerImages::CCursor;
using PeerImages::Image;

constexpr uint32_t kBlockPrefix = 12;
constexpr uint32_t kHeaderImage = 512;
constexpr uint32_t kUploadBlock = 1024;

// The order of the Image calls is the wire layout, for decoding and encoding alike; moving one
// shifts the bytes of both. The fields must fill exactly the size in kBlockSizes, which
// DecodeBlock checks at the end.
void BlockImage(CCursor& c, int block, SSettings& s)
{
    switch (block) {
    case 0:
    case 1:
        // Block 0 holds inputs 0 to 3, block 1 holds 4 to 7, at 1056 / 4 = 264 bytes each.
        for (int i = block * 4; i < block * 4 + 4; ++i) {
            SInput& in = s.inputs[i];
            Image(c, in.gain);
            for (SFilter& band : in.bands)
                Image(c, band);
            Image(c, in.highPass);
            Image(c, in.compressor);
            for (SDeqBand& band : in.deq)
                Image(c, band);
        }
        break;
    case 2:
        for (SDelay& delay : s.delays)
            Image(c, delay);
        break;
    case 3:
    case 4:
        for (auto& output : block == 3 ? s.localMatrix : s.networkMatrix)
            for (SGain& cross : output)
                Image(c, cross);
        break;
    case 5:
    case 6:
        // Block 5 holds outputs 0 to 3, block 6 holds 4 to 7, at 1328 / 4 = 332 bytes each.
        for (int j = (block - 5) * 4; j < (block - 5) * 4 + 4; ++j) {
            SOutput& out = s.outputs[j];
            for (SFilter& band : out.bands)
                Image(c, band);
            Image(c, out.highPass);
            Image(c, out.lowPass);
            Image(c, out.offsetGain);
            Image(c, out.gain);
            Image(c, out.limiter);
        }
        break;
    default:
        break;
    }
}

// Offsets: name 0, channel names 64, the four words 256, mode bytes 272, masks 276, tail 324. The
// tail's 188 bytes end the image at 512.
void HeaderImage(CCursor& c, SHeader& h)
{
    for (uint8_t& b : h.name)
        c.Byte(b);
    for (auto& channel : h.channelNames)
        for (uint8_t& b : channel)
            c.Byte(b);
    c.Word(h.sampleRate).Word(h.reserved260).Word(h.recallFlags).Word(h.reserved268);
    for (uint8_t& b : h.modeBytes)
        c.Byte(b);
    // One byte of each mask per channel: channel 1 has its three at 279, 280 and 281.
    for (int ch = 0; ch < 16; ++ch)
        c.Byte(h.linkMasks[ch]).Byte(h.secondMasks[ch]).Byte(h.thirdMasks[ch]);
    for (uint8_t& b : h.tail)
        c.Byte(b);
}

// Little-endian whatever the host. Each byte is widened before the shift, so a top byte of 0x80 or
// more does not run into a signed int's sign bit.
uint32_t U32(const uint8_t* p)
{
    return static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 | static_cast<uint32_t>(p[2]) << 16 |
           static_cast<uint32_t>(p[3]) << 24;
}

// A field without a zero byte is taken at its full width, so a 12-character channel name needs no
// terminator.
std::string Terminated(const uint8_t* bytes, std::size_t width)
{
    const auto* end = std::find(bytes, bytes + width, 0);
    return std::string(bytes, end);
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

bool DecodeBlock(int block, const uint8_t* data, uint32_t length, SSettings& settings)
{
    if (block < 0 || block >= 7 || length != kBlockSizes[block])
        return false;
    CCursor c(data);
    BlockImage(c, block, settings);
    return c.At() == length;
}

// The walk takes its fields by non-const reference, hence the copy. A block number out of range
// gives an empty vector.
std::vector<uint8_t> EncodeBlock(int block, const SSettings& settings)
{
    if (block < 0 || block >= 7)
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
    std::vector<uint8_t> image(kHeaderImage);
    SHeader copy = header;
    CCursor c(image.data());
    HeaderImage(c, copy);
    return image;
}

bool CModel::TakeBlock(const uint8_t* payload, uint32_t length)
{
    if (length < kBlockPrefix)
        return false;
    const uint32_t number = U32(payload);
    const uint32_t block = U32(payload + 4);
    const uint32_t size = U32(payload + 8);
    // The block number is tested before it indexes kBlockSizes. Block 2, for example, needs size
    // 192 and a payload of 204 bytes.
    if (number > 100 || block >= 7 || size != kBlockSizes[block] || length != kBlockPrefix + size)
        return false;
    SPreset& preset = presets[number];
    // Decoded into a copy, so that a failed decode leaves the preset as it was.
    SSettings read = preset.settings;
    if (!DecodeBlock(static_cast<int>(block), payload + kBlockPrefix, size, read))
        return false;
    preset.settings = read;
    preset.blocksSeen[block] = true;
    return true;
}

bool CModel::TakeHeader(const uint8_t* payload, uint32_t length)
{
    // The length comes first: the reads of the two words rely on it. Preset 0 is accepted here as
    // well as 1 to 100.
    if (length != 8 + kHeaderImage || U32(payload + 4) != kHeaderImage || U32(payload) > 100)
        return false;
    SPreset& preset = presets[U32(payload)];
    DecodeHeader(payload + 8, preset.header);
    preset.headerSeen = true;
    return true;
}

bool CModel::TakeDeviceName(const uint8_t* payload, uint32_t length)
{
    // u32 50 and the 50-byte field.
    if (length != 54 || U32(payload) != 50)
        return false;
    deviceName = Terminated(payload + 4, 50);
    return true;
}

bool CModel::TakeChannelNames(const uint8_t* payload, uint32_t length)
{
    // u32 193, sixteen 12-byte names, the routing mode.
    if (length != 4 + 193 || U32(payload) != 193)
        return false;
    for (int c = 0; c < 16; ++c)
        channelNames[c] = Terminated(payload + 4 + 12 * c, 12);
    // The mode byte follows the 16 * 12 = 192 bytes of names, at payload offset 196.
    routingMode = payload[4 + 192];
    return true;
}

bool CModel::TakeLinkMasks(const uint8_t* payload, uint32_t length)
{
    if (length != 16)
        return false;
    std::copy_n(payload, 16, linkMasks.begin());
    return true;
}

bool CModel::TakeStore(const uint8_t* payload, uint32_t length)
{
    // slot, 305, the slot's name, 16 channel names, three masks, the mode.
    if (length != 313 || U32(payload + 4) != 305 || U32(payload) >= 100)
        return false;
    const uint32_t slot = U32(payload);
    // Slots count from 0, presets from the current one: slot 0 is presets[1], slot 99 is
    // presets[100].
    SPreset& stored = presets[slot + 1];
    // Settings, seen flags and header are copied first; the payload's fields then replace their
    // part of the header, so this must precede them.
    stored = presets[0];
    SHeader& h = stored.header;
    std::copy_n(payload + 8, 64, h.name.begin());
    for (int c = 0; c < 16; ++c)
        std::copy_n(payload + 72 + 12 * c, 12, h.channelNames[c].begin());
    // Here the masks come as three whole arrays of 16, not interleaved as in the header image.
    std::copy_n(payload + 264, 16, h.linkMasks.begin());
    std::copy_n(payload + 280, 16, h.secondMasks.begin());
    std::copy_n(payload + 296, 16, h.thirdMasks.begin());
    h.modeBytes[1] = payload[312];
    // The slot keeps the recall flags it had, not those copied from the current preset's header.
    h.recallFlags = recallFlags[slot];
    used[slot] = true;
    return true;
}

bool CModel::TakeRecall(const uint8_t* payload, uint32_t length)
{
    // TakeBlock and TakeHeader can fill a preset without marking it used; a recall needs the mark
    // that TakeStore sets.
    if (length != 4 || U32(payload) >= 100 || !used[U32(payload)])
        return false;
    presets[0] = presets[U32(payload) + 1];
    return true;
}

bool CModel::TakeDelete(const uint8_t* payload, uint32_t length)
{
    if (length != 4 || U32(payload) >= 100)
        return false;
    // The preset's contents stay in presets; clearing the mark is what makes TakeRecall refuse the
    // slot. Deleting an unused slot succeeds too.
    used[U32(payload)] = false;
    recallFlags[U32(payload)] = 0;
    return true;
}

bool CModel::TakeRename(const uint8_t* payload, uint32_t length)
{
    // slot, 64, the 64-byte name.
    if (length != 72 || U32(payload + 4) != 64 || U32(payload) >= 100)
        return false;
    std::copy_n(payload + 8, 64, presets[U32(payload) + 1].header.name.begin());
    return true;
}

bool CModel::TakePresetFlags(const uint8_t* payload, uint32_t length)
{
    if (length != 8 || U32(payload) >= 100)
        return false;
    // Kept twice: the array's value outlives the next store into the slot, the header's goes along
    // with a recall.
    recallFlags[U32(payload)] = U32(payload + 4);
    presets[U32(payload) + 1].header.recallFlags = U32(payload + 4);
    return true;
}

namespace {

void PutU32(std::vector<uint8_t>& bytes, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        bytes.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

} // namespace

std::vector<uint8_t> CModel::StoreConfirmation(uint32_t slot) const
{
    std::vector<uint8_t> payload;
    PutU32(payload, slot);
    PutU32(payload, slot < 100 ? recallFlags[slot] : 0);
    PutU32(payload, 64);
    // The clamp keeps the index within presets: a slot of 100 or more yields the name of slot 99,
    // with flags 0.
    const auto& name = presets[std::min<uint32_t>(slot, 99) + 1].header.name;
    payload.insert(payload.end(), name.begin(), name.end());
    return payload;
}

std::vector<uint8_t> CModel::RenameConfirmation(uint32_t slot) const
{
    std::vector<uint8_t> payload;
    PutU32(payload, slot);
    PutU32(payload, 64);
    const auto& name = presets[std::min<uint32_t>(slot, 99) + 1].header.name;
    payload.insert(payload.end(), name.begin(), name.end());
    return payload;
}

bool CModel::TakeUploadSize(const uint8_t* payload, uint32_t length)
{
    if (length != 4)
        return false;
    // Starts a new upload and drops what the last one left. Until a size has arrived uploadSize is
    // 0 and TakeUploadBlock refuses every block.
    uploadSize = U32(payload);
    uploadBlocks.clear();
    uploadHeader.clear();
    return true;
}

bool CModel::TakeUploadBlock(int32_t block, const uint8_t* payload, uint32_t length)
{
    // The block's start must lie below the announced size: of 2500 bytes, blocks 0 to 2 are taken
    // and block 3, at 3072, is not. The 64-bit product cannot wrap.
    if (block < 0 || length == 0 || length > kUploadBlock || uint64_t{uint32_t(block)} * kUploadBlock >= uploadSize)
        return false;
    // A block sent again replaces the earlier one.
    uploadBlocks[block].assign(payload, payload + length);
    return true;
}

bool CModel::TakeUploadHeader(const uint8_t* payload, uint32_t length)
{
    if (length == 0)
        return false;
    uploadHeader.assign(payload, payload + length);
    return true;
}

std::vector<uint8_t> CModel::UploadedImage() const
{
    std::vector<uint8_t> image;
    // The map is ordered by block number, so the order of arrival does not matter.
    for (const auto& [block, bytes] : uploadBlocks)
        image.insert(image.end(), bytes.begin(), bytes.end());
    return image;
}

std::vector<uint8_t> CModel::DownloadBlock(uint32_t block, uint32_t wanted) const
{
    const uint64_t start = uint64_t{block} * kUploadBlock;
    if (start >= remoteFile.size())
        return {};
    // The smallest of the rest of the file, the wish and 1024: block 2 of a 2500-byte file starts
    // at 2048 and gives at most 452 bytes.
    const auto count = static_cast<std::size_t>(std::min<uint64_t>({remoteFile.size() - start, wanted, kUploadBlock}));
    return std::vector<uint8_t>(remoteFile.begin() + static_cast<std::ptrdiff_t>(start),
                                remoteFile.begin() + static_cast<std::ptrdiff_t>(start + count));
}

} // namespace MirtaPeer
