#pragma once
// The gains report a processor sends to the wall panels (command 136):
// little-endian words {model code, MAC bytes 0-3, MAC bytes 4-5 and two zero
// bytes, n}, then the n level words as the family lists them.
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "core/codec/MacAddress.h"

std::vector<uint8_t> BuildGainsReport(int32_t modelCode, const CMacAddress& mac, std::span<const int32_t> levels);

// What a received report or mutes record names: {model code, MAC bytes 0-5,
// six bytes not read}, then count values, 32-bit levels in a gains report
// and single bytes in a mutes record (command 139). Nothing when the payload
// is shorter than that.
struct SReceivedReport {
    int32_t modelCode = 0;
    CMacAddress mac;
    std::vector<int32_t> values;
};
std::optional<SReceivedReport> ParseGainsReport(const uint8_t* payload, uint32_t length, std::size_t count);
std::optional<SReceivedReport> ParseMutesRecord(const uint8_t* payload, uint32_t length, std::size_t count);
