#pragma once
// A device family for tests: it keeps its values in a map, queues a message
// for every change it is asked to send while online, and records what the
// core asked of it. It connects at once, with or without a network, through
// a fake connection of its own.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/codec/DEQObj.h"
#include "core/codec/FilterObj.h"
#include "core/codec/GEQObj.h"
#include "core/system/ControlPanelInterface.h"
#include "core/system/DSPDevice.h"
#include "core/system/FamilyRegistry.h"
#include "core/codec/FamilyIds.h"
#include "tests/support/AddressKey.h"
#include "tests/support/HandOverProbe.h"

class CFakeDeviceConnection;
class CGraphics;

// The plain tile of the test families, so that the sidebar and the monitor
// show their devices: the name beside a lamp (green while connected) in the
// sidebar, and a meter tile of fixed width whose one bar shows the level
// (0 to 100). Sizes are px at 96 DPI; without graphics they only measure.
namespace plaintile {
constexpr int kHeight = 40;
constexpr int kMeterWidth = 120;
int DrawTile(CDevice& device, CGraphics* graphics, const CRectangle& tile, int height = kHeight);
int DrawMeterTile(CDevice& device, CGraphics* graphics, bool measureOnly, const CPointValue& topLeft, int level,
                  int width = kMeterWidth);
// The bar's rectangle inside a meter tile, which it returns.
CRectangle DrawMeters(CGraphics* graphics, const CRectangle& tile, int level);
} // namespace plaintile

class CTestDevice : public CDSPDevice
{
public:
    struct SSetCall {
        CParameterValue value;
        bool send;
        bool messageFlag;
    };

    CTestDevice(CCore* core, int32_t modelCode, int32_t deviceId, const std::string& name = "Device",
                const CMacAddress& mac = CMacAddress());
    ~CTestDevice() override;

    // The test family standing in for the family of one device type: its
    // clipboard slot, firmware lines and traits are those that family
    // registers, it makes no panel and no clipboard contents, and each device
    // it builds answers that type and is handed to `made` first.
    static SFamilyDescriptor Descriptor(int type, std::function<void(CTestDevice&)> made = {});
    static void Register(CFamilyRegistry& registry, int type, std::function<void(CTestDevice&)> made = {});

    // Stores a value as the device's current one, recording nothing.
    void Store(const CParameterValue& value);
    // The queue as the transport would send it.
    std::vector<const CMessage*> Queue();

    // Real processing objects behind objects 3, 6 and 11 of a channel, made
    // when first asked for: from then on values of their addresses are the
    // object's, applied and read back by its own rules.
    CFilterObj& FilterBand(int32_t channel, int32_t band);
    CDEQObj& DynamicEqBand(int32_t channel, int32_t band);
    CGEQObj& GraphicEq(int32_t channel);

    // What the family answers; the type is its model code's unless set.
    int deviceType = DeviceType::None;
    int numInputs = 4;
    int numChannels = 12;
    int linkBehaviour = LinkBehaviour::Linked;
    uint32_t lockWord = 0; // locked while its PIN bits are set
    uint32_t accessBits = 0;
    uint32_t repliesToAwait = 0; // what SyncToDevice (0) sets up
    bool remoteItemsValid = true;
    // The information reply's payload bytes 4 to 7 become the lock word.
    bool lockWordFromReply = false;
    std::set<AddressKey> disabled;
    std::set<AddressKey> hidden;
    std::set<AddressKey> locked;
    std::optional<std::vector<uint8_t>> snapshotBytes; // none: no blob
    std::unique_ptr<CControlPanelInterface> panel;

    // What the core asked (set calls only while recording).
    bool recording = true;
    std::vector<SSetCall> setCalls;
    std::vector<int32_t> deviceMessages;
    std::vector<uint32_t> deviceMessageLengths;
    std::vector<std::vector<uint8_t>> appliedBlobs;
    std::vector<std::pair<int32_t, CMacAddress>> assignedMacs;
    // The calls into the device's settings made without the device mutex
    // held by the calling thread, by name.
    std::vector<std::string> unlockedCalls;
    // When set, every device-level frame is handed over as well: the apply
    // notes its command there.
    std::shared_ptr<SHandOverProbe> handOvers;
    struct SRemoteItemModel {
        int32_t deviceId;
        CMacAddress mac;
        int32_t modelCode;
    };
    std::vector<SRemoteItemModel> remoteItemModels;
    // Connections asked for, with their direction; guarded by the device mutex.
    std::vector<int> connectDirections;
    int disconnectCalls = 0;
    // When set: "connect <id>", "disconnect <id>" and "delete <id>", in the
    // order they happen, shared by the devices of a test.
    std::vector<std::string>* events = nullptr;

    // Connected as the transport would leave it, or neither connected nor
    // holding a transport.
    void SetConnected(bool connected);
    std::vector<int> ConnectDirections();
    int remoteFileUploads = 0;
    std::vector<int> storedPresets;

    bool Serialize(CXPArchive& ar) override;
    void PasteDevice(CDevice* source, uint32_t flags) override;
    void PasteChannel(CDevice* source, int sourceChannel, int targetChannel, uint32_t flags) override;
    std::unique_ptr<CSnapshotBlob> CreateSnapshotBlob() override;
    void ApplySnapshotBlob(const CSnapshotBlob& blob) override;
    void OnDeviceMessage(int32_t command, uint32_t length, const uint8_t* payload) override;
    int GetNumChannels() override { return numChannels; }
    int GetChannelCapacity() override { return numChannels; }
    int GetNumInputs() override { return numInputs; }
    int GetNumOutputs() override { return numChannels - numInputs; }
    // The test's own panel, else the one the family's descriptor made.
    CControlPanelInterface* GetControlPanel() override { return panel ? panel.get() : CDSPDevice::GetControlPanel(); }
    CControlPanelInterface* GetBuiltControlPanel() override
    {
        return panel ? panel.get() : CDSPDevice::GetBuiltControlPanel();
    }
    // The plain tile, of these sizes (px at 96 DPI; a meter width of 0: no
    // meter tile), counting the calls.
    int tileHeight = plaintile::kHeight;
    int meterTileWidth = plaintile::kMeterWidth;
    int meterLevel = 0;
    int tileDraws = 0;
    int meterTileDraws = 0;
    int meterDraws = 0;
    int tileMeasures = 0;
    int DrawTile(CGraphics* graphics, const CRectangle& tile) override
    {
        tileDraws += graphics ? 1 : 0;
        return plaintile::DrawTile(*this, graphics, tile, tileHeight);
    }
    int DrawTileChannelNames(CGraphics* graphics, bool measureOnly, const CPointValue& topLeft) override
    {
        meterTileDraws += graphics && !measureOnly ? 1 : 0;
        tileMeasures += graphics ? 0 : 1;
        return plaintile::DrawMeterTile(*this, graphics, measureOnly, topLeft, meterLevel, meterTileWidth);
    }
    CRectangle DrawTileMeters(CGraphics* graphics, const CRectangle& tile) override
    {
        ++meterDraws;
        return plaintile::DrawMeters(graphics, tile, meterLevel);
    }
    void SetParameterValue(const CParameterValue& value, bool send, bool messageFlag) override;
    CParameterValue GetParameterValue(const CParameterAddress& address) override;
    bool IsParameterEnabled(const CParameterAddress& address) override;
    bool IsParameterHidden(const CParameterAddress& address) override;
    bool IsParameterLocked(const CParameterAddress& address) override;
    bool IsLocked() override { return (lockWord & LockWord::kPinMask) != 0; }
    int GetDeviceType() override { return deviceType; }
    int GetLinkBehaviour(const CParameterValue&) override { return linkBehaviour; }
    void SyncToDevice(int direction) override;
    // Connects at once, as a device on the USB bridge does.
    void Connect(int direction) override;
    void Disconnect() override;
    void AssignDeviceMac(int32_t deviceId, const CMacAddress& mac) override { assignedMacs.emplace_back(deviceId, mac); }
    bool AreRemoteItemsValid() override { return remoteItemsValid; }
    void UploadRemoteFile() override { ++remoteFileUploads; }
    void StorePreset(int slot) override { storedPresets.push_back(slot); }
    int GetPresetSlotCount() override { return presetSlots; }
    uint32_t GetFirmwareVersion() override { return firmwareVersion; }
    int showControlPanelCalls = 0;
    void ShowControlPanel() override { ++showControlPanelCalls; }
    bool firmwareUpdateAvailable = false;
    bool IsFirmwareUpdateAvailable() override { return firmwareUpdateAvailable; }
    // Records the path and answers upgradeStarts.
    bool UpgradeFirmware(const CString& path) override
    {
        upgradePaths.push_back(path);
        return upgradeStarts;
    }
    // Answers editedMask when set; counts the calls.
    bool EditControlPanelPermissions(uint32_t& mask) override
    {
        permissionMasksShown.push_back(mask);
        if (!editedMask)
            return false;
        mask = *editedMask;
        return true;
    }
    // The windows the dialogs attached, as the family's handlers reach them.
    CMessageWindowInterface* FirmwareWindow() const { return GetFirmwareWindow(); }
    CMessageWindowInterface* ProgressWindow() const { return GetProgressWindow(); }
    int presetSlots = 30;
    uint32_t firmwareVersion = 0;
    bool upgradeStarts = true;
    std::vector<CString> upgradePaths;
    std::optional<uint32_t> editedMask;
    std::vector<uint32_t> permissionMasksShown;
    void SetRemoteItemDeviceModel(int32_t deviceId, const CMacAddress& mac, int32_t modelCode) override
    {
        remoteItemModels.push_back({deviceId, mac, modelCode});
    }
    // The copies asked of this device, source first: channels -1 for a
    // whole device.
    struct SPaste {
        CDevice* source;
        int sourceChannel;
        int targetChannel;
        uint32_t flags;
        bool operator==(const SPaste&) const = default;
    };
    std::vector<SPaste> pastes;
    // Called with the member list as it stands when the copy runs.
    std::function<void()> onPaste;
    // Called after each value is stored, as a family's own write could act.
    std::function<void(const CParameterValue&)> onSet;

protected:
    uint32_t GetLockWord() const override { return lockWord; }
    uint32_t GetAccessBits() const override { return accessBits; }

private:
    void Record(const std::string& what);
    void NoteLock(const char* call);
    CProcObj* ObjectAt(const CParameterAddress& address);

    std::map<AddressKey, CParameterValue> m_values;
    std::map<std::pair<int32_t, int32_t>, CFilterObj> m_filterBands;
    std::map<std::pair<int32_t, int32_t>, CDEQObj> m_dynamicEqBands;
    std::map<int32_t, CGEQObj> m_graphicEqs;
    CFakeDeviceConnection* m_connection; // owned by the device
};
