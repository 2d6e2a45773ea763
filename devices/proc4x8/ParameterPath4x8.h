#pragma once
// The channel addresses of the 4x8 processors as data: which processing
// object of the settings an address names, how a change spreads over the
// channels linked inside the device, and which access bits refuse it.
#include <cstdint>
#include <span>

#include "core/codec/ParameterAddress.h"

class CProcObj;
class CSelvaSettings;

namespace ParameterPath4x8 {

constexpr int kInputs = 4;
constexpr int kChannels = 12;
constexpr int32_t kAnyParameter = INT32_MIN;
// Object -1: the channel commands.
constexpr int32_t kChannelCommands = -1;
constexpr int32_t kEqBypassAll = 34;
constexpr int32_t kGeqFlat = 35;
constexpr int32_t kPeqReset = 36;

enum class ESide { Both, Inputs, Outputs };

enum class ELink {
    All,    // every parameter reaches the linked channels
    Gain,   // mute and polarity stay on the addressed channel
    None,   // the addressed channel only
};

template <class Settings>
struct SObjectRowOf {
    int32_t object;
    ESide side;
    ELink link;
    // The object for an address already checked against side and bands;
    // null when the band or sub names nothing.
    CProcObj* (*resolve)(Settings& settings, int channel, int band, int sub);
};
using SObjectRow = SObjectRowOf<CSelvaSettings>;

// Null for an object number no row has (object -1 included).
const SObjectRow* FindObjectRow(int32_t object);
bool IsOnSide(ESide side, int channel);
// The processing object an address names, or null: wrong side, band or sub.
CProcObj* FindObject(CSelvaSettings& settings, const CParameterAddress& address);

template <class Settings>
const SObjectRowOf<Settings>* FindObjectRowIn(std::span<const SObjectRowOf<Settings>> rows, int32_t object)
{
    for (const SObjectRowOf<Settings>& row : rows)
        if (row.object == object)
            return &row;
    return nullptr;
}

template <class Settings>
CProcObj* FindObjectIn(std::span<const SObjectRowOf<Settings>> rows, Settings& settings,
                       const CParameterAddress& address)
{
    const SObjectRowOf<Settings>* row = FindObjectRowIn(rows, address.object);
    if (!row || !IsOnSide(row->side, address.channel))
        return nullptr;
    return row->resolve(settings, address.channel, address.index, address.sub);
}

// Restricted-access bits: a user change is refused when any bit of the
// refusing mask is restricted; the control is disabled by the edit mask.
struct SAccessRow {
    int32_t object;
    int32_t parameter; // kAnyParameter for the whole object
    uint32_t inputRefused;
    uint32_t outputRefused;
    uint32_t inputDisabled;
    uint32_t outputDisabled;
};

// The row of the object and parameter; null where nothing is checked.
const SAccessRow* FindAccessRow(int32_t object, int32_t parameter);

} // namespace ParameterPath4x8
