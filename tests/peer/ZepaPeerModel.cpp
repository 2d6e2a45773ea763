/*
 * Turns payload bytes into the panel's stored state and back into replies, and builds the page
 * records that a panel sends as events. Each Take method checks the payload before it writes, so a
 * refused one leaves the model as it was; the reply methods read the same fields. The event
 * builders share a pattern: RecordHeader leaves the length at zero, the entries are appended, and
 * CloseRecord writes the size reached by then. Words are little-endian throughout. There is no
 * locking here, so a caller that shares a model between threads must guard it.
 */
#include "tests/peer/ZepaPeerModel.h"

#include <algorithm>
#include <cstring>

namespace ZepaPeer {

namespace {

constexpr uint32_t kInfoSize = 108;
constexpr uint32_t kNameField = 50;
constexpr uint32_t kPageName = 60;

void Put(std::vector<uint8_t>& out, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

uint32_t Get(const uint8_t* p)
{
    // Each byte is widened to unsigned first; as a plain int, a top byte of 0x80 or more would not
    // fit after the shift by 24.
    return uint32_t{p[0]} | uint32_t{p[1]} << 8 | uint32_t{p[2]} << 16 | uint32_t{p[3]} << 24;
}

void PutAt(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = static_cast<uint8_t>(value >> (8 * i));
}

void PutMac(std::vector<uint8_t>& out, const CMacAddress& mac)
{
    out.insert(out.end(), mac.bytes.begin(), mac.bytes.end());
}

void PutText(std::vector<uint8_t>& out, const std::string& text, std::size_t width)
{
    // One byte is kept back, so the field always ends in a zero: with width 60, "Stage" is 5
    // characters and 55 zeros, and a longer text is cut to 59. The width must be at least 1, or
    // width - 1 wraps.
    const std::size_t n = std::min(text.size(), width - 1);
    out.insert(out.end(), text.begin(), text.begin() + static_cast<std::ptrdiff_t>(n));
    out.insert(out.end(), width - n, 0);
}

void PutTarget(std::vector<uint8_t>& out, const STarget& t, bool withValue)
{
    // An entry is 6 + 4 * 4 = 22 bytes, or 26 with the value.
    PutMac(out, t.mac);
    for (uint32_t w : {t.model, t.kind, t.channel, t.input})
        Put(out, w);
    if (withValue)
        Put(out, static_cast<uint32_t>(t.value));
}

} // namespace

CModel::CModel(const CMacAddress& mac_, uint32_t firmware_) : mac(mac_), firmware(firmware_) {}

bool CModel::TakeName(const uint8_t* payload, uint32_t length)
{
    // The length test comes first because Get reads 4 bytes unchecked. A payload longer than 54
    // bytes is accepted and its rest ignored.
    if (length < 4 + kNameField || Get(payload) != kNameField)
        return false;
    const auto* text = reinterpret_cast<const char*>(payload + 4);
    // A name that fills all 50 bytes has no terminator, and strnlen stops at the field's end.
    // InfoReply later sends only 49 of its characters.
    name.assign(text, strnlen(text, kNameField));
    return true;
}

bool CModel::TakePage(const uint8_t* payload, uint32_t length)
{
    // With at least 76 bytes, both words below can be read. It also makes a wrap in record + 4
    // harmless, as the result of 0 to 3 can never equal the length.
    if (length < kRecordHeader + 4)
        return false;
    const uint32_t record = Get(payload);
    const uint32_t index = Get(payload + 4);
    // The record and its 4 padding bytes fill the frame.
    if (record < kRecordHeader || record + 4 != length || index >= kSlots)
        return false;
    // The padding is dropped, and an earlier record with the same index is replaced.
    pages[index].assign(payload, payload + record);
    return true;
}

bool CModel::TakeDeletion(const uint8_t* payload, uint32_t length)
{
    if (length < 4 || Get(payload) >= kSlots)
        return false;
    // An empty record is what marks a free slot, so deleting a free slot succeeds and changes
    // nothing.
    pages[Get(payload)].clear();
    return true;
}

bool CModel::TakeTimeouts(const uint8_t* payload, uint32_t length)
{
    if (length < 8)
        return false;
    screensaver = Get(payload);
    displayOff = Get(payload + 4);
    return true;
}

bool CModel::TakeLock(const uint8_t* payload, uint32_t length)
{
    if (length < 4)
        return false;
    lockWord = Get(payload);
    return true;
}

bool CModel::TakeGains(const uint8_t* payload, uint32_t length)
{
    // The product is taken in 64 bits: a count of 0x40000000 times 4 would wrap to 0 in 32 bits
    // and pass for an empty report of 16 bytes.
    if (length < 16 || uint64_t{Get(payload + 12)} * 4 + 16 != length)
        return false;
    lastGains.assign(payload, payload + length);
    ++gainReports;
    return true;
}

std::vector<uint8_t> CModel::InfoReply() const
{
    std::vector<uint8_t> out;
    Put(out, kModelCode);
    Put(out, 0);
    std::vector<uint8_t> record;
    PutText(record, name, kNameField);
    // Each resize pads with zeros up to the next field's fixed offset: MAC at 52, firmware at 60,
    // lock word at 76, timeouts at 84 and 88. A field that grew past the next offset would be cut
    // off by the resize.
    record.resize(52, 0);
    PutMac(record, mac);
    record.resize(60, 0);
    Put(record, firmware);
    record.resize(76, 0);
    Put(record, lockWord);
    Put(record, 0); // access bits
    Put(record, screensaver);
    Put(record, displayOff);
    record.resize(kInfoSize, 0);
    out.insert(out.end(), record.begin(), record.end());
    return out;
}

std::vector<uint8_t> CModel::PageList() const
{
    std::vector<uint8_t> out;
    Put(out, kSlots);
    // A stored record has at least its 72 header bytes, so empty can only mean unused.
    for (const auto& page : pages)
        out.push_back(page.empty() ? 0 : 1);
    return out;
}

std::optional<std::vector<uint8_t>> CModel::PageReply(uint32_t slot) const
{
    // The range test must come first, as it guards the array access.
    if (slot >= kSlots || pages[slot].empty())
        return std::nullopt;
    std::vector<uint8_t> out;
    Put(out, slot);
    out.insert(out.end(), pages[slot].begin(), pages[slot].end());
    return out;
}

std::vector<uint8_t> RecordHeader(uint32_t type, uint32_t pageIndex, const std::string& name)
{
    std::vector<uint8_t> out;
    // Holds the place of the length until CloseRecord overwrites it.
    Put(out, 0);
    Put(out, pageIndex);
    Put(out, type);
    PutText(out, name, kPageName);
    return out;
}

void CloseRecord(std::vector<uint8_t>& record)
{
    PutAt(record.data(), static_cast<uint32_t>(record.size()));
}

std::vector<uint8_t> PresetRecallEvent(uint32_t pageIndex, const std::string& name,
                                       const std::vector<SPresetTarget>& entries)
{
    std::vector<uint8_t> out = RecordHeader(1, pageIndex, name);
    Put(out, static_cast<uint32_t>(entries.size()));
    for (const SPresetTarget& e : entries) {
        PutMac(out, e.mac);
        Put(out, e.preset);
    }
    CloseRecord(out);
    return out;
}

std::vector<uint8_t> GainEvent(uint32_t pageIndex, const std::string& name, const std::array<int32_t, 3>& settings,
                               const std::vector<STarget>& entries, int32_t level)
{
    std::vector<uint8_t> out = RecordHeader(2, pageIndex, name);
    for (int32_t s : settings)
        Put(out, static_cast<uint32_t>(s));
    Put(out, static_cast<uint32_t>(entries.size()));
    for (const STarget& e : entries)
        PutTarget(out, e, true);
    // Closing before the level is appended keeps the level out of the length: with two entries the
    // record says 140 while the payload has 144 bytes.
    CloseRecord(out);
    Put(out, static_cast<uint32_t>(level)); // the level, the payload's last word
    return out;
}

std::vector<uint8_t> RoutingEvent(uint32_t pageIndex, const std::string& name, const std::vector<STarget>& entries)
{
    std::vector<uint8_t> out = RecordHeader(3, pageIndex, name);
    Put(out, static_cast<uint32_t>(entries.size()));
    for (const STarget& e : entries)
        PutTarget(out, e, true);
    CloseRecord(out);
    return out;
}

std::vector<uint8_t> SourceSelectEvent(uint32_t pageIndex, const std::string& name,
                                       const std::vector<STarget>& outputs, const std::vector<STarget>& sources)
{
    // Both lists leave out the value, so an entry takes 22 bytes here against 26 in a gain or
    // routing event.
    std::vector<uint8_t> out = RecordHeader(4, pageIndex, name);
    Put(out, static_cast<uint32_t>(outputs.size()));
    for (const STarget& e : outputs)
        PutTarget(out, e, false);
    Put(out, static_cast<uint32_t>(sources.size()));
    for (const STarget& e : sources)
        PutTarget(out, e, false);
    CloseRecord(out);
    return out;
}

} // namespace ZepaPeer
