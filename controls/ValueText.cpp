/*
 * Turns parameter values into text and back, and computes the value that a key step or a drag
 * leads to. The kind in the value record selects the rule, and the settings supply range, units
 * and format flags. Levels are held in 0.01 dB, frequencies in 0.01 Hz, Q times 100, delays and
 * times in microseconds. The functions that change a value return a copy of the given one with the
 * new content, or nothing when there is no value to write; sending it is up to the caller. Apart
 * from tables and a locale built once, no state is kept.
 */
#include "controls/ValueText.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cfloat>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <locale.h>
#include <utility>

#include <boost/asio/ip/address_v4.hpp>

#include "core/codec/FilterObj.h"
#include "core/codec/TextHelpers.h"

namespace {

constexpr uint32_t kDelayMilliseconds = 0;
constexpr uint32_t kDelayMetres = 1;
constexpr uint32_t kDelayFeet = 2;
// Used for showing; typed distances are converted with the longer factors kMetre and kFoot.
constexpr double kMetresShownPerMillisecond = 0.3433719;
constexpr double kFeetShownPerMillisecond = 1.1265483;
// Upper end for a phase that is typed or dragged, in place of the settings' maximum; stepping does
// not use it.
constexpr int kPhaseDegrees = 179;
constexpr double kBandwidthLog2 = 0.301; // the shown bandwidth divides by this, not by log10 2

// 1/30-octave steps anchored on 1 kHz at entry 169, in 0.01 Hz.
constexpr size_t kFrequencySteps = 299;
// Built on the first call and then shared. Entry 0 is 2015 (20.15 Hz), entry 199 is one octave
// above the anchor at 200000 (2 kHz), and the last, 298, is 1969831.
const std::array<uint32_t, kFrequencySteps>& FrequencySteps()
{
    static const std::array<uint32_t, kFrequencySteps> steps = [] {
        std::array<uint32_t, kFrequencySteps> table{};
        for (size_t i = 0; i < table.size(); ++i) {
            const double octaves = (static_cast<double>(i) - 169.0) / 30.0;
            table[i] = static_cast<uint32_t>(std::lround(100000.0 * std::pow(2.0, octaves)));
        }
        return table;
    }();
    return steps;
}

// Q x 100.
constexpr std::array<uint32_t, 109> kQSteps = {
    25,   26,   28,   30,   31,   33,   35,   37,   40,   42,   45,   47,   50,   53,   56,   59,   63,   67,
    71,   75,   79,   84,   89,   94,   100,  106,  112,  119,  126,  130,  140,  150,  160,  170,  180,  190,
    200,  210,  220,  240,  250,  270,  280,  300,  320,  340,  360,  380,  400,  430,  450,  480,  500,  530,
    570,  600,  640,  670,  710,  760,  800,  850,  900,  950,  1010, 1070, 1130, 1200, 1270, 1350, 1400, 1500,
    1600, 1700, 1800, 1900, 2000, 2100, 2300, 2400, 2500, 2700, 2900, 3000, 3200, 3400, 3600, 3800, 4000, 4300,
    4500, 4800, 5100, 5400, 5700, 6000, 6400, 6800, 7200, 7600, 8100, 8500, 9100, 9600, 10200, 10800, 11400, 12100,
    12800};

// ---- writing numbers, as printf would in the C locale whatever the user's locale ----

std::string Fixed(double number, int precision, size_t width = 0)
{
    // Large enough for the 309 digits of the greatest double with sign, point and the few decimals
    // used here. Should the conversion fail, the text is empty.
    char buffer[400];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number, std::chars_format::fixed, precision);
    std::string text = result.ec == std::errc() ? std::string(buffer, result.ptr) : std::string();
    if (text.size() < width)
        text.insert(0, width - text.size(), ' ');
    return text;
}

// "%.<digits>d": at least that many digits after the sign.
std::string Digits(int64_t number, size_t digits = 1)
{
    std::string text = std::to_string(number < 0 ? -number : number);
    if (text.size() < digits)
        text.insert(0, digits - text.size(), '0');
    return number < 0 ? "-" + text : text;
}

// Three decimals below 9.99, two below 99.99, else one.
std::string Distance(float d)
{
    return Fixed(d, d < 9.99f ? 3 : d < 99.99f ? 2 : 1);
}

// Picks the unit by size unless a distance is asked for. 989 gives "989us", 990 gives "0.990ms",
// and from 999900 on the text is in seconds. In metres 10000 is 10 ms x 0.3433719, so "3.434m". A
// unit code other than metres or feet is shown as time.
std::string DelayText(uint32_t microseconds, uint32_t units)
{
    const float ms = static_cast<float>(microseconds) / 1000.0f;
    if (units == kDelayMetres)
        return Distance(static_cast<float>(ms * kMetresShownPerMillisecond)) + "m";
    if (units == kDelayFeet)
        return Distance(static_cast<float>(ms * kFeetShownPerMillisecond)) + "ft";
    if (microseconds == 0)
        return "0.00ms";
    if (ms < 0.99f)
        return std::to_string(microseconds) + "us";
    if (ms < 999.9f)
        return Fixed(ms, ms < 9.99f ? 3 : ms < 99.99f ? 2 : 1) + "ms";
    return Fixed(static_cast<float>(microseconds) / 1000000.0f, 3) + "s";
}

std::string FrequencyText(uint32_t v, uint32_t flags)
{
    // 10 Hz and below count as switched off.
    if (v <= 1000)
        return "Out";
    const bool unit = flags & kTextUnitSuffix;
    const float hz = static_cast<float>(v) / 100.0f;
    if (hz < 1000.0f)
        return (hz > 100.0f ? Fixed(hz, 0, 3) : Fixed(hz, 1)) + (unit ? "Hz" : "");
    const float khz = static_cast<float>(v) / 100000.0f;
    std::string text = Fixed(khz, khz >= 10.0f ? 1 : 2);
    // Only kilohertz texts get the k in place of the point: 125000 is "1.25", or "1k25" with the
    // flag.
    if (flags & kTextKiloPoint)
        std::replace(text.begin(), text.end(), '.', 'k');
    return text + (unit ? "kHz" : "");
}

std::string WidthText(const CParameterValue& value, const SValueTextSettings& settings)
{
    if (settings.filterType == CFilterObj::kPhase)
        return std::to_string(value.value) + "\xC2\xB0";
    const float q = static_cast<float>(static_cast<uint32_t>(value.value)) / 100.0f;
    float n = q;
    if (settings.bandwidthDisplay) {
        if (q <= 0.0f)
            return {}; // no filter has an infinite bandwidth to show
        // Base-2 logarithm of x + sqrt(x^2 - 1), which turns Q into octaves. For a value of 100, q
        // is 1 and x is 1.5, the sum is 2.618, and 0.418 / 0.301 gives "1.39".
        const double x = 1.0 + 1.0 / (2.0 * static_cast<double>(q) * q);
        n = static_cast<float>(std::log10(x + std::sqrt(x * x - 1.0)) / kBandwidthLog2);
    }
    // Decimals shrink as the number grows: 0.71 is "0.710", 1.5 is "1.50", 12.7 is "12.7" and 128
    // is "128". Exactly 1 still gets three decimals, since the comparisons are strict.
    if (n > 30.0f)
        return Fixed(n, 0, 2);
    if (n > 10.0f)
        return Fixed(n, 1, 2);
    if (n > 1.0f)
        return Fixed(n, 2, 1);
    return Fixed(n, 3);
}

std::string LevelText(const CParameterValue& value, uint32_t flags)
{
    const float db = static_cast<float>(value.level) / 100.0f;
    // The whole-number formats cut the fraction instead of rounding: -780 is -7.8 dB and gives -7,
    // shown as "-07" with two digits.
    const auto whole = static_cast<int64_t>(db); // toward zero; a level of 0.01 dB units always fits
    std::string text;
    switch (flags & kTextLevelFormatMask) {
    case kTextLevelOneDecimal:
        text = Fixed(db, 1);
        break;
    case kTextLevelTwoDigits:
        text = Digits(whole, 2);
        break;
    case kTextLevelWhole:
        text = Digits(whole, 1);
        break;
    // A format outside the three leaves the number out; the unit is still added if asked for.
    default:
        break;
    }
    if (flags & kTextUnitSuffix)
        text += " dB";
    return text;
}

// ---- reading numbers ----

locale_t CLocale()
{
    // Created once and kept for later calls. It makes the point the decimal separator whatever the
    // user's locale; if it cannot be created, ReadNumber falls back to the current locale.
    static const locale_t c = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return c;
}

// strtod of the C locale from the start of the text, blanks skipped; none
// when it reads no character.
std::optional<double> ReadNumber(const char* text, const char** end = nullptr)
{
    char* stop = nullptr;
    const locale_t c = CLocale();
    const double number = c ? strtod_l(text, &stop, c) : std::strtod(text, &stop);
    // Text after the number is no error, so "12 ms" reads as 12 and the caller looks at the unit
    // itself. strtod also accepts "inf" and "nan", which is why the functions below deal with
    // both.
    if (stop == text)
        return std::nullopt;
    if (end)
        *end = stop;
    return number;
}

// As a float variable would hold it; beyond the float range it is infinite.
float ToFloat(double number)
{
    // Casting a double beyond the float range is undefined in C++, so those cases are settled
    // before the cast.
    if (std::isnan(number))
        return std::numeric_limits<float>::quiet_NaN();
    if (number > FLT_MAX)
        return std::numeric_limits<float>::infinity();
    if (number < -FLT_MAX)
        return -std::numeric_limits<float>::infinity();
    return static_cast<float>(number);
}

// A fraction above one half rounds up, otherwise down.
double RoundHalfDown(double x)
{
    // 2.5 gives 2 and 2.51 gives 3. Infinity comes through unchanged: infinity minus itself is
    // NaN, the comparison fails and the floor is returned.
    const double whole = std::floor(x);
    return x - whole > 0.5 ? whole + 1.0 : whole;
}

// Halves toward minus infinity.
double RoundHalfToMinusInfinity(double x)
{
    // 2.5 gives 2 and -2.5 gives -3.
    return std::ceil(x - 0.5);
}

// Reads the bounds as unsigned, as the values they limit are stored, so a bound of -1 means
// 4294967295. Sorting them meets the rule of std::clamp that the lower bound comes first, even if
// the settings have them reversed. The result holds copies, not references to the locals.
std::pair<double, double> UnsignedRange(const SValueTextSettings& settings)
{
    const double a = static_cast<uint32_t>(settings.minimum);
    const double b = static_cast<uint32_t>(settings.maximum);
    return std::minmax(a, b);
}

// The signed counterpart, for levels. A double holds every 32-bit integer exactly, so no bound is
// altered.
std::pair<double, double> SignedRange(const SValueTextSettings& settings)
{
    return std::minmax<double>(settings.minimum, settings.maximum);
}

// A number that is not one writes nothing; any other is brought into the
// range before it becomes an integer, so infinities and negatives fit too.
std::optional<CParameterValue> WithUnsigned(const CParameterValue& current, double number,
                                            const std::pair<double, double>& range)
{
    // std::clamp would hand a NaN on, and converting that to an integer is undefined.
    if (std::isnan(number))
        return std::nullopt;
    CParameterValue next = current;
    // The range must lie within 0 to 4294967295 for the first conversion, which also cuts any
    // fraction. The second keeps the bits: 3000000000 is stored as -1294967296 and reads back
    // correctly as unsigned.
    next.value = static_cast<int32_t>(static_cast<uint32_t>(std::clamp(number, range.first, range.second)));
    return next;
}

// Has no range of its own beyond the 32-bit limits, which keep the conversion defined.
std::optional<CParameterValue> WithSigned(const CParameterValue& current, double number)
{
    if (std::isnan(number))
        return std::nullopt;
    CParameterValue next = current;
    next.value = static_cast<int32_t>(
        std::clamp<double>(number, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
    return next;
}

std::optional<CParameterValue> WithLevel(const CParameterValue& current, double level,
                                         const std::pair<double, double>& range)
{
    if (std::isnan(level))
        return std::nullopt;
    CParameterValue next = current;
    // Levels live in their own field; value is left as it was.
    next.level = static_cast<int32_t>(std::clamp(level, range.first, range.second));
    return next;
}

// The unit must be given as two lower-case letters; the text may be in either case. The length
// test comes first because the two characters are indexed directly.
bool EndsWith(const std::string& lastTwo, const char* unit)
{
    return lastTwo.size() == 2 && std::tolower(static_cast<unsigned char>(lastTwo[0])) == unit[0] &&
           std::tolower(static_cast<unsigned char>(lastTwo[1])) == unit[1];
}

// A number typed in a unit is x x 1000 / per microseconds: sound travels
// 343.37189 m/s, or 1.126548232 ft/ms.
constexpr double kMillisecond = 1.0;
// Divisors for the formula above: "250us" is 250 x 1000 / 1000 = 250, and "1m" is 1000 /
// 0.34337189 = 2912 after the fraction is cut.
constexpr double kMicrosecond = 1000.0;
constexpr double kMillimetre = 343.37189;
constexpr double kCentimetre = 34.337189;
constexpr double kMetre = 0.34337189;
constexpr double kFoot = 1.126548232;

// Finds the divisor from the end of the typed text, falling back to the unit the delay is shown
// in. A two-letter unit needs at least one character before it, hence the length test; in a text
// of two characters only a final m, as in "5m", is recognised.
double DelayUnit(const std::string& text, uint32_t delayUnits)
{
    const std::string last = GetLastTwoChars(text);
    const char lastChar = text.empty() ? '\0' : text.back();
    if (text.size() >= 3) {
        if (EndsWith(last, "us"))
            return kMicrosecond;
        if (EndsWith(last, "ms"))
            return kMillisecond;
        if (EndsWith(last, "mm"))
            return kMillimetre;
        if (EndsWith(last, "cm"))
            return kCentimetre;
        // Must come after mm and cm, which end in m as well and would otherwise be read as metres.
        if (lastChar == 'm' || lastChar == 'M')
            return kMetre;
        if (EndsWith(last, "ft") || lastChar == '\'')
            return kFoot;
    } else if (text.size() == 2 && (lastChar == 'm' || lastChar == 'M')) {
        return kMetre;
    }
    switch (delayUnits) {
    case kDelayMilliseconds:
        return kMillisecond;
    case kDelayMetres:
        return kMetre;
    case kDelayFeet:
        return kFoot;
    default:
        return kMicrosecond; // as typed
    }
}

// Reads hertz, or kilohertz when a k directly follows the number: "440" gives 44000. A result
// outside the range is moved to its nearer end.
std::optional<CParameterValue> ParsedFrequency(const CParameterValue& current, const std::string& text,
                                               const SValueTextSettings& settings)
{
    std::string scratch = text;
    const char* end = nullptr;
    const std::optional<double> a = ReadNumber(scratch.c_str(), &end);
    if (!a)
        return std::nullopt;
    float hz = ToFloat(*a);
    // Kept as an index because the text is about to be changed. In "1k5" it is 1; the k becomes a
    // point, ".5" is read from there, and (1 + 0.5) x 1000 gives 1500 Hz, stored as 150000. In
    // "1.5k" nothing follows the new point, so the fraction is 0.
    auto at = static_cast<size_t>(end - scratch.c_str());
    if (at < scratch.size() && (scratch[at] == 'k' || scratch[at] == 'K')) {
        // "1k5", "1.5k" and a pasted "1k 5": what follows the k is the
        // fraction of a kilohertz.
        if (at + 1 < scratch.size() && scratch[at + 1] == ' ')
            ++at;
        scratch[at] = '.';
        const float b = ToFloat(ReadNumber(scratch.c_str() + at).value_or(0.0));
        hz = (hz + b) * 1000.0f;
    }
    return WithUnsigned(current, RoundHalfDown(hz * 100.0f), UnsignedRange(settings));
}

// Reads a phase, a bandwidth in octaves or a plain Q, by the same settings WidthText shows them
// with. A phase is limited to 1 to 179 whatever the settings' range.
std::optional<CParameterValue> ParsedWidth(const CParameterValue& current, const std::string& text,
                                           const SValueTextSettings& settings)
{
    const std::optional<double> read = ReadNumber(text.c_str());
    if (!read)
        return std::nullopt;
    const float n = ToFloat(*read);
    if (settings.filterType == CFilterObj::kPhase)
        return WithUnsigned(current, RoundHalfDown(n), {1.0, kPhaseDegrees});
    float q = n;
    if (settings.bandwidthDisplay) {
        // Written as a negation so that NaN is refused along with zero and negative widths.
        if (!(n > 0.0f))
            return std::nullopt;
        // Converts octaves to Q: a width of 1 gives sqrt(2) / (2 - 1) = 1.414, stored as 141.
        const float octaves = std::pow(2.0f, n);
        q = std::sqrt(octaves) / (octaves - 1.0f);
    }
    // An extremely small width makes the divisor 0 and q infinite; a huge one makes infinity over
    // infinity, a NaN. Neither is written.
    if (!std::isfinite(q) || q <= 0.0f)
        return std::nullopt;
    return WithUnsigned(current, RoundHalfDown(q * 100.0f), UnsignedRange(settings));
}

std::optional<CParameterValue> ParsedDelay(const CParameterValue& current, const std::string& text,
                                           const SValueTextSettings& settings)
{
    const std::optional<double> read = ReadNumber(text.c_str());
    if (!read)
        return std::nullopt;
    // The sign is dropped, so "-5ms" is 5000 like "5ms".
    const double x = std::fabs(ToFloat(*read));
    return WithUnsigned(current, std::trunc(x * 1000.0 / DelayUnit(text, settings.delayUnits)),
                        UnsignedRange(settings));
}

std::optional<CParameterValue> ParsedTime(const CParameterValue& current, const std::string& text,
                                          const SValueTextSettings& settings)
{
    const std::optional<double> read = ReadNumber(text.c_str());
    if (!read)
        return std::nullopt;
    const double x = std::fabs(ToFloat(*read));
    // Microseconds are the only unit looked for; other text counts as milliseconds, so "20" gives
    // 20000 and "250us" gives 250.
    const bool microseconds = text.size() >= 2 && EndsWith(GetLastTwoChars(text), "us");
    return WithUnsigned(current, std::trunc(microseconds ? x : x * 1000.0), UnsignedRange(settings));
}

// ---- steps ----

// The entry after or before the value in a table of rising steps; a value
// at or below the first entry can only go up, to the second.
template <size_t N>
std::optional<uint32_t> TableStep(const std::array<uint32_t, N>& table, uint32_t value, bool up)
{
    if (value <= table.front())
        return up ? std::optional<uint32_t>(table[1]) : std::nullopt;
    // The search may skip the first entry because values up to it were handled above. The index is
    // therefore at least 1, and the entry before it exists.
    const auto above = std::lower_bound(table.begin() + 1, table.end(), value);
    if (above == table.end())
        return up ? std::nullopt : std::optional<uint32_t>(table.back());
    const auto i = static_cast<size_t>(above - table.begin());
    if (!up)
        return table[i - 1];
    // A step up goes one past the entry found. With a Q of 27, between 26 and 28, the entry found
    // is 28: down gives 26 and up gives 30. At the last entry there is nowhere to go.
    if (i >= N - 1)
        return std::nullopt;
    return table[i + 1];
}

// The step grows with the value's decade, and fine takes the next smaller power of ten, with 1 as
// the least. From 1000, a coarse step up is 100 but a coarse step down is 10, giving 990.
int64_t DelayStep(int64_t value, bool up, bool fine)
{
    // Going down the boundaries are one higher, so that a power of ten steps
    // down by the finer step.
    const int64_t shift = up ? 0 : 1;
    if (value <= 99 + shift)
        return 1;
    if (value <= 999 + shift)
        return fine ? 1 : 10;
    if (value <= 9999 + shift)
        return fine ? 10 : 100;
    if (value <= 99999 + shift)
        return fine ? 100 : 1000;
    if (value <= 999999 + shift)
        return fine ? 1000 : 10000;
    return fine ? 10000 : 100000;
}

// ---- drags ----

bool IsLogarithmic(int32_t kind)
{
    // Kinds dragged by ratio rather than by difference. A delay is not among them, although it is
    // held in microseconds like a time.
    return kind == ValueKind::Frequency || kind == ValueKind::Q || kind == ValueKind::Time;
}

// A logarithmic range that starts at 0 or below starts at 1.
std::pair<double, double> LogRange(const SValueTextSettings& settings)
{
    // The floor of 1 keeps the logarithm finite. 20 Hz to 20 kHz, stored as 2000 to 2000000,
    // becomes about 3.301 to 6.301.
    return {std::log10(std::max(settings.minimum, 1)), std::log10(std::max(settings.maximum, 1))};
}

// The share of the span as 0 to 1. An empty range gives 0 instead of a division by zero; in a
// reversed range both signs turn and the share stays right.
double Between(double offset, double span)
{
    if (span == 0.0)
        return 0.0;
    const double u = offset / span;
    return std::isnan(u) ? 0.0 : std::clamp(u, 0.0, 1.0);
}

} // namespace

// Numbers read as unsigned here are those that ParsedValue stores through the unsigned conversion.
// A kind without a text form gives an empty string.
std::string FormatValueText(const CParameterValue& value, const SValueTextSettings& settings)
{
    const auto number = static_cast<uint32_t>(value.value);
    switch (value.kind) {
    case ValueKind::Level:
        return LevelText(value, settings.flags);
    case ValueKind::Frequency:
        return FrequencyText(number, settings.flags);
    case ValueKind::Q:
        return WidthText(value, settings);
    case ValueKind::Enumeration:
        return std::to_string(value.value) + "x";
    case ValueKind::Text:
        return value.text;
    case ValueKind::Delay:
        return DelayText(number, settings.delayUnits);
    case ValueKind::Time:
        return DelayText(number, kDelayMilliseconds);
    case ValueKind::Ratio:
        return std::to_string(value.value);
    case ValueKind::IPv4:
        // The highest byte comes first, matching the integer that ParsedValue stores. Shifting the
        // unsigned number brings in zeros, so the first part needs no mask.
        return std::to_string(number >> 24) + "." + std::to_string((number >> 16) & 0xFF) + "." +
               std::to_string((number >> 8) & 0xFF) + "." + std::to_string(number & 0xFF);
    case ValueKind::TwoDigit:
        // "%02d": the sign takes one of the two places.
        return Digits(value.value, value.value < 0 ? 1 : 2);
    default:
        return {};
    }
}

// One key or wheel step. Only delays heed fine. Levels are held within the settings' range,
// frequencies and Q stop at the ends of their tables, and kinds without steps return nothing.
std::optional<CParameterValue> SteppedValue(const CParameterValue& value, bool up, bool fine,
                                            const SValueTextSettings& settings)
{
    CParameterValue next = value;
    const auto number = static_cast<uint32_t>(value.value);
    switch (value.kind) {
    case ValueKind::Level:
        // Ten units are 0.1 dB: -600 goes to -590 or -610. At the end of the range the same level
        // is returned, not an empty result.
        return WithLevel(value, static_cast<double>(value.level) + (up ? 10 : -10), SignedRange(settings));
    case ValueKind::Frequency: {
        const std::optional<uint32_t> step = TableStep(FrequencySteps(), number, up);
        if (!step)
            return std::nullopt;
        next.value = static_cast<int32_t>(*step);
        return next;
    }
    case ValueKind::Q: {
        if (settings.filterType == CFilterObj::kPhase) {
            // Stops at both ends of the unsigned range, where one more step would wrap round.
            if (up ? number == std::numeric_limits<uint32_t>::max() : number == 0)
                return std::nullopt;
            next.value = static_cast<int32_t>(up ? number + 1 : number - 1);
            return next;
        }
        const std::optional<uint32_t> step = TableStep(kQSteps, number, up);
        if (!step)
            return std::nullopt;
        next.value = static_cast<int32_t>(*step);
        return next;
    }
    case ValueKind::Delay: {
        const int64_t v = value.value;
        const int64_t step = DelayStep(v, up, fine);
        // Computed in 64 bits so that adding a step cannot overflow. The floor is 0 rather than
        // the settings' minimum, and the maximum is applied last.
        const int64_t stepped = std::min<int64_t>(std::max<int64_t>(up ? v + step : v - step, 0), settings.maximum);
        next.value = static_cast<int32_t>(stepped);
        return next;
    }
    default:
        return std::nullopt;
    }
}

// The current value supplies the kind and every field that typing does not change. An empty result
// means the text could not be read as that kind, and the caller should have nothing to write.
std::optional<CParameterValue> ParsedValue(const CParameterValue& current, const std::string& text,
                                           const SValueTextSettings& settings)
{
    switch (current.kind) {
    case ValueKind::Text: {
        CParameterValue next = current;
        // Text is taken as typed, without a check and even when empty.
        next.text = text;
        return next;
    }
    case ValueKind::Level: {
        const std::optional<double> x = ReadNumber(text.c_str());
        if (!x)
            return std::nullopt;
        double level = std::trunc(*x * 100.0);
        // Whole decibels are made before the range is applied: "-6.5" gives -650, then -7 dB and
        // -700. A bound that is not a whole decibel can thus still be reached.
        if (settings.flags & kTextWholeDecibels)
            level = RoundHalfToMinusInfinity(level / 100.0) * 100.0;
        return WithLevel(current, level, SignedRange(settings));
    }
    case ValueKind::Frequency:
        return ParsedFrequency(current, text, settings);
    case ValueKind::Q:
        return ParsedWidth(current, text, settings);
    case ValueKind::Delay:
        return ParsedDelay(current, text, settings);
    case ValueKind::Time:
        return ParsedTime(current, text, settings);
    case ValueKind::Enumeration:
    case ValueKind::Ratio:
    case ValueKind::TwoDigit: {
        // Trailing characters are ignored, so an enumeration can be typed back as it is shown:
        // "4x" reads as 4. Fractions are cut, and a number outside the range goes to its nearer
        // end.
        const std::optional<double> x = ReadNumber(text.c_str());
        if (!x)
            return std::nullopt;
        return WithUnsigned(current, std::trunc(*x), UnsignedRange(settings));
    }
    case ValueKind::IPv4: {
        boost::system::error_code error;
        // This overload reports bad text through the error code instead of throwing, and no range
        // applies to the result.
        const boost::asio::ip::address_v4 address = boost::asio::ip::make_address_v4(text, error);
        if (error)
            return std::nullopt;
        CParameterValue next = current;
        next.value = static_cast<int32_t>(address.to_uint());
        return next;
    }
    default:
        return std::nullopt;
    }
}

// Tells where in its range a value lies, 0 at the minimum and 1 at the maximum, with values
// outside moved to the ends. For 1 kHz between 20 Hz and 20 kHz this is (5 - 3.301) / 3 = 0.566.
double DragPosition(const CParameterValue& value, const SValueTextSettings& settings)
{
    if (value.kind == ValueKind::Level)
        return Between(static_cast<double>(value.level) - settings.minimum,
                       static_cast<double>(settings.maximum) - settings.minimum);
    if (IsLogarithmic(value.kind)) {
        const auto [low, high] = LogRange(settings);
        // A stored 0 is treated as 1, since its logarithm would be minus infinity.
        const double v = std::log10(std::max<double>(static_cast<uint32_t>(value.value), 1.0));
        return Between(v - low, high - low);
    }
    return Between(static_cast<double>(value.value) - settings.minimum,
                   static_cast<double>(settings.maximum) - settings.minimum);
}

// Computes the value for a position between 0 and 1. Positions beyond the ends are moved to them,
// and NaN counts as the minimum. The kind and all other fields come from the current value.
std::optional<CParameterValue> DraggedValue(const CParameterValue& current, double position,
                                            const SValueTextSettings& settings)
{
    const double u = std::isnan(position) ? 0.0 : std::clamp(position, 0.0, 1.0);
    const double minimum = settings.minimum;
    const double span = static_cast<double>(settings.maximum) - settings.minimum;
    const auto logarithmic = [&] {
        const auto [low, high] = LogRange(settings);
        // The ends exactly, which the power of ten may miss by a little.
        if (u == 0.0 || high == low)
            return static_cast<double>(std::max(settings.minimum, 1));
        if (u == 1.0)
            return static_cast<double>(std::max(settings.maximum, 1));
        // Halfway between 2000 and 2000000 this gives 63245, the geometric mean, so equal
        // distances multiply the value by equal factors.
        return std::trunc(std::pow(10.0, low + (high - low) * u));
    };
    // The clamped position has already placed the number, so these full 32-bit limits serve to
    // keep the integer conversion defined.
    const std::pair<double, double> anyUnsigned(0.0, std::numeric_limits<uint32_t>::max());
    const std::pair<double, double> anySigned(std::numeric_limits<int32_t>::min(),
                                              std::numeric_limits<int32_t>::max());
    switch (current.kind) {
    case ValueKind::Level: {
        // The distance from the minimum is cut, not the level itself. From -1200 to 600 a quarter
        // of the way is 450, giving -750; in whole decibels that is -7.5, which becomes -8 and
        // -800.
        double level = minimum + std::trunc(span * u);
        if (settings.flags & kTextWholeDecibels)
            level = RoundHalfToMinusInfinity(level / 100.0) * 100.0;
        return WithLevel(current, level, anySigned);
    }
    case ValueKind::Frequency:
    case ValueKind::Time:
        return WithUnsigned(current, logarithmic(), anyUnsigned);
    case ValueKind::Q:
        // Linear from 0 to 179 whatever the settings' range: halfway gives 89.
        if (settings.filterType == CFilterObj::kPhase)
            return WithUnsigned(current, std::trunc(u * kPhaseDegrees), anyUnsigned);
        return WithUnsigned(current, logarithmic(), anyUnsigned);
    // Between minimum and maximum, so always a 32-bit number.
    case ValueKind::Enumeration:
        // Rounds to the nearest entry, so the last one is reached before the very end of the drag.
        // With 0 to 3, a position of 0.6 is 1.8 and picks 2, where cutting would pick 1.
        return WithSigned(current, minimum + RoundHalfToMinusInfinity(span * u));
    case ValueKind::Delay:
    case ValueKind::Ratio:
        return WithSigned(current, minimum + std::trunc(span * u));
    // Text, addresses and two-digit numbers are among the kinds that do not respond to a drag.
    default:
        return std::nullopt;
    }
}
