#pragma once
// The touch wall panel's own record, kept as the image its information reply
// carries (116 bytes) so that the words nobody reads travel on unchanged.
#include <cstddef>
#include <cstdint>

#include "devices/remotes/WallPanelInfoImage.h"

// Stored as version 1, the name, the twelve words from 52 to 96, the bytes
// 100-103 and the twelve trailing bytes.
class CIvraDeviceInfo : public CWallPanelInfoImage<116, 12>
{
public:
    // Zeroed but for both timeouts 10 s, an opaque white bezel, region 1 and
    // the bezel off after 10 s.
    CIvraDeviceInfo();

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
    uint32_t GetOrientation() const { return Word(kOrientationAt); }
    void SetOrientation(uint32_t orientation) { SetWord(kOrientationAt, orientation); }
    uint32_t GetBezelColour() const { return Word(kBezelAt); }
    void SetBezelColour(uint32_t argb) { SetWord(kBezelAt, argb); }
    uint8_t GetBezelFollowsPane() const { return m_image[kFollowsAt]; }
    void SetBezelFollowsPane(uint8_t on) { m_image[kFollowsAt] = on; }
    uint8_t GetDaylightSaving() const { return m_image[kDaylightAt]; }
    void SetDaylightSaving(uint8_t on) { m_image[kDaylightAt] = on; }
    uint8_t GetRegion() const { return m_image[kRegionAt]; }
    void SetRegion(uint8_t region) { m_image[kRegionAt] = region; }
    uint8_t GetBezelOffTimeout() const { return m_image[kBezelOffAt]; }
    void SetBezelOffTimeout(uint8_t seconds) { m_image[kBezelOffAt] = seconds; }

    bool operator==(const CIvraDeviceInfo&) const = default;

private:
    static constexpr std::size_t kFirmwareAt = 60;
    static constexpr std::size_t kLockAt = 76;
    static constexpr std::size_t kAccessAt = 80;
    static constexpr std::size_t kScreensaverAt = 84;
    static constexpr std::size_t kDisplayOffAt = 88;
    static constexpr std::size_t kOrientationAt = 92;
    static constexpr std::size_t kBezelAt = 96;
    static constexpr std::size_t kFollowsAt = 100;
    static constexpr std::size_t kDaylightAt = 101;
    static constexpr std::size_t kRegionAt = 102;
    static constexpr std::size_t kBezelOffAt = 103;
};
