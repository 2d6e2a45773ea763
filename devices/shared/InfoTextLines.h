#pragma once
// Lines of a device's information text that every family writes alike, each
// ending in a line feed.
#include <cstdint>
#include <string>

#include "core/codec/MacAddress.h"

// "MAC : " the six bytes in decimal, " / ", then in upper-case hex.
std::string InfoMacLine(const CMacAddress& mac);
// "Firmware Version : a.b.c.d" from the decimal-packed version
// a x 10000000 + b x 100000 + c x 1000 + d.
std::string InfoFirmwareLine(uint32_t version);
