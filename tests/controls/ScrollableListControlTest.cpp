/*
 * Checks scrolling lists by feeding mouse events to a test panel and comparing the resulting
 * offsets, selections, rectangles and pixels with worked-out numbers. The main subject is a small
 * list whose row count a test can change directly, which is how offsets and selections past the
 * end are set up. At 96 dpi the content is 14 pixels per row plus 5, so twenty rows give 285, and
 * in a box 100 pixels high the offset runs from 0 to 185. The last two tests put the channel and
 * device lists through the same events.
 */
#include "controls/ScrollableListControl.h"

#include <gtest/gtest.h>

#include "controls/ChannelListControl.h"
#include "controls/DeviceListControl.h"
#include "core/codec/DrawingHelpers.h"
#include "tests/controls/ControlTestPanel.h"

namespace {

constexpr uint32_t kFrame = 0xFFFFFFFFu;
constexpr uint32_t kListBackground = 0xFF000000u;
constexpr uint32_t kSelection = 0xFFFFC864u;        // 255, 200, 100
constexpr uint32_t kDarkFrame = 0xFF999999u;        // x 0.6
constexpr uint32_t kDarkSelection = 0xFF99783Cu;    // 153, 120, 60

// Rows "Row 0", "Row 1", ... in white on black, framed in white.
class CRowsList : public CScrollableListControl
{
public:
    CRowsList(CBaseControlPanel* owner, int count, const CRectangle& r)
        : CScrollableListControl(owner, nullptr, 0, r.left, r.top, r.right, r.bottom), rows(count)
    {
        m_textColour = CColour(kFrame);
        m_frameColour = CColour(kFrame);
        m_backgroundColour = CColour(kListBackground);
        SetSelectionColour(static_cast<int32_t>(kSelection));
    }
    // Reads the public field, so a test can shrink or grow the list without telling it; offset and
    // selection stay as they were until drawing or ClampScroll corrects them.
    int GetItemCount() override { return rows; }
    std::string GetItemText(int row) override { return "Row " + std::to_string(row); }
    CRectangle OnParameterChanged(const CParameterValue&) override { return {}; }

    int rows;
};

class CNamedChannelsDevice : public CTestDevice
{
public:
    using CTestDevice::CTestDevice;
    std::string GetChannelName(int channel) override { return "In " + std::to_string(channel + 1); }
};

class ListTest : public ControlTest
{
protected:
    // 120 x 100 at 20, 20: the scroll bar, when it shows, is 125 to 140.
    CRowsList& List(int rows, const CRectangle& rect = CRectangle(20, 20, 140, 120))
    {
        return panel.Make<CRowsList>(rows, rect);
    }
};

} // namespace

TEST_F(ListTest, RowsScrollBarAndThumbFollowTheRowCount)
{
    struct Case {
        int rows;
        int dpi;
        int content;
        bool bar;
        CRectangle row0, thumb;
    };
    // With 6 rows the content is 89 and fits into 100; with 7 it is 103, so the bar appears and
    // moves the rows' right edge from 137 to 122. The thumb is the visible share of the 70 pixels
    // between the arrows: 100 / 103 x 70 = 67, from 35 to 102. At 192 dpi rows and arrows double
    // but the box does not, which leaves a 40 pixel track and a thumb of 100 / 570 x 40 = 7.
    const Case cases[] = {
        {0, 96, 5, false, {22, 22, 137, 36}, {}},
        {5, 96, 75, false, {22, 22, 137, 36}, {}}, // the full width less the frame
        {6, 96, 89, false, {22, 22, 137, 36}, {}},
        {7, 96, 103, true, {22, 22, 122, 36}, {126, 35, 139, 102}},
        {20, 96, 285, true, {22, 22, 122, 36}, {126, 35, 139, 59}}, // 100 / 285 x 70 = 24
        {20, 192, 570, true, {24, 24, 104, 52}, {112, 50, 138, 57}},
    };
    for (const Case& c : cases) {
        SetScreenDpi(c.dpi);
        CRowsList& list = List(c.rows);
        EXPECT_EQ(list.GetContentHeight(), c.content) << c.rows;
        EXPECT_EQ(list.NeedsScrollBar(), c.bar) << c.rows;
        EXPECT_EQ(list.GetRowRect(0), c.row0) << c.rows;
        if (c.bar) {
            EXPECT_EQ(list.GetThumbRect(), c.thumb) << c.rows;
        }
        panel.Clear();
    }
    SetScreenDpi(96);
    CRowsList& list = List(20);
    // At offset 10 row 3 starts at 22 + 3 x 14 - 10 = 54. The thumb moves down by 10 x 70 / 285 =
    // 2 to 37, so the page-up area is the 2 pixels above it and the page-down area starts at 37 +
    // 24 = 61.
    list.SetScrollOffset(10);
    EXPECT_EQ(list.GetRowRect(3), CRectangle(22, 54, 122, 68));
    EXPECT_EQ(list.GetScrollBarRect(), CRectangle(125, 20, 140, 120));
    EXPECT_EQ(list.GetUpArrowRect(), CRectangle(125, 20, 140, 35));
    EXPECT_EQ(list.GetDownArrowRect(), CRectangle(125, 105, 140, 120));
    EXPECT_EQ(list.GetPageUpRect(), CRectangle(125, 35, 139, 37));
    EXPECT_EQ(list.GetPageDownRect(), CRectangle(126, 61, 140, 105));
}

TEST_F(ListTest, ArrowsPagesAndTheWheelScrollWithinTheContent)
{
    struct Case {
        const char* what;
        int32_t from;
        int code;
        CPointValue point;
        int notches;
        int32_t to;
    };
    const CPointValue up(132, 25), down(132, 110);
    // An arrow moves the offset by one row of 14, a press between thumb and arrow by the box
    // height of 100, a wheel notch by 5 with away from the user as up. Results are held within 0
    // and 185: 180 + 14 gives 185 and 10 - 14 gives 0.
    const Case cases[] = {
        {"up arrow from 10", 10, MouseLeftDown, up, 0, 0},
        {"up arrow from 50", 50, MouseLeftDown, up, 0, 36},
        {"down arrow", 0, MouseLeftDown, down, 0, 14},
        {"down arrow at the end", 180, MouseLeftDown, down, 0, 185},
        {"page down", 0, MouseLeftDown, {132, 80}, 0, 100},
        {"page down to the end", 100, MouseLeftDown, {132, 95}, 0, 185},
        {"page up", 185, MouseLeftDown, {132, 50}, 0, 85},
        {"a notch towards the user", 0, MouseWheel, {60, 60}, -1, 5},
        {"a notch away at the top", 0, MouseWheel, {60, 60}, 1, 0},
        {"three notches towards the user near the end", 180, MouseWheel, {60, 60}, -3, 185},
        {"double click on the down arrow", 0, MouseLeftDoubleClick, down, 0, 14},
        {"double click on the up arrow", 20, MouseLeftDoubleClick, up, 0, 6},
        {"double click on a row", 20, MouseLeftDoubleClick, {60, 60}, 0, 20},
    };
    CRowsList& list = List(20);
    for (const Case& c : cases) {
        list.SetScrollOffset(c.from);
        const std::vector<CRectangle> rects = Mouse(c.code, c.point, c.notches);
        EXPECT_EQ(list.GetScrollOffset(), c.to) << c.what;
        // A double click that moves nothing asks for no repaint; the other events ask for one even
        // at a limit, such as the wheel at the top.
        EXPECT_EQ(rects.size(), c.from == c.to && c.code == MouseLeftDoubleClick ? 0u : 1u) << c.what;
        // Ends the capture a press took, so the next case starts with a free panel.
        Mouse(MouseLeftUp, c.point);
        EXPECT_EQ(panel.GetCapturedControl(), nullptr) << c.what;
    }

    // Without a scroll bar the wheel leaves the offset alone; a press still
    // takes the capture.
    list.rows = 5;
    // Five rows need 75 pixels, so the bar is gone and the point (132, 110), where the down arrow
    // was, no longer scrolls.
    list.SetScrollOffset(0);
    EXPECT_TRUE(Mouse(MouseWheel, {60, 60}, -1).empty());
    EXPECT_EQ(list.GetScrollOffset(), 0);
    Mouse(MouseLeftDown, {132, 110});
    EXPECT_EQ(panel.GetCapturedControl(), &list);
    EXPECT_EQ(list.GetScrollOffset(), 0);
}

TEST_F(ListTest, AThumbDragHoldsTheCaptureOutsideTheListAndDarkensTheSelectionColour)
{
    CRowsList& list = List(20);
    Render();
    EXPECT_EQ(Pixel(132, 45), kDarkFrame);
    EXPECT_TRUE(Mouse(MouseLeftDown, {132, 40}).empty());
    EXPECT_TRUE(list.IsDragging());
    EXPECT_EQ(panel.GetCapturedControl(), &list);

    struct Move {
        CPointValue point;
        int32_t offset;
    };
    // Offsets are reckoned from the press at y 40 and not from the previous move: after both
    // limits have been hit, y 50 gives 10 x 285 / 70 = 40. The x position has no influence.
    const Move moves[] = {
        {{300, 60}, 81}, // 20 px x 285 / 70 = 81.4, truncated
        {{300, 500}, 185},
        {{-300, -500}, 0},
        {{132, 50}, 40},
    };
    for (const Move& m : moves) {
        EXPECT_EQ(Mouse(MouseMove, m.point).size(), 1u);
        EXPECT_EQ(list.GetScrollOffset(), m.offset) << m.point.x << "," << m.point.y;
        EXPECT_EQ(panel.GetCapturedControl(), &list);
    }
    Render();
    // Read after the moves, because the thumb has left the place where it was pressed. Its inside
    // is tested for the darkened colour and its left edge for the full one.
    const CRectangle thumb = list.GetThumbRect();
    EXPECT_EQ(Pixel(132, thumb.top + 5), kDarkSelection);
    EXPECT_EQ(Pixel(thumb.left, thumb.top + 5), kSelection);

    EXPECT_EQ(Mouse(MouseLeftUp, {300, 300}).size(), 1u);
    EXPECT_FALSE(list.IsDragging());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);
    Render();
    EXPECT_EQ(Pixel(132, thumb.top + 5), kDarkFrame);
    EXPECT_EQ(Pixel(thumb.left, thumb.top + 5), kFrame);
    Mouse(MouseMove, {132, 100}); // no longer dragging
    EXPECT_EQ(list.GetScrollOffset(), 40);
}

TEST_F(ListTest, TheSelectedRowIsFilledWithTheSelectionColour)
{
    CRowsList& list = List(20);
    list.SetSelection(2);
    Render();
    EXPECT_EQ(Pixel(110, 57), kSelection); // row 2 runs from 50 to 64
    EXPECT_EQ(Pixel(110, 43), kListBackground);
    EXPECT_EQ(Pixel(132, 112), kFrame); // the down arrow's triangle
    // Scrolled by one row, row 2 moves up to 36 to 50, so the two sample points swap colours.
    list.SetScrollOffset(14);
    Render();
    EXPECT_EQ(Pixel(110, 43), kSelection);
    EXPECT_EQ(Pixel(110, 57), kListBackground);
}

TEST_F(ListTest, AnEmptyListDrawsItsFrameAndBackgroundOnly)
{
    CRowsList& list = List(0);
    list.SetSelection(3);
    const CSurface& drawn = Render();
    // Draws the expected picture and counts the pixels that differ. The frame comes after the fill
    // because its 2 pixel pen is centred on the box edge and overlaps the filled area.
    EXPECT_EQ(DifferingPixels(CRectangle(0, 0, drawn.GetWidth(), drawn.GetHeight()),
                              [&](CSurface&, CGraphics& graphics) {
                                  const CRectF box(20.0f, 20.0f, 120.0f, 100.0f);
                                  graphics.FillRectangle(CBrush(kListBackground), box);
                                  graphics.DrawRectangle(CPen(kFrame, 2.0f), box);
                              }),
              0);
    EXPECT_EQ(list.GetSelection(), 3u); // Draw corrects only a selection past a row
    list.ClampScroll();
    EXPECT_EQ(list.GetSelection(), 0u);
}

TEST_F(ListTest, RowsRemovedBehindTheSelectionResetItAndTheOffset)
{
    CRowsList& list = List(20);
    list.SetSelection(15);
    list.SetScrollOffset(185);
    list.rows = 10;
    Render();
    EXPECT_EQ(list.GetSelection(), 9u); // Draw keeps it on the last row
    // The two corrections differ: Draw turned 15 of 10 rows into the last row, 9, while
    // ClampScroll sends 7 of 5 rows back to 0.
    list.rows = 5;
    list.SetSelection(7);
    list.ClampScroll();
    EXPECT_EQ(list.GetSelection(), 0u);
    EXPECT_EQ(list.GetScrollOffset(), 0);

    list.rows = 20;
    list.SetScrollOffset(-30);
    list.ClampScroll();
    EXPECT_EQ(list.GetScrollOffset(), 0);
    list.SetScrollOffset(400);
    list.ClampScroll();
    EXPECT_EQ(list.GetScrollOffset(), 185);
}

TEST_F(ListTest, AListNoTallerThanItsArrowsDrawsAndNeverDrags)
{
    // At 30 the two 15 pixel arrows use up the height, and 25 and 10 are less than they need, so
    // no track is left for a thumb. A press at each pixel down the bar, followed by a 50 pixel
    // move, must not start a drag.
    for (const int height : {30, 25, 10}) {
        CRowsList& list = List(20, CRectangle(20, 20, 140, 20 + height));
        EXPECT_FALSE(FindInk(Render(), kBackground).IsEmpty()) << height;
        EXPECT_EQ(list.GetThumbRect().Height(), 0) << height;
        for (int y = 20; y <= 20 + height; ++y) {
            Mouse(MouseLeftDown, {132, y});
            EXPECT_FALSE(list.IsDragging()) << height << " at " << y;
            Mouse(MouseMove, {132, y + 50});
            Mouse(MouseLeftUp, {132, y + 50});
        }
        EXPECT_GE(list.GetScrollOffset(), 0) << height;
        panel.Clear();
    }
}

TEST_F(ListTest, TheChannelListShowsDeviceAndChannelAndAPressSelectsTheRowUnderIt)
{
    CNamedChannelsDevice& amp = probe.AddDevice<CNamedChannelsDevice>();
    amp.SetName("Amp");
    CChannelListControl& channels = panel.Make<CChannelListControl>(20, 20, 140, 120, nullptr);
    for (int channel = 0; channel < 12; ++channel)
        channels.AddChannel(&amp, channel);
    EXPECT_EQ(channels.GetItemCount(), 12);
    EXPECT_EQ(channels.GetItemText(0), "Amp - In 1");
    EXPECT_EQ(channels.GetItemText(11), "Amp - In 12");
    EXPECT_EQ(channels.GetItemText(12), "");
    EXPECT_EQ(channels.GetItemText(-1), "");
    EXPECT_EQ(channels.GetClassName(), "CBaseControl");

    channels.SetScrollOffset(14);
    const CRectangle box(20, 20, 140, 120);
    EXPECT_EQ(Mouse(MouseLeftDown, {60, 69}), (std::vector<CRectangle>{box, box})); // 22 + 4 x 14 - 14 = 64 to 78
    EXPECT_EQ(channels.GetSelection(), 4u);
    EXPECT_TRUE(channels.IsPressed());
    EXPECT_EQ(panel.GetCapturedControl(), &channels);
    EXPECT_EQ(Mouse(MouseLeftUp, {60, 69}), std::vector<CRectangle>{box});
    EXPECT_FALSE(channels.IsPressed());
    EXPECT_EQ(panel.GetCapturedControl(), nullptr);

    // A press that starts a thumb drag selects nothing.
    Mouse(MouseLeftDown, {132, channels.GetThumbRect().top + 2});
    EXPECT_TRUE(channels.IsDragging());
    EXPECT_FALSE(channels.IsPressed());
    EXPECT_EQ(channels.GetSelection(), 4u);
    Mouse(MouseLeftUp, {132, 40});

    // A change of any kind but none repaints a visible list.
    EXPECT_EQ(channels.OnParameterChanged(CParameterValue(CParameterAddress(), 5)), box);
    EXPECT_TRUE(channels.OnParameterChanged(CParameterValue()).IsEmpty());
    channels.SetVisible(false);
    EXPECT_TRUE(channels.OnParameterChanged(CParameterValue(CParameterAddress(), 5)).IsEmpty());
}

TEST_F(ListTest, TheDeviceListShowsDeviceNames)
{
    device.SetName("Front");
    CNamedChannelsDevice& amp = probe.AddDevice<CNamedChannelsDevice>();
    amp.SetName("Amp");
    CDeviceListControl& devices = panel.Make<CDeviceListControl>(20, 20, 140, 120, nullptr);
    devices.AddDevice(&device);
    devices.AddDevice(&amp);
    EXPECT_EQ(devices.GetItemCount(), 2);
    EXPECT_EQ(devices.GetItemText(0), "Front");
    EXPECT_EQ(devices.GetItemText(1), "Amp");
    EXPECT_EQ(devices.GetItemText(2), "");
    // A new list has row 0 selected, so the sample near the right end of that row shows the fill.
    Render();
    // The selection colour of the linking manager's lists on the first row.
    EXPECT_EQ(Pixel(120, 30), CColour(255, 129, 27, 80).GetARGB());
    Mouse(MouseLeftDown, {60, 40});
    EXPECT_EQ(devices.GetSelection(), 1u);
    EXPECT_TRUE(devices.IsPressed());
    Mouse(MouseLeftUp, {60, 40});
    EXPECT_FALSE(devices.IsPressed());
}
