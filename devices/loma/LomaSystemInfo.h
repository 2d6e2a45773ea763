#pragma once
// The panel's System Info text: address, MAC in decimal and hexadecimal,
// sample rate and firmware version, one line each.
#include <string>

class CDeviceInfo;

std::string LomaSystemInfoText(const std::string& ipText, const CDeviceInfo& info);
