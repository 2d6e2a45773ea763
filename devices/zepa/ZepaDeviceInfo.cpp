/*
 * Starts a new record with both timeouts at 10 seconds, written straight into its image.
 */
#include "devices/zepa/ZepaDeviceInfo.h"

CZepaDeviceInfo::CZepaDeviceInfo()
{
    SetScreensaverTimeout(kDefaultTimeout);
    SetDisplayOffTimeout(kDefaultTimeout);
}
