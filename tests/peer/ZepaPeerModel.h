#pragma once
// What a simulated first wall panel keeps, written from the panel's wire
// tables (not from the family's codecs): its information record, timeouts,
// lock, the page records it was sent and the latest gains report. Pure.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/codec/MacAddress.h"

namespace ZepaPeer {

constexpr uint32_t kModelCode = 401;
constexpr uint32_t kSlots = 40;
constexpr uint32_t kRecordHeader = 72; // length, index, type, 60-byte name

class CModel
{
public:
    CModel(const CMacAddress& mac, uint32_t firmware);

    // Each false (nothing kept) when the frame cannot hold what it names.
    bool TakeName(const uint8_t* payload, uint32_t length);     // 113 {50, 50 bytes}
    bool TakePage(const uint8_t* payload, uint32_t length);     // 114 {record, 4 padding}
    bool TakeDeletion(const uint8_t* payload, uint32_t length); // 116 {slot}
    bool TakeTimeouts(const uint8_t* payload, uint32_t length); // 138 {screensaver, display off}
    bool TakeLock(const uint8_t* payload, uint32_t length);     // 131 {lock word}
    bool TakeGains(const uint8_t* payload, uint32_t length);    // 136 {model, MAC, n, levels}

    // 104: {model code, 0, the 108-byte record}.
    std::vector<uint8_t> InfoReply() const;
    // 118: {40, one byte per slot, 1 used}.
    std::vector<uint8_t> PageList() const;
    // 120: {slot, record}; none for an empty slot or one outside 0-39.
    std::optional<std::vector<uint8_t>> PageReply(uint32_t slot) const;

    std::string name = "Zepa";
    CMacAddress mac;
    uint32_t firmware = 0;
    uint32_t lockWord = 0;
    uint32_t screensaver = 10;
    uint32_t displayOff = 10;
    // The records as they came, by the page index they carry.
    std::array<std::vector<uint8_t>, kSlots> pages;
    std::vector<uint8_t> lastGains;
    std::size_t gainReports = 0;
};

// Page records and events as a panel builds them: the header, then the
// type's part. The event (135) is the page record the panel holds, a gain
// event with the level behind, a source select with the chosen state only.
std::vector<uint8_t> RecordHeader(uint32_t type, uint32_t pageIndex, const std::string& name);
// Fills in the record length at 0 once the record is whole.
void CloseRecord(std::vector<uint8_t>& record);

struct SPresetTarget {
    CMacAddress mac;
    uint32_t preset = 0;
};
struct STarget {
    CMacAddress mac;
    uint32_t model = 0, kind = 0, channel = 0, input = 0;
    int32_t value = 0; // the mute state of a routing entry
};

std::vector<uint8_t> PresetRecallEvent(uint32_t pageIndex, const std::string& name,
                                       const std::vector<SPresetTarget>& entries);
std::vector<uint8_t> GainEvent(uint32_t pageIndex, const std::string& name, const std::array<int32_t, 3>& settings,
                               const std::vector<STarget>& entries, int32_t level);
std::vector<uint8_t> RoutingEvent(uint32_t pageIndex, const std::string& name, const std::vector<STarget>& entries);
std::vector<uint8_t> SourceSelectEvent(uint32_t pageIndex, const std::string& name,
                                       const std::vector<STarget>& outputs, const std::vector<STarget>& sources);

} // namespace ZepaPeer
