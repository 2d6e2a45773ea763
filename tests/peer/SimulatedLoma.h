#pragma once
// A simulated Loma: the simulated device with answers of its own per
// command, keeping what a push, a channel gain change and the device-level
// commands bring in its model (tests/peer/LomaPeerModel.h) and answering a
// pull from it.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/peer/LomaPeerModel.h"
#include "tests/peer/SimulatedDevice.h"

class CSimulatedLoma : public CSimulatedDevice
{
public:
    static constexpr int32_t kModelCode = 226;

    explicit CSimulatedLoma(SSimulatedDeviceConfig config = DefaultConfig());

    static SSimulatedDeviceConfig DefaultConfig();
    // Started at port 7077 of a loopback address of its own (see
    // StartLoopbackDevice); null with the reason in error.
    static std::unique_ptr<CSimulatedLoma> StartOnLoopback(const std::string& seed, std::string* error = nullptr);

    // A call on the model under its lock.
    template <class F>
    auto WithModel(F&& f) const
    {
        std::lock_guard guard(m_state->lock);
        return f(static_cast<const LomaPeer::CModel&>(m_state->model));
    }
    template <class F>
    auto EditModel(F&& f)
    {
        std::lock_guard guard(m_state->lock);
        return f(m_state->model);
    }
    // Frames that the model could not take, by any command.
    std::size_t RefusedCount() const;
    // The meter frame's words, streamed every period.
    void SetMeterWords(const std::vector<uint32_t>& words, std::chrono::milliseconds period);

private:
    using Taker = bool (LomaPeer::CModel::*)(const uint8_t*, uint32_t);
    // Keeps the frame with `take` and acknowledges it; with `confirm` a
    // frame taken is answered with its own payload instead.
    void Keep(int32_t command, Taker take, bool confirm = false);
    void AnswerPull();

    struct SState {
        std::mutex lock;
        LomaPeer::CModel model;
        std::size_t refused = 0;
    };
    // Shared with the handlers, which may outlive a stopping device by one
    // frame.
    std::shared_ptr<SState> m_state;
    SSimulatedDeviceConfig m_config;
};
