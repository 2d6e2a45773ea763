#pragma once
// One Quenta preset's header: its name, the output names, the recall flag
// word and three per-output mask sets. The 512-byte image is also the header
// block exchanged with the device.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "devices/shared/PresetHeaderFields.h"

class CRecordFields;
class CXPArchive;

class CQuentaPresetHeader
{
public:
    static constexpr std::size_t kImageSize = 512;
    static constexpr std::size_t kNameSize = 64;
    static constexpr std::size_t kOutputNameSize = 12;
    static constexpr std::size_t kReservedSize = 44;
    static constexpr int kOutputCount = 16;

    // Outputs named "Output 1".."Output 16", each linked with itself alone.
    CQuentaPresetHeader();

    // Version 1: name, output names, the four words, the four bytes, the
    // three masks of each output in turn, the reserved bytes (516 bytes).
    // Loading reads into a scratch header kept only when whole; another
    // version changes nothing. True when whole.
    bool Serialize(CXPArchive& ar);

    void SaveToImage(uint8_t* image) const;
    // The caller checks that kImageSize bytes are there.
    void LoadFromImage(const uint8_t* image);

    // The name always; with the outputs recalled also the output names and
    // the masks; always the words and bytes that follow the names.
    void CopyForRecall(const CQuentaPresetHeader& source, uint32_t flags);

    bool RecallsMatrix() const { return ::RecallsMatrix(recallFlags); }
    bool RecallsOutputs() const { return ::RecallsOutputs(recallFlags); }

    std::string GetName() const;
    // Cut to 63 bytes at a character boundary.
    void SetName(const std::string& name);
    // Empty outside 0-15.
    std::string GetOutputName(int output) const;
    // Cut to 11 bytes at a character boundary; ignored outside 0-15.
    void SetOutputName(int output, const std::string& name);
    // Every output linked with itself alone, in all three sets.
    void SetDefaultMasks();

    std::array<uint8_t, kNameSize> name{};
    std::array<std::array<uint8_t, kOutputNameSize>, kOutputCount> outputNames{};
    int32_t sampleRate = 96000;
    int32_t reserved260 = 0;
    uint32_t recallFlags = 0;
    int32_t reserved268 = 0;
    uint8_t reserved272 = 0;
    uint8_t modeByte = 0;
    std::array<uint8_t, 2> reserved274{};
    std::array<uint32_t, kOutputCount> linkMasks{};
    std::array<uint32_t, kOutputCount> secondMasks{};
    std::array<uint32_t, kOutputCount> thirdMasks{};
    std::array<uint8_t, kReservedSize> reserved468{};

private:
    static void Fields(CRecordFields& io, CQuentaPresetHeader& header);
};
