#pragma once
#include "core/codec/ProcObj.h"

// One meter reading. Parameter 0 holds the level; the meter never builds a
// change message, only the block request, and has no block image or record.
class CMeterObj : public CProcObj
{
public:
    static constexpr uint32_t kBlockSize = 0;

    struct SSettings {
        bool operator==(const SSettings&) const = default;

        int32_t level = 0; // 0.01 dB
    };

    CMeterObj() = default;
    CMeterObj(const CMeterObj&) = default;
    CMeterObj& operator=(const CMeterObj&) = default;

    std::unique_ptr<CMessage> ApplyChange(const CParameterValue& value, bool makeMessage) override;
    CParameterValue GetValue(const CParameterAddress& address) const override;
    uint32_t LoadFromBlock(const uint8_t* block) override;
    uint32_t SaveToBlock(uint8_t* block) const override;
    void Reset() override;
    bool IsValid() const override;

    const SSettings& GetSettings() const { return m_settings; }
    void SetSettings(const SSettings& settings) { m_settings = settings; }

    bool operator==(const CMeterObj& other) const { return m_settings == other.m_settings; }

private:
    SSettings m_settings;
};
