/*
 * Builds pages of the four types, stores them, and compares the bytes with records put together by
 * hand from little-endian words, strings and item words. The expected record then goes back
 * through the same Serialize call into a fresh page, which must store it unchanged. Further tests
 * load older record versions, damaged records and records with another base version, and check
 * what the page holds afterwards. The rest work on pages in memory: filling in MACs and model
 * codes by device, validity, defaults and assignment.
 */
#include "devices/zepa/ZepaItemData.h"

#include "tests/support/RemoteRecordBytes.h"

#include <functional>
#include <memory>

#include <gtest/gtest.h>

namespace {

// The part stored ahead of the page's own fields: base version 1, then the name. What follows it
// in a record starts with the page's own version number.
const Bytes kBase = Concat({Le32(1), Str("Page")});

// A default-constructed archive makes Serialize write; the archive in Load, built over bytes,
// makes the same method read. Both directions of a page are therefore tested through one call.
Bytes Store(CZepaItemData& page)
{
    CXPArchive store;
    EXPECT_TRUE(page.Serialize(store));
    return Stored(store);
}

bool Load(CZepaItemData& page, const Bytes& record)
{
    // The archive is given a pointer and a size, so the bytes stay in a local until Serialize has
    // returned.
    const Bytes file = Archived(record);
    CXPArchive load(file.data(), file.size());
    return page.Serialize(load);
}

// The five settings differ from each other and from a new page's 1000, -1000, 50, 0 and 0, so a
// skipped or swapped field shows up in the stored bytes.
std::unique_ptr<CZepaGainChangeItemData> GainPage()
{
    auto page = std::make_unique<CZepaGainChangeItemData>("Page");
    page->maximum = 600;
    page->minimum = -800;
    page->step = 20;
    page->displayOffset = 5;
    page->flags = 3;
    page->entries = {Item(0xA1, 9)};
    return page;
}

std::unique_ptr<CZepaRoutingChangeItemData> RoutingPage()
{
    auto page = std::make_unique<CZepaRoutingChangeItemData>("Page");
    page->entries = {Item(0xA1, 9)};
    return page;
}

// The same entry stands in the outputs and in the one state, because a source page stores two
// separate entry lists and both have to survive.
std::unique_ptr<CZepaSourceSelectItemData> SourcePage()
{
    auto page = std::make_unique<CZepaSourceSelectItemData>("Page");
    page->outputs = {Item(0xA1, 9)};
    page->states.resize(1);
    page->states[0].name = "Mic";
    page->states[0].entries = {Item(0xA1, 9)};
    return page;
}

std::unique_ptr<CZepaPresetRecallItemData> PresetPage()
{
    auto page = std::make_unique<CZepaPresetRecallItemData>("Page");
    CRemotePresetEntry entry;
    entry.mac = MacOf(0xB2);
    entry.presetSlot = 7;
    entry.deviceId = 9;
    page->entries = {entry};
    return page;
}

const Bytes kMac = MacRecord(MacOf(0xA1));
// Stored order of the gain settings: maximum, minimum, step, display offset, flags. The record
// sent to the panel differs: it puts the minimum first, and the offset and flags after the
// entries.
const Bytes kGainSettings = Concat({Le32(600), Le32(-800), Le32(20), Le32(5), Le32(3)});

// The newest version of each page as it is written and read back.
TEST(ZepaItemData, NewestRecordsAreTheirTables)
{
    struct SCase {
        std::function<std::unique_ptr<CZepaItemData>()> make;
        int32_t type;
        Bytes page;
    };
    // Page versions are counted per type: the newest gain page is 3, the other three are at 2. The
    // order of the item words also depends on the type: gain and routing pages write V before M,
    // source pages M before V. Sharing one entry writer between them would break one of the two
    // layouts.
    const SCase cases[] = {
        {PresetPage, 1, Concat({Le32(2), Le32(1), MacRecord(MacOf(0xB2)), Le32(7), Le32(9)})},
        {GainPage, 2, Concat({Le32(3), kGainSettings, Le32(1), kMac, ItemWords("KCIVMD")})},
        {RoutingPage, 3, Concat({Le32(2), Le32(1), kMac, ItemWords("KCIVMD")})},
        {SourcePage, 4,
         Concat({Le32(2), Le32(1), kMac, ItemWords("KCIMVD"), Le32(1), Str("Mic"), Le32(1), kMac,
                 ItemWords("KCIMVD")})},
    };
    for (const SCase& c : cases) {
        auto page = c.make();
        EXPECT_EQ(page->GetType(), c.type);
        const Bytes expected = Concat({kBase, c.page});
        EXPECT_EQ(Store(*page), expected) << c.type;

        // Read into a fresh page of the type: it stores the same record.
        std::unique_ptr<CZepaItemData> read;
        // The page to read into is default-constructed, with no name and no entries, so whatever
        // it stores afterwards can only have come from the record. Type 4 takes the default
        // branch.
        switch (c.type) {
        case 1: read = std::make_unique<CZepaPresetRecallItemData>(); break;
        case 2: read = std::make_unique<CZepaGainChangeItemData>(); break;
        case 3: read = std::make_unique<CZepaRoutingChangeItemData>(); break;
        default: read = std::make_unique<CZepaSourceSelectItemData>(); break;
        }
        ASSERT_TRUE(Load(*read, expected)) << c.type;
        EXPECT_EQ(read->GetName(), "Page");
        EXPECT_EQ(Store(*read), expected) << c.type;
    }
}

// Version 2 has the five settings but shorter entries; version 1 also lacks the display offset and
// the flags.
TEST(ZepaItemData, OlderGainVersionsRead)
{
    struct SCase {
        Bytes page;
        int32_t offset;
        int32_t flags;
    };
    const SCase cases[] = {
        {Concat({Le32(2), kGainSettings, Le32(1), kMac, ItemWords("KCIV")}), 5, 3},
        {Concat({Le32(1), Le32(600), Le32(-800), Le32(20), Le32(1), kMac, ItemWords("KCIV")}), 0, 0},
    };
    for (const SCase& c : cases) {
        CZepaGainChangeItemData page;
        // Start values that occur in neither record: a version 1 load must set both fields to 0,
        // not leave the 44 in place.
        page.displayOffset = 44;
        page.flags = 44;
        ASSERT_TRUE(Load(page, Concat({kBase, c.page})));
        EXPECT_EQ(page.maximum, 600);
        EXPECT_EQ(page.minimum, -800);
        EXPECT_EQ(page.step, 20);
        EXPECT_EQ(page.displayOffset, c.offset);
        EXPECT_EQ(page.flags, c.flags);
        // Item fills in a model code of its own, so it is zeroed here: entries of these versions
        // carry neither a model code nor a device id, and both must read as 0.
        CRemoteItemEntry expected = Item(0xA1, 0);
        expected.modelCode = 0;
        EXPECT_EQ(page.entries, std::vector<CRemoteItemEntry>{expected});
    }
}

TEST(ZepaItemData, OlderEntryVersionsReadWithoutModelOrId)
{
    CZepaRoutingChangeItemData routing;
    ASSERT_TRUE(Load(routing, Concat({kBase, Le32(1), Le32(1), kMac, ItemWords("KCIV")})));
    CRemoteItemEntry bare = Item(0xA1, 0);
    bare.modelCode = 0;
    EXPECT_EQ(routing.entries, std::vector<CRemoteItemEntry>{bare});

    // A version 1 source entry does carry the model code and lacks only the device id, so the
    // expected item keeps its model here, unlike the routing entry above.
    CZepaSourceSelectItemData source;
    ASSERT_TRUE(Load(source, Concat({kBase, Le32(1), Le32(1), kMac, ItemWords("KCIMV"), Le32(1), Str("Mic"),
                                     Le32(1), kMac, ItemWords("KCIMV")})));
    EXPECT_EQ(source.outputs, std::vector<CRemoteItemEntry>{Item(0xA1, 0)});
    ASSERT_EQ(source.states.size(), 1u);
    EXPECT_EQ(source.states[0].entries, std::vector<CRemoteItemEntry>{Item(0xA1, 0)});

    // A v1 preset page names no device by id, so no matched device fills it.
    CRemotePresetEntry noMac;
    noMac.presetSlot = 7;
    CZepaPresetRecallItemData preset;
    ASSERT_TRUE(Load(preset, Concat({kBase, Le32(1), Le32(1), MacRecord(CMacAddress()), Le32(7)})));
    EXPECT_EQ(preset.entries, std::vector<CRemotePresetEntry>{noMac});
    // Filling goes by device id and the loaded entry does not have id 9, so its MAC stays zero and
    // the page stays invalid.
    preset.AssignDeviceMac(9, MacOf(0xC3));
    EXPECT_FALSE(preset.IsValid());
}

TEST(ZepaItemData, MacsModelsAndValidity)
{
    CZepaSourceSelectItemData source;
    source.outputs = {Item(0xA1, 9)};
    source.states.resize(1);
    source.states[0].entries = {Item(0, 9), Item(0, 8)};
    // State entries with a zero MAC do not make a source page invalid, while a gain page with one
    // such entry is invalid, as checked below.
    EXPECT_TRUE(source.IsValid());

    // A zero MAC must match nothing. Otherwise this call would give model 55 to both unresolved
    // entries; they keep the 11 that Item gave them.
    source.SetDeviceModel(0, CMacAddress(), 55);
    EXPECT_EQ(source.states[0].entries[0].modelCode, 11);
    source.SetDeviceModel(0, MacOf(0xA1), 55);
    EXPECT_EQ(source.outputs[0].modelCode, 55);

    // An entry is filled only if its id matches and its MAC is still zero. The output has id 9 but
    // already holds a MAC, the first state entry is filled, and the second has id 8 and stays
    // zero.
    source.AssignDeviceMac(9, MacOf(0xC3));
    EXPECT_EQ(source.outputs[0].mac, MacOf(0xA1));
    EXPECT_EQ(source.states[0].entries[0].mac, MacOf(0xC3));
    EXPECT_TRUE(source.states[0].entries[1].mac.IsZero());

    CZepaGainChangeItemData gain;
    // A gain page without entries counts as valid; it is the entry with no MAC that spoils it.
    EXPECT_TRUE(gain.IsValid());
    gain.entries = {Item(0, 9)};
    EXPECT_FALSE(gain.IsValid());
    for (const auto& [kind, matrix] : {std::pair{12, true}, {0, false}, {1, true}}) {
        gain.entries[0].kind = kind;
        EXPECT_EQ(gain.HasMatrixGains(), matrix) << kind;
    }
}

TEST(ZepaItemData, NewGainPageDefaultsAndCopies)
{
    const CZepaGainChangeItemData fresh;
    EXPECT_EQ(fresh.GetName(), "");
    EXPECT_EQ((std::vector<int32_t>{fresh.maximum, fresh.minimum, fresh.step, fresh.displayOffset, fresh.flags}),
              (std::vector<int32_t>{1000, -1000, 50, 0, 0}));

    auto gain = GainPage();
    // The target is constructed first and then assigned to, so assignment is what runs, not the
    // copy constructor. Comparing stored bytes covers the settings, the name and the entries at
    // once.
    CZepaGainChangeItemData gainCopy;
    gainCopy = *gain;
    EXPECT_EQ(Store(gainCopy), Store(*gain));
    auto source = SourcePage();
    CZepaSourceSelectItemData sourceCopy;
    sourceCopy = *source;
    EXPECT_EQ(Store(sourceCopy), Store(*source));
}

// Another base version keeps the name and goes on with the page; a page
// version the page does not know, or a record cut short, leaves the page.
TEST(ZepaItemData, DamagedRecordsKeepThePage)
{
    const Bytes routingV2 = Concat({Le32(2), Le32(1), kMac, ItemWords("KCIVMD")});
    CZepaRoutingChangeItemData otherBase("Kept");
    // After an unknown base version the reader takes no name from the record: the page version
    // follows the 7 directly and is read as such.
    ASSERT_TRUE(Load(otherBase, Concat({Le32(7), routingV2})));
    EXPECT_EQ(otherBase.GetName(), "Kept");
    EXPECT_EQ(otherBase.entries.size(), 1u);

    const Bytes full = Concat({kBase, Le32(3), kGainSettings, Le32(1), kMac, ItemWords("KCIVMD")});
    // In order: an unknown page version, a record one byte short, one that ends after the page
    // version and the maximum, and a count of 268,435,456 entries with a single MAC behind it. The
    // count must be refused, not trusted for an allocation.
    const Bytes damaged[] = {
        Concat({kBase, Le32(4), kGainSettings, Le32(0)}),
        Bytes(full.begin(), full.end() - 1),
        Bytes(full.begin(), full.begin() + kBase.size() + 8),
        Concat({kBase, Le32(3), kGainSettings, Le32(0x10000000), kMac}),
    };
    for (const Bytes& record : damaged) {
        CZepaGainChangeItemData page("Old");
        EXPECT_FALSE(Load(page, record));
        // The base part is read and applied before the page part fails, so the name does change
        // from "Old". The page's own fields change only after a complete read: the third record
        // holds a maximum of 600, yet the page still has its default 1000.
        EXPECT_EQ(page.GetName(), "Page");
        EXPECT_EQ(page.maximum, 1000);
        EXPECT_TRUE(page.entries.empty());
    }
}

} // namespace
