#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <boost/system/error_code.hpp>
#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>
#include <boost/thread/recursive_mutex.hpp>

#include "core/system/AppPreferences.h"
#include "core/system/ControlPanelInterface.h"
#include "core/system/CoreEnvironment.h"
#include "core/system/Device.h"
#include "core/system/FamilyClipboard.h"
#include "core/system/FamilyRegistry.h"
#include "core/codec/FileProperties.h"
#include "core/system/FirmwareRecords.h"
#include "core/codec/FrameParsing.h"
#include "core/transport/IoThread.h"
#include "core/system/LinkGroup.h"
#include "core/system/LogFile.h"
#include "core/system/MainWindowInterface.h"
#include "core/system/ParameterRouter.h"
#include "core/system/PinLockoutTable.h"
#include "core/system/Rack.h"
#include "core/codec/RemoteFile.h"
#include "core/system/Snapshot.h"
#include "core/system/UndoRedoObject.h"
#include "platform/CString.h"

struct CDiscoveryReply;
class CLinkingPanelInterface;
class CRemoteFileConfigPanelInterface;
class CSidebarInterface;
class CXPArchive;

// The one application core: the system model (devices, racks, link groups,
// snapshots, undo and redo, the remote control file, the preferences), the
// system panels, the families' clipboards and the network's I/O thread. It
// routes every parameter address to its owner. Everything here runs on the
// user-interface thread unless its comment says otherwise; nothing on the I/O
// thread touches the model or the user interface.
class CCore : public CParameterRouter
{
public:
    // The system panels and the clipboards' contents come from the registry.
    // The environment says where the data folder, the firmware, the adapters,
    // the bridge and the clock are, and the transport's pace.
    explicit CCore(const CFamilyRegistry& registry = GetFamilyRegistry(), CCoreEnvironment environment = {});
    virtual ~CCore();
    CCore(const CCore&) = delete;
    CCore& operator=(const CCore&) = delete;

    // The core that controls, panels, devices and dialogs reach; set once the
    // system panels exist, cleared when that core goes. Any thread.
    static CCore* GetGlobalCore();

    // --- The main window -------------------------------------------------
    // The main window attaches itself once its window exists and detaches
    // (null) before it goes.
    void SetMainWindow(CMainWindowInterface* window);
    // Any thread. False, and nothing posted, while no main window is attached.
    bool PostMainMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Any thread: posts a heap record in lParam. The handler frees it; when
    // nothing could be posted it is freed here.
    template <class T>
    bool PostMainRecord(uint32_t message, uintptr_t wParam, std::unique_ptr<T> record)
    {
        if (!PostMainMessage(message, wParam, reinterpret_cast<intptr_t>(record.get())))
            return false;
        record.release();
        return true;
    }
    // The same with the record in wParam (the value batches).
    template <class T>
    bool PostMainRecordAsWParam(uint32_t message, std::unique_ptr<T> record)
    {
        if (!PostMainMessage(message, reinterpret_cast<uintptr_t>(record.get()), 0))
            return false;
        record.release();
        return true;
    }
    // User-interface thread only, lParam 0; the handler's result, or 0 when
    // no main window is attached. Refused (0) on the I/O thread, which must
    // never wait for the user interface.
    intptr_t SendMainMessage(uint32_t message, uintptr_t wParam);
    // User-interface thread only: the attached window, or null.
    CMainWindowInterface* GetMainWindow() const { return MainWindow(); }
    // Every user message of the core and the families: a warning box with OK,
    // or OK and Cancel; true when OK was pressed. Without a main window, or on
    // the I/O thread, nothing is shown and the answer is false.
    static bool ShowMessageBox(const std::string& text, bool okCancel);

    // --- The system model ------------------------------------------------
    // The device list belongs to the user-interface thread, which reads it
    // freely and changes it only under the device-list lock. Discovery reads
    // it on the I/O thread under that lock (the calls marked "any thread").
    // Lock order: the network's lock (held by discovery's handlers and by
    // starting and stopping the network), the device list, then a device's
    // mutex. Nothing waits for the user interface or disconnects a device
    // while holding it.
    class CDeviceListLock
    {
    public:
        explicit CDeviceListLock(const CCore& core) : m_lock(core.m_devicesMutex) {}

    private:
        boost::lock_guard<boost::recursive_mutex> m_lock;
    };

    const std::vector<std::unique_ptr<CDevice>>& GetDevices() const { return m_devices; }
    // Appends a device to the system's list only: no rack, no undo entry, no
    // connection, no message.
    void AppendDevice(std::unique_ptr<CDevice> device);
    // The first device with that id or MAC, or null.
    CDevice* FindDeviceById(int32_t id) const;
    CDevice* FindDeviceByMac(const CMacAddress& mac) const;
    // Appends every device of type 5 or 6 whose MAC is not zero: the devices
    // that can take the remote control file.
    void GetRemoteFileTargets(std::vector<CDevice*>& targets) const;

    // --- Devices: the factory and the list (CoreDevices.cpp) --------------
    // A new device named "Device %d" (the device count + 1), not yet in the
    // system, with a zero MAC and the IP text; id 0 takes the next id. Null
    // for a model code outside the factory table or of a family that has not
    // registered, and when a device of the system has the same model code
    // and the same non-empty IP text.
    std::unique_ptr<CDevice> CreateDevice(int32_t modelCode, int32_t deviceId, const std::string& ipText);
    // Any thread. Binds a device's information reply (model code at payload
    // byte 0, MAC at bytes 60 to 65): a device of the system with that model
    // code and non-zero MAC takes the address (and, when it is not connected,
    // the USB handle, and connects while online), and the answer is null.
    // Otherwise a new device made from the reply, not yet in the system. A
    // reply too short to hold both fields, or of a model code that makes no
    // device, gives null.
    std::unique_ptr<CDevice> CreateDeviceFromReply(const CMessage& reply, const std::string& ipText,
                                                   CDevice::UsbHandle usbHandle);
    // Into the system and its first rack; the sidebar selects it; connected
    // when online (direction 1 sends the system's settings, 0 fetches the
    // device's). Returns the device.
    CDevice* AddDevice(std::unique_ptr<CDevice> device, int direction, bool recordUndo);
    // Out of the system: disconnected first, its window closed, out of every
    // rack and link group. With recordUndo the undo entry keeps it and the
    // answer is null; otherwise the caller gets it. Null without such device.
    std::unique_ptr<CDevice> RemoveDevice(int32_t deviceId, bool recordUndo);
    // Any thread: true when a device of the system has the same model code
    // and the same non-zero MAC.
    bool IsKnownDevice(const CDevice& device) const;
    // Any thread: appends every device of that model code whose MAC is zero.
    // On the I/O thread the pointers stay safe only while the caller holds a
    // CDeviceListLock around this call and their use.
    void GetPlaceholders(int32_t modelCode, std::vector<CDevice*>& placeholders) const;
    // The wall panels' entries that refer to the device id and have no MAC
    // take this one; nothing with fewer than two devices.
    static void ReplaceMacInRemoteItems(int32_t deviceId, const CMacAddress& mac);
    // The open control panels of the wall panels refresh and redraw; nothing
    // with fewer than two devices.
    void RefreshRemotePanels();

    // The devices found online that wait for the user's decision, under
    // their own mutex. Any thread: a device with the same MAC as one that
    // already waits is dropped.
    void AddFoundDevice(std::unique_ptr<CDevice> device);
    bool HasFoundDevices() const;
    // The first waiting device, still owned by the list; null when none.
    CDevice* GetFirstFoundDevice() const;
    // Hands a waiting device over to the caller; null when it does not wait.
    std::unique_ptr<CDevice> TakeFoundDevice(CDevice* device);
    // Every waiting device is disconnected when needed and deleted.
    void ClearFoundDevices();

    // The file properties hold the next device id. Replacing them (a file
    // being loaded) takes the device-list lock, as taking an id does.
    const CFileProperties& GetFileProperties() const { return m_fileProperties; }
    void SetFileProperties(const CFileProperties& properties);
    // The next id that no device of the system has.
    int32_t TakeNextId();

    const std::vector<std::unique_ptr<CRack>>& GetRacks() const { return m_racks; }
    // The first rack takes the devices added to the system.
    void AppendRack(std::unique_ptr<CRack> rack);
    // Nothing past the end. The devices stay in the system.
    void DeleteRack(int position);
    const std::vector<std::unique_ptr<CLinkGroup>>& GetLinkGroups() const { return m_linkGroups; }
    void AppendLinkGroup(std::unique_ptr<CLinkGroup> group);
    // Nothing past the end.
    void DeleteLinkGroup(int position);
    // Null past the end.
    CLinkGroup* GetLinkGroup(int position) const;
    const std::vector<std::unique_ptr<CSnapshot>>& GetSnapshots() const { return m_snapshots; }
    void AppendSnapshot(std::unique_ptr<CSnapshot> snapshot);
    // Null past the end.
    CSnapshot* GetSnapshot(int position) const;
    CRemoteFile& GetRemoteFile() { return m_remoteFile; }
    // A button of this kind (35056 to 35060 less 35000) joins the selected
    // remote page. Only preset recalls are made, at most 20 to a page.
    void AddPageControl(int kind);

    // --- Link groups -----------------------------------------------------
    // Every member with that device id leaves every group.
    void RemoveDeviceFromLinkGroups(int32_t deviceId);
    // Whether any member of any group has the device's id.
    static bool IsDeviceLinked(const CDevice* device);
    // Whether the device is in a device group, or a channel group holds that
    // channel of it.
    static bool IsChannelLinked(const CDevice* device, int32_t channel);

    // --- Snapshots (CoreSnapshots.cpp) -------------------------------------
    // "Snapshot %d" (the count + 1) of every device that makes a blob,
    // appended; the selection stays.
    void NewSnapshot();
    // The selected snapshot takes fresh blobs; its name and identifier stay.
    void UpdateSnapshot();
    // Every blob of the selected snapshot whose device is in the system is
    // applied to it.
    void RecallSnapshot();
    // After the user confirmed a recall: true when the caller recalls now.
    // Online, a recall that needs no question happens here (false).
    bool ConfirmSnapshotRecall();
    // The snapshot manager's three actions, each true when it did anything.
    // New: the first snapshot at once, then the main window asks whether to
    // overwrite the selected one or make another.
    bool OfferNewSnapshot();
    // Deletes the selected snapshot once the user confirms. A selection on
    // the last snapshot moves one back, never below 0 (none, with no
    // snapshots left).
    bool DeleteSelectedSnapshot();
    // Recalls the selected snapshot once the user confirms; false when the
    // user stopped it at either question.
    bool RecallSelectedSnapshot();
    // A copy of the name; empty past the end.
    static std::string GetSnapshotName(int position);
    // A new empty file with a unique name under the temporary folder, made
    // with mkstemp so that nobody can guess it; empty when none can be made.
    static CString GetTempFilePath();

    bool IsModified() const { return m_modified; }
    void SetModified(bool modified) { m_modified = modified; }
    uint8_t GetGlobalMute() const { return m_globalMute; }
    void SetGlobalMute(uint8_t mute) { m_globalMute = mute; }
    const CString& GetPath() const { return m_path; }

    // Any thread reads these two.
    bool IsOnline() const { return m_online.load(); }
    int GetSyncDirection() const { return m_syncDirection.load(); }

    // --- Going online (CoreNetwork.cpp) -------------------------------------
    // Going online: the sync direction comes from the preferences' go-online
    // choice (a system without devices always gets; "ask" shows the Go Online
    // dialog, whose remember box makes the answer the choice and saves the
    // preferences), the network starts and every device connects. Going
    // offline: every device disconnects, the network stops and the devices
    // found online are deleted. Then the sidebar, toolbar and tile refreshes
    // are posted. False, with nothing changed or posted, when the dialog was
    // cancelled.
    bool SetOnline(bool online);
    // Any thread: the dotted IPv4 addresses of the usable adapters, in the
    // system's order (see SetNetworkInterfaceReader).
    static void GetLocalAdapters(std::vector<std::string>& adapters);
    // A broadcast socket on port 7077 of each of the first two adapters, the
    // discovery timer (5 s, then every second) and the first discovery at
    // once. An adapter whose socket cannot be opened or bound gets none; the
    // others and the timer go on. Sockets of an earlier start are closed.
    void StartNetwork();
    // The bridge closed, the timer and the sockets gone.
    void StopNetwork();
    // Any thread: the discovery request to 255.255.255.255:7076 from each
    // broadcast socket whose adapter is still usable (a send that fails is
    // logged, and the others go on), then the USB probe: the bridge is
    // opened when it is closed, and asked while no connected device of the
    // system uses it.
    // The replies reach the main window as UWM_DISCOVERY_REPLY.
    void SendDiscoveryMessage();
    // User-interface thread, the handler of UWM_DISCOVERY_REPLY, while
    // online: the reply updates the device of the system it comes from, or
    // makes a new device, which joins the system (fetching its settings), or
    // waits among the found devices when offline placeholders of its model
    // could take it while the direction is send (and it is not locked), or is
    // dropped when one of those placeholders has invalid remote items. A new
    // device found on the bridge joins with the sync direction.
    void BindDiscoveryReply(std::unique_ptr<CDiscoveryReply> reply);
    // Any thread: the open bridge's handle, 0 while it is closed.
    CP213xHandle GetUsbBridgeHandle() const;

    // Writes the preferences to the file (a new file renamed over the old
    // one); false when that fails.
    bool SaveAppPreferences(const CString& path);

    // The selections the core's commands work on.
    int32_t GetSelectedLinkGroup() const { return m_selectedLinkGroup; }
    void SetSelectedLinkGroup(int32_t index) { m_selectedLinkGroup = index; }
    int32_t GetSelectedSnapshot() const { return m_selectedSnapshot; }
    void SetSelectedSnapshot(int32_t index) { m_selectedSnapshot = index; }
    int32_t GetSelectedRemoteUser() const { return m_selectedRemoteUser; }
    void SetSelectedRemoteUser(int32_t index) { m_selectedRemoteUser = index; }
    int32_t GetSelectedRemotePage() const { return m_selectedRemotePage; }
    void SetSelectedRemotePage(int32_t index) { m_selectedRemotePage = index; }
    int32_t GetSelectedPageItem() const { return m_selectedPageItem; }
    void SetSelectedPageItem(int32_t index) { m_selectedPageItem = index; }
    // The id of the device that receives the remote control file.
    int32_t GetRemoteFileTarget() const { return m_remoteFileTarget; }
    void SetRemoteFileTarget(int32_t id) { m_remoteFileTarget = id; }

    // Set by the main window while it applies a batch of values: the panels
    // then keep the rectangles to redraw themselves.
    bool IsDeferringRedraws() const { return m_deferRedraws; }
    void SetDeferringRedraws(bool defer) { m_deferRedraws = defer; }
    // Set while the batch came from a device.
    bool IsApplyingDeviceBatch() const { return m_applyingDeviceBatch; }
    void SetApplyingDeviceBatch(bool applying) { m_applyingDeviceBatch = applying; }
    bool IsStartupComplete() const { return m_startupComplete; }
    void SetStartupComplete(bool complete) { m_startupComplete = complete; }

    // --- Undo and redo (CoreUndoRedo.cpp) ---------------------------------
    // One entry per gesture. While an entry is being applied nothing is
    // recorded (the entry is dropped); otherwise the redo stack empties.
    void PushUndo(std::unique_ptr<CUndoRedoObject> entry);
    // Apply the top entry and move its inverse onto the other stack. Undo
    // leaves an addition alone while online (it would remove a device).
    void Undo();
    void Redo();
    bool CanUndo() const;
    bool CanRedo() const;
    // Both stacks empty; the devices their removal entries keep are deleted.
    void ClearUndoRedo();
    // Applies one entry and returns its inverse.
    std::unique_ptr<CUndoRedoObject> ApplyUndoEntry(CUndoRedoObject& entry);
    const std::vector<std::unique_ptr<CUndoRedoObject>>& GetUndoEntries() const { return m_undoEntries; }
    const std::vector<std::unique_ptr<CUndoRedoObject>>& GetRedoEntries() const { return m_redoEntries; }

    const CCoreEnvironment& GetEnvironment() const { return m_environment; }
    CAppPreferences& GetPreferences() { return m_preferences; }
    void SetWindowPlacement(const CWindowPlacementInfo& placement) { m_preferences.placement = placement; }

    // An empty system with one rack "Main Rack"; posts the refreshes when asked.
    // The file properties stay, so new devices' ids carry on.
    void NewSystem(bool postMessages);

    // --- The system file (CoreSystemFile.cpp) -------------------------------
    // Writing: version 4 with every part; the modified flag is cleared when
    // the archive took it all. Reading (versions 0 to 4): the file is read
    // whole into a system of its own and checked first; only a file read
    // without fault replaces the current system (as a new system would
    // empty it) and clears the modified flag. A file of a later version or
    // one that is cut short or damaged tells the user and leaves the current
    // system exactly as it was. True on success.
    bool Serialize(CXPArchive& ar);
    // False at once, changing nothing, for an empty path or a missing file.
    // Otherwise as Serialize; on success the path becomes the system's and,
    // once start-up is complete, goes to the recent-file list. The refreshes
    // are posted either way.
    bool OpenSystemFile(const CString& path);
    // Writes through a temporary file beside the path, so the previous file
    // survives any failure. On success the path becomes the system's, goes to
    // the recent-file list and the modified flag is cleared. A failure is
    // shown to the user and leaves the flag, the path and the file as they
    // were. False for an empty path and on failure.
    bool SaveSystemFile(const CString& path);

    // --- Panels ----------------------------------------------------------
    // Null when no factory was registered for it.
    CControlPanelInterface* GetSystemPanel(ESystemPanel panel) const;
    // The sidebar's selection, when the sidebar offers one.
    CSidebarInterface* GetSidebar() const;
    // The linking manager's lists, when it offers them.
    CLinkingPanelInterface* GetLinkingPanel() const;
    // The remote file configuration panel's lists, when it offers them.
    CRemoteFileConfigPanelInterface* GetRemoteFileConfigPanel() const;
    // The system panel shown in the right pane; the system monitor at start.
    CControlPanelInterface* GetCurrentPanel() const { return m_currentPanel; }
    void SetCurrentPanel(CControlPanelInterface* panel) { m_currentPanel = panel; }
    // Opens a control panel's window, or brings it forward when it is open.
    void ShowPanel(CControlPanelInterface* panel);
    void AddOpenPanel(CControlPanelInterface* panel);
    void RemoveOpenPanel(CControlPanelInterface* panel);
    const std::vector<CControlPanelInterface*>& GetOpenPanels() const { return m_openPanels; }

    // --- Clipboards ------------------------------------------------------
    CFamilyClipboard& GetClipboard(EFamilyClipboard family);
    CFamilyClipboard& GetKoraClipboard() { return GetClipboard(EFamilyClipboard::Kora); }
    CFamilyClipboard& GetSelvaClipboard() { return GetClipboard(EFamilyClipboard::Selva); }
    // Every clipboard becomes empty; the copies stay until overwritten.
    void ClearClipboards();

    // --- Parameter routing -----------------------------------------------
    // The road of every change. Device id -2 runs the core's command; any
    // other address reaches its device only when the value differs from the
    // device's current one, then the linked devices (propagate), the
    // modified flag and the panels. rects and panel are only handed on to
    // the link groups.
    void SetParameterValue(const CParameterValue& value, std::vector<CRectangle>& rects,
                           CControlPanelInterface* panel, bool send, bool messageFlag, bool propagate);
    CParameterValue GetParameterValue(const CParameterAddress& address);
    // Whether a control for the address is usable.
    static bool IsParameterEnabled(const CParameterAddress& address);
    // A value that a device reported: into the model without sending it back,
    // then the meter controls are redrawn.
    void ApplyValueFromDevice(const CParameterValue& value);
    // The open control panels' rectangles for the address are posted to the
    // main window one by one; the current system panel's are redrawn at once.
    void NotifyParameterChanged(const CParameterValue& value);
    // Queues command 136 with a copy of the data to every wall remote panel,
    // each under its device mutex.
    static void SendToRemotePanels(uint32_t length, const void* data);

    // --- The per-user data folder ----------------------------------------
    // $XDG_DATA_HOME (by default ~/.local/share) with two levels "Quorvale"
    // below it, both made when missing; empty when it cannot be found or made.
    static CString GetAppDataFolder();
    // Tests point the folder's base (in place of $XDG_DATA_HOME) elsewhere;
    // empty restores the default.
    static void SetAppDataFolderBase(const CString& base);
    // The data folder + "/AppPrefs.dat"; empty without a data folder.
    static CString GetAppPrefsPath();
    // The data folder + "/Logfile.txt"; empty without a data folder, and the
    // log then stays in memory.
    static CString GetLogFilePath();
    // The data folder + "/ErrorLog.bin"; empty without a data folder, and the
    // wrong-PIN table then stays in memory.
    static CString GetPinLockoutPath();

    // --- The log ---------------------------------------------------------
    // Any thread. Never given a PIN, a lock word or a password.
    void WriteLog(const std::string& message);
    const CLogFile& GetLog() const { return m_log; }

    // --- Wrong PINs, per device (by its MAC) -----------------------------
    // Through the core's table, which is saved after every change; nothing
    // without a core or a device.
    static void RecordWrongPin(const CDevice* device);
    // True while PIN entry is refused for the device.
    static bool IsPinLockedOut(const CDevice* device);
    // After a correct PIN: the device's count starts afresh.
    static void ResetPinAttempts(const CDevice* device);
    const CPinLockoutTable& GetPinLockoutTable() const { return m_pinLockout; }

    // --- Firmware files (CoreFirmware.cpp) ---------------------------------
    // The folder "Firmware" beside the executable, unless a test pointed it
    // elsewhere (empty restores it). Scanned when a core is made.
    static CString GetFirmwareFolder();
    static void SetFirmwareFolder(const CString& folder);
    // The newest file of each product line in the firmware folder.
    void ScanFirmwareFolder();
    // 0 when the file cannot be read or is no firmware file.
    static uint32_t ReadFirmwareVersion(const CString& path);
    const CFirmwareRecords& GetFirmwareRecords() const { return m_firmware; }
    uint32_t GetNewestSelvaFirmwareVersion() const { return m_firmware.GetVersion(CFirmwareRecords::Selva); }
    uint32_t GetNewestTessaFirmwareVersion() const { return m_firmware.GetVersion(CFirmwareRecords::Tessa); }

    // --- The I/O thread --------------------------------------------------
    boost::asio::io_context& GetIoContext() { return m_io->GetContext(); }
    bool IsIoThread() const { return m_io && m_io->IsCurrentThread(); }

private:
    // The controls' road to the model (CoreParameterRouter.cpp).
    void RouteSetValue(const CParameterValue& value, std::vector<CRectangle>& rects, CControlPanelInterface* panel,
                       bool send, bool messageFlag, bool propagate) override;
    CParameterValue RouteGetValue(const CParameterAddress& address) override;
    bool RouteIsEnabled(const CParameterAddress& address) override;
    bool RouteIsHidden(const CParameterAddress& address) override;
    bool RouteIsLocked(const CParameterAddress& address) override;

    // A system as a file holds it, read before it replaces the core's.
    struct SSystemImage;
    enum class EReadResult { Read, TooNew, Damaged };
    bool WriteSystem(CXPArchive& ar);
    EReadResult ReadSystem(CXPArchive& ar, SSystemImage& image, uint32_t& version);
    void TakeSystem(SSystemImage& image);
    // The log's and the wrong-PIN table's paths in the data folder; the
    // table is loaded when its file exists.
    void OpenDataFolderFiles();
    // The broadcast sockets, the discovery timer and the bridge
    // (CoreNetwork.h), shared with their handlers.
    struct SNetwork;
    template <class Handler>
    auto NetworkHandler(uint64_t generation, Handler handler);
    // The network's lock held.
    void CloseNetwork(SNetwork& network, bool closeBridge);
    void OpenBroadcastSocket(SNetwork& network, std::size_t slot, const std::string& adapter);
    void StartDiscoveryTimer(uint32_t milliseconds);
    void OnDiscoveryTimer(const boost::system::error_code& error);
    void SendDiscovery(SNetwork& network);
    void ProbeUsbBridge(SNetwork& network, const CMessage& request);
    void StartReceive(std::size_t slot);
    void OnReceiveSocket(std::size_t slot, const boost::system::error_code& error, std::size_t bytes);
    void RelayToDevices(const CFrameView& frame);
    // Any thread: whether a connected device of the system talks over it.
    bool IsBridgeInUse(CP213xHandle bridge) const;

    CControlPanelInterface* SystemPanel(ESystemPanel panel) const;
    // The linking manager rebuilds its lists when it is the current panel.
    void RefreshLinkingPanelIfCurrent();
    std::unique_ptr<CDevice> TakeOutOfSystem(CDevice* device, bool recordUndo);
    std::unique_ptr<CUndoRedoObject> ApplyTopEntry(std::vector<std::unique_ptr<CUndoRedoObject>>& from);
    void FillSnapshot(std::vector<std::unique_ptr<CSnapshotBlob>>& blobs);
    // Whether a blob names a device of the system that is not connected.
    bool HasDisconnectedDevice(const CSnapshot& snapshot) const;
    // For calls made on the user-interface thread, which also attaches and
    // detaches the window; posts hold the mutex for their whole call instead.
    CMainWindowInterface* MainWindow() const;
    CParameterValue GetCoreValue(const CParameterAddress& address) const;
    bool IsCoreParameterEnabled(const CParameterAddress& address) const;
    bool IsLinkFlagEnabled(int32_t index) const;
    bool IsValueUnchanged(CDevice& device, const CParameterValue& value) const;
    void PropagateToLinkGroups(const CParameterValue& value, std::vector<CRectangle>& rects,
                               CControlPanelInterface* panel, bool send, bool messageFlag);
    using PanelQuery = void (CControlPanelInterface::*)(const CParameterValue&, std::vector<CRectangle>&);
    void RepaintPanels(const CParameterValue& value, PanelQuery query);

    // The families' constructors and panels, copied from the registry.
    CFamilyRegistry m_registry;
    CCoreEnvironment m_environment;
    bool m_modified = false;
    uint8_t m_globalMute = 0;
    std::atomic<int> m_syncDirection{0};
    // Guards the device list and the file properties' next id; see
    // CDeviceListLock.
    mutable boost::recursive_mutex m_devicesMutex;
    std::vector<std::unique_ptr<CDevice>> m_devices;
    std::vector<std::unique_ptr<CRack>> m_racks;
    mutable boost::mutex m_foundDevicesMutex;
    std::vector<std::unique_ptr<CDevice>> m_foundDevices;
    CFileProperties m_fileProperties;
    CAppPreferences m_preferences;
    CRemoteFile m_remoteFile;
    CLogFile m_log;
    std::vector<CControlPanelInterface*> m_openPanels; // not owned
    std::vector<std::unique_ptr<CLinkGroup>> m_linkGroups;
    std::vector<std::unique_ptr<CSnapshot>> m_snapshots;
    std::vector<std::unique_ptr<CUndoRedoObject>> m_undoEntries; // top at the back
    std::vector<std::unique_ptr<CUndoRedoObject>> m_redoEntries;
    bool m_undoApplying = false;
    bool m_redoApplying = false;
    CString m_path;
    CPinLockoutTable m_pinLockout;
    CFirmwareRecords m_firmware;
    std::array<CFamilyClipboard, kFamilyClipboardCount> m_clipboards;
    std::unique_ptr<CIoThread> m_io;
    std::array<std::unique_ptr<CControlPanelInterface>, kSystemPanelCount> m_systemPanels;
    CControlPanelInterface* m_currentPanel = nullptr;
    std::atomic<bool> m_online{false};
    bool m_deferRedraws = false;
    bool m_applyingDeviceBatch = false;
    bool m_startupComplete = false;
    int32_t m_selectedLinkGroup = 0;
    int32_t m_selectedSnapshot = 0;
    int32_t m_selectedRemoteUser = 0;
    int32_t m_selectedRemotePage = 0;
    int32_t m_selectedPageItem = 0;
    int32_t m_remoteFileTarget = 0;
    // Written on the user-interface thread, read by posts from any thread.
    mutable boost::mutex m_mainWindowMutex;
    CMainWindowInterface* m_mainWindow = nullptr;
    std::shared_ptr<SNetwork> m_network;
};
