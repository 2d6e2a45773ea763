#pragma once
// What a Quenta device reports about itself. The byte image (132 bytes) is
// also the device-info reply from its byte 8 on.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

class CXPArchive;

class CQuentaDeviceInfo
{
public:
    static constexpr std::size_t kImageSize = 132;
    static constexpr std::size_t kNameSize = 50;
    static constexpr std::size_t kReservedSize = 38;
    static constexpr uint8_t kDefaultReserved86 = 0x40;
    static constexpr uint8_t kPresetNumberMask = 0x7F;
    static constexpr uint8_t kPresetModified = 0x80;
    static constexpr uint32_t kPinMask = 0xFFFF;

    // Version 1, the 50 name bytes, the eight words from byte 52, the bytes
    // 84-129. Loading reads into a scratch record and keeps it only when
    // whole; another version changes nothing. True when whole.
    bool Serialize(CXPArchive& ar);

    void SaveToImage(uint8_t* image) const;
    // The caller checks that kImageSize bytes are there.
    void LoadFromImage(const uint8_t* image);

    // Up to the first NUL within the field.
    std::string GetName() const;
    // Cut to 49 bytes at a character boundary.
    void SetName(const std::string& name);
    bool IsLocked() const { return (lockWord & kPinMask) != 0; }

    std::array<uint8_t, kNameSize> name{};
    std::array<uint8_t, 2> spare50{};
    std::array<uint8_t, 6> mac{};
    std::array<uint8_t, 2> spare58{};
    uint32_t firmwareVersion = 0;
    uint32_t sampleRate = 96000;
    uint32_t secondSampleRate = 96000;
    uint32_t globalToggle = 0;
    uint32_t lockWord = 0;
    uint32_t accessBits = 0;
    uint8_t reserved84 = 0;
    uint8_t modeBits = 0;
    uint8_t reserved86 = kDefaultReserved86;
    uint8_t currentPreset = 0;
    std::array<uint8_t, 4> gpio{};
    std::array<uint8_t, kReservedSize> reserved92{};
    std::array<uint8_t, 2> spare130{};
};
