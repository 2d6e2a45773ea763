/*
 * Packs the wall panel's settings, clock and clock frequency into fixed-size little-endian frames,
 * and reads the panel's own time back. The builders size the vector first and then write at fixed
 * offsets, so the offsets are the wire format and cannot be reordered. The decoder checks what it
 * reads and gives either a real date and time or nothing. A decoded time can then go to
 * IvraClockOffset, which measures it against another time.
 */
#include "devices/ivra/IvraSettingsFrames.h"

#include <algorithm>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time_types.hpp>

#include "core/codec/ByteOrder.h"
#include "devices/ivra/IvraDeviceInfo.h"

namespace {

// Equal to the bytes that follow this word in the frame: 4 for the year, 5 single bytes and 4
// zeros, so 17 - 4 = 13.
constexpr uint32_t kClockWords = 13;
constexpr uint32_t kClockFrame = 17;
// The years the date library takes.
constexpr uint32_t kFirstYear = 1400;
constexpr uint32_t kLastYear = 9999;

} // namespace

std::vector<uint8_t> BuildIvraSettings(const CIvraDeviceInfo& info)
{
    std::vector<uint8_t> out(20);
    PutU32LE(out.data(), info.GetScreensaverTimeout());
    PutU32LE(out.data() + 4, info.GetDisplayOffTimeout());
    PutU32LE(out.data() + 8, info.GetOrientation());
    PutU32LE(out.data() + 12, info.GetBezelColour());
    out[16] = info.GetBezelFollowsPane();
    out[17] = info.GetDaylightSaving();
    out[18] = info.GetRegion();
    out[19] = info.GetBezelOffTimeout();
    return out;
}

std::vector<uint8_t> BuildIvraClock(const boost::posix_time::ptime& local)
{
    std::vector<uint8_t> out(kClockFrame, 0);
    PutU32LE(out.data(), kClockWords);
    // A special value such as not_a_date_time has no calendar fields to read, so the frame goes
    // out with its first word and zeros.
    if (local.is_special())
        return out;
    const boost::gregorian::date day = local.date();
    const boost::posix_time::time_duration time = local.time_of_day();
    PutU32LE(out.data() + 4, day.year());
    out[8] = static_cast<uint8_t>(day.month());
    out[9] = static_cast<uint8_t>(day.day());
    out[10] = static_cast<uint8_t>(time.hours());
    out[11] = static_cast<uint8_t>(time.minutes());
    out[12] = static_cast<uint8_t>(time.seconds());
    return out;
}

std::vector<uint8_t> BuildIvraRtcFrequency(uint32_t frequency)
{
    std::vector<uint8_t> out(4);
    PutU32LE(out.data(), frequency);
    return out;
}

std::optional<boost::posix_time::ptime> DecodeIvraClock(const uint8_t* payload, uint32_t length)
{
    // The panel's answer has no leading 13: the year stands at 0, and 4 + 5 bytes are enough. A
    // frame from BuildIvraClock would give year 13 here and be refused.
    if (!payload || length < 9)
        return std::nullopt;
    const uint32_t year = GetU32LE(payload);
    const unsigned month = payload[4], day = payload[5], hour = payload[6], minute = payload[7], second = payload[8];
    // Checked before the library sees it: it throws on what is out of range.
    if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 || day < 1 || hour > 23 || minute > 59 ||
        second > 59)
        return std::nullopt;
    using Calendar = boost::gregorian::gregorian_calendar;
    // The month's length depends on the year: 29 February passes for 2024 and is refused for 2023.
    // Year and month must be in range before this call, which also keeps the narrowing casts
    // exact.
    if (day > Calendar::end_of_month_day(static_cast<unsigned short>(year), static_cast<unsigned short>(month)))
        return std::nullopt;
    try {
        return boost::posix_time::ptime(
            boost::gregorian::date(static_cast<unsigned short>(year), static_cast<unsigned short>(month),
                                   static_cast<unsigned short>(day)),
            boost::posix_time::time_duration(hour, minute, second));
    } catch (...) {
        return std::nullopt;
    }
}

int32_t IvraClockOffset(const boost::posix_time::ptime& now, const boost::posix_time::ptime& panel)
{
    // Special times have no finite difference. The caller cannot tell this 0 from clocks that
    // agree.
    if (now.is_special() || panel.is_special())
        return 0;
    const int64_t seconds = (now - panel).total_seconds();
    // A panel set to the year 1400 is some 19.7 billion seconds behind 2024, far over INT32_MAX,
    // so the value is limited before it is narrowed.
    return static_cast<int32_t>(std::clamp<int64_t>(seconds, INT32_MIN, INT32_MAX));
}
