#pragma once
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/codec/FirmwareFile.h"
#include "core/codec/Message.h"
#include "core/codec/MacAddress.h"
#include "core/system/DeviceHandOver.h"
#include "core/system/MeterFrameRepeat.h"
#include "core/system/ObjectProperties.h"
#include "core/codec/ParameterValue.h"
#include "core/codec/Rectangle.h"
#include "core/codec/RemoteItemEntry.h"
#include "core/codec/RemotePresetEntry.h"
#include "platform/CString.h"
#include "platform/UsbBridgeTypes.h"

class CControlPanelInterface;
class CCore;
class CDeviceConnectionInterface;
class CGraphics;
class CMessageWindowInterface;
class CSnapshotBlob;
class CXPArchive;

// What GetDeviceType answers; each family's own type is its descriptor's
// (FamilyDescriptor.h).
namespace DeviceType {
constexpr int None = 0;
} // namespace DeviceType

// What GetLinkBehaviour answers: bit 0x1 passes a change on to linked
// devices, bit 0x8 warns that it is not passed on.
namespace LinkBehaviour {
constexpr int Linked = 1;
constexpr int Local = 2;
constexpr int LocalWithWarning = 10;
constexpr int kPassOnBit = 0x1;
constexpr int kWarnBit = 0x8;
} // namespace LinkBehaviour

// The base of every device of a system: its identity, its connection state
// and send queue, and the operations through which the core, the panels and
// the shell reach a device family. The families override what they need; the
// base answers every operation harmlessly.
//
// Threads: the virtual operations run on the user-interface thread, except
// OnDeviceMessage, OnParameterMessage, OnAcknowledged and CountReply, which
// the I/O thread's transport handlers call (discovery binding also hands a
// new device its reply, on the user-interface thread). Those handlers only
// decode, queue the follow-up requests a frame implies and hand the rest to
// the user-interface thread (PostHandOver, PostValueBatch); they never touch a
// panel or wait for the user interface.
//
// The device mutex guards the transport (queue, pending message, socket,
// timers) and the device's settings (its processing objects and whatever a
// family decodes into). The rule:
// - The transport's handlers hold it for their whole run, so the frame
//   handlers, CountReply and QueueMessage are always called with it held.
// - The core holds it around every call of its own that reaches a device's
//   settings (SetParameterValue, GetParameterValue, IsParameterEnabled,
//   Hidden and Locked, the snapshot blobs, PasteDevice and PasteChannel,
//   Serialize), so a family takes it (CScopedLock) only where its own
//   user-interface code queues or touches settings outside those calls.
// - It is recursive: code inside it may take it again.
// - Lock order: the core's device list, a device mutex, the identity lock.
//   One device mutex at a time: only the core's paste holds two (target and
//   source, the lower id first), so code holding one never reaches another
//   device through the core (a change passed on to linked devices would).
// - While it is held nothing waits for the user interface: no sent window
//   message, message box or modal dialog, nor a core call that may open one
//   (a change passed on to linked devices may ask), since the I/O thread
//   would stall behind it for every device.
//
// The transport: the device's connection, which the core's network makes
// (core/transport): a UDP socket connected to the device's address, port
// 7077, or the USB bridge when the device has a bridge handle. It holds the
// mutex, the send queue and the pending message. Connect, Disconnect and
// queueing start on the user-interface thread; everything else runs on the
// core's I/O thread. Every handler holds the device mutex and first checks
// the connection it was started for: Disconnect, a close for silence and the
// destructor end that connection under the mutex, so once Disconnect has
// returned no handler touches the device again, and one that runs after the
// device is gone touches only what the connection shares with its handlers.
// Disconnect before destroying a connected device: the destructor closes
// what is left, but by then a family's own members are gone. As the device
// mutex comes after the core's device list in the lock order, a family's
// handler does not take that list (it hands over to the user-interface
// thread instead). A device whose core has no network queues all the same
// and connects nothing.
class CDevice : public CObjectProperties
{
public:
    using UsbHandle = CP213xHandle; // 0: the device is not on the USB bridge

    // Holds the device mutex for its scope.
    class CScopedLock
    {
    public:
        explicit CScopedLock(CDevice& device) : m_device(device) { m_device.Lock(); }
        ~CScopedLock() { m_device.Unlock(); }
        CScopedLock(const CScopedLock&) = delete;
        CScopedLock& operator=(const CScopedLock&) = delete;

    private:
        CDevice& m_device;
    };

    void ObjectNotify(int code) override;
    bool ObjectQuery() override;
    // Disconnect first (see the class comment); the destructor only closes
    // what is left, without a message.
    virtual ~CDevice();

    // The device's own part of the system file: version 1, the name as a
    // plain string, the model code; the families write theirs behind it. A
    // record of another version (or a short one) leaves both as they were.
    // True when written or read whole: a system file whose device record
    // answers false is not loaded.
    virtual bool Serialize(CXPArchive& ar);
    virtual std::unique_ptr<CSnapshotBlob> CreateSnapshotBlob();
    virtual void ApplySnapshotBlob(const CSnapshotBlob& blob);
    // I/O thread, mutex held: every device-level frame but acknowledgements.
    virtual void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload);

    virtual int GetNumNetworkInputs();
    virtual int GetNumNetworkOutputs();
    virtual int GetNumChannels();
    // The bound for the channel targets of received frames.
    virtual int GetChannelCapacity();
    virtual int GetNumInputs();
    virtual int GetNumOutputs();

    // The device owns its panel, built the first time it is asked for (on
    // the user-interface thread); null when it has none.
    virtual CControlPanelInterface* GetControlPanel();
    // The panel only once it is built, from any thread: what the device's
    // own steps reach, so that a panel nobody opened costs nothing.
    virtual CControlPanelInterface* GetBuiltControlPanel();
    // Builds the panel when it is first asked for; the family registry
    // gives it right after the device was built.
    using PanelFactory = std::function<std::unique_ptr<CControlPanelInterface>(CDevice& device)>;
    void SetControlPanelFactory(PanelFactory factory);
    // A panel built already, in place of the factory's.
    void SetControlPanel(std::unique_ptr<CControlPanelInterface> panel);
    // Built or still to be built.
    bool HasControlPanel() const { return m_controlPanel || m_panelFactory; }
    virtual void ShowControlPanel();

    // The rack tile: without graphics it only measures; returns the height.
    virtual int DrawTile(CGraphics* graphics, const CRectangle& tile) = 0;
    // Returns the meter tile's width, 0 when the device has none.
    virtual int DrawTileChannelNames(CGraphics* graphics, bool measureOnly, const CPointValue& topLeft) = 0;
    // Returns the rectangle it drew.
    virtual CRectangle DrawTileMeters(CGraphics* graphics, const CRectangle& tile) = 0;
    virtual bool IsChannelClipping(int channel);

    // send: queue the resulting message while online; messageFlag: that
    // message's keepQueued flag.
    virtual void SetParameterValue(const CParameterValue& value, bool send, bool messageFlag);
    virtual CParameterValue GetParameterValue(const CParameterAddress& address);
    virtual bool IsParameterEnabled(const CParameterAddress& address);
    virtual bool IsParameterHidden(const CParameterAddress& address);
    virtual bool IsParameterLocked(const CParameterAddress& address);

    // direction 0: fetch the device's settings; 1: send the system's. Over
    // USB the device is connected at once; over UDP once the socket
    // connects, retried at the connect retry of the core's timings (3 s). On
    // the I/O thread of the core's network; nothing while connected, or
    // without a network.
    virtual void Connect(int direction);
    // User-interface thread: ends the connection (queue, pending message,
    // socket, timer) and posts the disconnection. Once it returns no
    // transport handler touches the device again.
    virtual void Disconnect();
    // Mutex held: one awaited reply arrived; the last one ends the load.
    virtual void CountReply();
    // I/O thread, mutex held: the device acknowledged the pending message of
    // this command; once per message, never for keep-alives or meters.
    virtual void OnAcknowledged(int32_t command);
    virtual bool IsLocked();
    virtual bool UpgradeFirmware(const CString& path);
    virtual uint32_t GetFirmwareVersion();
    virtual bool IsFirmwareUpdateAvailable();
    // "Firmware update available" or empty; no family changes it.
    virtual std::string GetStatusText();
    // Kept so that every operation of the device interface has its place; no
    // class gives it behaviour.
    virtual void ReservedOperation();
    virtual void ClearBusy();
    virtual int GetDeviceType();
    virtual std::string GetChannelName(int channel);
    virtual int GetLinkBehaviour(const CParameterValue& value);
    // The meter strip inside the tile.
    virtual CRectangle GetTileMeterRect(const CRectangle& tile);
    virtual void PasteDevice(CDevice* source, uint32_t flags);
    virtual void PasteChannel(CDevice* source, int sourceChannel, int targetChannel, uint32_t flags);
    virtual std::string GetPresetItemText(int index);
    virtual void GetPresetItems(std::vector<CRemotePresetEntry>& items);
    virtual std::string GetGainItemText(int32_t channel, int32_t source, int32_t kind);
    // filter: 0 every target, else as the family defines; returns what the
    // family counts (0 here).
    virtual int GetGainItems(std::vector<CRemoteItemEntry>& items, int filter);
    virtual std::string GetMuteItemText(int32_t channel, int32_t source, int32_t kind);
    virtual void GetMuteItems(std::vector<CRemoteItemEntry>& items);
    virtual bool AreRemoteItemsValid();
    virtual void SetRemoteItemDeviceModel(int32_t deviceId, const CMacAddress& mac, int32_t modelCode);
    // The wall panels write the MAC into their entries that refer to that
    // device id and have none yet.
    virtual void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac);
    virtual void UploadRemoteFile();
    virtual bool HasRemoteFileInfo();
    virtual void StorePreset(int slot);
    // How many preset slots StorePreset takes; a global preset skips devices
    // with fewer.
    virtual int GetPresetSlotCount();
    // The family's permission dialog on the mask, modally; true with the
    // edited mask on OK. Families without one open nothing.
    virtual bool EditControlPanelPermissions(uint32_t& mask);
    virtual void StoreCurrentPreset();
    virtual void DeletePreset();
    virtual void SwitchSampleRate();
    virtual void ResetToDefaults();
    virtual void SetBusy();
    // Mutex held. Replaces every queued message with the same header whose
    // keepQueued flag is clear, then puts the new one behind the first queued
    // message (or first, into an empty queue). The families pick one of the
    // two rules of CDSPDevice instead.
    virtual void QueueMessage(std::unique_ptr<CMessage> message);
    // command: the offset from the first channel-menu command.
    virtual void OnChannelMenuCommand(int command, int channel);
    // I/O thread, mutex held: a channel frame; true when it is a sign of life.
    virtual bool OnParameterMessage(const CMessage& frame);
    virtual void SyncToDevice(int direction);
    virtual void SetPresetModified(bool modified);

    // Red (0), green (1) or yellow (2) lamp in the rectangle; the families'
    // rack tiles use it.
    static void DrawStatusLed(CGraphics& graphics, int state, const CRectangle& rect);

    CCore* GetCore() const { return m_core; }
    int32_t GetModelCode() const { return m_modelCode; }
    int32_t GetId() const { return m_deviceId; }
    const std::string& GetName() const { return m_name; }
    void SetName(const std::string& name) { m_name = name; }
    // Discovery reads the MAC and the address on the I/O thread and updates
    // the address there, so these are safe on any thread. SetIpAddress also
    // takes the device mutex, so the transport's reading under that mutex
    // sees one address for a whole step. Lock order: the core's device list,
    // the device mutex, then the identity lock.
    CMacAddress GetMac() const;
    void SetMac(const CMacAddress& mac);
    std::string GetIpAddress() const;
    void SetIpAddress(const std::string& address);
    UsbHandle GetUsbHandle() const { return m_usbHandle.load(); }
    void SetUsbHandle(UsbHandle handle) { m_usbHandle = handle; }
    bool IsConnected() const;
    // The dialogs that take upload and transfer progress attach themselves
    // and detach under the device mutex, so the I/O thread never posts to a
    // dialog that is gone.
    void AttachFirmwareWindow(CMessageWindowInterface* window);
    void AttachProgressWindow(CMessageWindowInterface* window);
    bool IsLoading() const { return m_loading.load(); }
    // Mutex held: a load in progress ends unfinished, counted as failed and
    // with nothing posted as complete; without one, nothing. The transport
    // calls it when it gives a connection up, a family when a reply the load
    // awaits was dropped.
    void FailLoading();
    // Any thread: how many loads ended so.
    uint32_t GetFailedLoads() const { return m_failedLoads.load(); }
    // Whether the device is connected or holds anything of a transport (what
    // a connection left, the USB bridge): a device that leaves the system, or
    // is deleted, is disconnected first when this is true.
    bool HasTransport() const;
    // Disconnect, when HasTransport.
    void DisconnectIfNeeded();

    void Lock();
    void Unlock();

    // Any thread (a frame handler on the I/O thread, under the mutex): apply
    // runs on the user-interface thread, given this device, only while it is
    // still in the system. Capture values, never the device. False when
    // nothing could be posted; the function is freed either way.
    bool PostHandOver(std::function<void(CDevice&)> apply);
    // Any thread: values the device reported, applied through the core on
    // the user-interface thread. False when nothing could be posted.
    bool PostValueBatch(std::unique_ptr<CParameterValueBatch> batch);
    // Any thread: a meter frame's values (none when empty) and, with tile,
    // its system monitor tile's meter update, both as meter messages.
    // False when not everything could be posted.
    bool PostMeterFrame(std::unique_ptr<CParameterValueBatch> batch, bool tile);
    // The last meter frame handed over, so that a family's meter handler (I/O
    // thread, mutex held) can pass over a frame that only repeats it.
    CMeterFrameRepeat& GetMeterFrameRepeat() { return m_meterFrameRepeat; }
    // Any thread: something may have changed the values the last meter frame
    // set, so the next one is handed over whatever it holds.
    void ForgetMeterFrame() { m_meterFrameRepeat.Forget(); }
    // Any thread: no other device of the process has it, so that a hand-over
    // never reaches a later device that took this one's id.
    uint64_t GetInstance() const { return m_instance; }

protected:
    CDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac);
    CDevice(const CDevice&) = delete;
    CDevice& operator=(const CDevice&) = delete;

    // The steps of the queue rules, mutex held. RemoveReplaceable deletes
    // every queued message with the new one's header whose keepQueued flag
    // is clear: the first step of every rule.
    void RemoveReplaceable(const CMessage& message);
    void AppendToQueue(std::unique_ptr<CMessage> message);
    // Behind the first queued message, or first into an empty queue.
    void InsertSecondInQueue(std::unique_ptr<CMessage> message);
    // In sending order, without the message the transport is sending.
    std::vector<const CMessage*> GetQueuedMessages() const;
    // Nothing queued and nothing being sent.
    bool IsQueueIdle() const;

    // User-interface thread: the factory just built the panel, which a
    // family brings up to what its device changed while there was none.
    virtual void OnControlPanelBuilt() {}

    // Mutex held. A sync from the device awaits this many replies, which
    // CountReply counts while the load lasts.
    void StartLoading(uint32_t expectedReplies);
    // Mutex held. A reply of the load brings further replies of its own.
    void AddExpectedReplies(uint32_t replies);
    uint32_t GetExpectedReplies() const { return m_expectedReplies; }
    uint32_t GetReceivedReplies() const { return m_receivedReplies; }
    // Mutex held. A long upload (a preset library) of this many acknowledged
    // steps starts; each step counted answers the progress in percent (0 for
    // a transfer of no steps).
    void StartTransfer(uint32_t totalSteps);
    uint32_t CountTransferStep();
    // Mutex held: a transfer of at least one step was started.
    bool IsTransferring() const { return m_transferTotal != 0; }
    uint32_t GetTransferTotal() const { return m_transferTotal; }
    // Mutex held: a frame of this command failed its checks and was dropped.
    // The first of each command is logged, by its command and length only.
    void NoteDroppedFrame(int32_t command, uint32_t length);
    // Mutex held: while a firmware upload runs the idle tick sends no
    // keep-alives and does not test for silence; connecting lifts it.
    void SuspendKeepAlives(bool suspended);

    // The image being uploaded, handed out in chunks.
    CFirmwareFile& GetFirmwareFile() { return m_firmwareFile; }
    // The firmware dialog that takes upload progress, and the progress window
    // of a long family operation; either may be null.
    CMessageWindowInterface* GetFirmwareWindow() const { return m_firmwareWindow; }
    void SetFirmwareWindow(CMessageWindowInterface* window) { m_firmwareWindow = window; }
    CMessageWindowInterface* GetProgressWindow() const { return m_progressWindow; }
    void SetProgressWindow(CMessageWindowInterface* window) { m_progressWindow = window; }

    // A test family's own connection in place of the one the core made;
    // before anything is queued or connected.
    void SetConnection(std::unique_ptr<CDeviceConnectionInterface> connection);

    // User-interface thread, after a change of the settings that bypassed
    // the core's value path (a paste, a file read into them): only that path
    // marks the system modified, so such a change says so itself.
    void MarkSystemModified();

private:
    void PostToMain(uint32_t message);

    CCore* m_core;
    std::string m_name;
    int32_t m_modelCode;
    int32_t m_deviceId;
    uint64_t m_instance;
    // The MAC and the address text with their lock (Device.cpp), apart so
    // that the families' sources need no thread library for them.
    struct SIdentity;
    std::unique_ptr<SIdentity> m_identity;
    std::atomic<UsbHandle> m_usbHandle{0};
    CFirmwareFile m_firmwareFile;
    // Read from any thread; changed under the mutex.
    std::atomic<bool> m_loading{false};
    uint32_t m_expectedReplies = 0;
    uint32_t m_receivedReplies = 0;
    std::atomic<uint32_t> m_failedLoads{0};
    // The commands whose dropped frames were logged, under the mutex.
    std::vector<int32_t> m_droppedLogged;
    uint32_t m_transferTotal = 0;
    uint32_t m_transferCount = 0;
    CMessageWindowInterface* m_firmwareWindow = nullptr;
    CMessageWindowInterface* m_progressWindow = nullptr;
    // Outlives the family's own members: a family whose panel reaches into
    // them while it goes resets it in its own destructor.
    std::unique_ptr<CControlPanelInterface> m_controlPanel;
    // m_controlPanel's pointer for the I/O thread's redraw posts.
    std::atomic<CControlPanelInterface*> m_builtPanel{nullptr};
    PanelFactory m_panelFactory;
    CMeterFrameRepeat m_meterFrameRepeat;
    // Never null: the core's network made it, or it only keeps the queue.
    std::unique_ptr<CDeviceConnectionInterface> m_connection;
};
