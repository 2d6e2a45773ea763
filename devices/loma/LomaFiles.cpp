// The preset, locked preset and library files of a Loma device.
#include "devices/loma/LomaDevice.h"

// The formats are not read or written yet: every file is refused.
bool CLomaDevice::SaveLibraryFile(const CString&)
{
    return false;
}

bool CLomaDevice::LoadLibraryFile(const CString&)
{
    return false;
}

bool CLomaDevice::SavePresetFile(const CString&)
{
    return false;
}

bool CLomaDevice::SaveLockedPresetFile(const CString&, const CLomaPresetHeader&, const CLomaSettings&,
                                       const std::string&)
{
    return false;
}

bool CLomaDevice::LoadPresetFile(const CString&)
{
    return false;
}

bool CLomaDevice::LoadLockedPresetFile(const CString&, bool)
{
    return false;
}
