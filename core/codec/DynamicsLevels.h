#pragma once
#include <algorithm>
#include <cstdint>

// Thresholds of the dynamics objects are held absolute and travel to the
// device relative to the model's reference level. The arithmetic wraps, so a
// hostile block cannot overflow and every block reads back as it came.
inline int32_t ThresholdToDevice(int32_t threshold, int32_t reference)
{
    return static_cast<int32_t>(static_cast<uint32_t>(threshold) - static_cast<uint32_t>(reference));
}

inline int32_t ThresholdFromDevice(int32_t relative, int32_t reference)
{
    return static_cast<int32_t>(static_cast<uint32_t>(relative) + static_cast<uint32_t>(reference));
}

// The lowest threshold a dynamics object takes lies 52 dB below the reference.
constexpr int32_t kThresholdSpan = 5200;

inline int64_t LowestThreshold(int32_t reference)
{
    return static_cast<int64_t>(reference) - kThresholdSpan;
}

inline bool IsThresholdInRange(int32_t threshold, int32_t reference)
{
    return threshold >= LowestThreshold(reference) && threshold <= reference;
}

inline int32_t ClampThreshold(int32_t threshold, int32_t reference)
{
    return static_cast<int32_t>(std::clamp<int64_t>(threshold, LowestThreshold(reference), reference));
}
