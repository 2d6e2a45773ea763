/*
 * Tests the panel that edits a remote file: its users, its pages, the buttons on a page and the
 * presets a button recalls. The panel, the file and the selection are all reached through one
 * core, so a click on the panel and a direct change to the file act on the same data. A typical
 * test fills the file, renders the panel, clicks the centre of a control or row, and then reads
 * the file, the selection or the pixels. A derived fixture shows the panel in a view for in-place
 * text edits.
 */
#include <memory>
#include <string>
#include <vector>

#include "controls/ButtonControl.h"
#include "controls/ComboBoxControl.h"
#include "core/codec/RemoteFileBasicPage.h"
#include "core/codec/RemoteIPCommandItemData.h"
#include "core/codec/RemotePresetRecallItemData.h"
#include "devices/remotes/DevicePresetListControl.h"
#include "devices/remotes/RemoteBasicPageListControl.h"
#include "devices/remotes/RemoteFileConfigPanel.h"
#include "devices/remotes/RemotePageListControl.h"
#include "devices/remotes/UserListControl.h"
#include "tests/remotes/RemoteListFixture.h"

namespace {

constexpr int kWidth = 840;
constexpr int kHeight = 700;

CFamilyRegistry PanelRegistry()
{
    CFamilyRegistry registry;
    RegisterRemoteFilePanel(registry);
    // The matrix and 16-output families take the file, the Selva family not.
    for (int type : {DeviceType::Selva, DeviceType::Mirta, DeviceType::Quenta})
        CTestDevice::Register(registry, type);
    return registry;
}

class RemoteFilePanelTest : public GuiTest
{
protected:
    RemoteFilePanelTest()
    {
        SetScreenDpi(96);
        core->SetMainWindow(&window);
    }
    // This body runs before the members are destroyed, so the core lets go of the window while
    // both still exist.
    ~RemoteFilePanelTest() override { core->SetMainWindow(nullptr); }

    CRemoteFileConfigPanel& Panel() { return *dynamic_cast<CRemoteFileConfigPanel*>(core->GetRemoteFileConfigPanel()); }
    CRemoteFile& File() { return core->GetRemoteFile(); }
    // Builds the surface at the fixed test size. Pixel reads the picture as it was last built, so
    // a change shows up there only after another call.
    void Render() { Panel().RebuildSurface(kWidth, kHeight); }
    uint32_t Pixel(int x, int y) { return Panel().GetSurface()->GetPixel(x, y); }
    // Sends press and release at the same point straight to the panel, which finds the control
    // under it from the position.
    void Click(CPointValue at)
    {
        std::vector<CRectangle> rects;
        Panel().OnMouseEvent(MouseLeftDown, at, 0, rects, 0);
        Panel().OnMouseEvent(MouseLeftUp, at, 0, rects, 0);
    }
    // Aims at the button's current rectangle, so the panel has to be laid out before this is
    // called.
    void Press(CRemoteFileConfigPanel::EButton button) { Click(Centre(Panel().GetButton(button).GetBoundingRect())); }
    // The reference is taken before the pointer is moved into the file. From then on the file owns
    // the page, and the reference holds only as long as the page stays there. AddRecall hands its
    // item to the page in the same way.
    CRemoteFileBasicPage& AddPage(const std::string& name, uint32_t mask = 0)
    {
        auto page = std::make_unique<CRemoteFileBasicPage>();
        page->SetName(name);
        page->SetUserMask(mask);
        CRemoteFileBasicPage& ref = *page;
        File().AppendPage(std::move(page));
        return ref;
    }
    CRemotePresetRecallItemData& AddRecall(CRemoteFileBasicPage& page, const std::string& name = "Recall")
    {
        auto item = std::make_unique<CRemotePresetRecallItemData>();
        item->SetName(name);
        CRemotePresetRecallItemData& ref = *item;
        page.AppendItem(std::move(item));
        return ref;
    }
    // Marks the given slots as used before the core takes ownership of the device; the slots count
    // from 0.
    CSelvaDevice& AddSelva(int32_t id, const std::string& name, const CMacAddress& mac, std::vector<int> presets)
    {
        auto device = std::make_unique<CSelvaDevice>(core.get(), 301, id, name, mac);
        for (int slot : presets)
            device->SetPresetUsed(slot, true);
        CSelvaDevice& ref = *device;
        core->AppendDevice(std::move(device));
        return ref;
    }
    CTestDevice& AddTestDevice(int32_t id, int type, const CMacAddress& mac)
    {
        auto device = std::make_unique<CTestDevice>(core.get(), 301, id, "Matrix " + std::to_string(id), mac);
        // Set before the device joins the core, so nothing that happens on joining sees the type
        // left by the constructor.
        device->deviceType = type;
        CTestDevice& ref = *device;
        core->AppendDevice(std::move(device));
        return ref;
    }

    // Members are built in this order and destroyed in reverse: the registry has to exist before
    // the core that is constructed with it, and the window outlives the core.
    CFamilyRegistry registry = PanelRegistry();
    CViewMainWindow window;
    std::unique_ptr<CCore> core = std::make_unique<CCore>(registry);
};

} // namespace

TEST_F(RemoteFilePanelTest, ControlsComeInTheirOrderWithTheirAddressesAndSizes)
{
    EXPECT_EQ(Panel().GetPanelName(), "Remote File Config Panel");
    struct Row {
        int32_t parameter;
        int width, height;
    };
    const Row rows[] = {{37, 100, 30}, {38, 120, 15}, {39, 300, 100}, {40, 20, 20},  {41, 20, 20},
                        {48, 300, 100}, {49, 20, 20},  {50, 20, 20},   {51, 300, 100}, {52, 20, 20},
                        {53, 20, 20},  {61, 150, 150}, {62, 150, 350}, {63, 60, 24},  {64, 60, 24}};
    const auto& controls = Panel().GetControlList();
    // The loop reads rows by the index of the control, so a longer control list would run past the
    // end of the table.
    ASSERT_EQ(controls.size(), std::size(rows));
    for (size_t i = 0; i < controls.size(); ++i) {
        // -2 stands where a device's id would be, as these controls edit the remote file and not a
        // device.
        EXPECT_EQ(controls[i]->GetAddress(), CParameterAddress(-2, 0, 0, rows[i].parameter, 0, 0)) << i;
        EXPECT_EQ(controls[i]->GetBoundingRect().Width(), rows[i].width) << rows[i].parameter;
        EXPECT_EQ(controls[i]->GetBoundingRect().Height(), rows[i].height) << rows[i].parameter;
    }
    EXPECT_EQ(Panel().GetButton(CRemoteFileConfigPanel::kStore).GetText(), "Store Remote File");
}

TEST_F(RemoteFilePanelTest, TheLayoutPutsEveryControlInItsPlace)
{
    // The button list shows only with a page selected, and the preset lists only with a recall
    // button selected, so the file needs both for the full layout.
    AddRecall(AddPage("Lobby"));
    Render();
    CRemoteFileConfigPanel& p = Panel();
    EXPECT_EQ(p.GetButton(CRemoteFileConfigPanel::kStore).GetBoundingRect(), CRectangle(690, 50, 790, 80));
    EXPECT_EQ(p.GetTargetCombo().GetBoundingRect(), CRectangle(520, 50, 640, 65));
    EXPECT_EQ(p.GetUserList().GetBoundingRect(), CRectangle(50, 100, 350, 200));
    EXPECT_EQ(p.GetPageList().GetBoundingRect(), CRectangle(50, 250, 350, 350));
    EXPECT_EQ(p.GetButtonList().GetBoundingRect(), CRectangle(50, 400, 350, 500));
    EXPECT_EQ(p.GetButton(CRemoteFileConfigPanel::kAddUser).GetBoundingRect(), CRectangle(120, 65, 140, 85));
    EXPECT_EQ(p.GetButton(CRemoteFileConfigPanel::kDeleteUser).GetBoundingRect(), CRectangle(145, 65, 165, 85));
    EXPECT_EQ(p.GetButton(CRemoteFileConfigPanel::kAddItem).GetBoundingRect(), CRectangle(120, 365, 140, 385));
    // The layout also resizes the two preset lists: created as 150 by 150 and 150 by 350, they
    // come out as 415 by 150 and 415 by 371.
    EXPECT_EQ(p.GetRecalledList().GetBoundingRect(), CRectangle(370, 90, 785, 240));
    EXPECT_EQ(p.GetButton(CRemoteFileConfigPanel::kAddPreset).GetBoundingRect(), CRectangle(512, 245, 572, 269));
    EXPECT_EQ(p.GetButton(CRemoteFileConfigPanel::kRemovePreset).GetBoundingRect(), CRectangle(582, 245, 642, 269));
    EXPECT_EQ(p.GetAvailableList().GetBoundingRect(), CRectangle(370, 274, 785, 645));
}

TEST_F(RemoteFilePanelTest, RefreshListsTheTargetsAndShowsTheGroupsThePageAndItemAsk)
{
    AddTestDevice(1, DeviceType::Mirta, Mac(1));
    AddTestDevice(2, DeviceType::Mirta, CMacAddress()); // never online
    AddTestDevice(3, DeviceType::Quenta, Mac(3));
    AddTestDevice(4, DeviceType::Selva, Mac(4));
    Render();
    CRemoteFileConfigPanel& p = Panel();
    // Of the four devices, 2 has an empty MAC address and 4 is of a type that does not take the
    // file. Devices 1 and 3 remain, so row 1 of the combo is device 3.
    EXPECT_EQ(p.GetTargetCombo().GetItemCount(), 2u);
    // The first target's id is its value: choosing it makes it the target.
    CComboBoxControl& combo = p.GetTargetCombo();
    // The first click opens the drop-down; the pointer then moves onto row 1 before the second
    // click chooses it.
    Click(Centre(combo.GetBoundingRect()));
    std::vector<CRectangle> rects;
    Panel().OnMouseEvent(MouseMove, Centre(combo.GetDropRowRect(1)), 0, rects, 0);
    Click(Centre(combo.GetDropRowRect(1)));
    EXPECT_EQ(core->GetRemoteFileTarget(), 3);
    EXPECT_FALSE(p.GetButtonList().IsVisible());
    EXPECT_FALSE(p.GetRecalledList().IsVisible());
    EXPECT_TRUE(p.GetUserList().IsVisible());
    EXPECT_TRUE(p.GetPageList().IsVisible());

    CRemoteFileBasicPage& page = AddPage("Lobby");
    // The IP command is item 0, so the preset lists stay hidden until item 1, the recall, is
    // selected.
    page.AppendItem(std::make_unique<CRemoteIPCommandItemData>());
    AddRecall(page);
    p.Refresh();
    EXPECT_TRUE(p.GetButtonList().IsVisible());
    EXPECT_TRUE(p.GetButton(CRemoteFileConfigPanel::kAddItem).IsVisible());
    EXPECT_FALSE(p.GetAvailableList().IsVisible());
    core->SetSelectedPageItem(1);
    p.Refresh();
    EXPECT_TRUE(p.GetAvailableList().IsVisible());
    EXPECT_TRUE(p.GetButton(CRemoteFileConfigPanel::kRemovePreset).IsVisible());
    // Only page 0 exists. A selection past the end must hide the button group and the preset
    // group, not show those of the old page.
    core->SetSelectedRemotePage(1);
    p.Refresh();
    EXPECT_FALSE(p.GetButtonList().IsVisible());
    EXPECT_FALSE(p.GetAvailableList().IsVisible());
}

TEST_F(RemoteFilePanelTest, UsersAndPagesAreAddedAndDeletedThroughTheButtons)
{
    Render();
    // Eleven presses for ten places: the last one adds no user and brings up the single message
    // box.
    for (int i = 0; i < 11; ++i)
        Press(CRemoteFileConfigPanel::kAddUser);
    EXPECT_EQ(File().GetUserCount(), 10);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Maximum number of remote file users = 10");
    while (File().GetUserCount() > 3)
        File().RemoveUser(File().GetUserCount() - 1);

    for (int i = 0; i < 3; ++i)
        Press(CRemoteFileConfigPanel::kAddPage);
    ASSERT_EQ(File().GetPageCount(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(File().GetPage(i)->GetName(), "Page " + std::to_string(i + 1));

    // User 1 of three goes: the bits of users 0 and 2 are left, in order.
    File().GetPage(0)->SetUserMask(0x5);
    Render();
    Click(Centre(Panel().GetUserList().GetRowRect(1)));
    EXPECT_EQ(core->GetSelectedRemoteUser(), 1);
    Press(CRemoteFileConfigPanel::kDeleteUser);
    EXPECT_EQ(File().GetUserCount(), 2);
    EXPECT_EQ(File().GetPage(0)->GetUserMask(), 0x3u);
}

TEST_F(RemoteFilePanelTest, APageTakesTwentyButtons)
{
    CRemoteFileBasicPage& page = AddPage("Lobby");
    for (int i = 0; i < 20; ++i)
        AddRecall(page);
    Render();
    // The answer is set before the press, so an attempt that got as far as the menu would find one
    // waiting.
    window.menuAnswer = 35056;
    Press(CRemoteFileConfigPanel::kAddItem);
    EXPECT_EQ(page.GetItemCount(), 20);
    ASSERT_EQ(window.boxes.size(), 1u);
    EXPECT_EQ(window.boxes[0].text, "Maximum number of controls on a page is 20");
}

TEST_F(RemoteFilePanelTest, ADeviceWithAPresetInTheButtonOffersNoneUntilItIsRemoved)
{
    CSelvaDevice& stage = AddSelva(1, "Stage", Mac(1), {0, 3, 7});
    // Foyer has an empty MAC address, which keeps a device out of the target combo, yet its preset
    // is still offered here.
    AddSelva(2, "Foyer", CMacAddress(), {1});
    CRemotePresetRecallItemData& recall = AddRecall(AddPage("Lobby"));
    recall.GetEntries().push_back({stage.GetMac(), 3, 1});
    Render();
    CRemoteFileConfigPanel& p = Panel();
    ASSERT_EQ(p.GetRecalledList().GetItemCount(), 1);
    // One Stage preset in the button hides all three of Stage's, which leaves Foyer's one. Once
    // the entry is removed, 3 + 1 = 4 are offered.
    ASSERT_EQ(p.GetAvailableList().GetItemCount(), 1);
    EXPECT_EQ(p.GetAvailableList().GetEntries()[0].deviceId, 2);

    Press(CRemoteFileConfigPanel::kRemovePreset);
    EXPECT_TRUE(recall.GetEntries().empty());
    EXPECT_EQ(p.GetAvailableList().GetItemCount(), 4);

    // The second offered preset joins the button.
    Click(Centre(p.GetAvailableList().GetRowRect(1)));
    Press(CRemoteFileConfigPanel::kAddPreset);
    ASSERT_EQ(recall.GetEntries().size(), 1u);
    // Row 1 was the second of Stage's used slots 0, 3 and 7, so slot 3 is back in the button and
    // Stage's presets are hidden again.
    EXPECT_EQ(recall.GetEntries()[0], (CRemotePresetEntry{stage.GetMac(), 3, 1}));
    EXPECT_EQ(p.GetAvailableList().GetItemCount(), 1);
}

TEST_F(RemoteFilePanelTest, TheThirdButtonIsLitAfterTheNextPaintAndShowsItsPresets)
{
    CRemoteFileBasicPage& page = AddPage("Lobby");
    page.AppendItem(std::make_unique<CRemoteIPCommandItemData>());
    page.AppendItem(std::make_unique<CRemoteIPCommandItemData>());
    AddRecall(page, "Evening");
    Render();
    CRemoteBasicPageListControl& buttons = Panel().GetButtonList();
    // Row texts count from 1 while rows and the selection count from 0, so row 2 reads "3.".
    EXPECT_EQ(buttons.GetItemText(2), "3. Evening");
    Click(Centre(buttons.GetRowRect(2)));
    EXPECT_EQ(core->GetSelectedPageItem(), 2);
    // The click has changed the selection but not the picture, so the surface is built again
    // before it is sampled.
    Render();
    // Samples the same spot in each row, 20 left of the right edge and 2 below the top, so that a
    // selected and an unselected row can be compared.
    const auto lit = [&](int row) {
        const CRectangle r = buttons.GetRowRect(row);
        return Pixel(r.right - 20, r.top + 2);
    };
    // The panel's opaque selection colour.
    EXPECT_EQ(lit(2), 0xFF2B2B2Bu);
    EXPECT_NE(lit(0), 0xFF2B2B2Bu);
    EXPECT_TRUE(Panel().GetRecalledList().IsVisible());
}

TEST_F(RemoteFilePanelTest, TheBackgroundIsAGradientUnderTheCaptions)
{
    Render();
    // The shade runs from dark at the top to light in the middle and back to dark. Column 10 is
    // left of the controls, which start at 50, and the tolerance of 3 allows for sampling just
    // inside the ends.
    EXPECT_TRUE(Near(Pixel(10, 1), 0xFF282828u, 3));
    EXPECT_TRUE(Near(Pixel(10, kHeight / 2), 0xFF505050u, 3));
    EXPECT_TRUE(Near(Pixel(10, kHeight - 2), 0xFF282828u, 3));
    // Counts pixels with all three channels above 200. The background reaches only about 0x50, or
    // 80, so it adds nothing and what is counted is caption text.
    const auto whiteIn = [&](const CRectangle& r) {
        int white = 0;
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                white += Red(Pixel(x, y)) > 200 && Green(Pixel(x, y)) > 200 && Blue(Pixel(x, y)) > 200;
        return white;
    };
    EXPECT_GT(whiteIn(CRectangle(50, 20, 250, 40)), 20);  // the title
    EXPECT_GT(whiteIn(CRectangle(50, 60, 115, 90)), 10);   // "Users"
    EXPECT_GT(whiteIn(CRectangle(50, 90, 200, 100)), 5);   // "Username"
    EXPECT_GT(whiteIn(CRectangle(200, 90, 350, 100)), 2);  // "PIN"
    EXPECT_GT(whiteIn(CRectangle(50, 210, 115, 240)), 10); // "Pages"
    EXPECT_EQ(whiteIn(CRectangle(50, 360, 115, 390)), 0);  // no caption over the buttons
}

namespace {

// The panel in the view that hosts its in-place edits.
class RemoteFilePanelEditTest : public RemoteFilePanelTest
{
protected:
    // The test on this fixture does not call Render: the view is shown at the panel's size and its
    // events are processed before the first double click. If the window cannot be shown, the fatal
    // assertion keeps the test body from running.
    void SetUp() override
    {
        view.SetPanel(&Panel());
        ASSERT_TRUE(hostdriver::ShowWindow(view.GetWindow(), kWidth, kHeight));
        hostdriver::ProcessEvents(&view.GetWindow());
    }
    // Runs before the destructors, so the view lets go of the panel while the core that provides
    // it is still alive.
    void TearDown() override { view.SetPanel(nullptr); }
    // Processes the window's events afterwards, so that the editor the double click opens is there
    // for the next step.
    void DoubleClick(CPointValue at)
    {
        std::vector<CRectangle> rects;
        Panel().OnMouseEvent(MouseLeftDoubleClick, at, 0, rects, 0);
        Panel().OnMouseEvent(MouseLeftUp, at, 0, rects, 0);
        hostdriver::ProcessEvents(&view.GetWindow());
    }

    CMainView view;
};

} // namespace

TEST_F(RemoteFilePanelEditTest, AUsersNameAndPinAreEditedInPlaceAndAShortPinKeepsItsNumber)
{
    File().AppendUser(std::make_unique<CRemoteUser>("Anna"));
    File().AppendUser(std::make_unique<CRemoteUser>("Ben"));
    // The PIN is kept as a number and edited as six digits, so 1234 appears as 001234. Confirming
    // it unchanged has to give 1234 back.
    File().GetUser(1)->SetUserCode(1234);
    core->SetSelectedRemoteUser(1);
    CUserListControl& users = Panel().GetUserList();
    DoubleClick(Centre(users.GetPinHalfRect(1)));
    EXPECT_EQ(hostdriver::FindEdit(view.GetWindow(), kEditorId).text, L"001234");
    hostdriver::Key(view.GetWindow(), VK_RETURN);
    hostdriver::ProcessEvents(&view.GetWindow());
    EXPECT_EQ(File().GetUser(1)->GetUserCode(), 1234u);

    DoubleClick(Centre(users.GetNameHalfRect(1)));
    // The expected name is "Bo", not "BenBo": typing replaces the old text instead of adding to
    // it.
    hostdriver::Type(view.GetWindow(), "Bo");
    hostdriver::Key(view.GetWindow(), VK_RETURN);
    hostdriver::ProcessEvents(&view.GetWindow());
    EXPECT_EQ(File().GetUser(1)->GetName(), "Bo");
    EXPECT_EQ(File().GetUser(0)->GetName(), "Anna");
}
