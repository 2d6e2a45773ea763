#pragma once
// The factory default preset of a matrix device. It depends only on the
// model code, so file loaders build their scratch records without a device.
#include <array>
#include <cstdint>
#include <string>

class CMirtaSettings;
class CMirtaPresetHeader;

namespace MirtaDefaults {

inline constexpr int32_t kMeterFloor = -6000;
inline constexpr int32_t kReferenceLevel = 2200;
// Outputs 0-3 of an amplifier model drive its power stages.
inline constexpr int32_t kAmplifierLimiterReference = 1400;
inline constexpr int kAmplifierOutputs = 4;
inline constexpr uint32_t kHighPassFrequency = 1000;   // 10 Hz
inline constexpr int32_t kHighPassType = 108;
inline constexpr uint32_t kLowPassFrequency = 2000000; // 20 kHz
inline constexpr int32_t kLowPassType = 208;

inline constexpr std::array<uint32_t, 8> kInputBandFrequencies{3175,  6250,   12500,  25000,
                                                               50000, 100000, 200000, 400000};
inline constexpr std::array<uint32_t, 16> kOutputBandFrequencies{3175,  4375,   6250,   8750,   12500,  17500,
                                                                25000, 35000,  50000,  70000,  100000, 140000,
                                                                200000, 280000, 400000, 560000};

// "Input 1" or "Output 8", lettered ("Input A") on an amplifier model;
// channels 0-7 are the inputs.
std::string DefaultChannelName(int channel, bool amplifier);

// Every channel's processing at its defaults; the matrices stay.
void ResetChannels(int32_t modelCode, CMirtaSettings& settings);

// Writes the default preset into the two records; the header's recall flags
// and reserved fields are left as they are.
void InitDefaultSettings(int32_t modelCode, CMirtaSettings& settings, CMirtaPresetHeader& header,
                         const std::string& name);

} // namespace MirtaDefaults
