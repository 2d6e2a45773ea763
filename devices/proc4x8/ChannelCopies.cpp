#include "devices/proc4x8/ChannelCopies.h"

#include <algorithm>

namespace ChannelCopies {

namespace {

int Out(int channel)
{
    return channel - kInputs;
}

} // namespace

void Gain(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    to.gains[t] = from.gains[f];
}

void Delay(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    to.delays[t] = from.delays[f];
}

void Compressor(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    to.compressors[t] = from.compressors[f];
    to.compressors[t].SetReferenceLevel(from.compressors[f].GetReferenceLevel());
}

void Geq(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    to.geqs[t] = from.geqs[f];
}

void InputEq(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    for (int b = 0; b < CSelvaSettings::kInputBands; ++b)
        to.inputBands[CSelvaSettings::InputBand(t, b)] = from.inputBands[CSelvaSettings::InputBand(f, b)];
    to.inputHighPass[t] = from.inputHighPass[f];
}

void InputDeq(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    for (int b = 0; b < CSelvaSettings::kDeqBands; ++b)
        to.deqBands[CSelvaSettings::DeqBand(t, b)] = from.deqBands[CSelvaSettings::DeqBand(f, b)];
}

void OutputEq(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    for (int b = 0; b < CSelvaSettings::kOutputBands; ++b)
        to.outputBands[CSelvaSettings::OutputBand(Out(t), b)] = from.outputBands[CSelvaSettings::OutputBand(Out(f), b)];
    to.outputHighPass[Out(t)] = from.outputHighPass[Out(f)];
    to.outputLowPass[Out(t)] = from.outputLowPass[Out(f)];
}

void Limiter(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    to.limiters[Out(t)] = from.limiters[Out(f)];
}

void CrossPoints(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    for (int i = 0; i < kInputs; ++i)
        to.crossPoints[CSelvaSettings::CrossPoint(i, Out(t))] = from.crossPoints[CSelvaSettings::CrossPoint(i, Out(f))];
}

void Fir(CSelvaSettings& to, int t, const CSelvaSettings& from, int f)
{
    const auto first = from.firCoefficients.begin() + CSelvaSettings::FirTap(Out(f), 0);
    std::copy(first, first + CSelvaSettings::kFirTaps, to.firCoefficients.begin() + CSelvaSettings::FirTap(Out(t), 0));
    to.firNames[Out(t)] = from.firNames[Out(f)];
}

bool HasFirCoefficients(const CSelvaSettings& settings, int channel)
{
    const auto first = settings.firCoefficients.begin() + CSelvaSettings::FirTap(Out(channel), 0);
    return std::any_of(first, first + CSelvaSettings::kFirTaps, [](int32_t c) { return c != 0; });
}

} // namespace ChannelCopies
