#pragma once
// What a simulated matrix processor holds, field by field as the wire tables
// lay the seven settings blocks and the 512-byte preset header out, and the
// remote control file that reaches it. Written apart from the family's
// codec, so that a layout fault there shows as a difference here. Pure; the
// simulated device locks around it.
#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tests/peer/PeerObjectImages.h"

namespace MirtaPeer {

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
    std::array<SFilter, 8> bands{};
    SShortFilter highPass;
    SCompressor compressor;
    std::array<SDeqBand, 2> deq{};
};
struct SOutput {
    bool operator==(const SOutput&) const = default;
    std::array<SFilter, 16> bands{};
    SShortFilter highPass, lowPass;
    SGain offsetGain, gain;
    SLimiter limiter;
};
struct SSettings {
    bool operator==(const SSettings&) const = default;
    std::array<SInput, 8> inputs{};
    std::array<SDelay, 16> delays{};
    std::array<std::array<SGain, 8>, 8> localMatrix{};   // [output][input]
    std::array<std::array<SGain, 8>, 8> networkMatrix{}; // [output][network input]
    std::array<SOutput, 8> outputs{};
};

// The 512-byte header image; the three masks travel interleaved per channel.
struct SHeader {
    bool operator==(const SHeader&) const = default;
    std::array<uint8_t, 64> name{};
    std::array<std::array<uint8_t, 12>, 16> channelNames{};
    uint32_t sampleRate = 0, reserved260 = 0, recallFlags = 0, reserved268 = 0;
    std::array<uint8_t, 4> modeBytes{};
    std::array<uint8_t, 16> linkMasks{}, secondMasks{}, thirdMasks{};
    std::array<uint8_t, 188> tail{};

    std::string Name() const;
    std::string ChannelName(int channel) const;
};

struct SPreset {
    bool headerSeen = false;
    std::array<bool, 7> blocksSeen{};
    SHeader header;
    SSettings settings;
};

constexpr std::array<uint32_t, 7> kBlockSizes = {1056, 1056, 192, 1024, 1024, 1328, 1328};

// One block's data; false when the block number or the length is wrong.
bool DecodeBlock(int block, const uint8_t* data, uint32_t length, SSettings& settings);
std::vector<uint8_t> EncodeBlock(int block, const SSettings& settings);
void DecodeHeader(const uint8_t* image, SHeader& header);
std::vector<uint8_t> EncodeHeader(const SHeader& header);

// The device's memory: the current preset (0) and the stored presets 1-100,
// the names, and the remote control file as it arrived.
class CModel
{
public:
    // Each returns false, keeping nothing, for a payload it cannot take.
    bool TakeBlock(const uint8_t* payload, uint32_t length);        // 126
    bool TakeHeader(const uint8_t* payload, uint32_t length);       // 125
    bool TakeDeviceName(const uint8_t* payload, uint32_t length);   // 113
    bool TakeChannelNames(const uint8_t* payload, uint32_t length); // 122
    bool TakeLinkMasks(const uint8_t* payload, uint32_t length);    // 127
    // The presets the device keeps itself: a store (114) copies the current
    // preset into a slot under the names and masks it carries, a recall
    // (115) copies a slot into the current preset, a delete (116) empties
    // it; a rename (117) and the recall flags (134) change a slot.
    bool TakeStore(const uint8_t* payload, uint32_t length);
    bool TakeRecall(const uint8_t* payload, uint32_t length);
    bool TakeDelete(const uint8_t* payload, uint32_t length);
    bool TakeRename(const uint8_t* payload, uint32_t length);
    bool TakePresetFlags(const uint8_t* payload, uint32_t length);
    // The confirmation of a store or rename of a slot 0-99: {slot, flags,
    // 64, name} for 114, {slot, 64, name} for 117.
    std::vector<uint8_t> StoreConfirmation(uint32_t slot) const;
    std::vector<uint8_t> RenameConfirmation(uint32_t slot) const;

    // The upload: the announced size (158), the blocks (159), the header (176).
    bool TakeUploadSize(const uint8_t* payload, uint32_t length);
    bool TakeUploadBlock(int32_t block, const uint8_t* payload, uint32_t length);
    bool TakeUploadHeader(const uint8_t* payload, uint32_t length);
    // The blocks received, in block order.
    std::vector<uint8_t> UploadedImage() const;
    // The download: the bytes of block n up to `wanted` (at most 1024) of
    // the file the device offers; empty past its end.
    std::vector<uint8_t> DownloadBlock(uint32_t block, uint32_t wanted) const;

    std::array<SPreset, 101> presets;
    std::array<bool, 100> used{};
    std::array<uint32_t, 100> recallFlags{};
    std::string deviceName;
    std::array<std::string, 16> channelNames;
    uint8_t routingMode = 0;
    std::array<uint8_t, 16> linkMasks{};
    uint32_t uploadSize = 0;
    std::map<int32_t, std::vector<uint8_t>> uploadBlocks;
    std::vector<uint8_t> uploadHeader;
    // The file offered for download.
    std::vector<uint8_t> remoteFile;
};

} // namespace MirtaPeer
