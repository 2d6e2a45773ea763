/*
 * Implements the shared half of a device: identity, panel ownership, load and transfer counting,
 * and the routes to the send queue and the main window. Queueing, locking and connecting are
 * passed to m_connection, whose lock is also the device mutex. Results from the I/O thread travel
 * through the core as posted messages or records, so the user-interface thread applies them later.
 * A load runs from StartLoading through CountReply to its completion message, or ends early in
 * FailLoading or Disconnect. The remaining virtual operations are neutral defaults, so a family
 * overrides just those it supports.
 */
#include "core/system/Device.h"

#include <algorithm>
#include <string>
#include <utility>

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/DeviceConnectionInterface.h"
#include "core/system/ExceptionLog.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/QueueOnlyConnection.h"
#include "core/system/SendQueue.h"
#include "core/system/SnapshotBlob.h"
#include "core/system/ThreadChecks.h"
#include "core/codec/StatusLed.h"
#include "core/codec/VersionedRecord.h"

namespace {

// Raised before use, so the first device gets 1 and no device gets 0. It is atomic so that two
// devices built at once still receive different numbers.
std::atomic<uint64_t> g_lastInstance{0};

} // namespace

struct CDevice::SIdentity {
    // Taken last, around nothing else.
    boost::mutex mutex;
    std::string ipAddress; // dotted IPv4; the UDP transport runs only when set
    CMacAddress mac;       // all zero for a placeholder never matched to hardware
};

// The MAC is stored before the connection is made, so GetMac already answers while the core builds
// it. The family's part does not exist yet at that moment: a virtual call on the device would
// reach this base class. Without a core, or when the core returns nothing, the queue-only
// connection keeps m_connection non-null, and the other methods use it unchecked.
CDevice::CDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac)
    : m_core(core), m_name(name), m_modelCode(modelCode), m_deviceId(deviceId), m_instance(++g_lastInstance),
      m_identity(std::make_unique<SIdentity>())
{
    m_identity->mac = mac;
    if (m_core)
        m_connection = m_core->CreateDeviceConnection(*this);
    if (!m_connection)
        m_connection = std::make_unique<CQueueOnlyConnection>();
}

CDevice::~CDevice()
{
    // Normally disconnected already; the connection closes whatever is left,
    // and handlers still queued find it ended.
    m_connection.reset();
}

void CDevice::ObjectNotify(int) {}

bool CDevice::ObjectQuery()
{
    return false;
}

// Both fields are read into locals first, so an archive that ends after the name does not leave a
// new name beside the old model code. Exceptions are logged and turned into false, and none leaves
// this method.
bool CDevice::Serialize(CXPArchive& ar)
{
    try {
        if (!SerializeRecordVersion(ar))
            return false;
        if (ar.IsStoring()) {
            ar.WriteString(m_name);
            ar.WriteInt(m_modelCode);
            return ar.IsGood();
        }
        std::string name;
        int32_t modelCode = 0;
        if (!ar.ReadString(name) || !ar.ReadInt(modelCode))
            return false;
        m_name = std::move(name);
        m_modelCode = modelCode;
        return true;
    } catch (...) {
        LogCaughtException("CDevice::Serialize", m_core);
        return false;
    }
}

std::unique_ptr<CSnapshotBlob> CDevice::CreateSnapshotBlob()
{
    return nullptr;
}

void CDevice::ApplySnapshotBlob(const CSnapshotBlob&) {}
void CDevice::OnDeviceMessage(int32_t, uint32_t, const uint8_t*) {}

int CDevice::GetNumNetworkInputs() { return 0; }
int CDevice::GetNumNetworkOutputs() { return 0; }
int CDevice::GetNumChannels() { return 0; }
int CDevice::GetChannelCapacity() { return 0; }
int CDevice::GetNumInputs() { return 0; }
int CDevice::GetNumOutputs() { return 0; }

// The factory is used up by the first request, whether or not it yields a panel, so a factory that
// returns null is not tried again. OnControlPanelBuilt runs after the panel is stored, so an
// override can already reach it through either getter.
CControlPanelInterface* CDevice::GetControlPanel()
{
    if (!m_controlPanel && m_panelFactory) {
        AssertUiThread();
        // Taken first: a panel that asks for itself while it is built gets none.
        PanelFactory factory = std::exchange(m_panelFactory, nullptr);
        SetControlPanel(factory(*this));
        if (m_controlPanel)
            OnControlPanelBuilt();
    }
    return m_controlPanel.get();
}

CControlPanelInterface* CDevice::GetBuiltControlPanel()
{
    return m_builtPanel.load();
}

void CDevice::SetControlPanelFactory(PanelFactory factory)
{
    m_panelFactory = std::move(factory);
}

// The atomic pointer is switched before the move destroys a previous panel, so a load from then on
// gives the new one. Dropping the factory keeps it from later replacing a panel set directly.
void CDevice::SetControlPanel(std::unique_ptr<CControlPanelInterface> panel)
{
    m_panelFactory = nullptr;
    m_builtPanel = panel.get();
    m_controlPanel = std::move(panel);
}

void CDevice::ShowControlPanel() {}

bool CDevice::IsChannelClipping(int)
{
    return false;
}

void CDevice::SetParameterValue(const CParameterValue&, bool, bool) {}

CParameterValue CDevice::GetParameterValue(const CParameterAddress&)
{
    return {};
}

bool CDevice::IsParameterEnabled(const CParameterAddress&) { return false; }
bool CDevice::IsParameterHidden(const CParameterAddress&) { return false; }
bool CDevice::IsParameterLocked(const CParameterAddress&) { return false; }

void CDevice::Connect(int direction)
{
    m_connection->Connect(direction);
}

// The flag and the handle are cleared under the same lock that ends the connection, so a frame
// handler, which holds that mutex too, sees the device either fully attached or fully detached.
void CDevice::Disconnect()
{
    AssertUiThread();
    {
        CScopedLock lock(*this);
        m_connection->Disconnect();
        m_loading = false;
        m_usbHandle = 0; // the core closes the bridge
    }
    PostToMain(UWM_DEVICE_DISCONNECTED);
}

void CDevice::PostToMain(uint32_t message)
{
    if (m_core)
        m_core->PostMainMessage(message, reinterpret_cast<uintptr_t>(this), 0);
}

// A reply that brings others must call AddExpectedReplies before it is counted itself. With 3
// expected and 2 received, a third reply that adds 2 makes it 3 of 5 and the load goes on; counted
// first, it would be 3 of 3 and the load would end there.
void CDevice::CountReply()
{
    if (!m_loading)
        return; // what comes after a load's end awaits nobody
    ++m_receivedReplies;
    if (m_receivedReplies == m_expectedReplies) {
        m_loading = false;
        if (m_core)
            m_core->PostMainMessage(UWM_DEVICE_LOAD_COMPLETE, 0, 0);
    }
}

void CDevice::OnAcknowledged(int32_t) {}

// The record names the device by id and instance instead of by pointer, so the receiver can tell
// whether the same device is still there when the message arrives.
bool CDevice::PostHandOver(std::function<void(CDevice&)> apply)
{
    if (!m_core || !apply)
        return false;
    auto record = std::make_unique<SDeviceHandOver>();
    record->deviceId = m_deviceId;
    record->deviceInstance = m_instance;
    record->apply = std::move(apply);
    return m_core->PostMainRecord(UWM_DEVICE_HANDOVER, 0, std::move(record));
}

// The batch is moved only when the core and the batch are both present.
bool CDevice::PostValueBatch(std::unique_ptr<CParameterValueBatch> batch)
{
    return m_core && batch && m_core->PostMainRecordAsWParam(UWM_APPLY_DEVICE_VALUES, std::move(batch));
}

// Values and tile are posted separately, and a failure of the first does not hold back the second.
// An empty batch counts as success, since there is nothing to post.
bool CDevice::PostMeterFrame(std::unique_ptr<CParameterValueBatch> batch, bool tile)
{
    if (!m_core)
        return false;
    bool posted = true;
    if (batch && !batch->empty()) {
        posted = m_core->PostMainMeterMessage(UWM_APPLY_DEVICE_VALUES, reinterpret_cast<uintptr_t>(batch.get()), 0);
        // Ownership passes to the message only once it is posted; after a failure the unique_ptr
        // still frees the batch.
        if (posted)
            batch.release();
    }
    if (tile)
        posted = m_core->PostMainMeterMessage(UWM_DEVICE_TILE_CHANGED, reinterpret_cast<uintptr_t>(this), 0) && posted;
    // The result is true only if each post that was attempted succeeded.
    return posted;
}

bool CDevice::IsLocked()
{
    return false;
}

bool CDevice::UpgradeFirmware(const CString&)
{
    return false;
}

uint32_t CDevice::GetFirmwareVersion()
{
    return 0;
}

bool CDevice::IsFirmwareUpdateAvailable()
{
    return false;
}

// The check is virtual, so a family that overrides IsFirmwareUpdateAvailable changes this text
// without overriding the method.
std::string CDevice::GetStatusText()
{
    return IsFirmwareUpdateAvailable() ? "Firmware update available" : std::string();
}

void CDevice::ReservedOperation() {}
void CDevice::ClearBusy() {}

int CDevice::GetDeviceType()
{
    return DeviceType::None;
}

std::string CDevice::GetChannelName(int)
{
    return {};
}

// Linked is 1: the pass-on bit 0x1 is set and the warning bit 0x8 is clear, so by default a change
// goes to linked devices without a warning.
int CDevice::GetLinkBehaviour(const CParameterValue&)
{
    return LinkBehaviour::Linked;
}

CRectangle CDevice::GetTileMeterRect(const CRectangle&)
{
    return {};
}

void CDevice::PasteDevice(CDevice*, uint32_t) {}
void CDevice::PasteChannel(CDevice*, int, int, uint32_t) {}

std::string CDevice::GetPresetItemText(int)
{
    return {};
}

void CDevice::GetPresetItems(std::vector<CRemotePresetEntry>&) {}

std::string CDevice::GetGainItemText(int32_t, int32_t, int32_t)
{
    return {};
}

int CDevice::GetGainItems(std::vector<CRemoteItemEntry>&, int)
{
    return 0;
}

std::string CDevice::GetMuteItemText(int32_t, int32_t, int32_t)
{
    return {};
}

void CDevice::GetMuteItems(std::vector<CRemoteItemEntry>&) {}

// True by default, since a device without remote items has none that could be invalid.
bool CDevice::AreRemoteItemsValid()
{
    return true;
}

void CDevice::SetRemoteItemDeviceModel(int32_t, const CMacAddress&, int32_t) {}
void CDevice::AssignDeviceMac(int32_t, const CMacAddress&) {}
void CDevice::UploadRemoteFile() {}

bool CDevice::HasRemoteFileInfo()
{
    return false;
}

void CDevice::StorePreset(int) {}
int CDevice::GetPresetSlotCount() { return 30; }
bool CDevice::EditControlPanelPermissions(uint32_t&) { return false; }
void CDevice::StoreCurrentPreset() {}
void CDevice::DeletePreset() {}
void CDevice::SwitchSampleRate() {}
void CDevice::ResetToDefaults() {}
void CDevice::SetBusy() {}

void CDevice::RemoveReplaceable(const CMessage& message)
{
    m_connection->GetSendQueue().RemoveReplaceable(message);
}

namespace {

// What goes to the device may change what it reports, and what the user
// changed is often sent: the next meter frame goes through. A meter poll
// changes nothing.
void ForgetMeterFrameFor(CDevice& device, const CMessage* message)
{
    if (message && message->GetCommand() != Command::Meters)
        device.ForgetMeterFrame();
}

} // namespace

// The command has to be read before the move, which leaves the pointer empty.
void CDevice::AppendToQueue(std::unique_ptr<CMessage> message)
{
    ForgetMeterFrameFor(*this, message.get());
    m_connection->GetSendQueue().Append(std::move(message));
}

void CDevice::InsertSecondInQueue(std::unique_ptr<CMessage> message)
{
    ForgetMeterFrameFor(*this, message.get());
    m_connection->GetSendQueue().InsertSecond(std::move(message));
}

// The queue keeps ownership. Use the pointers within the same hold of the mutex, because removing
// a replaceable message deletes it.
std::vector<const CMessage*> CDevice::GetQueuedMessages() const
{
    return m_connection->GetSendQueue().GetMessages();
}

bool CDevice::IsQueueIdle() const
{
    return m_connection->GetSendQueue().IsIdle();
}

// The removal comes first, or it could delete the new message as well. With A, B, C queued and a
// new message sharing the header of a replaceable B, the queue becomes A, new, C.
void CDevice::QueueMessage(std::unique_ptr<CMessage> message)
{
    if (!message)
        return;
    RemoveReplaceable(*message);
    InsertSecondInQueue(std::move(message));
}

// Starting again during a load discards the earlier counts, so replies still due from the earlier
// request would count towards the new load.
void CDevice::StartLoading(uint32_t expectedReplies)
{
    m_expectedReplies = expectedReplies;
    m_receivedReplies = 0;
    m_loading = true;
}

void CDevice::AddExpectedReplies(uint32_t replies)
{
    m_expectedReplies += replies;
}

// The flag test makes repeated calls harmless: one load adds at most one to m_failedLoads.
// Clearing the flag also makes CountReply ignore replies that still arrive.
void CDevice::FailLoading()
{
    if (!m_loading)
        return;
    m_loading = false;
    m_expectedReplies = 0;
    m_receivedReplies = 0;
    ++m_failedLoads;
    if (m_core)
        m_core->WriteLog("Loading from device " + std::to_string(m_deviceId) + " failed");
}

// A command is remembered for the life of the device, so a device that keeps sending a bad frame
// writes one log line, and later frames of that command go unlogged even with another length.
void CDevice::NoteDroppedFrame(int32_t command, uint32_t length)
{
    if (std::find(m_droppedLogged.begin(), m_droppedLogged.end(), command) != m_droppedLogged.end())
        return;
    m_droppedLogged.push_back(command);
    if (m_core)
        m_core->WriteLog("Dropped a frame from device " + std::to_string(m_deviceId) + ": command " +
                         std::to_string(command) + ", " + std::to_string(length) + " payload bytes");
}

void CDevice::StartTransfer(uint32_t totalSteps)
{
    m_transferTotal = totalSteps;
    m_transferCount = 0;
}

// The product is formed in 64 bits, as count times 100 would overflow 32 bits from 42,949,673
// steps on. The division rounds down: the third of 8 steps gives 300 / 8 = 37.
uint32_t CDevice::CountTransferStep()
{
    ++m_transferCount;
    if (m_transferTotal == 0)
        return 0;
    return static_cast<uint32_t>(static_cast<uint64_t>(m_transferCount) * 100 / m_transferTotal);
}

void CDevice::SuspendKeepAlives(bool suspended)
{
    m_connection->SuspendKeepAlives(suspended);
}

// A null argument is ignored, which keeps m_connection non-null. Replacing the connection also
// replaces the mutex and the queue it holds, so nobody may hold the device lock at that time.
void CDevice::SetConnection(std::unique_ptr<CDeviceConnectionInterface> connection)
{
    if (connection)
        m_connection = std::move(connection);
}

void CDevice::Lock()
{
    m_connection->Lock();
}

void CDevice::Unlock()
{
    m_connection->Unlock();
}

CMacAddress CDevice::GetMac() const
{
    boost::lock_guard<boost::mutex> lock(m_identity->mutex);
    return m_identity->mac;
}

// The identity lock is released before the system model is told, so nothing else is called while
// that lock is held.
void CDevice::SetMac(const CMacAddress& mac)
{
    {
        boost::lock_guard<boost::mutex> lock(m_identity->mutex);
        m_identity->mac = mac;
    }
    CSystemModel::NoteMacChanged();
}

std::string CDevice::GetIpAddress() const
{
    boost::lock_guard<boost::mutex> lock(m_identity->mutex);
    return m_identity->ipAddress;
}

// The locks are taken in the fixed order, device mutex before identity lock. Code that already
// holds the identity lock must not call this.
void CDevice::SetIpAddress(const std::string& address)
{
    CScopedLock device(*this);
    boost::lock_guard<boost::mutex> lock(m_identity->mutex);
    m_identity->ipAddress = address;
}

bool CDevice::IsConnected() const
{
    return m_connection->IsConnected();
}

void CDevice::AttachFirmwareWindow(CMessageWindowInterface* window)
{
    CScopedLock lock(*this);
    m_firmwareWindow = window;
}

void CDevice::AttachProgressWindow(CMessageWindowInterface* window)
{
    CScopedLock lock(*this);
    m_progressWindow = window;
}

// The bridge handle counts by itself, so a device that has a handle but was never connected is
// still disconnected by DisconnectIfNeeded.
bool CDevice::HasTransport() const
{
    return m_usbHandle.load() != 0 || m_connection->HasTransport();
}

void CDevice::DisconnectIfNeeded()
{
    if (HasTransport())
        Disconnect();
}

// The leading :: selects the free function. Without it the name would resolve to this member,
// which would call itself without end.
void CDevice::DrawStatusLed(CGraphics& graphics, int state, const CRectangle& rect)
{
    ::DrawStatusLed(graphics, state, rect);
}

void CDevice::OnChannelMenuCommand(int, int) {}

bool CDevice::OnParameterMessage(const CMessage&)
{
    return false;
}

void CDevice::SyncToDevice(int) {}
void CDevice::SetPresetModified(bool) {}

// Without a core there is no system to mark, and the call does nothing beyond the thread check.
void CDevice::MarkSystemModified()
{
    AssertUiThread();
    if (m_core)
        m_core->SetModified(true);
}
