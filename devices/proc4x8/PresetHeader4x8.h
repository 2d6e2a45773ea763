#pragma once
// The first 240 bytes that the preset headers of both 4x8 generations share,
// and the recall tests that read their common flag word. Each generation adds
// its last 16 bytes and its own archive versions.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/shared/PresetHeaderFields.h"

class CRecordFields;
class CXPArchive;

class CPresetHeader4x8
{
public:
    static constexpr std::size_t kImageSize = 256;
    static constexpr std::size_t kNameSize = 64;
    static constexpr std::size_t kChannelNameSize = 12;
    static constexpr int kChannelCount = 12;
    static constexpr int kInputCount = 4;

    bool RecallsInputs() const { return ::RecallsInputs(recallFlags); }
    bool RecallsMatrix() const { return ::RecallsMatrix(recallFlags); }
    bool RecallsOutputs() const { return ::RecallsOutputs(recallFlags); }

    std::string GetName() const;
    // Cut to 63 bytes at a character boundary.
    void SetName(const std::string& name);
    // Empty outside 0-11.
    std::string GetChannelName(int channel) const;
    void SetChannelName(int channel, const std::string& name);
    // Input i bit i, output channel 4+j bit j.
    static uint8_t OwnLinkMask(int channel);
    void SetDefaultLinkMasks();
    // Input channels link with inputs only, outputs with outputs only.
    bool IsChannelLinked(int a, int b) const;

    std::array<uint8_t, kNameSize> name{};
    std::array<std::array<uint8_t, kChannelNameSize>, kChannelCount> channelNames{};
    uint32_t sampleRate = 96000;
    uint32_t reserved212 = 0;
    uint32_t recallFlags = 0;
    uint32_t firOptions = 0;
    uint8_t reserved224 = 0;
    uint8_t routingMode = 0;
    uint8_t firMode = 0;
    uint8_t firMask = 0;
    std::array<uint8_t, kChannelCount> linkMasks{};

protected:
    // What a recall takes of the shared 240 bytes: everything but the channel
    // names and links of the sides the flags leave out (inputs with 0x2,
    // outputs with 0x8).
    void CopyCommonForRecall(const CPresetHeader4x8& source, uint32_t flags);
    // Bytes 0-227 in archive order: the version-1 record.
    static void CommonFields(CRecordFields& io, CPresetHeader4x8& header);
    static void LinkMaskFields(CRecordFields& io, CPresetHeader4x8& header);
    void SaveCommonToImage(uint8_t* image) const;
    void LoadCommonFromImage(const uint8_t* image);
};
