/*
 * Turns the payload of a wall panel event into typed entry lists, then into the parameter changes
 * it means for one device. The decoder reads the type word, picks the matching entry layout and
 * checks a list's count and room before reading its entries; a list that does not fit fails the
 * whole decode. The change builder filters entries by MAC, by what the family's contract accepts
 * and by the caller's bounds callbacks, and only returns values, so applying them is the caller's
 * step. Preset recalls are decoded but yield no changes here.
 */
#include "devices/shared/WallPanelRelay.h"

#include "core/codec/ByteOrder.h"

namespace {

// Offsets from the pointer, which lies this far into the payload.
constexpr uint32_t kPointerOffset = 4;
constexpr uint32_t kTypeOffset = 4;
constexpr uint32_t kEntriesHeader = 68; // the page index, the type and the name come first
constexpr uint32_t kGainsCountOffset = 80; // behind the gain item's three settings
constexpr uint32_t kPresetEntrySize = 10;
constexpr uint32_t kItemEntrySize = 26;
constexpr uint32_t kSourceEntrySize = 22;
constexpr uint32_t kLevelSize = 4;

// Reads within [0, length) only; every offset is checked before use.
class CReader
{
public:
    CReader(const uint8_t* data, uint32_t length) : m_data(data), m_length(length) {}

    // The sum is formed in 64 bits, so an offset or size near the 32-bit limit cannot wrap round
    // and pass. The readers below do not check for themselves; call this or Entries first.
    bool Holds(uint64_t offset, uint64_t size) const { return offset + size <= m_length; }
    uint32_t U32(uint32_t offset) const { return GetU32LE(m_data + offset); }
    CMacAddress Mac(uint32_t offset) const { return CMacAddress(m_data + offset); }
    // The count at offset and room for count entries behind it.
    bool Entries(uint32_t countOffset, uint32_t entrySize, uint32_t& count) const
    {
        if (!Holds(countOffset, 4))
            return false;
        count = U32(countOffset);
        // Count comes from the payload, so it is multiplied in 64 bits before the test. Three
        // preset entries behind offset 68 need 68 + 4 + 3 x 10 = 102 bytes.
        return Holds(uint64_t{countOffset} + 4, uint64_t{count} * entrySize);
    }

private:
    const uint8_t* m_data;
    uint32_t m_length;
};

// Reads one counted list and sets end to the offset just behind it, where a following list has its
// count. Two entries counted at 68 give 68 + 4 + 2 x 22 = 116. On failure both out and end stay as
// they were.
bool ReadSources(const CReader& in, uint32_t countOffset, std::vector<SRelaySourceEntry>& out, uint32_t& end)
{
    uint32_t count = 0;
    if (!in.Entries(countOffset, kSourceEntrySize, count))
        return false;
    uint32_t at = countOffset + 4;
    // Reserving is bounded, because Entries has already shown that the payload holds this many
    // entries.
    out.reserve(count);
    // Bytes 6 to 9 of an entry, between the MAC and the kind, are skipped.
    for (uint32_t n = 0; n < count; ++n, at += kSourceEntrySize)
        out.push_back({in.Mac(at), in.U32(at + 10), in.U32(at + 14), in.U32(at + 18)});
    end = at;
    return true;
}

} // namespace

std::optional<SWallPanelRelay> DecodeWallPanelRelay(const uint8_t* data, uint32_t length)
{
    if (!data || length < kPointerOffset)
        return std::nullopt;
    // The test above keeps this subtraction from wrapping below zero. A payload of 106 bytes
    // leaves 102 readable behind the pointer.
    const uint32_t bytes = length - kPointerOffset;
    const CReader in(data, bytes);
    if (!in.Holds(kTypeOffset, 4))
        return std::nullopt;
    SWallPanelRelay relay;
    relay.type = in.U32(kTypeOffset);
    uint32_t count = 0;
    switch (relay.type) {
    case RelayType::PresetRecall: {
        if (!in.Entries(kEntriesHeader, kPresetEntrySize, count))
            return std::nullopt;
        uint32_t at = kEntriesHeader + 4;
        for (uint32_t n = 0; n < count; ++n, at += kPresetEntrySize)
            relay.presets.push_back({in.Mac(at), in.U32(at + 6)});
        break;
    }
    case RelayType::Gains: {
        // The level, the payload's last word, lies behind the entries.
        if (!in.Entries(kGainsCountOffset, kItemEntrySize, count) ||
            !in.Holds(kGainsCountOffset + 4 + uint64_t{count} * kItemEntrySize, kLevelSize))
            return std::nullopt;
        // The level is taken from the end of the payload, not from directly behind the entries.
        // With one entry and no spare bytes the entries end at 84 + 26 = 110, bytes is 114 and the
        // level is read at 110. Every item gets this same level.
        const int32_t gain = static_cast<int32_t>(in.U32(bytes - kLevelSize));
        uint32_t at = kGainsCountOffset + 4;
        for (uint32_t n = 0; n < count; ++n, at += kItemEntrySize)
            relay.items.push_back({in.Mac(at), in.U32(at + 10), in.U32(at + 14), in.U32(at + 18), gain});
        break;
    }
    case RelayType::Mutes: {
        if (!in.Entries(kEntriesHeader, kItemEntrySize, count))
            return std::nullopt;
        uint32_t at = kEntriesHeader + 4;
        for (uint32_t n = 0; n < count; ++n, at += kItemEntrySize)
            relay.items.push_back({in.Mac(at), in.U32(at + 10), in.U32(at + 14), in.U32(at + 18),
                                   static_cast<int32_t>(in.U32(at + 22))});
        break;
    }
    case RelayType::SourceSelect: {
        uint32_t end = 0;
        // The second list starts where the first one ended, so the order of the two calls matters;
        // the short circuit keeps the second from running with an unset end.
        if (!ReadSources(in, kEntriesHeader, relay.sources, end) || !ReadSources(in, end, relay.unmuted, end))
            return std::nullopt;
        break;
    }
    // An unknown type is no failure: the caller gets the type with empty lists.
    default:
        break;
    }
    return relay;
}

// Scans list B for an entry that matches device, channel and input. The entry's kind is tested
// only where the matrix asks for it, so otherwise one entry opens the cross-point whatever kind it
// carries.
bool RelayOpensSource(const SWallPanelRelay& relay, const CMacAddress& device, const SRelaySourceMatrix& matrix,
                      uint32_t channel, uint32_t input)
{
    for (const SRelaySourceEntry& entry : relay.unmuted)
        if (RelayTargets(entry.mac, device) && entry.channel == channel && entry.input == input &&
            (!matrix.kindCompared || entry.kind == matrix.kind))
            return true;
    return false;
}

std::vector<CParameterValue> RelayChanges(const SWallPanelRelay& relay, const SRelayContract& contract,
                                          const CMacAddress& device, int32_t deviceId, uint32_t deviceInputs,
                                          const std::function<bool(uint32_t channel)>& channelOk,
                                          const std::function<bool(uint32_t channel, uint32_t input)>& crossOk)
{
    constexpr int32_t kGainObject = 0;
    std::vector<CParameterValue> changes;
    if (!contract.acceptsEvents)
        return changes;
    if (relay.type == RelayType::Gains || relay.type == RelayType::Mutes) {
        const bool gains = relay.type == RelayType::Gains;
        for (const SRelayItemEntry& entry : relay.items) {
            if (!RelayTargets(entry.mac, device) || !contract.AcceptsItemKind(entry.kind))
                continue;
            const auto channel = static_cast<int32_t>(entry.channel);
            // Parameter 0 holds the gain and 1 the mute, for channels and cross-points alike.
            const int32_t parameter = gains ? 0 : 1;
            CParameterAddress address;
            // A channel entry is bounded by its channel alone, a cross-point by channel and input.
            // Entries outside the bounds are dropped singly and the rest still count.
            if (entry.kind == RelayKind::Channel && channelOk(entry.channel))
                address = CParameterAddress(deviceId, channel, kGainObject, parameter, 0, 0);
            else if (entry.kind != RelayKind::Channel && crossOk(entry.channel, entry.input))
                address = CParameterAddress(deviceId, channel, static_cast<int32_t>(entry.kind), parameter, deviceId,
                                            static_cast<int32_t>(entry.input));
            else
                continue;
            // Gains pass through unchanged, while any non-zero mute state becomes 1.
            changes.push_back(gains ? CParameterValue(address, entry.value)
                                    : CParameterValue(address, entry.value != 0 ? 1 : 0, ValueKind::OnOff));
        }
    } else if (relay.type == RelayType::SourceSelect) {
        // List A names the channels to switch and list B the inputs left open on them. Each named
        // channel gets a value for every input of every matrix in the contract, so inputs absent
        // from list B are muted. With 8 inputs and only input 2 in list B, input 2 gets 0 and the
        // other seven get 1.
        for (uint32_t m = 0; m < contract.sourceMatrixCount; ++m) {
            const SRelaySourceMatrix& matrix = contract.sourceMatrices[m];
            const uint32_t inputs = matrix.inputs != 0 ? matrix.inputs : deviceInputs;
            for (const SRelaySourceEntry& a : relay.sources) {
                // Input 0 stands in for the whole row here: the callback is asked once per
                // channel, not per input.
                if (!RelayTargets(a.mac, device) || !crossOk(a.channel, 0))
                    continue;
                for (uint32_t j = 0; j < inputs; ++j) {
                    const bool open = RelayOpensSource(relay, device, matrix, a.channel, j);
                    const CParameterAddress address(deviceId, static_cast<int32_t>(a.channel),
                                                    static_cast<int32_t>(matrix.kind), 1, deviceId,
                                                    static_cast<int32_t>(j));
                    changes.emplace_back(address, open ? 0 : 1, ValueKind::OnOff);
                }
            }
        }
    }
    return changes;
}
