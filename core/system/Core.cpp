/*
 * Builds, resets and tears down the core object that ties together the system model, the panels,
 * the family clipboards, the network and the main window. Messages to the window may come from the
 * I/O thread and are posted under m_mainWindowMutex, while panel work stays on the user-interface
 * thread. Static functions find the core through g_core, which the constructor sets and the
 * destructor clears, and answer null or false without one. NewSystem is the common reset, run by
 * construction and destruction as well, so it must work without a window.
 */
#include "core/system/Core.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "core/system/CoreNetworkInterface.h"
#include "core/system/ExceptionLog.h"
#include "core/system/LinkingPanelInterface.h"
#include "core/system/MainWindowMessages.h"
#include "core/codec/FaultLog.h"
#include "core/codec/ProcObj.h"
#include "core/system/RemoteFileConfigPanelInterface.h"
#include "core/system/SidebarInterface.h"
#include "core/system/ThreadChecks.h"

namespace {

// Atomic because the change listener and the static functions may load it on the I/O thread while
// the core is being set or cleared on another.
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

} // namespace

CCore::CCore(const CFamilyRegistry& registry, CCoreEnvironment environment)
    : m_registry(registry), m_environment(std::move(environment)),
      m_dataFolder(m_environment, m_registry.GetFirmwareLines())
{
    // Has to come before NewSystem at the end of this constructor, which asserts that it runs on
    // the user-interface thread.
    MarkUiThread();
    // Every family builds its own clipboard contents (settings copies).
    for (int i = 0; i < kFamilyClipboardCount; ++i)
        m_clipboards[i].contents = m_registry.CreateClipboardContents(i);

    // The network receives a core still under construction: its panels do not exist yet and g_core
    // is not yet set to it. Without a factory m_network stays null.
    if (m_environment.createNetwork)
        m_network = m_environment.createNetwork(*this);

    for (int i = 0; i < kSystemPanelCount; ++i)
        m_systemPanels[i] = m_registry.CreateSystemPanel(static_cast<ESystemPanel>(i), *this);
    SetCurrentPanel(SystemPanel(ESystemPanel::SystemMonitor));
    // Published once clipboards, network and panels are in place, but before NewSystem, so
    // whatever the reset sets off can already find this core.
    g_core = this;
    CProcObj::SetChangeListener(&g_changeListener);
    // The log goes through the global core, so this never outlives one.
    SetCodecFaultSink([](const char* where) noexcept { LogCaughtException(where); });

    NewSystem(false);
}

CCore::~CCore()
{
    if (IsOnline()) {
        SetOnline(false);
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    ClearFoundDevices();
    // Runs while the network, the panels and g_core still exist, because disconnecting the devices
    // may need the I/O thread.
    NewSystem(false);
    m_model.Clear(); // the rack an empty system keeps; no devices are left

    // Cleared before the panels are destroyed, so m_currentPanel never points at a deleted one.
    SetCurrentPanel(nullptr);
    for (auto& panel : m_systemPanels)
        panel.reset();

    // Whatever a caller started without going online goes with the network,
    // which stops its I/O thread before its sockets and timer go.
    m_network.reset();

    for (int i = kFamilyClipboardCount - 1; i >= 0; --i)
        m_clipboards[i].contents.reset();

    // Static calls after this point must not reach a core that is gone.
    CCore* self = this;
    // The exchange succeeds only while g_core still points to this core, so a core that has since
    // taken its place keeps both its pointer and the listener. `self` is a separate variable
    // because a failed exchange overwrites it.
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
    // Held across the post itself: once SetMainWindow(nullptr) returns, no thread is still posting
    // to the old window.
    boost::lock_guard<boost::mutex> lock(m_mainWindowMutex);
    return m_mainWindow && m_mainWindow->PostMessage(message, wParam, lParam);
}

bool CCore::PostMainMeterMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    boost::lock_guard<boost::mutex> lock(m_mainWindowMutex);
    return m_mainWindow && m_mainWindow->PostMeterMessage(message, wParam, lParam);
}

CMainWindowInterface* CCore::MainWindow() const
{
    boost::lock_guard<boost::mutex> lock(m_mainWindowMutex);
    return m_mainWindow;
}

intptr_t CCore::SendMainMessage(uint32_t message, uintptr_t wParam)
{
    if (IsIoThread()) {
        // The I/O thread never waits for the user interface. The two sends a
        // device's frame handler makes are posted rather than lost.
        if (message == UWM_REDRAW_PANEL || message == UWM_DEVICE_LOAD_COMPLETE)
            PostMainMessage(message, wParam, 0);
        return 0;
    }
    // The pointer is fetched under the lock but used after its release. A handler run by
    // SendMessage may post through the core again, and m_mainWindowMutex is not recursive, so
    // holding it here would deadlock.
    CMainWindowInterface* window = MainWindow();
    return window ? window->SendMessage(message, wParam, 0) : 0;
}

bool CCore::ShowMessageBox(const std::string& text, bool okCancel)
{
    CCore* core = GetGlobalCore();
    // False is also the result when no box could be shown: without a core, on the I/O thread or
    // without a window. A caller cannot read it as the user's answer alone.
    if (!core || core->IsIoThread())
        return false;
    CMainWindowInterface* window = core->MainWindow();
    return window && window->ShowMessageBox(text, okCancel);
}

// --- The system model -------------------------------------------------------

bool CCore::IsDeviceLinked(const CDevice* device)
{
    const CCore* core = GetGlobalCore();
    return core && device && core->m_model.IsDeviceLinked(device->GetId());
}

bool CCore::IsChannelLinked(const CDevice* device, int32_t channel)
{
    const CCore* core = GetGlobalCore();
    return core && device && core->m_model.IsChannelLinked(device->GetId(), channel);
}

void CCore::NewSystem(bool postMessages)
{
    AssertUiThread();
    ClearUndoRedo();
    // CloseWindow must not lead back to RemoveOpenPanel, since erasing from m_openPanels would
    // invalidate this loop. The panels close before the devices they show are destroyed below.
    for (CControlPanelInterface* panel : m_openPanels)
        panel->CloseWindow();
    m_openPanels.clear();
    for (CFamilyClipboard& clipboard : m_clipboards) {
        if (clipboard.contents)
            clipboard.contents->ReleaseCopiedObjects();
        // Only the kind marks a clipboard as empty; the contents object is kept and filled again
        // by a later copy.
        clipboard.kind = CFamilyClipboard::kEmpty;
    }

    // Ownership passes to this local list, so each device is disconnected and then destroyed here,
    // one after another, when the model no longer holds it.
    std::vector<std::unique_ptr<CDevice>> devices = m_model.Clear();
    // Outside the lock: a disconnection may wait for the I/O thread.
    for (auto& device : devices) {
        device->DisconnectIfNeeded();
        device.reset();
    }
    m_model.EnsureFirstRack(this);

    // Comes after the devices are gone and the first rack exists, so the lists are refilled from
    // the emptied system.
    RefreshLinkingPanelIfCurrent();
    m_selections.ResetForNewSystem();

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

void CCore::SetCurrentPanel(CControlPanelInterface* panel)
{
    m_currentPanel = panel;
    // The null test matters when the registry made no monitor panel: clearing the current panel
    // would otherwise compare null with null and set the flag.
    m_monitorCurrent = panel && panel == SystemPanel(ESystemPanel::SystemMonitor);
}

CControlPanelInterface* CCore::GetSystemPanel(ESystemPanel panel) const
{
    const int i = static_cast<int>(panel);
    // SystemPanel indexes without a check, and an enum can carry a number outside its named
    // values, so the range is tested here.
    return i >= 0 && i < kSystemPanelCount ? SystemPanel(panel) : nullptr;
}

CSidebarInterface* CCore::GetSidebar() const
{
    // Gives null both when the panel was never made and when it does not implement the sidebar
    // interface; the other typed getters work the same way.
    return dynamic_cast<CSidebarInterface*>(SystemPanel(ESystemPanel::Sidebar));
}

CLinkingPanelInterface* CCore::GetLinkingPanel() const
{
    return dynamic_cast<CLinkingPanelInterface*>(SystemPanel(ESystemPanel::Linking));
}

void CCore::RefreshLinkingPanelIfCurrent()
{
    CControlPanelInterface* linking = SystemPanel(ESystemPanel::Linking);
    // Without the first test, a missing linking panel would equal a null current panel and pass as
    // being on show.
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
    AssertUiThread();
    if (!panel)
        return;
    const auto wParam = reinterpret_cast<uintptr_t>(panel);
    if (std::find(m_openPanels.begin(), m_openPanels.end(), panel) != m_openPanels.end()) {
        SendMainMessage(UWM_BRING_CONTROL_DIALOG_TO_TOP, wParam);
        return;
    }
    SendMainMessage(UWM_OPEN_CONTROL_DIALOG, wParam);
    // Added after the send returns. AddOpenPanel looks for the panel again, so a handler that has
    // already added it during the send leaves a single entry.
    AddOpenPanel(panel);
}

void CCore::AddOpenPanel(CControlPanelInterface* panel)
{
    if (panel && std::find(m_openPanels.begin(), m_openPanels.end(), panel) == m_openPanels.end())
        m_openPanels.push_back(panel);
}

void CCore::RemoveOpenPanel(CControlPanelInterface* panel)
{
    // The list does not own its panels: this only forgets the pointer, and a panel that is not
    // listed changes nothing.
    std::erase(m_openPanels, panel);
}

// --- Clipboards -------------------------------------------------------------

CFamilyClipboard* CCore::GetClipboard(int slot)
{
    return slot >= 0 && slot < kFamilyClipboardCount ? &m_clipboards[static_cast<size_t>(slot)] : nullptr;
}

void CCore::ClearClipboards()
{
    // Unlike NewSystem, this does not call ReleaseCopiedObjects, so objects a family has copied
    // stay with its contents.
    for (CFamilyClipboard& clipboard : m_clipboards)
        clipboard.kind = CFamilyClipboard::kEmpty;
}
