#pragma once
// The touch wall panel's page table on the wire: sent as 163, answered as
// 118. A word: bits 0-7 used, bits 8-23 the users who see the pane, bits
// 24-31 its pane slot. Pure.
#include <array>
#include <cstdint>
#include <optional>
#include <vector>

constexpr uint32_t kIvraTablePositions = 100;
using IvraPageTable = std::array<uint32_t, kIvraTablePositions>;

inline uint32_t IvraWordSlot(uint32_t word)
{
    return word >> 24;
}

// {400, the 100 words} (404 bytes).
std::vector<uint8_t> BuildIvraPageTable(const IvraPageTable& table);
// {n, n words}: nothing when n is over 100 or the words run past the payload.
std::optional<std::vector<uint32_t>> DecodeIvraPageTable(const uint8_t* payload, uint32_t length);
