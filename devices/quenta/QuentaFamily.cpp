#include "devices/quenta/QuentaFamily.h"

#include "core/codec/FamilyIds.h"
#include "core/system/FamilyRegistry.h"
#include "devices/quenta/QuentaClipboardContents.h"
#include "devices/quenta/QuentaDevice.h"

void RegisterQuentaFamily(CFamilyRegistry& registry)
{
    SFamilyDescriptor family;
    family.deviceType = DeviceType::Quenta;
    family.clipboardSlot = kQuentaClipboardSlot;
    family.firmwareLines.push_back({L"Quenta", EFirmwareHeader::BitReversed});
    family.createDevice = [](CCore& core, const SDeviceIdentity& identity) -> std::unique_ptr<CDevice> {
        return std::make_unique<CQuentaDevice>(&core, identity.modelCode, identity.deviceId, identity.name,
                                               identity.mac);
    };
    family.createClipboardContents = [] { return std::make_unique<CQuentaClipboardContents>(); };
    family.receivesRemoteFile = true;
    registry.RegisterFamily(std::move(family));
}
