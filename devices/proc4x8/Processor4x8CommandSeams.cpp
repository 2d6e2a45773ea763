/*
 * Decides from the reported firmware version whether a device can hold locked settings, and
 * defines the entry points that the device's file and wizard commands call.
 */
#include "devices/proc4x8/Processor4x8CommandSeams.h"

#include "devices/proc4x8/Processor4x8Device.h"

namespace {

// Firmware up to this version cannot hold locked settings; 0 is not yet
// reported.
constexpr uint32_t kLastFirmwareWithoutLocks = 100120;

} // namespace

bool SupportsLockedSettingsSeam(CProcessor4x8Device& device)
{
    // Version 100120 gives false and 100121 gives true. A version of 0 also gives true, so locked
    // settings are not ruled out before the device has reported its firmware.
    const uint32_t version = device.GetInfo().firmwareVersion;
    return version == 0 || version > kLastFirmwareWithoutLocks;
}

void LoadPresetFileSeam(CProcessor4x8Device&, const CString&) {}
void LoadKoraPresetFileSeam(CProcessor4x8Device&, const CString&) {}
void LoadLockedPresetFileSeam(CProcessor4x8Device&, const CString&, bool) {}
void SavePresetFileSeam(CProcessor4x8Device&, const CString&) {}
void SaveLockedPresetFileSeam(CProcessor4x8Device&, const CString&, CSelvaPresetHeader&, CSelvaSettings&,
                              const std::string&)
{
}
void SaveLibraryFileSeam(CProcessor4x8Device&, const CString&) {}
bool LoadLibraryFileSeam(CProcessor4x8Device&, const CString&, bool)
{
    return false;
}
void RunRoutingWizardSeam(CProcessor4x8Device&) {}
