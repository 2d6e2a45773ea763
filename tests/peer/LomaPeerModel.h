#pragma once
// What a simulated Loma holds, field by field as the wire tables lay out the
// two settings blocks, the 168-byte preset header and the channel blocks read
// back by a pull. Written apart from the family's codec, so that a layout
// fault there shows as a difference here. Pure; the simulated device locks
// around it.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/peer/PeerObjectImages.h"

namespace LomaPeer {

using PeerImages::SCompressor;
using PeerImages::SDelay;
using PeerImages::SDeqBand;
using PeerImages::SFilter;
using PeerImages::SGain;
using PeerImages::SLimiter;
using PeerImages::SShortFilter;

// Every Loma model has two inputs; the outputs block always carries four.
constexpr int kInputs = 2;
constexpr int kOutputs = 4;
constexpr int kSlots = 25;
constexpr int kDirectorySize = 50;
constexpr uint32_t kInputsBlockSize = 488;
constexpr uint32_t kOutputsBlockSize = 1280;
constexpr uint32_t kHeaderSize = 168;
constexpr uint32_t kInputDumpSize = 264;
constexpr uint32_t kOutputDumpSize = 360;

struct SInput {
    bool operator==(const SInput&) const = default;
    SGain gain;
    std::array<SFilter, 6> bands{};
    SShortFilter highPass;
    SCompressor compressor;
    std::array<SDeqBand, 2> deq{};
    SDelay delay;
};
struct SOutput {
    bool operator==(const SOutput&) const = default;
    SGain gain;
    std::array<SGain, kInputs> matrix{}; // from input j
    std::array<SFilter, 8> bands{};
    SShortFilter highPass, lowPass;
    std::array<SDeqBand, 2> deq{};
    SLimiter limiter;
    SDelay delay;
};
struct SSettings {
    bool operator==(const SSettings&) const = default;
    std::array<SInput, kInputs> inputs{};
    std::array<SOutput, kOutputs> outputs{};
};

struct SHeader {
    bool operator==(const SHeader&) const = default;
    std::array<uint8_t, 44> name{};
    std::array<std::array<uint8_t, 12>, 8> channelNames{};
    int32_t sampleRate = 0, valueA = 0;
    std::array<uint8_t, 4> inputLinks{}, outputLinks{};
    uint32_t recallFlags = 0;
    int32_t valueB = 0;
    std::array<uint8_t, 4> deviceBytes{};

    std::string Name() const;
    void SetName(const std::string& text);
};

struct SPreset {
    bool headerSeen = false;
    std::array<bool, 2> blocksSeen{};
    SHeader header;
    SSettings settings;
};

// One block's data; false when the block number or the length is wrong.
bool DecodeBlock(int block, const uint8_t* data, uint32_t length, SSettings& settings);
std::vector<uint8_t> EncodeBlock(int block, const SSettings& settings);
void DecodeHeader(const uint8_t* image, SHeader& header);
std::vector<uint8_t> EncodeHeader(const SHeader& header);
// The channel blocks a per-channel 104 reads back: an input (264 bytes), an
// output (360 bytes with two inputs).
std::vector<uint8_t> InputDump(const SSettings& settings, int input);
std::vector<uint8_t> OutputDump(const SSettings& settings, int output);

// The device's memory: the current preset (0) and the stored presets 1-25,
// the directory and what the device-level commands leave.
class CModel
{
public:
    // Each returns false, keeping nothing, for a payload it cannot take.
    bool TakeHeader(const uint8_t* payload, uint32_t length);     // 125
    bool TakeBlock(const uint8_t* payload, uint32_t length);      // 126
    bool TakeDeviceName(const uint8_t* payload, uint32_t length); // 113
    bool TakeStore(const uint8_t* payload, uint32_t length);      // 114
    bool TakeRecall(const uint8_t* payload, uint32_t length);     // 115
    bool TakeDelete(const uint8_t* payload, uint32_t length);     // 116
    bool TakeRename(const uint8_t* payload, uint32_t length);     // 117
    bool TakeSampleRate(const uint8_t* payload, uint32_t length); // 121
    bool TakeChannelNames(const uint8_t* payload, uint32_t length); // 122
    bool TakeGlobalToggle(const uint8_t* payload, uint32_t length); // 123
    bool TakeLinkMasks(const uint8_t* payload, uint32_t length);  // 127
    // A channel's gain change: {gain, flags, lock, second level, third level}.
    bool TakeChannelGain(int32_t channel, const uint8_t* payload, uint32_t length);

    // The pull's answers: {n, n used bytes} (118), {p, 168, header} (119),
    // {q, b, length, data} (120); empty for a number out of range.
    std::vector<uint8_t> Directory() const;
    std::vector<uint8_t> HeaderReply(uint32_t preset) const;
    std::vector<uint8_t> BlockReply(uint32_t slot, uint32_t block) const;
    // The information record's 84 bytes (name, MAC, firmware, sample rate,
    // global toggle; the rest zero).
    std::vector<uint8_t> InfoRecord(const std::array<uint8_t, 6>& mac) const;

    std::array<SPreset, kSlots + 1> presets;
    std::array<uint8_t, kDirectorySize> used{};
    std::string deviceName;
    uint32_t firmwareVersion = 0;
    uint32_t sampleRate = 96000;
    uint32_t globalToggle = 0;
};

} // namespace LomaPeer
