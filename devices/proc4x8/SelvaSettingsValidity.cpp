/*
 * Answers whether the whole record is in range by asking each tested object in turn, inputs first,
 * and stops at the first refusal. It changes nothing and does not say which object failed.
 */
#include "devices/proc4x8/SelvaSettings.h"

bool CSelvaSettings::IsValid() const
{
    for (int i = 0; i < kInputs; ++i) {
        if (!gains[i].IsValid() || !delays[i].IsValid() || !compressors[i].IsValid() || !inputHighPass[i].IsValid() ||
            !geqs[i].IsValid())
            return false;
        for (int b = 0; b < kInputBands; ++b)
            if (!inputBands[InputBand(i, b)].IsValid())
                return false;
        for (int b = 0; b < kDeqBands; ++b)
            if (!deqBands[DeqBand(i, b)].IsValid())
                return false;
    }
    for (int j = 0; j < kOutputs; ++j) {
        // Gains and delays hold the outputs after the four inputs, so output 0 is channel 4, while
        // limiters and output filters count from 0.
        const int channel = kInputs + j;
        if (!gains[channel].IsValid() || !delays[channel].IsValid() || !limiters[j].IsValid() ||
            !outputHighPass[j].IsValid() || !outputLowPass[j].IsValid())
            return false;
        for (int b = 0; b < kOutputBands; ++b)
            if (!outputBands[OutputBand(j, b)].IsValid())
                return false;
    }
    return true;
}
