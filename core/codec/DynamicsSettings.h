#pragma once
#include <cstdint>

class CRecordFields;

// The threshold, ratio, attack and release that the compressor and the
// dynamic EQ band both hold. The two objects lay these four out alike in
// their block images, change messages and file records, so the layouts live
// here once. The threshold is absolute; images and messages carry it
// relative to the model's reference level, files as it is.
struct SDynamicsSettings {
    // Sixteen bytes: threshold, attack, release, ratio. The ratio comes as
    // the device sent it; each object holds it to its own range.
    void LoadFromBlock(const uint8_t* block, int32_t reference);
    void SaveToBlock(uint8_t* block, int32_t reference) const;
    // Sixteen bytes: threshold, ratio, attack, release.
    void PutInMessage(uint8_t* payload, int32_t reference) const;
    // Threshold, ratio, attack, release, four bytes each.
    void Fields(CRecordFields& io);

    bool operator==(const SDynamicsSettings&) const = default;

    int32_t threshold = 0;     // 0.01 dB, absolute
    int32_t ratio = 1;
    uint32_t attack = 45000;   // microseconds
    uint32_t release = 720000; // microseconds
};
