/*
 * Drives the routing wizard's sheet and pages directly, without a window, against a fake target
 * that supplies the device's state and records what is applied. A test fills the target, opens a
 * sheet on it, clicks controls on the active page and checks the sheet's data; OnOK then hands a
 * change to the target. The pages work on one shared set of data, so an edit on one shows on the
 * others. Link masks hold four inputs followed by eight outputs, and each mask has one bit per
 * member of the group on its own side.
 */
#include "devices/proc4x8/KoraRoutingWizardPropSheet.h"

#include <gtest/gtest.h>

#include "tests/shared/FakeWizardTarget.h"

namespace {

using Masks = CRoutingWizardTarget::LinkMasks;
constexpr int kRadio = CKoraRoutingPropPage::kFirstModeRadio;
constexpr int kAutoNaming = CKoraRoutingPropPage::kAutoNaming;
constexpr int kReset = CKoraRoutingPropPage::kReset;

// Takes rows and columns counted from one, like the output numbers, while the page counts from
// zero: OutputBox(1, 5) is the page's box (0, 4).
int OutputBox(int row, int column)
{
    return CKoraLinkingPropPage::OutputBox(row - 1, column - 1);
}

class RoutingWizardSheet : public ::testing::Test
{
protected:
    // Builds a new sheet from the target as it stands, so the target has to be set up first. The
    // previous sheet is destroyed, and references to it or its pages end with it.
    CKoraRoutingWizardPropSheet& Open()
    {
        sheet = std::make_unique<CKoraRoutingWizardPropSheet>(target, nullptr);
        return *sheet;
    }
    // Index 2 is the crossover page, which exists just while the chosen mode has one; a test must
    // start in such a mode or click one first.
    CWizardPage& Activate(int index)
    {
        sheet->SetActivePage(index);
        return *sheet->GetActivePage();
    }

    // Declared before the sheet so that it is destroyed after it, as the sheet is built on this
    // target.
    CFakeWizardTarget target;
    std::unique_ptr<CKoraRoutingWizardPropSheet> sheet;
};

} // namespace

TEST_F(RoutingWizardSheet, OffersTheModesOfTheModelAndHidesTheOthers)
{
    struct Case {
        int32_t model;
        std::array<bool, 8> shown;
    };
    // The reduced list offers modes 0, 1, 6 and 7, the full one 0 to 5, so just the first two are
    // common to both.
    const std::array<bool, 8> reduced{true, true, false, false, false, false, true, true};
    const std::array<bool, 8> full{true, true, true, true, true, true, false, false};
    for (const Case& c : {Case{206, reduced}, Case{243, reduced}, Case{230, reduced}, Case{201, full},
                          Case{216, full}, Case{301, full}, Case{320, full}}) {
        SCOPED_TRACE(c.model);
        target.model = c.model;
        CKoraRoutingPropPage& page = Open().GetRoutingPage();
        for (int m = 0; m < 8; ++m)
            EXPECT_EQ(page.IsShown(kRadio + m), c.shown[m]) << m;
    }
}

TEST_F(RoutingWizardSheet, StartsOnTheDevicesModeWithNamingOff)
{
    target.mode = 4;
    // Outputs alternate between two groups: 0x55 holds outputs 1, 3, 5 and 7, and 0xAA holds 2, 4,
    // 6 and 8. The sheet must take these masks over unchanged.
    target.linkMasks = {0x01, 0x02, 0x04, 0x08, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA};
    CKoraRoutingWizardPropSheet& s = Open();
    // Mode 4 is a crossover mode, so the third page is there from the start and not just after a
    // click.
    ASSERT_EQ(s.GetPageCount(), 3);
    EXPECT_EQ(s.GetPage(2), &s.GetXoverPage());
    EXPECT_EQ(s.GetActiveIndex(), 0);
    CKoraRoutingPropPage& page = s.GetRoutingPage();
    for (int m = 0; m < 8; ++m)
        EXPECT_EQ(page.IsChecked(kRadio + m), m == 4) << m;
    EXPECT_FALSE(page.IsChecked(kAutoNaming));
    EXPECT_FALSE(page.IsChecked(kReset));
    EXPECT_EQ(s.GetData().linkMasks, target.linkMasks);
}

TEST_F(RoutingWizardSheet, EachModePutsInItsDefaultLinks)
{
    // Every mask linked somewhere, so that a kept mask shows.
    const Masks start{0x0F, 0x0F, 0x0F, 0x0F, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // Modes 0 and 1 keep the links; the others put in their own. In mode 3, 0x11 pairs output 1
    // with 5 and 0x03 pairs the first two inputs. In modes 5 and 6, 0x09 pairs output 1 with 4,
    // while 7 and 8 stand alone. In mode 7 the last two masks equal the start masks.
    const Masks expected[8] = {
        start,
        start,
        {0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
        {0x03, 0x03, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
        {0x01, 0x02, 0x04, 0x08, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
        {0x03, 0x03, 0x04, 0x08, 0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80},
        {0x03, 0x03, 0x04, 0x08, 0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80},
        {0x03, 0x03, 0x04, 0x08, 0x05, 0x0A, 0x05, 0x0A, 0x10, 0x20, 0xFF, 0xFF},
    };
    for (int mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        // The reduced list offers 6 and 7, the full one 0 to 5.
        target.model = mode >= 6 ? 206 : 301;
        // The sheet has to start in a different mode from the one clicked, because choosing the
        // current mode again leaves the links alone.
        target.mode = mode == 0 ? 1 : 0;
        target.linkMasks = start;
        CKoraRoutingWizardPropSheet& s = Open();
        s.GetRoutingPage().Click(kRadio + mode);
        EXPECT_EQ(s.GetData().mode, mode);
        EXPECT_EQ(s.GetData().linkMasks, expected[mode]);
    }
}

TEST_F(RoutingWizardSheet, CrossoverModesAddTheCrossoverPageAndLeavingKeepsTheLinks)
{
    CKoraRoutingWizardPropSheet& s = Open();
    ASSERT_EQ(s.GetPageCount(), 2);
    s.GetRoutingPage().Click(kRadio + 3);
    ASSERT_EQ(s.GetPageCount(), 3);
    EXPECT_EQ(s.GetPage(2), &s.GetXoverPage());

    CWizardPage& linking = Activate(1);
    // The second input's own box on the diagonal. Mode 3 links that input to the first, so its row
    // belongs to a follower and is disabled.
    const int inputB = CKoraLinkingPropPage::InputBox(1, 1);
    EXPECT_TRUE(linking.IsChecked(CKoraLinkingPropPage::InputBox(0, 1)));
    EXPECT_FALSE(linking.IsEnabled(inputB));
    EXPECT_TRUE(linking.IsEnabled(CKoraLinkingPropPage::InputBox(0, 0)));
    // With the 0x11 to 0x88 pairs, outputs 1 to 4 lead and 5 to 8 follow. A leader's row is
    // enabled and shows its follower ticked, as box (1, 5) does for output 5.
    for (int row = 1; row <= 8; ++row) {
        EXPECT_EQ(linking.IsEnabled(OutputBox(row, row)), row <= 4) << row;
        if (row <= 4) {
            EXPECT_TRUE(linking.IsChecked(OutputBox(row, row + 4))) << row;
        }
    }

    Activate(0);
    s.GetRoutingPage().Click(kRadio + 0);
    EXPECT_EQ(s.GetPageCount(), 2);
    EXPECT_EQ(s.GetData().mode, 0);
    // These are still the links mode 3 put in: going to mode 0 removes the page but does not
    // restore what was there before.
    EXPECT_EQ(s.GetData().linkMasks, (Masks{0x03, 0x03, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}));
    // Back again: the page comes back as the third.
    s.GetRoutingPage().Click(kRadio + 4);
    ASSERT_EQ(s.GetPageCount(), 3);
    EXPECT_EQ(s.GetPage(2), &s.GetXoverPage());
}

TEST_F(RoutingWizardSheet, ChoosingTheCurrentModeKeepsEditedLinks)
{
    target.mode = 3;
    target.linkMasks = {0x03, 0x03, 0x04, 0x08, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88};
    CKoraRoutingWizardPropSheet& s = Open();
    // Unticks output 5 in the row of output 1, which cuts the leader's mask from 0x11 to 0x01.
    // That differs from the mode's defaults, so reloading them would show.
    Activate(1).Click(OutputBox(1, 5));
    const Masks edited = s.GetData().linkMasks;
    ASSERT_EQ(edited[4], 0x01);
    Activate(0);
    s.GetRoutingPage().Click(kRadio + 3);
    EXPECT_EQ(s.GetData().linkMasks, edited);
    EXPECT_EQ(s.GetPageCount(), 3);
}

TEST_F(RoutingWizardSheet, TheResetFlagIsOneFlagOnBothPages)
{
    target.mode = 3;
    CKoraRoutingWizardPropSheet& s = Open();
    s.GetRoutingPage().Click(kReset);
    EXPECT_TRUE(s.GetData().reset);
    // The box on this page reads the flag set on the routing page, and clearing it here must show
    // there once that page is active again.
    CWizardPage& xover = Activate(2);
    EXPECT_TRUE(xover.IsChecked(CKoraXoverPropPage::kResetOthers));
    xover.Click(CKoraXoverPropPage::kResetOthers);
    EXPECT_FALSE(s.GetData().reset);
    Activate(0);
    EXPECT_FALSE(s.GetRoutingPage().IsChecked(kReset));
}

TEST_F(RoutingWizardSheet, LinkingShowsTheUpperTriangleCutAtTheOutputCount)
{
    // Eight outputs show 36 output boxes, six show 21. The input grid shows ten of its 16 boxes in
    // both cases.
    for (int outputs : {8, 6}) {
        SCOPED_TRACE(outputs);
        target.model = outputs == 6 ? 206 : 301;
        target.outputs = outputs;
        Open();
        CWizardPage& page = Activate(1);
        for (int r = 0; r < 4; ++r)
            for (int c = 0; c < 4; ++c)
                EXPECT_EQ(page.IsShown(CKoraLinkingPropPage::InputBox(r, c)), c >= r) << r << c;
        for (int r = 1; r <= 8; ++r) {
            EXPECT_EQ(page.IsShown(CKoraLinkingPropPage::kFirstOutputLabel + r - 1), r <= outputs);
            EXPECT_EQ(page.IsShown(CKoraLinkingPropPage::kFirstOutputDigit + r - 1), r <= outputs);
            for (int c = 1; c <= 8; ++c)
                EXPECT_EQ(page.IsShown(OutputBox(r, c)), c >= r && r <= outputs && c <= outputs) << r << c;
        }
    }
}

TEST_F(RoutingWizardSheet, LinkingMergesAndSplitsGroupsFromTheLeadersRow)
{
    // Outputs 3 and 4 start as a group (0x0C). Output 3 leads it, so the row of output 4 is
    // disabled.
    target.linkMasks = {0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x0C, 0x0C, 0x10, 0x20, 0x40, 0x80};
    CKoraRoutingWizardPropSheet& s = Open();
    CWizardPage& page = Activate(1);
    EXPECT_FALSE(page.IsEnabled(OutputBox(4, 4)));

    // Ticking one member brings its whole group along: 0x01 joined with 0x0C gives 0x0D for
    // outputs 1, 3 and 4, though output 4 was not clicked.
    page.Click(OutputBox(1, 3));
    EXPECT_EQ(s.GetData().OutputMasks()[0], 0x0D);
    EXPECT_EQ(s.GetData().OutputMasks()[2], 0x0D);
    EXPECT_EQ(s.GetData().OutputMasks()[3], 0x0D);
    EXPECT_TRUE(page.IsChecked(OutputBox(1, 4)));
    EXPECT_FALSE(page.IsEnabled(OutputBox(3, 4)));

    // Unticking takes out that one member. Outputs 1 and 3 stay linked as 0x05, and output 4
    // returns to 0x08 with its row enabled again.
    page.Click(OutputBox(1, 4));
    const Masks split{0x01, 0x02, 0x04, 0x08, 0x05, 0x02, 0x05, 0x08, 0x10, 0x20, 0x40, 0x80};
    EXPECT_EQ(s.GetData().linkMasks, split);
    EXPECT_TRUE(page.IsEnabled(OutputBox(4, 4)));

    // A diagonal box stays ticked; a follower's row cannot be clicked.
    page.Click(OutputBox(1, 1));
    page.Click(OutputBox(3, 3));
    EXPECT_TRUE(page.IsChecked(OutputBox(1, 1)));
    EXPECT_EQ(s.GetData().linkMasks, split);

    // Links the first and third inputs as 0x05. The input reset then has to undo this and leave
    // the output group 1 and 3 in place, which is what the split masks hold.
    page.Click(CKoraLinkingPropPage::InputBox(0, 2));
    EXPECT_EQ(s.GetData().InputMasks()[2], 0x05);
    page.Click(CKoraLinkingPropPage::kResetInputs);
    EXPECT_EQ(s.GetData().linkMasks, split);
    // Adds a second output group, so that the reset has more than one to dissolve. Afterwards each
    // output has just its own bit.
    page.Click(OutputBox(5, 6));
    page.Click(CKoraLinkingPropPage::kResetOutputs);
    EXPECT_EQ(s.GetData().linkMasks, (Masks{0x01, 0x02, 0x04, 0x08, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}));
    EXPECT_TRUE(page.IsEnabled(OutputBox(4, 4)));
}

TEST_F(RoutingWizardSheet, CrossoverCaptionsAndRowsFollowTheMode)
{
    struct Case {
        int mode;
        std::vector<const char*> bands;
        // One entry more than the bands: a high-pass, a crossover between each pair of neighbours,
        // and a low-pass. Three bands give four points.
        std::vector<const char*> points;
    };
    const Case cases[] = {
        {3, {"LF", "LMF", "HMF", "HF"}, {"HPF", "LF/LMF Xover", "LMF/HMF Xover", "HMF/HF Xover", "LPF"}},
        {5, {"LF", "MF", "HF"}, {"HPF", "LF/MF Xover", "MF/HF Xover", "LPF"}},
        {6, {"LF", "MF", "HF"}, {"HPF", "LF/MF Xover", "MF/HF Xover", "LPF"}},
        {4, {"LF", "HF"}, {"HPF", "LF/HF Xover", "LPF"}},
        {7, {"LF", "HF"}, {"HPF", "LF/HF Xover", "LPF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        target.mode = c.mode;
        Open();
        CWizardPage& page = Activate(2);
        for (int b = 0; b < 4; ++b) {
            // Rows beyond the mode's bands are hidden: mode 4 has two bands, so rows 2 and 3 must
            // not show. Captions are compared for shown rows alone.
            const bool shown = b < static_cast<int>(c.bands.size());
            if (shown) {
                EXPECT_EQ(page.GetText(CKoraXoverPropPage::kBandCaption + b), c.bands[b]);
            }
            // The ids of one kind of control follow each other by row, so adding the row number
            // gives that row's control.
            for (int id : {CKoraXoverPropPage::kBandCaption, CKoraXoverPropPage::kDelayEdit,
                           CKoraXoverPropPage::kDelayLabel, CKoraXoverPropPage::kGainEdit,
                           CKoraXoverPropPage::kLimiterUnit})
                EXPECT_EQ(page.IsShown(id + b), shown) << id + b;
        }
        for (int p = 0; p < 5; ++p) {
            const bool shown = p < static_cast<int>(c.points.size());
            if (shown) {
                EXPECT_EQ(page.GetText(CKoraXoverPropPage::kPointCaption + p), c.points[p]);
            }
            for (int id : {CKoraXoverPropPage::kPointCaption, CKoraXoverPropPage::kFrequencyEdit,
                           CKoraXoverPropPage::kFrequencyUnit, CKoraXoverPropPage::kTypeCombo})
                EXPECT_EQ(page.IsShown(id + p), shown) << id + p;
        }
    }
}

TEST_F(RoutingWizardSheet, CrossoverListsTheTypesTheDeviceRuns)
{
    struct Case {
        int32_t model;
        uint32_t rate;
        size_t types;
    };
    // Model 201 loses three types at 96000, while 301 keeps all twelve at both rates.
    for (const Case& c : {Case{201, 48000, 12}, Case{201, 96000, 9}, Case{206, 96000, 9}, Case{301, 96000, 12},
                          Case{301, 48000, 12}}) {
        SCOPED_TRACE(c.model);
        target.model = c.model;
        target.sampleRate = c.rate;
        // The crossover page needs a mode that the model offers, and 206 has no mode 3.
        target.mode = c.model == 206 ? 7 : 3;
        Open();
        CWizardPage& page = Activate(2);
        for (int p = 0; p < 5; ++p) {
            const SWizardControl* combo = page.Find(CKoraXoverPropPage::kTypeCombo + p);
            ASSERT_EQ(combo->items.size(), c.types);
            EXPECT_EQ(combo->items[0], (std::pair<std::string, int32_t>{"6dB First Order", 100}));
            // The item data counts up from 100, so twelve types end at 111 and nine at 108. The
            // default 108 is therefore still selectable in the shorter list, as its last item.
            EXPECT_EQ(combo->items[c.types - 1].second, static_cast<int32_t>(99 + c.types));
            EXPECT_EQ(page.GetSelectedData(CKoraXoverPropPage::kTypeCombo + p), 108);
        }
    }
}

TEST_F(RoutingWizardSheet, CrossoverShowsTheDefaults)
{
    target.mode = 3;
    Open();
    CWizardPage& page = Activate(2);
    const char* points[5] = {"Out", "50.0", "200", "4000", "20000"};
    for (int p = 0; p < 5; ++p) {
        EXPECT_EQ(page.GetText(CKoraXoverPropPage::kFrequencyEdit + p), points[p]);
        EXPECT_EQ(page.Find(CKoraXoverPropPage::kTypeCombo + p)->items[page.Find(CKoraXoverPropPage::kTypeCombo + p)
                                                                        ->selection]
                      .first,
                  "24dB Linkwitz-Riley");
    }
    for (int b = 0; b < 4; ++b) {
        EXPECT_EQ(page.GetText(CKoraXoverPropPage::kDelayEdit + b), "0.00");
        EXPECT_EQ(page.GetText(CKoraXoverPropPage::kGainEdit + b), "0.0");
        EXPECT_EQ(page.GetText(CKoraXoverPropPage::kLimiterEdit + b), "0.0");
    }
    EXPECT_FALSE(page.IsChecked(CKoraXoverPropPage::kApplyXover));
}

TEST_F(RoutingWizardSheet, OkAppliesOnlyAChangeAndNamesWhenAsked)
{
    struct Case {
        const char* name;
        // A plain function pointer is enough, because the lambdas capture nothing and reach the
        // wizard through their argument.
        void (*act)(CKoraRoutingWizardPropSheet&);
        bool applies;
        // Naming is separate from applying: asking for it alone names the channels without an
        // apply.
        bool names;
    };
    const Case cases[] = {
        {"nothing", [](CKoraRoutingWizardPropSheet&) {}, false, false},
        {"naming only", [](CKoraRoutingWizardPropSheet& s) { s.GetRoutingPage().Click(kAutoNaming); }, false, true},
        {"mode", [](CKoraRoutingWizardPropSheet& s) { s.GetRoutingPage().Click(kRadio + 1); }, true, false},
        {"links",
         [](CKoraRoutingWizardPropSheet& s) {
             s.SetActivePage(1);
             s.GetLinkingPage().Click(OutputBox(2, 3));
         },
         true, false},
        {"reset and naming",
         [](CKoraRoutingWizardPropSheet& s) {
             s.GetRoutingPage().Click(kReset);
             s.GetRoutingPage().Click(kAutoNaming);
         },
         true, true},
        {"links put back",
         [](CKoraRoutingWizardPropSheet& s) {
             // The second click undoes the first. What counts at OK is whether the data differ
             // from the start, not whether something was clicked.
             s.SetActivePage(1);
             s.GetLinkingPage().Click(OutputBox(2, 3));
             s.GetLinkingPage().Click(OutputBox(2, 3));
         },
         false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The target outlives the sheets, so its records are cleared for each case.
        target.applies.clear();
        target.namings = 0;
        CKoraRoutingWizardPropSheet& s = Open();
        c.act(s);
        EXPECT_TRUE(s.OnOK());
        EXPECT_EQ(target.applies.size(), c.applies ? 1u : 0u);
        EXPECT_EQ(target.namings, c.names ? 1 : 0);
    }
}

TEST_F(RoutingWizardSheet, OkWithTheCrossoverReadsThePageFirst)
{
    target.mode = 4;
    CKoraRoutingWizardPropSheet& s = Open();
    CWizardPage& page = Activate(2);
    // Frequencies arrive in hundredths of a hertz: "1k5" is 1500 Hz and becomes 150000. The delay
    // text "12.5" becomes 12500.
    page.SetText(CKoraXoverPropPage::kFrequencyEdit + 1, "1k5");
    page.SetText(CKoraXoverPropPage::kDelayEdit + 1, "12.5");
    // Above the ceiling on purpose; the value that arrives is 2200.
    page.SetText(CKoraXoverPropPage::kLimiterEdit + 0, "25");
    // Item 11 carries 111, which is expected at the same position in the types.
    page.Select(CKoraXoverPropPage::kTypeCombo + 2, 11);
    // Mode and links are as they started, so this box is what makes OK apply.
    page.Click(CKoraXoverPropPage::kApplyXover);
    ASSERT_TRUE(s.OnOK());
    ASSERT_EQ(target.applies.size(), 1u);
    const CFakeWizardTarget::SApply& a = target.applies[0];
    EXPECT_EQ(a.mode, 4);
    EXPECT_TRUE(a.applyXover);
    EXPECT_FALSE(a.reset);
    // Mode 4 shows three points, but all five are handed over; the hidden last two keep their
    // defaults of 4000 and 20000 Hz. "Out" arrives as 2000.
    EXPECT_EQ(a.xover.points, (std::array<int32_t, 5>{2000, 150000, 20000, 400000, 2000000}));
    EXPECT_EQ(a.xover.types, (std::array<int32_t, 5>{108, 108, 111, 108, 108}));
    EXPECT_EQ(a.xover.delays[1], 12500);
    EXPECT_EQ(a.xover.limiters[0], 2200);
}

TEST_F(RoutingWizardSheet, AmplifierModelsReadALowerLimiterCeiling)
{
    target.model = 206;
    target.mode = 7;
    CKoraRoutingWizardPropSheet& s = Open();
    CWizardPage& page = Activate(2);
    // The same text as in the test before, so the lower result of 1400 comes from the model.
    page.SetText(CKoraXoverPropPage::kLimiterEdit + 0, "25");
    page.Click(CKoraXoverPropPage::kApplyXover);
    s.OnOK();
    ASSERT_EQ(target.applies.size(), 1u);
    EXPECT_EQ(target.applies[0].xover.limiters[0], 1400);
}
