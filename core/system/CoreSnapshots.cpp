// Snapshots of every device's settings, and the snapshot manager's actions.
#include "core/system/Core.h"

#include <boost/format.hpp>

#include "core/system/MainWindowMessages.h"
#include "core/system/ThreadChecks.h"

// Captures device settings into snapshots and recalls, overwrites or deletes them. This function
// gathers the blobs for both NewSnapshot and UpdateSnapshot, holding one device's lock at a time
// and leaving out a device that returns no blob. The actions that question the user check the
// selected snapshot first, and a refusal leaves everything as it was. Recalling is shared between
// ConfirmSnapshotRecall, which may already carry it out, and its caller.
void CCore::FillSnapshot(std::vector<std::unique_ptr<CSnapshotBlob>>& blobs)
{
    for (const auto& device : GetDevices()) {
        std::unique_ptr<CSnapshotBlob> blob;
        {
            CDevice::CScopedLock lock(*device);
            blob = device->CreateSnapshotBlob();
        }
        if (blob)
            blobs.push_back(std::move(blob));
    }
}

void CCore::NewSnapshot()
{
    AssertUiThread();
    // The number is the count before adding, plus one: with two snapshots held, the new one is
    // "Snapshot 3".
    auto snapshot = std::make_unique<CSnapshot>((boost::format("Snapshot %d") % (GetSnapshots().size() + 1)).str());
    FillSnapshot(snapshot->GetBlobs());
    m_model.AppendSnapshot(std::move(snapshot));
    PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    // The count is read after appending, so only the first snapshot refreshes the toolbar.
    if (GetSnapshots().size() == 1)
        PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
}

void CCore::UpdateSnapshot()
{
    AssertUiThread();
    CSnapshot* snapshot = GetSnapshot(GetSelectedSnapshot());
    if (!snapshot)
        return;
    std::vector<std::unique_ptr<CSnapshotBlob>> fresh;
    FillSnapshot(fresh);
    snapshot->CopyBlobs(fresh);
    PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    if (GetSnapshots().size() == 1)
        PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
}

void CCore::RecallSnapshot()
{
    AssertUiThread();
    const CSnapshot* snapshot = GetSnapshot(GetSelectedSnapshot());
    if (!snapshot)
        return;
    for (const auto& blob : snapshot->GetBlobs()) {
        // Devices that left the system are passed over.
        if (CDevice* device = FindDeviceById(blob->deviceId)) {
            // One lock spans both calls, so no other holder of it runs between applying the blob
            // and forgetting the meter frame.
            CDevice::CScopedLock lock(*device);
            device->ApplySnapshotBlob(*blob);
            device->ForgetMeterFrame();
        }
    }
}

// A device that left the system does not count; only one still present but unconnected does.
bool CCore::HasDisconnectedDevice(const CSnapshot& snapshot) const
{
    for (const auto& blob : snapshot.GetBlobs()) {
        const CDevice* device = FindDeviceById(blob->deviceId);
        if (device && !device->IsConnected())
            return true;
    }
    return false;
}

// True means the caller still has to call RecallSnapshot, as it does at once when offline. False
// means the recall was done here, nothing is selected or the user declined.
bool CCore::ConfirmSnapshotRecall()
{
    if (!IsOnline())
        return true;
    const CSnapshot* snapshot = GetSnapshot(GetSelectedSnapshot());
    if (!snapshot)
        return false;
    if (HasDisconnectedDevice(*snapshot))
        return ShowMessageBox("Not all devices in this snapshot are online. Continue snapshot recall?", true);
    RecallSnapshot();
    return false;
}

bool CCore::OfferNewSnapshot()
{
    const CSnapshot* selected = GetSnapshot(GetSelectedSnapshot());
    if (GetSnapshots().empty() || !selected) {
        NewSnapshot();
        return true;
    }
    // On the I/O thread the main window is not asked for, so the question is skipped and nothing
    // changes.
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
    if (!GetSnapshot(GetSelectedSnapshot()))
        return false;
    if (!ShowMessageBox("This will delete the currently selected snapshot permanently. Continue?", true))
        return false;
    m_model.DeleteSnapshot(GetSelectedSnapshot());
    // Runs after the deletion because the selection is adjusted to the reduced count.
    m_selections.FollowDeletedSnapshot(GetSnapshots().size());
    if (GetSnapshots().empty())
        PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
    PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    return true;
}

bool CCore::RecallSelectedSnapshot()
{
    const CSnapshot* snapshot = GetSnapshot(GetSelectedSnapshot());
    if (!snapshot)
        return false;
    if (!ShowMessageBox("This will overwrite current settings in all devices. Continue snapshot recall?", true))
        return false;
    // Only the question about devices that are offline can still stop it;
    // without that question the recall happens either here or in the check.
    const bool asks = IsOnline() && HasDisconnectedDevice(*snapshot);
    // Online with all devices connected, the check recalls by itself and returns false, so this
    // initial true stands. With a device disconnected it starts false, and only a yes makes it
    // true.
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
