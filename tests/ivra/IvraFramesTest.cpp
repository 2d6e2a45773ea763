// The touch panel's records and frames against bytes laid out from the
// panel's tables.
#include <gtest/gtest.h>

#include <boost/date_time/posix_time/posix_time.hpp>

#include "core/codec/ByteOrder.h"
#include "core/codec/XPArchive.h"
#include "devices/ivra/IvraDeviceInfo.h"
#include "devices/ivra/IvraPaneRecords.h"
#include "devices/ivra/IvraSettingsFrames.h"
#include "devices/ivra/IvraTableFrames.h"
#include "devices/ivra/IvraTimedPresetFrames.h"
#include "devices/ivra/IvraUserFrames.h"
#include "devices/remotes/RemotePageBodies.h"
#include "tests/support/RecordBytes.h"
#include "tests/support/RemoteRecordBytes.h"

namespace {

// Lays out the expected bytes by hand and compares them with what the panel's builders return,
// then gives replies to the decoders. The small helpers here compose the MAC, the pane header and
// the item entry, and the tests join them into whole records. Outgoing frames and replies often
// differ: several frames start with a length word and fill every slot, while their replies start
// with a count and hold only that many entries. Decoders are also given payloads one byte short or
// just over a limit, and must return nothing.
Bytes Mac(uint8_t first)
{
    const CMacAddress mac = MacOf(first);
    return Bytes(mac.bytes.begin(), mac.bytes.end());
}

// The pane header {L, slot, type, colour, 60-byte name}.
Bytes PaneHeader(uint32_t length, uint32_t slot, uint32_t type, uint32_t colour, const std::string& name)
{
    // Four words and the 60-byte name make 76 bytes. `length` counts the whole record including
    // this header and its own word.
    return CRecordBytes().U32(length).U32(slot).U32(type).U32(colour).Text(name, 60).bytes;
}

// One 26-byte entry {MAC, model, kind, channel, input, value}.
Bytes ItemEntry(uint8_t mac, int model, int kind, int channel, int input, int value)
{
    // 6 bytes of MAC and five words of 4 make the 26.
    return Concat({Mac(mac), Le32(model), Le32(kind), Le32(channel), Le32(input), Le32(value)});
}

// The object that `ItemEntry` describes in bytes, with the arguments in the same order; `input`
// goes into `source`. The device id is left at its default, since the entry's bytes have no place
// for it.
CRemoteItemEntry Entry(uint8_t mac, int model, int kind, int channel, int input, int value)
{
    CRemoteItemEntry e;
    e.mac = MacOf(mac);
    e.modelCode = model;
    e.kind = kind;
    e.channel = channel;
    e.source = input;
    e.value = value;
    return e;
}

} // namespace

// Reads an image with recognisable filler between the fields, then stores and reloads it to show
// which bytes the archive keeps.
TEST(IvraInfo, TheImageIsReadAtItsOffsetsAndStoredWithoutThePadding)
{
    // The name takes bytes 0 to 49, the MAC 52 to 57, ten words 60 to 99 and four single bytes 100
    // to 103, with twelve more up to 116. The 0xEE and 0x77 filler would show up in a field read
    // from the wrong offset.
    const Bytes image = CRecordBytes()
                            .Text("Foyer", 50)
                            .Repeat(0xEE, 2)
                            .Append(Mac(0xA1))
                            .Repeat(0xEE, 2)
                            .U32(1020304)
                            .U32(11)
                            .U32(12)
                            .U32(13)
                            .U32(0x30000 | 4321)
                            .U32(0x55)
                            .U32(30)
                            .U32(60)
                            .U32(2)
                            .U32(0xFF102030)
                            .U8(1)
                            .U8(1)
                            .U8(14)
                            .U8(90)
                            .Repeat(0x77, 12)
                            .bytes;
    ASSERT_EQ(image.size(), 116u);
    CIvraDeviceInfo info;
    // One byte short of the full 116 is refused, so a partial image is not read.
    EXPECT_FALSE(info.ReadImage(image.data(), 115));
    ASSERT_TRUE(info.ReadImage(image.data(), image.size()));
    EXPECT_EQ(info.GetName(), "Foyer");
    EXPECT_EQ(info.GetMac(), MacOf(0xA1));
    EXPECT_EQ(info.GetFirmwareVersion(), 1020304u);
    EXPECT_EQ(info.GetLockWord(), 0x30000u | 4321);
    EXPECT_EQ(info.GetAccessBits(), 0x55u);
    EXPECT_EQ(info.GetScreensaverTimeout(), 30u);
    EXPECT_EQ(info.GetDisplayOffTimeout(), 60u);
    EXPECT_EQ(info.GetOrientation(), 2u);
    EXPECT_EQ(info.GetBezelColour(), 0xFF102030u);
    EXPECT_EQ(info.GetRegion(), 14);
    EXPECT_EQ(info.GetBezelOffTimeout(), 90);

    // u32 1, the name, twelve words from 52 to 96, bytes 100 to 115.
    const Bytes expected = Concat({Le32(1), Bytes(image.begin(), image.begin() + 50),
                                   Bytes(image.begin() + 52, image.end())});
    // `Serialize` works in both directions: an archive built empty receives the record, and one
    // built over bytes supplies it.
    CXPArchive store;
    ASSERT_TRUE(info.Serialize(store));
    EXPECT_EQ(RecordWritten(store), expected);
    const Bytes file = Archived(expected);
    CXPArchive load(file.data(), file.size());
    CIvraDeviceInfo read;
    ASSERT_TRUE(read.Serialize(load));
    Bytes withoutPadding = image;
    // Only bytes 50 and 51 are left out of the stored record, so they come back as zero. The
    // filler at 58 and 59 lies within the stored range and survives.
    withoutPadding[50] = withoutPadding[51] = 0;
    EXPECT_EQ(Bytes(read.GetImage().begin(), read.GetImage().end()), withoutPadding);
}

// Four words and four single bytes make the 20. The second frame changes all but the display-off
// timeout, which keeps its default of 10.
TEST(IvraSettings, ANewPanelsSettingsAreItsDefaultsIn20Bytes)
{
    CIvraDeviceInfo info;
    EXPECT_EQ(BuildIvraSettings(info),
              Concat({Le32(10), Le32(10), Le32(0), Hex({0xFF, 0xFF, 0xFF, 0xFF}), Hex({0, 0, 1, 10})}));
    info.SetScreensaverTimeout(120);
    info.SetOrientation(1);
    info.SetBezelColour(0xFF00FF00);
    info.SetBezelFollowsPane(1);
    info.SetDaylightSaving(1);
    info.SetRegion(4);
    info.SetBezelOffTimeout(0);
    // The colour goes out low byte first, so 0xFF00FF00 becomes 00 FF 00 FF.
    EXPECT_EQ(BuildIvraSettings(info),
              Concat({Le32(120), Le32(10), Le32(1), Hex({0x00, 0xFF, 0x00, 0xFF}), Hex({1, 1, 4, 0})}));
    EXPECT_EQ(BuildIvraRtcFrequency(3276800), Le32(3276800));
}

TEST(IvraClock, TheComputersTimeGoesOutIn17BytesAndThePanelsIsCheckedBeforeItIsRead)
{
    using namespace boost::posix_time;
    const ptime at(boost::gregorian::date(2026, 12, 31), time_duration(23, 59, 58));
    // The leading 13 counts the bytes after it: a 4-byte year, five single bytes from month to
    // second, and four zeros. That makes 17 in all.
    EXPECT_EQ(BuildIvraClock(at), Concat({Le32(13), Le32(2026), Hex({12, 31, 23, 59, 58}), Bytes(4, 0)}));

    // A reply has no length word and starts at the year, so 9 bytes are enough. Each refused case
    // breaks one thing: a day the month lacks, a field just outside its range, a year of 0, or a
    // payload of 8 bytes. 29 February passes in 2028 and fails in 2026.
    const struct {
        Bytes payload;
        bool valid;
    } cases[] = {
        {Concat({Le32(2028), Hex({2, 29, 0, 0, 0})}), true},
        {Concat({Le32(2026), Hex({2, 29, 0, 0, 0})}), false},
        {Concat({Le32(2026), Hex({4, 31, 0, 0, 0})}), false},
        {Concat({Le32(2026), Hex({0, 1, 0, 0, 0})}), false},
        {Concat({Le32(2026), Hex({13, 1, 0, 0, 0})}), false},
        {Concat({Le32(2026), Hex({1, 0, 0, 0, 0})}), false},
        {Concat({Le32(2026), Hex({1, 1, 24, 0, 0})}), false},
        {Concat({Le32(2026), Hex({1, 1, 0, 60, 0})}), false},
        {Concat({Le32(2026), Hex({1, 1, 0, 0, 60})}), false},
        {Concat({Le32(0), Hex({1, 1, 0, 0, 0})}), false},
        {Concat({Le32(2026), Hex({1, 1, 0, 0})}), false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DecodeIvraClock(c.payload.data(), static_cast<uint32_t>(c.payload.size())).has_value(), c.valid)
            << ::testing::PrintToString(c.payload);
    const Bytes leap = Concat({Le32(2028), Hex({2, 29, 13, 5, 7})});
    EXPECT_EQ(*DecodeIvraClock(leap.data(), 9), ptime(boost::gregorian::date(2028, 2, 29), time_duration(13, 5, 7)));
    // Truncated toward zero both ways.
    const ptime panel(boost::gregorian::date(2026, 1, 1), time_duration(12, 0, 0));
    EXPECT_EQ(IvraClockOffset(panel + seconds(61) + millisec(900), panel), 61);
    // The difference is -120.9 seconds; rounding down would give -121.
    EXPECT_EQ(IvraClockOffset(panel - seconds(120) - millisec(900), panel), -120);
}

// 368 is the length word plus 364, and 364 is the count plus ten slots of 36 bytes, each a 32-byte
// name and a 4-byte code.
TEST(IvraUsers, TheUsersGoOutIn368BytesNamesCutTo31)
{
    IvraUsers users;
    users[0] = std::make_unique<CRemoteUser>("Alice");
    users[0]->SetUserCode(123456);
    // Longer than the field on purpose: 31 characters go out, and the 32nd byte stays zero as the
    // terminator.
    users[1] = std::make_unique<CRemoteUser>(std::string(40, 'n'));
    users[1]->SetUserCode(7);
    // The count is 2, yet the eight unused slots are still sent as zeros, so the frame keeps its
    // size.
    const Bytes expected = Concat({Le32(364), Le32(2), CRecordBytes().Text("Alice", 32).bytes, Le32(123456),
                                   Bytes(31, 'n'), Bytes(1, 0), Le32(7), Bytes(8 * 36, 0)});
    EXPECT_EQ(BuildIvraUsers(users), expected);

    // Only the counted users are present: 4 + 2 x 36 = 76 bytes. The second name fills all 32
    // bytes without a terminator, so the decoder must stop at the field's width and not run into
    // the code behind it.
    const Bytes reply = Concat({Le32(2), CRecordBytes().Text("Bob", 32).bytes, Le32(-5), Bytes(32, 'x'), Le32(9)});
    const auto read = DecodeIvraUsers(reply.data(), static_cast<uint32_t>(reply.size()));
    ASSERT_TRUE(read);
    ASSERT_EQ(read->size(), 2u);
    EXPECT_EQ((*read)[0].name, "Bob");
    EXPECT_EQ((*read)[0].code, -5);
    EXPECT_EQ((*read)[1].name, std::string(32, 'x')) << "a full field ends at its width";
    EXPECT_FALSE(DecodeIvraUsers(reply.data(), static_cast<uint32_t>(reply.size() - 1)));
    // The payload is long enough for eleven entries, so it is the limit of ten that refuses it and
    // not the size.
    const Bytes eleven = Concat({Le32(11), Bytes(11 * 36, 0)});
    EXPECT_FALSE(DecodeIvraUsers(eleven.data(), static_cast<uint32_t>(eleven.size())));
}

// The outgoing table is always 100 words behind their byte length, 400. The reply starts with the
// number of words instead and may be shorter.
TEST(IvraPageTable, TheTableGoesOutIn404BytesAndComesBackCountedAndBounded)
{
    // The empty braces zero the whole table; the 98 entries not set below are expected as zeros.
    IvraPageTable table{};
    table[0] = 0x02000301;
    table[1] = 0x00000101;
    Bytes expected = Concat({Le32(400), Le32(0x02000301), Le32(0x00000101), Bytes(98 * 4, 0)});
    EXPECT_EQ(BuildIvraPageTable(table), expected);

    const Bytes reply = Concat({Le32(2), Le32(0x05000101), Le32(0)});
    EXPECT_EQ(*DecodeIvraPageTable(reply.data(), 12), (std::vector<uint32_t>{0x05000101, 0}));
    EXPECT_FALSE(DecodeIvraPageTable(reply.data(), 11));
    // 404 bytes do hold 101 words, so only the limit of 100 can refuse this reply.
    const Bytes tooMany = Concat({Le32(101), Bytes(404, 0)});
    EXPECT_FALSE(DecodeIvraPageTable(tooMany.data(), static_cast<uint32_t>(tooMany.size())));
}

// The fixed 72 bytes are the index word, four schedule bytes, the 60-byte name and the entry
// count. Each entry adds a 6-byte MAC and a 4-byte preset slot, so two entries give 92.
TEST(IvraTimedPresets, APresetIs72BytesAndTenPerEntryAndTheEnablesAre44)
{
    CIvraTimedPresetRecallItemData preset;
    preset.name = "Morning";
    preset.schedule = {0x0B, 7, 30, 0};
    preset.entries.push_back({});
    preset.entries[0].mac = MacOf(0xA1);
    preset.entries[0].presetSlot = 4;
    preset.entries.push_back(preset.entries[0]);
    // Both entries have the same MAC and differ only in slot, which shows that repeated devices
    // are kept apart and in order.
    preset.entries[1].presetSlot = 9;
    const Bytes expected = Concat({Le32(3), Hex({0x0B, 7, 30, 0}), CRecordBytes().Text("Morning", 60).bytes, Le32(2),
                                   Mac(0xA1), Le32(4), Mac(0xA1), Le32(9)});
    EXPECT_EQ(BuildIvraTimedPreset(3, preset), expected);
    ASSERT_EQ(expected.size(), 72u + 20u);

    // The reply has the same layout as the outgoing frame, so the expected bytes serve as input as
    // well.
    const auto read = DecodeIvraTimedPreset(expected.data(), static_cast<uint32_t>(expected.size()));
    ASSERT_TRUE(read);
    EXPECT_EQ(read->index, 3u);
    EXPECT_EQ(read->preset.name, "Morning");
    EXPECT_EQ(read->preset.schedule, preset.schedule);
    ASSERT_EQ(read->preset.entries.size(), 2u);
    EXPECT_EQ(read->preset.entries[1].presetSlot, 9);
    EXPECT_FALSE(DecodeIvraTimedPreset(expected.data(), static_cast<uint32_t>(expected.size() - 1)));
    Bytes index10 = expected;
    // Byte 0 is the low byte of the index word. There are ten presets, so 9 is the last valid
    // index and 10 is refused.
    index10[0] = 10;
    EXPECT_FALSE(DecodeIvraTimedPreset(index10.data(), static_cast<uint32_t>(index10.size())));

    std::array<CIvraTimedPresetRecallItemData, 10> presets;
    presets[0].schedule[0] = 0x03;
    presets[9].schedule[0] = 0xFF;
    // The first schedule byte of each preset is widened to a word without a sign, so 0xFF goes out
    // as 255. The count of 10 and ten words give 44 bytes.
    EXPECT_EQ(BuildIvraTimedPresetEnables(presets), Concat({Le32(10), Le32(3), Bytes(32, 0), Le32(255)}));
    const Bytes enables = Concat({Le32(2), Le32(1), Le32(0)});
    EXPECT_EQ(*DecodeIvraTimedPresetEnables(enables.data(), 12), (std::vector<uint32_t>{1, 0}));
    EXPECT_FALSE(DecodeIvraTimedPresetEnables(enables.data(), 11));
}

// Builds one pane of each of the five types, compares its record with bytes laid out by hand, then
// decodes the record and builds it again. The second build compares every field the record carries
// without listing them.
TEST(IvraPanes, EachTypeGoesOutAsItsRecordAndFourZeros)
{
    CIvraPresetRecallItemData presets("Scenes", 0xFF112233);
    presets.entries.push_back({});
    presets.entries[0].mac = MacOf(0xA1);
    presets.entries[0].presetSlot = 12;
    CIvraGainChangeItemData gains("Level", 0xFF000001);
    gains.minimum = -3000;
    gains.maximum = 600;
    gains.step = 100;
    gains.displayOffset = 5;
    gains.flags = 3;
    gains.entries.push_back(Entry(0xA2, 301, 6, 1, 0, -200));
    // No colour is given here or for the panes below, so their headers are expected to show the
    // default, 0xFF000000.
    CIvraRoutingChangeItemData routing("Mutes");
    routing.entries.push_back(Entry(0xA3, 301, 0, 4, 0, 1));
    CIvraSourceSelectItemData sources("Sources");
    sources.outputs.push_back(Entry(0xA4, 301, 2, 5, 0, 0));
    sources.states.push_back({"Mic", {Entry(0xA4, 301, 2, 5, 1, 0)}});
    CIvraIPCommandItemData ip("Lights");
    ip.buttons[1].enabled = 1;
    // The length is 3 but only the first command byte is set; the other two go out as the zeros
    // already in the buffer.
    ip.buttons[1].commandLength = 3;
    ip.buttons[1].command[0] = 0xAB;

    // One button's 337 bytes: the enabled byte, four words, the command length, a 16-byte label
    // and 300 bytes for the command. The resize fills the rest of the command with zeros.
    auto button = [](const CIvraIPCommandButton& b, const std::string& label, const Bytes& command) {
        Bytes out = Concat({Hex({b.enabled}), Le32(1), Le32(0xC0A80164), Le32(0), Le32(0), Le32(b.commandLength),
                            CRecordBytes().Text(label, 16).bytes, command});
        out.resize(337, 0);
        return out;
    };
    // L is the record's own size: 76 + 4 + 10 = 90 for one preset entry, 76 + 12 + 4 + 26 + 8 =
    // 126 for the gain pane, and 76 + 3 x 337 = 1087 for the three buttons. Source select entries
    // take 22 bytes instead of 26, because they end at the input and carry no value.
    const struct {
        const CIvraItemData* pane;
        Bytes record;
    } cases[] = {
        {&presets, Concat({PaneHeader(90, 7, 1, 0xFF112233, "Scenes"), Le32(1), Mac(0xA1), Le32(12)})},
        {&gains, Concat({PaneHeader(126, 7, 2, 0xFF000001, "Level"), Le32(-3000), Le32(600), Le32(100), Le32(1),
                         ItemEntry(0xA2, 301, 6, 1, 0, -200), Le32(5), Le32(3)})},
        {&routing, Concat({PaneHeader(106, 7, 3, 0xFF000000, "Mutes"), Le32(1), ItemEntry(0xA3, 301, 0, 4, 0, 1)})},
        {&sources, Concat({PaneHeader(76 + 4 + 22 + 4 + 64 + 22, 7, 4, 0xFF000000, "Sources"), Le32(1), Mac(0xA4),
                           Le32(301), Le32(2), Le32(5), Le32(0), Le32(1), CRecordBytes().Text("Mic", 60).bytes,
                           Le32(1), Mac(0xA4), Le32(301), Le32(2), Le32(5), Le32(1)})},
        {&ip, Concat({PaneHeader(1087, 7, 5, 0xFF000000, "Lights"), button(ip.buttons[0], "Button 1", {}),
                      button(ip.buttons[1], "Button 2", Hex({0xAB})), button(ip.buttons[2], "Button 3", {})})},
    };
    for (const auto& c : cases) {
        // The four closing zeros follow the record and are not counted in its L.
        EXPECT_EQ(BuildPaneRecord(*c.pane, 7), Concat({c.record, Bytes(4, 0)})) << c.pane->GetType();
        // The reply {slot, record} reads back to the same record.
        const Bytes reply = Concat({Le32(7), c.record});
        // The slot appears twice in a reply, once in front and once inside the record, and the
        // four closing zeros are absent.
        auto read = DecodePaneReply(reply.data(), static_cast<uint32_t>(reply.size()));
        ASSERT_TRUE(read && read->pane) << c.pane->GetType();
        EXPECT_EQ(read->slot, 7u);
        EXPECT_EQ(read->pane->GetName(), c.pane->GetName());
        EXPECT_EQ(read->pane->colour, c.pane->colour);
        EXPECT_EQ(BuildPaneRecord(*read->pane, 7), Concat({c.record, Bytes(4, 0)})) << c.pane->GetType();
    }
    EXPECT_EQ(SourceSelectRecordSize(sources), 76u + 4 + 22 + 4 + 64 + 22) << "the record's L";
}

// Three bounds must agree: L must cover at least the 76-byte header, L must fit in the payload,
// and the entries must fit inside L. The table crosses each of them separately.
TEST(IvraPanes, AReplyIsCheckedInsideItsRecord)
{
    // 76 + 12 + 4 + 26 = 118 bytes, a gain record that ends after its entries, without the display
    // offset and flags.
    const Bytes gainNoTail = Concat({PaneHeader(118, 3, 2, 0xFF000000, "Old"), Le32(-100), Le32(100), Le32(10),
                                     Le32(1), ItemEntry(0xA2, 301, 6, 1, 0, -200)});
    Bytes ip = Concat({PaneHeader(1087, 3, 5, 0xFF000000, "IP"), Bytes(1011, 0)});
    Bytes ip301 = ip;
    // The first button starts at 76, and its command length follows the enabled byte and four
    // words, at 17. The command field has 300 bytes, so 300 is the last length that fits and 301
    // would reach past it.
    PutU32LE(ip301.data() + 76 + 17, 301);
    Bytes ip300 = ip;
    PutU32LE(ip300.data() + 76 + 17, 300);
    // L is 90, which has room for one 10-byte entry, while the count claims two.
    const Bytes presetsOver = Concat({PaneHeader(90, 3, 1, 0, "P"), Le32(2), Mac(0xA1), Le32(1)});
    const struct {
        const char* what;
        Bytes reply;
        bool decodes;
        bool pane;
    } cases[] = {
        {"a gain pane without its tail", Concat({Le32(3), gainNoTail}), true, true},
        {"command length 300", Concat({Le32(3), ip300}), true, true},
        {"command length 301", Concat({Le32(3), ip301}), false, false},
        {"slot 100", Concat({Le32(100), gainNoTail}), false, false},
        {"L past the payload", Concat({Le32(3), Bytes(gainNoTail.begin(), gainNoTail.end() - 1)}), false, false},
        {"L short of the header", Concat({Le32(3), PaneHeader(75, 3, 1, 0, "P")}), false, false},
        {"entries past L", Concat({Le32(3), presetsOver}), false, false},
        {"type 6 keeps the slot", Concat({Le32(3), PaneHeader(76, 3, 6, 0, "X")}), true, false},
    };
    for (const auto& c : cases) {
        auto read = DecodePaneReply(c.reply.data(), static_cast<uint32_t>(c.reply.size()));
        EXPECT_EQ(read.has_value(), c.decodes) << c.what;
        // An unknown type still decodes, with the slot but no pane, so a caller must test `pane`
        // as well as the result.
        EXPECT_EQ(read && read->pane, c.pane) << c.what;
    }
    const Bytes reply = Concat({Le32(3), gainNoTail});
    auto read = DecodePaneReply(reply.data(), static_cast<uint32_t>(reply.size()));
    // The cast relies on the record's type 2, which the decoder turns into a gain pane.
    const auto& gains = static_cast<const CIvraGainChangeItemData&>(*read->pane);
    // The missing tail leaves both fields at zero instead of failing the decode.
    EXPECT_EQ(gains.displayOffset, 0);
    EXPECT_EQ(gains.flags, 0);
    ASSERT_EQ(gains.entries.size(), 1u);
    EXPECT_EQ(gains.entries[0].value, -200);
    // The device id is not part of the entry's bytes, so it stays 0 after decoding.
    EXPECT_EQ(gains.entries[0].deviceId, 0);
}
