#pragma once
class CFamilyRegistry;

// The core's clipboard slot of this family's copies.
constexpr int kPaxoClipboardSlot = 3;

// Registers the family's descriptor: its devices, clipboard and firmware line.
void RegisterPaxoFamily(CFamilyRegistry& registry);
