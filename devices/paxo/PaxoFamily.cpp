#include "devices/paxo/PaxoFamily.h"

#include "core/codec/FamilyIds.h"
#include "core/system/FamilyRegistry.h"
#include "devices/paxo/PaxoControlPanel.h"
#include "devices/paxo/PaxoDevice.h"
#include "devices/proc4x8/SelvaClipboardContents.h"

void RegisterPaxoFamily(CFamilyRegistry& registry)
{
    SFamilyDescriptor family;
    family.deviceType = DeviceType::Paxo;
    family.clipboardSlot = kPaxoClipboardSlot;
    // The family's files carry their magic and version as stored.
    family.firmwareLines.push_back({L"Paxo", EFirmwareHeader::AsStored});
    family.createDevice = [](CCore& core, const SDeviceIdentity& identity) -> std::unique_ptr<CDevice> {
        return std::make_unique<CPaxoDevice>(&core, identity.modelCode, identity.deviceId, identity.name,
                                             identity.mac, identity.usbHandle);
    };
    family.createPanel = [](CCore& core, CDevice& device) -> std::unique_ptr<CControlPanelInterface> {
        auto* paxo = dynamic_cast<CPaxoDevice*>(&device);
        if (!paxo)
            return nullptr;
        auto panel = std::make_unique<CPaxoControlPanel>(paxo, &core);
        // The device owns its panel, so the panel never outlives it.
        panel->SetChannelMenuHandler([paxo](int channel, int, int) { paxo->ShowChannelContextMenu(channel); });
        return panel;
    };
    // Its copies are in the second generation's form.
    family.createClipboardContents = [] { return std::make_unique<CSelvaClipboardContents>(); };
    // First-generation presets are imported, so their copies need a clipboard too.
    family.extraClipboards.push_back({kKoraClipboardSlot, [] { return std::make_unique<CKoraClipboardContents>(); }});
    registry.RegisterFamily(std::move(family));
}
