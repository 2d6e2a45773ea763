#pragma once
// What a first-generation processor's tile bars read from its current
// settings: the level meters and mutes, each limiter's threshold against its
// reference and the output reduction meters, which the settings records of
// both generations hold under the same names.
#include <algorithm>

#include "devices/shared/TileRenderer.h"

namespace TileMeters4x8Detail {
constexpr double kFloorDb = -60.0;
constexpr double kScaleSpanDb = 40.0;
// A limiter reducing by more than half a decibel lights the clip lamp.
constexpr int32_t kLimitingReduction = -50;
} // namespace TileMeters4x8Detail

template <class Settings>
STileMeters TileMeters4x8(const Settings& s, int inputs, int channels, bool connected)
{
    using namespace TileMeters4x8Detail;
    STileMeters meters;
    meters.inputs = inputs;
    for (int c = 0; c < channels; ++c) {
        STileBar bar;
        bar.mute = (s.gains[c].GetSettings().flags & CGainObj::kMute) != 0;
        const double level = s.levelMeters[c].GetSettings().level / 100.0;
        if (c < inputs) {
            bar.level = connected && !bar.mute ? level : kFloorDb;
            bar.scaleTop = 0.0;
            bar.clip = bar.level >= -1.0;
        } else {
            const int o = c - inputs;
            const auto& limiter = s.limiters[o];
            const double threshold = (limiter.GetSettings().threshold - limiter.GetReferenceLevel()) / 100.0;
            bar.level = connected && !bar.mute ? std::min(threshold, level) : threshold - 61.0;
            bar.scaleTop = threshold;
            bar.clip = s.outputReductionMeters[o].GetSettings().level < kLimitingReduction;
        }
        bar.scaleBottom = bar.scaleTop - kScaleSpanDb;
        meters.bars.push_back(bar);
    }
    return meters;
}
