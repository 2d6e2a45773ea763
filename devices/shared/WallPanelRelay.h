#pragma once
// The wall panels' action frame (command 135) that the core relays to every
// device: decoded once into typed entries, each family maps them onto its
// own addresses.
#include <cstdint>
#include <optional>
#include <vector>

#include "core/codec/MacAddress.h"

namespace RelayType {
constexpr uint32_t PresetRecall = 1;
constexpr uint32_t Gains = 2;
constexpr uint32_t Mutes = 3;
constexpr uint32_t SourceSelect = 4;
} // namespace RelayType

struct SRelayPresetEntry {
    CMacAddress mac;
    uint32_t slot = 0;
};

// kind 0: a channel; kind 1: a matrix cross-point {channel, input}. For
// gains the value is the frame's one gain word, for mutes the entry's on/off.
struct SRelayItemEntry {
    CMacAddress mac;
    uint32_t kind = 0;
    uint32_t channel = 0;
    uint32_t input = 0;
    int32_t value = 0;
};

struct SRelaySourceEntry {
    CMacAddress mac;
    uint32_t channel = 0;
    uint32_t input = 0;
};

struct SWallPanelRelay {
    uint32_t type = 0;
    std::vector<SRelayPresetEntry> presets;
    std::vector<SRelayItemEntry> items; // gains or mutes
    std::vector<SRelaySourceEntry> sources;   // source select, list A
    std::vector<SRelaySourceEntry> unmuted;   // source select, list B
};

// Nothing when the payload cannot hold the fields its type names (a count
// times its entry size included, and the gain word behind the entries). A
// type without entries decodes with empty lists.
std::optional<SWallPanelRelay> DecodeWallPanelRelay(const uint8_t* payload, uint32_t length);

// An entry names a device by its MAC; a zero MAC names no device.
inline bool RelayTargets(const CMacAddress& entry, const CMacAddress& device)
{
    return !entry.IsZero() && entry == device;
}
