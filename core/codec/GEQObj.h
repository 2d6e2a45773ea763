#pragma once
#include <array>

#include "core/codec/ProcObj.h"

class CXPArchive;

// The 28-band graphic EQ of a channel.
// Parameters: 0 the gain of the address's band, 1 bypass, 2 flatten every band.
class CGEQObj : public CProcObj
{
public:
    static constexpr int32_t kBandCount = 28;
    static constexpr uint32_t kBlockSize = 116;
    // Bypass and flatten wait longer for the device's answer.
    static constexpr uint32_t kSlowTimeout = 250; // milliseconds

    struct SSettings {
        bool operator==(const SSettings&) const = default;

        std::array<int32_t, kBandCount> gains{}; // 0.01 dB, band 0 first
        uint8_t bypass = 0;
        uint8_t lock = 0;
    };

    CGEQObj() = default;
    CGEQObj(const CGEQObj&) = default;
    CGEQObj& operator=(const CGEQObj&) = default;

    // A band outside 0..27 is refused: nothing changes and no message is built.
    std::unique_ptr<CMessage> ApplyChange(const CParameterValue& value, bool makeMessage) override;
    CParameterValue GetValue(const CParameterAddress& address) const override;
    uint32_t LoadFromBlock(const uint8_t* block) override;
    uint32_t SaveToBlock(uint8_t* block) const override;
    void Reset() override;
    bool IsValid() const override;

    // Version 1, the 28 gains, bypass byte, lock byte. Another version or a
    // truncated record leaves the object as it was.
    bool Serialize(CXPArchive& ar);

    static bool IsBand(int32_t band) { return band >= 0 && band < kBandCount; }

    const SSettings& GetSettings() const { return m_settings; }
    void SetSettings(const SSettings& settings) { m_settings = settings; }

    bool operator==(const CGEQObj& other) const { return m_settings == other.m_settings; }

private:
    SSettings m_settings;
};
