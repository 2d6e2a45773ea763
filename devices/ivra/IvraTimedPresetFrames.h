#pragma once
// The touch wall panel's timed presets on the wire: one as 173 (answered as
// 172), the enable bytes of all ten as 171 (answered as 170). Pure.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

#include "devices/ivra/IvraItemData.h"

constexpr uint32_t kIvraTimedPresets = 10;

// {index, four schedule bytes, 60-byte name, n, n {MAC, preset}} (72 + 10 n).
std::vector<uint8_t> BuildIvraTimedPreset(uint32_t index, const CIvraTimedPresetRecallItemData& preset);
// {10, each preset's schedule byte 0} (44 bytes).
std::vector<uint8_t> BuildIvraTimedPresetEnables(const std::array<CIvraTimedPresetRecallItemData, 10>& presets);

struct SIvraTimedPresetReply {
    uint32_t index = 0;
    CIvraTimedPresetRecallItemData preset;
};
// As 173: nothing when the index is over 9 or the entries run past the
// payload.
std::optional<SIvraTimedPresetReply> DecodeIvraTimedPreset(const uint8_t* payload, uint32_t length);
// {n, n words}: nothing when n is over 10 or the words run past the payload.
std::optional<std::vector<uint32_t>> DecodeIvraTimedPresetEnables(const uint8_t* payload, uint32_t length);
