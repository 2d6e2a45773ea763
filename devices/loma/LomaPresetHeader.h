#pragma once
// One Loma preset's name, channel names, links, recall flags and the values
// the device keeps. The 168-byte image is the header block the device sends
// and takes; the archive stores the same fields in the same order.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/shared/PresetHeaderFields.h"

class CXPArchive;

class CLomaPresetHeader
{
public:
    static constexpr uint32_t kVersion = 2;
    static constexpr std::size_t kImageSize = 168;
    static constexpr std::size_t kNameSize = 44;
    static constexpr std::size_t kChannelNameSize = 12;
    // Slots 0-3 are inputs A-D, 4-7 outputs 1-4.
    static constexpr int kChannelSlots = 8;
    static constexpr int kSideSlots = 4;

    CLomaPresetHeader();
    bool operator==(const CLomaPresetHeader&) const = default;

    // Stores version 2 (172 bytes). Loads versions 1 and 2 into a scratch
    // header kept only when whole; version 1 has no links (each channel
    // alone). Another version changes nothing. True when whole.
    bool Serialize(CXPArchive& ar);

    void SaveToImage(uint8_t* image) const;
    // The caller checks that kImageSize bytes are there.
    void LoadFromImage(const uint8_t* image);

    bool RecallsInputs() const { return ::RecallsInputs(recallFlags); }
    bool RecallsMatrix() const { return ::RecallsMatrix(recallFlags); }
    bool RecallsOutputs() const { return ::RecallsOutputs(recallFlags); }

    std::string GetName() const;
    // Cut to 43 bytes at a character boundary.
    void SetName(const std::string& name);
    // Empty outside slots 0-7.
    std::string GetChannelName(int slot) const;
    // Cut to 11 bytes at a character boundary; nothing outside slots 0-7.
    void SetChannelName(int slot, const std::string& name);
    // Every channel alone: slot k of each side holds bit k.
    void SetDefaultLinkMasks();

    std::array<uint8_t, kNameSize> name{};
    std::array<std::array<uint8_t, kChannelNameSize>, kChannelSlots> channelNames{};
    int32_t sampleRate = 96000;
    int32_t deviceValueA = 0;
    std::array<uint8_t, kSideSlots> inputLinkMasks{};
    std::array<uint8_t, kSideSlots> outputLinkMasks{};
    uint32_t recallFlags = 0;
    int32_t deviceValueB = 0;
    std::array<uint8_t, 4> deviceBytes{};
};
