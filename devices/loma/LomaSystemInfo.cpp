/*
 * Formats a device's address, MAC, sample rate and firmware version as four lines of text for
 * display.
 */
#include "devices/loma/LomaSystemInfo.h"

#include <cstdio>

#include "devices/shared/DeviceInfo.h"

std::string LomaSystemInfoText(const std::string& ipText, const CDeviceInfo& info)
{
    const auto& m = info.mac;
    const uint32_t v = info.firmwareVersion;
    char lines[256];
    std::snprintf(lines, sizeof lines,
                  "MAC : %d:%d:%d:%d:%d:%d /%02X:%02X:%02X:%02X:%02X:%02X\n"
                  "Sample Rate : %d\n"
                  "Firmware Version : %u.%u.%u.%u\n",
                  m[0], m[1], m[2], m[3], m[4], m[5], m[0], m[1], m[2], m[3], m[4], m[5],
                  static_cast<int>(info.sampleRate), v / 10000000, (v % 10000000) / 100000, (v % 100000) / 1000,
                  v % 1000);
    // The address comes from outside: kept apart from the format.
    return "IP : " + ipText + "\n" + lines;
}
