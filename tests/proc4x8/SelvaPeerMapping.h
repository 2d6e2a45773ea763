/*
 * Settings and Header build the peer model's plain structs from the settings objects. Settings
 * regroups the flat arrays by input and by output and calls a small converter for each object,
 * while Header copies its fields unchanged. The converters fill braced lists by position, so their
 * order has to be that of the peer struct's members; a swapped pair of equal types would still
 * compile.
 */
#pragma once
// The program's settings as the device's memory should hold them, field by
// field, with the thresholds made relative to each object's reference: what
// the block tests and the push tests compare the peer's decoding with.
#include "devices/proc4x8/SelvaPresetHeader.h"
#include "devices/proc4x8/SelvaSettings.h"
#include "tests/peer/SelvaPeerModel.h"

namespace SelvaPeerMapping {

inline SelvaPeer::SGain Gain(const CGainObj& o)
{
    const auto& s = o.GetSettings();
    return {s.gain, s.secondLevel, s.thirdLevel, s.flags, s.lock};
}
inline SelvaPeer::SDelay Delay(const CDelayObj& o)
{
    const auto& s = o.GetSettings();
    return {s.delay, s.secondDelay, s.lock};
}
inline SelvaPeer::SFilter Filter(const CFilterObj& o)
{
    const auto& s = o.GetSettings();
    return {s.frequency, s.gain, s.q, static_cast<uint8_t>(s.type), s.bypass, s.lock};
}
// Gain and q are left out because the eight-byte crossover form doesn't carry them.
inline SelvaPeer::SShortFilter ShortFilter(const CFilterObj& o)
{
    const auto& s = o.GetSettings();
    return {s.frequency, static_cast<uint8_t>(s.type), s.bypass, s.lock};
}
inline SelvaPeer::SCompressor Compressor(const CCompressorObj& o)
{
    const auto& s = o.GetSettings();
    // The peer sees the threshold relative to the reference: with a threshold of 1500 and a
    // reference of 2200 it gets -700.
    return {s.dynamics.threshold - o.GetReferenceLevel(), s.dynamics.attack, s.dynamics.release, s.dynamics.ratio,
            s.knee, static_cast<uint8_t>(s.lock)};
}
inline SelvaPeer::SDeqBand DeqBand(const CDEQObj& o)
{
    const auto& s = o.GetSettings();
    // The order is the peer's own: level9 and deviceByteB come before the frequency, while
    // deviceByteA comes after bypass, so the two device bytes are not neighbours.
    return {s.dynamics.threshold - o.GetReferenceLevel(),
            s.dynamics.attack,
            s.dynamics.release,
            s.dynamics.ratio,
            s.level9,
            s.deviceByteB,
            s.frequency,
            s.maxEffect,
            s.q,
            static_cast<uint8_t>(s.type),
            s.bypass,
            s.deviceByteA,
            s.modeWord};
}
inline SelvaPeer::SLimiter Limiter(const CLimiterObj& o)
{
    const auto& s = o.GetSettings();
    return {s.threshold - o.GetReferenceLevel(), s.attack, s.multiplierA, s.knee, s.multiplierB, s.mode,
            static_cast<uint8_t>(s.lock)};
}
inline SelvaPeer::SGeq Geq(const CGEQObj& o)
{
    const auto& s = o.GetSettings();
    return {s.gains, s.bypass, s.lock};
}

inline SelvaPeer::SSettings Settings(const CSelvaSettings& s)
{
    using S = CSelvaSettings;
    SelvaPeer::SSettings p;
    for (int i = 0; i < S::kInputs; ++i) {
        SelvaPeer::SInput& in = p.inputs[i];
        in.gain = Gain(s.gains[i]);
        in.compressor = Compressor(s.compressors[i]);
        for (int b = 0; b < S::kDeqBands; ++b)
            in.deq[b] = DeqBand(s.deqBands[S::DeqBand(i, b)]);
        for (int b = 0; b < S::kInputBands; ++b)
            in.bands[b] = Filter(s.inputBands[S::InputBand(i, b)]);
        in.highPass = ShortFilter(s.inputHighPass[i]);
        in.geq = Geq(s.geqs[i]);
    }
    for (int j = 0; j < S::kOutputs; ++j) {
        // The peer indexes cross-points by output and then input, while CrossPoint takes the input
        // first.
        for (int i = 0; i < S::kInputs; ++i)
            p.crossPoints[j][i] = Gain(s.crossPoints[S::CrossPoint(i, j)]);
        SelvaPeer::SOutput& out = p.outputs[j];
        for (int b = 0; b < S::kOutputBands; ++b)
            out.bands[b] = Filter(s.outputBands[S::OutputBand(j, b)]);
        out.highPass = ShortFilter(s.outputHighPass[j]);
        out.lowPass = ShortFilter(s.outputLowPass[j]);
        // Gains have one index for all channels, inputs first, so output 0 is found at gains[4];
        // the delays below are numbered the same way.
        out.gain = Gain(s.gains[S::kInputs + j]);
        out.limiter = Limiter(s.limiters[j]);
    }
    for (int c = 0; c < S::kChannels; ++c)
        p.delays[c] = Delay(s.delays[c]);
    return p;
}

inline SelvaPeer::SHeader Header(const CSelvaPresetHeader& h)
{
    SelvaPeer::SHeader p;
    // The name arrays are copied whole, not through GetName, so the bytes behind a short name are
    // carried over as well.
    p.name = h.name;
    p.channelNames = h.channelNames;
    p.sampleRate = h.sampleRate;
    p.reserved212 = h.reserved212;
    p.recallFlags = h.recallFlags;
    p.firOptions = h.firOptions;
    p.reserved224 = h.reserved224;
    p.routingMode = h.routingMode;
    p.firMode = h.firMode;
    p.firMask = h.firMask;
    p.linkMasks = h.linkMasks;
    p.firDelays = h.firDelays;
    return p;
}

} // namespace SelvaPeerMapping
