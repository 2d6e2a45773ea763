#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>
#include <vector>

#include "core/system/MainWindowInterface.h"
#include "core/system/MainWindowMessages.h"
#include "platform/MessageReceiver.h"
#include "platform/WindowTimers.h"

class CBaseControlPanel;
class CControlDialog;
class CCore;
class CDevice;
class CMainFrameInterface;
class CPowerEventSource;
class CUpdaterInterface;

// The message half of the main window: the application messages the core,
// the devices, the control dialogs and the panels send or post to it, its
// timers and its power events, and the list of open control dialogs. The
// window around it is reached through the frame interface. Made, driven and
// destroyed on the user-interface thread; PostMessage from any thread.
class CMainMessageDispatcher : public CMainWindowInterface
{
public:
    static constexpr uint32_t kAutosaveTimer = 77;
    static constexpr uint32_t kFoundDeviceTimer = 78;
    // Meter updates of the system monitor's tiles wait for the end of the
    // wake that brought them, or for this tick one frame time after the
    // first, so that many devices cost one paint.
    static constexpr uint32_t kTileMetersTimer = 79;
    static constexpr uint32_t kTileMetersMilliseconds = 16;
    static constexpr uint32_t WM_POWERBROADCAST = 0x218;
    static constexpr uint32_t WM_DEVICECHANGE = 0x219;

    CMainMessageDispatcher(CCore& core, CMainFrameInterface& frame);
    // The open control dialogs are destroyed, and the records of messages
    // still queued freed.
    ~CMainMessageDispatcher() override;
    CMainMessageDispatcher(const CMainMessageDispatcher&) = delete;
    CMainMessageDispatcher& operator=(const CMainMessageDispatcher&) = delete;

    bool PostMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool PostMeterMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    intptr_t SendMessage(uint32_t message, uintptr_t wParam, intptr_t lParam) override;
    bool ShowMessageBox(const std::string& utf8Text, bool okCancel) override;
    // The right pane's.
    void RedrawRects(const std::vector<CRectangle>& rects) override;

    // One message; its heap record is freed whether or not it was used.
    intptr_t OnMessage(uint32_t message, uintptr_t wParam, intptr_t lParam);
    void OnTimer(uint32_t id);
    void OnPowerBroadcast(int event);
    // Its events reach OnPowerBroadcast from now on, until the dispatcher
    // goes or another source (or null) is given.
    void SetPowerEventSource(CPowerEventSource* source);
    // At close, after going offline: the queued values are applied, every
    // other message still queued is dropped and its record freed.
    void DispatchQueuedValues();

    // Timer 77 as the preferences say, timer 78 every second.
    void StartTimers();
    // Re-armed with minutes x 60000 ms, or killed for 0.
    void SetAutosaveTimer(uint32_t minutes);
    CWindowTimers& GetTimers() { return m_timers; }

    // Tools > Application Settings.
    void OnApplicationSettings(CUpdaterInterface& updater);

    void OpenControlDialog(CBaseControlPanel* panel);
    void RedrawAllControlDialogs();
    const std::vector<CControlDialog*>& GetControlDialogs() const { return m_controlDialogs; }
    // Each as its close box would, at once.
    void CloseControlDialogs();
    // The core closed them all (a new or opened system).
    void ForgetControlDialogs() { m_controlDialogs.clear(); }

    bool IsSuspended() const { return m_suspended; }

private:
    using AddressKey = std::tuple<int32_t, int32_t, int32_t, int32_t, int32_t, int32_t>;

    // Null when no open control dialog hosts the panel, or is that dialog.
    CControlDialog* FindDialogOfPanel(uintptr_t panel) const;
    CControlDialog* FindDialog(uintptr_t dialog) const;
    // Null when the device is not in the system.
    CDevice* FindDevice(uintptr_t device) const;
    void CloseControlDialog(uintptr_t dialog);
    void ApplyValueBatch(std::unique_ptr<CParameterValueBatch> batch, bool fromDevice);
    void ApplyDeviceBatch(std::unique_ptr<CParameterValueBatch> batch);
    void QueueDeviceValues(CParameterValueBatch& batch);
    void ApplyWaitingDeviceValues();
    void ApplyValue(const CParameterValue& value);
    void OnDeviceConnection(uintptr_t device);
    void OnDeviceTileChanged(uintptr_t device, intptr_t flag);
    void DrawPendingTileMeters();
    bool IsSystemMonitorCurrent() const;
    void RedrawPane(class CMainView* view);
    void OnAutosaveTimer();
    void OnFoundDeviceTimer();

    CCore& m_core;
    CMainFrameInterface& m_frame;
    std::vector<CControlDialog*> m_controlDialogs; // opening order; each deletes itself
    bool m_suspended = false;
    CPowerEventSource* m_powerEvents = nullptr;
    // Device values that came while a batch was applied, by address, to be
    // applied right after it.
    CParameterValueBatch m_waitingValues;
    std::map<AddressKey, std::size_t> m_waitingIndex;
    CWindowTimers m_timers;
    // Devices whose tile meters changed since the last tick, each once.
    std::vector<uintptr_t> m_pendingTileMeters;
    // Last, so that nothing is handled once the members above are going.
    std::unique_ptr<CMessageReceiver> m_receiver;
};
