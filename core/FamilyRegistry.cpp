/*
 * Keeps one factory per system panel and per family clipboard, in arrays indexed by the enum
 * value. Registration fills a slot; creation calls the slot's factory and hands the new object
 * over to the caller.
 */
#include "core/FamilyRegistry.h"

#include <utility>

namespace {

template <class Enum>
bool InRange(Enum value, int count)
{
    // A cast can put any int into an enum, so the value is tested before it serves as an array
    // index.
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

std::unique_ptr<CControlPanelInterface> CFamilyRegistry::CreateSystemPanel(ESystemPanel panel, CCore& core) const
{
    // Calling an empty std::function throws, so an unfilled slot is caught here.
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

CFamilyRegistry& GetFamilyRegistry()
{
    static CFamilyRegistry registry;
    return registry;
}
