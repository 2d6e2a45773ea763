/*
 * Turns wizard steps on an output into parameter values handed to the core. Each step picks an
 * object, a parameter and a value kind; Set then fills in the device id and channel, so the empty
 * address a value is built with is always replaced.
 */
#include "devices/shared/RoutingWizardCoreSteps.h"

#include <vector>

#include "core/system/Core.h"
#include "core/system/Device.h"

namespace {

// Low pass types are numbered from 100: type 3 goes out as 103, while the high pass keeps 3.
constexpr int32_t kLowPassOffset = 100;

namespace Parameter {
// Numbers count within their object, so Gain, Delay and Threshold can all be 0.
constexpr int32_t Gain = 0;
constexpr int32_t Mute = 1;
constexpr int32_t Delay = 0;
constexpr int32_t Frequency = 2;
constexpr int32_t Type = 4;
constexpr int32_t Bypass = 5;
constexpr int32_t Threshold = 0;
} // namespace Parameter

} // namespace

CParameterValue CCoreRoutingWizardSteps::Level(int32_t number)
{
    return CParameterValue(CParameterAddress(), number);
}

CParameterValue CCoreRoutingWizardSteps::OnOff(int32_t number)
{
    return CParameterValue(CParameterAddress(), number, ValueKind::OnOff);
}

void CCoreRoutingWizardSteps::Set(int output, int32_t object, int32_t parameter, int32_t band, int32_t sub,
                                  CParameterValue value, bool sent)
{
    // Without a core the value is dropped and the caller is not told.
    CCore* core = m_device.GetCore();
    if (!core)
        return;
    value.address = CParameterAddress(m_device.GetId(), m_firstOutput + output, object, parameter, band, sub);
    std::vector<CRectangle> rects;
    core->SetParameterValue(value, rects, nullptr, sent, sent, true);
}

void CCoreRoutingWizardSteps::MuteOutput(int o)
{
    Set(o, ObjectNumber::Gain, Parameter::Mute, 0, 0, OnOff(1), true);
}

void CCoreRoutingWizardSteps::SetFilterFrequency(int o, bool lowPass, int32_t frequency)
{
    // With the default first band of 16, the high pass is band 16 and the low pass band 17.
    Set(o, ObjectNumber::Filter, Parameter::Frequency, FilterBand(lowPass), 0,
        CParameterValue(CParameterAddress(), frequency, ValueKind::Frequency), false);
}

void CCoreRoutingWizardSteps::SetFilterType(int o, bool lowPass, int32_t type)
{
    Set(o, ObjectNumber::Filter, Parameter::Type, FilterBand(lowPass), 0,
        CParameterValue(CParameterAddress(), lowPass ? type + kLowPassOffset : type, ValueKind::Enumeration), false);
}

void CCoreRoutingWizardSteps::EnableLowPass(int o)
{
    // Bypass is the inverse of enabled, so 0 switches the filter in.
    Set(o, ObjectNumber::Filter, Parameter::Bypass, FilterBand(true), 0, OnOff(0), false);
}

void CCoreRoutingWizardSteps::SetOutputDelay(int o, int32_t delay)
{
    Set(o, ObjectNumber::Delay, Parameter::Delay, 0, 0, CParameterValue(CParameterAddress(), delay, ValueKind::Delay),
        false);
}

void CCoreRoutingWizardSteps::SetOutputGain(int o, int32_t gain)
{
    Set(o, ObjectNumber::Gain, Parameter::Gain, 0, 0, Level(gain), false);
}

void CCoreRoutingWizardSteps::SetLimiterThreshold(int o, int32_t threshold)
{
    Set(o, ObjectNumber::Limiter, Parameter::Threshold, 0, 0, Level(threshold), false);
}
