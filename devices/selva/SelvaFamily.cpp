#include "devices/selva/SelvaFamily.h"

#include "core/codec/FamilyIds.h"
#include "core/system/FamilyRegistry.h"
#include "devices/proc4x8/SelvaClipboardContents.h"
#include "devices/selva/SelvaControlPanel.h"
#include "devices/selva/SelvaDevice.h"

namespace {

// The linking manager's boxes for a channel group led by one of its channels.
constexpr SLinkFlagBoxes kLinkFlagBoxes{0x207C, 0x0F00};

} // namespace

void RegisterSelvaFamily(CFamilyRegistry& registry)
{
    SFamilyDescriptor family;
    family.deviceType = DeviceType::Selva;
    family.clipboardSlot = kSelvaClipboardSlot;
    family.firmwareLines.push_back({L"Selva", EFirmwareHeader::BitReversed});
    family.createDevice = [](CCore& core, const SDeviceIdentity& identity) -> std::unique_ptr<CDevice> {
        return std::make_unique<CSelvaDevice>(&core, identity.modelCode, identity.deviceId, identity.name,
                                              identity.mac, identity.usbHandle, identity.forLoading);
    };
    family.createPanel = [](CCore& core, CDevice& device) -> std::unique_ptr<CControlPanelInterface> {
        auto* selva = dynamic_cast<CSelvaDevice*>(&device);
        if (!selva)
            return nullptr;
        auto panel = std::make_unique<CSelvaControlPanel>(selva, &core);
        // The device owns its panel, so the panel never outlives it.
        panel->SetChannelMenuHandler([selva](int channel, int, int) { selva->ShowChannelContextMenu(channel); });
        return panel;
    };
    family.createClipboardContents = [] { return std::make_unique<CSelvaClipboardContents>(); };
    // First-generation presets are imported, so their copies need a clipboard too.
    family.extraClipboards.push_back({kKoraClipboardSlot, [] { return std::make_unique<CKoraClipboardContents>(); }});
    family.linkFlagBoxes = kLinkFlagBoxes;
    registry.RegisterFamily(std::move(family));
}
