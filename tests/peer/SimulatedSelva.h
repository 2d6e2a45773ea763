#pragma once
// A simulated second-generation 4x8 processor: the simulated device with
// answers of its own per command, keeping what a push and a channel gain
// change bring in its model (tests/peer/SelvaPeerModel.h). More commands join
// through Handle, from a file of their own.
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tests/peer/SelvaPeerModel.h"
#include "tests/peer/SimulatedDevice.h"

class CSimulatedSelva : public CSimulatedDevice
{
public:
    static constexpr uint32_t kFirmwareWithFir = 100170;
    // The information reply's firmware word: byte 60 of the record, which
    // begins at byte 8 of the payload.
    static constexpr std::size_t kFirmwareOffset = 68;

    // Model 301 and FIR firmware unless the configuration says otherwise.
    explicit CSimulatedSelva(SSimulatedDeviceConfig config = DefaultConfig(), uint32_t firmware = kFirmwareWithFir);

    static SSimulatedDeviceConfig DefaultConfig();
    // Started at port 7077 of a loopback address of its own (see
    // StartLoopbackDevice); null with the reason in error.
    static std::unique_ptr<CSimulatedSelva> StartOnLoopback(const std::string& seed, uint32_t firmware = kFirmwareWithFir,
                                                            std::string* error = nullptr);
    // The configuration StartOnLoopback starts with, for a Selva of a test's
    // own class; none, with the reason in error, when no address was free.
    static std::optional<SSimulatedDeviceConfig> LoopbackConfig(const std::string& seed, std::string* error = nullptr);

    void SetFirmwareVersion(uint32_t version);

    // A copy of the model, or a call on it, under the model's lock.
    SelvaPeer::CModel Model() const;
    template <class F>
    auto WithModel(F&& f) const
    {
        std::lock_guard guard(m_state->lock);
        return f(static_cast<const SelvaPeer::CModel&>(m_state->model));
    }
    // Frames that the model could not take, by any command.
    std::size_t RefusedCount() const;
    // Changes the model under its lock.
    template <class F>
    auto EditModel(F&& f)
    {
        std::lock_guard guard(m_state->lock);
        return f(m_state->model);
    }

    // The pull (SimulatedSelvaPull.cpp): the information record with the
    // model's name and lock, the preset directory, headers, blocks, FIR
    // chunks and names, and the channel dumps of the current preset; stores,
    // recalls, deletes and renames with their confirmations; lock word and
    // access bits kept.
    void AnswerPull();
    // Command 132, as after a change made on the device's own panel.
    bool SendChangedOnDevice();
    // The meter frame's words (36, or 37 with the error count), streamed
    // every period.
    void SetMeterWords(const std::vector<uint32_t>& words, std::chrono::milliseconds period);

protected:
    // What the device does with one frame of a command: takes it into the
    // model under the lock and answers; the default answer is an
    // acknowledgement.
    using Handler = std::function<std::vector<CMessage>(SelvaPeer::CModel& model, const CFrameView& frame)>;
    void Handle(int32_t command, Handler handler);
    // A handler that keeps the frame with `take` and acknowledges it.
    using Taker = bool (SelvaPeer::CModel::*)(const uint8_t*, uint32_t);
    void Keep(int32_t command, Taker take);

private:
    // Shared with the handlers, which may outlive a stopping device by one
    // frame.
    struct SState {
        std::mutex lock;
        SelvaPeer::CModel model;
        std::size_t refused = 0;
    };
    std::shared_ptr<SState> m_state;
    SSimulatedDeviceConfig m_config;
};
