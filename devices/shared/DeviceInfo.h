#pragma once
// What a 4x8, 2-input or first-generation processor reports about itself.
// The byte image (84 bytes) is also the device-info reply from its byte 8 on.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "core/codec/MacAddress.h"

class CXPArchive;

// The archive form of the processors' information images: version 1, the 50
// name bytes, the words from byte 52 up to wordsEnd (the MAC and its spare
// bytes inside the first two), then the bytes up to archivedEnd. The caller
// fills image with the record first: loading overwrites only what it reads,
// so what is not archived stays the record's own. True when a store went
// out whole, or a load of version 1 read whole; `where` names a fault.
bool SerializeInfoImage(CXPArchive& ar, std::span<uint8_t> image, std::size_t wordsEnd, std::size_t archivedEnd,
                        const char* where);

class CDeviceInfo
{
public:
    static constexpr std::size_t kImageSize = 84;
    static constexpr std::size_t kNameSize = 50;
    static constexpr uint8_t kDefaultReserved82 = 0x40;
    static constexpr uint8_t kPresetNumberMask = 0x7F;
    static constexpr uint8_t kPresetModified = 0x80;

    // Version 1, the 50 name bytes, the seven words from byte 52, the four
    // bytes from 80. Loading reads into a scratch record and keeps it only
    // when whole; another version changes nothing. True when whole.
    bool Serialize(CXPArchive& ar);

    void SaveToImage(uint8_t* image) const;
    // The caller checks that kImageSize bytes are there.
    void LoadFromImage(const uint8_t* image);

    // Up to the first NUL within the field.
    std::string GetName() const;
    void SetName(const std::string& name);
    CMacAddress GetMac() const;
    void SetMac(const CMacAddress& mac);
    bool IsLocked() const { return (lockWord & 0xFFFF) != 0; }
    // The four bytes from 80, for a family that gives them other meanings.
    std::array<uint8_t, 4> GetTrailingBytes() const { return {reserved80, aesPairs, reserved82, currentPreset}; }
    void SetTrailingBytes(const std::array<uint8_t, 4>& bytes)
    {
        reserved80 = bytes[0];
        aesPairs = bytes[1];
        reserved82 = bytes[2];
        currentPreset = bytes[3];
    }

    std::array<uint8_t, kNameSize> name{};
    std::array<uint8_t, 2> spare50{};
    std::array<uint8_t, 6> mac{};
    std::array<uint8_t, 2> spare58{};
    uint32_t firmwareVersion = 0;
    uint32_t sampleRate = 96000;
    uint32_t globalToggle = 0;
    uint32_t lockWord = 0;
    uint32_t accessBits = 0;
    uint8_t reserved80 = 0;
    uint8_t aesPairs = 0;
    uint8_t reserved82 = kDefaultReserved82;
    uint8_t currentPreset = 0;
};
