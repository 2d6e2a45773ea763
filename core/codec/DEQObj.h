#pragma once
#include "core/codec/DynamicsSettings.h"
#include "core/codec/ProcObj.h"

class CXPArchive;

// One dynamic EQ band of a channel: a parametric or shelving section whose
// gain moves by up to the maximum effect once the signal crosses the
// threshold. The threshold is held absolute and travels relative to the
// model's reference level.
class CDEQObj : public CProcObj
{
public:
    // Threshold, ratio, attack and release are named as the compressor's.
    enum EParameter : int32_t {
        kMaxEffectParameter = 1,
        kFrequencyParameter = 2,
        kQParameter = 3,
        kTypeParameter = 4,
        kThresholdParameter = 5,
        kRatioParameter = 6,
        kAttackParameter = 7,
        kReleaseParameter = 8,
        kLevel9Parameter = 9,
        kDirectionParameter = 10,
        kBypassParameter = 11,
        kModeTopBitsParameter = 12,
    };

    static constexpr uint32_t kBlockSize = 44;
    static constexpr uint32_t kMessageSize = 47;
    static constexpr int32_t kParametric = 0;
    static constexpr int32_t kLowShelf = 1;
    static constexpr int32_t kHighShelf = 2;
    // Directions in the low 28 bits of the mode word.
    static constexpr uint32_t kBoostAbove = 1;
    static constexpr uint32_t kCutAbove = 2;
    static constexpr uint32_t kBoostBelow = 4;
    static constexpr uint32_t kCutBelow = 8;
    static constexpr uint32_t kDirectionMask = 0x0FFFFFFF;
    static constexpr uint32_t kDefaultModeWord = 0x80000002;
    static constexpr int32_t kMinRatio = 2;
    static constexpr int32_t kMaxRatio = 16;

    // Everything assignment copies and files hold.
    struct SSettings {
        bool operator==(const SSettings&) const = default;

        int32_t maxEffect = 1200;    // 0.01 dB
        uint32_t frequency = 100000; // 0.01 Hz
        uint32_t q = 300;            // 0.01
        int32_t type = kParametric;
        SDynamicsSettings dynamics{.threshold = 0, .ratio = 8, .attack = 45000, .release = 720000};
        int32_t level9 = 0;          // 0.01 dB
        uint32_t modeWord = kDefaultModeWord;
        uint8_t bypass = 1;          // 1: the band is off
        uint8_t deviceByteA = 0;     // carried, never changed here
        uint8_t deviceByteB = 0;
    };

    CDEQObj() = default;
    CDEQObj(const CDEQObj&) = default;
    // Copies the band; the reference level stays the target's own.
    CDEQObj& operator=(const CDEQObj& other);

    // The ratio is kept within 2..16 however it comes; the other values are
    // taken as they are, the maximum effect, frequency and Q within their limits.
    std::unique_ptr<CMessage> ApplyChange(const CParameterValue& value, bool makeMessage) override;
    CParameterValue GetValue(const CParameterAddress& address) const override;
    // Ratio, frequency and Q from a device are held to their limits.
    uint32_t LoadFromBlock(const uint8_t* block) override;
    uint32_t SaveToBlock(uint8_t* block) const override;
    // The reference level stays.
    void Reset() override;
    bool IsValid() const override;
    void SetDefaultFrequency(uint32_t frequency) override;
    bool CheckRanges() const;

    // Version 1, max effect, frequency, Q, type, the absolute threshold, ratio,
    // attack, release, level 9, mode word, bypass, device bytes A and B. Another
    // version or a truncated record leaves the fields as they were; either way
    // threshold, Q and ratio are then brought into range and a band still out
    // of range is reset.
    bool Serialize(CXPArchive& ar);

    const SSettings& GetSettings() const { return m_settings; }
    void SetSettings(const SSettings& settings) { m_settings = settings; }
    // 0.01 dB; set by the device family, never copied by assignment or stored.
    int32_t GetReferenceLevel() const { return m_referenceLevel; }
    void SetReferenceLevel(int32_t reference) { m_referenceLevel = reference; }

    bool operator==(const CDEQObj& other) const { return m_settings == other.m_settings; }

private:
    SSettings m_settings;
    int32_t m_referenceLevel = 0;
};
