#pragma once
class CFamilyRegistry;

// Registers the family's descriptor: its devices, clipboard and firmware
// line. The program registers it once its panel stands.
void RegisterMirtaFamily(CFamilyRegistry& registry);
