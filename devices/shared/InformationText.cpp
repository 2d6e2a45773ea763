/*
 * Builds the whole information text in a fixed order of lines, leaving out the serial number or
 * the error count where the fields call for it.
 */
#include "devices/shared/InformationText.h"

#include <cstdio>

#include <boost/format.hpp>

std::string InformationText(const SInformationFields& f)
{
    const auto& m = f.mac;
    const uint32_t v = f.firmwareVersion;
    std::string text = (boost::format("IP : %s\n") % f.ipAddress).str();
    char line[128];
    std::snprintf(line, sizeof line, "MAC : %d:%d:%d:%d:%d:%d / %02X:%02X:%02X:%02X:%02X:%02X\n", m[0], m[1], m[2],
                  m[3], m[4], m[5], m[0], m[1], m[2], m[3], m[4], m[5]);
    text += line;
    text += (boost::format("Sample Rate : %d\n") % f.sampleRate).str();
    text += (boost::format("Firmware Version : %d.%d.%d.%d\n") % (v / 10000000) % ((v % 10000000) / 100000) %
             ((v % 100000) / 1000) % (v % 1000))
                .str();
    // In unsigned mode the value is cut to 32 bits first, so a serial number of -2 reads
    // 4294967294.
    const auto number = [&](int64_t n) {
        return f.unsignedNumbers ? std::to_string(static_cast<uint32_t>(n)) : std::to_string(n);
    };
    if (f.serialNumber != 0 && f.serialNumber != -1)
        text += (boost::format("Serial Number : %s\n") % number(f.serialNumber)).str();
    // The bound itself is excluded: firmware equal to it gets no line. Without a bound the line is
    // written for any firmware.
    if (!f.errorCountAbove || v > *f.errorCountAbove)
        text += (boost::format("Message Error Count : %s\n") % number(f.messageErrorCount)).str();
    return text;
}
