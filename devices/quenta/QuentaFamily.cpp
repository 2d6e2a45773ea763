/*
 * Fills one descriptor with the identity of the Quenta family and the functions that build its
 * device, panel and clipboard contents, then moves it into the registry.
 */
#include "devices/quenta/QuentaFamily.h"

#include "core/codec/FamilyIds.h"
#include "core/system/FamilyRegistry.h"
#include "devices/quenta/QuentaClipboardContents.h"
#include "devices/quenta/QuentaDevice.h"
#include "devices/quenta/QuentaPanel.h"

void RegisterQuentaFamily(CFamilyRegistry& registry)
{
    SFamilyDescriptor family;
    family.deviceType = DeviceType::Quenta;
    family.clipboardSlot = kQuentaClipboardSlot;
    family.firmwareLines.push_back({L"Quenta", EFirmwareHeader::BitReversed});
    // The factories capture nothing, so they stay valid after this function returns. What they
    // need comes in as arguments.
    family.createDevice = [](CCore& core, const SDeviceIdentity& identity) -> std::unique_ptr<CDevice> {
        return std::make_unique<CQuentaDevice>(&core, identity.modelCode, identity.deviceId, identity.name,
                                               identity.mac);
    };
    family.createPanel = [](CCore& core, CDevice& device) -> std::unique_ptr<CControlPanelInterface> {
        // A device of another class gets no panel, since both the panel and its menu handler need
        // the Quenta type.
        auto* quenta = dynamic_cast<CQuentaDevice*>(&device);
        if (!quenta)
            return nullptr;
        auto panel = std::make_unique<CQuentaControlPanel>(quenta, &core);
        // The device owns its panel, so the panel never outlives it.
        panel->SetChannelMenuHandler([quenta](int output, int, int) { quenta->ShowChannelContextMenu(output); });
        return panel;
    };
    family.createClipboardContents = [] { return std::make_unique<CQuentaClipboardContents>(); };
    family.receivesRemoteFile = true;
    registry.RegisterFamily(std::move(family));
}
