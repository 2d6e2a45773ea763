/*
 * Turns the messages, timer ticks and power events that reach the main window into calls on the
 * core, the view panes and the open control dialogs. The receiver hands a message to OnMessage,
 * which takes ownership of the heap record in it, if there is one. Devices and dialogs named by
 * address are looked up in the current lists before use, since they may have gone while the
 * message was queued. While a value batch runs, two flags in the core are set, and device batches
 * that arrive meanwhile are merged and applied afterwards. Meter changes of the monitor's tiles
 * are gathered and drawn together.
 */
#include "shell/MainMessageDispatcher.h"

#include <algorithm>

#include <boost/format.hpp>

#include "controls/BaseControlPanel.h"
#include "controls/MainView.h"
#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/DiscoveryReply.h"
#include "shell/ApplicationPrefsDlg.h"
#include "shell/ControlDialog.h"
#include "shell/MainFrameInterface.h"
#include "shell/SystemMonitorInterface.h"
#include "shell/UpdaterInterface.h"
#include "platform/HostWindow.h"
#include "platform/MessageBox.h"
#include "platform/PowerEvents.h"

namespace {

constexpr uint32_t kFoundDeviceMilliseconds = 1000;
constexpr uint32_t kMillisecondsPerMinute = 60000;

// The heap records that travel in messages, owned from here on.
template <class T>
std::unique_ptr<T> Take(uintptr_t pointer)
{
    return std::unique_ptr<T>(reinterpret_cast<T*>(pointer));
}
// wParam is unsigned and lParam signed, so the argument's type picks the overload. A zero gives an
// empty pointer, which callers test before use.
template <class T>
std::unique_ptr<T> Take(intptr_t pointer)
{
    return std::unique_ptr<T>(reinterpret_cast<T*>(pointer));
}

// Frees the record of a message that will not be handled. The temporary pointer that Take returns
// deletes the record at the end of its statement. The cases must match those in OnMessage that
// call Take, parameter for parameter: a new message with a heap record needs a case here too, or
// it leaks when the queue is dropped.
void FreeRecord(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case UWM_INVALIDATE_PANEL_RECT:
        Take<CRectangle>(lParam);
        break;
    case UWM_APPLY_VALUE:
        Take<CParameterValue>(wParam);
        break;
    case UWM_APPLY_VALUES:
    case UWM_APPLY_DEVICE_VALUES:
        Take<CParameterValueBatch>(wParam);
        break;
    case UWM_DISCOVERY_REPLY:
        Take<CDiscoveryReply>(lParam);
        break;
    case UWM_DEVICE_HANDOVER:
        Take<SDeviceHandOver>(lParam);
        break;
    default:
        break;
    }
}

} // namespace

// The receiver and the timers keep callbacks that hold this object's address, so the dispatcher
// must stay where it is for as long as they live.
CMainMessageDispatcher::CMainMessageDispatcher(CCore& core, CMainFrameInterface& frame)
    : m_core(core), m_frame(frame), m_timers([this](uint32_t id) { OnTimer(id); }),
      m_receiver(std::make_unique<CMessageReceiver>(
          [this](uint32_t message, uintptr_t wParam, intptr_t lParam) { return OnMessage(message, wParam, lParam); },
          // The meters of a wake's frames are drawn with it, not a tick later.
          [this] {
              // The second callback runs at the end of a wake, also when no meter message came, so
              // the empty list is tested first.
              if (!m_pendingTileMeters.empty())
                  DrawPendingTileMeters();
          }))
{
}

CMainMessageDispatcher::~CMainMessageDispatcher()
{
    // The power source is let go first, so that no event calls into an object that is being
    // destroyed. Queued records are freed before the receiver goes, while the queue can still be
    // taken from it.
    SetPowerEventSource(nullptr);
    for (const CMessageReceiver::SQueued& queued : m_receiver->TakeQueued())
        FreeRecord(queued.message, queued.wParam, queued.lParam);
    m_receiver.reset();
    std::vector<CControlDialog*> open;
    open.swap(m_controlDialogs);
    for (CControlDialog* dialog : open) {
        // The list was swapped out and the handler is removed, so a dialog that goes here does not
        // call back into the dispatcher.
        dialog->SetDestroyedHandler({});
        dialog->DestroyWindow();
    }
}

bool CMainMessageDispatcher::PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_receiver->PostMessage(message, wParam, lParam);
}

bool CMainMessageDispatcher::PostMeterMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_receiver->PostCoalesced(message, wParam, lParam);
}

intptr_t CMainMessageDispatcher::SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    return m_receiver->SendMessage(message, wParam, lParam);
}

bool CMainMessageDispatcher::ShowMessageBox(const std::string& utf8Text, bool okCancel)
{
    SMessageBox box;
    box.text = Utf8ToCString(utf8Text);
    box.buttons = okCancel ? EMessageBoxButtons::OkCancel : EMessageBoxButtons::Ok;
    // The leading colons pick the platform's free function; without them the name would find this
    // method. Only IDOK gives true, so Cancel gives false.
    return ::ShowMessageBox(box) == IDOK;
}

void CMainMessageDispatcher::RedrawRects(const std::vector<CRectangle>& rects)
{
    if (CMainView* right = m_frame.GetRightPane())
        right->RedrawRects(rects);
}

// --- Messages ---------------------------------------------------------------

intptr_t CMainMessageDispatcher::OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam)
{
    switch (message) {
    case UWM_DEVICE_ADDED:
        // The message may arrive after the device has left the system again; then nothing is
        // redrawn.
        if (wParam != 0 && FindDevice(wParam)) {
            RedrawPane(m_frame.GetRightPane());
            RedrawPane(m_frame.GetLeftPane());
        }
        return 1;
    case UWM_DEVICE_REMOVED:
        if (CControlDialog* dialog = FindDialogOfPanel(wParam)) {
            std::erase(m_controlDialogs, dialog);
            m_core.RemoveOpenPanel(dialog->GetPanel());
        }
        return 1;
    // Accepted without any work: the sender gets 1, where an unknown message gets 0.
    case WM_USER + 3:
    case WM_USER + 4:
    case WM_USER + 5:
        return 1;
    case UWM_OPEN_CONTROL_DIALOG:
    case UWM_OPEN_CONTROL_DIALOG_ALT1:
    case UWM_OPEN_CONTROL_DIALOG_ALT2:
        // Here the panel itself is used, not just its address compared, so it must still exist
        // when the message is handled. The sender must pass the address of the
        // CControlPanelInterface part, as the cast back assumes exactly that type. Zero, or a
        // panel of another class, becomes null and opens nothing.
        OpenControlDialog(dynamic_cast<CBaseControlPanel*>(reinterpret_cast<CControlPanelInterface*>(wParam)));
        return 1;
    case UWM_CLOSE_CONTROL_DIALOG_ALT1:
    case UWM_CLOSE_CONTROL_DIALOG_ALT2:
    case UWM_CLOSE_CONTROL_DIALOG:
        CloseControlDialog(wParam);
        return 1;
    case UWM_BRING_CONTROL_DIALOG_TO_TOP:
        if (CControlDialog* dialog = FindDialogOfPanel(wParam))
            dialog->GetWindow().BringToTop();
        return 1;
    case UWM_REDRAW_PANEL:
    case UWM_REDRAW_PANEL_POSTED:
        if (CControlDialog* dialog = FindDialogOfPanel(wParam))
            dialog->RedrawAll();
        return 1;
    case UWM_INVALIDATE_PANEL_RECT: {
        // Taken before the dialog is looked up, so the rectangle is freed even when the panel's
        // dialog has been closed.
        const std::unique_ptr<CRectangle> rect = Take<CRectangle>(lParam);
        CControlDialog* dialog = FindDialogOfPanel(wParam);
        if (dialog && rect)
            dialog->InvalidateRects({*rect});
        return 1;
    }
    case UWM_DEVICE_CONNECTED:
    case UWM_DEVICE_DISCONNECTED:
        OnDeviceConnection(wParam);
        return 1;
    case UWM_APPLY_VALUE:
        if (const std::unique_ptr<CParameterValue> value = Take<CParameterValue>(wParam))
            ApplyValue(*value);
        return 1;
    case UWM_APPLY_VALUES:
        // Unlike a device batch, this one never waits: it is applied at once, even inside another
        // batch. Device values that came in the meantime follow, unless an outer batch is still
        // running; then they stay queued until that one is done.
        ApplyValueBatch(Take<CParameterValueBatch>(wParam), false);
        ApplyWaitingDeviceValues();
        return 1;
    case UWM_APPLY_DEVICE_VALUES:
        ApplyDeviceBatch(Take<CParameterValueBatch>(wParam));
        return 1;
    case UWM_DEVICE_TILE_CHANGED:
        OnDeviceTileChanged(wParam, lParam);
        return 1;
    case UWM_REFRESH_SIDEBAR:
        RedrawPane(m_frame.GetLeftPane());
        return 1;
    case UWM_REFRESH_TOOLBAR:
        RedrawPane(m_frame.GetToolbarView());
        return 1;
    case UWM_REFRESH_ALL_CONTROL_DIALOGS:
        RedrawAllControlDialogs();
        return 1;
    case UWM_REFRESH_MAIN_PANEL:
        RedrawPane(m_frame.GetRightPane());
        return 1;
    case UWM_UPDATER_SHUTDOWN:
        // When the user cancels the question, the main window stays open and the shutdown request
        // is dropped.
        if (m_frame.QuerySaveModified())
            m_frame.EndDialog();
        return 1;
    case UWM_PANEL_NAME_CHANGED:
        if (CControlDialog* dialog = FindDialogOfPanel(wParam))
            dialog->UpdateTitle();
        return 1;
    case UWM_DEVICE_LOAD_COMPLETE:
        m_core.RefreshRemotePanels();
        return 1;
    case UWM_DISCOVERY_REPLY:
        if (std::unique_ptr<CDiscoveryReply> reply = Take<CDiscoveryReply>(lParam))
            m_core.BindDiscoveryReply(std::move(reply));
        return 1;
    case UWM_DEVICE_HANDOVER:
        if (std::unique_ptr<SDeviceHandOver> handOver = Take<SDeviceHandOver>(lParam))
            m_core.RunHandOver(std::move(handOver));
        return 1;
    case WM_POWERBROADCAST:
        OnPowerBroadcast(static_cast<int>(wParam));
        return 0;
    case WM_DEVICECHANGE:
        return 0;
    default:
        FreeRecord(message, wParam, lParam);
        return 0;
    }
}

// TakeQueued hands over the queue, so each record has to be used or freed here. Values go through
// OnMessage in queue order.
void CMainMessageDispatcher::DispatchQueuedValues()
{
    for (const CMessageReceiver::SQueued& queued : m_receiver->TakeQueued()) {
        switch (queued.message) {
        case UWM_APPLY_VALUE:
        case UWM_APPLY_VALUES:
        case UWM_APPLY_DEVICE_VALUES:
            // OnMessage takes the record over, so FreeRecord must not be called for it as well.
            OnMessage(queued.message, queued.wParam, queued.lParam);
            break;
        default:
            FreeRecord(queued.message, queued.wParam, queued.lParam);
            break;
        }
    }
}

// Both sides of the comparison are addresses of the CControlPanelInterface part, which can differ
// from the address of the whole panel object. Senders have to convert their pointer in the same
// way, or the dialog is not found.
CControlDialog* CMainMessageDispatcher::FindDialogOfPanel(uintptr_t panel) const
{
    if (panel == 0)
        return nullptr;
    // Compared as pointers only: a panel that is gone is never reached.
    for (CControlDialog* dialog : m_controlDialogs)
        if (reinterpret_cast<uintptr_t>(static_cast<CControlPanelInterface*>(dialog->GetPanel())) == panel)
            return dialog;
    return nullptr;
}

CControlDialog* CMainMessageDispatcher::FindDialog(uintptr_t dialog) const
{
    for (CControlDialog* open : m_controlDialogs)
        if (reinterpret_cast<uintptr_t>(open) == dialog)
            return open;
    return nullptr;
}

// Turns an address from a message into a device that can be used. It is only compared with the
// devices the core holds now, so the address of a deleted device is not followed.
CDevice* CMainMessageDispatcher::FindDevice(uintptr_t device) const
{
    if (device == 0)
        return nullptr;
    for (const auto& known : m_core.GetDevices())
        if (reinterpret_cast<uintptr_t>(known.get()) == device)
            return known.get();
    return nullptr;
}

void CMainMessageDispatcher::RedrawPane(CMainView* view)
{
    if (view)
        view->RedrawAll();
}

// --- Control dialogs -----------------------------------------------------------

void CMainMessageDispatcher::OpenControlDialog(CBaseControlPanel* panel)
{
    if (!panel)
        return;
    // A panel has at most one dialog in the list; asking for it again brings the open one to the
    // top.
    if (CControlDialog* open = FindDialogOfPanel(reinterpret_cast<uintptr_t>(static_cast<CControlPanelInterface*>(panel)))) {
        open->GetWindow().BringToTop();
        return;
    }
    auto* dialog = new CControlDialog(panel, this); // deletes itself with its window
    dialog->SetDestroyedHandler([this](CControlDialog* gone) { std::erase(m_controlDialogs, gone); });
    m_frame.OwnWindow(dialog->GetWindow());
    // Listed, and with its handler set, before Create runs: a message for the panel that arrives
    // during creation finds the dialog, and a dialog destroyed that early is taken off the list.
    m_controlDialogs.push_back(dialog);
    dialog->Create();
}

void CMainMessageDispatcher::CloseControlDialog(uintptr_t dialog)
{
    CControlDialog* open = FindDialog(dialog);
    if (!open)
        return;
    // The panel is read from the dialog while that still exists. The dialog leaves the list before
    // its window goes, so no lookup finds it half destroyed, and the destroyed handler then has
    // nothing left to erase.
    m_core.RemoveOpenPanel(open->GetPanel());
    std::erase(m_controlDialogs, open);
    open->DestroyWindow();
}

void CMainMessageDispatcher::CloseControlDialogs()
{
    // Walks a copy, because each close erases an entry from m_controlDialogs and would upset the
    // iteration.
    for (CControlDialog* dialog : std::vector<CControlDialog*>(m_controlDialogs))
        CloseControlDialog(reinterpret_cast<uintptr_t>(dialog));
}

void CMainMessageDispatcher::RedrawAllControlDialogs()
{
    for (CControlDialog* dialog : m_controlDialogs)
        dialog->RedrawAll();
}

// --- Devices and the system monitor ---------------------------------------------

bool CMainMessageDispatcher::IsSystemMonitorCurrent() const
{
    CControlPanelInterface* monitor = m_core.GetSystemPanel(ESystemPanel::SystemMonitor);
    // Without the null test, a missing monitor panel and a missing current panel would compare
    // equal and count as a match.
    return monitor && monitor == m_core.GetCurrentPanel();
}

void CMainMessageDispatcher::OnDeviceConnection(uintptr_t device)
{
    // The left pane is redrawn even for a device that is no longer known; only the tile needs the
    // device itself.
    RedrawPane(m_frame.GetLeftPane());
    CDevice* known = FindDevice(device);
    if (!known || !IsSystemMonitorCurrent())
        return;
    if (auto* monitor = dynamic_cast<CSystemMonitorInterface*>(m_core.GetCurrentPanel()))
        monitor->UpdateDeviceTile(known, true);
}

// Device 0 redraws the whole right pane, flag 0 asks for the meters of one tile, and any other
// flag redraws that tile at once. Meter requests are gathered: ten of them for two devices within
// one wake end in two tile updates.
void CMainMessageDispatcher::OnDeviceTileChanged(uintptr_t device, intptr_t flag)
{
    if (!IsSystemMonitorCurrent())
        return;
    if (device == 0) {
        RedrawPane(m_frame.GetRightPane());
        return;
    }
    if (flag == 0) {
        if (std::find(m_pendingTileMeters.begin(), m_pendingTileMeters.end(), device) == m_pendingTileMeters.end())
            m_pendingTileMeters.push_back(device);
        // A running timer is left alone. Setting it again with each change would push the tick
        // back for as long as changes keep coming.
        if (!m_timers.IsTimerSet(kTileMetersTimer))
            m_timers.SetTimer(kTileMetersTimer, kTileMetersMilliseconds);
        return;
    }
    // A full tile draws its meters too.
    m_pendingTileMeters.erase(std::remove(m_pendingTileMeters.begin(), m_pendingTileMeters.end(), device),
                              m_pendingTileMeters.end());
    CDevice* known = FindDevice(device);
    if (!known)
        return;
    if (auto* monitor = dynamic_cast<CSystemMonitorInterface*>(m_core.GetCurrentPanel()))
        monitor->UpdateDeviceTile(known, true);
}

void CMainMessageDispatcher::DrawPendingTileMeters()
{
    // The end of a wake can come before the tick, so the timer is stopped here and does not fire
    // for an empty list. The list is swapped out first, so a change reported during drawing starts
    // a new one. If the monitor is no longer current, the pending meters are dropped.
    m_timers.KillTimer(kTileMetersTimer);
    std::vector<uintptr_t> pending;
    pending.swap(m_pendingTileMeters);
    if (!IsSystemMonitorCurrent())
        return;
    auto* monitor = dynamic_cast<CSystemMonitorInterface*>(m_core.GetCurrentPanel());
    for (uintptr_t device : pending)
        if (CDevice* known = FindDevice(device); known && monitor)
            monitor->UpdateDeviceTile(known, false);
}

// --- Values ---------------------------------------------------------------------

void CMainMessageDispatcher::ApplyValue(const CParameterValue& value)
{
    std::vector<CRectangle> rects;
    m_core.SetParameterValue(value, rects, nullptr, true, false, true);
}

void CMainMessageDispatcher::ApplyValueBatch(std::unique_ptr<CParameterValueBatch> batch, bool fromDevice)
{
    if (!batch)
        return;
    // A batch that starts inside another (a message box of its apply runs
    // the event loop) leaves the outer one's flags as it found them.
    const bool wasDeferring = m_core.IsDeferringRedraws();
    const bool wasDeviceBatch = m_core.IsApplyingDeviceBatch();
    m_core.SetDeferringRedraws(true);
    m_core.SetApplyingDeviceBatch(fromDevice);
    if (fromDevice) {
        m_core.ApplyValuesFromDevice(*batch);
    } else {
        for (const CParameterValue& value : *batch)
            ApplyValue(value);
    }
    batch.reset();
    // Drawn with both flags still set, so a device batch that arrives during the redraw waits as
    // well.
    if (CMainView* right = m_frame.GetRightPane())
        right->RedrawDeferredRects();
    // A redraw may close dialogs, so a copy of the list is walked and each pointer is looked up
    // again before it is used.
    for (CControlDialog* dialog : std::vector<CControlDialog*>(m_controlDialogs))
        if (FindDialog(reinterpret_cast<uintptr_t>(dialog)))
            dialog->RedrawDeferredRects();
    // Puts back what was found, not false. If a device batch (both flags true) shows a box and a
    // plain batch runs inside it, the inner one sets the device flag to false and then restores
    // true for the rest of the outer one.
    m_core.SetApplyingDeviceBatch(wasDeviceBatch);
    m_core.SetDeferringRedraws(wasDeferring);
}

// A device batch that comes while another batch is applied waits and is
// applied right after it; a newer value for an address replaces the one
// waiting, so a long modal box cannot make the queue grow without bound.
void CMainMessageDispatcher::ApplyDeviceBatch(std::unique_ptr<CParameterValueBatch> batch)
{
    if (!batch)
        return;
    if (m_core.IsDeferringRedraws() || m_core.IsApplyingDeviceBatch()) {
        QueueDeviceValues(*batch);
        return;
    }
    ApplyValueBatch(std::move(batch), true);
    ApplyWaitingDeviceValues();
}

void CMainMessageDispatcher::ApplyWaitingDeviceValues()
{
    // Only the outermost batch gets past this test; inside another one the flags are still set.
    // Values queued while a round is applied are picked up by the next round.
    while (!m_waitingValues.empty() && !m_core.IsDeferringRedraws() && !m_core.IsApplyingDeviceBatch()) {
        auto waiting = std::make_unique<CParameterValueBatch>();
        waiting->swap(m_waitingValues);
        // The index holds positions in the list that was just swapped away, so both must be
        // emptied together.
        m_waitingIndex.clear();
        ApplyValueBatch(std::move(waiting), true);
    }
}

void CMainMessageDispatcher::QueueDeviceValues(CParameterValueBatch& batch)
{
    for (CParameterValue& value : batch) {
        const CParameterAddress& a = value.address;
        const AddressKey key{a.deviceId, a.channel, a.object, a.parameter, a.index, a.sub};
        // The new entry's position is the list's size before the push. With values for addresses
        // A, B, A, the first two get positions 0 and 1, and the third overwrites position 0,
        // leaving two values. The key copies the address before the value is moved.
        const auto [found, added] = m_waitingIndex.try_emplace(key, m_waitingValues.size());
        if (added)
            m_waitingValues.push_back(std::move(value));
        else
            m_waitingValues[found->second] = std::move(value);
    }
}

// --- Timers ---------------------------------------------------------------------

void CMainMessageDispatcher::StartTimers()
{
    SetAutosaveTimer(m_core.GetPreferences().autosaveMinutes);
    m_timers.SetTimer(kFoundDeviceTimer, kFoundDeviceMilliseconds);
}

void CMainMessageDispatcher::SetAutosaveTimer(uint32_t minutes)
{
    if (minutes == 0)
        m_timers.KillTimer(kAutosaveTimer);
    else
        m_timers.SetTimer(kAutosaveTimer, minutes * kMillisecondsPerMinute);
}

void CMainMessageDispatcher::OnTimer(uint32_t id)
{
    if (id == kAutosaveTimer)
        OnAutosaveTimer();
    else if (id == kFoundDeviceTimer)
        OnFoundDeviceTimer();
    else if (id == kTileMetersTimer)
        DrawPendingTileMeters();
}

// An untitled system is never autosaved; a failed save is shown by the core
// and the timer goes on.
void CMainMessageDispatcher::OnAutosaveTimer()
{
    const CString path = m_core.GetPath();
    if (path.empty())
        return;
    // The path is passed as an argument, so a percent sign in it is not read as a format
    // directive. The title shows during the save and UpdateTitle then restores the usual one.
    m_frame.SetWindowTitle(Utf8ToCString((boost::format("Autosaving file %s") % StringFromCString(path)).str()));
    m_core.SaveSystemFile(path);
    m_frame.UpdateTitle();
}

void CMainMessageDispatcher::OnFoundDeviceTimer()
{
    CMatchDialogInterface* match = m_frame.GetMatchDialog();
    // Checked on every tick, so an open dialog is neither raised again nor refilled while the user
    // is choosing.
    if (!match || match->IsShown() || !m_core.HasFoundDevices())
        return;
    if (CDevice* first = m_core.GetFirstFoundDevice())
        match->Show(*first);
}

// --- Power ------------------------------------------------------------------------

void CMainMessageDispatcher::SetPowerEventSource(CPowerEventSource* source)
{
    // The old source is released before the new one is connected, so giving the same source twice
    // still leaves the handler set. A source must outlive the dispatcher or be replaced first, as
    // the destructor calls it.
    if (m_powerEvents)
        m_powerEvents->SetHandler({});
    m_powerEvents = source;
    if (m_powerEvents)
        m_powerEvents->SetHandler([this](int event) { OnPowerBroadcast(event); });
}

void CMainMessageDispatcher::OnPowerBroadcast(int event)
{
    switch (event) {
    case PowerEvent::QuerySuspend:
    case PowerEvent::Suspend:
        // The query and the suspend itself can both arrive; once the first has taken the system
        // offline, the second does nothing.
        if (m_suspended)
            return;
        m_core.WriteLog("Going into suspend");
        if (m_core.IsOnline()) {
            // Set only when the system was online, so that resuming does not connect a system the
            // user had left offline.
            m_suspended = true;
            m_core.SetOnline(false);
        }
        return;
    case PowerEvent::QuerySuspendFailed:
        m_core.WriteLog("PBT_APMQUERYSUSPENDFAILED");
        return;
    case PowerEvent::ResumeCritical:
        m_core.WriteLog("PBT_APMRESUMECRITICAL");
        return;
    case PowerEvent::ResumeSuspend:
    case PowerEvent::ResumeAutomatic:
        m_core.WriteLog("Leaving suspend");
        // Two resume events may follow one suspend. The first goes online and clears the flag, so
        // the second only writes to the log.
        if (m_suspended && !m_core.IsOnline()) {
            m_core.SetOnline(true);
            m_suspended = false;
        }
        return;
    case PowerEvent::BatteryLow:
        m_core.WriteLog("PBT_APMBATTERYLOW");
        return;
    case PowerEvent::PowerStatusChange:
        m_core.WriteLog("PBT_APMPOWERSTATUSCHANGE");
        return;
    case PowerEvent::OemEvent:
        m_core.WriteLog("PBT_APMOEMEVENT");
        return;
    default:
        m_core.WriteLog("Unhandled power event");
        return;
    }
}

// --- Application settings ---------------------------------------------------------

void CMainMessageDispatcher::OnApplicationSettings(CUpdaterInterface& updater)
{
    CAppPreferences& current = m_core.GetPreferences();
    CAppPreferences copy(current);
    // The updater's own setting replaces the stored one before the dialog shows it. The dialog
    // edits a copy, so Cancel changes nothing.
    copy.checkForUpdates = updater.GetAutomaticCheckForUpdates() ? 1 : 0;
    CApplicationPrefsDlg dialog(copy, updater.HasAppcastUrl());
    if (dialog.DoModal() != IDOK)
        return;
    // current refers to the core's own preferences and is overwritten next, so the old values are
    // kept for the comparisons below.
    const CAppPreferences before(current);
    current = dialog.GetPreferences(); // the placement stays
    // A failed save is reported, but the new settings still apply to this session.
    if (!m_core.SaveAppPreferences(CCore::GetAppPrefsPath()))
        ShowMessageBox("Error saving file AppPrefs.dat - the application settings could not be written", false);
    updater.SetAutomaticCheckForUpdates(current.checkForUpdates != 0);
    // Set only on a change, so that confirming the dialog does not restart the running autosave
    // interval.
    if (current.autosaveMinutes != before.autosaveMinutes)
        SetAutosaveTimer(current.autosaveMinutes);
    if (current.qAsBandwidth != before.qAsBandwidth || current.delayUnits != before.delayUnits)
        RedrawAllControlDialogs();
    if (m_core.GetSystemPanel(ESystemPanel::Toolbar)) {
        m_frame.ShowGlobalMuteButton(current.showGlobalMute != 0);
        PostMessage(UWM_REFRESH_TOOLBAR, 0, 0);
    }
    PostMessage(UWM_REFRESH_TOOLBAR, 0, 0);
}
