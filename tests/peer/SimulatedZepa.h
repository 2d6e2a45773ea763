#pragma once
// A simulated first wall panel: the simulated device with answers of its own
// for the panel's commands, keeping what the program sends in its model
// (tests/peer/ZepaPeerModel.h), and sending a panel's events on request.
#include <memory>
#include <mutex>
#include <vector>

#include "tests/peer/SimulatedDevice.h"
#include "tests/peer/ZepaPeerModel.h"

class CSimulatedZepa : public CSimulatedDevice
{
public:
    static constexpr uint32_t kFirmware = 1020000;

    // Model 401 unless the configuration says otherwise.
    explicit CSimulatedZepa(SSimulatedDeviceConfig config = DefaultConfig(), uint32_t firmware = kFirmware);

    static SSimulatedDeviceConfig DefaultConfig();

    // A copy of the model, or a change under its lock.
    ZepaPeer::CModel Model() const;
    template <class F>
    auto EditModel(F&& f)
    {
        std::lock_guard guard(m_state->lock);
        return f(m_state->model);
    }
    // Frames the model could not take.
    std::size_t RefusedCount() const;

    // The event {-1, 0, 135, n, payload} to the program over the device link,
    // as the panel reports a press. False before the program spoke to it.
    bool SendPanelEvent(const std::vector<uint8_t>& payload);

private:
    struct SState {
        std::mutex lock;
        ZepaPeer::CModel model;
        std::size_t refused = 0;
        SState(const CMacAddress& mac, uint32_t firmware) : model(mac, firmware) {}
    };
    using Taker = bool (ZepaPeer::CModel::*)(const uint8_t*, uint32_t);
    // Keeps the frame with `take` and acknowledges it (or, with
    // acknowledge false, answers nothing).
    void Keep(int32_t command, Taker take, bool acknowledge = true);

    std::shared_ptr<SState> m_state;
};
