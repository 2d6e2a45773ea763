#pragma once
// What a device family tells the core about itself, registered once
// (CFamilyRegistry::RegisterFamily). The core asks these of a device's family
// wherever families differ, so that it never names one.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/codec/MacAddress.h"
#include "core/system/ClipboardContents.h"
#include "core/system/ControlPanelInterface.h"
#include "core/system/FirmwareRecords.h"
#include "platform/UsbBridgeTypes.h"

class CCore;
class CDevice;

// What a family's constructor is given for a new device. The families that
// cannot be reached over the USB bridge ignore the handle.
struct SDeviceIdentity {
    int32_t modelCode = 0;
    int32_t deviceId = 0;
    std::string name;
    CMacAddress mac;
    CP213xHandle usbHandle = 0;
    // Made to read a system file into: a family may leave unbuilt what the
    // device's Serialize reads over, as long as that read builds it.
    bool forLoading = false;
};

// The device types a family may register, 1 to 8 (what GetDeviceType answers).
constexpr int kDeviceFamilyCount = 8;
// The core's copy-and-paste clipboards, by slot; families that share a
// clipboard name the same slot.
constexpr int kFamilyClipboardCount = 8;
constexpr int kNoClipboard = -1;

// The linking manager's flag boxes that a channel group offers when its first
// member is a channel of the family, by the side of that channel. None: 0.
struct SLinkFlagBoxes {
    uint32_t inputBits = 0;
    uint32_t outputBits = 0;
};

// What the core calls on a wall panel's open control panel when the
// system's devices change.
enum class EWallPanelRefresh {
    UpdateView,
    UpdateLockButton,
};

struct SFamilyDescriptor {
    // Builds a device of the family: not yet in the system, not connected.
    using DeviceFactory = std::function<std::unique_ptr<CDevice>(CCore& core, const SDeviceIdentity& identity)>;
    // The control panel of a device the family's constructor built, made on
    // the user-interface thread the first time the device's panel is asked
    // for (CDevice::GetControlPanel).
    using PanelFactory = std::function<std::unique_ptr<CControlPanelInterface>(CCore& core, CDevice& device)>;
    using ClipboardFactory = std::function<std::unique_ptr<CClipboardContents>()>;

    int deviceType = 0;
    int clipboardSlot = kNoClipboard;
    // The product lines whose newest firmware files the core keeps.
    std::vector<SFirmwareLine> firmwareLines;
    DeviceFactory createDevice;
    PanelFactory createPanel;                 // none: the device has no panel
    ClipboardFactory createClipboardContents; // none: another family of the slot makes them
    // Clipboards of other slots this family also fills, for copies it takes
    // in another family's form (the first-generation settings it imports),
    // used while no family of that slot makes its own.
    struct SExtraClipboard {
        int slot = kNoClipboard;
        ClipboardFactory create;
    };
    std::vector<SExtraClipboard> extraClipboards;

    // A wall remote panel: its entries take the MACs of matched devices and
    // its open panel is refreshed as devices change.
    bool isWallPanel = false;
    EWallPanelRefresh wallPanelRefresh = EWallPanelRefresh::UpdateView;
    // Can take the core's remote control file, once its MAC is known.
    bool receivesRemoteFile = false;
    // Takes the processors' gain reports (command 136) that the core relays.
    bool receivesGainBroadcasts = false;
    SLinkFlagBoxes linkFlagBoxes;
};
