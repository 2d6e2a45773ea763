#pragma once
// A bench core with the Selva family.
#include "bench/BenchCore.h"
#include "devices/selva/SelvaFamily.h"

struct SSelvaBenchCore : SBenchCore {
    SSelvaBenchCore() : SBenchCore([](CFamilyRegistry& registry) { RegisterSelvaFamily(registry); }) {}
};
