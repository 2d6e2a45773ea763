/*
 * Tests the wall-panel lists whose rows are appended by the caller: gains, mutes, presets and
 * source states. A test builds a list on the fixture's panel, appends entries or groups, drives it
 * with mouse or keys, then checks row texts, pixels or the values that reached device 1. Gain,
 * mute and preset entries point at a device by MAC address and id, and this pair decides both how
 * a row is named and which entries count as the same. Writes pile up in device.setCalls, so a step
 * that is checked on its own clears them first.
 */
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "devices/remotes/DeviceGainListControl.h"
#include "devices/remotes/DeviceMuteListControl.h"
#include "devices/remotes/DevicePresetListControl.h"
#include "devices/remotes/SourceSelectListControl.h"
#include "tests/remotes/RemoteListFixture.h"

using namespace hostdriver;

namespace {

// Leaves part of the 400 x 300 panel free, so a test can also click outside the list.
const CRectangle kListRect(10, 10, 310, 110);

// The two addressing fields come first. The input defaults to 0 and is stored as the entry's
// source.
CRemoteItemEntry Entry(const CMacAddress& mac, int32_t id, int32_t kind, int32_t channel, int32_t input = 0,
                       int32_t value = 0)
{
    CRemoteItemEntry e;
    e.mac = mac;
    e.deviceId = id;
    e.kind = kind;
    e.channel = channel;
    e.source = input;
    e.value = value;
    return e;
}

class ItemListTest : public RemoteListTest
{
protected:
    // Device 2 a Selva processor known by MAC, device 3 one never online.
    void AddProcessors()
    {
        auto online = std::make_unique<CSelvaDevice>(probe.core.get(), 301, 2, "Stage", Mac(2));
        // Names and presets are set while the test still holds the device; the move into the core
        // leaves this pointer null.
        online->GetCurrentHeader().SetChannelName(5, "Fill");
        online->SetPresetUsed(4, true);
        online->GetPresetHeader(4).SetName("Speech");
        probe.core->AppendDevice(std::move(online));
        // A default MAC stands for a device that was never online, so only id 3 can find it.
        auto offline = std::make_unique<CSelvaDevice>(probe.core.get(), 301, 3, "Foyer", CMacAddress());
        offline->GetCurrentHeader().SetChannelName(2, "Bar");
        probe.core->AppendDevice(std::move(offline));
    }
    // The extra arguments go between the address and the rectangle: flags for most lists, a bool
    // for the mute list. Lists made in one test share one rectangle, so they overlap until the
    // panel is cleared.
    template <class T, class... Args>
    T& Make(Args&&... args)
    {
        const CParameterAddress address = Address(20);
        return panel.Make<T>(&address, std::forward<Args>(args)..., kListRect.left, kListRect.top, kListRect.right,
                             kListRect.bottom);
    }
};

} // namespace

TEST_F(ItemListTest, RowsNameTheirTargetByMacThenByIdElseOnlyTheNumber)
{
    AddProcessors();
    auto& gains = Make<CDeviceGainListControl>(0u);
    auto& mutes = Make<CDeviceMuteListControl>(false);
    auto& presets = Make<CDevicePresetListControl>(0u);
    // The mute list is a gain list by type, so both take the same four entries and differ only in
    // their wording.
    for (auto* list : {static_cast<CDeviceGainListControl*>(&gains), static_cast<CDeviceGainListControl*>(&mutes)}) {
        list->AppendEntry(Entry(Mac(2), 0, 0, 5));
        list->AppendEntry(Entry(Mac(9), 2, 1, 4, 1)); // no device has the MAC: by its id
        list->AppendEntry(Entry(CMacAddress(), 3, 0, 2));
        // Kind 7 is neither the plain kind 0 nor the matrix kind 1, so the device is still named
        // but the target reads as invalid.
        list->AppendEntry(Entry(Mac(2), 2, 7, 0));
    }
    // The order here is MAC, preset slot, device id. Slot 4 was marked used and named above; slot
    // 1 of device 3 was not, hence its invalid text.
    presets.AppendEntry({Mac(2), 4, 0});
    presets.AppendEntry({CMacAddress(), 1, 3});

    const std::vector<std::string> gainTexts = {"1. Stage - Fill", "2. Stage - Out 1 - Matrix Gain from In B",
                                                "3. Foyer - Bar", "4. Stage - Invalid Gain"};
    // Compares the row number with its dot and the separator. Row 1 is checked further down by its
    // middle part, the others by their full text.
    for (int row = 0; row < 4; ++row) {
        EXPECT_EQ(gains.GetItemText(row).substr(0, 3), gainTexts[static_cast<size_t>(row)].substr(0, 3));
        EXPECT_EQ(gains.GetItemText(row).find(" - ") != std::string::npos, true) << row;
    }
    EXPECT_EQ(gains.GetItemText(0), "1. Stage - Fill");
    EXPECT_EQ(gains.GetItemText(2), "3. Foyer - Bar");
    EXPECT_EQ(gains.GetItemText(3), "4. Stage - Invalid Gain");
    EXPECT_NE(gains.GetItemText(1).find(" - Matrix Gain from "), std::string::npos) << gains.GetItemText(1);
    EXPECT_NE(mutes.GetItemText(1).find(" - Matrix Mute from "), std::string::npos) << mutes.GetItemText(1);
    EXPECT_EQ(mutes.GetItemText(3), "4. Stage - Invalid Mute");
    EXPECT_EQ(presets.GetItemText(0), "1. Stage - Speech");
    EXPECT_EQ(presets.GetItemText(1), "2. Foyer - Invalid Preset");
    // Four entries give rows 0 to 3. A row on either side of that range yields an empty text.
    EXPECT_EQ(gains.GetItemText(4), "");
    EXPECT_EQ(gains.GetItemText(-1), "");

    // The offline device goes: its row keeps the number alone.
    std::unique_ptr<CDevice> gone = probe.core->RemoveDevice(3, false);
    // The test now owns the device, which stays alive to the end. The rows lose the name because
    // the core no longer lists the device, not because it was destroyed.
    ASSERT_NE(gone, nullptr);
    EXPECT_EQ(gains.GetItemText(2), "3. ");
    EXPECT_EQ(presets.GetItemText(1), "2. ");
}

// No processors are added here: matching compares the entries' own fields. A given MAC decides
// alone, and the id counts only when the MAC is empty. Row texts differ in this, since they fall
// back to the id when the MAC is unknown.
TEST_F(ItemListTest, ContainsEntryAndContainsDeviceMatchByMacOrById)
{
    auto& gains = Make<CDeviceGainListControl>(0u);
    gains.AppendEntry(Entry(Mac(2), 2, 1, 4, 1));
    gains.AppendEntry(Entry(CMacAddress(), 3, 0, 2));
    struct Case {
        const char* what;
        CRemoteItemEntry entry;
        bool contained;
    };
    // Kind, channel and input must match as well as the device. Mac(7) with id 2 is not contained
    // although an entry has id 2.
    const Case cases[] = {
        {"same target by MAC, another id", Entry(Mac(2), 9, 1, 4, 1), true},
        {"another input", Entry(Mac(2), 2, 1, 4, 2), false},
        {"another kind", Entry(Mac(2), 2, 0, 4, 1), false},
        {"another channel", Entry(Mac(2), 2, 1, 5, 1), false},
        {"another MAC, same id", Entry(Mac(7), 2, 1, 4, 1), false},
        {"no MAC: by id", Entry(CMacAddress(), 3, 0, 2), true},
        {"no MAC, another id", Entry(CMacAddress(), 2, 0, 2), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(gains.ContainsEntry(c.entry), c.contained) << c.what;

    auto& presets = Make<CDevicePresetListControl>(0u);
    presets.AppendEntry({Mac(2), 5, 2});
    presets.AppendEntry({CMacAddress(), 1, 3});
    struct DeviceCase {
        CMacAddress mac;
        int32_t id;
        bool contained;
    };
    // Ids 0 and 99 are found through Mac(2), while Mac(3) is not found through id 2. The preset
    // slot plays no part.
    for (const DeviceCase& c : {DeviceCase{Mac(2), 0, true}, DeviceCase{Mac(2), 99, true},
                                DeviceCase{Mac(3), 2, false}, DeviceCase{CMacAddress(), 3, true},
                                DeviceCase{CMacAddress(), 7, false}})
        EXPECT_EQ(presets.ContainsDevice(c.mac, c.id), c.contained) << c.id;

    auto& empty = Make<CDeviceMuteListControl>(true);
    auto& noPresets = Make<CDevicePresetListControl>(0u);
    // With no rows there is no selection to return, so a default entry comes back.
    EXPECT_EQ(empty.GetSelectedEntry(), CRemoteItemEntry());
    EXPECT_EQ(noPresets.GetSelectedEntry(), CRemotePresetEntry());
}

TEST_F(ItemListTest, AStateBoxClickWritesTheOtherMuteStateAndShowsWhatTheDeviceHolds)
{
    auto& mutes = Make<CDeviceMuteListControl>(true);
    // The last argument is the mute state the entry shows: 0 for the first row, 1 for the second.
    mutes.AppendEntry(Entry(Mac(2), 2, 0, 1, 0, 0));
    mutes.AppendEntry(Entry(Mac(2), 2, 0, 2, 0, 1)); // muted
    // What the owning device holds for each entry's mute.
    Store(CParameterValue(Address(26, 1, 0), 1, ValueKind::OnOff));
    Render(400, 300);
    // Pixel reads the last rendering, so each look at the box needs a Render after the change.
    const CPointValue box = Centre(mutes.GetStateBoxRect(1));
    EXPECT_EQ(Pixel(box.x, box.y), 0xFFFF0000u);
    // A box of 14 x 14 pixels, 3 in from the list's right edge: 293 to 307 across with the edge at
    // 310.
    EXPECT_EQ(mutes.GetStateBoxRect(1), CRectangle(kListRect.right - 3 - 14, 26, kListRect.right - 3, 40));

    Click(box);
    // The address's last part equals the state being written: 0 for this unmute, 1 for the mute
    // further down. The middle part is 1 for the second entry and 0 for the first.
    EXPECT_EQ(Writes(), std::vector<CParameterValue>{CParameterValue(Address(26, 1, 0), 0, ValueKind::OnOff)});
    EXPECT_EQ(mutes.GetEntries()[1].value, 0);
    Render(400, 300);
    EXPECT_NE(Pixel(box.x, box.y), 0xFFFF0000u);

    // The device keeps its own state: the entry shows that one.
    device.setCalls.clear();
    // Whatever is written, this device stores 0. The click sends 1, yet the entry must end at 0,
    // which shows that its value is read back from the device.
    device.onSet = [this](const CParameterValue& v) { device.Store(CParameterValue(v.address, 0, ValueKind::OnOff)); };
    Click(Centre(mutes.GetStateBoxRect(0)));
    EXPECT_EQ(Writes(), std::vector<CParameterValue>{CParameterValue(Address(26, 0, 1), 1, ValueKind::OnOff)});
    EXPECT_EQ(mutes.GetEntries()[0].value, 0);

    // The text only selects.
    device.setCalls.clear();
    Click({kListRect.left + 20, Centre(mutes.GetRowRect(1)).y});
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(mutes.GetSelection(), 1u);

    // Without boxes the right end of a row only selects too.
    panel.Clear();
    auto& plain = Make<CDeviceMuteListControl>(false);
    plain.AppendEntry(Entry(Mac(2), 2, 0, 1, 0, 1));
    plain.AppendEntry(Entry(Mac(2), 2, 0, 2, 0, 1));
    panel.SetCapturedControl(nullptr);
    Click(Centre(plain.GetStateBoxRect(1)));
    EXPECT_TRUE(Writes().empty());
    EXPECT_EQ(plain.GetSelection(), 1u);
}

TEST_F(ItemListTest, ADragInAReorderableGainListMovesTheEntryOneRowAtATime)
{
    // The same drag runs with and without the flag; without it the press selects row 0 and the
    // moves do nothing.
    for (uint32_t flags : {CDeviceGainListControl::kReorderable, 0u}) {
        auto& gains = Make<CDeviceGainListControl>(flags);
        for (int i = 0; i < 5; ++i)
            gains.AppendEntry(Entry(Mac(2), 2, 0, i));
        device.setCalls.clear();
        Mouse(MouseLeftDown, Centre(gains.GetRowRect(0)));
        // Two moves fall in each row, at its centre and near its bottom. The second must add no
        // write, so dragging from row 0 to row 3 gives exactly 1, 2, 3.
        for (int row = 0; row <= 3; ++row) {
            Mouse(MouseMove, Centre(gains.GetRowRect(row)));
            Mouse(MouseMove, {Centre(gains.GetRowRect(row)).x, gains.GetRowRect(row).bottom - 2});
        }
        Mouse(MouseLeftUp, Centre(gains.GetRowRect(3)));
        std::vector<CParameterValue> expected;
        if (flags) {
            // The move command is parameter 50, its index is the list's own parameter 20, and its
            // value is the row just reached.
            for (int32_t row : {1, 2, 3})
                expected.push_back(CParameterValue(Address(50, 20), row, ValueKind::Enumeration));
            EXPECT_EQ(gains.GetSelection(), 3u);
        } else {
            EXPECT_EQ(gains.GetSelection(), 0u);
        }
        EXPECT_EQ(Writes(), expected) << flags;
        panel.Clear();
    }
}

TEST_F(ItemListTest, ASourceStateClickMakesItCurrent)
{
    auto& states = Make<CSourceSelectListControl>(0u);
    for (const char* name : {"Mic", "Line", "Stream"})
        states.AppendGroup({name, {}});
    EXPECT_EQ(states.GetItemText(2), "3. Stream");
    Click(Centre(states.GetRowRect(2)));
    // The written state counts from 0 while the text counts from 1: "3. Stream" is state 2.
    EXPECT_EQ(Writes(), std::vector<CParameterValue>{CParameterValue(Address(20), 2, ValueKind::Enumeration)});
    device.setCalls.clear();
    // Three rows end above this point, and the click must not fall through to the last of them.
    Click({kListRect.left + 20, kListRect.bottom - 5}); // below the rows
    EXPECT_TRUE(Writes().empty());
}

namespace {

// Renaming opens an edit box in the host window, so these tests need the fixture that shows the
// panel in a view.
class SourceRenameTest : public RemoteEditTest
{
protected:
    CSourceSelectListControl& MakeStates()
    {
        const CParameterAddress address = Address(20);
        auto& states = panel.Make<CSourceSelectListControl>(&address, 0u, kListRect.left, kListRect.top,
                                                            kListRect.right, kListRect.bottom);
        for (const char* name : {"Mic", "Line", "Stream"})
            states.AppendGroup({name, {}});
        return states;
    }
};

} // namespace

TEST_F(SourceRenameTest, ADoubleClickRenamesTheStateAndEscapeCancelsOnlyItsOwnRename)
{
    auto& states = MakeStates();
    const CRectangle row = states.GetRowRect(1);
    Mouse(MouseLeftDoubleClick, Centre(row));
    Mouse(MouseLeftUp, Centre(row));
    // The edit box is looked for only after pending events have run.
    ProcessEvents(&host());
    EditBox box = FindEdit(host(), kEditorId);
    ASSERT_TRUE(box.found);
    // The box reaches one pixel beyond the row on each side and holds the bare name, without the
    // "2. " in front.
    EXPECT_EQ(box.rect, (CWindowRect{row.left - 1, row.top - 1, row.right + 1, row.bottom + 1}));
    EXPECT_EQ(box.text, L"Line");
    EXPECT_TRUE(box.focused);
    // A second double click opens nothing more.
    Mouse(MouseLeftDoubleClick, Centre(states.GetRowRect(2)));
    EXPECT_EQ(FindEdit(host(), kEditorId).text, L"Line");
    Key(host(), VK_ESCAPE);
    ProcessEvents(&host());

    struct Step {
        const char* what;
        std::string typed;
        bool escape;
        bool enter;
        std::optional<std::string> written;
    };
    // The click elsewhere follows an Escape on purpose: a cancel that stayed in force would
    // swallow "Stage". No value means nothing is written, while an empty string is a real write of
    // an empty name.
    const Step steps[] = {
        {"Escape", "Gone", true, false, std::nullopt},
        {"a click elsewhere after an Escape", "Stage", false, false, "Stage"},
        {"Enter with an empty name", "\b", false, true, ""},
        {"Enter", "Booth", false, true, "Booth"},
    };
    for (const Step& s : steps) {
        device.setCalls.clear();
        // Drops repaints posted by the previous step, so one found below belongs to this rename.
        probe.window.ClearPosted();
        states.BeginRename(1);
        ProcessEvents(&host());
        ASSERT_TRUE(FindEdit(host(), kEditorId).focused) << s.what;
        Type(host(), s.typed);
        // The plain click lands outside the list and commits the text. It is qualified because the
        // fixture's own Click hides the driver's.
        if (s.escape)
            Key(host(), VK_ESCAPE);
        else if (s.enter)
            Key(host(), VK_RETURN);
        else
            hostdriver::Click(host(), Button::Left, {380, 290});
        ProcessEvents(&host());
        EXPECT_FALSE(FindEdit(host(), kEditorId).found) << s.what;
        std::vector<CParameterValue> expected;
        // Parameter 48 takes the new name, with the state's row as index.
        if (s.written)
            expected.push_back(CParameterValue(Address(48, 1), *s.written));
        EXPECT_EQ(Texts(), expected) << s.what;
        // A repaint of the list is posted exactly when a name was written, so a cancelled rename
        // posts none.
        EXPECT_EQ(PostedRepaint(kListRect), s.written.has_value()) << s.what;
    }
}
