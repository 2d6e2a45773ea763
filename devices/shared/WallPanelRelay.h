#pragma once
// The wall panels' event frame (command 135) that reaches every device:
// decoded once into typed entries, and what each processor family takes from
// it as data. A family maps the entries onto its own addresses and mirrors
// them into its model: the device itself is sent nothing.
#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "core/codec/MacAddress.h"
#include "core/codec/ParameterValue.h"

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

// kind: RelayKind below; a cross-point is {output channel, input}. For gains
// the value is the event's one level, for mutes the entry's own state.
struct SRelayItemEntry {
    CMacAddress mac;
    uint32_t kind = 0;
    uint32_t channel = 0;
    uint32_t input = 0;
    int32_t value = 0;
};

struct SRelaySourceEntry {
    CMacAddress mac;
    uint32_t kind = 0;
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

// The pointer a device is handed lies 4 bytes into the payload, and length
// is the whole payload's: only the length - 4 bytes behind the pointer are
// read. Nothing when they cannot hold the fields the type names (a count
// times its entry size included, and the level in the payload's last four
// bytes). A type without entries decodes with empty lists.
std::optional<SWallPanelRelay> DecodeWallPanelRelay(const uint8_t* data, uint32_t length);

// Entry kinds: a channel, a matrix cross-point (object 1), a network matrix
// cross-point (object 12).
namespace RelayKind {
constexpr uint32_t Channel = 0;
constexpr uint32_t Matrix = 1;
constexpr uint32_t NetworkMatrix = 12;
} // namespace RelayKind

// One matrix that a source select switches: the kind that names it (its
// object number too), how many inputs (0: the device's own input count), and
// whether a source entry counts only when it has that kind.
struct SRelaySourceMatrix {
    uint32_t kind = RelayKind::Matrix;
    uint32_t inputs = 0;
    bool kindCompared = false;
};

// What a processor family takes from the event.
struct SRelayContract {
    bool acceptsEvents = false;      // types 1 to 4; none at all otherwise
    bool networkMatrixKinds = false; // gain and mute entries of kind 12 too
    std::array<SRelaySourceMatrix, 2> sourceMatrices{};
    uint32_t sourceMatrixCount = 0;

    // Kinds 0 and 1 always, 12 where the family has the network matrix.
    bool AcceptsItemKind(uint32_t kind) const
    {
        return acceptsEvents && (kind == RelayKind::Channel || kind == RelayKind::Matrix ||
                                 (networkMatrixKinds && kind == RelayKind::NetworkMatrix));
    }
};

namespace RelayContract {
// Both 4x8 generations: the matrix of the device's inputs, kinds not compared.
constexpr SRelayContract kProcessor4x8{true, false, {{{RelayKind::Matrix, 0, false}}}, 1};
constexpr SRelayContract kMirta{
    true, true, {{{RelayKind::Matrix, 8, true}, {RelayKind::NetworkMatrix, 8, true}}}, 2};
constexpr SRelayContract kQuenta{true, true, {{{RelayKind::NetworkMatrix, 16, true}}}, 1};
constexpr SRelayContract kLoma{};
} // namespace RelayContract

// An entry names a device by its MAC; a zero MAC names no device.
inline bool RelayTargets(const CMacAddress& entry, const CMacAddress& device)
{
    return !entry.IsZero() && entry == device;
}

// Whether a source entry of the event opens the cross-point (channel, input)
// of this device's matrix.
bool RelayOpensSource(const SWallPanelRelay& relay, const CMacAddress& device, const SRelaySourceMatrix& matrix,
                      uint32_t channel, uint32_t input);

// The gain, mute and source-select changes an event makes on the device with
// this MAC and id, for the family to mirror into its model: a channel entry
// to the channel's gain {channel, 0, parameter}, a cross-point entry to
// {channel, kind, parameter, id, input}; a source select opens or mutes every
// input of each named channel's matrices (inputs 0 there: deviceInputs).
// channelOk and crossOk bound what the family has.
std::vector<CParameterValue> RelayChanges(const SWallPanelRelay& relay, const SRelayContract& contract,
                                          const CMacAddress& device, int32_t deviceId, uint32_t deviceInputs,
                                          const std::function<bool(uint32_t channel)>& channelOk,
                                          const std::function<bool(uint32_t channel, uint32_t input)>& crossOk);
