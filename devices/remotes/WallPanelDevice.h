#pragma once
// What both wall panels do alike between CDSPDevice and their families: the
// name frame, the information text, the firmware upload, the relay of the
// panel's events to the processors, the rack tile and the PIN gate.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "core/codec/ProtocolCommands.h"
#include "core/system/DSPDevice.h"
#include "devices/shared/TileRenderer.h"
#include "devices/shared/UpdateIcon.h"

class CImageResource;

class CWallPanelDevice : public CDSPDevice
{
public:
    static constexpr uint32_t kFirmwareStartTimeout = 1000;

    ~CWallPanelDevice() override;

    // The header of the shared renderer, 40 px at 96 DPI, and no meters.
    int DrawTile(CGraphics* graphics, const CRectangle& tile) override;
    int DrawTileChannelNames(CGraphics*, bool, const CPointValue&) override { return 0; }
    CRectangle DrawTileMeters(CGraphics*, const CRectangle&) override { return {}; }

    // Locked while the lock word's PIN bits are set; the PIN is then asked
    // whatever its flags say.
    bool IsLocked() override { return (GetLockWord() & LockWord::kPinMask) != 0; }
    void ShowControlPanel() override;
    // The file must be of the family's line: its name and its header.
    bool UpgradeFirmware(const CString& path) override;
    uint32_t GetFirmwareVersion() override { return GetInfoFirmwareVersion(); }
    // Of the panel's model, a known version below the newest file's.
    bool IsFirmwareUpdateAvailable() override;
    // Mutex held: to the end of the queue.
    void QueueMessage(std::unique_ptr<CMessage> message) override { QueueWallPanelMessage(std::move(message)); }

    // "IP", "MAC" and "Firmware Version" lines.
    std::string GetInfoText();

protected:
    CWallPanelDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name, const CMacAddress& mac,
                     int32_t panelModel, int logoId);

    // The family's line of firmware files and tile look.
    virtual CString FirmwareLine() const = 0;
    virtual const STileLook& TileLook() const = 0;
    // What the panel last reported of itself.
    virtual CMacAddress GetInfoMac() const = 0;
    // The tile's yellow lamp and warning while connected: a newer firmware.
    virtual bool NeedsAttention() { return IsFirmwareUpdateAvailable(); }
    // The PIN gate let the panel open, just before it shows.
    virtual void OnPanelOpening() {}
    virtual uint32_t GetInfoFirmwareVersion() const = 0;

    // I/O thread, mutex held: the frames both panels answer alike (the
    // firmware replies, the panel's events). True when it was one of them.
    bool OnWallPanelMessage(int32_t command, uint32_t length, const uint8_t* payload);
    // Mutex held: the name frame (113).
    void QueueName();
    // Mutex held: a frame failed its checks and was dropped; a load waiting
    // on it ends unfinished.
    void DropLoadFrame(int32_t command, uint32_t length);
    // I/O thread, mutex held: the information reply {model code, a word not
    // used, the record}. On the user-interface thread the record becomes the
    // device's field and its name the device's name.
    template <class Info, class Device>
    void OnInfoReply(uint32_t length, const uint8_t* payload, Info Device::*field);
    // Mutex held: a page or pane record as command 114 with the timeout and
    // in flight, unless it is more than limit bytes (logged instead).
    void QueueRecord(const std::vector<uint8_t>& payload, uint32_t limit, uint32_t slot, uint32_t timeout);

private:
    // Command 104's reply: model code, a word not used, then the record.
    static constexpr uint32_t kInfoReplyOffset = 8;
    // User-interface thread: the sidebar and the main panel show the name.
    void OnInfoApplied(const std::string& name);
    // The event as a processor will read it; one that fails goes to no one.
    void RelayPanelEvent(uint32_t length, const uint8_t* payload);

    int32_t m_panelModel;
    std::unique_ptr<CImageResource> m_logo;
    CUpdateIconHolder m_updateIcon;
};

template <class Info, class Device>
void CWallPanelDevice::OnInfoReply(uint32_t length, const uint8_t* payload, Info Device::*field)
{
    Info info;
    if (length < kInfoReplyOffset || !info.ReadImage(payload + kInfoReplyOffset, length - kInfoReplyOffset)) {
        DropLoadFrame(Command::DeviceInfo, length);
        return;
    }
    CountReply();
    PostHandOver([info, field](CDevice& device) {
        auto& panel = static_cast<Device&>(device);
        panel.*field = info;
        panel.OnInfoApplied(info.GetName());
    });
}
