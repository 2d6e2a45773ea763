#pragma once
// A simulated Quenta processor: the simulated device with answers of its own
// per command over its model (tests/peer/QuentaPeerModel.h). It takes a
// push, answers a pull, confirms stores, recalls and deletes, and sends
// meters, the settings-changed notice and the outputs' frames.
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "tests/peer/QuentaPeerModel.h"
#include "tests/peer/SimulatedDevice.h"

class CSimulatedQuenta : public CSimulatedDevice
{
public:
    static constexpr int32_t kModelCode = 502;
    static constexpr uint32_t kFirmwareWithNames = 200047;

    explicit CSimulatedQuenta(SSimulatedDeviceConfig config = DefaultConfig(), uint32_t firmware = kFirmwareWithNames);

    static SSimulatedDeviceConfig DefaultConfig();
    // Started at port 7077 of a loopback address of its own (see
    // StartLoopbackDevice); null with the reason in error.
    static std::unique_ptr<CSimulatedQuenta> StartOnLoopback(const std::string& seed, std::string* error = nullptr);

    // A copy of the model, or a change of it, under the model's lock.
    QuentaPeer::CModel Model() const;
    template <class F>
    auto EditModel(F&& f)
    {
        std::lock_guard guard(m_state->lock);
        return f(m_state->model);
    }
    // Frames that the model could not take.
    std::size_t RefusedCount() const;

    // Command 132, as after a change made on the device itself.
    bool SendChangedOnDevice();
    // The 32 meter words, then the error count and the fire-alarm state,
    // streamed every period.
    void SetMeterWords(const std::vector<uint32_t>& words, std::chrono::milliseconds period);

private:
    struct SState {
        std::mutex lock;
        QuentaPeer::CModel model;
        std::size_t refused = 0;
        int32_t modelCode = kModelCode;
        std::array<uint8_t, 6> mac{};
        uint32_t firmware = 0;
    };
    using Handler = std::function<std::vector<CMessage>(SState& state, const CFrameView& frame)>;
    void Handle(int32_t command, Handler handler);

    std::shared_ptr<SState> m_state;
};
