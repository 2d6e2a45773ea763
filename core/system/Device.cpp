#include "core/system/Device.h"

#include <algorithm>
#include <utility>

#include <boost/thread/lock_guard.hpp>

#include "core/system/Core.h"
#include "core/system/ExceptionLog.h"
#include "core/transport/DeviceLink.h"
#include "core/system/MainWindowMessages.h"
#include "core/system/SnapshotBlob.h"
#include "core/codec/StatusLed.h"
#include "core/codec/VersionedRecord.h"

CDevice::CDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac)
    : m_core(core), m_name(name), m_mac(mac), m_modelCode(modelCode), m_deviceId(deviceId),
      m_lastReceiveTime(boost::posix_time::microsec_clock::universal_time()),
      m_lastIdleTickTime(m_lastReceiveTime)
{
    m_link = std::make_unique<SLink>();
}

CDevice::~CDevice()
{
    // Normally disconnected already; whatever is left closes quietly, and
    // handlers still queued find the gate moved on.
    boost::lock_guard<boost::recursive_mutex> lock(m_gate->mutex);
    EndConnection();
}

void CDevice::ObjectNotify(int) {}

bool CDevice::ObjectQuery()
{
    return false;
}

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

CControlPanelInterface* CDevice::GetControlPanel()
{
    return m_controlPanel.get();
}

void CDevice::SetControlPanel(std::unique_ptr<CControlPanelInterface> panel)
{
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

void CDevice::CountReply()
{
    ++m_receivedReplies;
    if (m_receivedReplies == m_expectedReplies) {
        m_loading = false;
        if (m_core)
            m_core->PostMainMessage(UWM_DEVICE_LOAD_COMPLETE, 0, 0);
    }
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
void CDevice::StoreCurrentPreset() {}
void CDevice::DeletePreset() {}
void CDevice::SwitchSampleRate() {}
void CDevice::ResetToDefaults() {}
void CDevice::SetBusy() {}

void CDevice::RemoveReplaceable(const CMessage& message)
{
    std::erase_if(m_queue, [&](const std::unique_ptr<CMessage>& queued) {
        return !queued->IsKeepQueued() && queued->HasSameHeader(message);
    });
}

void CDevice::QueueMessage(std::unique_ptr<CMessage> message)
{
    if (!message)
        return;
    RemoveReplaceable(*message);
    if (m_queue.empty())
        m_queue.push_back(std::move(message));
    else
        m_queue.insert(m_queue.begin() + 1, std::move(message));
}

CMacAddress CDevice::GetMac() const
{
    boost::lock_guard<boost::mutex> lock(m_identityMutex);
    return m_mac;
}

void CDevice::SetMac(const CMacAddress& mac)
{
    boost::lock_guard<boost::mutex> lock(m_identityMutex);
    m_mac = mac;
}

std::string CDevice::GetIpAddress() const
{
    boost::lock_guard<boost::mutex> lock(m_identityMutex);
    return m_ipAddress;
}

void CDevice::SetIpAddress(const std::string& address)
{
    CScopedLock device(*this);
    boost::lock_guard<boost::mutex> lock(m_identityMutex);
    m_ipAddress = address;
}

bool CDevice::HasTransport() const
{
    if (IsConnected() || m_usbHandle.load() != 0)
        return true;
    boost::lock_guard<boost::recursive_mutex> lock(m_gate->mutex);
    return m_ioContext != nullptr;
}

void CDevice::DisconnectIfNeeded()
{
    if (HasTransport())
        Disconnect();
}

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
