/*
 * Keeps two fixed tables, panel factories by enum value and family descriptors by device type less
 * one, and builds objects from them on request. Registration fills the tables; the lookups and the
 * Create methods only read them, and answer null where a place is empty. A device is made by going
 * from model code to device type to descriptor, and then to that family's own factory.
 */
#include "core/system/FamilyRegistry.h"

#include <utility>

#include "core/system/Device.h"
#include "core/system/ModelCodes.h"

void CFamilyRegistry::RegisterSystemPanel(ESystemPanel panel, PanelFactory factory)
{
    const int i = static_cast<int>(panel);
    if (i >= 0 && i < kSystemPanelCount)
        m_panels[static_cast<size_t>(i)] = std::move(factory);
}

bool CFamilyRegistry::RegisterFamily(SFamilyDescriptor descriptor)
{
    // Copied out first, because the move below takes the descriptor's contents. Type 8 goes to
    // index 7, the last place.
    const int type = descriptor.deviceType;
    if (type < 1 || type > kDeviceFamilyCount)
        return false;
    m_families[static_cast<size_t>(type - 1)] = std::move(descriptor);
    return true;
}

const SFamilyDescriptor* CFamilyRegistry::FindFamily(int deviceType) const
{
    if (deviceType < 1 || deviceType > kDeviceFamilyCount)
        return nullptr;
    const std::optional<SFamilyDescriptor>& family = m_families[static_cast<size_t>(deviceType - 1)];
    // Points into the table itself, so registering the same type again changes what the caller
    // sees through it.
    return family ? &*family : nullptr;
}

const SFamilyDescriptor* CFamilyRegistry::FindFamilyOfModel(int32_t modelCode) const
{
    return FindFamily(DeviceTypeOfModel(modelCode));
}

std::unique_ptr<CControlPanelInterface> CFamilyRegistry::CreateSystemPanel(ESystemPanel panel, CCore& core) const
{
    const int i = static_cast<int>(panel);
    // Calling an empty std::function throws, so a panel nobody registered has to be caught here.
    if (i < 0 || i >= kSystemPanelCount || !m_panels[static_cast<size_t>(i)])
        return nullptr;
    return m_panels[static_cast<size_t>(i)](core);
}

std::unique_ptr<CClipboardContents> CFamilyRegistry::CreateClipboardContents(int slot) const
{
    if (slot < 0 || slot >= kFamilyClipboardCount)
        return nullptr;
    for (const std::optional<SFamilyDescriptor>& family : m_families) {
        if (family && family->clipboardSlot == slot && family->createClipboardContents)
            return family->createClipboardContents();
    }
    // Extras count only after the whole first pass has failed: an extra from type 1 still loses to
    // a maker of type 8 whose own slot this is.
    for (const std::optional<SFamilyDescriptor>& family : m_families) {
        if (!family)
            continue;
        for (const SFamilyDescriptor::SExtraClipboard& extra : family->extraClipboards) {
            if (extra.slot == slot && extra.create)
                return extra.create();
        }
    }
    return nullptr;
}

bool CFamilyRegistry::CanCreateDevice(int32_t modelCode) const
{
    const SFamilyDescriptor* family = FindFamilyOfModel(modelCode);
    return family && family->createDevice;
}

std::unique_ptr<CDevice> CFamilyRegistry::CreateDevice(CCore& core, const SDeviceIdentity& identity) const
{
    if (!CanCreateDevice(identity.modelCode))
        return nullptr;
    const SFamilyDescriptor& family = *FindFamilyOfModel(identity.modelCode);
    // The factory may itself give null. The device receives its own copy of the panel factory, but
    // holds the core by reference, so the core must still exist when the panel is built.
    std::unique_ptr<CDevice> device = family.createDevice(core, identity);
    // Built when first asked for: most panels of a large system are never opened.
    if (device && family.createPanel)
        device->SetControlPanelFactory(
            [&core, create = family.createPanel](CDevice& built) { return create(core, built); });
    return device;
}

std::vector<SFirmwareLine> CFamilyRegistry::GetFirmwareLines() const
{
    std::vector<SFirmwareLine> lines;
    for (const std::optional<SFamilyDescriptor>& family : m_families) {
        if (family)
            lines.insert(lines.end(), family->firmwareLines.begin(), family->firmwareLines.end());
    }
    return lines;
}

CFamilyRegistry& GetFamilyRegistry()
{
    static CFamilyRegistry registry;
    return registry;
}
