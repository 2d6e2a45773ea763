/*
 * Describes this device family to the registry: its firmware line, its clipboard slot and how to
 * create its device, panel and clipboard contents. The factories capture nothing and get the core
 * and device as arguments, so they stay usable after this function returns.
 */
#include "devices/zepa/ZepaFamily.h"

#include "core/codec/FamilyIds.h"
#include "core/system/FamilyRegistry.h"
#include "devices/zepa/ZepaClipboardContents.h"
#include "devices/zepa/ZepaControlPanel.h"
#include "devices/zepa/ZepaDevice.h"

void RegisterZepaFamily(CFamilyRegistry& registry)
{
    SFamilyDescriptor family;
    family.deviceType = DeviceType::Zepa;
    family.clipboardSlot = kZepaClipboardSlot;
    // The same text as CZepaDevice::FirmwareLine returns; change both together.
    family.firmwareLines.push_back({L"Zepa1", EFirmwareHeader::BitReversed});
    family.createDevice = [](CCore& core, const SDeviceIdentity& identity) -> std::unique_ptr<CDevice> {
        return std::make_unique<CZepaDevice>(&core, identity.modelCode, identity.deviceId, identity.name,
                                             identity.mac);
    };
    family.createPanel = [](CCore& core, CDevice& device) -> std::unique_ptr<CControlPanelInterface> {
        auto* zepa = dynamic_cast<CZepaDevice*>(&device);
        // The panel needs a CZepaDevice reference, so a device of another class gives no panel.
        return zepa ? std::make_unique<CZepaControlPanel>(*zepa, &core) : nullptr;
    };
    family.createClipboardContents = [] { return std::make_unique<CZepaClipboardContents>(); };
    family.isWallPanel = true;
    family.wallPanelRefresh = EWallPanelRefresh::UpdateView;
    family.receivesGainBroadcasts = true;
    registry.RegisterFamily(std::move(family));
}
