#pragma once
// What a simulated first-generation 4x8 processor holds, field by field as
// the wire tables lay its four settings blocks and its preset header out.
// Written apart from the family's codec, so that a layout fault there shows
// as a difference here. Pure; the simulated device locks around it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/peer/PeerObjectImages.h"

namespace KoraPeer {

using PeerImages::SCompressor;
using PeerImages::SDelay;
using PeerImages::SDeqBand;
using PeerImages::SFilter;
using PeerImages::SGain;
using PeerImages::SLimiter;
using PeerImages::SShortFilter;

struct SInput {
    bool operator==(const SInput&) const = default;
    SGain gain;
    std::array<SFilter, 6> bands{};
    SCompressor compressor;
    SDelay delay;
    SShortFilter highPass;
    std::array<SDeqBand, 2> deq{};
};
struct SOutput {
    bool operator==(const SOutput&) const = default;
    std::array<SGain, 4> crossPoints{}; // from inputs A-D
    std::array<SFilter, 8> bands{};
    SShortFilter highPass, lowPass;
    std::array<SDeqBand, 2> deq{};
    SGain gain;
    SLimiter limiter;
    SDelay delay;
};
struct SSettings {
    bool operator==(const SSettings&) const = default;
    std::array<SInput, 4> inputs{};
    std::array<SOutput, 8> outputs{};
};

// The 256-byte header image.
struct SHeader {
    bool operator==(const SHeader&) const = default;
    std::array<uint8_t, 64> name{};
    std::array<std::array<uint8_t, 12>, 12> channelNames{};
    uint32_t sampleRate = 0, word212 = 0, recallFlags = 0, word220 = 0;
    std::array<uint8_t, 4> modeBytes{}; // the second is the routing mode
    std::array<uint8_t, 12> linkMasks{};
    std::array<uint8_t, 16> tail{};

    std::string Name() const;
    std::string ChannelName(int channel) const;
    uint8_t RoutingMode() const { return modeBytes[1]; }
};

struct SPreset {
    bool headerSeen = false;
    std::array<bool, 4> blocksSeen{};
    SHeader header;
    SSettings settings;
    // Header and every block arrived.
    bool IsWhole() const;
};

constexpr std::array<uint32_t, 4> kBlockSizes = {976, 1184, 1184, 448};
constexpr int kStoredPresets = 30;

// One block's data; false when the block number or the length is wrong.
bool DecodeBlock(int block, const uint8_t* data, uint32_t length, SSettings& settings);
std::vector<uint8_t> EncodeBlock(int block, const SSettings& settings);
void DecodeHeader(const uint8_t* image, SHeader& header);
std::vector<uint8_t> EncodeHeader(const SHeader& header);

// The device's memory: the current preset (0), the stored presets 1-30 and
// the device name.
class CModel
{
public:
    // Each returns false, keeping nothing, for a payload it cannot take.
    bool TakeBlock(const uint8_t* payload, uint32_t length);      // 126
    bool TakeHeader(const uint8_t* payload, uint32_t length);     // 125
    bool TakeDeviceName(const uint8_t* payload, uint32_t length); // 113
    // 114: the current preset into the slot, under the slot's name, with the
    // channel names, links and routing mode the frame carries.
    bool TakeStore(const uint8_t* payload, uint32_t length);
    // 115: the stored slot becomes the current preset; false for a free one.
    bool Recall(uint32_t slot);
    // A gain object's change of a channel 0-11 {gain, flags, lock, second,
    // third}.
    bool TakeChannelGain(int32_t channel, const uint8_t* payload, uint32_t length);
    // Stored slot 0-29 holds a whole preset.
    bool IsUsed(int slot) const;

    std::array<SPreset, 1 + kStoredPresets> presets;
    std::string deviceName;
};

} // namespace KoraPeer
