#include "core/system/FamilyRegistry.h"

#include <utility>

#include "core/system/Device.h"
#include "core/system/ModelCodes.h"

namespace {

template <class Enum>
bool InRange(Enum value, int count)
{
    const int i = static_cast<int>(value);
    return i >= 0 && i < count;
}

} // namespace

void CFamilyRegistry::RegisterSystemPanel(ESystemPanel panel, PanelFactory factory)
{
    if (InRange(panel, kSystemPanelCount))
        m_panels[static_cast<int>(panel)] = std::move(factory);
}

void CFamilyRegistry::RegisterClipboard(EFamilyClipboard family, ClipboardFactory factory)
{
    if (InRange(family, kFamilyClipboardCount))
        m_clipboards[static_cast<int>(family)] = std::move(factory);
}

void CFamilyRegistry::RegisterDeviceFamily(int deviceType, DeviceFactory factory)
{
    if (deviceType >= 1 && deviceType <= kDeviceFamilyCount)
        m_devices[static_cast<size_t>(deviceType - 1)] = std::move(factory);
}

std::unique_ptr<CControlPanelInterface> CFamilyRegistry::CreateSystemPanel(ESystemPanel panel, CCore& core) const
{
    if (!InRange(panel, kSystemPanelCount) || !m_panels[static_cast<int>(panel)])
        return nullptr;
    return m_panels[static_cast<int>(panel)](core);
}

std::unique_ptr<CClipboardContents> CFamilyRegistry::CreateClipboardContents(EFamilyClipboard family) const
{
    if (!InRange(family, kFamilyClipboardCount) || !m_clipboards[static_cast<int>(family)])
        return nullptr;
    return m_clipboards[static_cast<int>(family)]();
}

bool CFamilyRegistry::CanCreateDevice(int32_t modelCode) const
{
    const int type = DeviceTypeOfModel(modelCode);
    return type >= 1 && type <= kDeviceFamilyCount && m_devices[static_cast<size_t>(type - 1)];
}

std::unique_ptr<CDevice> CFamilyRegistry::CreateDevice(CCore& core, const SDeviceIdentity& identity) const
{
    if (!CanCreateDevice(identity.modelCode))
        return nullptr;
    return m_devices[static_cast<size_t>(DeviceTypeOfModel(identity.modelCode) - 1)](core, identity);
}

CFamilyRegistry& GetFamilyRegistry()
{
    static CFamilyRegistry registry;
    return registry;
}
