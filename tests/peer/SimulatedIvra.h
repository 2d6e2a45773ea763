#pragma once
// A simulated touch wall panel: the simulated device with answers of its own
// for the panel's commands, keeping what the program sends in its model
// (tests/peer/IvraPeerModel.h), and sending a panel's events on request.
#include <memory>
#include <mutex>
#include <vector>

#include "tests/peer/IvraPeerModel.h"
#include "tests/peer/SimulatedDevice.h"

class CSimulatedIvra : public CSimulatedDevice
{
public:
    static constexpr uint32_t kFirmware = 1030000;

    // Model 405 unless the configuration says otherwise.
    explicit CSimulatedIvra(SSimulatedDeviceConfig config = DefaultConfig(), uint32_t firmware = kFirmware);

    static SSimulatedDeviceConfig DefaultConfig();

    // A copy of the model, or a change under its lock.
    IvraPeer::CModel Model() const;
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
        IvraPeer::CModel model;
        std::size_t refused = 0;
        SState(const CMacAddress& mac, uint32_t firmware) : model(mac, firmware) {}
    };
    using Taker = bool (IvraPeer::CModel::*)(const uint8_t*, uint32_t);
    // Keeps the frame with `take` and acknowledges it.
    void Keep(int32_t command, Taker take);
    // Answers with what `reply` builds from the model; an acknowledgement,
    // counted as refused, when it builds nothing.
    void Answer(int32_t command, std::function<std::optional<std::vector<uint8_t>>(const IvraPeer::CModel&,
                                                                                  const CFrameView&)> reply);

    std::shared_ptr<SState> m_state;
};
