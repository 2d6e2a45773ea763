/*
 * Resolves a channel address to one processing object by table lookup. FindObject looks up the
 * object's row, checks the channel against the row's side, and only then calls the row's resolver,
 * which picks the array slot from channel, band or sub. Several resolvers subtract 8 from an
 * output channel without checking it, so they must be reached through that side check. The access
 * masks sit in a second table with its own lookup; finding a row there does not mean that the
 * address names an object.
 */
#include "devices/mirta/MirtaParameterPath.h"

#include "core/codec/ParameterAddress.h"
#include "core/system/DSPDevice.h"
#include "devices/mirta/MirtaDevice.h"
#include "devices/mirta/MirtaSettings.h"

namespace MirtaParameterPath {

namespace {

using S = CMirtaSettings;

bool IsInput(int c) { return c < kInputs; }

CProcObj* Gain(S& s, int c, int, int, int) { return &s.gains[c]; }
// The channel is the output and sub the input feeding it, both counted from 0: channel 10 with sub
// 3 is the crossing of input 3 and output 2.
CProcObj* LocalCross(S& s, int c, int, int sub, int)
{
    return sub >= 0 && sub < S::kInputs ? &s.localMatrix[S::CrossPoint(sub, c - kInputs)] : nullptr;
}
CProcObj* NetworkCross(S& s, int c, int, int sub, int)
{
    return sub >= 0 && sub < S::kInputs ? &s.networkMatrix[S::CrossPoint(sub, c - kInputs)] : nullptr;
}
CProcObj* Delay(S& s, int c, int, int, int) { return &s.delays[c]; }
// Band numbers run on past the EQ bands into the crossover filters. On an input the first number
// after the bands is the high-pass and the next one gives null; on an output those two are the
// high-pass and the low-pass.
CProcObj* Filter(S& s, int c, int band, int, int)
{
    if (IsInput(c)) {
        if (band >= 0 && band < S::kInputBands)
            return &s.inputBands[S::InputBand(c, band)];
        return band == S::kInputBands ? &s.inputHighPass[c] : nullptr;
    }
    const int o = c - kInputs;
    if (band >= 0 && band < S::kOutputBands)
        return &s.outputBands[S::OutputBand(o, band)];
    if (band == S::kOutputBands)
        return &s.outputHighPass[o];
    return band == S::kOutputBands + 1 ? &s.outputLowPass[o] : nullptr;
}
CProcObj* Limiter(S& s, int c, int, int, int) { return &s.limiters[c - kInputs]; }
CProcObj* Compressor(S& s, int c, int, int, int) { return &s.compressors[c]; }
// With an input count of 4, channel 5 has no dynamic EQ and gives null, although it passes the
// side check.
CProcObj* DynamicEq(S& s, int c, int band, int, int inputs)
{
    return c < inputs && band >= 0 && band < S::kDeqBands ? &s.deqBands[S::DeqBand(c, band)] : nullptr;
}
CProcObj* LevelMeter(S& s, int c, int, int, int) { return &s.levelMeters[c]; }
CProcObj* ReductionMeter(S& s, int c, int, int, int)
{
    return IsInput(c) ? &s.inputReductionMeters[c] : &s.outputReductionMeters[c - kInputs];
}
CProcObj* BandMeter(S& s, int c, int band, int, int)
{
    return band >= 0 && band < S::kDeqBands ? &s.deqMeters[S::DeqBand(c, band)] : nullptr;
}
CProcObj* OffsetGain(S& s, int c, int, int, int) { return &s.offsetGains[c - kInputs]; }

// SecondMeter and ThirdMeter share a resolver and so the same meter object; they differ in what
// GetParameterValue gives while disconnected.
constexpr SObjectRow kObjects[] = {
    {ObjectNumber::Gain, ESide::Both, ELink::Gain, Gain},
    {ObjectNumber::Matrix, ESide::Outputs, ELink::None, LocalCross},
    {ObjectNumber::Delay, ESide::Both, ELink::All, Delay},
    {ObjectNumber::Filter, ESide::Both, ELink::All, Filter},
    {ObjectNumber::Limiter, ESide::Outputs, ELink::All, Limiter},
    {ObjectNumber::Compressor, ESide::Inputs, ELink::All, Compressor},
    {ObjectNumber::DynamicEq, ESide::Inputs, ELink::All, DynamicEq},
    {ObjectNumber::Meter, ESide::Both, ELink::None, LevelMeter},
    {ObjectNumber::SecondMeter, ESide::Both, ELink::None, ReductionMeter},
    {ObjectNumber::DynamicEqMeter, ESide::Inputs, ELink::None, BandMeter},
    {ObjectNumber::ThirdMeter, ESide::Both, ELink::None, ReductionMeter},
    {MirtaObject::kNetworkMatrix, ESide::Outputs, ELink::None, NetworkCross},
    {MirtaObject::kOffsetGain, ESide::Outputs, ELink::All, OffsetGain},
};

namespace A = AccessBit;
namespace M = MirtaAccess;
// Gain is split by parameter: input level and input mute share the input gain bits, while output
// mutes have bits of their own. Both matrices are addressed by output channel, so their output
// columns are the ones used. A 0 mask stands where the object does not exist on that side.
constexpr SAccessRow kAccess[] = {
    {ObjectNumber::Gain, 0, A::InputGainsEdit | A::InputGainsView, A::OutputGainsEdit | A::OutputGainsView,
     A::InputGainsEdit, A::OutputGainsEdit, false},
    {ObjectNumber::Gain, 1, A::InputGainsEdit | A::InputGainsView, A::OutputMutesEdit | A::OutputMutesView,
     A::InputGainsEdit, A::OutputMutesEdit, false},
    {ObjectNumber::Gain, 2, A::InputPhaseView, A::OutputPhaseView, A::InputPhaseView, A::OutputPhaseView, false},
    {ObjectNumber::Matrix, kAnyParameter, A::MatrixEdit | A::MatrixView, A::MatrixEdit | A::MatrixView, A::MatrixEdit,
     A::MatrixEdit, false},
    {ObjectNumber::Delay, kAnyParameter, A::InputDelayEdit | A::InputDelayView, A::OutputDelayEdit | A::OutputDelayView,
     A::InputDelayEdit, A::OutputDelayEdit, false},
    {ObjectNumber::Filter, kAnyParameter, A::InputEqEdit | A::InputEqView, A::OutputEqEdit | A::OutputEqView,
     A::InputEqEdit, A::OutputEqEdit, false},
    {ObjectNumber::Limiter, kAnyParameter, 0, A::OutputLimiterEdit | A::OutputLimiterView, 0, A::OutputLimiterEdit,
     false},
    {ObjectNumber::Compressor, kAnyParameter, A::InputCompressorEdit | A::InputCompressorView, 0,
     A::InputCompressorEdit, 0, false},
    {ObjectNumber::DynamicEq, kAnyParameter, A::InputDeqEdit | A::InputDeqView, 0, A::InputDeqEdit, 0, false},
    {MirtaObject::kNetworkMatrix, kAnyParameter, M::kNetworkInputMatrixEdit | M::kNetworkInputMatrixView,
     M::kNetworkInputMatrixEdit | M::kNetworkInputMatrixView, M::kNetworkInputMatrixEdit, M::kNetworkInputMatrixEdit,
     true},
    {MirtaObject::kOffsetGain, kAnyParameter, 0, A::OutputEqEdit | A::OutputEqView, 0, A::OutputEqEdit, false},
};

} // namespace

const SObjectRow* FindObjectRow(int32_t object)
{
    for (const SObjectRow& row : kObjects)
        if (row.object == object)
            return &row;
    return nullptr;
}

bool IsOnSide(ESide side, int channel)
{
    // Tested before the side, because even an object on both sides has its arrays indexed by the
    // channel.
    if (channel < 0 || channel >= kChannels)
        return false;
    switch (side) {
    case ESide::Inputs:
        return IsInput(channel);
    case ESide::Outputs:
        return !IsInput(channel);
    case ESide::Both:
        break;
    }
    return true;
}

CProcObj* FindObject(CMirtaSettings& settings, const CParameterAddress& address, int inputs)
{
    const SObjectRow* row = FindObjectRow(address.object);
    if (!row || !IsOnSide(row->side, address.channel))
        return nullptr;
    return row->resolve(settings, address.channel, address.index, address.sub, inputs);
}

const SAccessRow* FindAccessRow(int32_t object, int32_t parameter)
{
    // The first match wins, so a row for a single parameter has to stand above a kAnyParameter row
    // of the same object. Gain has no such catch-all row: its parameters other than 0, 1 and 2
    // give null.
    for (const SAccessRow& row : kAccess)
        if (row.object == object && (row.parameter == kAnyParameter || row.parameter == parameter))
            return &row;
    return nullptr;
}

} // namespace MirtaParameterPath
