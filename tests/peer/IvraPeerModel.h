#pragma once
// What a simulated touch wall panel keeps, written from the panel's wire
// tables (not from the family's codecs): its information record and
// settings, users, page table, the pane records it was sent, timed presets,
// a clock with a settable offset and the status it answers to 168. Pure.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include <boost/date_time/posix_time/ptime.hpp>

#include "core/codec/MacAddress.h"

namespace IvraPeer {

constexpr uint32_t kModelCode = 405;
constexpr uint32_t kPositions = 100;
constexpr uint32_t kSlots = 100;
constexpr uint32_t kUsers = 10;
constexpr uint32_t kTimedPresets = 10;
constexpr uint32_t kPaneHeader = 76; // length, slot, type, colour, 60-byte name

// What an upload (137 screensaver, 175 logo, 169 display data) left so far.
struct SUpload {
    std::vector<uint8_t> bytes;
    uint32_t count = 0;
    uint32_t next = 0;
    bool complete = false;
};
constexpr uint32_t kUploadFailed = 0xFFFFFFFF;

struct SUser {
    std::string name;
    int32_t code = 0;
    bool operator==(const SUser&) const = default;
};

struct SPresetTarget {
    CMacAddress mac;
    uint32_t preset = 0;
};

struct STimedPreset {
    std::array<uint8_t, 4> schedule{};
    std::string name;
    std::vector<SPresetTarget> entries;
};

class CModel
{
public:
    CModel(const CMacAddress& mac, uint32_t firmware);

    // Each false (nothing kept) when the frame cannot hold what it names.
    bool TakeName(const uint8_t* payload, uint32_t length);         // 113 {50, 50 bytes}
    bool TakeSettings(const uint8_t* payload, uint32_t length);     // 138, 20 bytes
    bool TakeUsers(const uint8_t* payload, uint32_t length);        // 165 {364, n, 10 x 36}
    bool TakePane(const uint8_t* payload, uint32_t length);         // 114 {record, 4 zeros}
    bool TakePageTable(const uint8_t* payload, uint32_t length);    // 163 {400, 100 words}
    bool TakeTimedPreset(const uint8_t* payload, uint32_t length);  // 173
    bool TakeEnables(const uint8_t* payload, uint32_t length);      // 171 {10, 10 words}
    bool TakeClock(const uint8_t* payload, uint32_t length);        // 167 {13, year, 5 bytes, 4 zeros}
    bool TakeRtcFrequency(const uint8_t* payload, uint32_t length); // 174 {frequency}
    // 137, 175, 169 {index, count, valid bytes, 1024 bytes}: the word the
    // panel answers, the index, or kUploadFailed for a block out of order, a
    // short one or one whose fields disagree. Block 0 starts the file anew.
    uint32_t TakeUploadBlock(int32_t command, const uint8_t* payload, uint32_t length);

    // 104: {model code, 0, the 116-byte record}.
    std::vector<uint8_t> InfoReply() const;
    // 166: the panel's time, `now` moved by the clock offset.
    std::vector<uint8_t> ClockReply(const boost::posix_time::ptime& now) const;
    std::vector<uint8_t> StatusReply() const;    // 168 {status}
    std::vector<uint8_t> UsersReply() const;     // 164 {n, n x {32-byte name, code}}
    std::vector<uint8_t> PageTableReply() const; // 118 {100, the words}
    std::vector<uint8_t> EnablesReply() const;   // 170 {10, schedule byte 0 of each}
    // 120 {slot, record}; none for an empty slot or one outside 0-99.
    std::optional<std::vector<uint8_t>> PaneReply(uint32_t slot) const;
    // 172 as 173; none outside 0-9.
    std::optional<std::vector<uint8_t>> TimedPresetReply(uint32_t index) const;

    std::string name = "Ivra";
    CMacAddress mac;
    uint32_t firmware = 0;
    uint32_t lockWord = 0;
    uint32_t screensaver = 10, displayOff = 10, orientation = 0, bezel = 0xFFFFFFFF;
    uint8_t followsPane = 0, daylight = 0, region = 1, bezelOff = 10;
    std::vector<SUser> users;
    std::array<uint32_t, kPositions> table{};
    // The records as they came, by the slot they carry.
    std::array<std::vector<uint8_t>, kSlots> panes;
    std::array<STimedPreset, kTimedPresets> timedPresets;
    // Seconds the panel's clock runs ahead of the computer's (negative: behind).
    int32_t clockOffset = 0;
    uint32_t rtcFrequency = 3276800;
    uint32_t status = 1;
    // The last time the program set, as {year, month, day, hour, minute, second}.
    std::optional<std::array<uint32_t, 6>> clockSet;
    std::size_t settingsTaken = 0;
    std::map<int32_t, SUpload> uploads;
    // The panel fails to store the file at this block.
    std::optional<uint32_t> failAtBlock;
};

// Pane records as a panel builds them: the header, then the type's part.
std::vector<uint8_t> PaneHeader(uint32_t type, uint32_t slot, uint32_t colour, const std::string& name);
void ClosePane(std::vector<uint8_t>& record);
std::vector<uint8_t> PresetRecallPane(uint32_t slot, const std::string& name, uint32_t colour,
                                      const std::vector<SPresetTarget>& entries);
struct STarget {
    CMacAddress mac;
    uint32_t model = 0, kind = 0, channel = 0, input = 0;
    int32_t value = 0;
};
std::vector<uint8_t> RoutingPane(uint32_t slot, const std::string& name, uint32_t colour,
                                 const std::vector<STarget>& entries);
// Type 5, three 337-byte buttons: the first enabled, sending `command` over UDP.
std::vector<uint8_t> IPCommandPane(uint32_t slot, const std::string& name, uint32_t colour,
                                   const std::vector<uint8_t>& command);

} // namespace IvraPeer
