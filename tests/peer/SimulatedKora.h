#pragma once
// A simulated first-generation 4x8 processor: the simulated device with
// answers of its own that keep what a push brings in its model
// (tests/peer/KoraPeerModel.h).
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tests/peer/KoraPeerModel.h"
#include "tests/peer/SimulatedDevice.h"

class CSimulatedKora : public CSimulatedDevice
{
public:
    static constexpr int32_t kDefaultModel = 201;
    static constexpr uint32_t kDefaultFirmware = 600400;
    // The information reply's firmware word: byte 60 of the record, which
    // begins at byte 8 of the payload.
    static constexpr std::size_t kFirmwareOffset = 68;

    explicit CSimulatedKora(SSimulatedDeviceConfig config = DefaultConfig(), uint32_t firmware = kDefaultFirmware);

    static SSimulatedDeviceConfig DefaultConfig();
    // Started at port 7077 of a loopback address of its own (see
    // StartLoopbackDevice); null with the reason in error.
    static std::unique_ptr<CSimulatedKora> StartOnLoopback(const std::string& seed,
                                                           uint32_t firmware = kDefaultFirmware,
                                                           std::string* error = nullptr);

    void SetFirmwareVersion(uint32_t version);

    // A copy of the model, under its lock; and a new one in its place.
    KoraPeer::CModel Model() const;
    void SetModel(const KoraPeer::CModel& model);
    // Frames that the model could not take, by any command.
    std::size_t RefusedCount() const;

private:
    struct SState {
        std::mutex lock;
        KoraPeer::CModel model;
        std::size_t refused = 0;
    };
    using Taker = bool (KoraPeer::CModel::*)(const uint8_t*, uint32_t);
    // Keeps the frame with `take` and acknowledges it.
    void Keep(int32_t command, Taker take);
    // The answers of a pull (SimulatedKoraPull.cpp): the information record
    // and the channel records (104), the directory (118), headers (119) and
    // blocks (120) from the model.
    void AnswerPull();

    // Shared with the handlers, which may outlive a stopping device by one
    // frame.
    std::shared_ptr<SState> m_state;
    SSimulatedDeviceConfig m_config;
};
