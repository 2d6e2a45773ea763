#pragma once
// The touch wall panel's settings (138), clock (167 out, 166 in) and
// real-time-clock frequency (174) frames. Pure.
#include <cstdint>
#include <optional>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>

class CIvraDeviceInfo;

// 20 bytes: screensaver, display off, orientation, bezel colour; follows
// pane, daylight saving, region, bezel off.
std::vector<uint8_t> BuildIvraSettings(const CIvraDeviceInfo& info);
// 17 bytes: {13, year, month, day, hour, minute, second} and four zeros.
std::vector<uint8_t> BuildIvraClock(const boost::posix_time::ptime& local);
// {frequency in 0.01 Hz}.
std::vector<uint8_t> BuildIvraRtcFrequency(uint32_t frequency);
// The panel's time {year, month, day, hour, minute, second}; nothing when
// short or not a real date and time of day.
std::optional<boost::posix_time::ptime> DecodeIvraClock(const uint8_t* payload, uint32_t length);
// Seconds by which now is ahead of the panel's time, truncated toward zero.
int32_t IvraClockOffset(const boost::posix_time::ptime& now, const boost::posix_time::ptime& panel);
