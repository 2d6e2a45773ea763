/*
 * Resolves a channel address to an object inside the settings, and an object and parameter to
 * access masks, by linear search through two constant tables. FindObject finds the row, checks the
 * channel against the row's side and then calls its resolver, which checks band or sub where it
 * uses them. Resolvers index straight by channel and rely on that side check. The returned objects
 * belong to the settings passed in.
 */
#include "devices/proc4x8/ParameterPath4x8.h"

#include "core/codec/ParameterAddress.h"
#include "core/system/DSPDevice.h"
#include "devices/proc4x8/SelvaSettings.h"

namespace ParameterPath4x8 {

namespace {

using S = CSelvaSettings;

CProcObj* Gain(S& s, int c, int, int) { return &s.gains[c]; }
// The addressed channel is the output and sub the input: channel 6 with sub 1 is input 1 into
// output 2.
CProcObj* CrossPoint(S& s, int c, int, int sub)
{
    return sub >= 0 && sub < kInputs ? &s.crossPoints[S::CrossPoint(sub, c - kInputs)] : nullptr;
}
CProcObj* Delay(S& s, int c, int, int) { return &s.delays[c]; }
// The crossover filters take the indices after the EQ bands. With 16 output bands, 0-15 are the
// bands, 16 the high-pass and 17 the low-pass; inputs have a high-pass only.
CProcObj* Filter(S& s, int c, int band, int)
{
    if (c < kInputs) {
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
CProcObj* Limiter(S& s, int c, int, int) { return &s.limiters[c - kInputs]; }
CProcObj* Compressor(S& s, int c, int, int) { return &s.compressors[c]; }
CProcObj* DynamicEq(S& s, int c, int band, int)
{
    return band >= 0 && band < S::kDeqBands ? &s.deqBands[S::DeqBand(c, band)] : nullptr;
}
CProcObj* LevelMeter(S& s, int c, int, int) { return &s.levelMeters[c]; }
// Serves two object numbers: Meters4x8 sends output reductions as SecondMeter and those of the
// input compressors as ThirdMeter, and both end here.
CProcObj* SecondMeter(S& s, int c, int, int)
{
    return c < kInputs ? &s.inputReductionMeters[c] : &s.outputReductionMeters[c - kInputs];
}
CProcObj* BandMeter(S& s, int c, int band, int)
{
    return band >= 0 && band < S::kDeqBands ? &s.deqMeters[S::DeqBand(c, band)] : nullptr;
}
// One object holds all the bands of an input, so indices 0-27 give the same pointer.
CProcObj* GraphicEq(S& s, int c, int band, int)
{
    return band >= 0 && band < 28 ? &s.geqs[c] : nullptr;
}

constexpr SObjectRow kObjects[] = {
    {ObjectNumber::Gain, ESide::Both, ELink::Gain, Gain},
    {ObjectNumber::Matrix, ESide::Outputs, ELink::None, CrossPoint},
    {ObjectNumber::Delay, ESide::Both, ELink::All, Delay},
    {ObjectNumber::Filter, ESide::Both, ELink::All, Filter},
    {ObjectNumber::Limiter, ESide::Outputs, ELink::All, Limiter},
    {ObjectNumber::Compressor, ESide::Inputs, ELink::All, Compressor},
    {ObjectNumber::DynamicEq, ESide::Inputs, ELink::All, DynamicEq},
    {ObjectNumber::Meter, ESide::Both, ELink::None, LevelMeter},
    {ObjectNumber::SecondMeter, ESide::Both, ELink::None, SecondMeter},
    {ObjectNumber::DynamicEqMeter, ESide::Inputs, ELink::None, BandMeter},
    {ObjectNumber::ThirdMeter, ESide::Both, ELink::None, SecondMeter},
    {ObjectNumber::GraphicEq, ESide::Inputs, ELink::All, GraphicEq},
};

namespace A = AccessBit;
// The first match wins, so a kAnyParameter row ahead of a specific row for the same object would
// hide it. Masks run refused then disabled, input before output: parameter 1 of an output's gain
// is refused by either mute bit but disabled only by OutputMutesEdit.
constexpr SAccessRow kAccess[] = {
    {ObjectNumber::Gain, 0, A::InputGainsEdit | A::InputGainsView, A::OutputGainsEdit | A::OutputGainsView,
     A::InputGainsEdit, A::OutputGainsEdit},
    {ObjectNumber::Gain, 1, A::InputGainsEdit | A::InputGainsView, A::OutputMutesEdit | A::OutputMutesView,
     A::InputGainsEdit, A::OutputMutesEdit},
    {ObjectNumber::Gain, 2, A::InputPhaseView, A::OutputPhaseView, A::InputPhaseView, A::OutputPhaseView},
    {ObjectNumber::Delay, kAnyParameter, A::InputDelayEdit | A::InputDelayView, A::OutputDelayEdit | A::OutputDelayView,
     A::InputDelayEdit, A::OutputDelayEdit},
    {ObjectNumber::Filter, kAnyParameter, A::InputEqEdit | A::InputEqView, A::OutputEqEdit | A::OutputEqView,
     A::InputEqEdit, A::OutputEqEdit},
    {ObjectNumber::Limiter, kAnyParameter, 0, A::OutputLimiterEdit | A::OutputLimiterView, 0, A::OutputLimiterEdit},
    {ObjectNumber::Compressor, kAnyParameter, A::InputCompressorEdit | A::InputCompressorView, 0,
     A::InputCompressorEdit, 0},
    {ObjectNumber::DynamicEq, kAnyParameter, A::InputDeqEdit | A::InputDeqView, 0, A::InputDeqEdit, 0},
    {ObjectNumber::GraphicEq, kAnyParameter, A::InputGeqEdit | A::InputGeqView, 0, A::InputGeqEdit, 0},
    {ObjectNumber::Matrix, kAnyParameter, A::MatrixEdit | A::MatrixView, A::MatrixEdit | A::MatrixView, A::MatrixEdit,
     A::MatrixEdit},
};

} // namespace

const SObjectRow* FindObjectRow(int32_t object)
{
    // The template argument is spelled out because it can't be deduced from a plain array passed
    // as a span.
    return FindObjectRowIn<CSelvaSettings>(kObjects, object);
}

// The range test comes before the side, so Both also refuses -1 and 12.
bool IsOnSide(ESide side, int channel)
{
    if (channel < 0 || channel >= kChannels)
        return false;
    switch (side) {
    case ESide::Inputs:
        return channel < kInputs;
    case ESide::Outputs:
        return channel >= kInputs;
    case ESide::Both:
        break;
    }
    return true;
}

CProcObj* FindObject(CSelvaSettings& settings, const CParameterAddress& address)
{
    return FindObjectIn<CSelvaSettings>(kObjects, settings, address);
}

// A listed object can still give null: Gain has rows for parameters 0, 1 and 2, so 3 finds none.
const SAccessRow* FindAccessRow(int32_t object, int32_t parameter)
{
    for (const SAccessRow& row : kAccess)
        if (row.object == object && (row.parameter == kAnyParameter || row.parameter == parameter))
            return &row;
    return nullptr;
}

} // namespace ParameterPath4x8
