#pragma once
// The FIR set of a second-generation preset outside the device: tap counts,
// the coefficient text reader, the alignment delays and the three FIR
// payloads. Pure.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

class CFirCoefficients
{
public:
    static constexpr int kOutputs = 8;
    static constexpr uint32_t kMaxTaps = 1024;
    static constexpr uint32_t kChunkTaps = 256;
    static constexpr uint32_t kFirstFirmware = 100170;
    static constexpr double kScale = 16777216.0; // 24 fractional bits
    static constexpr double kMaxGainSum = 4.0;
    // What the 32-bit fixed-point form holds.
    static constexpr double kMaxMagnitude = 128.0;

    static constexpr uint32_t kConfigPayloadSize = 26;
    static constexpr uint32_t kChunkPayloadSize = 8 + kChunkTaps * 4;
    static constexpr uint32_t kNameFieldSize = 64;
    static constexpr uint32_t kNamesPayloadSize = 4 + kOutputs * kNameFieldSize;

    using Coefficients = std::span<const int32_t, kOutputs * kMaxTaps>;
    using Delays = std::array<uint16_t, kOutputs>;
    using Names = std::array<std::string, kOutputs>;

    enum class EReadResult { Read, TooMany, GainTooHigh, OutOfRange };

    // 256, 512, 1024 for modes 1-3; 0 for every other mode.
    static uint32_t GetFirTapCount(uint8_t mode);
    static int CountMaskBits(uint8_t mask);

    // Numbers separated by commas or line feeds, one stray character allowed
    // before a separator. On Read the values, scaled and truncated, fill
    // `coefficients` from 0 and zeros the rest; otherwise it is unchanged.
    // A value that is not finite or lies outside +-128 is refused before it
    // is scaled, since it has no fixed-point form.
    static EReadResult ReadCoefficientText(std::string_view text, std::span<int32_t, kMaxTaps> coefficients,
                                           uint32_t maxCount);
    // The text shown for a result other than Read.
    static const char* ReadErrorText(EReadResult result);

    // The index of the largest magnitude among the first `taps` (the lowest
    // on a tie); 0 when taps is 0.
    static uint32_t FindPeakTap(std::span<const int32_t, kMaxTaps> coefficients, uint32_t taps);
    static void ComputeFirAlignmentDelays(Coefficients coefficients, uint8_t mode, uint8_t mask, uint32_t taps,
                                          Delays& delays, bool automatic);

    // Command 146: {preset, mode, mask, options, eight delays}.
    static std::vector<uint8_t> BuildConfigPayload(int32_t preset, uint8_t mode, uint8_t mask, uint32_t options,
                                                   const Delays& delays);
    // Command 147: {preset, chunk, 256 coefficients}.
    static std::vector<uint8_t> BuildChunkPayload(int32_t preset, uint32_t chunk,
                                                  std::span<const int32_t, kChunkTaps> coefficients);
    // Command 150: {preset, eight 64-byte names}, each cut to 63 bytes and ended by 0.
    static std::vector<uint8_t> BuildNamesPayload(int32_t preset, const Names& names);
};
