/*
 * Keeps a device's memory as raw little-endian bytes and answers the program's frames from it. The
 * Take methods check a frame and copy it in, the payload methods build answers without changing
 * anything, and Store, Recall and Delete work on the 30 slots. Two numberings meet here: header
 * frames and incoming blocks count 0 as the current preset and 1-30 as stored ones, while slots
 * count from 0, so preset 5 is slot 4. Field offsets recur in the defaults, the answers and the
 * static readers, and must change together.
 */
#include "tests/peer/QuentaPeerModel.h"

#include <algorithm>
#include <cstring>

namespace QuentaPeer {

namespace {

// Each byte is widened to 32 bits before its shift, so a top byte of 0x80 or more does not shift
// into an int's sign bit. The lowest byte comes first whatever the host's order.
uint32_t Get(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void Put(uint8_t* p, uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(v >> (8 * i));
}

std::vector<uint8_t> Words(std::initializer_list<uint32_t> words)
{
    std::vector<uint8_t> out(4 * words.size());
    std::size_t at = 0;
    for (uint32_t w : words) {
        Put(out.data() + at, w);
        at += 4;
    }
    return out;
}

// Clears the whole field so no tail of a longer old name stays, then copies at most width - 1
// bytes to keep a terminating zero: a 12-byte field holds 11 characters. A width of 0 would wrap
// the subtraction.
void SetText(uint8_t* field, std::size_t width, const std::string& text)
{
    std::memset(field, 0, width);
    std::memcpy(field, text.data(), std::min(text.size(), width - 1));
}

// Header bytes: name 0, output names 64 (12 each), sample rate 256, recall
// flags 264, mode 273, masks 276/340/404.
void DefaultHeader(std::array<uint8_t, kHeaderSize>& h, const std::string& name)
{
    h.fill(0);
    SetText(h.data(), 64, name);
    for (int o = 0; o < kOutputs; ++o) {
        SetText(h.data() + 64 + 12 * o, 12, "Output " + std::to_string(o + 1));
        // Three tables of 16 words, 64 bytes apart. An output starts with just its own bit set, so
        // o = 2 gets 0x4 in all three.
        for (uint32_t set : {276u, 340u, 404u})
            Put(h.data() + set + 4 * o, 1u << o);
    }
    Put(h.data() + 256, 96000);
}

// In hundredths of a hertz, like the crossover's 1000 for 10 Hz: 3175 is 31.75 Hz and 560000 is
// 5.6 kHz.
constexpr uint32_t kBandFrequencies[16] = {3175,  4375,  6250,  8750,   12500,  17500,  25000,  35000,
                                           50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};

void DefaultBlocks(SPreset& p)
{
    // Gives each block its full wire size; TakeBlock accepts no other, and the readers index into
    // blocks without checking their length. The zero fill also supplies the defaults not written
    // below.
    for (int b = 0; b < kBlocks; ++b)
        p.blocks[b].assign(kBlockSizes[b], 0);
    // Matrix: 16-byte gain blocks, the flag byte at 12 (0x1 mute).
    for (int o = 0; o < kOutputs; ++o)
        for (int i = 0; i < kInputs; ++i)
            p.blocks[2 + o / 4][16 * (16 * (o % 4) + i) + 12] = i == o ? 0 : 1;
    // Four outputs share a block, 332 bytes each: 16 bands of 16 bytes, the crossover pair at 256,
    // gain A at 288 and the limiter at 304. For o = 5 that is block 7 from byte 332.
    for (int o = 0; o < kOutputs; ++o) {
        uint8_t* out = p.blocks[6 + o / 4].data() + kOutputBlockBytes * (o % 4);
        for (int b = 0; b < 16; ++b) {
            Put(out + 16 * b, kBandFrequencies[b]); // frequency, gain 0
            Put(out + 16 * b + 8, 300);             // Q
        }
        uint8_t* crossover = out + 256;
        Put(crossover, 1000);
        crossover[4] = 108;
        Put(crossover + 8, 2000000);
        crossover[12] = 208;
        crossover[13] = 1;
        uint8_t* limiter = out + 256 + 16 + 32;
        // Word 1 gets 45000, word 3 gets 400, word 5 gets 1, and words 2 and 4 get 16; words 0 and
        // 6 keep the zero from the fill.
        for (uint32_t w : {1u, 2u, 3u, 4u, 5u})
            Put(limiter + 4 * w, w == 1 ? 45000u : w == 3 ? 400u : w == 5 ? 1u : 16u);
    }
}

bool IsPreset(uint32_t preset)
{
    return preset <= static_cast<uint32_t>(kPresets);
}

} // namespace

// No slot is marked used here, so Recall refuses them all until Store or TakeHeader has filled
// one, although each already holds complete defaults.
CModel::CModel()
{
    DefaultHeader(current.header, "Current Settings");
    DefaultBlocks(current);
    for (int n = 0; n < kPresets; ++n) {
        DefaultHeader(presets[n].header, "Preset " + std::to_string(n + 1));
        DefaultBlocks(presets[n]);
    }
    for (int i = 0; i < kInputs; ++i)
        networkNames[i] = "Dante In " + std::to_string(i + 1);
}

// The 50-byte name follows 4 bytes that are not looked at, hence 54. strnlen is bounded because a
// name that fills the field has no terminating zero.
bool CModel::TakeDeviceName(const uint8_t* payload, uint32_t length)
{
    if (!payload || length < 54)
        return false;
    const char* text = reinterpret_cast<const char*>(payload + 4);
    deviceName.assign(text, strnlen(text, 50));
    return true;
}

bool CModel::TakeHeader(const uint8_t* payload, uint32_t length)
{
    if (!payload || length < 8 + kHeaderSize || !IsPreset(Get(payload)) || Get(payload + 4) != kHeaderSize)
        return false;
    const uint32_t p = Get(payload);
    SPreset& target = p == 0 ? current : presets[p - 1];
    std::memcpy(target.header.data(), payload + 8, kHeaderSize);
    // A stored preset becomes recallable through its header; TakeBlock leaves this flag alone, so
    // blocks without a header do not put a slot in the directory.
    if (p != 0)
        used[p - 1] = 1;
    return true;
}

bool CModel::TakeBlock(const uint8_t* payload, uint32_t length)
{
    if (!payload || length < 12)
        return false;
    const uint32_t p = Get(payload);
    const uint32_t block = Get(payload + 4);
    // The range test on block must stay ahead of the two kBlockSizes lookups it guards.
    if (!IsPreset(p) || block >= static_cast<uint32_t>(kBlocks) || Get(payload + 8) != kBlockSizes[block] ||
        length < 12 + kBlockSizes[block])
        return false;
    SPreset& target = p == 0 ? current : presets[p - 1];
    target.blocks[block].assign(payload + 12, payload + 12 + kBlockSizes[block]);
    return true;
}

std::vector<uint8_t> CModel::InfoPayload(int32_t modelCode, const std::array<uint8_t, 6>& mac, uint32_t firmware) const
{
    // The model code at 0, then the 132-byte record from 8: name 0, MAC 52,
    // firmware 60, sample rates 64 and 68, lock word 76, current preset 87,
    // the contacts 88.
    std::vector<uint8_t> b(8 + kInfoSize, 0);
    Put(b.data(), static_cast<uint32_t>(modelCode));
    uint8_t* r = b.data() + 8;
    SetText(r, 50, deviceName);
    std::memcpy(r + 52, mac.data(), 6);
    Put(r + 60, firmware);
    Put(r + 64, 96000);
    Put(r + 68, 96000);
    Put(r + 76, lockWord);
    r[86] = 0x40;
    r[87] = currentPreset;
    std::memcpy(r + 88, gpio.data(), 4);
    return b;
}

std::vector<uint8_t> CModel::HeaderPayload(uint32_t preset) const
{
    if (!IsPreset(preset))
        return {};
    std::vector<uint8_t> b = Words({preset, kHeaderSize});
    const SPreset& from = preset == 0 ? current : presets[preset - 1];
    b.insert(b.end(), from.header.begin(), from.header.end());
    return b;
}

// Takes a slot, not a preset number: 0 is the first stored preset here, whereas 0 means the
// current one in TakeBlock and HeaderPayload.
std::vector<uint8_t> CModel::BlockPayload(uint32_t slot, uint32_t block) const
{
    if (slot >= static_cast<uint32_t>(kPresets) || block >= static_cast<uint32_t>(kBlocks))
        return {};
    std::vector<uint8_t> b = Words({slot, block, kBlockSizes[block]});
    const std::vector<uint8_t>& data = presets[slot].blocks[block];
    b.insert(b.end(), data.begin(), data.end());
    return b;
}

std::vector<uint8_t> CModel::CurrentBlockPayload(uint32_t block) const
{
    if (block >= static_cast<uint32_t>(kBlocks))
        return {};
    std::vector<uint8_t> b = Words({block, 0});
    b.insert(b.end(), current.blocks[block].begin(), current.blocks[block].end());
    return b;
}

std::vector<uint8_t> CModel::DirectoryPayload() const
{
    std::vector<uint8_t> b = Words({kPresets});
    b.insert(b.end(), used.begin(), used.end());
    return b;
}

// The answer is 520 bytes for any half. Half 1 carries names 8-15; a half above 1 is echoed back
// with all eight fields zero.
std::vector<uint8_t> CModel::NamesPayload(uint32_t half) const
{
    std::vector<uint8_t> b = Words({0, half});
    b.resize(8 + 8 * 64, 0);
    if (half < 2)
        for (int i = 0; i < 8; ++i)
            SetText(b.data() + 8 + 64 * i, 64, networkNames[8 * half + i]);
    return b;
}

// Regroups one output's current settings from three places into 400 bytes: bands to 320, crossover
// to 344, gain A to 360, limiter to 388, delay to 400. An output outside 0-15 gives a full-size
// frame of zeros, not an empty one.
std::vector<uint8_t> CModel::OutputFrame(int output) const
{
    std::vector<uint8_t> f(kOutputFrameSize, 0);
    if (output < 0 || output >= kOutputs)
        return f;
    const uint8_t* out = current.blocks[6 + output / 4].data() + kOutputBlockBytes * (output % 4);
    // Bands as {type, frequency, gain, Q, bypass, lock}; the block holds
    // {frequency, gain, Q, type, bypass, lock}.
    for (int b = 0; b < 16; ++b) {
        const uint8_t* band = out + 16 * b;
        uint8_t* to = f.data() + 20 * b;
        // The type is a single byte in the block but a whole word at the front of the frame's
        // band, which makes a band 20 bytes instead of 16.
        Put(to, band[12]);
        Put(to + 4, Get(band));
        Put(to + 8, Get(band + 4));
        Put(to + 12, Get(band + 8));
        to[16] = band[13];
        to[17] = band[14];
    }
    for (int side = 0; side < 2; ++side) {
        const uint8_t* x = out + 256 + 8 * side;
        uint8_t* to = f.data() + 320 + 12 * side;
        Put(to, x[4]);
        Put(to + 4, Get(x));
        to[8] = x[5];
        to[9] = x[6];
    }
    std::memcpy(f.data() + 344, out + 256 + 16 + 16, 16); // gain A
    std::memcpy(f.data() + 360, out + 256 + 16 + 32, 28); // the limiter
    std::memcpy(f.data() + 388, current.blocks[0].data() + 12 * output, 12);
    return f;
}

std::vector<uint8_t> CModel::Store(const uint8_t* payload, uint32_t length)
{
    // {slot, 449, name 64, output names, masks, mode}: the slot takes the
    // current preset under the name; the confirmation {slot, flags, n, name}.
    if (!payload || length < 457 || Get(payload) >= static_cast<uint32_t>(kPresets))
        return {};
    const uint32_t slot = Get(payload);
    // The whole copy comes first, since it would overwrite the new name. Only the 64 name bytes
    // are then taken from the payload; the other header fields come from the current preset, whose
    // own name is unchanged.
    presets[slot] = current;
    std::memcpy(presets[slot].header.data(), payload + 8, 64);
    used[slot] = 1;
    currentPreset = static_cast<uint8_t>(slot + 1);
    const std::string name = HeaderName(presets[slot]);
    std::vector<uint8_t> b = Words({slot, Get(presets[slot].header.data() + 264), static_cast<uint32_t>(name.size())});
    b.insert(b.end(), name.begin(), name.end());
    return b;
}

// The slot is range-checked before it indexes used, and an unused slot is refused. The copy takes
// the header too, so the current preset then carries the stored name.
std::vector<uint8_t> CModel::Recall(const uint8_t* payload, uint32_t length)
{
    if (!payload || length < 4 || Get(payload) >= static_cast<uint32_t>(kPresets) || !used[Get(payload)])
        return {};
    const uint32_t slot = Get(payload);
    current = presets[slot];
    currentPreset = static_cast<uint8_t>(slot + 1);
    return Words({slot});
}

// Clears the used flag and restores the default name, but leaves the slot's settings blocks in
// place. Deleting an unused slot is confirmed as well.
std::vector<uint8_t> CModel::Delete(const uint8_t* payload, uint32_t length)
{
    if (!payload || length < 4 || Get(payload) >= static_cast<uint32_t>(kPresets))
        return {};
    const uint32_t slot = Get(payload);
    used[slot] = 0;
    SetText(presets[slot].header.data(), 64, "Preset " + std::to_string(slot + 1));
    // The top bit is masked off before comparing, so 0x83 would match slot 2 as 3 does. The
    // current settings themselves stay as they are.
    if ((currentPreset & 0x7F) == slot + 1)
        currentPreset = 0;
    return Words({slot});
}

std::string CModel::HeaderName(const SPreset& preset)
{
    const char* text = reinterpret_cast<const char*>(preset.header.data());
    return std::string(text, strnlen(text, 64));
}

// Reads the first word of gain A; for output 5 that is block 7, byte 332 + 288 = 620. The output
// must be 0-15, as nothing here checks it.
int32_t CModel::OutputGain(const SPreset& preset, int output)
{
    return static_cast<int32_t>(
        Get(preset.blocks[6 + output / 4].data() + kOutputBlockBytes * (output % 4) + 256 + 16 + 16));
}

void CModel::SetOutputGain(SPreset& preset, int output, int32_t gain)
{
    Put(preset.blocks[6 + output / 4].data() + kOutputBlockBytes * (output % 4) + 256 + 16 + 16,
        static_cast<uint32_t>(gain));
}

// A block holds four outputs of 16 inputs, 16 bytes a cross point: input 2 into output 5 is block
// 3, byte 16 * (16 + 2) = 288.
int32_t CModel::CrossPointGain(const SPreset& preset, int input, int output)
{
    return static_cast<int32_t>(Get(preset.blocks[2 + output / 4].data() + 16 * (16 * (output % 4) + input)));
}

int32_t CModel::InputGain(const SPreset& preset, int input)
{
    return static_cast<int32_t>(Get(preset.blocks[1].data() + 16 * input));
}

} // namespace QuentaPeer
