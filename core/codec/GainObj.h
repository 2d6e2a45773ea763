#pragma once
#include "core/codec/ProcObj.h"

class CXPArchive;

// A gain stage, also the gain of a matrix cross-point.
// Parameters: 0 gain, 1 mute, 2 phase invert, 3 switch, 4 second level,
// 5 third level, 6 lock byte.
class CGainObj : public CProcObj
{
public:
    static constexpr uint32_t kBlockSize = 16;
    static constexpr uint8_t kMute = 0x01;
    static constexpr uint8_t kPhaseInvert = 0x02;
    static constexpr uint8_t kSwitch = 0x04;
    static constexpr int32_t kMinGain = -10000;
    static constexpr int32_t kMaxGain = 1500;
    static constexpr int32_t kMinLevel = -3000;
    static constexpr int32_t kMaxLevel = 1500;

    struct SSettings {
        bool operator==(const SSettings&) const = default;

        int32_t gain = 0;        // 0.01 dB
        int32_t secondLevel = 0; // 0.01 dB
        int32_t thirdLevel = 0;  // 0.01 dB
        uint8_t flags = 0;       // kMute, kPhaseInvert, kSwitch
        uint8_t lock = 0;
    };

    CGainObj() = default;
    CGainObj(const CGainObj&) = default;
    CGainObj& operator=(const CGainObj&) = default;

    // Gains and levels are clamped into their ranges, so a value outside them
    // never reaches the device.
    std::unique_ptr<CMessage> ApplyChange(const CParameterValue& value, bool makeMessage) override;
    CParameterValue GetValue(const CParameterAddress& address) const override;
    uint32_t LoadFromBlock(const uint8_t* block) override;
    uint32_t SaveToBlock(uint8_t* block) const override;
    void Reset() override;
    bool IsEditable(const CParameterAddress& address) const override;
    bool IsHidden(const CParameterAddress& address) const override;
    bool IsLocked(const CParameterAddress& address) const override;
    bool IsValid() const override;

    // Version 1, gain, second level, third level, flags byte, lock byte.
    // Another version or a truncated record leaves the object as it was.
    bool Serialize(CXPArchive& ar);

    const SSettings& GetSettings() const { return m_settings; }
    void SetSettings(const SSettings& settings) { m_settings = settings; }

    bool operator==(const CGainObj& other) const { return m_settings == other.m_settings; }

private:
    // Parameters 0, 1 and 2 lock with 0x81, 0x82 and 0x84; others never.
    bool IsParameterLocked(int32_t parameter) const;

    SSettings m_settings;
};
