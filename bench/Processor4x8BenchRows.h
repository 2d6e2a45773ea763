#pragma once
// The second-generation 4x8 family rows the loopback benches run over: each
// row's device class, a model and its simulated device.
#include <cstdint>

#include "devices/paxo/PaxoDevice.h"
#include "devices/selva/SelvaDevice.h"
#include "tests/peer/SimulatedPaxo.h"
#include "tests/peer/SimulatedSelva.h"

struct SSelvaRow {
    using Device = CSelvaDevice;
    using Peer = CSimulatedSelva;
    static constexpr int32_t kModel = 301;
};
struct SPaxoRow {
    using Device = CPaxoDevice;
    using Peer = CSimulatedPaxo;
    static constexpr int32_t kModel = CPaxoDevice::kModelCode;
};
