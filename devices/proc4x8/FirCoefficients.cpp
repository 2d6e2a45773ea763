/*
 * Turns coefficient text into fixed-point taps, works out per-output alignment delays and packs
 * the FIR set into byte payloads. Text goes through ConvertNumber one number at a time, and the
 * caller's array is written only after the whole text has passed. Delays depend on the position of
 * each filter's peak, found by FindPeakTap, and on the mode. The payload builders share no state;
 * each returns a zero-filled buffer of fixed size with its fields at fixed little-endian offsets.
 */
#include "devices/proc4x8/FirCoefficients.h"

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>

#include <locale.h>
#include <stdlib.h>

#include "core/codec/ByteOrder.h"

namespace {

// The line feed is both white space and a separator, so a blank line before a number is skipped as
// leading space.
bool IsSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool IsSeparator(char c)
{
    return c == ',' || c == '\n';
}

struct SNumber {
    double value = 0;
    // Counts from the start of the text, leading white space and sign included, so the caller can
    // index its own text with it.
    std::size_t consumed = 0; // 0 when no number was found
};

// A decimal number after optional white space, "." as the point whatever
// the locale; a number too large for a double reads as infinite, one too
// small as 0.
SNumber ConvertNumber(std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    bool negative = false;
    std::size_t start = at;
    if (start < text.size() && (text[start] == '+' || text[start] == '-')) {
        negative = text[start] == '-';
        ++start;
    }
    // from_chars takes no sign of its own but the minus; the sign is ours.
    if (start < text.size() && (text[start] == '+' || text[start] == '-'))
        return {};
    double value = 0;
    const char* first = text.data() + start;
    const char* last = text.data() + text.size();
    const auto [end, ec] = std::from_chars(first, last, value, std::chars_format::general);
    if (end == first)
        return {};
    if (ec == std::errc::result_out_of_range) {
        // Which way it fell out of range decides between infinity and 0; the
        // C locale reads the same "." whatever the user's is.
        static const locale_t cLocale = newlocale(LC_ALL_MASK, "C", nullptr);
        // strtod_l needs a terminating 0, which a string_view does not promise, hence the copy.
        const std::string digits(first, end);
        value = cLocale ? strtod_l(digits.c_str(), nullptr, cLocale) : HUGE_VAL;
    }
    return {negative ? -value : value, static_cast<std::size_t>(end - text.data())};
}

} // namespace

// Each step doubles the taps. ReadCoefficientText takes the result as its limit, so with 0 any
// non-empty text is TooMany.
uint32_t CFirCoefficients::GetFirTapCount(uint8_t mode)
{
    switch (mode) {
    case 1:
        return 256;
    case 2:
        return 512;
    case 3:
        return 1024;
    default:
        return 0;
    }
}

int CFirCoefficients::CountMaskBits(uint8_t mask)
{
    return std::popcount(mask);
}

CFirCoefficients::EReadResult CFirCoefficients::ReadCoefficientText(std::string_view text,
                                                                    std::span<int32_t, kMaxTaps> coefficients,
                                                                    uint32_t maxCount)
{
    maxCount = std::min(maxCount, kMaxTaps);
    // Values collect here first, so a refusal halfway leaves the caller's array as it was; the
    // zeros also clear its unused tail.
    std::array<int32_t, kMaxTaps> read{};
    uint32_t count = 0;
    double sum = 0;
    while (!text.empty()) {
        if (count >= maxCount)
            return EReadResult::TooMany;
        const SNumber number = ConvertNumber(text);
        // The limit comes from the scale: 128 * 2^24 is 2^31, one more than an int32_t holds.
        // Exactly 128 is therefore refused, and so is -128. An "inf" or "nan" in the text, which
        // from_chars accepts, is stopped here too.
        if (!std::isfinite(number.value) || std::fabs(number.value) >= kMaxMagnitude)
            return EReadResult::OutOfRange;
        sum += number.value;
        // Truncation goes toward zero: 0.5 becomes 8388608, and -0.1, scaled to -1677721.6,
        // becomes -1677721.
        read[count] = static_cast<int32_t>(std::trunc(number.value * kScale));
        const std::size_t n = number.consumed;
        // In "1\r\n2" the number ends at 1, the stray "\r" comes before the separator, and 3
        // characters go. In "1,,2" the empty field consumes nothing, loses its comma and counts as
        // a coefficient of 0. When no case fits, as in "1 2", nothing is removed and the same text
        // is read again until the count reaches maxCount, so it ends as TooMany.
        std::size_t remove = 0;
        if (n < text.size() && IsSeparator(text[n]))
            remove = n + 1;
        else if (n + 1 < text.size() && IsSeparator(text[n + 1]))
            remove = n + 2;
        else if (n >= text.size())
            remove = text.size();
        text.remove_prefix(std::min(remove, text.size()));
        ++count;
    }
    // The sum is signed, so negative taps offset positive ones; it is the filter's gain at 0 Hz.
    // Exactly 4.0 still passes.
    if (sum > kMaxGainSum)
        return EReadResult::GainTooHigh;
    std::copy(read.begin(), read.end(), coefficients.begin());
    return EReadResult::Read;
}

const char* CFirCoefficients::ReadErrorText(EReadResult result)
{
    switch (result) {
    case EReadResult::TooMany:
        return "Error Reading FIR coefficients file - too many coefficients";
    case EReadResult::GainTooHigh:
        return "Error Reading FIR coefficients file - filter gain too high";
    case EReadResult::OutOfRange:
        return "Error Reading FIR coefficients file - coefficient out of range";
    case EReadResult::Read:
        break;
    }
    return "";
}

uint32_t CFirCoefficients::FindPeakTap(std::span<const int32_t, kMaxTaps> coefficients, uint32_t taps)
{
    taps = std::min(taps, kMaxTaps);
    uint32_t peak = 0;
    // Starting below any magnitude lets tap 0 win when all coefficients are zero.
    int64_t largest = -1;
    for (uint32_t t = 0; t < taps; ++t) {
        // Widened first because the magnitude of the lowest int32_t does not fit in 32 bits.
        const int64_t magnitude = std::abs(static_cast<int64_t>(coefficients[t]));
        if (magnitude > largest) {
            largest = magnitude;
            peak = t;
        }
    }
    return peak;
}

// Delays each output so that its peak lines up with the latest one, then adds a small offset that
// depends on the mode. With peaks 100 and 40 on outputs 0 and 1 in mode 3, the first step gives 0
// and 60, and 100 for outputs outside the mask, whose peak counts as 0. The offsets then make
// these 1, 60 and 102.
void CFirCoefficients::ComputeFirAlignmentDelays(Coefficients coefficients, uint8_t mode, uint8_t mask,
                                                 uint32_t taps, Delays& delays, bool automatic)
{
    std::array<uint32_t, kOutputs> peaks{};
    uint32_t maxPeak = 0;
    if (automatic) {
        for (int k = 0; k < kOutputs; ++k) {
            if ((mask >> k & 1) == 0)
                continue;
            peaks[k] = FindPeakTap(coefficients.subspan(k * kMaxTaps).first<kMaxTaps>(), taps);
            maxPeak = std::max(maxPeak, peaks[k]);
        }
    }
    for (int k = 0; k < kOutputs; ++k)
        delays[k] = static_cast<uint16_t>(automatic ? maxPeak - peaks[k] : 0);
    if (mode == 0)
        return;
    // Half the outputs the mode can filter: 4, 2 and 1 for modes 1, 2 and 3.
    const int half = (mode >= 1 && mode <= 3) ? (8 >> (mode - 1)) / 2 : 0;
    int seen = 0;
    for (int k = 0; k < kOutputs; ++k) {
        if ((mask >> k & 1) == 0) {
            delays[k] = static_cast<uint16_t>(delays[k] + 2);
            continue;
        }
        // Counts filtered outputs, not output numbers: with mask 0xF0 in mode 2, outputs 4 and 5
        // get the extra 1.
        if (seen < half)
            delays[k] = static_cast<uint16_t>(delays[k] + 1);
        ++seen;
    }
}

std::vector<uint8_t> CFirCoefficients::BuildConfigPayload(int32_t preset, uint8_t mode, uint8_t mask,
                                                          uint32_t options, const Delays& delays)
{
    std::vector<uint8_t> payload(kConfigPayloadSize, 0);
    PutU32LE(payload.data(), static_cast<uint32_t>(preset));
    payload[4] = mode;
    payload[5] = mask;
    // The options start at offset 6, which is not 4-byte aligned, so they are put byte by byte
    // along with the rest; the delays fill 10 to 25.
    PutU32LE(payload.data() + 6, options);
    for (int k = 0; k < kOutputs; ++k) {
        payload[10 + 2 * k] = static_cast<uint8_t>(delays[k]);
        payload[11 + 2 * k] = static_cast<uint8_t>(delays[k] >> 8);
    }
    return payload;
}

// The caller passes the 256 taps that belong to the chunk; the chunk number is only written, not
// used to pick them.
std::vector<uint8_t> CFirCoefficients::BuildChunkPayload(int32_t preset, uint32_t chunk,
                                                         std::span<const int32_t, kChunkTaps> coefficients)
{
    std::vector<uint8_t> payload(kChunkPayloadSize, 0);
    PutU32LE(payload.data(), static_cast<uint32_t>(preset));
    PutU32LE(payload.data() + 4, chunk);
    for (uint32_t t = 0; t < kChunkTaps; ++t)
        PutU32LE(payload.data() + 8 + 4 * t, static_cast<uint32_t>(coefficients[t]));
    return payload;
}

std::vector<uint8_t> CFirCoefficients::BuildNamesPayload(int32_t preset, const Names& names)
{
    std::vector<uint8_t> payload(kNamesPayloadSize, 0);
    PutU32LE(payload.data(), static_cast<uint32_t>(preset));
    for (int k = 0; k < kOutputs; ++k) {
        // Copying at most 63 bytes into the zeroed field keeps the terminating 0.
        const std::size_t size = std::min<std::size_t>(names[k].size(), kNameFieldSize - 1);
        std::memcpy(payload.data() + 4 + k * kNameFieldSize, names[k].data(), size);
    }
    return payload;
}
