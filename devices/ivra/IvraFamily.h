#pragma once
class CFamilyRegistry;

// Registers the family's descriptor: its devices, clipboard and firmware
// line, and the traits of a wall panel.
void RegisterIvraFamily(CFamilyRegistry& registry);
