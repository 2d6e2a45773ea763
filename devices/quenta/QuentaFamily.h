#pragma once
class CFamilyRegistry;

// Registers the family's descriptor: its devices, clipboard and firmware line.
void RegisterQuentaFamily(CFamilyRegistry& registry);
