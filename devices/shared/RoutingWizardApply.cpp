/*
 * Carries out the routing wizard's choices as an ordered run of calls on the device's steps.
 * ApplyRoutingWizardSteps mutes the outputs and sets the links, then writes the crossover and the
 * matrix; only after the mode is set does CopyLeaders bring the linked channels into line. Nothing
 * here keeps state or reports failure.
 */
#include "devices/shared/RoutingWizardApply.h"

#include <algorithm>
#include <span>

#include "devices/shared/LinkMaskRule.h"
#include "devices/shared/XoverSettings.h"

namespace {

// The bands of one side in a crossover mode: outputs 1 to n.
int CrossoverBands(int mode)
{
    switch (mode) {
    case 3:
        return 4;
    case 5:
    case 6:
        return 3;
    case 4:
    case 7:
        return 2;
    default:
        return 0;
    }
}

// Neighbouring bands share an edge: entry k + 1 is the low pass of output k and the high pass of
// output k + 1. Mode 3 has four bands, so it uses points and types 0 to 4, but delays, gains and
// limiters 0 to 3.
void ApplyCrossover(CRoutingWizardSteps& steps, int mode, const CXoverSettings& xover)
{
    const int bands = CrossoverBands(mode);
    for (int k = 0; k < bands; ++k) {
        steps.SetFilterFrequency(k, false, xover.points[k]);
        steps.SetFilterFrequency(k, true, xover.points[k + 1]);
    }
    for (int k = 0; k < bands; ++k) {
        steps.SetFilterType(k, false, xover.types[k]);
        steps.SetFilterType(k, true, xover.types[k + 1]);
    }
    for (int k = 0; k < bands; ++k)
        steps.EnableLowPass(k);
    for (int k = 0; k < bands; ++k)
        steps.SetOutputDelay(k, xover.delays[k]);
    for (int k = 0; k < bands; ++k)
        steps.SetOutputGain(k, xover.gains[k]);
    for (int k = 0; k < bands; ++k)
        steps.SetLimiterThreshold(k, xover.limiters[k]);
}

// Each group's leader onto the members above it, side by side.
void CopyLeaders(CRoutingWizardSteps& steps, std::span<const uint8_t> side, int firstChannel)
{
    for (int own = 0; own < static_cast<int>(side.size()); ++own) {
        if (!LinkMaskRule::IsLeader(side, own))
            continue;
        // With 4 inputs, output 0 leading with mask 0x05 has bits 0 and 2 set, so channel 4 is
        // copied to channel 6. Starting at own + 1 skips the leader's own bit.
        for (int j = own + 1; j < static_cast<int>(side.size()); ++j)
            if (side[own] & (1u << j))
                steps.CopyChannel(firstChannel + own, firstChannel + j);
    }
}

} // namespace

void ApplyRoutingWizardSteps(CRoutingWizardSteps& steps, int mode, const CRoutingWizardTarget::LinkMasks& linkMasks,
                             const CXoverSettings& xover, bool applyXover, bool reset)
{
    if (mode < 0 || mode >= RoutingWizard::kModes)
        return;
    // The clamps keep both sides within the 16 masks, so the spans taken below stay in range: 8
    // inputs leave at most 8 outputs.
    const int inputs = std::clamp(steps.GetInputCount(), 0, RoutingWizard::kMaxSide);
    const int outputs = std::clamp(steps.GetOutputCount(), 0, RoutingWizard::kMaxMasks - inputs);
    if (reset)
        steps.ResetSettings();
    for (int o = 0; o < outputs; ++o)
        steps.MuteOutput(o);
    steps.SetLinkMasks(linkMasks);
    if (applyXover && RoutingWizard::HasCrossoverPage(mode))
        ApplyCrossover(steps, mode, xover);
    // Mode 0 keeps the matrix; mode 1 keeps its mutes.
    if (mode != 0) {
        for (int o = 0; o < outputs; ++o) {
            for (int i = 0; i < inputs; ++i) {
                if (mode >= 2)
                    steps.SetMatrixMute(o, i, !steps.Feeds(mode, o, i));
                // The gain is set to 0 on muted crosspoints too.
                steps.SetMatrixGain(o, i, 0);
            }
        }
    }
    steps.SetRoutingMode(mode);
    steps.SendChannelNames();
    // The masks past a family's sides are 0 and copy nothing.
    const std::span<const uint8_t> masks(linkMasks);
    CopyLeaders(steps, masks.first(inputs), 0);
    CopyLeaders(steps, masks.subspan(inputs, std::min(RoutingWizard::kMaxSide, RoutingWizard::kMaxMasks - inputs)),
                inputs);
    steps.QueueSettingsBlocks();
    steps.RefreshPanel();
}
