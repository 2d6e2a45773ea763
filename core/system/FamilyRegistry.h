#pragma once
// Where the system panels and the device families make themselves known to
// the core. Nothing registers itself behind the program's back: the shell's
// start-up calls each family's registration function before the core is
// built, and a test fills a registry of its own. A missing entry gives no
// object; the core copes with that.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "core/system/ClipboardContents.h"
#include "core/system/ControlPanelInterface.h"
#include "core/codec/MacAddress.h"
#include "platform/UsbBridgeTypes.h"

class CCore;
class CDevice;

// The core's system panels, in the order it builds them.
enum class ESystemPanel : int {
    Layout,
    SystemMonitor,
    Linking,
    Snapshots,
    RemoteFileConfig,
    Toolbar,
    Sidebar,
};
constexpr int kSystemPanelCount = 7;

// The families' clipboards, in the core's order.
enum class EFamilyClipboard : int {
    Kora,
    Selva,
    Mirta,
    Paxo,
    Quenta,
    Zepa,
    Ivra,
    Loma,
};
constexpr int kFamilyClipboardCount = 8;

// What a family's constructor is given for a new device. The families that
// cannot be reached over the USB bridge ignore the handle.
struct SDeviceIdentity {
    int32_t modelCode = 0;
    int32_t deviceId = 0;
    std::string name;
    CMacAddress mac;
    CP213xHandle usbHandle = 0;
};

// The device families by their device type (DeviceType), 1 to 8.
constexpr int kDeviceFamilyCount = 8;

class CFamilyRegistry
{
public:
    using PanelFactory = std::function<std::unique_ptr<CControlPanelInterface>(CCore& core)>;
    using ClipboardFactory = std::function<std::unique_ptr<CClipboardContents>()>;
    // Builds a device of the family: not yet in the system, not connected.
    using DeviceFactory = std::function<std::unique_ptr<CDevice>(CCore& core, const SDeviceIdentity& identity)>;

    // A later registration replaces an earlier one.
    void RegisterSystemPanel(ESystemPanel panel, PanelFactory factory);
    void RegisterClipboard(EFamilyClipboard family, ClipboardFactory factory);
    // Each family registers its constructor under its own device type; the
    // model codes it answers for come from the factory table (ModelCodes.h).
    void RegisterDeviceFamily(int deviceType, DeviceFactory factory);

    // Null when nothing is registered for it.
    std::unique_ptr<CControlPanelInterface> CreateSystemPanel(ESystemPanel panel, CCore& core) const;
    std::unique_ptr<CClipboardContents> CreateClipboardContents(EFamilyClipboard family) const;
    // Null for a model code outside the factory table and for a family that
    // has not registered.
    std::unique_ptr<CDevice> CreateDevice(CCore& core, const SDeviceIdentity& identity) const;
    // Whether CreateDevice would ask a family for this model code.
    bool CanCreateDevice(int32_t modelCode) const;

private:
    std::array<PanelFactory, kSystemPanelCount> m_panels;
    std::array<ClipboardFactory, kFamilyClipboardCount> m_clipboards;
    std::array<DeviceFactory, kDeviceFamilyCount> m_devices;
};

// The program's registry, which the core uses unless given another.
CFamilyRegistry& GetFamilyRegistry();
