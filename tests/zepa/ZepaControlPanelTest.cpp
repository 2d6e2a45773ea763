// The first wall panel's drawn panel, headless: its groups, lists, layout
// and the painting between its controls.
#include "tests/zepa/ZepaCommandsFixture.h"

#include "core/codec/ByteOrder.h"
#include "tests/support/FirmwareImage.h"

#include "controls/ButtonControl.h"
#include "controls/CheckBoxControl.h"
#include "controls/ComboBoxControl.h"
#include "controls/ImageControl.h"
#include "controls/TextControl.h"
#include "core/codec/DrawingHelpers.h"
#include "devices/remotes/DeviceMuteListControl.h"
#include "devices/remotes/SourceSelectListControl.h"
#include "devices/remotes/ZepaPageListControl.h"
#include "platform/Graphics.h"
#include "platform/InputCodes.h"
#include "platform/Surface.h"

namespace {

using Rects = std::vector<std::tuple<const char*, CBaseControl*, CRectangle>>;

CRectangle R(int l, int t, int r, int b)
{
    return CRectangle(l, t, r, b);
}

// The constructor lays the panel out at 840 x 700, the size the coordinates below refer to unless
// a test calls LayOut again. Pixel reads the panel's own surface, so it sees whatever the last
// draw call left there.
class ZepaPanel : public ZepaCommandsFixture
{
protected:
    ZepaPanel() { LayOut(840, 700); }
    // Surface and controls get the same size here, so a rectangle taken from a control can be used
    // directly as a pixel position on the surface.
    void LayOut(int width, int height)
    {
        ZPanel().RebuildSurface(width, height);
        ZPanel().OnSize(CRectangle(0, 0, width, height));
    }
    uint32_t Pixel(int x, int y) { return ZPanel().GetSurface()->GetPixel(x, y); }
    CRectangle At(CBaseControl* control) { return control->GetBoundingRect(); }
    // Gives true when no control of the group is hidden. A group without controls would count as
    // shown too.
    bool Shown(int group)
    {
        bool all = true;
        for (CBaseControl* control : ZPanel().GetGroup(group))
            all = all && control->IsVisible();
        return all;
    }
};

} // namespace

TEST_F(ZepaPanel, TheLayoutAtTheContentSize)
{
    const auto& c = C();
    // The outer margin is 6 px, so rectangles that reach the edge end at 834 = 840 - 6 and 694 =
    // 700 - 6. Rectangles of different groups overlap, such as the page presets down to 280 and
    // the page gains from 230. That works because the groups take turns in the same area.
    const Rects expected = {
        {"logo", c.logo, R(6, 6, 106, 62)},
        {"name", c.name, R(111, 6, 779, 31)},
        {"ID", c.identify, R(784, 6, 834, 26)},
        {"Set Bitmap", c.picture, R(714, 42, 834, 62)},
        {"upgrade", c.upgrade, R(714, 67, 834, 87)},
        {"lock", c.lock, R(714, 92, 834, 112)},
        {"pages", c.pages, R(11, 110, 311, 460)},
        {"+", c.addPage, R(81, 85, 101, 105)},
        {"-", c.deletePage, R(106, 85, 126, 105)},
        {"screensaver", c.screensaver, R(11, 465, 61, 480)},
        {"display off", c.displayOff, R(11, 485, 61, 500)},
        {"page presets", c.pagePresets, R(316, 130, 834, 280)},
        {"available presets", c.availablePresets, R(316, 314, 834, 694)},
        {"page gains", c.pageGains, R(316, 230, 834, 330)},
        {"available gains", c.availableGains, R(316, 364, 834, 694)},
        {"page mutes", c.pageMutes, R(316, 150, 834, 250)},
        {"available mutes", c.availableMutes, R(316, 284, 834, 694)},
        {"outputs", c.outputs, R(316, 150, 550, 250)},
        {"available outputs", c.availableOutputs, R(600, 150, 834, 250)},
        {"states", c.states, R(316, 280, 466, 380)},
        {"state sources", c.stateSources, R(316, 400, 834, 480)},
        {"available sources", c.availableSources, R(316, 514, 834, 694)},
    };
    for (const auto& [name, control, rect] : expected)
        EXPECT_EQ(At(control), rect) << name;
    // For these controls just the left and top corner is fixed by the test; their width and height
    // are left open.
    const struct {
        const char* name;
        CBaseControl* control;
        int left, top;
    } corners[] = {
        {"minimum", c.minimumGain, 386, 140},   {"maximum", c.maximumGain, 506, 140},
        {"increment", c.increment, 626, 140},   {"offset", c.displayOffset, 766, 140},
        {"percentage", c.percentage, 331, 165}, {"mutes", c.minimumMutes, 331, 190},
        {"<<", c.addOutput, 555, 175},          {">>", c.removeOutput, 555, 205},
        {"state +", c.addState, 471, 305},      {"state -", c.removeState, 471, 335},
    };
    for (const auto& corner : corners) {
        EXPECT_EQ(At(corner.control).left, corner.left) << corner.name;
        EXPECT_EQ(At(corner.control).top, corner.top) << corner.name;
    }
    // The add buttons end at 570 and the remove buttons start at 580, which leaves 10 px around
    // 575, the middle of the editor column: (316 + 834) / 2 = 575.
    for (CBaseControl* add : {c.addPreset, c.addGain, c.addMute, c.addSource})
        EXPECT_EQ(At(add).right, 570);
    for (CBaseControl* remove : {c.removePreset, c.removeGain, c.removeMute, c.removeSource})
        EXPECT_EQ(At(remove).left, 580);
    EXPECT_EQ(At(c.addPreset).top, 285);
    EXPECT_EQ(At(c.addGain).top, 335);
    EXPECT_EQ(At(c.addMute).top, 255);
    EXPECT_EQ(At(c.addSource).top, 485);
    EXPECT_FALSE(c.upgrade->IsVisible()) << "no firmware update";
}

TEST_F(ZepaPanel, AWiderPanelStretchesTheEditorsATallerOneOnlyTheAvailableLists)
{
    const auto& c = C();
    // 200 px more width moves the right edges by 200, such as the name from 779 to 979, while the
    // page list on the left keeps its size.
    LayOut(1040, 700);
    EXPECT_EQ(At(c.name).right, 979);
    EXPECT_EQ(At(c.pages), R(11, 110, 311, 460));
    EXPECT_EQ(At(c.pagePresets), R(316, 130, 1034, 280));
    EXPECT_EQ(At(c.pageGains).right, 1034);
    // The two output lists share the column with 50 px between them for the << and >> buttons. The
    // column is 1034 - 316 = 718 wide, so a list gets (718 - 50) / 2 = 334: 316 to 650 and 700 to
    // 1034.
    EXPECT_EQ(At(c.outputs), R(316, 150, 650, 250));
    EXPECT_EQ(At(c.availableOutputs), R(700, 150, 1034, 250));
    // The width goes back to 840 first, so whatever differs from the first layout comes from the
    // height alone. The available lists then end at 900 - 6 = 894.
    LayOut(840, 900);
    EXPECT_EQ(At(c.pagePresets), R(316, 130, 834, 280));
    // A braced list in a range-for needs one element type. These lists are of different control
    // classes, so they are cast to their common base.
    for (CBaseControl* available : {static_cast<CBaseControl*>(c.availablePresets), static_cast<CBaseControl*>(c.availableGains),
                                    static_cast<CBaseControl*>(c.availableMutes), static_cast<CBaseControl*>(c.availableSources)})
        EXPECT_EQ(At(available).bottom, 894);
    EXPECT_EQ(At(c.stateSources), R(316, 400, 834, 480));
}

TEST_F(ZepaPanel, OnlyTheCurrentPagesGroupShows)
{
    // No page has been added yet, so no group may show, while the controls that don't depend on a
    // page, such as the page list, stay visible.
    ZPanel().UpdateView();
    EXPECT_EQ(ZPanel().GetVisibleGroup(), CZepaControlPanel::kNoGroup);
    for (int g = 0; g < CZepaControlPanel::kGroupCount; ++g)
        for (CBaseControl* control : ZPanel().GetGroup(g))
            EXPECT_FALSE(control->IsVisible());
    EXPECT_TRUE(C().pages->IsVisible());
    EXPECT_TRUE(C().screensaver->IsVisible());

    const struct {
        uint32_t kind;
        int group;
    } cases[] = {{3, CZepaControlPanel::kPresetGroup}, {4, CZepaControlPanel::kGainGroup},
                 {5, CZepaControlPanel::kRoutingGroup}, {35, CZepaControlPanel::kSourceGroup}};
    // An added page becomes the current one at once: the visible group follows AddPage without a
    // separate selection.
    for (const auto& c : cases) {
        zepa->AddPage(c.kind);
        EXPECT_EQ(ZPanel().GetVisibleGroup(), c.group) << c.kind;
        EXPECT_TRUE(Shown(c.group));
    }
    // The loop ends with the source group showing. After this call the percentage, mutes and
    // increment controls are visible, and the page's mute list still is not.
    Set(9, 1);
    EXPECT_TRUE(C().percentage->IsVisible());
    EXPECT_TRUE(C().minimumMutes->IsVisible());
    EXPECT_TRUE(C().increment->IsVisible());
    EXPECT_FALSE(C().pageMutes->IsVisible());
}

TEST_F(ZepaPanel, AvailableListsLeaveOutWhatThePageHolds)
{
    zepa->AddPage(3);
    ASSERT_EQ(C().availablePresets->GetEntries().size(), 3u);
    // One preset moves to the page, yet the available list falls from three entries to none,
    // because the list is filtered by device and not by single preset. Taking the entry off the
    // page again brings all three back.
    Press(14);
    EXPECT_EQ(C().pagePresets->GetEntries().size(), 1u);
    EXPECT_TRUE(C().availablePresets->GetEntries().empty()) << "one preset per device";
    Press(15);
    EXPECT_EQ(C().availablePresets->GetEntries().size(), 3u);

    zepa->AddPage(4);
    ASSERT_EQ(C().availableGains->GetEntries().size(), 3u);
    // Gains are filtered one by one, so adding one leaves two of three. The check below takes the
    // entry from the page itself and doesn't depend on which one was added.
    Press(18);
    EXPECT_EQ(C().availableGains->GetEntries().size(), 2u);
    EXPECT_FALSE(C().availableGains->ContainsEntry(C().pageGains->GetEntries()[0]));

    zepa->AddPage(35);
    // The page of kind 35 was just added and has no state that could take a source, so its
    // available list is empty.
    Press(38);
    EXPECT_TRUE(C().availableSources->GetEntries().empty()) << "no states";
}

TEST_F(ZepaPanel, TheNameTheLockCaptionAndTheRightClickMenu)
{
    EXPECT_EQ(ZPanel().GetPanelName(), "Vell Audio Nilo - Panel");
    // A lock word other than zero is enough to turn the button's caption to unlocking, once
    // UpdateView has run.
    zepa->Info().SetLockWord(0x1234);
    ZPanel().UpdateView();
    EXPECT_EQ(C().lock->GetText(), "Unlock Device");

    std::vector<CRectangle> rects;
    // The point lies inside the rectangle of the available lists, but they are hidden while there
    // is no page, so the click reaches the panel itself.
    ZPanel().OnMouseEvent(MouseRightDown, {700, 600}, 0, rects, 0);
    ASSERT_EQ(window.menus.size(), 1u);
    EXPECT_EQ(window.menus[0].size(), 1u) << "nothing to paste";
    // The answer stays set for both clicks that follow. The second click copies the device, and
    // the third one's menu, at index 2, is the first to be built with something to paste, so it
    // has two items.
    window.menuAnswer = CZepaControlPanel::kCopyItem;
    ZPanel().OnMouseEvent(MouseRightDown, {700, 600}, 0, rects, 0);
    ZPanel().OnMouseEvent(MouseRightDown, {700, 600}, 0, rects, 0);
    ASSERT_EQ(window.menus.size(), 3u);
    ASSERT_EQ(window.menus[2].size(), 2u);
    EXPECT_EQ(window.menus[2][1].text, "Paste Device");
}

TEST_F(ZepaPanel, ThePaintingBetweenTheControls)
{
    ZPanel().DrawBackground(R(0, 0, 840, 700));
    EXPECT_EQ(Pixel(420, 600), 0xFF606060u) << "the ground";
    // This point lies in the left margin, outside the controls. It must not be red before the
    // mute, or the check after it would prove nothing.
    EXPECT_NE(Pixel(3, 350), 0xFFFF0000u);
    core->SetGlobalMute(1);
    ZPanel().DrawBackground(R(0, 0, 840, 700));
    EXPECT_EQ(Pixel(3, 350), 0xFFFF0000u);
    EXPECT_EQ(Pixel(500, 696), 0xFFFF0000u);
    // The mute is taken back before the next drawing, so the red border plays no part in the
    // checks that follow.
    core->SetGlobalMute(0);

    // The value boxes and the name box are darker than the ground.
    const auto darker = [this](int x, int y) { return (Pixel(x, y) & 0xFF) < 0x60; };
    // The comparison uses the lowest byte, blue, against 0x60. The ground is 0x606060 and so
    // doesn't count as darker than itself. The points lie in the name box, in the screensaver box
    // and where the minimum gain box, starting at 386, 140, would be.
    ZPanel().DrawBackground(R(0, 0, 840, 700));
    EXPECT_TRUE(darker(400, 18)) << "name box";
    EXPECT_TRUE(darker(36, 472)) << "screensaver box";
    EXPECT_FALSE(darker(410, 147)) << "no gain page: no boxes";

    // Captions only with their anchor; the display offset box on its own repaint.
    std::vector<std::pair<CRectangle, std::string>> captions;
    // The panel keeps a pointer to this local vector, so it has to be set back to null before the
    // test returns. Drawing adds to the log, which is why it is cleared between the checks.
    ZPanel().SetCaptionLog(&captions);
    ZPanel().DrawBackground(R(0, 0, 840, 700));
    const auto has = [&captions](const std::string& text) {
        return std::any_of(captions.begin(), captions.end(), [&](const auto& c) { return c.second == text; });
    };
    EXPECT_TRUE(has("Pages"));
    EXPECT_TRUE(has("IP : "));
    EXPECT_FALSE(has("Gains Available"));
    EXPECT_FALSE(has("Firmware Update Available"));
    zepa->AddPage(4);
    captions.clear();
    const CRectangle offset = C().displayOffset->GetBoundingRect();
    ZPanel().GetGraphics()->FillRectangle(CBrush(0xFF00FF00u), ToRectF(offset));
    // The repaint is limited to the display offset box. Its own caption has to be logged, but not
    // that of the page list, which lies outside the area.
    ZPanel().DrawBackground(offset);
    EXPECT_TRUE(darker(offset.left + 5, offset.top + 7));
    EXPECT_TRUE(has("Display Offset"));
    EXPECT_FALSE(has("Pages"));
    ZPanel().SetCaptionLog(nullptr);
}

TEST_F(ZepaPanel, ListsHighlightInThePrimaryColour)
{
    // The accent with its bytes reversed would be a translucent violet.
    ZPanel().UpdateView();
    zepa->AddPage(3);
    C().availablePresets->SetSelection(0);
    ZPanel().DrawBackground(R(0, 0, 840, 700));
    // The background comes first and the list is then drawn over it on the same surface, so the
    // pixel read below belongs to the list.
    C().availablePresets->Draw(*ZPanel().GetSurface(), *ZPanel().GetGraphics(), R(0, 0, 840, 700));
    const CRectangle row = C().availablePresets->GetItemRect(0);
    // The sample is taken 2 px inside the selected row's left edge at half its height. The alpha
    // byte is masked out of the comparison.
    const uint32_t pixel = Pixel(row.left + 2, (row.top + row.bottom) / 2);
    EXPECT_EQ(pixel & 0x00FFFFFFu, CZepaControlPanel::kHighlightColour & 0x00FFFFFFu);
}

TEST_F(ZepaPanel, TheFirmwareNoticeNeedsTheConnectionAndAnUpdate)
{
    WriteBitReversedFirmware(firmware.Path() / "Zepa1_2_0.bin", 1020000, 100);
    core->ScanFirmwareFolder();
    // The whole information image is copied and just the version at offset 60 replaced, so the
    // panel's 1010000 is below the file's 1020000 and the rest stays as it was.
    Bytes image(zepa->Info().GetImage().begin(), zepa->Info().GetImage().end());
    PutU32LE(image.data() + 60, 1010000);
    zepa->Info().ReadImage(image.data(), image.size());
    LayOut(840, 700);
    EXPECT_TRUE(C().upgrade->IsVisible());
    std::vector<std::pair<CRectangle, std::string>> captions;
    ZPanel().SetCaptionLog(&captions);
    // The update stays available in both rounds, so the connection alone decides whether the
    // notice is drawn.
    for (const bool connected : {false, true}) {
        captions.clear();
        zepa->SetConnected(connected);
        ZPanel().DrawBackground(R(0, 0, 840, 700));
        const bool notice = std::any_of(captions.begin(), captions.end(),
                                        [](const auto& c) { return c.second == "Firmware Update Available"; });
        EXPECT_EQ(notice, connected);
        // Without a notice the search would return end(), which must not be dereferenced. The
        // reference to the found rectangle stays valid because the vector isn't changed inside
        // this block.
        if (notice) {
            const auto& band = std::find_if(captions.begin(), captions.end(), [](const auto& c) {
                                   return c.second == "Firmware Update Available";
                               })->first;
            EXPECT_EQ(band.Width(), 300);
            EXPECT_LT(band.right, C().name->GetBoundingRect().right);
        }
    }
    ZPanel().SetCaptionLog(nullptr);
}
