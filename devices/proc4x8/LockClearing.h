#pragma once
// The lock fields of the processing objects, as the settings records test
// and clear them.
#include "core/codec/CompressorObj.h"
#include "core/codec/DEQObj.h"
#include "core/codec/DelayObj.h"
#include "core/codec/FilterObj.h"
#include "core/codec/GEQObj.h"
#include "core/codec/GainObj.h"
#include "core/codec/LimiterObj.h"

inline bool HasLock(const CGainObj& o) { return o.GetSettings().lock != 0; }
inline bool HasLock(const CDelayObj& o) { return o.GetSettings().lock != 0; }
inline bool HasLock(const CFilterObj& o) { return o.GetSettings().lock != 0; }
inline bool HasLock(const CLimiterObj& o) { return (o.GetSettings().lock & 0xFF) != 0; }

template <class T>
void ClearLock(T& object)
{
    auto s = object.GetSettings();
    s.lock = 0;
    object.SetSettings(s);
}

// Both device bytes of a dynamic EQ band carry its locks.
inline void ClearLock(CDEQObj& band)
{
    auto s = band.GetSettings();
    s.deviceByteA = 0;
    s.deviceByteB = 0;
    band.SetSettings(s);
}

template <class Array>
void ClearLocks(Array& objects)
{
    for (auto& object : objects)
        ClearLock(object);
}
