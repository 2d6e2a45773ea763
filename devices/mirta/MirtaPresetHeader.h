#pragma once
// The 512-byte header of a matrix preset: its name, the 16 channel names,
// sample rate, recall flags, routing mode and three per-channel masks. It
// travels to and from the device unchanged, so reserved bytes are carried
// as they came.
#include <array>
#include <cstdint>
#include <string>

#include "devices/shared/PresetHeaderFields.h"

class CRecordFields;
class CXPArchive;

class CMirtaPresetHeader
{
public:
    static constexpr int kChannels = 16; // inputs 0-7, outputs 8-15
    static constexpr int kInputs = 8;
    static constexpr std::size_t kNameSize = 64;
    static constexpr std::size_t kChannelNameSize = 12;
    static constexpr std::size_t kTailSize = 188;
    static constexpr uint32_t kSampleRate = 96000;
    static constexpr uint32_t kImageSize = 512; // the record without its version, as the device takes it

    bool operator==(const CMirtaPresetHeader&) const = default;

    // Stores version 1 (516 bytes), the three masks interleaved per channel.
    // Loads into a scratch header kept only when whole; another version
    // consumes its word and changes nothing. True when whole.
    bool Serialize(CXPArchive& ar);

    // The 512 bytes the header frames carry.
    void SaveToImage(uint8_t* image) const;
    void LoadFromImage(const uint8_t* image);

    bool RecallsInputs() const { return ::RecallsInputs(recallFlags); }
    bool RecallsMatrix() const { return ::RecallsMatrix(recallFlags); }
    bool RecallsOutputs() const { return ::RecallsOutputs(recallFlags); }

    // Takes what a recalled preset brings: everything but the channel names
    // and masks of the sides the flags leave out (inputs with 0x2, outputs
    // with 0x8).
    void CopyForRecall(const CMirtaPresetHeader& source, uint32_t flags);

    std::string GetName() const;
    void SetName(const std::string& text);
    // Empty for a channel outside 0-15; a 12-character name has no NUL.
    std::string GetChannelName(int channel) const;
    void SetChannelName(int channel, const std::string& text);
    // Each channel's byte holds only its own bit, in all three masks.
    void SetDefaultMasks();

    uint8_t RoutingMode() const { return modeBytes[1]; }
    void SetRoutingMode(uint8_t mode) { modeBytes[1] = mode; }

    std::array<uint8_t, kNameSize> name{};
    std::array<std::array<uint8_t, kChannelNameSize>, kChannels> channelNames{};
    uint32_t sampleRate = kSampleRate;
    uint32_t reserved260 = 0;
    uint32_t recallFlags = 0;
    uint32_t reserved268 = 0;
    std::array<uint8_t, 4> modeBytes{}; // 272-275; the routing mode at 273
    std::array<uint8_t, kChannels> linkMasks{};
    std::array<uint8_t, kChannels> secondMasks{};
    std::array<uint8_t, kChannels> thirdMasks{};
    std::array<uint8_t, kTailSize> tail{};

private:
    static void Fields(CRecordFields& io, CMirtaPresetHeader& header);
};
