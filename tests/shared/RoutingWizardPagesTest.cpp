/*
 * Exercises the routing wizard's link editing for a shape of eight inputs and eight outputs. A
 * fixture puts a routing page and a linking page on one sheet over a shared data record, so a
 * click on either page shows in the same sixteen link masks. A further test checks how side counts
 * divide those masks, and the last one drives a whole sheet against a fake target, from opening
 * through clicks to OK, and reads what was applied. The tests activate a page before they click
 * its controls.
 */
#include <array>

#include <gtest/gtest.h>

#include "devices/shared/KoraLinkingPropPage.h"
#include "devices/shared/KoraRoutingPropPage.h"
#include "devices/shared/KoraXoverPropPage.h"
#include "devices/shared/RoutingWizardSheet.h"
#include "devices/shared/WizardSheet.h"
#include "tests/shared/FakeWizardTarget.h"

namespace {

constexpr const char* kInputLabels[] = {"In 1", "In 2", "In 3", "In 4", "In 5", "In 6", "In 7", "In 8"};
constexpr const char* kOutputLabels[] = {"Out 1", "Out 2", "Out 3", "Out 4", "Out 5", "Out 6", "Out 7", "Out 8"};
constexpr int kInputTops[] = {16, 30, 44, 58, 72, 86, 100, 114};
constexpr int kOutputTops[] = {160, 174, 188, 202, 216, 230, 244, 258};
// The number after the tops is the height of that side's reset button: 130 is the y the first test
// finds for kResetInputs.
constexpr SWizardGridLayout kGrids[] = {{6, kInputLabels, kInputTops, 130, {}},
                                        {150, kOutputLabels, kOutputTops, 274, {}}};
constexpr SWizardPageLayout kEightByEight = {339, kGrids};

// Mode 2 links inputs 7 and 8 and outputs 1 and 2 with 5.
constexpr SDefaultLinks kLinks[] = {
    {}, {}, {false, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0xC0, 0xC0}, {0x13, 0x13, 0x04, 0x08, 0x13, 0x20, 0x40, -1}}};

using Page = CKoraLinkingPropPage;

struct EightByEight : ::testing::Test {
    EightByEight()
    {
        data.setup = {.inputs = 8, .outputs = 8, .hasDevice = true, .outputCount = 8, .defaultLinks = kLinks};
        // Each mask starts as its own bit alone, so no channel is linked to another: mask 0 is
        // 0x01 and mask 15, for output 8, is 0x80.
        for (int m = 0; m < 16; ++m)
            data.linkMasks[m] = static_cast<uint8_t>(1u << (m % 8));
        data.setup.offered.fill(true);
        // The order sets the page indexes: routing becomes 0 and linking 1, which the tests pass
        // to SetActivePage.
        sheet.AddPage(&routing);
        sheet.AddPage(&linking);
    }

    // Members are built in this order, and the pages take data, sheet and xover as arguments, so
    // those must stand above their users.
    SRoutingWizardData data;
    CWizardSheet sheet{"Routing Wizard"};
    CKoraXoverPropPage xover{data};
    CKoraRoutingPropPage routing{sheet, data, xover};
    Page linking{data, kEightByEight};
};

} // namespace

TEST_F(EightByEight, TheGridsHoldEightRowsAndTheMasksSitSideBySide)
{
    sheet.SetActivePage(1);
    EXPECT_TRUE(linking.IsShown(Page::InputBox(7, 7)));
    EXPECT_TRUE(linking.IsShown(Page::InputBox(0, 7)));
    // Each pair has one visible box, with the lower index first. The mirrored box stays hidden,
    // but its checked state still follows the link.
    EXPECT_FALSE(linking.IsShown(Page::InputBox(7, 0)));
    EXPECT_EQ(linking.GetText(Page::kFirstInputLabel + 7), "In 8");
    EXPECT_EQ(linking.Find(Page::kFirstOutputLabel + 7)->y, 258);
    EXPECT_EQ(linking.Find(Page::kResetInputs)->y, 130);

    // A link sets the bit in both partners: inputs 1 and 8 become 0x01 | 0x80 = 0x81, outputs 2
    // and 7 become 0x02 | 0x40 = 0x42.
    linking.Click(Page::InputBox(0, 7));
    linking.Click(Page::OutputBox(1, 6));
    const std::array<uint8_t, 16> expected{0x81, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x81,
                                           0x01, 0x42, 0x04, 0x08, 0x10, 0x20, 0x42, 0x80};
    EXPECT_EQ(data.linkMasks, expected);
    EXPECT_TRUE(linking.IsChecked(Page::InputBox(7, 0)));
    EXPECT_FALSE(linking.IsEnabled(Page::OutputBox(6, 6)));

    linking.Click(Page::kResetOutputs);
    for (int o = 0; o < 8; ++o)
        EXPECT_EQ(data.linkMasks[8 + o], 1u << o) << o;
    EXPECT_EQ(data.linkMasks[7], 0x81);
}

TEST_F(EightByEight, AModesDefaultsFillBothWholeSides)
{
    sheet.SetActivePage(0);
    // Radio 2 applies kLinks[2]. Its 0x13 is bits 0, 1 and 4, repeated in each of the three linked
    // outputs; the -1 for output 8 ends as 0x80, the value that mask already had.
    routing.Click(CKoraRoutingPropPage::kFirstModeRadio + 2);
    const std::array<uint8_t, 16> expected{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0xC0, 0xC0,
                                           0x13, 0x13, 0x04, 0x08, 0x13, 0x20, 0x40, 0x80};
    EXPECT_EQ(data.linkMasks, expected);
}

TEST(RoutingWizardData, SideCountsBoundTheMasks)
{
    SRoutingWizardData data;
    // Counts are held to 0 to 8, so 12 gives 8 and -1 gives 0. The output masks start right after
    // the inputs in use: with 4 inputs they begin at linkMasks[4].
    for (auto [inputs, outputs, in, out] :
         {std::tuple{4, 8, 4, 8}, {8, 8, 8, 8}, {0, 8, 0, 8}, {12, 9, 8, 8}, {-1, 3, 0, 3}}) {
        data.setup.inputs = inputs;
        data.setup.outputs = outputs;
        EXPECT_EQ(data.InputMasks().size(), static_cast<size_t>(in)) << inputs;
        EXPECT_EQ(data.OutputMasks().size(), static_cast<size_t>(out)) << outputs;
        EXPECT_EQ(data.OutputMasks().data(), data.linkMasks.data() + in);
    }
}

TEST(RoutingWizardSheet, EightInputsAndEightOutputsReachTheDeviceWhole)
{
    const SRoutingWizardTables tables{
        8, 8, [](int32_t) { return std::array<bool, RoutingWizard::kModes>{true, true, true, true}; },
        [](int32_t, uint32_t) { return 5; }, kLinks, &kEightByEight};
    CFakeWizardTarget target;
    target.mode = 3;
    target.outputs = 6;
    for (int m = 0; m < 16; ++m)
        target.linkMasks[m] = static_cast<uint8_t>(1u << (m % 8));
    CRoutingWizardSheet sheet(target, nullptr, tables);
    EXPECT_EQ(sheet.GetPageCount(), 3);
    EXPECT_FALSE(sheet.GetRoutingPage().IsShown(CKoraRoutingPropPage::kFirstModeRadio + 4));
    EXPECT_EQ(sheet.GetXoverPage().Find(CKoraXoverPropPage::kTypeCombo)->items.size(), 0u);
    sheet.SetActivePage(2);
    EXPECT_EQ(sheet.GetXoverPage().Find(CKoraXoverPropPage::kTypeCombo)->items.size(), 5u);

    // The output grid shows the device's six outputs of the eight.
    sheet.SetActivePage(1);
    CKoraLinkingPropPage& linking = sheet.GetLinkingPage();
    EXPECT_TRUE(linking.IsShown(Page::OutputBox(5, 5)));
    EXPECT_FALSE(linking.IsShown(Page::OutputBox(6, 6)));
    // Inputs 7 and 8 both become 0xC0, outputs 1 and 6 both 0x21. The two hidden outputs are still
    // applied, with their own bits 0x40 and 0x80.
    linking.Click(Page::InputBox(6, 7));
    linking.Click(Page::OutputBox(0, 5));
    EXPECT_TRUE(sheet.LinksChanged());

    EXPECT_TRUE(sheet.OnOK());
    ASSERT_EQ(target.applies.size(), 1u);
    const std::array<uint8_t, 16> expected{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0xC0, 0xC0,
                                           0x21, 0x02, 0x04, 0x08, 0x10, 0x21, 0x40, 0x80};
    EXPECT_EQ(target.applies[0].linkMasks, expected);
    EXPECT_EQ(target.applies[0].mode, 3);
}
