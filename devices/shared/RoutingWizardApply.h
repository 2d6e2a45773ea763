#pragma once
// What the routing wizard's OK does to a device, in the order that makes it
// right: the steps are the device's, the order is here.
#include <cstdint>

#include "devices/shared/RoutingWizardTarget.h"

class CXoverSettings;

// Outputs and inputs count from 0 on their side; channels number the inputs
// first, then the outputs.
class CRoutingWizardSteps
{
public:
    virtual ~CRoutingWizardSteps() = default;

    virtual int GetInputCount() const = 0;
    // The outputs the device has.
    virtual int GetOutputCount() const = 0;
    // Whether the input feeds the output in the mode; an output may have
    // more than one.
    virtual bool Feeds(int mode, int output, int input) const = 0;

    virtual void ResetSettings() = 0;
    virtual void MuteOutput(int output) = 0;
    virtual void SetLinkMasks(const CRoutingWizardTarget::LinkMasks& masks) = 0;
    // One crossover band on its output: the filters' edges, the low pass on,
    // then delay, gain and limiter.
    virtual void SetFilterFrequency(int output, bool lowPass, int32_t frequency) = 0;
    virtual void SetFilterType(int output, bool lowPass, int32_t type) = 0;
    virtual void EnableLowPass(int output) = 0;
    virtual void SetOutputDelay(int output, int32_t delay) = 0;
    virtual void SetOutputGain(int output, int32_t gain) = 0;
    virtual void SetLimiterThreshold(int output, int32_t threshold) = 0;
    virtual void SetMatrixMute(int output, int input, bool muted) = 0;
    virtual void SetMatrixGain(int output, int input, int32_t gain) = 0;
    virtual void SetRoutingMode(int mode) = 0;
    virtual void SendChannelNames() = 0;
    virtual void CopyChannel(int from, int to) = 0;
    virtual void QueueSettingsBlocks() = 0;
    virtual void RefreshPanel() = 0;
};

// The mode out of range does nothing. The outputs are muted first; the new
// links are in force before the crossover, so that it reaches the outputs
// linked now; each group's leader is copied onto its members last.
void ApplyRoutingWizardSteps(CRoutingWizardSteps& steps, int mode, const CRoutingWizardTarget::LinkMasks& linkMasks,
                             const CXoverSettings& xover, bool applyXover, bool reset);
