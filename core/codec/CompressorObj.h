#pragma once
#include "core/codec/ProcObj.h"

class CXPArchive;

// The compressor of a channel. The threshold is held absolute and travels
// relative to the model's reference level.
// Parameters: 0 threshold, 1 ratio, 2 attack, 3 release, 4 knee.
class CCompressorObj : public CProcObj
{
public:
    static constexpr uint32_t kBlockSize = 24;
    static constexpr uint32_t kMessageSize = 21;
    static constexpr int32_t kMinRatio = 1;
    static constexpr int32_t kMaxRatio = 16;
    static constexpr uint32_t kMaxRelease = 720000;

    CCompressorObj() = default;
    CCompressorObj(const CCompressorObj&) = default;
    // Copies the settings; the reference level stays the target's own.
    CCompressorObj& operator=(const CCompressorObj& other);

    // The attack stays below half the release: moving one past the other
    // pulls the other along and announces it. The ratio is kept within 1..16.
    std::unique_ptr<CMessage> ApplyChange(const CParameterValue& value, bool makeMessage) override;
    CParameterValue GetValue(const CParameterAddress& address) const override;
    uint32_t LoadFromBlock(const uint8_t* block) override;
    uint32_t SaveToBlock(uint8_t* block) const override;
    // The reference level stays.
    void Reset() override;
    bool IsValid() const override;

    // Version 1, the absolute threshold, ratio, attack, release, knee, lock.
    // Another version or a truncated record leaves the fields as they were;
    // either way threshold and ratio are then brought into range.
    bool Serialize(CXPArchive& ar);

    // The fields that assignment copies.
    bool operator==(const CCompressorObj& other) const
    {
        return threshold == other.threshold && ratio == other.ratio && attack == other.attack &&
               release == other.release && knee == other.knee && lock == other.lock;
    }

    int32_t threshold = 0;     // 0.01 dB, absolute
    int32_t ratio = 1;
    uint32_t attack = 45000;   // microseconds
    uint32_t release = 720000; // microseconds
    int32_t knee = 400;        // 0.01 dB, half the soft knee's width
    int32_t lock = 0;          // the lock byte in its low byte
    int32_t referenceLevel = 0; // 0.01 dB; set by the device family
};
