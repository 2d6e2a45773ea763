#pragma once
// A simulated matrix processor: the simulated device with answers of its own
// per command, keeping what a push and a remote control file upload bring in
// its model (tests/peer/MirtaPeerModel.h).
#include <memory>
#include <mutex>
#include <optional>
#include <string>

#include "tests/peer/MirtaPeerModel.h"
#include "tests/peer/SimulatedDevice.h"

class CSimulatedMirta : public CSimulatedDevice
{
public:
    static constexpr int32_t kModelCode = 501;

    explicit CSimulatedMirta(SSimulatedDeviceConfig config = DefaultConfig());

    static SSimulatedDeviceConfig DefaultConfig();
    // Started at port 7077 of a loopback address of its own (see
    // StartLoopbackDevice); null with the reason in error.
    static std::unique_ptr<CSimulatedMirta> StartOnLoopback(const std::string& seed, std::string* error = nullptr);

    // A call on the model under its lock.
    template <class F>
    auto WithModel(F&& f) const
    {
        std::lock_guard guard(m_state->lock);
        return f(static_cast<const MirtaPeer::CModel&>(m_state->model));
    }
    template <class F>
    auto EditModel(F&& f)
    {
        std::lock_guard guard(m_state->lock);
        return f(m_state->model);
    }
    // Offers a remote control file: keeps it for the 162 requests and sends
    // 161 {length, the information record} unasked.
    bool OfferRemoteFile(const std::vector<uint8_t>& infoRecord, std::vector<uint8_t> file);
    // Command 132, as after a change made on the device's own panel.
    bool SendChangedOnDevice();
    // Command 131 with the word, which the information record reports from
    // then on.
    bool SendLockWord(uint32_t word);
    // The meter frame's words (48 to 50), streamed every period.
    void SetMeterWords(const std::vector<uint32_t>& words, std::chrono::milliseconds period);
    // Frames that the model could not take, by any command.
    std::size_t RefusedCount() const;

private:
    // The pull (SimulatedMirtaPull.cpp): the information record with the
    // model's name, the preset directory, headers, stored and current blocks,
    // GPIO bytes and the current preset's channel blocks.
    void AnswerPull();
    using Taker = bool (MirtaPeer::CModel::*)(const uint8_t*, uint32_t);
    // Keeps the frame with `take` and acknowledges it.
    void Keep(int32_t command, Taker take);
    // Keeps the frame with `take` and answers with its confirmation: the
    // payload confirm gives for the frame's first word, or the frame's own
    // payload; a frame it cannot take is acknowledged only.
    using Confirmer = std::vector<uint8_t> (MirtaPeer::CModel::*)(uint32_t) const;
    void Confirm(int32_t command, Taker take, Confirmer confirm = nullptr);

    // Shared with the handlers, which may outlive a stopping device by one
    // frame.
    struct SState {
        std::mutex lock;
        MirtaPeer::CModel model;
        std::size_t refused = 0;
        uint32_t lockWord = 0;
    };
    std::shared_ptr<SState> m_state;
};
