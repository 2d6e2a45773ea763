#pragma once
// The first wall panel's own record, kept as the image its information reply
// carries (108 bytes, little-endian) so that the words nobody reads travel on
// unchanged.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "core/codec/MacAddress.h"

class CXPArchive;

class CZepaDeviceInfo
{
public:
    static constexpr uint32_t kImageSize = 108;
    static constexpr uint32_t kNameSize = 50;
    static constexpr uint32_t kDefaultTimeout = 10; // seconds

    // Zeroed, both timeouts at their default.
    CZepaDeviceInfo();

    // The image as the panel sends it; false, and nothing taken, when short.
    bool ReadImage(const uint8_t* data, std::size_t size);
    const std::array<uint8_t, kImageSize>& GetImage() const { return m_image; }

    // Version 1, the name, the ten words from 52 to 88, the 16 trailing
    // bytes. Reading another version reads nothing more and keeps the
    // record; a short stream keeps it too (false).
    bool Serialize(CXPArchive& ar);

    std::string GetName() const;
    // Cut to leave room for the terminator.
    void SetName(const std::string& name);
    CMacAddress GetMac() const;
    uint32_t GetFirmwareVersion() const { return Word(kFirmwareAt); }
    void SetFirmwareVersion(uint32_t version) { SetWord(kFirmwareAt, version); }
    // Low 16 bits the PIN, the rest flags kept as received.
    uint32_t GetLockWord() const { return Word(kLockAt); }
    void SetLockWord(uint32_t lockWord) { SetWord(kLockAt, lockWord); }
    uint32_t GetAccessBits() const { return Word(kAccessAt); }
    uint32_t GetScreensaverTimeout() const { return Word(kScreensaverAt); }
    void SetScreensaverTimeout(uint32_t seconds) { SetWord(kScreensaverAt, seconds); }
    uint32_t GetDisplayOffTimeout() const { return Word(kDisplayOffAt); }
    void SetDisplayOffTimeout(uint32_t seconds) { SetWord(kDisplayOffAt, seconds); }

    bool operator==(const CZepaDeviceInfo&) const = default;

private:
    static constexpr std::size_t kMacAt = 52;
    static constexpr std::size_t kFirmwareAt = 60;
    static constexpr std::size_t kLockAt = 76;
    static constexpr std::size_t kAccessAt = 80;
    static constexpr std::size_t kScreensaverAt = 84;
    static constexpr std::size_t kDisplayOffAt = 88;
    static constexpr std::size_t kTailAt = 92;

    uint32_t Word(std::size_t offset) const;
    void SetWord(std::size_t offset, uint32_t value);

    std::array<uint8_t, kImageSize> m_image{};
};
