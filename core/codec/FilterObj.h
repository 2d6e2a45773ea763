#pragma once
#include <memory>
#include <utility>
#include <vector>

#include "core/codec/ProcObj.h"

class CXPArchive;

// One filter band of a channel: a parametric band, shelf, notch, phase,
// all-pass or band-pass section, or one side of a crossover.
// Parameters: 1 gain, 2 frequency, 3 Q (whole degrees for the phase type),
// 4 type, 5 bypass, 6 lock byte; 99 is always editable.
class CFilterObj : public CProcObj
{
public:
    static constexpr uint32_t kBlockSize = 16;
    static constexpr uint32_t kShortBlockSize = 8;
    static constexpr uint32_t kMessageSize = 22;
    static constexpr uint32_t kDefaultFrequency = 100000; // 1 kHz
    static constexpr uint32_t kDefaultQ = 300;
    static constexpr int32_t kParametric = 0;
    static constexpr int32_t kLowShelf = 1;
    static constexpr int32_t kHighShelf = 2;
    static constexpr int32_t kPhase = 6;

    // Everything assignment copies and files hold.
    struct SSettings {
        bool operator==(const SSettings&) const = default;

        int32_t gain = 0;                       // 0.01 dB
        uint32_t frequency = kDefaultFrequency; // 0.01 Hz
        uint32_t q = kDefaultQ;                 // 0.01; whole degrees for the phase type
        int32_t type = kParametric;
        uint8_t bypass = 0;
        uint8_t lock = 0;
    };

    CFilterObj() = default;
    CFilterObj(const CFilterObj& other)
        : CProcObj(other),
          m_integerList(other.m_integerList ? std::make_unique<std::vector<int32_t>>(*other.m_integerList) : nullptr),
          m_settings(other.m_settings)
    {
    }
    // Copies the band's parameters; the integer list stays the target's own.
    CFilterObj& operator=(const CFilterObj& other);

    std::unique_ptr<CMessage> ApplyChange(const CParameterValue& value, bool makeMessage) override;
    CParameterValue GetValue(const CParameterAddress& address) const override;
    // Q and frequency from a device are held to the type's limits, as from a file.
    uint32_t LoadFromBlock(const uint8_t* block) override;
    uint32_t SaveToBlock(uint8_t* block) const override;
    // The crossover-only image: frequency, type, bypass, lock; the gain stays and
    // Q is held to the new type's limits.
    uint32_t LoadFromShortBlock(const uint8_t* block);
    // The same four fields and a zero spare byte.
    uint32_t SaveToShortBlock(uint8_t* block) const;
    // The integer list stays.
    void Reset() override;
    bool IsEditable(const CParameterAddress& address) const override;
    bool IsHidden(const CParameterAddress& address) const override;
    bool IsLocked(const CParameterAddress& address) const override;
    bool IsValid() const override;
    void SetDefaultFrequency(uint32_t frequency) override;

    // Version 1, gain, frequency, Q, type, bypass byte, lock byte. Another
    // version or a truncated record leaves the fields as they were; either
    // way Q and the frequency are then brought into the type's limits.
    bool Serialize(CXPArchive& ar);

    // Gain into -30..15 dB for the parametric type, -15..15 dB for the others.
    void ClampGain();

    static bool IsEqType(int32_t type) { return type >= 0 && type <= 10; }
    static bool IsHighPassType(int32_t type) { return type >= 100 && type <= 111; }
    static bool IsLowPassType(int32_t type) { return type >= 200 && type <= 211; }
    static bool IsCrossoverType(int32_t type) { return IsHighPassType(type) || IsLowPassType(type); }

    bool IsFrequencyLocked() const { return (m_settings.lock & 0x82) != 0; }
    bool IsTypeLocked() const { return (m_settings.lock & 0x88) != 0; }
    bool IsBypassLocked() const { return (m_settings.lock & 0x90) != 0; }

    const SSettings& GetSettings() const { return m_settings; }
    void SetSettings(const SSettings& settings) { m_settings = settings; }
    // Copied with the object, not by assignment, and not stored.
    const std::vector<int32_t>& GetIntegerList() const;
    void SetIntegerList(std::vector<int32_t> list);

    bool operator==(const CFilterObj& other) const { return m_settings == other.m_settings; }

private:
    void ClampQ();
    void ClampToTypeLimits();
    // The lock bits of parameters 1 to 5; 0 for the others.
    static uint8_t LockBitsOf(int32_t parameter);
    struct Access {
        bool editable, hidden, locked;
    };
    Access AccessOf(int32_t parameter) const;

    // Held apart and null while empty, as it is in every band the program
    // makes: a settings record holds some two hundred bands, each copied
    // and freed with the record.
    std::unique_ptr<std::vector<int32_t>> m_integerList;
    SSettings m_settings;
};
