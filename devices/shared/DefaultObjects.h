#pragma once
// The resets that build both generations' default settings: a crossover
// filter at its corner and type, and a dynamics object whose threshold is
// held absolute.
#include <cstdint>

#include "core/codec/FilterObj.h"

namespace DefaultObjects {

inline constexpr uint32_t kCrossoverQ = 100;

inline void ResetCrossover(CFilterObj& filter, uint32_t frequency, int32_t type, uint8_t bypass)
{
    filter.Reset();
    filter.SetSettings({.gain = 0, .frequency = frequency, .q = kCrossoverQ, .type = type, .bypass = bypass, .lock = 0});
}

// After a reset the threshold is the device's 0 dB; held absolute, that is
// the reference level.
template <class T>
void ResetDynamics(T& object, int32_t reference)
{
    object.Reset();
    object.SetReferenceLevel(reference);
    auto s = object.GetSettings();
    if constexpr (requires { s.dynamics; })
        s.dynamics.threshold += reference;
    else
        s.threshold += reference;
    object.SetSettings(s);
}

} // namespace DefaultObjects
