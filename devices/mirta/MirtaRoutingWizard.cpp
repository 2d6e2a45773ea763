/*
 * Supplies the routing wizard with this family's tables: offered modes, default links, output
 * feeds, channel names and the page layout for linking. The shared sheet receives them through
 * Tables, while Feeds and ChannelNames work out single answers from the arrays here. Link entries
 * are indexed by the mode itself, but feeds and names begin at mode 2, so their index is mode - 2,
 * and a new or moved mode has to be changed in all of them.
 */
#include "devices/mirta/MirtaRoutingWizard.h"

#include "devices/mirta/MirtaDefaults.h"
#include "devices/shared/WizardSheetView.h"

namespace MirtaRoutingWizard {

namespace {

// Bits count channels within a side. In mode 5, 0x09 on outputs 1 and 4 joins Left LF with Right
// LF; in mode 4, 0x55 joins outputs 1, 3, 5 and 7, the LF ones. The empty entries for modes 0 and
// 1 keep the index equal to the mode.
constexpr SDefaultLinks kDefaultLinks[RoutingWizard::kModes] = {
    {},
    {},
    {false, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
    {false, {0x03, 0x03, 0x04, 0x08, -1, -1, -1, -1}, {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}},
    {false, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
    {false, {0x03, 0x03, 0x04, 0x08, -1, -1, -1, -1}, {0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80}},
    {false, {0x03, 0x03, 0x04, 0x08, -1, -1, -1, -1}, {0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80}},
    {false, {0x03, 0x03, 0x04, 0x08, -1, -1, -1, -1}, {0x05, 0x0A, 0x05, 0x0A, 0x10, 0x20, -1, -1}},
};

// Modes 2-7: the input feeding each output; -1 where the later inputs feed
// it by parity.
constexpr int8_t kFeeds[6][kOutputs] = {
    {0, 0, 0, 0, 0, 0, 0, 0},   {0, 0, 0, 0, 1, 1, 1, 1},   {0, 0, 1, 1, 2, 2, 3, 3},
    {0, 0, 0, 1, 1, 1, -1, -1}, {0, 0, 0, 1, 1, 1, 1, 1},   {0, 0, 1, 1, -1, -1, -1, -1},
};

// Modes 2-7, inputs 1-8 then outputs 1-8; null keeps the numbered name.
constexpr const char* kNames[6][kChannels] = {
    {nullptr, "Unused", "Unused", "Unused", "Unused", "Unused", "Unused", "Unused", nullptr, nullptr, nullptr, nullptr,
     nullptr, nullptr, nullptr, nullptr},
    {"In Left", "In Right", "Unused", "Unused", "", "", "", "", "Left LF", "Left LMF", "Left HMF", "Left HF",
     "Right LF", "Right LMF", "Right HMF", "Right HF"},
    {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, "A LF", "A HF", "B LF", "B HF", "C LF",
     "C HF", "D LF", "D HF"},
    {"In Left", "In Right", "Aux In 1", "Aux In 2", "", "", "", "", "Left LF", "Left MF", "Left HF", "Right LF",
     "Right MF", "Right HF", "Aux Out 1", "Aux Out 2"},
    {"In Left", "In Right", "Unused", "Unused", "", "", "", "", "Left LF", "Left MF", "Left HF", "Right LF",
     "Right MF", "Right HF", "Unused", "Unused"},
    {"In Left", "In Right", "Aux In 1", "Aux In 2", "", "", "", "", "Left LF", "Left HF", "Right LF", "Right HF",
     "Aux Out 1", "Aux Out 2", "Unused", "Unused"},
};

constexpr const char* kInputLabels[] = {"Input 1", "Input 2", "Input 3", "Input 4",
                                        "Input 5", "Input 6", "Input 7", "Input 8"};
constexpr const char* kOutputLabels[] = {"Output 1", "Output 2", "Output 3", "Output 4",
                                         "Output 5", "Output 6", "Output 7", "Output 8"};
constexpr const char* kColumns[] = {"1", "2", "3", "4", "5", "6", "7", "8"};
constexpr int kInputRowTops[] = {16, 29, 41, 55, 68, 82, 96, 110};
constexpr int kOutputRowTops[] = {158, 171, 184, 197, 210, 223, 236, 249};
constexpr SWizardGridLayout kGrids[] = {{6, kInputLabels, kInputRowTops, 125, kColumns},
                                        {148, kOutputLabels, kOutputRowTops, 263, kColumns}};
// Tables hands out the address of this layout, so it has to stay at namespace scope, where it
// lives as long as the program.
constexpr SWizardPageLayout kLinkingLayout = {CTessaRoutingWizardPropSheet::kLinkingResourceId, kGrids};

int TwelveTypes(int32_t, uint32_t)
{
    // The count is the same whatever the arguments, which are there to fit the table's callback.
    return CXoverSettings::kTypeCount;
}

} // namespace

std::array<bool, RoutingWizard::kModes> OfferedModes(int32_t)
{
    // Modes 1, 6 and 7 are not offered, whatever the argument, yet the tables keep entries for 6
    // and 7, and Feeds and ChannelNames still answer for them.
    return {true, false, true, true, true, true, false, false};
}

std::span<const SDefaultLinks> DefaultLinks()
{
    return kDefaultLinks;
}

bool Feeds(int mode, int output, int input)
{
    // Modes 0 and 1 have no feed table, so nothing counts as fed in them; the test also guards the
    // index mode - 2.
    if (mode < 2 || mode > 7 || output < 0 || output >= kOutputs || input < 0 || input >= kInputs)
        return false;
    const int fed = kFeeds[mode - 2][output];
    // A single source: in mode 3, output index 5 holds 1, so only input index 1 feeds it.
    if (fed >= 0)
        return fed == input;
    // The aux outputs: every later input of the output's parity.
    return input >= 2 && input % 2 == output % 2;
}

std::array<std::string, kChannels> ChannelNames(int mode, bool amplifier)
{
    std::array<std::string, kChannels> names;
    // An unknown mode gives 16 empty names rather than the defaults.
    if (mode < 0 || mode >= RoutingWizard::kModes)
        return names;
    for (int c = 0; c < kChannels; ++c) {
        // Modes 0 and 1 take default names throughout, as do null entries in later modes; the
        // amplifier flag matters only for those defaults.
        const char* name = mode >= 2 ? kNames[mode - 2][c] : nullptr;
        names[c] = name ? name : MirtaDefaults::DefaultChannelName(c, amplifier);
    }
    return names;
}

const SWizardPageLayout& LinkingLayout()
{
    return kLinkingLayout;
}

const SRoutingWizardTables& Tables()
{
    // Built on the first call and kept for good, since callers get a reference to it.
    static const SRoutingWizardTables tables{kInputs, kOutputs, OfferedModes, TwelveTypes, kDefaultLinks,
                                             &kLinkingLayout};
    return tables;
}

} // namespace MirtaRoutingWizard

CTessaRoutingWizardPropSheet::CTessaRoutingWizardPropSheet(CRoutingWizardTarget& target, CCore* core)
    : CRoutingWizardSheet(target, core, MirtaRoutingWizard::Tables())
{
}

void RunTessaRoutingWizard(CRoutingWizardTarget& target, CCore* core)
{
    // The view is built over the sheet, so the sheet is declared first and destroyed last.
    CTessaRoutingWizardPropSheet sheet(target, core);
    CWizardSheetView view(sheet);
    view.DoModal();
}
