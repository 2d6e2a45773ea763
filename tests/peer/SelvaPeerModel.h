#pragma once
// What a simulated second-generation 4x8 processor holds, field by field as
// the wire tables lay the settings blocks, the preset header and the FIR
// messages out. Written apart from the family's codecs, so that a layout
// fault there shows as a difference here. Pure; the simulated device locks
// around it.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "tests/peer/PeerObjectImages.h"

namespace SelvaPeer {

using PeerImages::SCompressor;
using PeerImages::SDelay;
using PeerImages::SDeqBand;
using PeerImages::SFilter;
using PeerImages::SGain;
using PeerImages::SLimiter;
using PeerImages::SShortFilter;

struct SGeq {
    bool operator==(const SGeq&) const = default;
    std::array<int32_t, 28> gains{};
    uint8_t bypass = 0, lock = 0;
};

struct SInput {
    bool operator==(const SInput&) const = default;
    SGain gain;
    SCompressor compressor;
    std::array<SDeqBand, 3> deq{};
    std::array<SFilter, 8> bands{};
    SShortFilter highPass;
    SGeq geq;
};
struct SOutput {
    bool operator==(const SOutput&) const = default;
    std::array<SFilter, 16> bands{};
    SShortFilter highPass, lowPass;
    SGain gain;
    SLimiter limiter;
};
struct SSettings {
    bool operator==(const SSettings&) const = default;
    std::array<SInput, 4> inputs{};
    std::array<std::array<SGain, 4>, 8> crossPoints{}; // [output][input]
    std::array<SDelay, 12> delays{};
    std::array<SOutput, 8> outputs{};
};

// The 256-byte header image.
struct SHeader {
    bool operator==(const SHeader&) const = default;
    std::array<uint8_t, 64> name{};
    std::array<std::array<uint8_t, 12>, 12> channelNames{};
    uint32_t sampleRate = 0, reserved212 = 0, recallFlags = 0, firOptions = 0;
    uint8_t reserved224 = 0, routingMode = 0, firMode = 0, firMask = 0;
    std::array<uint8_t, 12> linkMasks{};
    std::array<uint16_t, 8> firDelays{};

    std::string Name() const;
    std::string ChannelName(int channel) const;
};

struct SFirSet {
    bool configured = false; // a 146 arrived
    uint8_t mode = 0, mask = 0;
    uint32_t options = 0;
    std::array<uint16_t, 8> delays{};
    std::map<uint32_t, std::array<int32_t, 256>> chunks; // by chunk number
    std::array<std::string, 8> names;
    bool namesSeen = false;

    // Output k's coefficients as the chunks of the last upload give them
    // (taps of the mode, in mask order); empty when it runs no FIR.
    std::vector<int32_t> OutputCoefficients(int output) const;
};

struct SPreset {
    bool headerSeen = false;
    std::array<bool, 5> blocksSeen{};
    SHeader header;
    SSettings settings;
    SFirSet fir;
};

constexpr std::array<uint32_t, 5> kBlockSizes = {688, 1008, 656, 1264, 1264};

// One block's data; false when the block number or the length is wrong.
bool DecodeBlock(int block, const uint8_t* data, uint32_t length, SSettings& settings);
std::vector<uint8_t> EncodeBlock(int block, const SSettings& settings);
void DecodeHeader(const uint8_t* image, SHeader& header);
std::vector<uint8_t> EncodeHeader(const SHeader& header);

// The device's memory: the current preset (0) and the stored presets
// 1-100, the device name, channel names and link masks.
class CModel
{
public:
    // Each returns false, keeping nothing, for a payload it cannot take.
    bool TakeBlock(const uint8_t* payload, uint32_t length);        // 126
    bool TakeHeader(const uint8_t* payload, uint32_t length);       // 125
    bool TakeFirConfig(const uint8_t* payload, uint32_t length);    // 146
    bool TakeFirChunk(const uint8_t* payload, uint32_t length);     // 147
    bool TakeFirNames(const uint8_t* payload, uint32_t length);     // 150
    bool TakeDeviceName(const uint8_t* payload, uint32_t length);   // 113
    bool TakeChannelNames(const uint8_t* payload, uint32_t length); // 122
    bool TakeLinkMasks(const uint8_t* payload, uint32_t length);    // 127
    // A change frame of a channel's gain object (commands 0-6, index 0):
    // {gain, flags, lock, second level, third level}, 14 bytes.
    bool TakeChannelGain(int32_t channel, const uint8_t* payload, uint32_t length);

    // 0 current, 1-100 stored.
    std::array<SPreset, 101> presets;
    std::string deviceName;
    std::array<std::string, 12> channelNames;
    uint8_t routingMode = 0;
    std::array<uint8_t, 12> linkMasks{};
    // Kept from commands 131 and 133 (SimulatedSelvaPull.cpp).
    uint32_t lockWord = 0;
    uint32_t accessBits = 0;
};

} // namespace SelvaPeer
