#pragma once
// The routing wizard's value steps as the processors take them: each value
// goes through the core to an output's channel, sent (and kept queued) only
// for the mutes; the parameter path passes it to the linked channels.
#include <cstdint>

#include "core/codec/ParameterValue.h"
#include "devices/shared/RoutingWizardApply.h"

class CDevice;

class CCoreRoutingWizardSteps : public CRoutingWizardSteps
{
public:
    // Output 0 is channel `firstOutput`; its crossover filters are bands
    // `highPassBand` and the one after it.
    CCoreRoutingWizardSteps(CDevice& device, int firstOutput, int highPassBand = 16)
        : m_device(device), m_firstOutput(firstOutput), m_highPassBand(highPassBand)
    {
    }

    void MuteOutput(int output) override;
    void SetFilterFrequency(int output, bool lowPass, int32_t frequency) override;
    void SetFilterType(int output, bool lowPass, int32_t type) override;
    void EnableLowPass(int output) override;
    void SetOutputDelay(int output, int32_t delay) override;
    void SetOutputGain(int output, int32_t gain) override;
    void SetLimiterThreshold(int output, int32_t threshold) override;

protected:
    static CParameterValue Level(int32_t number);
    static CParameterValue OnOff(int32_t number);
    // On the output's channel; nothing without a core.
    void Set(int output, int32_t object, int32_t parameter, int32_t band, int32_t sub, CParameterValue value,
             bool sent);

private:
    int FilterBand(bool lowPass) const { return lowPass ? m_highPassBand + 1 : m_highPassBand; }

    CDevice& m_device;
    int m_firstOutput;
    int m_highPassBand;
};
