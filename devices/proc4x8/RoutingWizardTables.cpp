/*
 * Answers the routing wizard's questions about a 4x8 device from constant tables: the modes a
 * model code is offered, the link masks a mode starts with, the input behind an output and the
 * channel names. The lookups share one mode numbering, 0 to 7, but feeds and names have rows for
 * modes 2 to 7 alone, so their row is the mode minus 2. Tables() bundles the channel counts, the
 * two model functions and the link table for the shared sheet.
 */
#include "devices/proc4x8/RoutingWizardTables.h"

#include <algorithm>
#include <cstdio>

#include "core/codec/FamilyIds.h"
#include "core/system/ModelCodes.h"
#include "devices/shared/RoutingWizardSheet.h"

namespace RoutingWizard4x8 {

namespace {

// Searched from end to end, so the order carries no meaning. A code that is not listed is offered
// modes 0 to 5.
constexpr int32_t kReducedModeModels[] = {206, 207, 210, 211, 213, 214, 221, 222, 225,
                                          228, 230, 231, 232, 233, 236, 237, 242, 243};

// Indexed by mode: the masks of inputs A-D, then those of outputs 1-8, with bit n for channel n of
// the same side. In mode 3 output 1 has 0x11, bits 0 and 4, which links outputs 1 and 5, named
// Left LF and Right LF.
constexpr SDefaultLinks kDefaultLinks[RoutingWizard::kModes] = {
    {},
    {},
    {false, {0x01, 0x02, 0x04, 0x08}, {0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}},
    {false, {0x03, 0x03, 0x04, 0x08}, {0x11, 0x22, 0x44, 0x88, 0x11, 0x22, 0x44, 0x88}},
    {false, {0x01, 0x02, 0x04, 0x08}, {0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA, 0x55, 0xAA}},
    {false, {0x03, 0x03, 0x04, 0x08}, {0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80}},
    {false, {0x03, 0x03, 0x04, 0x08}, {0x09, 0x12, 0x24, 0x09, 0x12, 0x24, 0x40, 0x80}},
    {false, {0x03, 0x03, 0x04, 0x08}, {0x05, 0x0A, 0x05, 0x0A, 0x10, 0x20, -1, -1}},
};

// Modes 2-7; A = 0 to D = 3.
constexpr int8_t kFeeds[6][kOutputs] = {
    {0, 0, 0, 0, 0, 0, 0, 0}, {0, 0, 0, 0, 1, 1, 1, 1}, {0, 0, 1, 1, 2, 2, 3, 3},
    {0, 0, 0, 1, 1, 1, 2, 3}, {0, 0, 0, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 2, 3, 2, 3},
};

// Modes 2-7, inputs A-D then outputs 1-8.
constexpr const char* kNames[6][kChannels] = {
    {"Input A", "Unused", "Unused", "Unused", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left LMF", "Left HMF", "Left HF", "Right LF", "Right LMF",
     "Right HMF", "Right HF"},
    {"Input A", "Input B", "Input C", "Input D", "A LF", "A HF", "B LF", "B HF", "C LF", "C HF", "D LF", "D HF"},
    {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF",
     "Right HF", "Aux Out 1", "Aux Out 2"},
    {"In Left", "In Right", "Unused", "Unused", "Left LF", "Left MF", "Left HF", "Right LF", "Right MF", "Right HF",
     "Unused", "Unused"},
    {"In Left", "In Right", "Aux In 1", "Aux In 2", "Left LF", "Left HF", "Right LF", "Right HF", "Aux Out 1",
     "Aux Out 2", "Unused", "Unused"},
};

// Channels 0-3 are inputs and 4-11 outputs: channel 6 gives "Output 3", or "Output C" on an
// amplifier.
std::string NumberedName(int channel, bool amplifier)
{
    char text[16];
    if (channel < kInputs)
        std::snprintf(text, sizeof text, "Input %c", 'A' + channel);
    else if (amplifier)
        std::snprintf(text, sizeof text, "Output %c", 'A' + (channel - kInputs));
    else
        std::snprintf(text, sizeof text, "Output %d", channel - kInputs + 1);
    return text;
}

} // namespace

bool IsReducedModeModel(int32_t modelCode)
{
    return std::find(std::begin(kReducedModeModels), std::end(kReducedModeModels), modelCode) !=
           std::end(kReducedModeModels);
}

std::array<bool, RoutingWizard::kModes> OfferedModes(int32_t modelCode)
{
    // The position in the array is the mode number.
    if (IsReducedModeModel(modelCode))
        return {true, true, false, false, false, false, true, true};
    return {true, true, true, true, true, true, false, false};
}

int CrossoverTypeCount(int32_t modelCode, uint32_t sampleRate)
{
    // The shorter list applies at any rate other than 48000.
    const bool firstGeneration = DeviceTypeOfModel(modelCode) == DeviceType::Kora;
    return firstGeneration && sampleRate != 48000 ? CXoverSettings::kTypeCountWithout48dB : CXoverSettings::kTypeCount;
}

std::span<const SDefaultLinks> DefaultLinks()
{
    return kDefaultLinks;
}

int FeedingInput(int mode, int output)
{
    // Keeps the row index within 0-5. FeedingInput(3, 4) reads row 1, column 4 and gives 1: In
    // Right feeds output 5.
    if (mode < 2 || mode > 7 || output < 0 || output >= kOutputs)
        return -1;
    return kFeeds[mode - 2][output];
}

std::array<std::string, kChannels> ChannelNames(int mode, bool amplifier)
{
    std::array<std::string, kChannels> names;
    if (mode < 0 || mode >= RoutingWizard::kModes)
        return names;
    for (int c = 0; c < kChannels; ++c) {
        // A null entry also falls back to the numbered name, which is how the outputs of mode 2
        // keep theirs.
        const char* name = mode >= 2 ? kNames[mode - 2][c] : nullptr;
        names[c] = name ? name : NumberedName(c, amplifier);
    }
    return names;
}

const SRoutingWizardTables& Tables()
{
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference.
    static const SRoutingWizardTables tables{kInputs, kOutputs, OfferedModes, CrossoverTypeCount, kDefaultLinks};
    return tables;
}

} // namespace RoutingWizard4x8
