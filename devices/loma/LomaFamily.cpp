/*
 * Describes the family to the registry as one descriptor of plain values and factory lambdas.
 * Registering creates no device or panel; the lambdas do that when they are called, with the core
 * and identity they are given then.
 */
#include "devices/loma/LomaFamily.h"

#include "core/codec/FamilyIds.h"
#include "core/system/FamilyRegistry.h"
#include "devices/loma/LomaClipboardContents.h"
#include "devices/loma/LomaControlPanel.h"
#include "devices/loma/LomaDevice.h"

void RegisterLomaFamily(CFamilyRegistry& registry)
{
    SFamilyDescriptor family;
    family.deviceType = DeviceType::Loma;
    family.clipboardSlot = kLomaClipboardSlot;
    for (const wchar_t* line : {L"Loma", L"Ambra", L"Fenn", L"Cusk"})
        family.firmwareLines.push_back({line, EFirmwareHeader::BitReversed});
    family.createDevice = [](CCore& core, const SDeviceIdentity& identity) -> std::unique_ptr<CDevice> {
        return std::make_unique<CLomaDevice>(&core, identity.modelCode, identity.deviceId, identity.name,
                                             identity.mac);
    };
    family.createPanel = [](CCore& core, CDevice& device) -> std::unique_ptr<CControlPanelInterface> {
        auto* loma = dynamic_cast<CLomaDevice*>(&device);
        // The factory receives the base type, so a device of another family gets no panel instead
        // of a bad cast.
        if (!loma)
            return nullptr;
        auto panel = std::make_unique<CLomaControlPanel>(loma, &core);
        // The device owns its panel, so the panel never outlives it.
        panel->SetChannelMenuHandler([loma](int slot, int, int) { loma->ShowChannelContextMenu(slot); });
        return panel;
    };
    family.createClipboardContents = [] { return std::make_unique<CLomaClipboardContents>(); };
    // The descriptor is moved from here, so nothing may read it afterwards.
    registry.RegisterFamily(std::move(family));
}
