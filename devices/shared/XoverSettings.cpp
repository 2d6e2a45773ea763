/*
 * Converts between the scaled integers of a crossover record and the texts of its fields.
 * Formatting divides down and picks the number of decimals by size; reading scales up, cuts toward
 * zero and clamps. ReadFields runs the single readers over a whole set of texts and copies the
 * filter types as they come.
 */
#include "devices/shared/XoverSettings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>

namespace {

constexpr const char* kTypeCaptions[CXoverSettings::kTypeCount] = {
    "6dB First Order",    "12dB Bessel",  "12dB Butterworth", "12dB Linkwitz-Riley",
    "18dB Bessel",        "18dB Butterworth", "24dB Bessel",  "24dB Butterworth",
    "24dB Linkwitz-Riley", "48dB Bessel", "48dB Butterworth", "48dB Linkwitz-Riley",
};

// printf's fixed notation without the C library's locale.
template <class T>
std::string Fixed(T number, int precision)
{
    // The callers pass an int32 divided by 100 or 1000 with at most three decimals, which stays
    // far below 64 characters, so the result's error code is not looked at.
    char text[64];
    const auto result = std::to_chars(text, text + sizeof text, number, std::chars_format::fixed, precision);
    return std::string(text, result.ptr);
}

// A standard decimal conversion of the text from `start`: leading blanks and
// a sign are taken, and where no number stands the reading is 0. `end`
// receives where the number stopped.
double ReadNumber(const std::string& text, std::size_t start, std::size_t* end = nullptr)
{
    // from_chars skips no blanks and takes no plus sign, so both are dealt with here before it
    // runs.
    std::size_t at = start;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '+' || text[at] == '-')) {
        negative = text[at] == '-';
        ++at;
    }
    double number = 0;
    const char* first = text.data() + at;
    const auto result = std::from_chars(first, text.data() + text.size(), number, std::chars_format::general);
    if (result.ec != std::errc()) {
        if (end)
            *end = start;
        return 0;
    }
    if (end)
        *end = static_cast<std::size_t>(result.ptr - text.data());
    return negative ? -number : number;
}

int32_t Truncated(double number, double low, double high)
{
    // Infinity goes to the bound on its side and NaN, which fails the comparison, to the low one.
    // Clamping before the cast keeps the number within what an int32 can hold.
    if (!std::isfinite(number))
        number = number > 0 ? high : low;
    return static_cast<int32_t>(std::clamp(std::trunc(number), low, high));
}

} // namespace

const char* CXoverSettings::TypeCaption(int32_t type)
{
    // The default 108 gives index 8, "24dB Linkwitz-Riley". A low-pass code such as 208 falls
    // outside the table and gives the empty text.
    const int32_t index = type - kFirstType;
    return index >= 0 && index < kTypeCount ? kTypeCaptions[index] : "";
}

std::string CXoverSettings::FormatDelay(int32_t delay)
{
    if (delay == 0)
        return "0.00";
    const float ms = static_cast<float>(delay) / 1000.0f;
    // Larger delays show fewer decimals: 9500 becomes "9.500", 25000 "25.00" and 150000 "150.0".
    if (ms < 9.99f)
        return Fixed(ms, 3);
    if (ms < 99.99f)
        return Fixed(ms, 2);
    return Fixed(ms, 1);
}

std::string CXoverSettings::FormatGain(int32_t gain)
{
    if (gain == 0)
        return "0.0";
    return Fixed(gain / 100.0, 1);
}

std::string CXoverSettings::FormatFrequency(int32_t frequency)
{
    if (frequency <= 1000)
        return "Out";
    const double hz = frequency / 100.0;
    return hz > 100.0 ? Fixed(hz, 0) : Fixed(hz, 1);
}

int32_t CXoverSettings::ReadDelay(const std::string& text)
{
    // The sign is dropped, not clamped: "-2" reads as 2000 microseconds.
    return Truncated(std::fabs(ReadNumber(text, 0)) * 1000.0, 0, kMaxDelay);
}

int32_t CXoverSettings::ReadGain(const std::string& text)
{
    return Truncated(ReadNumber(text, 0) * 100.0, kMinGain, kMaxGain);
}

int32_t CXoverSettings::ReadLimiter(const std::string& text, bool amplifier)
{
    return Truncated(ReadNumber(text, 0) * 100.0, kMinLimiter, amplifier ? kMaxAmplifierLimiter : kMaxLimiter);
}

int32_t CXoverSettings::ReadFrequency(const std::string& text)
{
    std::size_t end = 0;
    double hz = ReadNumber(text, 0, &end);
    if (end < text.size() && (text[end] == 'k' || text[end] == 'K')) {
        // What follows the "k" is the fraction of a kilohertz: a blank after
        // it stands for the point, else the "k" itself does.
        std::string rest = text;
        std::size_t restart = end;
        if (end + 1 < rest.size() && rest[end + 1] == ' ')
            restart = end + 1;
        rest[restart] = '.';
        // In the copy "1k5" has become "1.5", read as 1 and then .5, so 1500 Hz, stored as 150000.
        // In "2k" the lone point is no number and adds 0.
        hz = (hz + ReadNumber(rest, restart)) * 1000.0;
    }
    return Truncated(hz * 100.0, kMinPoint, kMaxPoint);
}

void CXoverSettings::ReadFields(const STexts& texts, bool amplifier)
{
    for (int b = 0; b < kBands; ++b) {
        delays[b] = ReadDelay(texts.delays[b]);
        gains[b] = ReadGain(texts.gains[b]);
        limiters[b] = ReadLimiter(texts.limiters[b], amplifier);
    }
    for (int p = 0; p < kPoints; ++p) {
        points[p] = ReadFrequency(texts.points[p]);
        types[p] = texts.types[p];
    }
}
