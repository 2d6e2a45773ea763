/*
 * Tests the monitor panel that shows a meter tile for each device, rack after rack. The first
 * group calls the panel directly: it lays out tiles with RebuildSurface, reads pixels from the
 * panel's surface and counts the draws and measurements noted by the test devices. The last group
 * goes through a real main window, where messages and a timer reach the panel only while it is the
 * current one. Devices have to be in a rack to get a tile, and colours are compared with a small
 * tolerance where blending or drawing may round.
 */
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <QTemporaryDir>

#include "controls/ButtonControl.h"
#include "core/codec/DrawingHelpers.h"
#include "core/codec/ImageResource.h"
#include "core/system/MainWindowMessages.h"
#include "platform/Graphics.h"
#include "platform/HostWindow.h"
#include "platform/QtHostWindow.h"
#include "shell/MainDlg.h"
#include "shell/MainMessageDispatcher.h"
#include "tests/shell/SystemPanelsFixture.h"
#include "tests/support/FakeControlPanel.h"
#include "tests/support/HostWindowDriver.h"

namespace {

constexpr int kHeight = 700;

// Keeps the devices by name, so that the tests can speak of tiles by letter while the panel goes
// by the device's index in the core.
class SysMonPanelTest : public SystemPanelsTest
{
protected:
    // Sets the tile's width after the device is already in its rack, so a layout made earlier
    // would not know it. The map only points to the device.
    CTestDevice& Add(const std::string& name, int meterWidth, size_t rack)
    {
        CTestDevice& device = AddDevice(name, rack);
        device.meterTileWidth = meterWidth;
        devices[name] = &device;
        return device;
    }
    // Looks the device up by address in the core's list, which is not the order in the racks:
    // moving a device to another rack changes its tile but not necessarily this index.
    int IndexOf(const std::string& name)
    {
        const auto& all = core->GetDevices();
        for (size_t i = 0; i < all.size(); ++i)
            if (all[i].get() == devices[name])
                return static_cast<int>(i);
        return -1;
    }
    CRectangle TileOf(const std::string& name) { return Monitor().GetTileRect(IndexOf(name)); }
    // "Main Rack": A 120, B 120, the wall panel Z 0, C 200; "Empty"; "Folded",
    // collapsed: D 120, E 500; "Last": F 120.
    void BuildRacks()
    {
        // The main rack is already there as index 0, so these three become 1, 2 and 3, the numbers
        // used below. Collapsing a rack does not take its tiles off the monitor: D and E are laid
        // out like the others.
        AddRack("Empty");
        AddRack("Folded").SetCollapsed(true);
        AddRack("Last");
        Add("A", 120, 0);
        Add("B", 120, 0);
        Add("Z", 0, 0);
        Add("C", 200, 0);
        Add("D", 120, 2);
        Add("E", 500, 2);
        Add("F", 120, 3);
    }
    // The label's rounded face is far lighter than the backdrop.
    bool IsLabel(int x, int y) { return Red(Monitor().GetSurface()->GetPixel(x, y)) > 90; }

    std::map<std::string, CTestDevice*> devices;
};

TEST_F(SysMonPanelTest, TilesWrapIntoRowsRackAfterRackWithLabelsUnderEachRacksPartOfARow)
{
    BuildRacks();
    // Labels are points that must lie on a rack's label, bare are points that must show the
    // backdrop.
    struct SCase {
        int width;
        std::map<std::string, CRectangle> tiles;
        std::vector<CPointValue> labels, bare;
    };
    // A tile is 140 high and its label takes 20 more, so rows start 160 apart. A tile that would
    // pass the right edge starts a new row, whatever its own width. At 400, A and B end at 240 and
    // C would reach 440, so C goes to row two; D then fits from 200 to 320, and E, wider than the
    // panel, takes row three. At 100 even A does not fit at 0, which leaves the first row empty.
    const SCase cases[] = {
        {400,
         {{"A", {0, 0, 120, 140}}, {"B", {120, 0, 240, 140}}, {"C", {0, 160, 200, 300}},
          {"D", {200, 160, 320, 300}}, {"E", {0, 320, 500, 460}}, {"F", {0, 480, 120, 620}}},
         // Main Rack on two rows, Folded split over two, Last alone.
         {{230, 148}, {190, 308}, {310, 308}, {390, 468}, {110, 628}},
         {{300, 148}, {350, 308}, {200, 628}}},
        {250,
         {{"A", {0, 0, 120, 140}}, {"B", {120, 0, 240, 140}}, {"C", {0, 160, 200, 300}},
          {"D", {0, 320, 120, 460}}, {"E", {0, 480, 500, 620}}, {"F", {0, 640, 120, 780}}},
         // Folded's first tile did not fit beside C: no label for it there.
         {{230, 148}, {190, 308}, {110, 468}, {240, 628}},
         {{225, 308}, {200, 468}}},
        // Narrower than any tile: each on a row of its own, from the second.
        {100,
         {{"A", {0, 160, 120, 300}}, {"B", {0, 320, 120, 460}}, {"C", {0, 480, 200, 620}}},
         {{90, 308}, {90, 468}},
         {{50, 148}}},
    };
    // The same panel is laid out again for each width, so nothing of the previous layout may be
    // left over.
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.width);
        Monitor().RebuildSurface(c.width, kHeight);
        for (const auto& [name, tile] : c.tiles)
            EXPECT_EQ(TileOf(name), tile) << name;
        // The wall panel takes no room and has no tile.
        EXPECT_EQ(TileOf("Z"), CRectangle());
        for (const CPointValue& p : c.labels)
            EXPECT_TRUE(IsLabel(p.x, p.y)) << p.x << "," << p.y;
        for (const CPointValue& p : c.bare)
            EXPECT_FALSE(IsLabel(p.x, p.y)) << p.x << "," << p.y;
    }
    // A device no rack holds has no tile.
    Rack(3).RemoveDevice(devices["F"]);
    // The device is still in the core's list and nothing was rebuilt since it left its rack, so
    // the lookup itself has to notice. An index past the end of the list gives the same empty
    // rectangle.
    EXPECT_EQ(TileOf("F"), CRectangle());
    EXPECT_EQ(Monitor().GetTileRect(99), CRectangle());
}

TEST_F(SysMonPanelTest, DoubleClickOpensTheFirstTileUnderThePointThatHasAPanel)
{
    BuildRacks();
    Monitor().RebuildSurface(400, kHeight);
    // Only B gets a panel, so a click that lands on another tile as well must pass over that one
    // and go on to B.
    devices["B"]->panel = std::make_unique<CFakeControlPanel>();
    const auto click = [&](CPointValue p) {
        rects.clear();
        Monitor().OnMouseEvent(MouseLeftDoubleClick, p, 0, rects, 0);
    };
    click({60, 70}); // A has no panel
    // Both edges of a tile count as part of it: 120 is A's right edge and B's left. A comes first
    // but has no panel, so B opens. At 240 B is met again, by its right edge.
    click({120, 70}); // the edge A and B share
    click({240, 70}); // Z's column, B's edge
    EXPECT_EQ(devices["A"]->showControlPanelCalls, 0);
    EXPECT_EQ(devices["Z"]->showControlPanelCalls, 0);
    EXPECT_EQ(devices["B"]->showControlPanelCalls, 2);
    // A single press on B opens nothing; the count stays at the two double clicks.
    Monitor().OnMouseEvent(MouseLeftDown, {130, 70}, 0, rects, 0);
    EXPECT_EQ(devices["B"]->showControlPanelCalls, 2);
}

TEST_F(SysMonPanelTest, BackdropIsTheGradientUnderThePictureAtAFifthOfItsAlpha)
{
    const int w = 800, h = 400;
    Monitor().RebuildSurface(w, h);
    const CRectangle picture = Monitor().GetPictureRect();
    // Centred on (400, 200), with half sizes cut to whole pixels: 2000 x 0.1 = 200 and 479 x 0.1 =
    // 47.9, so 47. That gives 200 to 600 across and 153 to 247 down.
    ASSERT_EQ(picture, CRectangle(200, 153, 600, 247)); // s = 200 / 2000
    const CSurface& shown = *Monitor().GetSurface();
    // Dark at the edges, lighter in the middle.
    EXPECT_NEAR(Red(shown.GetPixel(5, 0)), 0x28, 3);
    EXPECT_NEAR(Red(shown.GetPixel(5, h / 2)), 0x50, 3);
    EXPECT_NEAR(Red(shown.GetPixel(5, h - 1)), 0x28, 3);

    CImageResource source(4106);
    ASSERT_NE(source.GetBitmap(), nullptr);
    // The picture is drawn alone at full opacity on a second surface of the same size, which gives
    // its scaled colour and alpha at each point, without the gradient.
    CSurface alone(w, h);
    CGraphics graphics(alone);
    graphics.DrawImage(*source.GetBitmap(), ToRectF(picture), CRectF(0, 0, 2000, 479), 1.0f);
    int compared = 0;
    // The samples stay 5 pixels inside the picture, away from the blended edges.
    for (int y = picture.top + 5; y < picture.bottom - 5; y += 7) {
        for (int x = picture.left + 5; x < picture.right - 5; x += 7) {
            const uint32_t p = alone.GetPixel(x, y);
            if (Alpha(p) < 128)
                continue;
            // The picture's own alpha is scaled to a fifth. An opaque point of 255 over a gradient
            // of 80 gives 255 x 0.2 + 80 x 0.8 = 115.
            const double a = Alpha(p) / 255.0 * 0.2;
            // The gradient changes only from top to bottom, so column 5, left of the picture,
            // gives the backdrop of the same row.
            const uint32_t g = shown.GetPixel(5, y);
            const auto mix = [&](int under, int over) { return static_cast<int>(over * a + under * (1.0 - a) + 0.5); };
            const uint32_t expected = 0xFF000000u | mix(Red(g), Red(p)) << 16 | mix(Green(g), Green(p)) << 8 |
                                      mix(Blue(g), Blue(p));
            EXPECT_TRUE(NearColour(shown.GetPixel(x, y), expected, 3))
                << x << "," << y << std::hex << " " << shown.GetPixel(x, y) << " " << expected;
            ++compared;
        }
    }
    // Makes sure that the loop did not skip nearly everything as transparent and pass without
    // comparing.
    EXPECT_GT(compared, 20);
}

TEST_F(SysMonPanelTest, MeterUpdateRedrawsAndInvalidatesOnlyTheMetersAFullOneTheWholeTile)
{
    CTestDevice& a = Add("A", 120, 0);
    CTestDevice& b = Add("B", 120, 0);
    view.SetPanel(&Monitor());
    CHostWindow& host = view.GetWindow();
    ASSERT_TRUE(hostdriver::ShowWindow(host, 400, 300));
    hostdriver::ProcessEvents(&host);
    const CRectangle tile = TileOf("A");
    // With no graphics nothing is drawn and only the bar's rectangle comes back: the tile less 10
    // at the sides and bottom and 30 at the top.
    const CRectangle bar = plaintile::DrawMeters(nullptr, tile, 0);
    ASSERT_EQ(bar, CRectangle(10, 30, 110, 130));
    const int tilesBefore = a.meterTileDraws;

    // A mark on the surface outside the bars, which nothing repaints.
    Monitor().GetGraphics()->FillRectangle(CBrush(0xFFFF00FFu), CRectF(20, 5, 10, 10));
    // Both levels change but only A is updated, so B's bar must keep its old look until its own
    // update.
    a.meterLevel = 100;
    b.meterLevel = 100;
    Monitor().UpdateDeviceTile(&a, false);
    hostdriver::ProcessEvents(&host);
    EXPECT_EQ(a.meterTileDraws, tilesBefore);
    const CSurface& surface = *Monitor().GetSurface();
    EXPECT_TRUE(NearColour(surface.GetPixel(60, 40), 0xFF00C000u, 2));
    EXPECT_FALSE(NearColour(surface.GetPixel(180, 40), 0xFF00C000u, 2)); // B's bar waits
    hostdriver::ShownImage shown = hostdriver::CaptureClient(host);
    EXPECT_TRUE(NearColour(shown.At(60, 40), 0xFF00C000u, 2));
    // The mark is on the surface, yet the window still shows the old pixels there: the meter
    // update asked for a repaint of the bars alone.
    EXPECT_FALSE(NearColour(shown.At(25, 10), 0xFFFF00FFu, 2)) << "only the bars were invalidated";

    Monitor().UpdateDeviceTile(&a, true);
    hostdriver::ProcessEvents(&host);
    EXPECT_EQ(a.meterTileDraws, tilesBefore + 1);
    // The full update draws the tile over the mark, and the window then agrees with the surface at
    // that point.
    EXPECT_FALSE(NearColour(surface.GetPixel(25, 10), 0xFFFF00FFu, 2));
    shown = hostdriver::CaptureClient(host);
    EXPECT_TRUE(NearColour(shown.At(25, 10), surface.GetPixel(25, 10), 2));

    // Not in any rack: nothing.
    Rack(0).RemoveDevice(&b);
    Monitor().UpdateDeviceTile(&b, true);
    // B's meters were never drawn by an update, neither by those of A nor by its own after it had
    // left the rack.
    EXPECT_EQ(b.meterDraws, 0);
}

// Meter updates come ten times a second from every device: each finds its
// tile where it was laid out, measuring only itself, until the layout changes.
TEST_F(SysMonPanelTest, MeterUpdatesMeasureNoOtherDeviceAndFollowTheLayoutWhenItChanges)
{
    CTestDevice& a = Add("A", 120, 0);
    CTestDevice& b = Add("B", 120, 0);
    CTestDevice& c = Add("C", 120, 0);
    AddRack("Second");
    c.meterLevel = 100;
    Monitor().RebuildSurface(400, kHeight);
    // Cleared after the rebuild, which may measure each device; from here on only the updates
    // count.
    a.tileMeasures = b.tileMeasures = 0;
    for (int frame = 0; frame < 3; ++frame)
        Monitor().UpdateDeviceTile(&c, false);
    EXPECT_EQ(a.tileMeasures, 0);
    EXPECT_EQ(b.tileMeasures, 0);
    EXPECT_EQ(c.meterDraws, 3);

    // Past the panel's size, each change is made without a redraw: only the
    // update itself can see it.
    struct SChange {
        const char* what;
        std::function<void()> change;
        CRectangle tile;
    };
    // The changes build on each other, so their order matters. With A and B ahead, C starts at
    // 240: at width 300 it would reach 360 and wraps, at 400 it fits again. Without B it moves to
    // 120, and stays there in the second rack because racks follow one another in a row. B put
    // ahead pushes it back to 240, and at 200 wide it would reach 440 and wraps.
    const SChange changes[] = {
        {"narrower", [&] { Monitor().RebuildSurface(300, kHeight); }, {0, 160, 120, 300}},
        {"wider", [&] { Monitor().RebuildSurface(400, kHeight); }, {240, 0, 360, 140}},
        {"a device ahead removed", [&] { Rack(0).RemoveDevice(&b); }, {120, 0, 240, 140}},
        {"moved to the next rack",
         [&] {
             Rack(0).RemoveDevice(&c);
             Rack(1).AddDevice(&c);
         },
         {120, 0, 240, 140}},
        {"a device put ahead of it", [&] { Rack(1).InsertDevice(0, &b); }, {240, 0, 360, 140}},
        {"its own width", [&] { c.meterTileWidth = 200; }, {0, 160, 200, 300}},
    };
    for (const SChange& change : changes) {
        SCOPED_TRACE(change.what);
        // Brings the drawn layout up to date before each change, so that the change is the only
        // thing the panel has not yet seen.
        Monitor().RedrawRect(CRectangle(0, 0, Monitor().GetSurface()->GetWidth(), kHeight), true, true);
        Monitor().UpdateDeviceTile(&c, false); // laid out as drawn
        change.change();
        // Blackens the surface so that green found afterwards can only come from the update below.
        Monitor().GetGraphics()->FillRectangle(CBrush(0xFF000000u), CRectF(0, 0, 400, kHeight));
        c.meterLevel = 100;
        Monitor().UpdateDeviceTile(&c, false);
        // The expected bar is worked out from the expected tile. For a tile at (0, 160) it runs
        // from (10, 190) to (110, 290), and the pixel checked is (15, 285), near the bottom, where
        // a full meter is green.
        const CRectangle bar = plaintile::DrawMeters(nullptr, change.tile, 0);
        EXPECT_TRUE(NearColour(Monitor().GetSurface()->GetPixel(bar.left + 5, bar.bottom - 5), 0xFF00C000u, 2));
    }
}

// --- Through the main window's messages ----------------------------------------------

class MainWindowPanelsTest : public SysMonPanelTest
{
protected:
    // Points the configuration folder to a temporary one before the base class sets up, so that
    // settings are not read from or written to the user's own. This function hides the base's,
    // which therefore has to be called by name.
    static void SetUpTestSuite()
    {
        s_config = new QTemporaryDir;
        qputenv("XDG_CONFIG_HOME", s_config->path().toLocal8Bit());
        SysMonPanelTest::SetUpTestSuite();
    }
    static void TearDownTestSuite()
    {
        // Goes in the reverse order: the base is taken down while the folder still exists.
        SysMonPanelTest::TearDownTestSuite();
        delete s_config;
    }
    static QTemporaryDir* s_config;
};
QTemporaryDir* MainWindowPanelsTest::s_config = nullptr;

TEST_F(MainWindowPanelsTest, ConnectionAndTileMessagesReachTheMonitorOnlyWhileItIsCurrent)
{
    CTestDevice& device = Add("A", 120, 0);
    CMainDlg main(*core);
    main.resize(800, 500);
    CMainMessageDispatcher& dispatcher = main.GetDispatcher();
    // Messages name the device by its address.
    const auto id = reinterpret_cast<uintptr_t>(&device);
    ASSERT_EQ(main.GetRightPane()->GetPanel(), &Monitor());

    const int tiles = device.meterTileDraws;
    dispatcher.OnMessage(UWM_DEVICE_CONNECTED, id, 0);
    dispatcher.OnMessage(UWM_DEVICE_DISCONNECTED, id, 0);
    dispatcher.OnMessage(UWM_DEVICE_TILE_CHANGED, id, 1);
    // Connecting, disconnecting and a change with 1 each redraw the whole tile, one draw for each
    // message.
    EXPECT_EQ(device.meterTileDraws, tiles + 3);
    const int meters = device.meterDraws;
    dispatcher.OnMessage(UWM_DEVICE_TILE_CHANGED, id, 0);
    // A change with 0 draws nothing by itself. The meters are drawn when the timer fires, so many
    // such messages can share one draw.
    EXPECT_EQ(device.meterDraws, meters);
    dispatcher.OnTimer(CMainMessageDispatcher::kTileMetersTimer);
    EXPECT_EQ(device.meterDraws, meters + 1);
    EXPECT_EQ(device.meterTileDraws, tiles + 3);

    Command(10); // the linking manager becomes current
    // With another panel current, the same messages leave the tile alone, even with 1 as the last
    // argument.
    for (uint32_t message : {UWM_DEVICE_CONNECTED, UWM_DEVICE_DISCONNECTED, UWM_DEVICE_TILE_CHANGED})
        dispatcher.OnMessage(message, id, 1);
    EXPECT_EQ(device.meterTileDraws, tiles + 3);
    EXPECT_EQ(device.meterDraws, meters + 1);
    // Gives the core the fixture's window again before the local main window goes out of scope.
    core->SetMainWindow(&window);
}

// The window's first build of the monitor, made before the window is shown,
// does not wait for the picture: what is painted has it all the same, whether
// the window is shown at the size it was built at or at another.
TEST_F(MainWindowPanelsTest, TheMonitorBuiltWithTheWindowPaintsItsPicture)
{
    // Covers both ways to the first paint: with the size the monitor was built at, and with a
    // resize between building and showing.
    for (const bool resized : {false, true}) {
        SCOPED_TRACE(resized ? "shown at another size" : "shown at its first size");
        auto main = std::make_unique<CMainDlg>(*core);
        if (resized)
            main->resize(900, 560);
        main->show();
        (void)platform::FrameWidget(main->GetRightPane()->GetWindow())->grab();
        const CSizeValue size = Monitor().GetVisibleSize();
        ASSERT_GT(size.width, 0);
        const CRectangle picture = Monitor().GetPictureRect();
        ASSERT_FALSE(picture.IsEmpty());
        // Keeps a sample of what the first paint left on the surface, before the rebuild below
        // replaces it.
        std::vector<uint32_t> painted;
        for (int y = picture.top; y < picture.bottom; y += 5)
            for (int x = picture.left; x < picture.right; x += 5)
                painted.push_back(Monitor().GetSurface()->GetPixel(x, y));
        // Builds the surface again at the same size as the reference. If the first paint had gone
        // without the picture, the two would differ inside its rectangle.
        Monitor().RebuildSurface(size.width, size.height);
        // Runs on through both loops, which visit the points in the same order as the sampling
        // above.
        std::size_t i = 0;
        for (int y = picture.top; y < picture.bottom; y += 5)
            for (int x = picture.left; x < picture.right; x += 5, ++i)
                ASSERT_EQ(painted[i], Monitor().GetSurface()->GetPixel(x, y)) << x << "," << y;
        // The window is gone before the next round builds another on the same core.
        main.reset();
    }
    core->SetMainWindow(&window);
}

TEST_F(MainWindowPanelsTest, PanesHostTheSystemPanelsAndThePreferencesHideTheMuteButton)
{
    CMainDlg main(*core);
    EXPECT_EQ(main.GetLeftPane()->GetPanel(), &Sidebar());
    EXPECT_EQ(main.GetToolbarView()->GetPanel(), &Toolbar());
    // The layout panel is made and kept, never shown.
    auto* layout = dynamic_cast<CBaseControlPanel*>(core->GetSystemPanel(ESystemPanel::Layout));
    ASSERT_NE(layout, nullptr);
    EXPECT_EQ(layout->GetPanelName(), "Layout");
    // Checked first, so that the button being hidden below can only come from the call.
    ASSERT_TRUE(Toolbar().GetButton(CToolbarView::kGlobalMute).IsVisible());
    CMainFrameInterface& frame = main;
    frame.ShowGlobalMuteButton(false);
    EXPECT_FALSE(Toolbar().GetButton(CToolbarView::kGlobalMute).IsVisible());
    frame.ShowGlobalMuteButton(true);
    EXPECT_TRUE(Toolbar().GetButton(CToolbarView::kGlobalMute).IsVisible());
    core->SetMainWindow(&window);
}

} // namespace
