#pragma once
class CFamilyRegistry;

// Registers the family's descriptor: its devices, clipboard and firmware lines.
void RegisterLomaFamily(CFamilyRegistry& registry);
