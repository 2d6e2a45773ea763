#pragma once
// The Loma models: every one has two inputs and two or four outputs, and
// compares its firmware with the newest file of its line.
#include <cstdint>

struct SLomaModel {
    int modelCode = 0;
    int inputs = 0;
    int outputs = 0;
    const wchar_t* firmwareLine = L""; // file-name prefix; empty for none
    int32_t outputReferenceLevel = 0;  // 0.01 dB, the limiters' thresholds
    int32_t inputReferenceLevel = 0;   // 0.01 dB, the compressors' thresholds
};

// The model's row; an unknown code gives no channels, no line and levels 0.
const SLomaModel& FindLomaModel(int modelCode);
