// The matrix devices' routing wizard: the page models headless over the
// family's tables, and the sheet's window offscreen.
#include <clocale>
#include <locale>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include "devices/mirta/MirtaRoutingWizard.h"
#include "devices/shared/WizardSheetView.h"
#include "shell/PropertySheet.h"
#include "tests/shared/FakeWizardTarget.h"
#include "tests/shell/DialogTestHelpers.h"
#include "tests/support/GuiTest.h"

namespace {

using Masks = CRoutingWizardTarget::LinkMasks;
constexpr Masks kOwnLinks{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80,
                          0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80};
// The mode radios have consecutive ids, so kRadio + 3 is the radio of mode 3.
constexpr int kRadio = CTessaRoutingPropPage::kFirstModeRadio;
constexpr int kAutoNaming = CTessaRoutingPropPage::kAutoNaming;
constexpr int kReset = CTessaRoutingPropPage::kReset;
constexpr int kApplyXover = CTessaXoverPropPage::kApplyXover;

// The tests count rows and columns from 1, as the labels on the page do, while the page's own
// function counts from 0. OutputBox below makes the same shift.
int InputBox(int row, int column)
{
    return CTessaLinkingPropPage::InputBox(row - 1, column - 1);
}
int OutputBox(int row, int column)
{
    return CTessaLinkingPropPage::OutputBox(row - 1, column - 1);
}

class MirtaRoutingWizard : public ::testing::Test
{
protected:
    MirtaRoutingWizard()
    {
        target.model = 501;
        target.linkMasks = kOwnLinks;
    }
    CTessaRoutingWizardPropSheet& Open()
    {
        // A second call replaces the sheet and destroys the former one, so references to it or to
        // its pages must not be used afterwards. Tests set the target's fields first, since the
        // sheet is built over them.
        sheet = std::make_unique<CTessaRoutingWizardPropSheet>(target, nullptr);
        return *sheet;
    }
    CWizardPage& Activate(int index)
    {
        sheet->SetActivePage(index);
        return *sheet->GetActivePage();
    }
    // Needs a mode with a crossover page, such as 3. That page is the third one, and the cast
    // relies on index 2 being it.
    CTessaXoverPropPage& Crossover()
    {
        EXPECT_EQ(sheet->GetPageCount(), 3);
        return static_cast<CTessaXoverPropPage&>(Activate(2));
    }

    // Declared before the sheet, which was built on a reference to it. Members are destroyed in
    // reverse order, so the target outlives the sheet.
    CFakeWizardTarget target;
    std::unique_ptr<CTessaRoutingWizardPropSheet> sheet;
};

} // namespace

TEST_F(MirtaRoutingWizard, OffersModesZeroAndTwoToFiveOnEveryModel)
{
    // Indexed by mode. Modes 1, 6 and 7 exist and can be set on a device, but their radios are
    // hidden.
    const std::array<bool, 8> offered{true, false, true, true, true, true, false, false};
    for (int32_t model : {501, 506, 508, 511, 526}) {
        SCOPED_TRACE(model);
        target.model = model;
        CTessaRoutingPropPage& page = Open().GetRoutingPage();
        for (int m = 0; m < 8; ++m)
            EXPECT_EQ(page.IsShown(kRadio + m), offered[m]) << m;
        // Twelve crossover types whatever the model or rate.
        target.sampleRate = 48000 + 48000 * (model % 2);
        // The rate has just been set by the model's parity, 96000 for 501 and 511 and 48000 for
        // the even ones, so both rates occur. The sheet is opened again in mode 3 because mode 0
        // has no crossover page.
        target.mode = 3;
        Open();
        EXPECT_EQ(Crossover().Find(CTessaXoverPropPage::kTypeCombo)->items.size(), 12u);
        target.mode = 0;
    }
}

TEST_F(MirtaRoutingWizard, AHiddenModeOpensWithNoRadioAndOkKeepsIt)
{
    for (int mode : {1, 6, 7}) {
        SCOPED_TRACE(mode);
        target.mode = mode;
        target.applies.clear();
        CTessaRoutingWizardPropSheet& s = Open();
        // Hiding the radio does not take the mode's crossover page away: modes 6 and 7 still have
        // theirs.
        EXPECT_EQ(s.GetPageCount(), mode == 1 ? 2 : 3);
        // A hidden radio may be checked. What must not happen is that one is both checked and
        // visible.
        for (int m = 0; m < 8; ++m)
            EXPECT_FALSE(s.GetRoutingPage().IsChecked(kRadio + m) && s.GetRoutingPage().IsShown(kRadio + m)) << m;
        // OK applies nothing when nothing has changed. Ticking the reset forces an apply, whose
        // record then shows that mode and links were kept.
        s.GetRoutingPage().Click(kReset);
        s.OnOK();
        ASSERT_EQ(target.applies.size(), 1u);
        EXPECT_EQ(target.applies[0].mode, mode);
        EXPECT_EQ(target.applies[0].linkMasks, kOwnLinks);
    }
}

TEST_F(MirtaRoutingWizard, ANewModeWritesItsDefaultLinksAndTheSameModeKeepsEditedOnes)
{
    // Every mask linked somewhere, so that a kept mask shows.
    Masks start;
    start.fill(0xFF);
    // Indexed by mode. Modes 0 and 1 write no links, and 0xFF elsewhere marks an entry that the
    // mode leaves alone, such as inputs 5-8 in mode 3. In modes 5 and 6, 0x09 links outputs 1 and
    // 4, the same band on the left and the right side.
    const Masks expected[8] = {
        start,
        start,
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80},
        {0x03, 0x03, 0x04, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88},
        {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA},
        {0x03, 0x03, 0x04, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80},
        {0x03, 0x03, 0x04, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80},
        {0x03, 0x03, 0x04, 0x08, 0xFF, 0xFF, 0xFF, 0xFF, 0x05, 0x0A, 0x05, 0x0A, 0x10, 0x20, 0xFF, 0xFF},
    };
    for (int mode = 0; mode < 8; ++mode) {
        SCOPED_TRACE(mode);
        // Opened on another mode, so that picking this one is a change.
        target.mode = mode == 0 ? 2 : 0;
        target.linkMasks = start;
        CTessaRoutingWizardPropSheet& s = Open();
        s.GetRoutingPage().Click(kRadio + mode);
        EXPECT_EQ(s.GetData().mode, mode);
        EXPECT_EQ(s.GetData().linkMasks, expected[mode]);
    }

    target.mode = 3;
    target.linkMasks = expected[3];
    CTessaRoutingWizardPropSheet& s = Open();
    Activate(1).Click(OutputBox(1, 5)); // output 5 leaves output 1's group
    const Masks edited = s.GetData().linkMasks;
    EXPECT_NE(edited, expected[3]);
    // Clicking the mode that is already chosen must not write its defaults again, or the link
    // edited above would be lost.
    s.GetRoutingPage().Click(kRadio + 3);
    EXPECT_EQ(s.GetData().linkMasks, edited);
    // Through mode 2, which gives the inputs 5-8 their own links again.
    s.GetRoutingPage().Click(kRadio + 2);
    s.GetRoutingPage().Click(kRadio + 3);
    EXPECT_EQ(s.GetData().linkMasks, (Masks{0x03, 0x03, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80, 0x11, 0x22, 0x44, 0x88,
                                            0x11, 0x22, 0x44, 0x88}));
}

TEST_F(MirtaRoutingWizard, TheCrossoverPageFollowsTheModeAndBothPagesShareOneResetFlag)
{
    CTessaRoutingWizardPropSheet& s = Open();
    CTessaRoutingPropPage& routing = s.GetRoutingPage();
    // The order passes between modes with and without the page several times, so that the page has
    // to be added and removed repeatedly in one sheet.
    for (int mode : {3, 4, 0, 5, 2, 3, 1}) {
        routing.Click(kRadio + mode);
        EXPECT_EQ(s.GetPageCount(), RoutingWizard::HasCrossoverPage(mode) ? 3 : 2) << mode;
    }
    routing.Click(kRadio + 4);
    routing.Click(kReset);
    EXPECT_TRUE(s.GetData().reset);
    CTessaXoverPropPage& xover = Crossover();
    EXPECT_TRUE(xover.IsChecked(CTessaXoverPropPage::kResetOthers));
    // Both boxes show the one flag in the sheet's data. It is cleared here from the crossover
    // page, and the routing page picks that up when it is activated again.
    xover.Click(CTessaXoverPropPage::kResetOthers);
    EXPECT_FALSE(s.GetData().reset);
    Activate(0);
    EXPECT_FALSE(routing.IsChecked(kReset));
}

TEST_F(MirtaRoutingWizard, TheLinkingGridsShowEightInputsAndTheOutputsTheDeviceHas)
{
    target.model = 511; // four inputs
    // Six outputs hide rows and columns 7 and 8 of the output grid. The input grid keeps all eight
    // although this model has four inputs.
    target.outputs = 6;
    CTessaRoutingWizardPropSheet& s = Open();
    CWizardPage& page = Activate(1);
    EXPECT_EQ(page.GetResourceId(), 336);
    for (int r = 1; r <= 8; ++r) {
        EXPECT_TRUE(page.IsShown(CTessaLinkingPropPage::kFirstInputLabel + r - 1)) << r;
        EXPECT_EQ(page.Find(CTessaLinkingPropPage::kFirstInputLabel + r - 1)->text, "Input " + std::to_string(r));
        EXPECT_EQ(page.Find(CTessaLinkingPropPage::kFirstInputLetter + r - 1)->text, std::to_string(r));
        EXPECT_EQ(page.IsShown(CTessaLinkingPropPage::kFirstOutputLabel + r - 1), r <= 6) << r;
        EXPECT_EQ(page.IsShown(CTessaLinkingPropPage::kFirstOutputDigit + r - 1), r <= 6) << r;
        for (int c = 1; c <= 8; ++c) {
            // Half of the grid is shown: a pair is linked in the row of its lower channel, so row
            // 3 has boxes for columns 3 to 8.
            EXPECT_EQ(page.IsShown(InputBox(r, c)), c >= r) << r << c;
            EXPECT_EQ(page.IsShown(OutputBox(r, c)), c >= r && r <= 6 && c <= 6) << r << c;
        }
    }

    // Inputs 7 and 8 join input 6's group, then 6 and 8 merge with 5's.
    page.Click(InputBox(6, 7));
    // Input 7 has just joined input 6 and no longer leads a group, so its row is disabled. Input 8
    // is linked from row 6 instead, which gives bits 5, 6 and 7, or 0xE0.
    page.Click(InputBox(7, 8));
    EXPECT_FALSE(page.IsEnabled(InputBox(7, 8))) << "only the leader's row is edited";
    page.Click(InputBox(6, 8));
    EXPECT_EQ(s.GetData().linkMasks[7], 0xE0);
    // Linking two leaders merges their groups: 0x10 and 0xE0 give 0xF0, and all four members get
    // the new mask.
    page.Click(InputBox(5, 6));
    for (int i = 4; i < 8; ++i)
        EXPECT_EQ(s.GetData().linkMasks[i], 0xF0) << i;
    EXPECT_FALSE(page.IsEnabled(InputBox(6, 6)));
    // A follower's row cannot be edited but still shows its links.
    EXPECT_TRUE(page.IsChecked(InputBox(6, 8)));
    // Split: input 7 alone, the rest together.
    page.Click(InputBox(5, 7));
    // The leaver falls back to its own bit, 0x40, and the others drop that bit: 0xF0 becomes 0xB0.
    // As the leader of a group of one, input 7 gets its row back.
    EXPECT_EQ(s.GetData().linkMasks[6], 0x40);
    for (int i : {4, 5, 7})
        EXPECT_EQ(s.GetData().linkMasks[i], 0xB0) << i;
    EXPECT_TRUE(page.IsEnabled(InputBox(7, 7)));
    // The diagonal changes nothing.
    const Masks before = s.GetData().linkMasks;
    page.Click(InputBox(5, 5));
    page.Click(OutputBox(2, 2));
    EXPECT_EQ(s.GetData().linkMasks, before);

    page.Click(OutputBox(1, 3));
    EXPECT_EQ(s.GetData().linkMasks[8], 0x05);
    page.Click(CTessaLinkingPropPage::kResetInputs);
    for (int i = 0; i < 8; ++i)
        EXPECT_EQ(s.GetData().linkMasks[i], 1u << i) << i;
    EXPECT_EQ(s.GetData().linkMasks[8], 0x05) << "the outputs keep theirs";
    page.Click(CTessaLinkingPropPage::kResetOutputs);
    EXPECT_EQ(s.GetData().linkMasks, kOwnLinks);
}

TEST_F(MirtaRoutingWizard, TheCrossoverPageShowsTheBandsOfTheMode)
{
    struct Case {
        int mode;
        int bands;
        std::vector<std::string> bandCaptions;
        std::vector<std::string> pointCaptions;
    };
    const Case cases[] = {
        {3, 4, {"LF", "LMF", "HMF", "HF"}, {"HPF", "LF/LMF Xover", "LMF/HMF Xover", "HMF/HF Xover", "LPF"}},
        {5, 3, {"LF", "MF", "HF"}, {"HPF", "LF/MF Xover", "MF/HF Xover", "LPF"}},
        {6, 3, {"LF", "MF", "HF"}, {"HPF", "LF/MF Xover", "MF/HF Xover", "LPF"}},
        {4, 2, {"LF", "HF"}, {"HPF", "LF/HF Xover", "LPF"}},
        {7, 2, {"LF", "HF"}, {"HPF", "LF/HF Xover", "LPF"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        target.mode = c.mode;
        Open();
        // Written before Crossover() activates the page, because the page takes its selections
        // from the data at that moment. The five types differ, so a combo bound to the wrong point
        // shows.
        sheet->GetData().xover.types = {100, 103, 111, 108, 105};
        CTessaXoverPropPage& page = Crossover();
        for (int b = 0; b < 4; ++b) {
            const bool shown = b < c.bands;
            for (int id : {CTessaXoverPropPage::kBandCaption, CTessaXoverPropPage::kDelayEdit,
                           CTessaXoverPropPage::kGainLabel, CTessaXoverPropPage::kLimiterUnit})
                EXPECT_EQ(page.IsShown(id + b), shown) << id + b;
            if (shown) {
                EXPECT_EQ(page.Find(CTessaXoverPropPage::kBandCaption + b)->text, c.bandCaptions[b]);
            }
        }
        for (int p = 0; p < 5; ++p) {
            // A mode with n bands has n + 1 points: the outer high-pass, the crossovers between
            // neighbours and the outer low-pass. Two bands show points 0, 1 and 2.
            const bool shown = p <= c.bands;
            for (int id : {CTessaXoverPropPage::kPointCaption, CTessaXoverPropPage::kFrequencyEdit,
                           CTessaXoverPropPage::kFrequencyUnit, CTessaXoverPropPage::kTypeCombo})
                EXPECT_EQ(page.IsShown(id + p), shown) << id + p;
            if (shown) {
                EXPECT_EQ(page.Find(CTessaXoverPropPage::kPointCaption + p)->text, c.pointCaptions[p]);
            }
            // Checked outside the condition, since rows the mode hides are filled from the record
            // as well.
            EXPECT_EQ(page.GetSelectedData(CTessaXoverPropPage::kTypeCombo + p), sheet->GetData().xover.types[p]);
        }
        // The defaults, hidden rows too.
        EXPECT_EQ(page.GetText(CTessaXoverPropPage::kFrequencyEdit), "Out");
        EXPECT_EQ(page.GetText(CTessaXoverPropPage::kFrequencyEdit + 4), CXoverSettings::FormatFrequency(2000000));
        EXPECT_EQ(page.GetText(CTessaXoverPropPage::kDelayEdit + 3), CXoverSettings::FormatDelay(0));
    }
}

TEST_F(MirtaRoutingWizard, OkReadsTheCrossoverTextsIntoTheRecord)
{
    for (int32_t model : {501, 511}) {
        SCOPED_TRACE(model);
        target.model = model;
        target.mode = 3;
        target.applies.clear();
        Open();
        CTessaXoverPropPage& page = Crossover();
        // Frequencies are stored in hundredths of a hertz, and the "k" takes the place of the
        // decimal point: "1k2" is 1200 Hz, stored as 120000. The next two fall outside the range:
        // 5 Hz is raised to 2000 (20 Hz) and 30000 Hz lowered to 2000000 (20 kHz).
        page.SetText(CTessaXoverPropPage::kFrequencyEdit + 0, "1k2");
        page.SetText(CTessaXoverPropPage::kFrequencyEdit + 1, "5");
        page.SetText(CTessaXoverPropPage::kFrequencyEdit + 2, "30000");
        // The space is skipped, so this reads as 2.5 kHz, or 250000.
        page.SetText(CTessaXoverPropPage::kFrequencyEdit + 3, "2k 5");
        // Delays are stored in thousandths of the number typed. The minus sign is dropped, giving
        // 2500, and 2000 is held to the upper limit of 1300000.
        page.SetText(CTessaXoverPropPage::kDelayEdit + 0, "-2.5");
        page.SetText(CTessaXoverPropPage::kDelayEdit + 1, "2000");
        // Stored in hundredths, -40 would be -4000 and is held to -3000.
        page.SetText(CTessaXoverPropPage::kGainEdit + 0, "-40");
        page.SetText(CTessaXoverPropPage::kLimiterEdit + 0, "20");
        // The second argument is the row in the list, not the type. Row 0 is type 100, while the
        // combo of point 3 is left alone and keeps 108.
        page.Select(CTessaXoverPropPage::kTypeCombo + 2, 0);
        page.Click(kApplyXover);
        sheet->OnOK();
        ASSERT_EQ(target.applies.size(), 1u);
        const CXoverSettings& x = target.applies[0].xover;
        EXPECT_TRUE(target.applies[0].applyXover);
        EXPECT_EQ(x.points[0], 120000);
        EXPECT_EQ(x.points[1], 2000);
        EXPECT_EQ(x.points[2], 2000000);
        EXPECT_EQ(x.points[3], 250000);
        EXPECT_EQ(x.points[4], 2000000);
        EXPECT_EQ(x.delays[0], 2500);
        EXPECT_EQ(x.delays[1], 1300000);
        EXPECT_EQ(x.gains[0], -3000);
        // The limiter's upper bound depends on the model: "20" is stored as 2000 on 501, but cut
        // to 1400 on 511.
        EXPECT_EQ(x.limiters[0], model == 511 ? 1400 : 2000);
        EXPECT_EQ(x.types[2], 100);
        EXPECT_EQ(x.types[3], 108);
    }
}

// Mended: numbers are read and shown with a point whatever the user's locale.
TEST_F(MirtaRoutingWizard, TheCrossoverTextsReadTheSameUnderACommaLocale)
{
    struct CCommaPoint : std::numpunct<char> {
        char do_decimal_point() const override { return ','; }
    };
    // The locale object takes over the facet and deletes it, so the bare new is not a leak. The
    // former global locale is kept to be put back later.
    const std::locale previous = std::locale::global(std::locale(std::locale::classic(), new CCommaPoint));
    // A locale built around a custom facet has no name, so the C library's number format is set
    // separately. Two spellings are tried because systems name the same locale differently; if
    // neither is installed, the C++ half is still tested.
    const bool cComma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") || std::setlocale(LC_NUMERIC, "de_DE.utf8");
    target.mode = 4;
    Open();
    sheet->GetData().xover.delays[0] = 2500;
    CTessaXoverPropPage& page = Crossover();
    const std::string shown = page.GetText(CTessaXoverPropPage::kDelayEdit);
    page.SetText(CTessaXoverPropPage::kFrequencyEdit + 1, "1.5k");
    page.SetText(CTessaXoverPropPage::kGainEdit + 1, "-2.5");
    page.Click(kApplyXover);
    sheet->OnOK();
    // Both locales are restored before the checks. An ASSERT that fails returns from the test at
    // once and would leave the comma locale on for the tests that follow.
    std::setlocale(LC_NUMERIC, "C");
    std::locale::global(previous);
    EXPECT_EQ(shown, "2.500");
    ASSERT_EQ(target.applies.size(), 1u);
    EXPECT_EQ(target.applies[0].xover.delays[0], 2500);
    EXPECT_EQ(target.applies[0].xover.points[1], 150000);
    EXPECT_EQ(target.applies[0].xover.gains[1], -250);
    if (!cComma)
        GTEST_LOG_(INFO) << "no comma locale installed: the C library's numbers were not tried";
}

TEST_F(MirtaRoutingWizard, OkAppliesOnlyAChangeAndNamesWhenAsked)
{
    struct Case {
        const char* what;
        void (*act)(CTessaRoutingWizardPropSheet&);
        bool applies;
    };
    const Case cases[] = {
        {"nothing", [](CTessaRoutingWizardPropSheet&) {}, false},
        {"the same mode again", [](CTessaRoutingWizardPropSheet& s) { s.GetRoutingPage().Click(kRadio + 3); }, false},
        {"a new mode", [](CTessaRoutingWizardPropSheet& s) { s.GetRoutingPage().Click(kRadio + 4); }, true},
        {"new links",
         [](CTessaRoutingWizardPropSheet& s) {
             s.SetActivePage(1);
             s.GetLinkingPage().Click(OutputBox(1, 2));
         },
         true},
        {"the reset", [](CTessaRoutingWizardPropSheet& s) { s.GetRoutingPage().Click(kReset); }, true},
        {"the crossover",
         [](CTessaRoutingWizardPropSheet& s) {
             s.SetActivePage(2);
             s.GetXoverPage().Click(kApplyXover);
         },
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The target keeps single links although mode 3 would link its sides. If clicking the same
        // radio again wrote the mode's defaults, the links would change and the second case would
        // wrongly apply.
        target.mode = 3;
        target.applies.clear();
        Open();
        // The actions are lambdas without captures, which is what lets them convert to the plain
        // function pointer in Case. Each runs on a freshly opened sheet.
        c.act(*sheet);
        EXPECT_TRUE(sheet->OnOK());
        EXPECT_EQ(target.applies.size(), c.applies ? 1u : 0u);
        EXPECT_EQ(target.namings, 0);
    }

    // The crossover ticked, then a mode without it: applied, flag and all.
    target.mode = 3;
    target.applies.clear();
    Open();
    sheet->SetActivePage(2);
    sheet->GetXoverPage().Click(kApplyXover);
    sheet->SetActivePage(0);
    sheet->GetRoutingPage().Click(kRadio + 2);
    // The crossover page is gone, but the tick made on it stays in the data and travels with the
    // apply.
    EXPECT_EQ(sheet->GetPageCount(), 2);
    sheet->OnOK();
    ASSERT_EQ(target.applies.size(), 1u);
    EXPECT_EQ(target.applies[0].mode, 2);
    EXPECT_TRUE(target.applies[0].applyXover);

    // Naming without a change names the header's mode.
    target.applies.clear();
    Open();
    sheet->GetRoutingPage().Click(kAutoNaming);
    sheet->OnOK();
    // Naming is a request of its own: it reaches the target without an apply, and in the cases
    // above no apply caused a naming.
    EXPECT_TRUE(target.applies.empty());
    EXPECT_EQ(target.namings, 1);
}

namespace {

class MirtaRoutingWizardView : public GuiTest
{
protected:
    void Open()
    {
        // The view works on the sheet it was built over, so it has to go before that sheet is
        // replaced.
        view.reset();
        sheet = std::make_unique<CTessaRoutingWizardPropSheet>(target, nullptr);
        view = std::make_unique<CWizardSheetView>(*sheet);
    }
    CPropertySheet& Window() { return *view->GetSheetWindow(); }
    // Pages and controls are found by their object names, which are their numeric ids written as
    // text. The page is looked up first to confine the search for the control to it. A missing
    // widget, or one of another type, fails the check and yields null.
    template <class T>
    T* On(int page, int id)
    {
        QWidget* widget = Window().findChild<QWidget*>(QString::number(page));
        EXPECT_NE(widget, nullptr) << page;
        T* control = widget ? widget->findChild<T*>(QString::number(id)) : nullptr;
        EXPECT_NE(control, nullptr) << id;
        return control;
    }

    // The order matters on destruction, which runs from the last member to the first: the view
    // goes before its sheet, and the sheet before its target.
    CFakeWizardTarget target;
    std::unique_ptr<CTessaRoutingWizardPropSheet> sheet;
    std::unique_ptr<CWizardSheetView> view;
};

} // namespace

TEST_F(MirtaRoutingWizardView, AnEightByEightSheetOpensWithItsThreePages)
{
    target.model = 501;
    target.mode = 3;
    target.linkMasks = kOwnLinks;
    Open();
    EXPECT_EQ(Window().windowTitle(), "Routing Wizard");
    QStringList tabs;
    for (int i = 0; i < Window().GetTabs()->count(); ++i)
        tabs << Window().GetTabs()->tabText(i);
    EXPECT_EQ(tabs, (QStringList{"Routing", "Linking", "Crossover"}));
    Window().GetTabs()->setCurrentIndex(1);
    EXPECT_EQ(On<QLabel>(336, 1043)->text(), "Input 8");
    EXPECT_EQ(On<QLabel>(336, 1051)->text(), "8");
    EXPECT_FALSE(On<QCheckBox>(336, 1403)->isHidden());
    // Rows of the input grid above its button, the output grid below it.
    EXPECT_LT(On<QCheckBox>(336, 1403)->geometry().bottom(), On<QWidget>(336, 1239)->y());
    // Together with the lines around it this fixes the order from top to bottom: input grid, its
    // button 1239, output grid, its button 1240.
    EXPECT_GT(On<QCheckBox>(336, 1052)->y(), On<QWidget>(336, 1239)->geometry().bottom());
    EXPECT_LT(On<QCheckBox>(336, 1115)->geometry().bottom(), On<QWidget>(336, 1240)->y());
}

TEST_F(MirtaRoutingWizardView, ReturnAndEscapeNeitherApplyNorCloseAndCancelChangesNothing)
{
    target.model = 501;
    target.mode = 3;
    target.linkMasks = kOwnLinks;
    Open();
    Window().show();
    // The key presses below need a window that is really on screen, so the test stops here if it
    // never appears.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Window()));
    // Picks mode 4 in place of 3. With this change pending, a key that triggered OK would leave an
    // apply behind.
    On<QRadioButton>(338, 1026 + 4)->click();
    Window().GetTabs()->setCurrentIndex(2);
    QLineEdit* edit = On<QLineEdit>(340, 1218);
    edit->setFocus();
    // The keys go to the edit that has the focus and also to the window itself, since a dialog
    // normally acts on Return and Escape that its controls pass on.
    for (QWidget* receiver : {static_cast<QWidget*>(edit), static_cast<QWidget*>(&Window())})
        for (Qt::Key key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape})
            QTest::keyClick(receiver, key);
    // A close that was posted rather than done at once would take effect here, before the window
    // is checked.
    QApplication::processEvents();
    EXPECT_TRUE(Window().isVisible());
    EXPECT_TRUE(target.applies.empty());
    ClickControl(&Window(), IDCANCEL);
    EXPECT_EQ(Window().result(), QDialog::Rejected);
    EXPECT_TRUE(target.applies.empty());
    Window().hide();

    // Installed before the call below, which runs the sheet modally and returns once it is closed.
    // The answer picks mode 4 through its id, 1026 + 4, and presses OK.
    CScopedModalAnswer<CWizardSheetView> answer([](CWizardSheetView& v) {
        v.GetSheet().GetPage(0)->Click(1030);
        ClickControl(v.GetDialog(), IDOK);
    });
    RunTessaRoutingWizard(target, nullptr);
    ASSERT_EQ(target.applies.size(), 1u);
    EXPECT_EQ(target.applies[0].mode, 4);
}

// Mended: a frequency takes the "k" of kilohertz as typed, which the
// reading understands ("1k5").
TEST_F(MirtaRoutingWizardView, FrequencyEditsTakeKilohertz)
{
    target.mode = 5;
    target.linkMasks = kOwnLinks;
    Open();
    Window().GetTabs()->setCurrentIndex(2);
    QLineEdit* frequency = On<QLineEdit>(340, 1219);
    frequency->clear();
    // Typed key by key, as a user would. The "x" is refused on its own and the keys after it still
    // arrive.
    QTest::keyClicks(frequency, "1xk5");
    EXPECT_EQ(frequency->text(), "1k5");
    QLineEdit* other = On<QLineEdit>(340, 1220);
    other->clear();
    QTest::keyClicks(other, "2K");
    EXPECT_EQ(other->text(), "2K");
    // Ticks the box that applies the crossover. Edited texts reach the target only through an
    // apply, and the tick is the change that makes OK send one.
    On<QCheckBox>(340, 1237)->click();
    ClickControl(&Window(), IDOK);
    ASSERT_EQ(target.applies.size(), 1u);
    // "1k5" is 1500 Hz and is stored as 150000; the capital in "2K" counts as the same unit and
    // gives 200000.
    EXPECT_EQ(target.applies[0].xover.points[1], 150000);
    EXPECT_EQ(target.applies[0].xover.points[2], 200000);
}
