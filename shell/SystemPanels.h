#pragma once

class CFamilyRegistry;

// Every system panel of the shell into the registry, before the core is
// built from it: layout, system monitor, linking and snapshot managers,
// toolbar and sidebar.
void RegisterSystemPanels(CFamilyRegistry& registry);
