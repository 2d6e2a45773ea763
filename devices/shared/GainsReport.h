#pragma once
// The gains report a processor sends to the wall panels (command 136):
// little-endian words {model code, MAC bytes 0-3, MAC bytes 4-5 and two zero
// bytes, n}, then the n level words as the family lists them.
#include <cstdint>
#include <span>
#include <vector>

#include "core/codec/MacAddress.h"

std::vector<uint8_t> BuildGainsReport(int32_t modelCode, const CMacAddress& mac, std::span<const int32_t> levels);
