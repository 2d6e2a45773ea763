/*
 * Plays the panel's side of the protocol in memory. The Take methods check a payload's length and
 * its leading words, then store the content in public fields; the Reply methods turn those fields
 * back into payload bytes, so a test can set state directly or through frames and read it either
 * way. Words travel least significant byte first and texts in fixed-width, zero-filled fields. The
 * free functions at the end build pane records in the layout TakePane stores, starting with
 * PaneHeader and finishing with ClosePane, which fills in the length.
 */
#include "tests/peer/IvraPeerModel.h"

#include <algorithm>
#include <cstring>

#include <boost/date_time/gregorian/gregorian.hpp>
#include <boost/date_time/posix_time/posix_time.hpp>

namespace IvraPeer {

namespace {

constexpr uint32_t kInfoSize = 116;
constexpr uint32_t kNameField = 50;
constexpr uint32_t kPaneName = 60;
constexpr uint32_t kUserName = 32;

// Least significant byte first: 405 (0x195) becomes 95 01 00 00.
void Put(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Needs four readable bytes, so callers check the length first. Widening before the shift keeps a
// top byte of 0x80 or more out of the sign bit of an int.
uint32_t Get(const uint8_t* p)
{
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutMac(std::vector<uint8_t>& out, const CMacAddress& mac)
{
    out.insert(out.end(), mac.bytes.begin(), mac.bytes.end());
}

// Writes exactly width bytes, the last of them zero: a 50-byte field holds at most 49 characters
// and longer text is cut. The width must be at least 1, since width - 1 is unsigned.
void PutText(std::vector<uint8_t>& out, const std::string& text, std::size_t width)
{
    const std::size_t n = std::min(text.size(), width - 1);
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    out.insert(out.end(), width - n, 0);
}

// Stops at the first zero or at width, so a field without a terminator is not read past its end.
std::string GetText(const uint8_t* p, std::size_t width)
{
    const auto* text = reinterpret_cast<const char*>(p);
    return std::string(text, strnlen(text, width));
}

} // namespace

CModel::CModel(const CMacAddress& mac_, uint32_t firmware_) : mac(mac_), firmware(firmware_) {}

bool CModel::TakeName(const uint8_t* payload, uint32_t length)
{
    if (length < 4 + kNameField || Get(payload) != kNameField)
        return false;
    name = GetText(payload + 4, kNameField);
    return true;
}

bool CModel::TakeSettings(const uint8_t* payload, uint32_t length)
{
    // The field order here, four words and then four bytes, is the one InfoReply writes back.
    if (length != 20)
        return false;
    screensaver = Get(payload);
    displayOff = Get(payload + 4);
    orientation = Get(payload + 8);
    bezel = Get(payload + 12);
    followsPane = payload[16];
    daylight = payload[17];
    region = payload[18];
    bezelOff = payload[19];
    ++settingsTaken;
    return true;
}

bool CModel::TakeUsers(const uint8_t* payload, uint32_t length)
{
    // 364 is the count word plus 10 records of 36 bytes; the size word makes 368. Refusing a count
    // above 10 keeps the loop inside the frame: record 9 ends at 8 + 360 = 368.
    if (length != 368 || Get(payload) != 364 || Get(payload + 4) > kUsers)
        return false;
    users.clear();
    for (uint32_t n = 0; n < Get(payload + 4); ++n) {
        const uint8_t* record = payload + 8 + 36 * n;
        users.push_back({GetText(record, kUserName), static_cast<int32_t>(Get(record + kUserName))});
    }
    return true;
}

bool CModel::TakePane(const uint8_t* payload, uint32_t length)
{
    // At least 80 bytes, which covers the two words read next. It also means that a huge record
    // length whose + 4 wraps round cannot match the frame length.
    if (length < kPaneHeader + 4)
        return false;
    const uint32_t record = Get(payload);
    const uint32_t slot = Get(payload + 4);
    // The record and its 4 zero bytes fill the frame.
    if (record < kPaneHeader || record + 4 != length || slot >= kSlots)
        return false;
    // The record replaces whatever the slot held, without the 4 trailing bytes.
    panes[slot].assign(payload, payload + record);
    return true;
}

bool CModel::TakePageTable(const uint8_t* payload, uint32_t length)
{
    if (length != 404 || Get(payload) != 400)
        return false;
    for (uint32_t i = 0; i < kPositions; ++i)
        table[i] = Get(payload + 4 + 4 * i);
    return true;
}

bool CModel::TakeTimedPreset(const uint8_t* payload, uint32_t length)
{
    // 72 bytes come before the entries: index 4, schedule 4, name 60, count 4.
    if (length < 72 || Get(payload) >= kTimedPresets)
        return false;
    const uint32_t count = Get(payload + 68);
    // The product is taken in 64 bits. In 32 bits a count of 429496730 would wrap to 4 and a
    // 76-byte frame would pass.
    if (72 + uint64_t{count} * 10 != length)
        return false;
    STimedPreset& preset = timedPresets[Get(payload)];
    std::copy(payload + 4, payload + 8, preset.schedule.begin());
    preset.name = GetText(payload + 8, kPaneName);
    preset.entries.clear();
    // An entry is a 6-byte address and a word, so entry 1 has its address at 82 and its preset at
    // 88.
    for (uint32_t n = 0; n < count; ++n)
        preset.entries.push_back({CMacAddress(payload + 72 + 10 * n), Get(payload + 78 + 10 * n)});
    return true;
}

bool CModel::TakeEnables(const uint8_t* payload, uint32_t length)
{
    if (length != 44 || Get(payload) != kTimedPresets)
        return false;
    // Changes schedule byte 0 only; the other three bytes, the name and the entries stay.
    for (uint32_t i = 0; i < kTimedPresets; ++i)
        timedPresets[i].schedule[0] = static_cast<uint8_t>(Get(payload + 4 + 4 * i));
    return true;
}

bool CModel::TakeClock(const uint8_t* payload, uint32_t length)
{
    if (length != 17 || Get(payload) != 13)
        return false;
    // The time is only recorded. clockOffset stays as it is, so ClockReply does not follow the
    // time set here.
    clockSet = std::array<uint32_t, 6>{Get(payload + 4), payload[8], payload[9], payload[10], payload[11], payload[12]};
    return true;
}

bool CModel::TakeRtcFrequency(const uint8_t* payload, uint32_t length)
{
    if (length != 4)
        return false;
    rtcFrequency = Get(payload);
    return true;
}

// Files are kept apart by command. A 2500-byte file comes as count 3 with 1024, 1024 and 452 valid
// bytes, answered 0, 1 and 2.
uint32_t CModel::TakeUploadBlock(int32_t command, const uint8_t* payload, uint32_t length)
{
    constexpr uint32_t kData = 1024;
    if (length != 12 + kData)
        return kUploadFailed;
    const uint32_t index = Get(payload), count = Get(payload + 4), valid = Get(payload + 8);
    SUpload& upload = uploads[command];
    // The restart comes before the checks, so even a refused block 0 discards the earlier file. It
    // also clears complete, which would otherwise refuse a second upload.
    if (index == 0)
        upload = SUpload{{}, count, 0, false};
    const bool last = index + 1 == count;
    // Blocks before the last must be full. A refused later block leaves bytes and next unchanged,
    // so the same block can be sent again. An empty failAtBlock equals no index.
    if (upload.complete || index != upload.next || count != upload.count || valid > kData ||
        (!last && valid != kData) || failAtBlock == index)
        return kUploadFailed;
    upload.bytes.insert(upload.bytes.end(), payload + 12, payload + 12 + valid);
    upload.next = index + 1;
    upload.complete = last;
    return index;
}

// The resize calls place fields at fixed offsets in the record: address at 52, firmware at 60,
// lock word at 76, settings words from 84 and bytes from 100. With the two leading words the reply
// is 124 bytes.
std::vector<uint8_t> CModel::InfoReply() const
{
    std::vector<uint8_t> out;
    Put(out, kModelCode);
    Put(out, 0);
    std::vector<uint8_t> record;
    PutText(record, name, kNameField);
    record.resize(52, 0);
    PutMac(record, mac);
    record.resize(60, 0);
    Put(record, firmware);
    record.resize(76, 0);
    Put(record, lockWord);
    Put(record, 0); // access bits
    for (uint32_t word : {screensaver, displayOff, orientation, bezel})
        Put(record, word);
    for (uint8_t byte : {followsPane, daylight, region, bezelOff})
        record.push_back(byte);
    record.resize(kInfoSize, 0);
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

std::vector<uint8_t> CModel::ClockReply(const boost::posix_time::ptime& now) const
{
    // The offset is added before date and time are split, so it carries over midnight: 23:59:50
    // plus 20 seconds gives 00:00:10 on the next day.
    const boost::posix_time::ptime panel = now + boost::posix_time::seconds(clockOffset);
    const auto day = panel.date();
    const auto time = panel.time_of_day();
    std::vector<uint8_t> out;
    Put(out, day.year());
    out.push_back(static_cast<uint8_t>(day.month()));
    out.push_back(static_cast<uint8_t>(day.day()));
    out.push_back(static_cast<uint8_t>(time.hours()));
    out.push_back(static_cast<uint8_t>(time.minutes()));
    out.push_back(static_cast<uint8_t>(time.seconds()));
    return out;
}

std::vector<uint8_t> CModel::StatusReply() const
{
    std::vector<uint8_t> out;
    Put(out, status);
    return out;
}

std::vector<uint8_t> CModel::UsersReply() const
{
    std::vector<uint8_t> out;
    // Only the users present are sent, not padded to 10 as in TakeUsers: two users give 4 + 72 =
    // 76 bytes.
    Put(out, static_cast<uint32_t>(users.size()));
    for (const SUser& user : users) {
        PutText(out, user.name, kUserName);
        Put(out, static_cast<uint32_t>(user.code));
    }
    return out;
}

std::vector<uint8_t> CModel::PageTableReply() const
{
    std::vector<uint8_t> out;
    Put(out, kPositions);
    for (uint32_t word : table)
        Put(out, word);
    return out;
}

std::vector<uint8_t> CModel::EnablesReply() const
{
    std::vector<uint8_t> out;
    Put(out, kTimedPresets);
    for (const STimedPreset& preset : timedPresets)
        Put(out, preset.schedule[0]);
    return out;
}

std::optional<std::vector<uint8_t>> CModel::PaneReply(uint32_t slot) const
{
    // The range check must come first, as it guards the array index.
    if (slot >= kSlots || panes[slot].empty())
        return std::nullopt;
    std::vector<uint8_t> out;
    Put(out, slot);
    out.insert(out.end(), panes[slot].begin(), panes[slot].end());
    return out;
}

std::optional<std::vector<uint8_t>> CModel::TimedPresetReply(uint32_t index) const
{
    if (index >= kTimedPresets)
        return std::nullopt;
    // Same layout as TakeTimedPreset reads. A preset never set is still answered, with 72 bytes
    // and a count of 0.
    const STimedPreset& preset = timedPresets[index];
    std::vector<uint8_t> out;
    Put(out, index);
    out.insert(out.end(), preset.schedule.begin(), preset.schedule.end());
    PutText(out, preset.name, kPaneName);
    Put(out, static_cast<uint32_t>(preset.entries.size()));
    for (const SPresetTarget& e : preset.entries) {
        PutMac(out, e.mac);
        Put(out, e.preset);
    }
    return out;
}

std::vector<uint8_t> PaneHeader(uint32_t type, uint32_t slot, uint32_t colour, const std::string& name)
{
    std::vector<uint8_t> out;
    // Holds the place of the record length until ClosePane writes it.
    Put(out, 0);
    Put(out, slot);
    Put(out, type);
    Put(out, colour);
    PutText(out, name, kPaneName);
    return out;
}

// Call it last, since bytes appended afterwards are not counted. The record must already hold its
// first four bytes.
void ClosePane(std::vector<uint8_t>& record)
{
    const auto size = static_cast<uint32_t>(record.size());
    for (int i = 0; i < 4; ++i)
        record[i] = static_cast<uint8_t>(size >> (8 * i));
}

std::vector<uint8_t> PresetRecallPane(uint32_t slot, const std::string& name, uint32_t colour,
                                      const std::vector<SPresetTarget>& entries)
{
    std::vector<uint8_t> out = PaneHeader(1, slot, colour, name);
    Put(out, static_cast<uint32_t>(entries.size()));
    for (const SPresetTarget& e : entries) {
        PutMac(out, e.mac);
        Put(out, e.preset);
    }
    ClosePane(out);
    return out;
}

std::vector<uint8_t> RoutingPane(uint32_t slot, const std::string& name, uint32_t colour,
                                 const std::vector<STarget>& entries)
{
    std::vector<uint8_t> out = PaneHeader(3, slot, colour, name);
    Put(out, static_cast<uint32_t>(entries.size()));
    // An entry takes 26 bytes: address 6, four words, then the value. One entry makes a record of
    // 76 + 4 + 26 = 106 bytes.
    for (const STarget& e : entries) {
        PutMac(out, e.mac);
        for (uint32_t w : {e.model, e.kind, e.channel, e.input})
            Put(out, w);
        Put(out, static_cast<uint32_t>(e.value));
    }
    ClosePane(out);
    return out;
}

// The record is 76 + 3 x 337 = 1087 bytes whatever the command's length. The fields before the
// command take 37 bytes of a button, so the command may have at most 300.
std::vector<uint8_t> IPCommandPane(uint32_t slot, const std::string& name, uint32_t colour,
                                   const std::vector<uint8_t>& command)
{
    std::vector<uint8_t> out = PaneHeader(5, slot, colour, name);
    for (int b = 0; b < 3; ++b) {
        const std::size_t at = out.size();
        out.push_back(b == 0 ? 1 : 0);
        Put(out, 4000);       // port
        Put(out, 0x0A000001); // 10.0.0.1
        Put(out, 0);          // hex
        Put(out, 0);          // UDP
        Put(out, b == 0 ? static_cast<uint32_t>(command.size()) : 0);
        PutText(out, "Button " + std::to_string(b + 1), 16);
        if (b == 0)
            out.insert(out.end(), command.begin(), command.end());
        // Zero-fills from this button's start, so the next one begins at its fixed offset.
        out.resize(at + 337, 0);
    }
    ClosePane(out);
    return out;
}

} // namespace IvraPeer
