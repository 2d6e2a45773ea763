#pragma once
class CFamilyRegistry;

// Registers the family's descriptor: its devices, clipboard, firmware line
// and the linking manager's boxes. The panel joins with the family's panel.
void RegisterKoraFamily(CFamilyRegistry& registry);
