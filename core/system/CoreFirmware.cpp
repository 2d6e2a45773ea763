// The newest firmware file of each product line, found in the firmware
// folder when the core is made.
#include "core/system/Core.h"

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

namespace {

boost::mutex g_folderMutex;
CString g_folderOverride; // empty: beside the executable

} // namespace

CString CCore::GetFirmwareFolder()
{
    {
        boost::lock_guard<boost::mutex> lock(g_folderMutex);
        if (!g_folderOverride.empty())
            return g_folderOverride;
    }
    return CFirmwareRecords::GetDefaultFolder();
}

void CCore::SetFirmwareFolder(const CString& folder)
{
    boost::lock_guard<boost::mutex> lock(g_folderMutex);
    g_folderOverride = folder;
}

void CCore::ScanFirmwareFolder()
{
    m_firmware.Scan(GetFirmwareFolder());
}

uint32_t CCore::ReadFirmwareVersion(const CString& path)
{
    return CFirmwareRecords::ReadFirmwareVersion(path);
}
