/*
 * Fills one descriptor with the wall panel's identifiers, traits and factory functions and moves
 * it into the registry, whose users can then create the device, its control panel and its
 * clipboard contents without naming the concrete classes.
 */
#include "devices/ivra/IvraFamily.h"

#include "core/codec/FamilyIds.h"
#include "core/system/FamilyRegistry.h"
#include "devices/ivra/IvraClipboardContents.h"
#include "devices/ivra/IvraControlPanel.h"
#include "devices/ivra/IvraDevice.h"

void RegisterIvraFamily(CFamilyRegistry& registry)
{
    SFamilyDescriptor family;
    family.deviceType = DeviceType::Ivra;
    family.clipboardSlot = kIvraClipboardSlot;
    family.firmwareLines.push_back({L"Ivra", EFirmwareHeader::BitReversed});
    family.createDevice = [](CCore& core, const SDeviceIdentity& identity) -> std::unique_ptr<CDevice> {
        return std::make_unique<CIvraDevice>(&core, identity.modelCode, identity.deviceId, identity.name,
                                             identity.mac);
    };
    family.createPanel = [](CCore& core, CDevice& device) -> std::unique_ptr<CControlPanelInterface> {
        // The factory receives the base type, so the cast is checked: a device of another class
        // gets no panel, a null pointer, instead of a wrongly typed reference.
        auto* ivra = dynamic_cast<CIvraDevice*>(&device);
        return ivra ? std::make_unique<CIvraControlPanel>(*ivra, &core) : nullptr;
    };
    family.createClipboardContents = [] { return std::make_unique<CIvraClipboardContents>(); };
    family.isWallPanel = true;
    family.wallPanelRefresh = EWallPanelRefresh::UpdateLockButton;
    family.receivesGainBroadcasts = true;
    registry.RegisterFamily(std::move(family));
}
