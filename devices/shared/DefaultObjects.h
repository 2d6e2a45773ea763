#pragma once
// The resets that build the processors' default settings: a crossover
// filter at its corner and type, a dynamics object whose threshold is held
// absolute, and a channel's EQ bands flat where they are not locked.
#include <cstddef>
#include <cstdint>
#include <span>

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

// Bands 0.. of one channel, as many as there are frequencies: each with no
// lock bit goes flat at its default frequency; locked ones keep theirs.
inline void ResetUnlockedBands(CFilterObj* bands, std::span<const uint32_t> frequencies)
{
    for (std::size_t b = 0; b < frequencies.size(); ++b)
        if (bands[b].GetSettings().lock == 0)
            bands[b].SetDefaultFrequency(frequencies[b]);
}

} // namespace DefaultObjects
