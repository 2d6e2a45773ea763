#include "devices/shared/StripPanelLayout.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <utility>
#include <vector>

#include "controls/BaseControlPanel.h"
#include "controls/ButtonControl.h"
#include "controls/TextControl.h"
#include "core/codec/DpiScale.h"
#include "devices/shared/StripPanelPaint.h"
#include "platform/Graphics.h"
#include "platform/Surface.h"

namespace {

class CStripTestPanel : public CBaseControlPanel
{
public:
    CStripTestPanel() : CBaseControlPanel(nullptr) {}
    std::string GetPanelName() override { return "Strips"; }

    CTextControl* Text()
    {
        const CParameterAddress a(1, 0, 3, 1, 0, 0);
        return AddControl<CTextControl>(kAllList, &a, 0, 0, 0, 0u, 0, 0, 52, 15);
    }
    CButtonControl* Button()
    {
        const CParameterAddress a(1, 0, 3, 5, 0, 0);
        return AddControl<CButtonControl>(kAllList, 0, 0, 50, 20, &a, nullptr, nullptr, 0u, 0u);
    }
};

} // namespace

// An editor of ten bands and a low-pass, a shape no panel has yet: the
// low-pass takes the column after the last band.
TEST(StripPanelLayout, AnEqEditorTakesItsColumnsByBandCount)
{
    SetScreenDpi(96);
    CStripTestPanel panel;
    SEqEditor editor;
    for (int b = 0; b < 10; ++b) {
        editor.bands[b].gain = panel.Text();
        editor.bands[b].bypass = panel.Button();
    }
    editor.bands[10].gain = panel.Text(); // past the count: left alone
    editor.lowPassFrequency = panel.Text();
    editor.lowPassBypass = panel.Button();
    SStripPanelMetrics metrics;
    metrics.smallBypassWidth = 20;
    metrics.smallBypassHeight = 10;

    const int W = 612, H = 400, cw = 50; // 12 columns after the 6 px margins
    LayoutEqEditor(editor, W, H, cw, 10, false, metrics);
    for (int b = 0; b < 10; ++b) {
        SCOPED_TRACE(b);
        const int left = 6 + (b + 1) * cw;
        EXPECT_EQ(editor.bands[b].gain->GetBoundingRect(), CRectangle(left + 5, H - 109, left + cw - 5, H - 94));
        EXPECT_EQ(editor.bands[b].bypass->GetBoundingRect(),
                  CRectangle(left + 15, H - 35, left + 35, H - 25));
    }
    EXPECT_EQ(editor.bands[10].gain->GetBoundingRect(), CRectangle(0, 0, 52, 15));
    EXPECT_EQ(editor.lowPassFrequency->GetBoundingRect(), CRectangle(561, H - 53, 601, H - 38));
    EXPECT_EQ(editor.lowPassBypass->GetBoundingRect(), CRectangle(571, H - 35, 591, H - 25));
}

namespace {

// Six strips, two of them inputs, a count no panel has yet, with their
// channel buttons laid out by the header under a 15 px title.
struct SSixStrips {
    CStripTestPanel panel;
    std::array<SStrip, 6> strips{};
    SStripPanelHeader header;

    explicit SSixStrips(int inputs)
    {
        SetScreenDpi(96);
        for (SStrip& strip : strips) {
            strip.select = panel.Button();
            strip.linkedNames = panel.Text();
        }
        header.deviceName = panel.Text();
        header.views = {panel.Button(), panel.Button(), panel.Button()};
        LayoutStripPanelHeader(header, strips, inputs, 800, 0, SStripPanelLogo{});
    }
};

} // namespace

TEST(StripPanelLayout, TheHeaderRowsUpTheChannelButtonsByTheInputCount)
{
    SSixStrips six(2);
    // The inputs stand 10 px left of the outputs, the last button at the margin.
    const int lefts[] = {609, 639, 679, 709, 739, 769};
    for (int c = 0; c < 6; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(six.strips[c].select->GetBoundingRect(), CRectangle(lefts[c], 61, lefts[c] + 25, 81));
        EXPECT_EQ(six.strips[c].linkedNames->GetBoundingRect(), CRectangle(16, 58, 589, 84));
    }
    // The view row starts after the logo's area, 5 px between buttons.
    const int views[] = {113, 168, 223};
    for (int v = 0; v < 3; ++v)
        EXPECT_EQ(six.header.views[v]->GetBoundingRect(), CRectangle(views[v], 21, views[v] + 50, 41));
}

TEST(StripPanelLayout, TheChannelButtonFramesFollowTheInputCount)
{
    struct SCase {
        int inputs;
        std::vector<std::pair<std::string, CRectangle>> captions;
        bool bareFrame;
    };
    const SCase cases[] = {
        {2, {{"Inputs", CRectangle(607, 81, 666, 96)}, {"Outputs", CRectangle(677, 81, 796, 96)}}, true},
        {6, {{"Inputs", CRectangle(607, 81, 786, 96)}}, false}, // no outputs: no frame left of them
    };
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.inputs);
        SSixStrips six(test.inputs);
        CSurface surface(800, 100);
        CGraphics graphics(surface);
        std::vector<std::pair<std::string, CRectangle>> captions;
        const SStripPaint paint{graphics, CRectangle(0, 0, 800, 100),
                                [&](const CRectangle& box, unsigned, const std::string& text, unsigned, uint32_t) {
                                    captions.emplace_back(text, box);
                                }};
        PaintChannelButtonFrames(paint, six.strips, test.inputs, true, true);
        EXPECT_EQ(captions, test.captions);
        EXPECT_EQ(surface.GetPixel(300, 70) != 0, test.bareFrame);
    }
}
