#pragma once
#include "core/codec/DynamicsSettings.h"
#include "core/codec/ProcObj.h"

class CXPArchive;

// The compressor of a channel. The threshold is held absolute and travels
// relative to the model's reference level.
class CCompressorObj : public CProcObj
{
public:
    enum EParameter : int32_t {
        kThresholdParameter = 0,
        kRatioParameter = 1,
        kAttackParameter = 2,
        kReleaseParameter = 3,
        kKneeParameter = 4,
    };

    static constexpr uint32_t kBlockSize = 24;
    static constexpr uint32_t kMessageSize = 21;
    static constexpr int32_t kMinRatio = 1;
    static constexpr int32_t kMaxRatio = 16;
    static constexpr uint32_t kMaxRelease = 720000;

    // Everything assignment copies and files hold.
    struct SSettings {
        bool operator==(const SSettings&) const = default;

        SDynamicsSettings dynamics{.threshold = 0, .ratio = 1, .attack = 45000, .release = kMaxRelease};
        int32_t knee = 400; // 0.01 dB, half the soft knee's width
        int32_t lock = 0;   // the lock byte in its low byte
    };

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

    const SSettings& GetSettings() const { return m_settings; }
    void SetSettings(const SSettings& settings) { m_settings = settings; }
    // 0.01 dB; set by the device family, never copied by assignment or stored.
    int32_t GetReferenceLevel() const { return m_referenceLevel; }
    void SetReferenceLevel(int32_t reference) { m_referenceLevel = reference; }

    bool operator==(const CCompressorObj& other) const { return m_settings == other.m_settings; }

private:
    SSettings m_settings;
    int32_t m_referenceLevel = 0;
};
