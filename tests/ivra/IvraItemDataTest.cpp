/*
 * Compares pane records with bytes laid out by hand, in both directions. Store runs a record's
 * Serialize on a writing archive and Load runs the same Serialize on a reading one, so one method
 * is checked both ways. The expected bytes of a coloured pane are the common part in kBase
 * followed by the part of its own class. Fields that a record leaves out cannot show up in a byte
 * comparison, so those are checked on the objects after reading. Copies, new panes and damaged
 * records are checked with the same two helpers.
 */
#include "devices/ivra/IvraItemData.h"

#include "core/codec/RemoteUser.h"
#include "tests/support/RemoteRecordBytes.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

constexpr uint32_t kColour = 0x11223344;
// The common part: a version word, the name, the colour's own version word, then the colour as
// single bytes from the highest down, so 0x11223344 is stored as 11 22 33 44 and not as a
// little-endian word.
const Bytes kBase = Concat({Le32(1), Str("Pane"), Le32(1), Hex({0x11, 0x22, 0x33, 0x44})});
const Bytes kMac = MacRecord(MacOf(0xA1));

// A default-constructed archive is the writing one. A refused write is reported here without
// stopping the test, and the byte comparison that follows then works on whatever was stored.
template <class T>
Bytes Store(T& record)
{
    CXPArchive store;
    EXPECT_TRUE(record.Serialize(store));
    return Stored(store);
}

template <class T>
bool Load(T& record, const Bytes& bytes)
{
    // The archive is given a pointer and a size, so the wrapped bytes stay in a named local that
    // lives until Serialize has returned.
    const Bytes file = Archived(bytes);
    CXPArchive load(file.data(), file.size());
    return record.Serialize(load);
}

// The device id is the one varying field: passing 0 builds what a preset entry looks like after
// its id was lost in the record.
CRemotePresetEntry Preset(int32_t deviceId)
{
    CRemotePresetEntry entry;
    entry.mac = MacOf(0xB2);
    entry.presetSlot = 7;
    entry.deviceId = deviceId;
    return entry;
}

Bytes ButtonBytes(const std::string& label, int32_t port)
{
    // The label field is zero-filled to 16 bytes. The copy has no bound of its own, so a label
    // passed in must not be longer than that.
    Bytes labelBytes(16, 0);
    std::copy(label.begin(), label.end(), labelBytes.begin());
    return Concat({Hex({0}), Le32(0), labelBytes, Bytes(300, 0), Le32(0), Le32(0xC0A80164), Le32(port), Le32(0)});
}

// Each pane as written from its table, and read back into a new pane with
// every field the record carries (the rest zero).
TEST(IvraItemData, PaneRecordsAreTheirTables)
{
    // One pane class: make builds it filled, fresh builds an empty one to read into, and pane
    // holds the bytes that follow kBase.
    struct SCase {
        std::function<std::unique_ptr<CIvraItemData>()> make;
        std::function<std::unique_ptr<CIvraItemData>()> fresh;
        int32_t type;
        Bytes pane;
    };
    const auto preset = [] {
        auto p = std::make_unique<CIvraPresetRecallItemData>("Pane", kColour);
        p->entries = {Preset(9)};
        return p;
    };
    const auto gain = [] {
        auto p = std::make_unique<CIvraGainChangeItemData>("Pane", kColour);
        p->maximum = 600;
        p->minimum = -800;
        p->step = 20;
        p->displayOffset = 5;
        p->flags = 3;
        p->entries = {Item(0xA1, 9)};
        return p;
    };
    const auto routing = [] {
        auto p = std::make_unique<CIvraRoutingChangeItemData>("Pane", kColour);
        p->entries = {Item(0xA1, 9)};
        return p;
    };
    const auto source = [] {
        auto p = std::make_unique<CIvraSourceSelectItemData>("Pane", kColour);
        p->outputs = {Item(0xA1, 9)};
        p->states.resize(1);
        p->states[0].name = "Mic";
        p->states[0].entries = {Item(0xA1, 9)};
        return p;
    };
    const auto ip = [] { return std::make_unique<CIvraIPCommandItemData>("Pane", kColour); };
    // The order matters beyond the loop, because the checks after it pick records by position: 0
    // is the preset pane, 1 the gain pane and 3 the source pane.
    const SCase cases[] = {
        {preset, [] { return std::make_unique<CIvraPresetRecallItemData>(); }, 1,
         Concat({Le32(1), Le32(1), MacRecord(MacOf(0xB2)), Le32(7)})},
        {gain, [] { return std::make_unique<CIvraGainChangeItemData>(); }, 2,
         Concat({Le32(1), Le32(600), Le32(-800), Le32(20), Le32(5), Le32(3), Le32(1), kMac, ItemWords("MKCIVD")})},
        {routing, [] { return std::make_unique<CIvraRoutingChangeItemData>(); }, 3,
         Concat({Le32(1), Le32(1), kMac, ItemWords("MKCIVD")})},
        {source, [] { return std::make_unique<CIvraSourceSelectItemData>(); }, 4,
         Concat({Le32(1), Le32(1), kMac, ItemWords("KCIMV"), Le32(1), Str("Mic"), Le32(1), kMac,
                 ItemWords("KCIMV")})},
        {ip, [] { return std::make_unique<CIvraIPCommandItemData>(); }, 5,
         Concat({Le32(1), ButtonBytes("Button 1", 1), ButtonBytes("Button 2", 1), ButtonBytes("Button 3", 1)})},
    };
    for (const SCase& c : cases) {
        auto pane = c.make();
        EXPECT_EQ(pane->GetType(), c.type);
        const Bytes expected = Concat({kBase, c.pane});
        EXPECT_EQ(Store(*pane), expected) << c.type;

        auto read = c.fresh();
        ASSERT_TRUE(Load(*read, expected)) << c.type;
        EXPECT_EQ(read->GetName(), "Pane");
        EXPECT_EQ(read->colour.GetARGB(), kColour);
        // Writing the pane that was read covers every field the record carries without naming them
        // one by one; a field lost in reading would change these bytes.
        EXPECT_EQ(Store(*read), expected) << c.type;
    }

    // Preset and source panes drop the id.
    CIvraPresetRecallItemData presetRead;
    ASSERT_TRUE(Load(presetRead, Concat({kBase, cases[0].pane})));
    EXPECT_EQ(presetRead.entries, std::vector<CRemotePresetEntry>{Preset(0)});
    CIvraSourceSelectItemData sourceRead;
    ASSERT_TRUE(Load(sourceRead, Concat({kBase, cases[3].pane})));
    EXPECT_EQ(sourceRead.outputs, std::vector<CRemoteItemEntry>{Item(0xA1, 0)});
    EXPECT_EQ(sourceRead.states[0].entries, std::vector<CRemoteItemEntry>{Item(0xA1, 0)});
    // The gain record does carry the id, so the 9 survives here while the same item comes back
    // with 0 from a source pane.
    CIvraGainChangeItemData gainRead;
    ASSERT_TRUE(Load(gainRead, Concat({kBase, cases[1].pane})));
    EXPECT_EQ(gainRead.entries, std::vector<CRemoteItemEntry>{Item(0xA1, 9)});
}

TEST(IvraItemData, TimedPresetRecord)
{
    CIvraTimedPresetRecallItemData fresh;
    // This record has no colour part: version, name, the four schedule bytes and the entry count
    // follow each other directly. The second schedule byte starts at 18.
    EXPECT_EQ(Store(fresh), Concat({Le32(1), Str(""), Hex({0, 18, 0, 0}), Le32(0)}));

    CIvraTimedPresetRecallItemData timed;
    timed.name = "Timed Preset 1";
    // The last byte is given an odd value to show that all four bytes are carried as they are.
    timed.schedule = {0x7F, 6, 30, 0xAB};
    timed.entries = {Preset(9)};
    const Bytes expected =
        Concat({Le32(1), Str("Timed Preset 1"), Hex({0x7F, 6, 30, 0xAB}), Le32(1), MacRecord(MacOf(0xB2)), Le32(7)});
    EXPECT_EQ(Store(timed), expected);

    CIvraTimedPresetRecallItemData read;
    ASSERT_TRUE(Load(read, expected));
    EXPECT_EQ(read.name, "Timed Preset 1");
    EXPECT_EQ(read.schedule, timed.schedule);
    EXPECT_EQ(read.entries, std::vector<CRemotePresetEntry>{Preset(0)});
}

TEST(IvraItemData, NewPanesAndColours)
{
    const CIvraIPCommandItemData ip;
    // The pane sets up its own buttons: they are numbered from 1 and have port 1, unlike a button
    // built alone, which has 1992.
    for (int i = 0; i < 3; ++i) {
        const CIvraIPCommandButton& b = ip.buttons[i];
        EXPECT_EQ(b.GetLabel(), "Button " + std::to_string(i + 1));
        EXPECT_EQ((std::vector<int64_t>{b.enabled, b.port, b.commandLength, b.format, b.protocol}),
                  (std::vector<int64_t>{0, 1, 0, 0, 0}));
    }
    const CIvraIPCommandButton plain;
    EXPECT_EQ(plain.port, 1992);
    EXPECT_EQ(plain.address, 0xC0A80164u);

    const CIvraGainChangeItemData gain;
    EXPECT_EQ((std::vector<int32_t>{gain.maximum, gain.minimum, gain.step, gain.displayOffset, gain.flags}),
              (std::vector<int32_t>{1000, -1000, 50, 0, 0}));
    EXPECT_EQ(gain.colour.GetARGB(), 0xFF000000u);

    CIvraRoutingChangeItemData pink("", 0xFF009CBE);
    const Bytes stored = Store(pink);
    // With an empty name the colour part begins at byte 8, after the 4-byte version and the 4
    // bytes of the empty string. 0xFF009CBE gives 255, 0, 156, 190.
    EXPECT_EQ(Bytes(stored.begin() + 8, stored.begin() + 16), Concat({Le32(1), Hex({255, 0, 156, 190})}));
    EXPECT_EQ(CColour(0x01020304).A, 1);
    EXPECT_EQ(CColour(1, 2, 3, 4).GetARGB(), 0x01020304u);

    CIvraIPCommandButton longLabel;
    // The text has 16 characters and the field 16 bytes, one of which is kept for the terminator,
    // so the exclamation mark is dropped.
    longLabel.SetLabel("Sixteen letters!");
    EXPECT_EQ(longLabel.GetLabel(), "Sixteen letters");
    // 14 letters and a two-byte UTF-8 character make 16 bytes. Cutting at 15 would leave half a
    // character, so the whole character goes.
    longLabel.SetLabel("Fourteen bytes\xC3\xA9");
    EXPECT_EQ(longLabel.GetLabel(), "Fourteen bytes");
}

TEST(IvraItemData, MacsModelsAndCopies)
{
    CIvraSourceSelectItemData source;
    source.outputs = {Item(0xA1, 9)};
    source.states.resize(1);
    source.states[0].entries = {Item(0, 9)};
    EXPECT_TRUE(source.IsValid());
    source.SetDeviceModel(0, MacOf(0xA1), 55);
    EXPECT_EQ(source.outputs[0].modelCode, 11);
    // The entry is found by its device id, 9, and gets the new MAC although it was built with 0 in
    // place of one.
    source.AssignDeviceMac(9, MacOf(0xC3));
    EXPECT_EQ(source.states[0].entries[0].mac, MacOf(0xC3));

    CIvraGainChangeItemData gain("G", 0x80FF0000);
    gain.entries = {Item(0xA1, 9)};
    for (const auto& [kind, matrix] : {std::pair{12, true}, {0, false}, {1, true}}) {
        gain.entries[0].kind = kind;
        EXPECT_EQ(gain.HasMatrixGains(), matrix) << kind;
    }
    CIvraGainChangeItemData gainCopy;
    // Assigned over an existing pane, then compared through the stored bytes, which cover all that
    // the record holds.
    gainCopy = gain;
    EXPECT_EQ(Store(gainCopy), Store(gain));
    CIvraIPCommandItemData ip("I", 0x80FF0000);
    ip.buttons[1].enabled = 1;
    CIvraIPCommandItemData ipCopy;
    ipCopy = ip;
    EXPECT_EQ(Store(ipCopy), Store(ip));

    CRemoteUser user("Kept");
    user.SetUserCode(3);
    user.SetReserved(4);
    // The values differ from those already set, so any field taken from a record of version 2
    // before the refusal would be noticed.
    const Bytes version2 = Concat({Le32(2), Str("Other"), Le32(5), Le32(6)});
    const Bytes file = Archived(version2);
    CXPArchive load(file.data(), file.size());
    EXPECT_FALSE(user.Serialize(load));
    EXPECT_EQ(user.GetName(), "Kept");
    EXPECT_EQ(user.GetUserCode(), 3u);
    EXPECT_EQ(user.GetReserved(), 4u);
}

// Another base version reads neither name nor colour and goes on; a long
// command length is held to 300; a cut or unknown record leaves the pane.
TEST(IvraItemData, DamagedRecordsKeepThePane)
{
    CIvraRoutingChangeItemData otherBase("Kept", 0xFF000001);
    // After the base version 3 comes the pane's version at once. A reader that still expected a
    // name would take the following words for its length and text.
    ASSERT_TRUE(Load(otherBase, Concat({Le32(3), Le32(1), Le32(1), kMac, ItemWords("MKCIVD")})));
    EXPECT_EQ(otherBase.GetName(), "Kept");
    EXPECT_EQ(otherBase.colour.GetARGB(), 0xFF000001u);
    EXPECT_EQ(otherBase.entries.size(), 1u);

    Bytes button = ButtonBytes("Go", 5);
    const Bytes lengthWord = Le32(5000);
    // Steps over the first byte, one word, the label and the command bytes, 321 in all, to
    // overwrite the command length.
    std::copy(lengthWord.begin(), lengthWord.end(), button.begin() + 1 + 4 + 16 + 300);
    CIvraIPCommandItemData ip;
    ASSERT_TRUE(Load(ip, Concat({kBase, Le32(1), button, button, button})));
    EXPECT_EQ(ip.buttons[2].commandLength, 300);
    EXPECT_EQ(ip.buttons[2].GetLabel(), "Go");

    const Bytes full = Concat({kBase, Le32(1), Le32(1), kMac, ItemWords("MKCIVD")});
    for (const Bytes& record : {Concat({kBase, Le32(2), Le32(0)}), Bytes(full.begin(), full.end() - 1),
                                Concat({kBase, Le32(1), Le32(0x10000000), kMac})}) {
        CIvraRoutingChangeItemData pane("Old");
        EXPECT_FALSE(Load(pane, record));
        // The base part is complete in all three records and has replaced "Old" by the time the
        // rest is refused. The entries stay empty even when a whole MAC or nearly a whole item was
        // present, and the huge count fails as a read error.
        EXPECT_EQ(pane.GetName(), "Pane");
        EXPECT_TRUE(pane.entries.empty());
    }
    CIvraIPCommandItemData cut;
    const Bytes ipFull = Concat({kBase, Le32(1), button, button, button});
    // The missing byte belongs to the third button, yet the first, complete in the record, is not
    // taken either: the buttons change together or not at all.
    EXPECT_FALSE(Load(cut, Bytes(ipFull.begin(), ipFull.end() - 1)));
    EXPECT_EQ(cut.buttons[0].GetLabel(), "Button 1");
}

} // namespace
