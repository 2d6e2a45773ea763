#include "devices/kora/KoraFamily.h"

#include "core/codec/FamilyIds.h"
#include "core/system/FamilyRegistry.h"
#include "devices/kora/KoraControlPanel.h"
#include "devices/kora/KoraDevice.h"
#include "devices/proc4x8/SelvaClipboardContents.h"

namespace {

// The linking manager's boxes for a channel group led by one of its
// channels: input gains, compressors, filters, delays and DEQ; output gains,
// limiters, filters, delays and DEQ.
constexpr SLinkFlagBoxes kLinkFlagBoxes{0x007C, 0x1F00};

} // namespace

void RegisterKoraFamily(CFamilyRegistry& registry)
{
    SFamilyDescriptor family;
    family.deviceType = DeviceType::Kora;
    // Its own slot: the second generation's extra clipboard there steps aside.
    family.clipboardSlot = kKoraClipboardSlot;
    family.firmwareLines.push_back({L"Kora", EFirmwareHeader::BitReversed});
    family.createDevice = [](CCore& core, const SDeviceIdentity& identity) -> std::unique_ptr<CDevice> {
        return std::make_unique<CKoraDevice>(&core, identity.modelCode, identity.deviceId, identity.name,
                                             identity.mac, identity.usbHandle);
    };
    family.createPanel = [](CCore& core, CDevice& device) -> std::unique_ptr<CControlPanelInterface> {
        auto* kora = dynamic_cast<CKoraDevice*>(&device);
        if (!kora)
            return nullptr;
        auto panel = std::make_unique<CKoraControlPanel>(kora, &core);
        // The device owns its panel, so the panel never outlives it.
        panel->SetChannelMenuHandler([kora](int channel, int, int) { kora->ShowChannelContextMenu(channel); });
        return panel;
    };
    family.createClipboardContents = [] { return std::make_unique<CKoraClipboardContents>(); };
    family.linkFlagBoxes = kLinkFlagBoxes;
    registry.RegisterFamily(std::move(family));
}
