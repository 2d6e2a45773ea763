#pragma once
#include "core/codec/ProcObj.h"

class CXPArchive;

// The limiter of a channel. The threshold is held absolute and travels
// relative to the model's reference level. In automatic mode the device
// derives the timing itself: the multipliers and knee return to their
// defaults and are not editable.
// Parameters: 0 threshold, 1 attack, 2 multiplier A, 3 knee, 4 multiplier B,
// 5 mode, 6 attack from a frequency (0.01 Hz), 7 lock byte.
class CLimiterObj : public CProcObj
{
public:
    static constexpr uint32_t kBlockSize = 28;
    static constexpr uint32_t kMessageSize = 25;
    static constexpr int32_t kManual = 0;
    static constexpr int32_t kAutomatic = 1;
    static constexpr int32_t kDefaultMultiplier = 16;
    static constexpr int32_t kDefaultKnee = 400;

    // Everything assignment copies and files hold.
    struct SSettings {
        bool operator==(const SSettings&) const = default;

        int32_t threshold = 0;   // 0.01 dB, absolute
        uint32_t attack = 45000; // microseconds
        int32_t multiplierA = kDefaultMultiplier;
        int32_t knee = kDefaultKnee; // 0.01 dB
        int32_t multiplierB = kDefaultMultiplier;
        int32_t mode = kAutomatic;
        int32_t lock = 0; // the lock byte in its low byte
    };

    CLimiterObj() = default;
    CLimiterObj(const CLimiterObj&) = default;
    // Copies the settings; the reference level stays the target's own.
    CLimiterObj& operator=(const CLimiterObj& other);

    std::unique_ptr<CMessage> ApplyChange(const CParameterValue& value, bool makeMessage) override;
    CParameterValue GetValue(const CParameterAddress& address) const override;
    uint32_t LoadFromBlock(const uint8_t* block) override;
    uint32_t SaveToBlock(uint8_t* block) const override;
    // The reference level stays.
    void Reset() override;
    bool IsEditable(const CParameterAddress& address) const override;
    bool IsHidden(const CParameterAddress& address) const override;
    bool IsLocked(const CParameterAddress& address) const override;
    bool IsValid() const override;

    // Version 1, the absolute threshold, attack, multiplier A, knee,
    // multiplier B, mode, lock byte. Another version or a truncated record
    // leaves the fields as they were; either way knee, multipliers and
    // threshold are then brought into range.
    bool Serialize(CXPArchive& ar);

    const SSettings& GetSettings() const { return m_settings; }
    void SetSettings(const SSettings& settings) { m_settings = settings; }
    // 0.01 dB; set by the device family, never copied by assignment or stored.
    int32_t GetReferenceLevel() const { return m_referenceLevel; }
    void SetReferenceLevel(int32_t reference) { m_referenceLevel = reference; }

    bool operator==(const CLimiterObj& other) const { return m_settings == other.m_settings; }

private:
    // Parameters 0 to 5 lock with 0x81, 0x82, 0x84, 0x88, 0x90, 0xA0.
    bool IsParameterLocked(int32_t parameter) const;
    // Tells the panels of the timing values that a mode or attack change moved.
    void AnnounceTiming(const CParameterAddress& address) const;

    SSettings m_settings;
    int32_t m_referenceLevel = 0;
};

// The attack (microseconds) for the lowest frequency (0.01 Hz) the limiter
// must hold: from 45 ms below 31 Hz down to 0.3 ms from 2 kHz.
uint32_t LimiterAttackForFrequency(int32_t frequency);
