/*
 * The part two families of wall panels share: it draws the tile, puts the PIN gate before the
 * control panel, starts firmware uploads and sorts the frames both panels answer alike. A received
 * command enters through OnWallPanelMessage, whose result tells the caller whether it still has to
 * handle the frame. Frames to the panel are built in QueueName and QueueRecord and leave through
 * QueueMessage. A frame that fails its checks is noted and goes no further.
 */
#include "devices/remotes/WallPanelDevice.h"

#include <boost/format.hpp>

#include "core/codec/ImageResource.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "devices/shared/DeviceNameFrame.h"
#include "devices/shared/InfoTextLines.h"
#include "devices/shared/PinGate.h"
#include "devices/shared/WallPanelRelay.h"

namespace {

constexpr uint32_t kNameTimeout = CMessage::kDefaultTimeout;

} // namespace

CWallPanelDevice::CWallPanelDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name,
                                   const CMacAddress& mac, int32_t panelModel, int logoId)
    : CDSPDevice(core, modelCode, deviceId, name, mac),
      m_panelModel(panelModel),
      m_logo(std::make_unique<CImageResource>(logoId))
{
}

// Defined here because the header only declares CImageResource, and deleting m_logo needs the
// complete type.
CWallPanelDevice::~CWallPanelDevice() = default;

int CWallPanelDevice::DrawTile(CGraphics* graphics, const CRectangle& tile)
{
    STileHeader header;
    header.modelCode = GetModelCode();
    header.name = GetName();
    header.connected = IsConnected();
    // A panel that is not connected is never asked, so a version left from an earlier reply cannot
    // light the lamp.
    header.updateAvailable = header.connected && NeedsAttention();
    header.brandImage = m_logo.get();
    header.warningImage = GetUpdateIcon();
    return DrawTileHeader(graphics, tile, TileLook(), header);
}

void CWallPanelDevice::ShowControlPanel()
{
    if (!PassPinGate(*this, GetLockWord(), ERestrictedLock::Asks))
        return;
    // Runs after the gate, so a refused PIN has no side effects, but before it is known whether
    // there is a panel to show.
    OnPanelOpening();
    CControlPanelInterface* panel = GetControlPanel();
    if (panel && GetCore())
        GetCore()->ShowPanel(panel);
}

bool CWallPanelDevice::UpgradeFirmware(const CString& path)
{
    return StartFirmwareUpload(path, FirmwareLine(), kFirmwareStartTimeout);
}

bool CWallPanelDevice::IsFirmwareUpdateAvailable()
{
    const uint32_t version = GetInfoFirmwareVersion();
    // Version 0 means none is known; without the test it would count as older than any newer file.
    return GetModelCode() == m_panelModel && version != 0 && GetCore() &&
           version < GetCore()->GetNewestFirmwareVersion(FirmwareLine());
}

std::string CWallPanelDevice::GetInfoText()
{
    return (boost::format("IP : %s\n") % GetIpAddress()).str() + InfoMacLine(GetInfoMac()) +
           InfoFirmwareLine(GetInfoFirmwareVersion());
}

bool CWallPanelDevice::OnWallPanelMessage(int32_t command, uint32_t length, const uint8_t* payload)
{
    switch (command) {
    case Command::FirmwareStart:
    case Command::FirmwareChunk:
        // The reply's status word.
        if (length >= 4)
            OnFirmwareUploadReply(command, payload);
        else
            NoteDroppedFrame(command, length);
        // True even for a dropped frame: the command was recognised, so the caller must not try it
        // again.
        return true;
    case Command::FirmwareFinished:
        OnFirmwareUploadReply(command, payload);
        return true;
    case Command::WallPanelRelay:
        RelayPanelEvent(length, payload);
        return true;
    default:
        return false;
    }
}

void CWallPanelDevice::QueueName()
{
    // The name is read at queueing time, so a rename has to be set before this call.
    QueueMessage(BuildDeviceNameMessage(GetName(), kNameTimeout));
}

void CWallPanelDevice::DropLoadFrame(int32_t command, uint32_t length)
{
    NoteDroppedFrame(command, length);
    FailLoading();
}

void CWallPanelDevice::OnInfoApplied(const std::string& name)
{
    // Set before the messages are posted, so that the refreshes they cause find the new name.
    SetName(name);
    if (CCore* core = GetCore()) {
        core->PostMainMessage(UWM_REFRESH_SIDEBAR, 0, 0);
        core->PostMainMessage(UWM_REFRESH_MAIN_PANEL, 0, 0);
    }
}

void CWallPanelDevice::QueueRecord(const std::vector<uint8_t>& payload, uint32_t limit, uint32_t slot,
                                   uint32_t timeout)
{
    if (payload.empty())
        return;
    // A record of exactly limit bytes still goes: with a limit of 1000, 1000 bytes are sent and
    // 1001 are logged. The log counts pages from 1, so slot 0 reads "Page 1".
    if (payload.size() > limit) {
        if (CCore* core = GetCore())
            core->WriteLog((boost::format("Page %d of device %d is %d bytes, more than a frame holds: not sent") %
                            (slot + 1) % GetId() % payload.size())
                               .str());
        return;
    }
    auto message = std::make_unique<CMessage>(-1, 0, Command::StorePreset, static_cast<uint32_t>(payload.size()),
                                              payload.data());
    message->SetTimeout(timeout);
    message->SetKeepQueued(true);
    QueueMessage(std::move(message));
}

void CWallPanelDevice::RelayPanelEvent(uint32_t length, const uint8_t* payload)
{
    // The panel's own frame starts at the payload; each processor is handed
    // it 4 bytes in, and reads it so.
    constexpr uint32_t kEventOffset = 4;
    if (!payload || length < kEventOffset || !DecodeWallPanelRelay(payload + kEventOffset, length)) {
        NoteDroppedFrame(Command::WallPanelRelay, length);
        return;
    }
    // The whole payload is passed on, its first 4 bytes included, as a copy that does not depend
    // on the receive buffer.
    if (CCore* core = GetCore())
        core->RelayWallPanelEvent(std::vector<uint8_t>(payload, payload + length));
}
