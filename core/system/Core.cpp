#include "core/system/Core.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "core/transport/CoreNetwork.h"
#include "core/system/ExceptionLog.h"
#include "core/system/LinkingPanelInterface.h"
#include "core/system/MainWindowMessages.h"
#include "core/codec/FaultLog.h"
#include "core/codec/ProcObj.h"
#include "core/system/RemoteFileConfigPanelInterface.h"
#include "core/system/SidebarInterface.h"
#include "core/system/ThreadChecks.h"

namespace {

std::atomic<CCore*> g_core{nullptr};

// What a processing object moves as a consequence of a change reaches the
// panels through the core, as every other change does. Panels belong to the
// user-interface thread, so nothing is passed on from the I/O thread.
class CCoreChangeListener : public CParameterChangeListener
{
public:
    void OnParameterChanged(const CParameterValue& value) override
    {
        CCore* core = CCore::GetGlobalCore();
        if (core && !core->IsIoThread())
            core->NotifyParameterChanged(value);
    }
};

CCoreChangeListener g_changeListener;

template <class T>
T* At(const std::vector<std::unique_ptr<T>>& list, int position)
{
    if (position < 0 || static_cast<size_t>(position) >= list.size())
        return nullptr;
    return list[static_cast<size_t>(position)].get();
}

} // namespace

CCore::CCore(const CFamilyRegistry& registry, CCoreEnvironment environment)
    : m_registry(registry), m_environment(std::move(environment))
{
    MarkUiThread();
    // Every family builds its own clipboard contents (settings copies).
    for (int i = 0; i < kFamilyClipboardCount; ++i)
        m_clipboards[i].contents = m_registry.CreateClipboardContents(static_cast<EFamilyClipboard>(i));

    m_io = std::make_unique<CIoThread>();
    m_network = std::make_shared<SNetwork>();

    for (int i = 0; i < kSystemPanelCount; ++i)
        m_systemPanels[i] = m_registry.CreateSystemPanel(static_cast<ESystemPanel>(i), *this);
    m_currentPanel = SystemPanel(ESystemPanel::SystemMonitor);
    g_core = this;
    CProcObj::SetChangeListener(&g_changeListener);
    // The log goes through the global core, so this never outlives one.
    SetCodecFaultSink([](const char* where) noexcept { LogCaughtException(where); });

    OpenDataFolderFiles();
    NewSystem(false);
    ScanFirmwareFolder();
}

CCore::~CCore()
{
    if (IsOnline()) {
        SetOnline(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ClearFoundDevices();
    NewSystem(false);
    m_racks.clear();

    m_currentPanel = nullptr;
    for (auto& panel : m_systemPanels)
        panel.reset();

    // Whatever a caller started without going online goes before the I/O
    // context its sockets and timer belong to.
    StopNetwork();
    m_io->Stop();
    m_io.reset();

    for (int i = kFamilyClipboardCount - 1; i >= 0; --i)
        m_clipboards[i].contents.reset();

    // Static calls after this point must not reach a core that is gone.
    CCore* self = this;
    if (g_core.compare_exchange_strong(self, nullptr) && CProcObj::GetChangeListener() == &g_changeListener)
        CProcObj::SetChangeListener(nullptr);
}

CCore* CCore::GetGlobalCore()
{
    return g_core.load();
}

// --- The main window --------------------------------------------------------

void CCore::SetMainWindow(CMainWindowInterface* window)
{
    boost::lock_guard<boost::mutex> lock(m_mainWindowMutex);
    m_mainWindow = window;
}

bool CCore::PostMainMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    boost::lock_guard<boost::mutex> lock(m_mainWindowMutex);
    return m_mainWindow && m_mainWindow->PostMessage(message, wParam, lParam);
}

CMainWindowInterface* CCore::MainWindow() const
{
    boost::lock_guard<boost::mutex> lock(m_mainWindowMutex);
    return m_mainWindow;
}

intptr_t CCore::SendMainMessage(uint32_t message, uintptr_t wParam)
{
    if (IsIoThread())
        return 0;
    CMainWindowInterface* window = MainWindow();
    return window ? window->SendMessage(message, wParam, 0) : 0;
}

bool CCore::ShowMessageBox(const std::string& text, bool okCancel)
{
    CCore* core = GetGlobalCore();
    if (!core || core->IsIoThread())
        return false;
    CMainWindowInterface* window = core->MainWindow();
    return window && window->ShowMessageBox(text, okCancel);
}

// --- The system model -------------------------------------------------------

void CCore::AppendDevice(std::unique_ptr<CDevice> device)
{
    if (!device)
        return;
    CDeviceListLock lock(*this);
    m_devices.push_back(std::move(device));
}

CDevice* CCore::FindDeviceById(int32_t id) const
{
    for (const auto& device : m_devices)
        if (device->GetId() == id)
            return device.get();
    return nullptr;
}

CDevice* CCore::FindDeviceByMac(const CMacAddress& mac) const
{
    for (const auto& device : m_devices)
        if (device->GetMac() == mac)
            return device.get();
    return nullptr;
}

void CCore::GetRemoteFileTargets(std::vector<CDevice*>& targets) const
{
    for (const auto& device : m_devices) {
        const int type = device->GetDeviceType();
        if ((type == DeviceType::Mirta || type == DeviceType::Quenta) && !device->GetMac().IsZero())
            targets.push_back(device.get());
    }
}

void CCore::AppendRack(std::unique_ptr<CRack> rack)
{
    if (rack)
        m_racks.push_back(std::move(rack));
}

void CCore::DeleteRack(int position)
{
    if (position >= 0 && static_cast<size_t>(position) < m_racks.size())
        m_racks.erase(m_racks.begin() + position);
}

void CCore::AppendLinkGroup(std::unique_ptr<CLinkGroup> group)
{
    if (group)
        m_linkGroups.push_back(std::move(group));
}

void CCore::DeleteLinkGroup(int position)
{
    if (position >= 0 && static_cast<size_t>(position) < m_linkGroups.size())
        m_linkGroups.erase(m_linkGroups.begin() + position);
}

CLinkGroup* CCore::GetLinkGroup(int position) const
{
    return At(m_linkGroups, position);
}

void CCore::AppendSnapshot(std::unique_ptr<CSnapshot> snapshot)
{
    if (snapshot)
        m_snapshots.push_back(std::move(snapshot));
}

CSnapshot* CCore::GetSnapshot(int position) const
{
    return At(m_snapshots, position);
}

void CCore::RemoveDeviceFromLinkGroups(int32_t deviceId)
{
    // Every member of the device goes: a channel group may hold several of
    // its channels, and none may outlive the device.
    for (const auto& group : m_linkGroups) {
        for (int i = group->GetMemberCount() - 1; i >= 0; --i) {
            if (group->GetMember(i).deviceId == deviceId)
                group->RemoveMember(i);
        }
    }
}

bool CCore::IsDeviceLinked(const CDevice* device)
{
    const CCore* core = GetGlobalCore();
    if (!core || !device)
        return false;
    for (const auto& group : core->m_linkGroups) {
        for (int i = 0; i < group->GetMemberCount(); ++i) {
            if (group->GetMember(i).deviceId == device->GetId())
                return true;
        }
    }
    return false;
}

bool CCore::IsChannelLinked(const CDevice* device, int32_t channel)
{
    const CCore* core = GetGlobalCore();
    if (!core || !device)
        return false;
    for (const auto& group : core->m_linkGroups) {
        const int32_t type = group->GetType();
        if (type != CLinkGroup::kDeviceGroup && type != CLinkGroup::kChannelGroup)
            continue;
        for (int i = 0; i < group->GetMemberCount(); ++i) {
            const CParameterAddress member = group->GetMember(i);
            if (member.deviceId == device->GetId() &&
                (type == CLinkGroup::kDeviceGroup || member.channel == channel))
                return true;
        }
    }
    return false;
}

void CCore::NewSystem(bool postMessages)
{
    ClearUndoRedo();
    for (CControlPanelInterface* panel : m_openPanels)
        panel->CloseWindow();
    m_openPanels.clear();
    for (CFamilyClipboard& clipboard : m_clipboards) {
        if (clipboard.contents)
            clipboard.contents->ReleaseCopiedObjects();
        clipboard.kind = CFamilyClipboard::kEmpty;
    }
    m_remoteFile.Clear();

    std::vector<std::unique_ptr<CDevice>> devices;
    {
        CDeviceListLock lock(*this);
        devices.swap(m_devices);
    }
    // Outside the lock: a disconnection may wait for the I/O thread.
    for (auto& device : devices) {
        device->DisconnectIfNeeded();
        device.reset();
    }
    m_linkGroups.clear();
    m_snapshots.clear();
    m_racks.clear();

    auto rack = std::make_unique<CRack>(this);
    rack->SetName("Main Rack");
    m_racks.push_back(std::move(rack));

    m_path.clear();
    m_modified = false;
    RefreshLinkingPanelIfCurrent();
    m_selectedLinkGroup = 0;
    m_selectedSnapshot = 0;
    m_selectedRemoteUser = 0;
    m_selectedRemotePage = 0;
    m_selectedPageItem = 0;
    m_remoteFileTarget = 0;

    if (postMessages) {
        PostMainMessage(UWM_REFRESH_TOOLBAR, 0, 0);
        PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
        PostMainMessage(UWM_DEVICE_TILE_CHANGED, 0, 0);
        PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    }
}

// --- Panels -----------------------------------------------------------------

CControlPanelInterface* CCore::SystemPanel(ESystemPanel panel) const
{
    return m_systemPanels[static_cast<size_t>(panel)].get();
}

CControlPanelInterface* CCore::GetSystemPanel(ESystemPanel panel) const
{
    const int i = static_cast<int>(panel);
    return i >= 0 && i < kSystemPanelCount ? SystemPanel(panel) : nullptr;
}

CSidebarInterface* CCore::GetSidebar() const
{
    return dynamic_cast<CSidebarInterface*>(SystemPanel(ESystemPanel::Sidebar));
}

CLinkingPanelInterface* CCore::GetLinkingPanel() const
{
    return dynamic_cast<CLinkingPanelInterface*>(SystemPanel(ESystemPanel::Linking));
}

void CCore::RefreshLinkingPanelIfCurrent()
{
    CControlPanelInterface* linking = SystemPanel(ESystemPanel::Linking);
    if (!linking || linking != m_currentPanel)
        return;
    if (CLinkingPanelInterface* lists = GetLinkingPanel())
        lists->RefreshLists();
}

CRemoteFileConfigPanelInterface* CCore::GetRemoteFileConfigPanel() const
{
    return dynamic_cast<CRemoteFileConfigPanelInterface*>(SystemPanel(ESystemPanel::RemoteFileConfig));
}

void CCore::ShowPanel(CControlPanelInterface* panel)
{
    if (!panel)
        return;
    const auto wParam = reinterpret_cast<uintptr_t>(panel);
    if (std::find(m_openPanels.begin(), m_openPanels.end(), panel) != m_openPanels.end()) {
        SendMainMessage(UWM_BRING_CONTROL_DIALOG_TO_TOP, wParam);
        return;
    }
    SendMainMessage(UWM_OPEN_CONTROL_DIALOG, wParam);
    AddOpenPanel(panel);
}

void CCore::AddOpenPanel(CControlPanelInterface* panel)
{
    if (panel && std::find(m_openPanels.begin(), m_openPanels.end(), panel) == m_openPanels.end())
        m_openPanels.push_back(panel);
}

void CCore::RemoveOpenPanel(CControlPanelInterface* panel)
{
    std::erase(m_openPanels, panel);
}

// --- Clipboards -------------------------------------------------------------

CFamilyClipboard& CCore::GetClipboard(EFamilyClipboard family)
{
    return m_clipboards[static_cast<size_t>(family)];
}

void CCore::ClearClipboards()
{
    for (CFamilyClipboard& clipboard : m_clipboards)
        clipboard.kind = CFamilyClipboard::kEmpty;
}
