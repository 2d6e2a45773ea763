// Snapshots of every device's settings, and the snapshot manager's actions.
#include "core/system/Core.h"

#include <filesystem>
#include <system_error>

#include <boost/format.hpp>
#include <stdlib.h>
#include <unistd.h>

#include "core/system/MainWindowMessages.h"
#include "core/codec/TextHelpers.h"

void CCore::FillSnapshot(std::vector<std::unique_ptr<CSnapshotBlob>>& blobs)
{
    for (const auto& device : m_devices) {
        if (std::unique_ptr<CSnapshotBlob> blob = device->CreateSnapshotBlob())
            blobs.push_back(std::move(blob));
    }
}

void CCore::NewSnapshot()
{
    auto snapshot = std::make_unique<CSnapshot>((boost::format("Snapshot %d") % (m_snapshots.size() + 1)).str());
    FillSnapshot(snapshot->GetBlobs());
    m_snapshots.push_back(std::move(snapshot));
    PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    if (m_snapshots.size() == 1)
        PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
}

void CCore::UpdateSnapshot()
{
    CSnapshot* snapshot = GetSnapshot(m_selectedSnapshot);
    if (!snapshot)
        return;
    std::vector<std::unique_ptr<CSnapshotBlob>> fresh;
    FillSnapshot(fresh);
    snapshot->CopyBlobs(fresh);
    PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    if (m_snapshots.size() == 1)
        PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
}

void CCore::RecallSnapshot()
{
    const CSnapshot* snapshot = GetSnapshot(m_selectedSnapshot);
    if (!snapshot)
        return;
    for (const auto& blob : snapshot->GetBlobs()) {
        // Devices that left the system are passed over.
        if (CDevice* device = FindDeviceById(blob->deviceId))
            device->ApplySnapshotBlob(*blob);
    }
}

bool CCore::HasDisconnectedDevice(const CSnapshot& snapshot) const
{
    for (const auto& blob : snapshot.GetBlobs()) {
        const CDevice* device = FindDeviceById(blob->deviceId);
        if (device && !device->IsConnected())
            return true;
    }
    return false;
}

bool CCore::ConfirmSnapshotRecall()
{
    if (!IsOnline())
        return true;
    const CSnapshot* snapshot = GetSnapshot(m_selectedSnapshot);
    if (!snapshot)
        return false;
    if (HasDisconnectedDevice(*snapshot))
        return ShowMessageBox("Not all devices in this snapshot are online. Continue snapshot recall?", true);
    RecallSnapshot();
    return false;
}

bool CCore::OfferNewSnapshot()
{
    const CSnapshot* selected = GetSnapshot(m_selectedSnapshot);
    if (m_snapshots.empty() || !selected) {
        NewSnapshot();
        return true;
    }
    CMainWindowInterface* window = IsIoThread() ? nullptr : MainWindow();
    if (!window)
        return false;
    const auto answer =
        window->AskNewSnapshot("Do you want to overwrite '" + selected->GetName() + "' or create a new snapshot?");
    switch (answer) {
    case CMainWindowInterface::ENewSnapshotAnswer::CreateNew:
        NewSnapshot();
        return true;
    case CMainWindowInterface::ENewSnapshotAnswer::Overwrite:
        UpdateSnapshot();
        return true;
    default:
        return false;
    }
}

bool CCore::DeleteSelectedSnapshot()
{
    if (!GetSnapshot(m_selectedSnapshot))
        return false;
    if (!ShowMessageBox("This will delete the currently selected snapshot permanently. Continue?", true))
        return false;
    const auto position = static_cast<size_t>(m_selectedSnapshot);
    m_snapshots.erase(m_snapshots.begin() + static_cast<std::ptrdiff_t>(position));
    // The selection follows the last snapshot back, and rests on 0 (nothing
    // selected) once none is left.
    if (position >= m_snapshots.size() && m_selectedSnapshot > 0)
        --m_selectedSnapshot;
    if (m_snapshots.empty())
        PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
    PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    return true;
}

bool CCore::RecallSelectedSnapshot()
{
    const CSnapshot* snapshot = GetSnapshot(m_selectedSnapshot);
    if (!snapshot)
        return false;
    if (!ShowMessageBox("This will overwrite current settings in all devices. Continue snapshot recall?", true))
        return false;
    // Only the question about devices that are offline can still stop it;
    // without that question the recall happens either here or in the check.
    const bool asks = IsOnline() && HasDisconnectedDevice(*snapshot);
    bool recalled = !asks;
    if (ConfirmSnapshotRecall()) {
        RecallSnapshot();
        recalled = true;
    }
    PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    return recalled;
}

std::string CCore::GetSnapshotName(int position)
{
    const CCore* core = GetGlobalCore();
    const CSnapshot* snapshot = core ? core->GetSnapshot(position) : nullptr;
    return snapshot ? snapshot->GetName() : std::string();
}

CString CCore::GetTempFilePath()
{
    std::error_code error;
    const std::filesystem::path folder = std::filesystem::temp_directory_path(error);
    if (error)
        return {};
    // mkstemp makes the file itself, readable by its owner only, under a name
    // nobody can guess or take first.
    std::string pattern = (folder / "TempFileXXXXXX").string();
    const int fd = mkstemp(pattern.data());
    if (fd < 0)
        return {};
    close(fd);
    return Utf8ToCString(pattern);
}
