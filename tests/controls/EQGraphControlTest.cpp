/*
 * Builds a graph whose gain axis spans only half a dB and checks that it refuses to map points and
 * leaves its curves undrawn.
 */
#include "controls/EQGraphControl.h"
#include "tests/controls/EQGraphFixture.h"

#include <gtest/gtest.h>

namespace {

// A graph of no gain range: it must neither map nor draw its curves.
class CNoRangeGraph : public CEQGraphControl
{
public:
    // The gains 1200 and 1150 are 50 hundredths of a dB apart, which is under the one dB the scale
    // needs.
    CNoRangeGraph(CBaseControlPanel* owner, const CRectangle& r)
        : CEQGraphControl(owner, r.left, r.top, r.right, r.bottom, nullptr, EFilterResponseVariant::Graphic,
                          SAxes{1200, 1150, 2000000, 2000}, 15, 0)
    {
    }
    void OnMouse(int, const CPointValue&, unsigned, std::vector<CRectangle>&, int) override {}
    CRectangle OnParameterChanged(const CParameterValue&) override { return {}; }
    int curveDraws = 0;

protected:
    void DrawCurves(CGraphics&) override { ++curveDraws; }
};

} // namespace

TEST_F(EQGraphTest, AGainRangeUnderOneDbMapsAndDrawsNothing)
{
    CNoRangeGraph* graph = panel.Add<CNoRangeGraph>(CRectangle(0, 0, 400, 300));
    graph->SetRect(0, 0, 400, 300);
    EXPECT_FALSE(graph->CanMap());
    EXPECT_EQ(graph->GetPixelsPerDb(), 0.0f);
    // Set to 5 beforehand so that a refused mapping can be seen to leave the gain as it was.
    int32_t gain = 5;
    uint32_t frequency = 5;
    EXPECT_FALSE(graph->PointToValues({100, 100}, gain, frequency));
    EXPECT_EQ(gain, 5);
    DrawAll();
    EXPECT_EQ(graph->curveDraws, 0);
    // The grid is still built once, though it comes out empty.
    EXPECT_EQ(graph->GetGridBuildCount(), 1);
    for (int x = 0; x < 400; x += 7) // the background alone: no grid lines, no labels
        ASSERT_EQ(Pixel(static_cast<float>(x), 150.0f), CGraphPanel::kSecondary) << x;
}
