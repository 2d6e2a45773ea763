/*
 * Two independent converters build the expected device image, one from the matrix settings and one
 * from the preset header. The settings converter regroups the program's flat arrays into nested
 * input and output records, leaving the conversion of each gain, filter or dynamics object to the
 * SelvaPeerMapping helpers. The header converter copies its members across unchanged. Both take
 * their source by const reference and return a new value, so they share no state and need no call
 * order.
 */
#pragma once
// The program's matrix settings as the device's memory should hold them,
// field by field, each object as the 4x8 mapping gives its image: what the
// push tests compare the simulated Mirta's decoding with.
#include "devices/mirta/MirtaPresetHeader.h"
#include "devices/mirta/MirtaSettings.h"
#include "tests/peer/MirtaPeerModel.h"
#include "tests/proc4x8/SelvaPeerMapping.h"

namespace MirtaPeerMapping {

inline MirtaPeer::SSettings Settings(const CMirtaSettings& s)
{
    using S = CMirtaSettings;
    using namespace SelvaPeerMapping;
    MirtaPeer::SSettings p;
    for (int i = 0; i < S::kInputs; ++i) {
        MirtaPeer::SInput& in = p.inputs[i];
        in.gain = Gain(s.gains[i]);
        for (int b = 0; b < S::kInputBands; ++b)
            in.bands[b] = Filter(s.inputBands[S::InputBand(i, b)]);
        in.highPass = ShortFilter(s.inputHighPass[i]);
        in.compressor = Compressor(s.compressors[i]);
        for (int b = 0; b < S::kDeqBands; ++b)
            in.deq[b] = DeqBand(s.deqBands[S::DeqBand(i, b)]);
    }
    for (int c = 0; c < S::kChannels; ++c)
        p.delays[c] = Delay(s.delays[c]);
    for (int j = 0; j < S::kOutputs; ++j) {
        for (int i = 0; i < S::kInputs; ++i) {
            // The axes swap here: the image is indexed by output first, CrossPoint by input first.
            // Input 3 into output 2 lands in localMatrix[2][3].
            p.localMatrix[j][i] = Gain(s.localMatrix[S::CrossPoint(i, j)]);
            p.networkMatrix[j][i] = Gain(s.networkMatrix[S::CrossPoint(i, j)]);
        }
        MirtaPeer::SOutput& out = p.outputs[j];
        for (int b = 0; b < S::kOutputBands; ++b)
            out.bands[b] = Filter(s.outputBands[S::OutputBand(j, b)]);
        out.highPass = ShortFilter(s.outputHighPass[j]);
        out.lowPass = ShortFilter(s.outputLowPass[j]);
        out.offsetGain = Gain(s.offsetGains[j]);
        // One gains array serves both sides, inputs first. With eight inputs, output 2 takes its
        // gain from gains[10].
        out.gain = Gain(s.gains[S::kInputs + j]);
        out.limiter = Limiter(s.limiters[j]);
    }
    return p;
}

inline MirtaPeer::SHeader Header(const CMirtaPresetHeader& h)
{
    MirtaPeer::SHeader p;
    p.name = h.name;
    p.channelNames = h.channelNames;
    p.sampleRate = h.sampleRate;
    p.reserved260 = h.reserved260;
    p.recallFlags = h.recallFlags;
    p.reserved268 = h.reserved268;
    p.modeBytes = h.modeBytes;
    p.linkMasks = h.linkMasks;
    p.secondMasks = h.secondMasks;
    p.thirdMasks = h.thirdMasks;
    p.tail = h.tail;
    return p;
}

} // namespace MirtaPeerMapping
