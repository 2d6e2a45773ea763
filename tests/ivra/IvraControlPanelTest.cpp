// The touch panel's drawn panel, headless: its views and groups, refills,
// the edits it makes, layout and the painting between its controls.
#include <algorithm>

#include "controls/ButtonControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/ImageControl.h"
#include "controls/TextControl.h"
#include "core/codec/ByteOrder.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/ivra/IvraControlPanel.h"
#include "devices/remotes/DeviceGainListControl.h"
#include "devices/remotes/DeviceMuteListControl.h"
#include "devices/remotes/DevicePresetListControl.h"
#include "devices/remotes/IvraPageListControl.h"
#include "devices/remotes/IvraTimedPresetListControl.h"
#include "devices/remotes/SourceSelectListControl.h"
#include "devices/remotes/UserListControl.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"
#include "platform/Surface.h"
#include "tests/ivra/IvraFixture.h"
#include "tests/support/FirmwareImage.h"

namespace {

using Rects = std::vector<std::tuple<const char*, CBaseControl*, CRectangle>>;
using Captions = std::vector<std::pair<CRectangle, std::string>>;

CRectangle R(int l, int t, int r, int b)
{
    return CRectangle(l, t, r, b);
}

// A processor that offers presets, gains, outputs and cross-points.
class COffer : public CTestDevice
{
public:
    using CTestDevice::CTestDevice;
    // Three presets of one device, in slots 0 to 2. They share a device id, which matters for the
    // rule of one preset per device.
    void GetPresetItems(std::vector<CRemotePresetEntry>& items) override
    {
        for (int slot = 0; slot < 3; ++slot)
            items.push_back({GetMac(), slot, GetId()});
    }
    int GetGainItems(std::vector<CRemoteItemEntry>& items, int filter) override
    {
        for (int channel = 0; channel < 3; ++channel) {
            CRemoteItemEntry entry;
            entry.mac = GetMac();
            entry.deviceId = GetId();
            entry.channel = channel;
            // Filter 2 asks for cross-points, made here as kind 1 with source 1. Any other filter
            // gets plain channels with kind and source 0.
            entry.kind = filter == 2 ? 1 : 0;
            entry.source = filter == 2 ? 1 : 0;
            items.push_back(entry);
        }
        return 0;
    }
    void GetMuteItems(std::vector<CRemoteItemEntry>& items) override { GetGainItems(items, 0); }
};

CRemoteItemEntry Entry(const CMacAddress& mac, int channel, int source = 0)
{
    CRemoteItemEntry entry;
    entry.mac = mac;
    entry.channel = channel;
    entry.source = source;
    // A source other than 0 turns the entry into a cross-point, matching what the offering device
    // produces.
    entry.kind = source ? 1 : 0;
    return entry;
}

class IvraPanel : public IvraFixture
{
protected:
    IvraPanel()
    {
        // The real panel replaces any other on the device, which is what makes the unchecked cast
        // in P valid.
        ivra->SetControlPanel(std::make_unique<CIvraControlPanel>(*ivra, core.get()));
        const uint8_t mac[6] = {2, 0, 0, 0, 0, 9};
        auto target = std::make_unique<COffer>(core.get(), 301, core->TakeNextId(), "Target", CMacAddress(mac));
        // The core owns the device after the move; this pointer stays for tests that need its
        // address or id.
        offer = target.get();
        core->AppendDevice(std::move(target));
        LayOut(840, 700);
    }
    CIvraControlPanel& P() { return *static_cast<CIvraControlPanel*>(ivra->GetBuiltControlPanel()); }
    const CIvraControlPanel::SControls& C() { return P().Controls(); }
    void LayOut(int width, int height)
    {
        // Surface and layout get the same size, so pixels can be read wherever a control is
        // placed.
        P().RebuildSurface(width, height);
        P().OnSize(CRectangle(0, 0, width, height));
    }
    uint32_t Pixel(int x, int y) { return P().GetSurface()->GetPixel(x, y); }
    CRectangle At(CBaseControl* control) { return control->GetBoundingRect(); }
    bool Shown(int group)
    {
        const auto& controls = P().GetGroup(group);
        // True when all controls of the group are visible. A false result means that at least one
        // is hidden, not that the whole group is, so tests that need the stronger claim loop over
        // the controls.
        return std::all_of(controls.begin(), controls.end(), [](CBaseControl* c) { return c->IsVisible(); });
    }
    // As a control writes through the core.
    void Click(CBaseControl* control, int32_t value = 1)
    {
        // The control supplies its own address, so a click also tests that the control is bound to
        // the right parameter. The lock ends before Pump runs what the write has posted.
        CParameterAddress address = control->GetAddress();
        {
            CDevice::CScopedLock lock(*ivra);
            ivra->SetParameterValue(CParameterValue(address, value, ValueKind::Enumeration), true, false);
        }
        window.Pump();
    }
    void Refresh()
    {
        // Brings the controls into line with the model before laying out, because the layout
        // depends on which of them are shown.
        P().UpdateLockButton();
        LayOut(840, 700);
    }
    std::vector<CBaseControl*> VisibleIn(int view)
    {
        // Keeps the order of the view's list, so the result can be compared with an ordered list
        // of controls.
        std::vector<CBaseControl*> out;
        for (CBaseControl* control : P().GetViewList(view))
            if (control->IsVisible())
                out.push_back(control);
        return out;
    }
    bool Painted(const Captions& captions, const std::string& text)
    {
        return std::any_of(captions.begin(), captions.end(), [&](const auto& c) { return c.second == text; });
    }
    Captions PaintAll(CRectangle clip = R(0, 0, 840, 700))
    {
        Captions captions;
        // The panel writes into a local vector, so the log is detached again before the function
        // returns.
        P().SetCaptionLog(&captions);
        P().DrawBackground(clip);
        P().SetCaptionLog(nullptr);
        return captions;
    }
    void MakeFirmwareNewer()
    {
        // 1020000 in the folder against 1010000 on the device is what makes an upgrade available.
        WriteBitReversedFirmware(firmware.Path() / "Ivra_2_0.bin", 1020000, 100);
        core->ScanFirmwareFolder();
        ivra->Info().SetFirmwareVersion(1010000);
    }

    COffer* offer = nullptr;
};

} // namespace

// --- Construction and views ----------------------------------------------------------

TEST_F(IvraPanel, ANewPanelOpensOnPanesWithTheStripAndThePaneListOnly)
{
    EXPECT_EQ(P().GetView(), CIvraControlPanel::kPanesView);
    const auto& c = C();
    const std::vector<CBaseControl*> expected = {c.identify, c.logo,     c.name,    c.addPane,    c.deletePane,
                                                 c.panesTab, c.timedTab, c.settingsTab, c.panes};
    // The tests for the other groups start from this state: no pane exists, so no editor is shown.
    // The service buttons are absent as well, as the device is offline and has no newer firmware.
    EXPECT_EQ(VisibleIn(0), expected);
    EXPECT_EQ(P().GetVisiblePaneGroup(), CIvraControlPanel::kNoGroup);
    EXPECT_EQ(P().GetPanelName(), "Vell Audio Ivra - Panel");
}

TEST_F(IvraPanel, TheViewListsHoldTheStripAndTheirOwnControlsInBuildOrder)
{
    const auto& c = C();
    const std::vector<CBaseControl*> strip = {c.identify,       c.logo,         c.name,    c.upgrade,
                                              c.setTime,        c.displayData,  c.rtcCalibration,
                                              c.rtcFrequency};
    for (int view = 0; view < 3; ++view) {
        const auto& list = P().GetViewList(view);
        ASSERT_GE(list.size(), strip.size());
        // Compares the first eight entries of every view with the strip, so the shared controls
        // come first and in the same order.
        EXPECT_TRUE(std::equal(strip.begin(), strip.end(), list.begin())) << view;
    }
    const auto& settings = P().GetViewList(2);
    // Index 8 is the first place after the eight controls of the strip.
    EXPECT_EQ(settings[8], c.lock);
    EXPECT_EQ(settings.back(), c.region);
    EXPECT_EQ(P().GetViewList(1).back(), c.days[6]);
    EXPECT_EQ(P().GetViewList(0).back(), c.ip[2].label);
    // 8 strip, 3 tabs, 3 pane controls, 5 + 11 + 5 + 12 + 22 editors.
    EXPECT_EQ(P().GetViewList(0).size(), 69u);
    EXPECT_EQ(std::count(settings.begin(), settings.end(), c.panes), 0);
}

TEST_F(IvraPanel, TheTabsSwitchTheViewAndItsDrawnList)
{
    Click(C().settingsTab);
    EXPECT_EQ(P().GetView(), CIvraControlPanel::kSettingsView);
    EXPECT_TRUE(Shown(CIvraControlPanel::kSettingsGroup));
    EXPECT_FALSE(C().panes->IsVisible());
    // The list in use must be the list of the view itself; otherwise controls of a hidden view
    // would still be drawn and receive the mouse.
    EXPECT_EQ(*P().GetControls(), P().GetViewList(2));
    Click(C().timedTab);
    EXPECT_FALSE(Shown(CIvraControlPanel::kSettingsGroup));
    EXPECT_TRUE(C().timedPresets->IsVisible());
    EXPECT_EQ(*P().GetControls(), P().GetViewList(1));
    Click(C().panesTab);
    EXPECT_TRUE(C().panes->IsVisible());
    EXPECT_FALSE(C().timedPresets->IsVisible());
}

TEST_F(IvraPanel, RegionsMenuAndLockCaption)
{
    const CComboBoxControl& region = *C().region;
    ASSERT_EQ(region.GetItemCount(), 16u);
    // The list has 16 regions and skips the value 2, so an item's index and its value are not
    // interchangeable.
    for (std::size_t i = 0; i < region.GetItemCount(); ++i)
        EXPECT_NE(region.GetItemValue(i), 2);

    // Any lock word other than 0 means locked, and the button then offers the opposite action.
    ivra->Info().SetLockWord(0x1234);
    P().UpdateLockButton();
    EXPECT_EQ(C().lock->GetText(), "Unlock Device");

    std::vector<CRectangle> rects;
    // A right click on an empty part of the panel opens the menu. With nothing copied yet it has a
    // single item.
    P().OnMouseEvent(MouseRightDown, {700, 600}, 0, rects, 0);
    ASSERT_EQ(window.menus.size(), 1u);
    EXPECT_EQ(window.menus[0].size(), 1u) << "nothing to paste";
    // The answer takes effect with the second click, which copies the device; the third click then
    // finds something to paste and shows two items.
    window.menuAnswer = CIvraControlPanel::kCopyItem;
    P().OnMouseEvent(MouseRightDown, {700, 600}, 0, rects, 0);
    P().OnMouseEvent(MouseRightDown, {700, 600}, 0, rects, 0);
    ASSERT_EQ(window.menus.size(), 3u);
    ASSERT_EQ(window.menus[2].size(), 2u);
    EXPECT_EQ(window.menus[2][1].text, "Paste Device");
}

TEST_F(IvraPanel, TheFamilyBuildsThisPanelOnFirstAsk)
{
    const SFamilyDescriptor* family = registry.FindFamily(DeviceType::Ivra);
    ASSERT_TRUE(family && family->createPanel);
    auto panel = family->createPanel(*core, *ivra);
    EXPECT_NE(dynamic_cast<CIvraControlPanel*>(panel.get()), nullptr);
}

// --- The pane groups -----------------------------------------------------------------

TEST_F(IvraPanel, TheSelectedPaneShowsExactlyItsGroup)
{
    ivra->AddPage(4);
    // AddPage alone switches the group; no refresh is needed as it is after a direct change to the
    // model.
    EXPECT_EQ(P().GetVisiblePaneGroup(), CIvraControlPanel::kGainGroup);
    EXPECT_TRUE(Shown(CIvraControlPanel::kGainGroup));

    ivra->AddPage(35);
    // The colour is written straight into the model, so UpdateLockButton has to carry it to the
    // controls.
    ivra->GetSelectedPane()->colour = CColour(0xFF123456u);
    P().UpdateLockButton();
    EXPECT_EQ(P().GetVisiblePaneGroup(), CIvraControlPanel::kSourceGroup);
    EXPECT_TRUE(Shown(CIvraControlPanel::kSourceGroup));
    // Checks the controls one by one, since Shown would already be false with a single hidden
    // control.
    for (CBaseControl* control : P().GetGroup(CIvraControlPanel::kGainGroup))
        EXPECT_FALSE(control->IsVisible());
    EXPECT_EQ(C().paneColour[3]->GetColour().GetARGB(), 0xFF123456u);

    ivra->AddPage(63);
    EXPECT_EQ(P().GetGroup(CIvraControlPanel::kIpGroup).size(), 22u);
    EXPECT_TRUE(Shown(CIvraControlPanel::kIpGroup));
    auto* pane = static_cast<CIvraIPCommandItemData*>(ivra->GetSelectedPane());
    // One button off and one on, to show that the state affects whether fields can be edited and
    // not whether they are visible.
    pane->buttons[0].enabled = 0;
    pane->buttons[1].enabled = 1;
    P().UpdateLockButton();
    EXPECT_TRUE(Shown(CIvraControlPanel::kIpGroup)) << "a disabled button's fields stay shown";
    EXPECT_FALSE(ivra->IsParameterEnabled(C().ip[0].format->GetAddress()));
    EXPECT_TRUE(ivra->IsParameterEnabled(C().ip[1].format->GetAddress()));
}

// Position -1, a slot of 100 or more and an empty slot name no pane.
TEST_F(IvraPanel, ASelectionThatNamesNoPaneHidesEveryGroup)
{
    ivra->AddPage(3);
    ASSERT_EQ(P().GetVisiblePaneGroup(), CIvraControlPanel::kPresetGroup);
    // The high byte of the word is the slot, with 0 to 99 valid. 100 and 255 lie outside, and slot
    // 7 is in range but holds no pane. In the first case the word is good and the position is not.
    const struct {
        const char* what;
        int position;
        uint32_t word;
    } cases[] = {{"no position", -1, 0x00000001u}, {"slot 100", 0, (100u << 24) | 1}, {"slot 255", 0, 0xFF000001u},
                 {"empty slot", 0, (7u << 24) | 1}};
    for (const auto& c : cases) {
        // The word is overwritten directly, so nothing has checked it before the panel reads it.
        ivra->PageTable()[0] = c.word;
        ivra->SetSelectedPosition(c.position);
        P().UpdateLockButton();
        EXPECT_EQ(P().GetVisiblePaneGroup(), CIvraControlPanel::kNoGroup) << c.what;
        EXPECT_TRUE(C().panes->IsVisible()) << c.what;
        // The getters report no selection, -1 or an empty value, so that the add and remove rows
        // have nothing to work on.
        EXPECT_EQ(P().GetSelectedChangedEntry(), -1) << c.what;
        EXPECT_FALSE(P().GetSelectedAvailableItem()) << c.what;
    }
}

// --- Refills and the edits -------------------------------------------------------------

TEST_F(IvraPanel, APresetPaneTakesUpTo133PresetsAndOneADevice)
{
    ivra->AddPage(3);
    auto* pane = static_cast<CIvraPresetRecallItemData*>(ivra->GetSelectedPane());
    EXPECT_EQ(C().availablePresets->GetEntries().size(), 3u);

    // Takes slot 1 of the offering device. The two other presets of that device go as well,
    // because a pane holds one preset per device.
    pane->entries.push_back({offer->GetMac(), 1, offer->GetId()});
    P().RefillPresetLists();
    EXPECT_TRUE(C().availablePresets->GetEntries().empty()) << "one preset of the device is in the pane";
    pane->entries.clear();

    const uint8_t other[6] = {2, 0, 0, 0, 0, 7};
    for (const std::size_t count : {132u, 133u}) {
        // The entries belong to a different device, 77, so the three presets on offer remain
        // available to be added.
        pane->entries.assign(count, CRemotePresetEntry{CMacAddress(other), 0, 77});
        P().RefillPresetLists();
        C().availablePresets->SetSelection(0);
        window.boxes.clear();
        Click(C().addPreset);
        EXPECT_EQ(pane->entries.size(), std::min<std::size_t>(count + 1, 133)) << count;
        // 132 entries grow to 133 without a box. At 133 the count stays and the box appears.
        EXPECT_EQ(window.boxes.empty(), count == 132) << count;
        if (count == 133) {
            EXPECT_EQ(window.boxes[0].text, "Page contains too many presets, cannot add preset");
        }
    }
}

TEST_F(IvraPanel, RefillsFollowTheDeviceModel)
{
    ivra->AddPage(4);
    auto* pane = static_cast<CIvraGainChangeItemData*>(ivra->GetSelectedPane());
    EXPECT_EQ(C().availableGains->GetEntries().size(), 3u);
    pane->entries.push_back(Entry(offer->GetMac(), 1));
    // The entry is completed with the device id, so that it refers to the offering device by id as
    // well as by address.
    pane->entries.back().deviceId = offer->GetId();
    P().UpdateLockButton();
    ASSERT_EQ(C().paneGains->GetEntries().size(), 1u);
    // Three gains on offer less channel 1, which the pane already has, leave channels 0 and 2.
    // Unlike presets, the other gains of the device stay available.
    EXPECT_EQ(C().availableGains->GetEntries().size(), 2u);
    C().availableGains->SetSelection(0);
    ASSERT_TRUE(P().GetSelectedAvailableItem());
    // Index 0 of the filtered list is channel 0; the filter removed channel 1 after it.
    EXPECT_EQ(P().GetSelectedAvailableItem()->channel, 0);

    // The timed preset's lists stay empty for an index outside 0-9.
    ivra->TimedPreset(0).entries.push_back({offer->GetMac(), 2, offer->GetId()});
    P().RefillTimedPresetLists();
    EXPECT_EQ(C().timedEntries->GetEntries().size(), 1u);
    // The preset now holds one of the offering device's slots, so the device's other presets are
    // no longer on offer.
    EXPECT_TRUE(C().timedAvailable->GetEntries().empty());
}

TEST_F(IvraPanel, TheAddStateLimits)
{
    ivra->AddPage(35);
    auto* pane = static_cast<CIvraSourceSelectItemData*>(ivra->GetSelectedPane());
    pane->states.assign(4, CSourceSelectGroup{});
    // Makes sure that the payload is within 1400 bytes, so the refusal below comes from the limit
    // of four states. It happens without a box.
    ASSERT_LE(CIvraDevice::GetSourceSelectPayloadSize(*pane), 1400u);
    Click(C().addState);
    EXPECT_EQ(pane->states.size(), 4u);
    EXPECT_TRUE(window.boxes.empty());

    pane->outputs.assign(10, Entry(offer->GetMac(), 0));
    pane->states.assign(2, CSourceSelectGroup{});
    for (auto& state : pane->states)
        state.entries.assign(25, Entry(offer->GetMac(), 0, 1));
    // Ten outputs and two states of 25 sources come to 1532, above 1400. This time the number of
    // states is fine, and the size leads to the refusal, with a box.
    ASSERT_EQ(CIvraDevice::GetSourceSelectPayloadSize(*pane), 1532u);
    Click(C().addState);
    EXPECT_EQ(pane->states.size(), 2u);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Page contains too many active sources, cannot add pages state");

    pane->outputs.clear();
    pane->states.assign(1, CSourceSelectGroup{});
    Click(C().addState);
    ASSERT_EQ(pane->states.size(), 2u);
    // The name comes from the new number of states: one existed, so the added one is the second.
    EXPECT_EQ(pane->states[1].name, "State 2");
}

TEST_F(IvraPanel, RemovingAnOutputRemovesItsSourcesFromEveryState)
{
    ivra->AddPage(35);
    auto* pane = static_cast<CIvraSourceSelectItemData*>(ivra->GetSelectedPane());
    const CMacAddress mac = offer->GetMac();
    pane->outputs = {Entry(mac, 0), Entry(mac, 1)};
    pane->states.assign(2, CSourceSelectGroup{});
    // Channel 1 appears twice, with sources 1 and 2, on both sides of channel 0. Removal must
    // catch both without disturbing the entry between them.
    for (auto& state : pane->states)
        state.entries = {Entry(mac, 1, 1), Entry(mac, 0, 1), Entry(mac, 1, 2)};
    // The lists are filled again after the model was changed directly; otherwise there would be no
    // output at index 1 to select.
    P().RefillSourceSelectLists();
    C().outputs->SetSelection(1);
    Click(C().removeOutput);
    // Output 1 is gone, and in both states the one source left is the one feeding channel 0.
    ASSERT_EQ(pane->outputs.size(), 1u);
    EXPECT_EQ(pane->outputs[0].channel, 0);
    for (const auto& state : pane->states) {
        ASSERT_EQ(state.entries.size(), 1u);
        EXPECT_EQ(state.entries[0].channel, 0);
    }
    EXPECT_EQ(C().outputs->GetEntries().size(), 1u);
    // Sources available: the offered cross-points that feed output 0, less the enabled one.
    EXPECT_TRUE(C().availableSources->GetEntries().empty());
}

TEST_F(IvraPanel, ATimedPresetShowsItsEditorOnlyWhenEnabled)
{
    Click(C().timedTab);
    // The list of timed presets is the last visible control in build order, so nothing of the
    // editor that is built after it shows.
    EXPECT_EQ(VisibleIn(1).back(), C().timedPresets);
    EXPECT_FALSE(Shown(CIvraControlPanel::kTimedGroup));
    // Bit 0 of the first schedule byte is the enabled flag; the other bits are left alone.
    ivra->TimedPreset(0).schedule[0] |= 1;
    P().UpdateLockButton();
    EXPECT_TRUE(Shown(CIvraControlPanel::kTimedGroup));
    EXPECT_EQ(C().timedAvailable->GetEntries().size(), 3u);
}

TEST_F(IvraPanel, TheServiceButtonsFollowTheDevice)
{
    EXPECT_FALSE(C().upgrade->IsVisible());
    MakeFirmwareNewer();
    P().UpdateLockButton();
    EXPECT_TRUE(C().upgrade->IsVisible());

    // The button needs a connection and a clock that is off by more than 60 in either direction:
    // 61 and -61 show it, exactly 60 does not, and offline even 120 does not.
    const struct {
        bool connected;
        int32_t offset;
        bool shown;
    } cases[] = {{true, 61, true}, {true, -61, true}, {true, 60, false}, {false, 120, false}};
    for (const auto& c : cases) {
        ivra->SetConnected(c.connected);
        ivra->SetClockOffset(c.offset);
        P().UpdateLockButton();
        EXPECT_EQ(C().setTime->IsVisible(), c.shown) << c.offset << " " << c.connected;
    }
    EXPECT_FALSE(C().rtcFrequency->IsVisible());
    // The last case has left the button hidden, so it is this frame that brings it back, together
    // with the other service buttons.
    ivra->Frame(168, Bytes(4, 0));
    window.Pump();
    EXPECT_TRUE(C().setTime->IsVisible()) << "service mode at 60 s off";
    EXPECT_TRUE(C().displayData->IsVisible());
    EXPECT_TRUE(C().rtcFrequency->IsVisible());
}

// --- Layout ------------------------------------------------------------------------

TEST_F(IvraPanel, TheLayoutAtTheContentSize)
{
    // A newer firmware makes the upgrade button visible, which fills the service row and fixes the
    // places of the buttons to its left.
    MakeFirmwareNewer();
    Refresh();
    const auto& c = C();
    // The service row is laid out from the right: the upgrade button ends at 779 like the name,
    // each button is 120 wide and the gaps are 10. That gives left edges of 659, 529, 399 and 269.
    const Rects expected = {
        {"logo", c.logo, R(6, 6, 106, 62)},
        {"name", c.name, R(111, 6, 779, 31)},
        {"ID", c.identify, R(784, 6, 834, 26)},
        {"upgrade", c.upgrade, R(659, 36, 779, 56)},
        {"set time", c.setTime, R(529, 36, 649, 56)},
        {"display data", c.displayData, R(399, 36, 519, 56)},
        {"RTC", c.rtcCalibration, R(269, 36, 389, 56)},
        {"RTC frequency", c.rtcFrequency, R(269, 61, 389, 76)},
        {"panes tab", c.panesTab, R(11, 80, 91, 100)},
        {"timed tab", c.timedTab, R(96, 80, 176, 100)},
        {"settings tab", c.settingsTab, R(181, 80, 261, 100)},
        {"pane list", c.panes, R(11, 180, 311, 460)},
        {"timed list", c.timedPresets, R(11, 180, 311, 380)},
        {"user list", c.users, R(11, 180, 311, 250)},
        {"orientation 1", c.orientation[0], R(131, 270, 161, 300)},
        {"orientation 0", c.orientation[1], R(166, 270, 196, 300)},
        {"orientation 2", c.orientation[2], R(201, 270, 231, 300)},
        {"screensaver", c.screensaverTimeout, R(191, 310, 241, 325)},
        {"display off", c.displayOffTimeout, R(191, 330, 241, 345)},
        {"bezel off", c.bezelOffTimeout, R(191, 350, 241, 365)},
        {"region", c.region, R(226, 415, 376, 430)},
        {"screensaver picture", c.screensaverPicture, R(11, 530, 131, 550)},
        {"logo picture", c.logoPicture, R(11, 560, 131, 580)},
        {"lock", c.lock, R(11, 590, 131, 610)},
        {"presets recalled", c.panePresets, R(331, 160, 829, 310)},
        {"presets available", c.availablePresets, R(331, 344, 829, 689)},
        {"add preset", c.addPreset, R(515, 315, 575, 339)},
        {"remove preset", c.removePreset, R(585, 315, 645, 339)},
        {"gains changed", c.paneGains, R(331, 255, 829, 355)},
        {"outputs", c.outputs, R(331, 165, 555, 265)},
        {"outputs available", c.availableOutputs, R(605, 165, 829, 265)},
        {"add output", c.addOutput, R(560, 190, 600, 210)},
        {"remove output", c.removeOutput, R(560, 220, 600, 240)},
        {"states", c.states, R(331, 295, 481, 395)},
        {"sources enabled", c.stateSources, R(331, 415, 829, 495)},
        {"IP command 0", c.ip[0].command, R(331, 250, 829, 265)},
    };
    for (const auto& [name, control, rect] : expected)
        EXPECT_EQ(At(control), rect) << name;
    // For these controls the top left corner is checked but not the size. The days are 30 apart,
    // so day 6 starts at 481 + 6 * 30 = 661.
    const std::tuple<const char*, CBaseControl*, int, int> corners[] = {
        {"label", c.ip[0].label, 331, 170},   {"enabled", c.ip[0].enabled, 401, 170},
        {"format", c.ip[0].format, 376, 205}, {"protocol", c.ip[0].protocol, 486, 205},
        {"address", c.ip[0].address, 616, 205}, {"port", c.ip[0].port, 741, 205},
        {"hour", c.hour, 401, 90},            {"minute", c.minute, 431, 90},
        {"day 0", c.days[0], 481, 90},        {"day 6", c.days[6], 661, 90},
    };
    for (const auto& [name, control, left, top] : corners) {
        EXPECT_EQ(At(control).left, left) << name;
        EXPECT_EQ(At(control).top, top) << name;
    }
}

TEST_F(IvraPanel, ALargerPanelMovesOnlyTheRightPartsAndTheLists)
{
    MakeFirmwareNewer();
    Refresh();
    const auto& c = C();
    // Copies the list so that the rectangles in before can be found by a control's index in it.
    std::vector<CBaseControl*> all(P().GetControlList().begin(), P().GetControlList().end());
    std::vector<CRectangle> before;
    for (CBaseControl* control : all)
        before.push_back(At(control));
    // 160 wider and 100 taller than the layout measured before, which explains the differences
    // below.
    LayOut(1000, 800);
    EXPECT_EQ(At(c.identify), R(944, 6, 994, 26));
    // The list of panes grows in height, 460 + 100 = 560, and keeps its width.
    EXPECT_EQ(At(c.panes), R(11, 180, 311, 560));
    // The presets in the pane get the extra width alone; the height goes to the list of available
    // presets below.
    EXPECT_EQ(At(c.panePresets), R(331, 160, 989, 310));
    EXPECT_EQ(At(c.availablePresets), R(331, 344, 989, 789));
    // The two buttons sit 5 to either side of the middle of the lists. The middle moves from 580
    // to (331 + 989) / 2 = 660, so the add button ends at 655.
    EXPECT_EQ(At(c.addPreset), R(595, 315, 655, 339));
    EXPECT_EQ(At(c.ip[0].command).right, 989);
    // These must not move at all. The position found in the copied list picks the matching old
    // rectangle, so every control named here has to be in that list.
    for (CBaseControl* left : std::initializer_list<CBaseControl*>{c.users, c.orientation[0], c.region, c.lock,
                                                                   c.timedPresets, c.panesTab})
        EXPECT_EQ(At(left), before[static_cast<std::size_t>(std::find(all.begin(), all.end(), left) - all.begin())]);
}

TEST_F(IvraPanel, WithoutTheUpgradeTheServiceRowShifts)
{
    EXPECT_FALSE(C().upgrade->IsVisible());
    // With the upgrade button hidden, every button moves one place to the right, 120 plus a gap of
    // 10: the set time button goes from 529 to 659.
    EXPECT_EQ(At(C().setTime), R(659, 36, 779, 56));
    EXPECT_EQ(At(C().displayData), R(529, 36, 649, 56));
    EXPECT_EQ(At(C().rtcCalibration), R(399, 36, 519, 56));
    EXPECT_EQ(At(C().rtcFrequency), R(399, 61, 519, 76));
}

// --- Painting ------------------------------------------------------------------------

TEST_F(IvraPanel, TheStripsWarnings)
{
    // Returns whether the firmware notice and the clock notice are painted, in this order.
    const auto notices = [this] {
        const Captions captions = PaintAll();
        return std::make_pair(Painted(captions, "Firmware Update Available"),
                              Painted(captions, "Device Clock Needs Setting"));
    };
    ivra->SetClockOffset(120);
    EXPECT_EQ(notices(), std::make_pair(false, false)) << "offline";
    ivra->SetConnected(true);
    EXPECT_EQ(notices(), std::make_pair(false, true));
    MakeFirmwareNewer();
    // The clock is still 120 off, but the firmware notice takes its place, so at most one of the
    // two is seen.
    EXPECT_EQ(notices(), std::make_pair(true, false)) << "the update wins";
    ivra->SetClockOffset(60);
    EXPECT_EQ(notices(), std::make_pair(true, false));

    // The offset in figures is for service mode; before the frame it is not painted although the
    // offset is set.
    EXPECT_FALSE(Painted(PaintAll(), "Offset = 60"));
    ivra->Frame(168, Bytes(4, 0));
    window.Pump();
    // The service buttons have just appeared, so a layout is needed before their rectangles are
    // used.
    LayOut(840, 700);
    const Captions captions = PaintAll();
    const auto offset = std::find_if(captions.begin(), captions.end(),
                                     [](const auto& c) { return c.second == "Offset = 60"; });
    ASSERT_NE(offset, captions.end());
    // The caption takes its sides from the set time button and lies below it, from 61 to 76.
    EXPECT_EQ(offset->first, R(At(C().setTime).left, 61, At(C().setTime).right, 76));
}

TEST_F(IvraPanel, TheUsersNamesStandUprightOverThePaneList)
{
    for (uint32_t slot = 0; slot < 3; ++slot) {
        auto user = std::make_unique<CRemoteUser>();
        user->SetName("WWWWWW");
        ivra->SetUser(slot, std::move(user));
    }
    // Counts bright pixels in the strip from 100 to 180, directly above the list. The colour is
    // compared as one number, so the red byte decides unless it is exactly 0xC0.
    const auto whiteIn = [this](int left, int right) {
        int white = 0;
        for (int x = left; x < right; ++x)
            for (int y = 100; y < 180; ++y)
                white += (Pixel(x, y) & 0xFFFFFFu) > 0xC0C0C0u ? 1 : 0;
        return white;
    };
    P().DrawBackground(R(0, 0, 840, 700));
    const int right = At(C().panes).right;
    // The names fill the 42 columns up to the right edge of the list. The 18 columns further left
    // and the 15 beyond the edge must stay free, so text that lies flat or is shifted would be
    // caught.
    EXPECT_GT(whiteIn(right - 42, right), 0);
    EXPECT_EQ(whiteIn(right - 60, right - 42), 0);
    EXPECT_EQ(whiteIn(right, right + 15), 0);

    // Thirty panes are more than the list can show at once, which gives it a scroll bar.
    for (int i = 0; i < 30; ++i)
        ivra->AddPage(3);
    P().UpdateLockButton();
    P().DrawBackground(R(0, 0, 840, 700));
    // The same 42 columns, moved 15 to the left: from 57 to 15 before the edge.
    EXPECT_GT(whiteIn(right - 57, right - 15), 0) << "moved left of the scroll bar";
    EXPECT_EQ(whiteIn(right - 14, right), 0);
}

TEST_F(IvraPanel, CaptionsOnlyForTheShownPaneTypeAndView)
{
    Captions captions = PaintAll();
    // With no pane there is still the heading of the list, but none of the captions that belong to
    // an editor.
    EXPECT_TRUE(Painted(captions, "Panes"));
    EXPECT_FALSE(Painted(captions, "Gains Available"));
    EXPECT_FALSE(Painted(captions, "Users"));
    ivra->AddPage(4);
    captions = PaintAll();
    EXPECT_TRUE(Painted(captions, "Gains Available"));
    EXPECT_TRUE(Painted(captions, "Pane Colour"));
    EXPECT_FALSE(Painted(captions, "Recall Presets"));
    EXPECT_FALSE(Painted(captions, "IP Command"));

    // Repainting only the display offset still draws its dark box.
    const CRectangle offset = At(C().displayOffset);
    // Paints the box green first, so that a repaint that skips it leaves a visible trace.
    P().GetGraphics()->FillRectangle(CBrush(0xFF00FF00u), ToRectF(offset));
    P().DrawBackground(offset);
    EXPECT_LT(Pixel(offset.left + 5, offset.top + 7) & 0xFF, 0x60u);
    // Pure green has a blue byte of 0 and would pass the check above. Green equal to blue rules it
    // out, as 0xFF is not 0.
    EXPECT_EQ((Pixel(offset.left + 5, offset.top + 7) >> 8) & 0xFF, (Pixel(offset.left + 5, offset.top + 7) & 0xFF));

    // The day captions belong to the editor of the timed preset, which shows only while the preset
    // is enabled.
    ivra->TimedPreset(0).schedule[0] |= 1;
    Click(C().timedTab);
    captions = PaintAll();
    EXPECT_FALSE(Painted(captions, "Gains Available"));
    const char* days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    for (int d = 0; d < 7; ++d) {
        const auto found = std::find_if(captions.begin(), captions.end(),
                                        [&](const auto& c) { return c.second == days[d]; });
        ASSERT_NE(found, captions.end()) << days[d];
        const CRectangle box = At(C().days[static_cast<std::size_t>(d)]);
        // The caption is 10 wider than the box on both sides and ends 2 above it, which centres
        // the text over the box.
        EXPECT_EQ(found->first, R(box.left - 10, box.top - 12, box.right + 10, box.top - 2)) << days[d];
    }
    Click(C().settingsTab);
    captions = PaintAll();
    EXPECT_TRUE(Painted(captions, "Users"));
    EXPECT_TRUE(Painted(captions, "Bezel Off Timeout (seconds)"));
    EXPECT_FALSE(Painted(captions, "Mon"));
}

TEST_F(IvraPanel, EachAddButtonOfASourcePaneTakesItsOwnCandidate)
{
    ivra->AddPage(35);
    auto* pane = static_cast<CIvraSourceSelectItemData*>(ivra->GetSelectedPane());
    pane->outputs = {Entry(offer->GetMac(), 0)};
    // One output and one empty state, so both lists have a candidate and a mix-up of the two
    // buttons would show.
    pane->states.assign(1, CSourceSelectGroup{});
    P().RefillSourceSelectLists();
    ASSERT_FALSE(C().availableOutputs->GetEntries().empty());
    ASSERT_FALSE(C().availableSources->GetEntries().empty());
    // Sends real mouse events and not a direct write as Click does, so the button itself decides
    // what to write. The point 3 pixels inside the corner lies on the button.
    const auto press = [this](CBaseControl* button) {
        const CRectangle r = At(button);
        std::vector<CRectangle> rects;
        P().OnMouseEvent(MouseLeftDown, {r.left + 3, r.top + 3}, 0, rects, 0);
        P().OnMouseEvent(MouseLeftUp, {r.left + 3, r.top + 3}, 0, rects, 0);
        window.Pump();
    };
    // The source goes into the state and the outputs stay at one; the second press does the
    // reverse.
    press(C().addSource);
    EXPECT_EQ(pane->outputs.size(), 1u);
    ASSERT_EQ(pane->states[0].entries.size(), 1u);
    EXPECT_EQ(pane->states[0].entries[0].source, 1);
    press(C().addOutput);
    EXPECT_EQ(pane->outputs.size(), 2u);
    EXPECT_EQ(pane->states[0].entries.size(), 1u);
}

TEST(IvraPanelLogo, AMissingPictureGivesALogoOfNoHeight)
{
    // The logo is scaled to a width of 100: 224 * 100 / 400 = 56, the height of the logo in the
    // layout test.
    EXPECT_EQ(CIvraControlPanel::LogoHeight(400, 224), 56);
    EXPECT_EQ(CIvraControlPanel::LogoHeight(0, 0), 0);
    // A width of 0 has to be caught even with a valid height, since the scaling divides by the
    // width.
    EXPECT_EQ(CIvraControlPanel::LogoHeight(0, 224), 0);
}
