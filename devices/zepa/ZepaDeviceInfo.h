#pragma once
// The first wall panel's own record, kept as the image its information reply
// carries (108 bytes) so that the words nobody reads travel on unchanged.
#include <cstddef>
#include <cstdint>

#include "devices/remotes/WallPanelInfoImage.h"

// Stored as version 1, the name, the ten words from 52 to 88 and the 16
// trailing bytes.
class CZepaDeviceInfo : public CWallPanelInfoImage<108, 10>
{
public:
    static constexpr uint32_t kDefaultTimeout = 10; // seconds

    // Zeroed, both timeouts at their default.
    CZepaDeviceInfo();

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
    static constexpr std::size_t kFirmwareAt = 60;
    static constexpr std::size_t kLockAt = 76;
    static constexpr std::size_t kAccessAt = 80;
    static constexpr std::size_t kScreensaverAt = 84;
    static constexpr std::size_t kDisplayOffAt = 88;
};
