#pragma once
// What the frame handlers take from the block codec and the local recall,
// and the firmware lines that size what they ask for.
#include <cstdint>

class CProcessor4x8Device;
class CSelvaSettings;

constexpr uint32_t kSettingsBlockCount = 5;
// The data bytes of blocks 0-4, as sent with command 126 and received with 120.
constexpr uint32_t kSettingsBlockSizes[kSettingsBlockCount] = {688, 1008, 656, 1264, 1264};

// Firmware from 100170 on holds FIR filters; 1 to 100120 cannot hold locked
// settings (0 is a version not yet reported).
constexpr bool SupportsFirAt(uint32_t version) { return version >= 100170; }
constexpr bool SupportsLockedSettingsAt(uint32_t version) { return version == 0 || version > 100120; }

void LoadSettingsBlockSeam(CSelvaSettings& settings, int block, const uint8_t* data, uint32_t length);
void RecallPresetLocallySeam(CProcessor4x8Device& device, int slot);
void FlattenLinkedGeqSeam(CProcessor4x8Device& device, int channel);
void ResetChannelPeqSeam(CProcessor4x8Device& device, int channel);
