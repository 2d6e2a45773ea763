/*
 * Checks how a CRack paints its title bar, measures its height and finds the tile at a point.
 * Painting is judged from pixels read back from an offscreen surface, the rest from returned
 * heights, rectangles and pointers. A title bar is 20 px at normal scale, and an expanded rack
 * adds the heights of its tiles. The lookups take a running rectangle whose top moves down past
 * each rack searched, so racks have to be asked in display order with the same rectangle.
 */
#include <vector>

#include "platform/Graphics.h"
#include "tests/shell/SystemPanelsFixture.h"

namespace {

class RackDrawingTest : public SystemPanelsTest
{
protected:
    // A rack of its own (not the core's), holding devices of these tile
    // heights.
    CRack& MakeRack(const std::vector<int>& heights, bool collapsed = false)
    {
        racks.push_back(std::make_unique<CRack>(core.get()));
        CRack& rack = *racks.back();
        rack.SetCollapsed(collapsed);
        for (int height : heights) {
            CTestDevice& device = AddDevice("D");
            device.tileHeight = height;
            rack.AddDevice(&device);
        }
        return rack;
    }
    // at() throws when the index is past the rack's tiles, so a wrong index fails the test instead
    // of reading beyond the list.
    CDevice* At(const CRack& rack, size_t i) { return rack.GetDevices().at(i); }

    // Held by pointer so that the references MakeRack has returned stay valid when the vector
    // grows.
    std::vector<std::unique_ptr<CRack>> racks;
};

TEST_F(RackDrawingTest, TitleBarRunsDarkToLightInsideABlackOutlineWithTheTriangleByTheCollapsedFlag)
{
    CSurface surface(200, 20);
    CGraphics graphics(surface);
    CRack rack(core.get());
    rack.SetName("");
    const CRectangle title(0, 0, 200, 20);

    rack.DrawTitleBar(graphics, title);
    EXPECT_TRUE(NearColour(surface.GetPixel(100, 1), 0xFF000000u, 20)) << std::hex << surface.GetPixel(100, 1);
    EXPECT_TRUE(NearColour(surface.GetPixel(100, 19), 0xFF000000u, 20));
    // Rows 2, 10 and 18 sample the gradient just inside the outline and in its middle. It runs
    // from about 50 to about 100 in red.
    const int top = Red(surface.GetPixel(100, 2));
    const int bottom = Red(surface.GetPixel(100, 18));
    EXPECT_NEAR(top, 0x32, 6);
    EXPECT_NEAR(bottom, 0x64, 6);
    EXPECT_LT(top, Red(surface.GetPixel(100, 10)));
    EXPECT_LT(Red(surface.GetPixel(100, 10)), bottom);

    // Expander {176, 5, 188, 15}: expanded points up (the base at the
    // bottom), collapsed down.
    const auto lit = [&](int x, int y) { return Red(surface.GetPixel(x, y)) > 0xA0; };
    // The base spans the expander's full width, while the tip row is lit only near its middle, so
    // points close to the corners tell the two directions apart.
    EXPECT_TRUE(lit(179, 15) && lit(182, 15) && lit(185, 15));
    EXPECT_FALSE(lit(178, 5) || lit(186, 5));
    rack.SetCollapsed(true);
    rack.DrawTitleBar(graphics, title);
    EXPECT_TRUE(lit(179, 5) && lit(182, 5) && lit(185, 5));
    EXPECT_FALSE(lit(178, 15) || lit(186, 15));
}

TEST_F(RackDrawingTest, MeasuresTheTitleBarAndTheTilesOfAnExpandedRackOnly)
{
    EXPECT_EQ(MakeRack({}).Draw(nullptr, CRectangle(0, 0, 100, 0)), 20);
    CRack& rack = MakeRack({40, 30});
    // The result is a height, not a bottom edge: 20 + 40 + 30 = 90, although the rectangle starts
    // at 50.
    EXPECT_EQ(rack.Draw(nullptr, CRectangle(0, 50, 100, 50)), 90);
    EXPECT_EQ(MakeRack({40, 30}, true).Draw(nullptr, CRectangle(0, 0, 100, 0)), 20);

    // An empty rectangle measures too, drawing nothing.
    CSurface surface(100, 200);
    CGraphics graphics(surface);
    EXPECT_EQ(rack.Draw(&graphics, CRectangle()), 90);
    EXPECT_EQ(static_cast<CTestDevice*>(At(rack, 0))->tileDraws, 0);
    EXPECT_EQ(rack.Draw(&graphics, CRectangle(0, 0, 100, 90)), 90);
    EXPECT_EQ(static_cast<CTestDevice*>(At(rack, 0))->tileDraws, 1);
    EXPECT_EQ(static_cast<CTestDevice*>(At(rack, 1))->tileDraws, 1);

    // 192 dpi is twice the usual 96, so title bar and tiles both double, from 90 to 180.
    SetScreenDpi(192);
    EXPECT_EQ(rack.Draw(nullptr, CRectangle(0, 0, 100, 0)), 180);
}

TEST_F(RackDrawingTest, OneRunningRectangleWalksSeveralRacks)
{
    CRack& first = MakeRack({40, 30});
    CRack& collapsed = MakeRack({25}, true);
    CRack& last = MakeRack({10, 50});

    CRectangle running(0, 0, 100, 0);
    // The device isn't in this rack, so the result is empty, but the top still moves past the
    // whole rack to 90. The collapsed rack then adds only its title bar, giving 110.
    EXPECT_EQ(first.GetDeviceRect(At(last, 1), running), CRectangle());
    EXPECT_EQ(running.top, 90);
    EXPECT_EQ(collapsed.GetDeviceRect(At(collapsed, 0), running), CRectangle());
    EXPECT_EQ(running.top, 110);
    // The title bar ends at 130 and the 10-px tile at 140, where the wanted tile begins. On a
    // match the top stops there instead of passing the rack.
    EXPECT_EQ(last.GetDeviceRect(At(last, 1), running), CRectangle(0, 140, 100, 190));
    EXPECT_EQ(running.top, 140);

    // Hits walk the same way; bounds are inclusive, the first tile wins
    // the edge it shares with the next.
    struct SCase {
        int y;
        CDevice* expected;
    };
    // The tiles lie at 20-60 and 60-90, then at 130-140 and 140-190. The collapsed rack's title
    // bar fills 90-110, yet y 90 still belongs to the tile above it.
    const SCase cases[] = {
        {19, nullptr},          {20, At(first, 0)}, {60, At(first, 0)}, {61, At(first, 1)},
        {90, At(first, 1)},     {95, nullptr},      {130, At(last, 0)}, {190, At(last, 1)},
        {191, nullptr},
    };
    for (const SCase& c : cases) {
        // Each case needs a fresh rectangle, since the walk moves its top.
        CRectangle walk(0, 0, 100, 0);
        CDevice* hit = nullptr;
        for (CRack* rack : {&first, &collapsed, &last})
            if (!hit)
                hit = rack->DeviceAtPoint(50, c.y, walk);
        EXPECT_EQ(hit, c.expected) << "y " << c.y;
    }
    CRectangle walk(0, 0, 100, 0);
    EXPECT_EQ(first.DeviceAtPoint(101, 30, walk), nullptr);
}

TEST_F(RackDrawingTest, TitleBarHitTestAndItsRectanglesIncludeTheirBounds)
{
    CRack& rack = MakeRack({40});
    // Top and bottom are equal here: the hit test supplies the title bar's height itself.
    const CRectangle at(10, 100, 210, 100);
    EXPECT_EQ(rack.TitleBarHitTest(10, 100, at), &rack);
    EXPECT_EQ(rack.TitleBarHitTest(210, 120, at), &rack);
    EXPECT_EQ(rack.TitleBarHitTest(100, 121, at), nullptr);
    EXPECT_EQ(rack.TitleBarHitTest(9, 110, at), nullptr);

    const CRectangle title(10, 100, 210, 120);
    // Horizontally measured from the right edge: 210 - 24 = 186 and 210 - 12 = 198, with 5 px left
    // free above and below.
    EXPECT_EQ(CRack::GetExpanderRect(title), CRectangle(186, 105, 198, 115));
    EXPECT_EQ(CRack::GetTitleTextRect(title), CRectangle(16, 102, 162, 118));
    SetScreenDpi(144);
    // At 144 dpi the lengths grow by half. 24 and 12 become 36 and 18, and the 5-px margin becomes
    // 7.5 and is cut to 7, so the bottom is 30 - 7 = 23.
    EXPECT_EQ(CRack::GetExpanderRect(CRectangle(0, 0, 300, 30)), CRectangle(264, 7, 282, 23));
}

} // namespace
