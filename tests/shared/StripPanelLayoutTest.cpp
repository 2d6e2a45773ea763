#include "devices/shared/StripPanelLayout.h"

#include <gtest/gtest.h>

#include "controls/BaseControlPanel.h"
#include "controls/ButtonControl.h"
#include "controls/TextControl.h"
#include "core/codec/DpiScale.h"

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
