#pragma once
#include "core/codec/ProcObj.h"

class CXPArchive;

// A channel delay. Parameters: 0 delay, 1 second delay, 2 lock byte.
class CDelayObj : public CProcObj
{
public:
    static constexpr uint32_t kBlockSize = 12;
    static constexpr uint32_t kMaxDelay = 1300000; // microseconds, 1.3 s

    struct SSettings {
        bool operator==(const SSettings&) const = default;

        uint32_t delay = 0;       // microseconds
        uint32_t secondDelay = 0; // microseconds
        uint8_t lock = 0;
    };

    CDelayObj() = default;
    CDelayObj(const CDelayObj&) = default;
    CDelayObj& operator=(const CDelayObj&) = default;

    // Delays are clamped into 0..1.3 s, so a value outside never reaches the device.
    std::unique_ptr<CMessage> ApplyChange(const CParameterValue& value, bool makeMessage) override;
    CParameterValue GetValue(const CParameterAddress& address) const override;
    uint32_t LoadFromBlock(const uint8_t* block) override;
    uint32_t SaveToBlock(uint8_t* block) const override;
    void Reset() override;
    bool IsEditable(const CParameterAddress& address) const override;
    // Parameter 0 when the lock byte has a bit of 0x81; every other parameter
    // is always reported hidden and locked.
    bool IsHidden(const CParameterAddress& address) const override;
    bool IsLocked(const CParameterAddress& address) const override;
    bool IsValid() const override;

    // Version 1, delay, second delay, lock byte. Another version or a truncated
    // record leaves the object as it was.
    bool Serialize(CXPArchive& ar);

    const SSettings& GetSettings() const { return m_settings; }
    void SetSettings(const SSettings& settings) { m_settings = settings; }

    bool operator==(const CDelayObj& other) const { return m_settings == other.m_settings; }

private:
    SSettings m_settings;
};
