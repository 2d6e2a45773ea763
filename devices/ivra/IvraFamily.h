#pragma once
class CFamilyRegistry;

void RegisterIvraFamily(CFamilyRegistry& registry);
