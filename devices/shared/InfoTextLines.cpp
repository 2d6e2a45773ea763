/*
 * Formats the MAC and firmware lines, each from its argument alone.
 */
#include "devices/shared/InfoTextLines.h"

#include <cstdio>

#include <boost/format.hpp>

std::string InfoMacLine(const CMacAddress& mac)
{
    const auto& m = mac.bytes;
    char line[128];
    std::snprintf(line, sizeof line, "MAC : %d:%d:%d:%d:%d:%d / %02X:%02X:%02X:%02X:%02X:%02X\n", m[0], m[1], m[2],
                  m[3], m[4], m[5], m[0], m[1], m[2], m[3], m[4], m[5]);
    return line;
}

std::string InfoFirmwareLine(uint32_t version)
{
    const uint32_t v = version;
    // Each remainder drops the parts already shown: 10203004 gives 1, then 203004 gives 2, 3004
    // gives 3, and 4 is left.
    return (boost::format("Firmware Version : %d.%d.%d.%d\n") % (v / 10000000) % ((v % 10000000) / 100000) %
            ((v % 100000) / 1000) % (v % 1000))
        .str();
}
