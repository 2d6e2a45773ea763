/*
 * Maps a channel address to the settings record it names and to the access bits that guard it.
 * Find picks the record by object number and hands filters on to Filter, while EditAccessBit and
 * RefusingAccessBits both answer from the first matching row of one table. Nothing is stored
 * between calls, and the pointers handed out lead into the caller's settings, so a write through
 * them changes those settings.
 */
#include "devices/quenta/QuentaObjectMap.h"

#include "core/system/DSPDevice.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaSettings.h"

namespace QuentaObjectMap {

namespace {

bool InRange(int value, int count)
{
    return value >= 0 && value < count;
}

// These numbers follow directly on the EQ bands 0-15, so a single band index reaches all three
// kinds of filter.
constexpr int kHighPassBand = 16;
constexpr int kLowPassBand = 17;

struct SEditRow {
    int32_t object;
    int32_t parameter; // -2: any parameter
    uint32_t bit;
    // With the edit bit, refuses a user change.
    uint32_t viewBit;
};
// Has to stay a value that no real parameter uses, because a row holding it matches whatever
// parameter the address carries.
constexpr int32_t kAnyParameter = -2;
// Gains, EQ and crossover, matrix, delay, limiters: the shared rows; mute
// and phase: the family's own.
constexpr SEditRow kEditRows[] = {
    {ObjectNumber::Gain, 1, QuentaAccess::kOutputMutesEdit, QuentaAccess::kOutputMutesView},
    {ObjectNumber::Gain, 2, QuentaAccess::kOutputPhaseView, QuentaAccess::kOutputPhaseView},
    {ObjectNumber::Gain, 0, AccessBit::InputGainsEdit, AccessBit::InputGainsView},
    {ObjectNumber::Delay, kAnyParameter, AccessBit::InputDelayEdit, AccessBit::InputDelayView},
    {ObjectNumber::Filter, kAnyParameter, AccessBit::InputEqEdit, AccessBit::InputEqView},
    {ObjectNumber::Limiter, kAnyParameter, AccessBit::InputCompressorEdit, AccessBit::InputCompressorView},
    {kCrossPoint, kAnyParameter, AccessBit::InputDeqEdit, AccessBit::InputDeqView},
    {kOffsetGain, kAnyParameter, AccessBit::InputEqEdit, AccessBit::InputEqView},
    {kInputGain, kAnyParameter, AccessBit::InputDeqEdit, AccessBit::InputDeqView},
    {kEqActions, kAnyParameter, AccessBit::InputEqEdit, AccessBit::InputEqEdit},
};

} // namespace

CFilterObj* Filter(CQuentaSettings& s, int output, int band)
{
    // Tested before the band, since all three filter arrays are indexed by output.
    if (!InRange(output, CQuentaSettings::kOutputs))
        return nullptr;
    if (InRange(band, CQuentaSettings::kBands))
        return &s.bands[CQuentaSettings::Band(output, band)];
    if (band == kHighPassBand)
        return &s.highPass[output];
    return band == kLowPassBand ? &s.lowPass[output] : nullptr;
}

CProcObj* Find(CQuentaSettings& s, const CParameterAddress& a)
{
    const int c = a.channel;
    // One test serves every case: for kInputGain the channel is a network input, which has the
    // same range 0-15.
    if (!InRange(c, CQuentaSettings::kOutputs))
        return nullptr;
    switch (a.object) {
    case ObjectNumber::Gain:
        return &s.outputGains[c];
    case ObjectNumber::Delay:
        return &s.delays[c];
    case ObjectNumber::Filter:
        return Filter(s, c, a.index);
    case ObjectNumber::Limiter:
        return &s.limiters[c];
    case ObjectNumber::Meter:
        return &s.outputMeters[c];
    case ObjectNumber::SecondMeter:
        return &s.secondMeters[c];
    case kCrossPoint:
        // The channel test above covers only the output side, so the input in a.sub needs its own
        // test before the two are combined into an index.
        return InRange(a.sub, CQuentaSettings::kInputs) ? &s.crossPoints[CQuentaSettings::CrossPoint(a.sub, c)]
                                                        : nullptr;
    case kOffsetGain:
        return &s.offsetGains[c];
    case kInputGain:
        return &s.inputGains[c];
    default:
        return nullptr;
    }
}

static const SEditRow* FindRow(const CParameterAddress& a)
{
    // The first match wins. Gain has rows for parameters 0, 1 and 2 only, so Gain with parameter 3
    // finds nothing and both callers return 0, while Delay matches with any parameter.
    for (const SEditRow& row : kEditRows)
        if (row.object == a.object && (row.parameter == kAnyParameter || row.parameter == a.parameter))
            return &row;
    return nullptr;
}

uint32_t EditAccessBit(const CParameterAddress& a)
{
    const SEditRow* row = FindRow(a);
    return row ? row->bit : 0;
}

uint32_t RefusingAccessBits(const CParameterAddress& a)
{
    const SEditRow* row = FindRow(a);
    // Both bits are merged into one mask, so a nonzero AND with it means that at least one of them
    // is set.
    return row ? row->bit | row->viewBit : 0;
}

} // namespace QuentaObjectMap
