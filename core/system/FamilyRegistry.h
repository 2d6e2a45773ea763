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
#include <optional>
#include <vector>

#include "core/system/ControlPanelInterface.h"
#include "core/system/FamilyDescriptor.h"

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

class CFamilyRegistry
{
public:
    using PanelFactory = std::function<std::unique_ptr<CControlPanelInterface>(CCore& core)>;

    // A later registration replaces an earlier one.
    void RegisterSystemPanel(ESystemPanel panel, PanelFactory factory);
    // Under the family's device type, replacing an earlier one of that type;
    // the model codes it answers for come from the model table (ModelCodes.h).
    // False, and nothing kept, for a device type outside 1 to
    // kDeviceFamilyCount.
    bool RegisterFamily(SFamilyDescriptor descriptor);

    // Null when nothing is registered for it.
    const SFamilyDescriptor* FindFamily(int deviceType) const;
    const SFamilyDescriptor* FindFamilyOfModel(int32_t modelCode) const;

    // Null when no factory was registered for it.
    std::unique_ptr<CControlPanelInterface> CreateSystemPanel(ESystemPanel panel, CCore& core) const;
    // From the first family, by device type, of the slot that makes any.
    std::unique_ptr<CClipboardContents> CreateClipboardContents(int slot) const;
    // A device of the model code's family, holding the panel the family makes
    // for it. Null for a model code outside the model table and for a family
    // that has not registered a constructor.
    std::unique_ptr<CDevice> CreateDevice(CCore& core, const SDeviceIdentity& identity) const;
    // Whether CreateDevice would ask a family for this model code.
    bool CanCreateDevice(int32_t modelCode) const;
    // Every family's product lines, by device type.
    std::vector<SFirmwareLine> GetFirmwareLines() const;

private:
    std::array<PanelFactory, kSystemPanelCount> m_panels;
    std::array<std::optional<SFamilyDescriptor>, kDeviceFamilyCount> m_families;
};

// The program's registry, which the core uses unless given another.
CFamilyRegistry& GetFamilyRegistry();
