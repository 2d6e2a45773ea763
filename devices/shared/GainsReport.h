#pragma once
// The gains report a processor sends to the wall panels (command 136): 48
// little-endian words.
#include <array>
#include <cstdint>
#include <vector>

#include "core/codec/MacAddress.h"

constexpr uint32_t kGainsReportSize = 192;

// crossPoints output-major: output 1 with inputs A-D first.
std::vector<uint8_t> BuildGainsReport(int32_t modelCode, const CMacAddress& mac, const std::array<int32_t, 12>& gains,
                                      const std::array<int32_t, 32>& crossPoints);
