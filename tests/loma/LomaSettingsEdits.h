#pragma once
// One field of a processing object changed, as the Loma tests set them up.
#include <cstdint>

#include "core/codec/DelayObj.h"
#include "core/codec/FilterObj.h"
#include "core/codec/GainObj.h"

inline void SetGain(CGainObj& gain, int32_t level)
{
    auto g = gain.GetSettings();
    g.gain = level;
    gain.SetSettings(g);
}

inline void SetBandGain(CFilterObj& band, int32_t level)
{
    auto b = band.GetSettings();
    b.gain = level;
    band.SetSettings(b);
}

inline void SetDelay(CDelayObj& delay, uint32_t microseconds)
{
    auto d = delay.GetSettings();
    d.delay = microseconds;
    delay.SetSettings(d);
}

template <class T>
void SetLockByte(T& object, uint8_t lock)
{
    auto s = object.GetSettings();
    s.lock = lock;
    object.SetSettings(s);
}
