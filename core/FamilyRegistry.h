#pragma once
// Where the system panels and the device families make themselves known to
// the core. Nothing registers itself behind the program's back: the shell's
// start-up calls each family's registration function before the core is
// built, and a test fills a registry of its own. A missing entry gives no
// object; the core copes with that.
#include <array>
#include <functional>
#include <memory>

#include "core/ClipboardContents.h"
#include "core/ControlPanelInterface.h"

class CCore;

// The core's system panels, in the order it builds them.
enum class ESystemPanel : int {
    Layout,
    SystemMonitor,
    Linking,
    Snapshots,
    RemoteFileConfig,
    Toolbar,
    Sidebar,
};
constexpr int kSystemPanelCount = 7;

// The families' clipboards, in the core's order.
enum class EFamilyClipboard : int {
    Kora,
    Selva,
    Mirta,
    Paxo,
    Quenta,
    Zepa,
    Ivra,
    Loma,
};
constexpr int kFamilyClipboardCount = 8;

class CFamilyRegistry
{
public:
    using PanelFactory = std::function<std::unique_ptr<CControlPanelInterface>(CCore& core)>;
    using ClipboardFactory = std::function<std::unique_ptr<CClipboardContents>()>;

    // A later registration replaces an earlier one.
    void RegisterSystemPanel(ESystemPanel panel, PanelFactory factory);
    void RegisterClipboard(EFamilyClipboard family, ClipboardFactory factory);

    // Null when nothing is registered for it.
    std::unique_ptr<CControlPanelInterface> CreateSystemPanel(ESystemPanel panel, CCore& core) const;
    std::unique_ptr<CClipboardContents> CreateClipboardContents(EFamilyClipboard family) const;

    // The device factory by model code joins here with the device list.

private:
    std::array<PanelFactory, kSystemPanelCount> m_panels;
    std::array<ClipboardFactory, kFamilyClipboardCount> m_clipboards;
};

// The program's registry, which the core uses unless given another.
CFamilyRegistry& GetFamilyRegistry();
