#pragma once
// The contents of a new or reset Quenta preset.
#include <array>
#include <cstdint>
#include <string>

class CQuentaPresetHeader;
class CQuentaSettings;

// 0.01 Hz, bands 0 to 15.
inline constexpr std::array<uint32_t, 16> kQuentaBandFrequencies = {
    3175, 4375, 6250, 8750, 12500, 17500, 25000, 35000,
    50000, 70000, 100000, 140000, 200000, 280000, 400000, 560000};

// 0.01 dB, the limiter's threshold and reference level: full scale.
inline constexpr int32_t kQuentaLimiterDefault = 2200;

// Flat bands, a 10 Hz high-pass, a bypassed 20 kHz low-pass, the limiter at
// its default, network input o to output o alone at 0 dB; outputs named by
// number, or by letter on an amplifier. The header's recall word and its
// other numbers stay as they are.
void InitQuentaDefaults(CQuentaSettings& settings, CQuentaPresetHeader& header, const std::string& name,
                        bool amplifier);
