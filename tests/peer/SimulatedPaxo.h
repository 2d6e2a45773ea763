#pragma once
// A simulated prototype 4x8 processor: its frames are the second
// generation's byte for byte, so it is the simulated Selva with model 319.
#include <memory>
#include <optional>
#include <string>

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

    // Started on a loopback address of its own, as the simulated Selva's
    // StartOnLoopback; null with the reason otherwise.
    static std::unique_ptr<CSimulatedPaxo> StartOnLoopback(const std::string& seed,
                                                          uint32_t firmware = kFirmwareWithFir,
                                                          std::string* error = nullptr)
    {
        std::optional<SSimulatedDeviceConfig> config = LoopbackConfig(seed, error);
        if (!config)
            return nullptr;
        config->modelCode = kModelCode;
        auto paxo = std::make_unique<CSimulatedPaxo>(*config, firmware);
        std::string reason;
        if (!paxo->Start(&reason)) {
            if (error)
                *error = reason;
            return nullptr;
        }
        return paxo;
    }
};
