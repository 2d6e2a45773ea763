/*
 * Writes a new record's starting settings into its image through the setters.
 */
#include "devices/ivra/IvraDeviceInfo.h"

namespace {

constexpr uint32_t kDefaultTimeout = 10;

} // namespace

CIvraDeviceInfo::CIvraDeviceInfo()
{
    SetScreensaverTimeout(kDefaultTimeout);
    SetDisplayOffTimeout(kDefaultTimeout);
    SetBezelColour(0xFFFFFFFF);
    SetRegion(1);
    // Kept in one byte, so the shared default must not exceed 255.
    SetBezelOffTimeout(kDefaultTimeout);
}
