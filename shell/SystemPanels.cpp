/*
 * Gathers the registration of the shell's system panels and views in one call, passing the same
 * registry to each in turn.
 */
#include "shell/SystemPanels.h"

#include "shell/LinkingPanel.h"
#include "shell/SidebarView.h"
#include "shell/SysMonPanel.h"
#include "shell/SystemSnapshotPanel.h"
#include "shell/ToolbarView.h"

void RegisterSystemPanels(CFamilyRegistry& registry)
{
    RegisterSystemMonitor(registry);
    RegisterLinkingPanel(registry);
    RegisterSystemSnapshotPanel(registry);
    RegisterToolbarView(registry);
    RegisterSidebarView(registry);
}
