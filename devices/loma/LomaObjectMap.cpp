#include "devices/loma/LomaObjectMap.h"

#include "devices/loma/LomaModels.h"
#include "devices/loma/LomaSettings.h"

namespace LomaObjectMap {

namespace {

bool InRange(int value, int count)
{
    return value >= 0 && value < count;
}

CFilterObj* InputFilter(CLomaSettings& s, int input, int index)
{
    if (InRange(index, CLomaSettings::kInputBands))
        return &s.inputBands[CLomaSettings::InputBand(input, index)];
    return index == CLomaSettings::kInputBands ? &s.inputHighPass[input] : nullptr;
}

CFilterObj* OutputFilter(CLomaSettings& s, int output, int index)
{
    if (InRange(index, CLomaSettings::kOutputBands))
        return &s.outputBands[CLomaSettings::OutputBand(output, index)];
    if (index == CLomaSettings::kOutputBands)
        return &s.outputHighPass[output];
    return index == CLomaSettings::kOutputBands + 1 ? &s.outputLowPass[output] : nullptr;
}

template <class Array>
CProcObj* DeqSlot(Array& objects, int side, int index)
{
    return InRange(index, CLomaSettings::kDeqBands) ? &objects[CLomaSettings::DeqBand(side, index)] : nullptr;
}

CProcObj* InputObject(CLomaSettings& s, int input, const CParameterAddress& a)
{
    switch (a.object) {
    case ObjectNumber::Gain:
        return &s.gains[input];
    case ObjectNumber::Delay:
        return &s.delays[input];
    case ObjectNumber::Filter:
        return InputFilter(s, input, a.index);
    case ObjectNumber::Compressor:
        return &s.compressors[input];
    case ObjectNumber::DynamicEq:
        return DeqSlot(s.inputDeqBands, input, a.index);
    case ObjectNumber::Meter:
        return &s.levelMeters[input];
    case ObjectNumber::DynamicEqMeter:
        return DeqSlot(s.inputDeqMeters, input, a.index);
    case ObjectNumber::ThirdMeter:
        return &s.inputDynamicsMeters[input];
    default:
        return nullptr;
    }
}

CProcObj* OutputObject(CLomaSettings& s, int channel, int output, const CParameterAddress& a)
{
    switch (a.object) {
    case ObjectNumber::Gain:
        return &s.gains[channel];
    case ObjectNumber::Matrix:
        return InRange(a.sub, CLomaSettings::kInputs) ? &s.crossPoints[CLomaSettings::CrossPoint(a.sub, output)]
                                                      : nullptr;
    case ObjectNumber::Delay:
        return &s.delays[channel];
    case ObjectNumber::Filter:
        return OutputFilter(s, output, a.index);
    case ObjectNumber::Limiter:
        return &s.limiters[output];
    case ObjectNumber::DynamicEq:
        return DeqSlot(s.outputDeqBands, output, a.index);
    case ObjectNumber::Meter:
        return &s.levelMeters[channel];
    case ObjectNumber::SecondMeter:
        return &s.outputReductionMeters[output];
    case ObjectNumber::DynamicEqMeter:
        return DeqSlot(s.outputDeqMeters, output, a.index);
    default:
        return nullptr;
    }
}

} // namespace

CProcObj* Find(CLomaSettings& s, const SLomaModel& model, const CParameterAddress& a)
{
    if (!InRange(a.channel, model.inputs + model.outputs))
        return nullptr;
    if (a.channel < model.inputs)
        return InputObject(s, a.channel, a);
    return OutputObject(s, a.channel, a.channel - model.inputs, a);
}

CFilterObj* Filter(CLomaSettings& s, const SLomaModel& model, int channel, int index)
{
    if (!InRange(channel, model.inputs + model.outputs))
        return nullptr;
    return channel < model.inputs ? InputFilter(s, channel, index) : OutputFilter(s, channel - model.inputs, index);
}

} // namespace LomaObjectMap
