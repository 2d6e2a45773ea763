#pragma once
// A simulated prototype 4x8 processor: its frames are the second
// generation's byte for byte, so it is the simulated Selva with model 319.
#include "tests/peer/SimulatedSelva.h"

class CSimulatedPaxo : public CSimulatedSelva
{
public:
    static constexpr int32_t kModelCode = 319;

    explicit CSimulatedPaxo(SSimulatedDeviceConfig config = DefaultConfig(), uint32_t firmware = kFirmwareWithFir)
        : CSimulatedSelva(config, firmware)
    {
    }

    static SSimulatedDeviceConfig DefaultConfig()
    {
        SSimulatedDeviceConfig config = CSimulatedSelva::DefaultConfig();
        config.modelCode = kModelCode;
        return config;
    }
};
