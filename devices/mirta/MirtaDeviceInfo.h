#pragma once
// The 132-byte information block a matrix device reports and the system
// file keeps: name, MAC, firmware, lock word and PIN, access bits, current
// preset, network-output routing and GPIO contacts.
#include <array>
#include <cstdint>
#include <string>

class CRecordFields;
class CXPArchive;

class CMirtaDeviceInfo
{
public:
    static constexpr std::size_t kNameSize = 50;
    static constexpr int kNetworkOutputs = 8;
    static constexpr uint32_t kPinMask = 0xFFFF;

    CMirtaDeviceInfo();
    bool operator==(const CMirtaDeviceInfo&) const = default;

    // Version 1, the block without bytes 50-51, then the first two bytes of
    // the current preset's name (136 bytes in all); a load puts those two
    // back into the name. Loads into a scratch copy kept only when whole;
    // another version changes nothing. True when whole.
    bool Serialize(CXPArchive& ar, std::array<uint8_t, 64>& currentPresetName);

    // The 132 bytes as the device reports them (command 104).
    static constexpr uint32_t kImageSize = 132;
    void LoadFromImage(const uint8_t* image);

    std::string GetName() const;
    uint16_t Pin() const { return static_cast<uint16_t>(lockWord & kPinMask); }
    int CurrentPreset() const { return currentPreset & 0x7F; }

    std::array<uint8_t, kNameSize> name{};
    std::array<uint8_t, 2> reserved50{};
    std::array<uint8_t, 6> mac{};
    std::array<uint8_t, 2> reserved58{};
    uint32_t firmwareVersion = 0;
    uint32_t sampleRate = 96000;
    uint32_t secondRate = 96000;
    uint32_t globalToggle = 0;
    uint32_t lockWord = 0;
    uint32_t accessBits = 0;
    uint8_t reserved84 = 0;
    uint8_t failover = 0;
    uint8_t reserved86 = 64;
    uint8_t currentPreset = 0; // number 1-100 in the low 7 bits, 0x80 modified
    std::array<uint32_t, kNetworkOutputs> networkRouting{}; // 0x10000 + output by default
    std::array<uint8_t, 4> gpio{};
    std::array<uint8_t, 8> reserved124{};

private:
    static void Fields(CRecordFields& io, CMirtaDeviceInfo& info);
};
