#pragma once
#include <array>
#include <atomic>
#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

#include <boost/thread/mutex.hpp>

#include "core/system/AppPreferences.h"
#include "core/system/ControlPanelInterface.h"
#include "core/system/CoreEnvironment.h"
#include "core/system/DataFolder.h"
#include "core/system/Device.h"
#include "core/system/DeviceHandOver.h"
#include "core/system/FamilyClipboard.h"
#include "core/system/FamilyRegistry.h"
#include "core/codec/FileProperties.h"
#include "core/system/FirmwareRecords.h"
#include "core/system/LinkGroup.h"
#include "core/system/LogFile.h"
#include "core/system/MainWindowInterface.h"
#include "core/system/ParameterRouter.h"
#include "core/system/PinLockoutTable.h"
#include "core/system/Rack.h"
#include "core/codec/RemoteFile.h"
#include "core/system/Snapshot.h"
#include "core/system/SystemModel.h"
#include "core/system/UiSelections.h"
#include "core/system/UndoHistory.h"
#include "core/system/UndoRedoObject.h"
#include "platform/CString.h"

namespace boost::asio {
class io_context;
}

class CCoreNetworkInterface;
class CDeviceConnectionInterface;
struct SDeviceHandOver;
struct CDiscoveryReply;
class CLinkingPanelInterface;
class CRemoteFileConfigPanelInterface;
class CSidebarInterface;
class CXPArchive;

// The one application core, the façade that families, controls and the shell
// call. It owns the parts that hold the state (the system model, the undo
// history, the data folder, the selections, the preferences), the system
// panels, the families' clipboards and the network's I/O thread, and routes
// every parameter address to its owner. User-interface thread unless marked
// "any thread"; nothing on the I/O thread touches the model or the panels.
class CCore : public CParameterRouter
{
public:
    // The panels and the clipboards' contents come from the registry; the
    // environment says where the outside world is.
    explicit CCore(const CFamilyRegistry& registry = GetFamilyRegistry(), CCoreEnvironment environment = {});
    virtual ~CCore();
    CCore(const CCore&) = delete;
    CCore& operator=(const CCore&) = delete;

    // Any thread: the core that controls, panels, devices and dialogs reach,
    // null once it is gone. The static calls below go through it.
    static CCore* GetGlobalCore();

    // --- The main window -------------------------------------------------
    // Attached once its window exists, detached (null) before it goes.
    void SetMainWindow(CMainWindowInterface* window);
    // Any thread; false while no window is attached.
    bool PostMainMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Any thread: a meter update, which the window may hold up to one frame
    // time; false while no window is attached.
    bool PostMainMeterMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    // Any thread: the handler frees the heap record; one that could not be
    // posted is freed here.
    template <class T>
    bool PostMainRecord(uint32_t message, uintptr_t wParam, std::unique_ptr<T> record)
    {
        if (!PostMainMessage(message, wParam, reinterpret_cast<intptr_t>(record.get())))
            return false;
        record.release();
        return true;
    }
    // The value batches travel in wParam.
    template <class T>
    bool PostMainRecordAsWParam(uint32_t message, std::unique_ptr<T> record)
    {
        if (!PostMainMessage(message, reinterpret_cast<uintptr_t>(record.get()), 0))
            return false;
        record.release();
        return true;
    }
    // The handler's result, or 0 without a window. The I/O thread must never
    // wait for the user interface: there a panel redraw (UWM_REDRAW_PANEL) or
    // a finished load (UWM_DEVICE_LOAD_COMPLETE) is posted instead, anything
    // else refused, and the answer is 0.
    intptr_t SendMainMessage(uint32_t message, uintptr_t wParam);
    CMainWindowInterface* GetMainWindow() const { return MainWindow(); }
    // A warning with OK, or OK and Cancel; true when OK was pressed. Nothing
    // is shown (false) without a window or on the I/O thread.
    static bool ShowMessageBox(const std::string& text, bool okCancel);

    // --- The system model (SystemModel.h) --------------------------------
    // The user-interface thread reads the device list and its id index
    // freely and changes them only under this lock; discovery reads them, and
    // finds devices by MAC, under the lock on the I/O thread. Lock order: the
    // network's lock, the device list, a device.
    class CDeviceListLock
    {
    public:
        explicit CDeviceListLock(const CCore& core) : m_lock(core.m_model) {}

    private:
        CSystemModel::CDeviceListLock m_lock;
    };

    const std::vector<std::unique_ptr<CDevice>>& GetDevices() const { return m_model.GetDevices(); }
    // Into the list only: no rack, no undo entry, no connection, no message.
    void AppendDevice(std::unique_ptr<CDevice> device) { m_model.AppendDevice(std::move(device)); }
    CDevice* FindDeviceById(int32_t id) const { return m_model.FindDeviceById(id); }
    CDevice* FindDeviceByMac(const CMacAddress& mac) const { return m_model.FindDeviceByMac(mac); }

    // --- Devices (CoreDevices.cpp) ------------------------------------------
    // The descriptor of the device's family (by its device type); null for a
    // family that did not register. The core asks it wherever families differ.
    const SFamilyDescriptor* FindFamilyOf(CDevice& device) const;
    // The devices whose family takes the remote control file and whose MAC is
    // known, in device-list order.
    void GetRemoteFileTargets(std::vector<CDevice*>& targets) const;
    // Named "Device %d" (the count + 1), not yet in the system; id 0 takes the
    // next id. Null for a model code no registered family builds, and for a
    // second device of the same model code at the same non-empty IP text.
    std::unique_ptr<CDevice> CreateDevice(int32_t modelCode, int32_t deviceId, const std::string& ipText);
    // Any thread. An information reply (model code at payload byte 0, MAC at
    // 60 to 65) from hardware of the system updates that device's address
    // (and, unconnected, its USB handle; it connects while online) and gives
    // null. Otherwise a new device made from it, not yet in the system, that
    // decoded the reply under its mutex as any frame (what it applies comes
    // through the hand-over, once it is in the system); null for a reply too
    // short for both fields or of a model no family builds.
    std::unique_ptr<CDevice> CreateDeviceFromReply(const CMessage& reply, const std::string& ipText,
                                                   CDevice::UsbHandle usbHandle);
    // Into the system and its first rack, selected in the sidebar, connected
    // while online (direction 1 sends the system's settings, 0 fetches).
    CDevice* AddDevice(std::unique_ptr<CDevice> device, int direction, bool recordUndo);
    // Disconnected first, its window closed, out of every rack and link
    // group. With recordUndo the undo entry keeps it (null); otherwise the
    // caller does. Null without such a device.
    std::unique_ptr<CDevice> RemoveDevice(int32_t deviceId, bool recordUndo);
    // Any thread.
    bool IsKnownDevice(const CDevice& device) const { return m_model.IsKnownDevice(device); }
    // Any thread; on the I/O thread the pointers stay safe only while the
    // caller holds a CDeviceListLock around the call and their use.
    void GetPlaceholders(int32_t modelCode, std::vector<CDevice*>& placeholders) const
    {
        m_model.GetPlaceholders(modelCode, placeholders);
    }
    // The wall panels' entries naming the device id without a MAC take this
    // one. With fewer than two devices there is nothing to name.
    static void ReplaceMacInRemoteItems(int32_t deviceId, const CMacAddress& mac);
    // The open wall-panel windows refresh and redraw; not below two devices.
    void RefreshRemotePanels();

    // Any thread: the devices found online that wait for the user, once per MAC.
    void AddFoundDevice(std::unique_ptr<CDevice> device) { m_model.AddFoundDevice(std::move(device)); }
    bool HasFoundDevices() const { return m_model.HasFoundDevices(); }
    CDevice* GetFirstFoundDevice() const { return m_model.GetFirstFoundDevice(); }
    std::unique_ptr<CDevice> TakeFoundDevice(CDevice* device) { return m_model.TakeFoundDevice(device); }
    void ClearFoundDevices() { m_model.ClearFoundDevices(); }

    // The file properties hold the next device id.
    const CFileProperties& GetFileProperties() const { return m_model.GetFileProperties(); }
    void SetFileProperties(const CFileProperties& properties) { m_model.SetFileProperties(properties); }
    int32_t TakeNextId() { return m_model.TakeNextId(); }

    // Nothing happens past the end; null is answered there.
    const std::vector<std::unique_ptr<CRack>>& GetRacks() const { return m_model.GetRacks(); }
    void AppendRack(std::unique_ptr<CRack> rack) { m_model.AppendRack(std::move(rack)); }
    // The devices stay in the system.
    void DeleteRack(int position) { m_model.DeleteRack(position); }
    const std::vector<std::unique_ptr<CLinkGroup>>& GetLinkGroups() const { return m_model.GetLinkGroups(); }
    void AppendLinkGroup(std::unique_ptr<CLinkGroup> group) { m_model.AppendLinkGroup(std::move(group)); }
    void DeleteLinkGroup(int position) { m_model.DeleteLinkGroup(position); }
    CLinkGroup* GetLinkGroup(int position) const { return m_model.GetLinkGroup(position); }
    bool HoldsLinkGroup(const CLinkGroup* group) const { return m_model.HoldsLinkGroup(group); }
    const std::vector<std::unique_ptr<CSnapshot>>& GetSnapshots() const { return m_model.GetSnapshots(); }
    void AppendSnapshot(std::unique_ptr<CSnapshot> snapshot) { m_model.AppendSnapshot(std::move(snapshot)); }
    CSnapshot* GetSnapshot(int position) const { return m_model.GetSnapshot(position); }
    CRemoteFile& GetRemoteFile() { return m_model.GetRemoteFile(); }
    const CRemoteFile& GetRemoteFile() const { return m_model.GetRemoteFile(); }
    // A button of this kind (the menu's 35056 to 35060 less 35000) joins the
    // selected remote page; only preset recalls are made, 20 to a page.
    void AddPageControl(int kind);

    void RemoveDeviceFromLinkGroups(int32_t deviceId) { m_model.RemoveDeviceFromLinkGroups(deviceId); }
    static bool IsDeviceLinked(const CDevice* device);
    // In a device group, or that channel of it in a channel group.
    static bool IsChannelLinked(const CDevice* device, int32_t channel);

    // --- Snapshots (CoreSnapshots.cpp) -------------------------------------
    // "Snapshot %d" (the count + 1) of every device that makes a blob; the
    // selection stays.
    void NewSnapshot();
    // Fresh blobs for the selected snapshot; name and identifier stay.
    void UpdateSnapshot();
    // The selected snapshot's blobs go to those of their devices still in
    // the system.
    void RecallSnapshot();
    // After the user confirmed a recall: true when the caller recalls now.
    // Online, a recall that needs no further question happens here (false).
    bool ConfirmSnapshotRecall();
    // The snapshot manager's actions, each true when it did anything. The
    // first snapshot is made at once; later ones ask whether to overwrite
    // the selected one.
    bool OfferNewSnapshot();
    bool DeleteSelectedSnapshot();
    // False when the user stopped it at either question.
    bool RecallSelectedSnapshot();
    // Empty past the end.
    static std::string GetSnapshotName(int position);
    static CString GetTempFilePath() { return CDataFolder::GetTempFilePath(); }

    bool IsModified() const { return m_model.IsModified(); }
    void SetModified(bool modified) { m_model.SetModified(modified); }
    uint8_t GetGlobalMute() const { return m_model.GetGlobalMute(); }
    void SetGlobalMute(uint8_t mute) { m_model.SetGlobalMute(mute); }
    const CString& GetPath() const { return m_model.GetPath(); }

    // Any thread reads these two.
    bool IsOnline() const { return m_online.load(); }
    int GetSyncDirection() const { return m_syncDirection.load(); }

    // --- Going online (CoreOnline.cpp) --------------------------------------
    // A core whose environment makes no network goes online and offline as
    // any other and asks every device to connect, but nothing connects: it
    // has no I/O thread, no sockets and no bridge.
    //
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
    // system's order, as the environment's interface reader lists them.
    void GetLocalAdapters(std::vector<std::string>& adapters) const;
    // A broadcast socket on port 7077 of each of the first two adapters, the
    // discovery timer (the timings' first repeat, then every repeat: 5 s and
    // 1 s by default) and the first discovery at once. An adapter whose socket cannot be opened or bound gets none; the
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
    // User-interface thread: command 112 to the device's address from each
    // broadcast socket, so a device not yet connected identifies itself. No
    // reply is awaited.
    void SendFlashId(const std::string& ipText);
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

    // Through a new file renamed over the old one; false when that fails.
    bool SaveAppPreferences(const CString& path) { return m_preferences.Save(path); }

    // --- The selections the commands work on (UiSelections.h) --------------
    int32_t GetSelectedLinkGroup() const { return m_selections.GetSelectedLinkGroup(); }
    void SetSelectedLinkGroup(int32_t index) { m_selections.SetSelectedLinkGroup(index); }
    int32_t GetSelectedSnapshot() const { return m_selections.GetSelectedSnapshot(); }
    void SetSelectedSnapshot(int32_t index) { m_selections.SetSelectedSnapshot(index); }
    int32_t GetSelectedRemoteUser() const { return m_selections.GetSelectedRemoteUser(); }
    void SetSelectedRemoteUser(int32_t index) { m_selections.SetSelectedRemoteUser(index); }
    int32_t GetSelectedRemotePage() const { return m_selections.GetSelectedRemotePage(); }
    void SetSelectedRemotePage(int32_t index) { m_selections.SetSelectedRemotePage(index); }
    int32_t GetSelectedPageItem() const { return m_selections.GetSelectedPageItem(); }
    void SetSelectedPageItem(int32_t index) { m_selections.SetSelectedPageItem(index); }
    // The id of the device that receives the remote control file.
    int32_t GetRemoteFileTarget() const { return m_selections.GetRemoteFileTarget(); }
    void SetRemoteFileTarget(int32_t id) { m_selections.SetRemoteFileTarget(id); }
    bool IsDeferringRedraws() const { return m_selections.IsDeferringRedraws(); }
    void SetDeferringRedraws(bool defer) { m_selections.SetDeferringRedraws(defer); }
    // The batch being applied came from a device.
    bool IsApplyingDeviceBatch() const { return m_selections.IsApplyingDeviceBatch(); }
    void SetApplyingDeviceBatch(bool applying) { m_selections.SetApplyingDeviceBatch(applying); }
    bool IsStartupComplete() const { return m_selections.IsStartupComplete(); }
    void SetStartupComplete(bool complete) { m_selections.SetStartupComplete(complete); }

    // --- Undo and redo (UndoHistory.h, CoreUndoRedo.cpp) ----------------------
    // One entry per gesture; dropped while an entry is being applied.
    void PushUndo(std::unique_ptr<CUndoRedoObject> entry);
    // The top entry is applied and its inverse goes onto the other stack.
    void Undo();
    void Redo();
    bool CanUndo() const { return m_history.CanUndo(IsOnline()); }
    bool CanRedo() const { return m_history.CanRedo(); }
    // The devices the removal entries keep are deleted with them.
    void ClearUndoRedo() { m_history.Clear(); }
    // Applies one entry and returns its inverse.
    std::unique_ptr<CUndoRedoObject> ApplyUndoEntry(CUndoRedoObject& entry);
    const std::vector<std::unique_ptr<CUndoRedoObject>>& GetUndoEntries() const { return m_history.GetUndoEntries(); }
    const std::vector<std::unique_ptr<CUndoRedoObject>>& GetRedoEntries() const { return m_history.GetRedoEntries(); }

    const CCoreEnvironment& GetEnvironment() const { return m_environment; }
    // The environment's clock, which a test may have set.
    boost::posix_time::ptime GetLocalTime() const { return m_environment.clock ? m_environment.clock() : LocalNow(); }
    // The families as they registered, copied when the core was made.
    const CFamilyRegistry& GetRegistry() const { return m_registry; }
    CAppPreferences& GetPreferences() { return m_preferences; }
    // "Display Filter Q as Bandwidth": widths are shown and typed in octaves.
    bool IsBandwidthDisplay() const { return m_preferences.qAsBandwidth != 0; }
    void SetWindowPlacement(const CWindowPlacementInfo& placement) { m_preferences.placement = placement; }

    // An empty system with one rack "Main Rack", posting the refreshes when
    // asked. The file properties stay, so new devices' ids carry on.
    void NewSystem(bool postMessages);

    // --- The system file (SystemFileReader.h, CoreSystemFile.cpp) -----------
    // Writing clears the modified flag once the archive took it all. A file
    // read replaces the system only when read whole and without fault; a
    // later version, or one cut short or damaged, tells the user and leaves
    // the system as it was. True on success.
    bool Serialize(CXPArchive& ar);
    // False at once for an empty path or a missing file. On success the path
    // becomes the system's and, once start-up is complete, a recent file.
    // The refreshes are posted either way.
    bool OpenSystemFile(const CString& path);
    // Through a temporary file beside the path, so the previous file
    // survives a failure, which is shown and changes nothing. On success the
    // path becomes the system's and a recent file, and the flag clears.
    bool SaveSystemFile(const CString& path);

    // --- Panels ----------------------------------------------------------
    // Null when no factory was registered for it.
    CControlPanelInterface* GetSystemPanel(ESystemPanel panel) const;
    // Each null when its panel does not offer that interface.
    CSidebarInterface* GetSidebar() const;
    CLinkingPanelInterface* GetLinkingPanel() const;
    CRemoteFileConfigPanelInterface* GetRemoteFileConfigPanel() const;
    // The system panel in the right pane; the system monitor at start.
    CControlPanelInterface* GetCurrentPanel() const { return m_currentPanel; }
    void SetCurrentPanel(CControlPanelInterface* panel);
    // Any thread: the system monitor is the current panel. The devices' meter
    // frames read it on the I/O thread to skip readings nobody sees.
    bool IsSystemMonitorCurrent() const { return m_monitorCurrent.load(); }
    // Opens a control panel's window, or brings an open one forward.
    void ShowPanel(CControlPanelInterface* panel);
    void AddOpenPanel(CControlPanelInterface* panel);
    void RemoveOpenPanel(CControlPanelInterface* panel);
    const std::vector<CControlPanelInterface*>& GetOpenPanels() const { return m_openPanels; }

    // --- Clipboards ------------------------------------------------------
    // By the slot a family's descriptor names; null outside the slots.
    CFamilyClipboard* GetClipboard(int slot);
    // Every clipboard empties; the copies stay until overwritten.
    void ClearClipboards();

    // --- Parameter routing (CoreRouting.cpp) ---------------------------------
    // The road of every change. Device id -2 runs the core's command; any
    // other address reaches its device only when the value differs from the
    // device's, then the linked devices (propagate), the modified flag and
    // the panels. rects and panel are only handed on to the link groups.
    void SetParameterValue(const CParameterValue& value, std::vector<CRectangle>& rects,
                           CControlPanelInterface* panel, bool send, bool messageFlag, bool propagate);
    CParameterValue GetParameterValue(const CParameterAddress& address);
    // Whether a control for the address is usable.
    static bool IsParameterEnabled(const CParameterAddress& address);
    // A value a device reported: into the model without sending it back,
    // then the meters are redrawn.
    void ApplyValueFromDevice(const CParameterValue& value);
    // Each as ApplyValueFromDevice would, in order; null ones skipped.
    void ApplyValuesFromDevice(const CParameterValueBatch& values);
    // The linking manager's copy into a device joining a link group: the
    // target's PasteDevice or PasteChannel under both devices' mutexes.
    void PasteDevice(CDevice& target, CDevice& source, uint32_t flags);
    void PasteChannel(CDevice& target, CDevice& source, int sourceChannel, int targetChannel, uint32_t flags);
    // The open panels' rectangles for the address are posted one by one;
    // the current system panel's are redrawn at once.
    void NotifyParameterChanged(const CParameterValue& value);
    // Command 136 with a copy of the data to every device whose family takes
    // the gain reports (the wall panels), each under its device mutex.
    static void SendToRemotePanels(uint32_t length, const void* data);
    // A wall panel's event (command 135), its whole payload, from that
    // panel's own frame handler: the network hands it on from the I/O thread
    // once no device mutex is held there, as a handler holds only its own.
    // Any thread; without a network nothing.
    void RelayWallPanelEvent(std::vector<uint8_t> payload);
    // I/O thread, no device mutex held: every device that is not a wall
    // panel takes the event 4 bytes into the payload beside its length, so
    // that each processor sees it once whichever road it came by.
    void DeliverWallPanelEvent(const uint8_t* payload, uint32_t length);
    // Whether a wall panel of the system has this address; on the I/O
    // thread under the caller's CDeviceListLock.
    bool IsWallPanelAddress(const std::string& ipText) const;

    // --- What the devices' frame handlers hand over (CoreHandOver.cpp) -------
    // The handlers of UWM_DEVICE_HANDOVER and UWM_APPLY_DEVICE_VALUES. The
    // apply runs only while the device that posted it is in the system,
    // without its mutex (it may ask the user); the record is freed either way.
    void RunHandOver(std::unique_ptr<SDeviceHandOver> handOver);
    // Every value through ApplyValueFromDevice. A batch that arrives while
    // another is applied (a message box pumps messages) waits and follows it.
    void ApplyDeviceBatch(std::unique_ptr<CParameterValueBatch> batch);

    // --- The data folder (DataFolder.h, CoreDataFolder.cpp) ------------------
    // Without a core these give the defaults: the folder under
    // $XDG_DATA_HOME (or ~/.local/share), "Firmware" beside the executable.
    static CString GetAppDataFolder();
    static CString GetAppPrefsPath();
    // Empty without a data folder: the log and the table then stay in memory.
    static CString GetLogFilePath();
    static CString GetPinLockoutPath();

    // Any thread. Never given a PIN, a lock word or a password.
    void WriteLog(const std::string& message) { m_dataFolder.WriteLog(message); }
    const CLogFile& GetLog() const { return m_dataFolder.GetLog(); }

    // Wrong PINs per device (by its MAC), kept in the core's table; nothing
    // without a core or a device.
    static void RecordWrongPin(const CDevice* device);
    // True while PIN entry is refused for the device.
    static bool IsPinLockedOut(const CDevice* device);
    // After a correct PIN the device's count starts afresh.
    static void ResetPinAttempts(const CDevice* device);
    const CPinLockoutTable& GetPinLockoutTable() const { return m_dataFolder.GetPinLockoutTable(); }

    // Scanned when a core is made: the newest file of each product line the
    // registered families named.
    static CString GetFirmwareFolder();
    void ScanFirmwareFolder() { m_dataFolder.ScanFirmwareFolder(); }
    // 0 when the file cannot be read or is no firmware file.
    static uint32_t ReadFirmwareVersion(const CString& path) { return CFirmwareRecords::ReadFirmwareVersion(path); }
    const CFirmwareRecords& GetFirmwareRecords() const { return m_dataFolder.GetFirmwareRecords(); }
    // By a product line's prefix, as a family's descriptor registered it; 0
    // when no file of the line was found.
    uint32_t GetNewestFirmwareVersion(const CString& line) const { return GetFirmwareRecords().GetVersion(line); }

    // --- The I/O thread --------------------------------------------------
    // The network's I/O context; throws std::logic_error in a core without
    // a network.
    boost::asio::io_context& GetIoContext();
    bool IsIoThread() const;
    // A device's connection on the network's I/O thread; null without a
    // network. CDevice's constructor asks.
    std::unique_ptr<CDeviceConnectionInterface> CreateDeviceConnection(CDevice& device);

private:
    // The controls' road to the model (CoreParameterRouter.cpp).
    void RouteSetValue(const CParameterValue& value, std::vector<CRectangle>& rects, CControlPanelInterface* panel,
                       bool send, bool messageFlag, bool propagate) override;
    CParameterValue RouteGetValue(const CParameterAddress& address) override;
    bool RouteIsEnabled(const CParameterAddress& address) override;
    bool RouteIsHidden(const CParameterAddress& address) override;
    bool RouteIsLocked(const CParameterAddress& address) override;

    CControlPanelInterface* SystemPanel(ESystemPanel panel) const;
    // The linking manager rebuilds its lists when it is the current panel.
    void RefreshLinkingPanelIfCurrent();
    // Serialize's reading; a damaged file's message names the path when there is one.
    bool ReadSystem(CXPArchive& ar, const CString& path);
    std::unique_ptr<CDevice> TakeOutOfSystem(CDevice* device, bool recordUndo);
    void FillSnapshot(std::vector<std::unique_ptr<CSnapshotBlob>>& blobs);
    // Whether a blob names a device of the system that is not connected.
    bool HasDisconnectedDevice(const CSnapshot& snapshot) const;
    // For the user-interface thread, which also attaches and detaches the
    // window; posts hold the mutex for their whole call instead.
    CMainWindowInterface* MainWindow() const;
    bool IsValueUnchanged(CDevice& device, const CParameterValue& value) const;
    void PropagateToLinkGroups(const CParameterValue& value, std::vector<CRectangle>& rects,
                               CControlPanelInterface* panel, bool send, bool messageFlag);
    // Each device group that keeps the change local says so, before the
    // device acts on it.
    void WarnOfLocalChange(const CParameterValue& value);
    using PanelQuery = void (CControlPanelInterface::*)(const CParameterValue&, std::vector<CRectangle>&);
    void RepaintPanels(const CParameterValue& value, PanelQuery query);

    // The families' constructors and panels, copied from the registry.
    CFamilyRegistry m_registry;
    CCoreEnvironment m_environment;
    CSystemModel m_model;
    CUndoHistory m_history;
    CDataFolder m_dataFolder;
    CUiSelections m_selections;
    CAppPreferences m_preferences;
    std::atomic<int> m_syncDirection{0};
    std::vector<CControlPanelInterface*> m_openPanels; // not owned
    std::deque<std::unique_ptr<CParameterValueBatch>> m_waitingDeviceBatches;
    std::array<CFamilyClipboard, kFamilyClipboardCount> m_clipboards;
    std::array<std::unique_ptr<CControlPanelInterface>, kSystemPanelCount> m_systemPanels;
    CControlPanelInterface* m_currentPanel = nullptr;
    std::atomic<bool> m_online{false};
    std::atomic<bool> m_monitorCurrent{false};
    // Written on the user-interface thread, read by posts from any thread.
    mutable boost::mutex m_mainWindowMutex;
    CMainWindowInterface* m_mainWindow = nullptr;
    // Declared last, so that its I/O thread stops before anything its
    // handlers reach goes.
    std::unique_ptr<CCoreNetworkInterface> m_network;
};
