#pragma once
// The crossover record of the routing wizards: one side's crossover points
// and filter types, and the delay, gain and limiter level of each band, with
// the texts the crossover pages show and read. Texts are written and read
// with a point for the decimals whatever the user's locale, so that a page
// reads back exactly what it showed.
#include <array>
#include <cstdint>
#include <string>

class CXoverSettings
{
public:
    static constexpr int kBands = 4;
    static constexpr int kPoints = 5;
    // High-pass codes; the low-pass of the same type is the code plus 100.
    static constexpr int32_t kFirstType = 100;
    static constexpr int32_t kDefaultType = 108;
    static constexpr int kTypeCount = 12;
    // The first generation at 96 kHz lacks the three 48 dB types.
    static constexpr int kTypeCountWithout48dB = 9;

    static constexpr uint32_t kMaxDelay = 1300000; // microseconds
    static constexpr int32_t kMinGain = -3000;
    static constexpr int32_t kMaxGain = 1500;
    static constexpr int32_t kMinLimiter = -3000;
    static constexpr int32_t kMaxLimiter = 2200;
    static constexpr int32_t kMaxAmplifierLimiter = 1400;
    static constexpr int32_t kMinPoint = 2000;    // 20 Hz
    static constexpr int32_t kMaxPoint = 2000000; // 20 kHz

    // The page's texts in record order, as ReadFields takes them.
    struct STexts {
        std::array<std::string, kBands> delays;
        std::array<std::string, kPoints> points;
        std::array<int32_t, kPoints> types{};
        std::array<std::string, kBands> gains;
        std::array<std::string, kBands> limiters;
    };

    CXoverSettings() = default;
    bool operator==(const CXoverSettings&) const = default;

    static const char* TypeCaption(int32_t type);
    // Microseconds as milliseconds.
    static std::string FormatDelay(int32_t delay);
    // Hundredths of a decibel.
    static std::string FormatGain(int32_t gain);
    // Hundredths of a hertz; "Out" at 10 Hz or less.
    static std::string FormatFrequency(int32_t frequency);

    // The page's texts into the record, each clamped into its range; a text
    // that is empty or no number reads as 0. The limiter's ceiling is lower
    // on an amplifier model.
    void ReadFields(const STexts& texts, bool amplifier);

    // The readings of single texts that ReadFields makes.
    static int32_t ReadDelay(const std::string& text);
    static int32_t ReadGain(const std::string& text);
    static int32_t ReadLimiter(const std::string& text, bool amplifier);
    // Hertz, with "k" or "K" for kilohertz ("1k5", "2k", "2.5k").
    static int32_t ReadFrequency(const std::string& text);

    std::array<int32_t, kBands> delays{};
    std::array<int32_t, kPoints> points{1000, 5000, 20000, 400000, 2000000};
    std::array<int32_t, kPoints> types{kDefaultType, kDefaultType, kDefaultType, kDefaultType, kDefaultType};
    std::array<int32_t, kBands> gains{};
    std::array<int32_t, kBands> limiters{};
};
