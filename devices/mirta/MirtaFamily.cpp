/*
 * Describes the Mirta family to the registry, so that devices, panels and clipboard contents can
 * be made without naming their classes. RegisterMirtaFamily fills one descriptor with constants
 * and factory functions, then moves it into the registry. The factories run later, on the core and
 * device passed to them.
 */
#include "devices/mirta/MirtaFamily.h"

#include "core/codec/FamilyIds.h"
#include "core/system/FamilyRegistry.h"
#include "devices/mirta/MirtaClipboardContents.h"
#include "devices/mirta/MirtaControlPanel.h"
#include "devices/mirta/MirtaDevice.h"

void RegisterMirtaFamily(CFamilyRegistry& registry)
{
    SFamilyDescriptor family;
    family.deviceType = DeviceType::Mirta;
    family.clipboardSlot = kMirtaClipboardSlot;
    family.firmwareLines.push_back({CMirtaDevice::kFirmwareLine, EFirmwareHeader::BitReversed});
    family.createDevice = [](CCore& core, const SDeviceIdentity& identity) -> std::unique_ptr<CDevice> {
        return std::make_unique<CMirtaDevice>(&core, identity.modelCode, identity.deviceId, identity.name,
                                              identity.mac);
    };
    family.createPanel = [](CCore& core, CDevice& device) -> std::unique_ptr<CControlPanelInterface> {
        // The factory receives the base type, so a device of another family yields no panel
        // instead of a bad cast.
        auto* mirta = dynamic_cast<CMirtaDevice*>(&device);
        if (!mirta)
            return nullptr;
        auto panel = std::make_unique<CMirtaControlPanel>(mirta, &core);
        // The device owns its panel, so the panel never outlives it.
        panel->SetChannelMenuHandler([mirta](int channel, int, int) { mirta->ShowChannelContextMenu(channel); });
        return panel;
    };
    family.createClipboardContents = [] { return std::make_unique<CMirtaClipboardContents>(); };
    family.receivesRemoteFile = true;
    registry.RegisterFamily(std::move(family));
}
