// The panel's information record and page records against bytes written out
// from their tables.
#include "devices/zepa/ZepaDeviceInfo.h"
#include "devices/zepa/ZepaPageRecords.h"

#include "tests/support/RecordBytes.h"
#include "tests/support/RemoteRecordBytes.h"

#include <algorithm>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"

namespace {

const uint8_t kRawMac[6] = {0, 1, 2, 171, 205, 239};

// The information reply's image, field by field.
Bytes InfoImage()
{
    // The offsets add up as 50 for the name, 2 padding, 6 for the MAC, 2 padding (60 so far), four
    // words to 76, four more to 92, and a 16-byte tail to 108.
    CRecordBytes b;
    b.Text("Lobby", 50).Repeat(0, 2).Append(Bytes(kRawMac, kRawMac + 6)).Repeat(0, 2);
    b.U32(10203004).U32(7).U32(8).U32(9); // firmware, three words kept
    b.U32(0x21234).U32(0x55).U32(30).U32(45);
    // Sixteen different values, so a tail that is shifted or cut cannot compare equal.
    for (int i = 0; i < 16; ++i)
        b.U8(static_cast<uint8_t>(0xE0 + i));
    return b.bytes;
}

TEST(ZepaDeviceInfo, TheImageReadsItsFieldsAndTheRecordCarriesThemAsWords)
{
    CZepaDeviceInfo fresh;
    EXPECT_EQ(fresh.GetScreensaverTimeout(), 10u);
    EXPECT_EQ(fresh.GetDisplayOffTimeout(), 10u);

    const Bytes image = InfoImage();
    ASSERT_EQ(image.size(), 108u);
    CZepaDeviceInfo info;
    // One byte short of the full image is refused before anything is taken over: the object still
    // equals a new one.
    EXPECT_FALSE(info.ReadImage(image.data(), 107));
    EXPECT_EQ(info, CZepaDeviceInfo());
    ASSERT_TRUE(info.ReadImage(image.data(), image.size()));
    EXPECT_EQ(info.GetName(), "Lobby");
    EXPECT_EQ(info.GetMac(), CMacAddress(kRawMac));
    EXPECT_EQ(info.GetFirmwareVersion(), 10203004u);
    EXPECT_EQ(info.GetLockWord(), 0x21234u);
    EXPECT_EQ(info.GetAccessBits(), 0x55u);
    EXPECT_EQ(info.GetScreensaverTimeout(), 30u);
    EXPECT_EQ(info.GetDisplayOffTimeout(), 45u);

    // Version, name, ten words from 52 (the MAC and its padding as two), the tail.
    CRecordBytes record;
    record.U32(1).Append(Bytes(image.begin(), image.begin() + 50));
    record.Append(Bytes(image.begin() + 52, image.begin() + 92)).Append(Bytes(image.begin() + 92, image.end()));
    CXPArchive store;
    ASSERT_TRUE(info.Serialize(store));
    EXPECT_EQ(RecordWritten(store), record.bytes);
    // 4 + 50 + 40 + 16 bytes. The record has a version word the image lacks, and leaves out the
    // two padding bytes after the name.
    EXPECT_EQ(record.bytes.size(), 110u);

    const Bytes file = record.AsArchive();
    CXPArchive load(file.data(), file.size());
    CZepaDeviceInfo read;
    ASSERT_TRUE(read.Serialize(load));
    EXPECT_EQ(read, info);
}

TEST(ZepaDeviceInfo, AnotherVersionOrAShortRecordKeepsTheRecord)
{
    CZepaDeviceInfo info;
    info.SetName("Kept");
    const CZepaDeviceInfo before = info;

    const Bytes version2 = CRecordBytes().U32(2).Text("Other", 50).AsArchive();
    CXPArchive load2(version2.data(), version2.size());
    // The test looks at the object and the archive, not at the returned value: an unknown version
    // stops the read after its own four bytes and changes no field.
    info.Serialize(load2);
    EXPECT_EQ(info, before);
    EXPECT_EQ(load2.GetRemaining(), 50) << "nothing read past the version";

    // The version is right and the name complete, but the data ends one word later. The name must
    // still be "Kept", so fields may be taken over only once the whole record has been read.
    const Bytes shortRecord = CRecordBytes().U32(1).Text("Other", 50).U32(1).AsArchive();
    CXPArchive loadShort(shortRecord.data(), shortRecord.size());
    EXPECT_FALSE(info.Serialize(loadShort));
    EXPECT_EQ(info, before);
}

// Gives the entry a device id that no expected record contains, so writing it out would show as
// extra bytes.
CRemoteItemEntry Target(int32_t kind, int32_t channel, int32_t input, int32_t value)
{
    CRemoteItemEntry e;
    e.mac = CMacAddress(kRawMac);
    e.modelCode = 301;
    e.kind = kind;
    e.channel = channel;
    e.source = input;
    e.value = value;
    e.deviceId = 77; // never on the wire
    return e;
}

// The record header: length, index, type, the 60-byte name.
CRecordBytes Header(uint32_t length, uint32_t index, uint32_t type, const std::string& name)
{
    // Three words and the name make 72 bytes. The length word counts the record without the four
    // padding bytes that follow a sent one.
    CRecordBytes b;
    b.U32(length).U32(index).U32(type).Text(name, 60);
    return b;
}

// 6 bytes of MAC and four words make 22 bytes, or 26 with the value. Gain and routing entries
// carry the value, source-select entries do not.
void TargetBytes(CRecordBytes& b, int32_t kind, int32_t channel, int32_t input, int32_t value, bool withValue)
{
    b.Append(Bytes(kRawMac, kRawMac + 6)).U32(301).U32(kind).U32(channel).U32(input);
    if (withValue)
        b.U32(static_cast<uint32_t>(value));
}

TEST(ZepaPageRecords, EachTypeIsSentAsItsTableWithFourPaddingBytes)
{
    CZepaPresetRecallItemData presets("Scenes");
    // 72 for the header, 4 for the count and five entries of 10 bytes give 126; the zero word
    // appended at the end brings the record to 130.
    CRecordBytes presetBytes = Header(126, 3, 1, "Scenes");
    presetBytes.U32(5);
    for (int32_t p = 0; p < 5; ++p) {
        CRemotePresetEntry entry;
        entry.mac = CMacAddress(kRawMac);
        entry.presetSlot = p * 2;
        // The device id is only for the stored form: an entry goes out as its MAC and its preset
        // slot.
        entry.deviceId = 9;
        presets.entries.push_back(entry);
        presetBytes.Append(Bytes(kRawMac, kRawMac + 6)).U32(static_cast<uint32_t>(p * 2));
    }
    presetBytes.U32(0);

    CZepaGainChangeItemData gains("Level");
    gains.minimum = -8000;
    gains.maximum = 600;
    gains.step = 50;
    gains.displayOffset = -300;
    gains.flags = 3;
    gains.entries = {Target(0, 5, 0, 1), Target(1, 4, 2, 0)};
    // 72 for the header, 16 for minimum, maximum, step and count, two entries of 26, then 8 for
    // offset and flags: 148, or 152 with padding.
    CRecordBytes gainBytes = Header(96 + 52, 0, 2, "Level");
    gainBytes.U32(static_cast<uint32_t>(-8000)).U32(600).U32(50).U32(2);
    TargetBytes(gainBytes, 0, 5, 0, 1, true);
    TargetBytes(gainBytes, 1, 4, 2, 0, true);
    gainBytes.U32(static_cast<uint32_t>(-300)).U32(3).U32(0);

    CZepaRoutingChangeItemData routing("Mutes");
    routing.entries = {Target(1, 6, 3, 1)};
    CRecordBytes routingBytes = Header(76 + 26, 7, 3, "Mutes");
    routingBytes.U32(1);
    TargetBytes(routingBytes, 1, 6, 3, 1, true);
    routingBytes.U32(0);

    CZepaSourceSelectItemData sources("Source");
    // The output's value of 9 must not appear in the record, since the entry is sent in the
    // 22-byte form.
    sources.outputs = {Target(1, 6, 0, 9)};
    sources.states.resize(2);
    sources.states[0].name = "Mic";
    sources.states[0].entries = {Target(1, 6, 0, 0), Target(1, 6, 3, 0)};
    sources.states[1].name = "Off";
    // A state takes 60 bytes of name, a 4-byte count and 22 bytes an entry: 64 + 44 for "Mic" with
    // two, 64 for "Off" with none. With the header, both counts and the output that is 274, and
    // 278 with padding.
    CRecordBytes sourceBytes = Header(76 + 22 + 4 + (64 + 44) + 64, 1, 4, "Source");
    sourceBytes.U32(1);
    TargetBytes(sourceBytes, 1, 6, 0, 0, false);
    sourceBytes.U32(2).Text("Mic", 60).U32(2);
    TargetBytes(sourceBytes, 1, 6, 0, 0, false);
    TargetBytes(sourceBytes, 1, 6, 3, 0, false);
    sourceBytes.Text("Off", 60).U32(0).U32(0);

    struct SCase {
        const char* what;
        // The cases refer to the pages and byte records above by reference, so those locals must
        // stay alive until the loop is done.
        const CZepaItemData& page;
        uint32_t index;
        const Bytes& expected;
        uint32_t length; // from the table's formula
    };
    const SCase cases[] = {
        {"5 presets", presets, 3, presetBytes.bytes, (5 + 8) * 10},
        {"gains", gains, 0, gainBytes.bytes, 100 + 26 * 2},
        {"routing", routing, 7, routingBytes.bytes, 80 + 26},
        {"source select", sources, 1, sourceBytes.bytes, 80 + 22 + 4 + (64 + 44) + 64},
    };
    for (const SCase& c : cases) {
        EXPECT_EQ(BuildPageRecord(c.page, c.index), c.expected) << c.what;
        // Checks the hand-written bytes against a length worked out separately, padding included,
        // so a mistake in the expected record is not taken for one in the builder.
        EXPECT_EQ(c.expected.size(), c.length) << c.what;
    }
    // The size function counts the four padding bytes as well: 278 here, not the 274 in the length
    // word.
    EXPECT_EQ(GetSourceSelectPageSize(sources), sourceBytes.bytes.size());
    EXPECT_EQ(presetBytes.bytes.size(), 130u);
    EXPECT_EQ(GetU32LE(presetBytes.bytes.data()), 126u);
}

// A reply is the slot number followed by the record. An empty result means that the reply is
// dropped; a result with a null page means that it was well formed but brings no page for the
// slot.
std::optional<SZepaPageReply> Reply(uint32_t slot, const Bytes& record)
{
    const Bytes payload = Concat({Le32(slot), record});
    return DecodePageReply(payload.data(), static_cast<uint32_t>(payload.size()));
}

TEST(ZepaPageRecords, AReplyFillsTheSlotItsFirstWordNamesWithIdsZero)
{
    // The record's own index is 31 while the reply is for slot 6, so the two cannot be confused.
    // Its length of 114 is header, 16 bytes of settings and one entry, with no room for offset and
    // flags.
    CRecordBytes gains = Header(88 + 26, 31, 2, "Old");
    gains.U32(static_cast<uint32_t>(-4000)).U32(1000).U32(100).U32(1);
    TargetBytes(gains, 0, 2, 0, 250, true);
    auto reply = Reply(6, gains.bytes);
    ASSERT_TRUE(reply && reply->page);
    EXPECT_EQ(reply->slot, 6u) << "the request's slot, not the record's index";
    auto* page = dynamic_cast<CZepaGainChangeItemData*>(reply->page.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->GetName(), "Old");
    EXPECT_EQ(page->minimum, -4000);
    EXPECT_EQ(page->maximum, 1000);
    EXPECT_EQ(page->step, 100);
    EXPECT_EQ(page->displayOffset, 0) << "a record ending after its entries";
    EXPECT_EQ(page->flags, 0);
    CRemoteItemEntry expected = Target(0, 2, 0, 250);
    // The record carries no device id, so the decoded entry has 0 where Target puts 77.
    expected.deviceId = 0;
    ASSERT_EQ(page->entries.size(), 1u);
    EXPECT_EQ(page->entries[0], expected);

    // The same layout with 8 more bytes, which the length word includes: that is how a reader
    // tells that offset and flags are present.
    CRecordBytes tail = Header(88 + 26 + 8, 0, 2, "New");
    tail.U32(0).U32(0).U32(0).U32(1);
    TargetBytes(tail, 1, 4, 2, 0, true);
    tail.U32(static_cast<uint32_t>(-250)).U32(2);
    reply = Reply(0, tail.bytes);
    ASSERT_TRUE(reply && reply->page);
    page = dynamic_cast<CZepaGainChangeItemData*>(reply->page.get());
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(page->displayOffset, -250);
    EXPECT_EQ(page->flags, 2);

    // Source select: the 22-byte entries take value 0.
    CRecordBytes sources = Header(76 + 22 + 4 + 64 + 22, 0, 4, "Src");
    sources.U32(1);
    TargetBytes(sources, 1, 6, 0, 0, false);
    sources.U32(1).Text("Mic", 60).U32(1);
    TargetBytes(sources, 1, 6, 3, 0, false);
    // Slot 39 is the highest one accepted; 40 is among the dropped replies in the next test.
    reply = Reply(39, sources.bytes);
    ASSERT_TRUE(reply && reply->page);
    auto* source = dynamic_cast<CZepaSourceSelectItemData*>(reply->page.get());
    ASSERT_NE(source, nullptr);
    ASSERT_EQ(source->states.size(), 1u);
    EXPECT_EQ(source->states[0].name, "Mic");
    ASSERT_EQ(source->states[0].entries.size(), 1u);
    EXPECT_EQ(source->states[0].entries[0].source, 3);
    EXPECT_EQ(source->outputs[0].value, 0);

    // Another type: a valid reply without a page, so the slot keeps its own.
    reply = Reply(2, Header(72, 2, 9, "Odd").bytes);
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->page, nullptr);
}

TEST(ZepaPageRecords, RepliesWhoseFieldsRunPastTheirBoundsAreDropped)
{
    CRecordBytes presets = Header(76 + 10, 0, 1, "P");
    presets.U32(1).Append(Bytes(kRawMac, kRawMac + 6)).U32(4);
    // The intact record is accepted first, so the altered copies below fail because of their one
    // change and not because of the common part.
    ASSERT_TRUE(Reply(0, presets.bytes));

    // Two entries would need 72 + 4 + 20 = 96 bytes, but the record has 86.
    CRecordBytes tooMany = Header(76 + 10, 0, 1, "P");
    tooMany.U32(2).Append(Bytes(kRawMac, kRawMac + 6)).U32(4);
    CRecordBytes longer = Header(500, 0, 1, "P");
    longer.U32(1).Append(Bytes(kRawMac, kRawMac + 6)).U32(4);
    // At 26 bytes an entry this count needs far more than 32 bits can hold, so a size computed in
    // 32 bits would wrap. The count has to be checked against the bytes left without that product
    // overflowing.
    CRecordBytes hugeCount = Header(76, 0, 3, "R");
    hugeCount.U32(0x20000000);
    // No outputs, then three states announced and 64 bytes left, which is room for exactly one
    // state without entries.
    CRecordBytes states = Header(80 + 64, 0, 4, "S");
    states.U32(0).U32(3).Text("A", 60).U32(0);
    const struct {
        const char* what;
        uint32_t slot;
        Bytes record;
    } cases[] = {
        {"slot 40", 40, presets.bytes},
        {"a count past the record", 0, tooMany.bytes},
        {"a record length past the payload", 0, longer.bytes},
        {"a record length inside the header", 0, Header(40, 0, 1, "P").bytes},
        {"a count that would overflow", 0, hugeCount.bytes},
        {"more states than the record holds", 0, states.bytes},
        {"no header", 0, Bytes(10, 0)},
    };
    for (const auto& c : cases)
        EXPECT_FALSE(Reply(c.slot, c.record)) << c.what;
    // A null pointer is refused even though the size given with it would be large enough for a
    // record.
    EXPECT_FALSE(DecodePageReply(nullptr, 200));
}

TEST(ZepaPageRecords, ThePageListGivesTheFirstFortyFlagsOfWhatItHolds)
{
    // A count word, then one byte for each flag. Slots beyond the count are reported as unused, as
    // slot 4 is here.
    Bytes list = Concat({Le32(4), Hex({1, 0, 1, 1})});
    auto used = DecodePageList(list.data(), static_cast<uint32_t>(list.size()));
    ASSERT_TRUE(used);
    EXPECT_TRUE((*used)[0] && !(*used)[1] && (*used)[2] && (*used)[3] && !(*used)[4]);

    // A count above the forty slots is not an error: all 45 flags are there, the first 40 are
    // taken and the other five ignored.
    Bytes many = Concat({Le32(45), Bytes(45, 1)});
    used = DecodePageList(many.data(), static_cast<uint32_t>(many.size()));
    ASSERT_TRUE(used);
    EXPECT_EQ(std::count(used->begin(), used->end(), true), 40);

    // Here the count promises five flags and two follow, so the whole list is refused, with no
    // partial result. Three bytes are too few even for the count.
    Bytes cut = Concat({Le32(5), Hex({1, 1})});
    EXPECT_FALSE(DecodePageList(cut.data(), static_cast<uint32_t>(cut.size())));
    EXPECT_FALSE(DecodePageList(cut.data(), 3));
}

} // namespace
