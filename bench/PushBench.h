#pragma once
// The full-push bench of every processor family: a device whose
// acknowledgements are counted pushes all it holds over loopback to its
// simulated device, beside the same frames through a bare UDP echo and the
// sum of their wait periods (the tick floor).
#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/LoopbackBench.h"
#include "core/system/Core.h"
#include "core/system/FamilyRegistry.h"

namespace LoopbackBench {

template <class Device>
class CAckCountingDevice : public Device
{
public:
    using Device::Device;

    void OnAcknowledged(int32_t command) override
    {
        Device::OnAcknowledged(command);
        m_acks.Add();
    }
    uint64_t Acks() { return m_acks.Count(); }
    bool WaitForAcks(uint64_t count, std::chrono::milliseconds timeout) { return m_acks.WaitFor(count, timeout); }
    void Push()
    {
        typename Device::CScopedLock lock(*this);
        this->SyncToDevice(1);
    }
    // The push's frames as the queue holds them.
    std::vector<CMessage> PushFrames()
    {
        typename Device::CScopedLock lock(*this);
        this->SyncToDevice(1);
        std::vector<CMessage> frames;
        for (const CMessage* message : this->GetQueuedMessages())
            frames.push_back(*message);
        return frames;
    }

private:
    CEventCount m_acks;
};

// make builds a filled device on the core given; peerAddress is where the
// simulated device listens, empty when it could not start (error says why).
// Every frame is acknowledged but the requests named in answered, which
// their replies answer. Each iteration: one full push to the last
// acknowledgement, then the same frames through the echo.
template <class Device>
void RunFullPush(benchmark::State& state,
                 const std::function<std::unique_ptr<CAckCountingDevice<Device>>(CCore&, int32_t id)>& make,
                 const std::string& peerAddress, const std::string& error,
                 const std::vector<int32_t>& answered = {104})
{
    using namespace std::chrono_literals;
    CFamilyRegistry registry;
    std::vector<CMessage> frames;
    {
        CCore offline(registry, CCoreEnvironment());
        frames = make(offline, 2)->PushFrames();
    }
    std::size_t acknowledged = 0;
    for (const CMessage& frame : frames)
        acknowledged += std::find(answered.begin(), answered.end(), frame.GetCommand()) == answered.end();
    if (peerAddress.empty()) {
        state.SkipWithError(error.c_str());
        return;
    }
    CCore core(registry, LoopbackEnvironment());
    const std::unique_ptr<CAckCountingDevice<Device>> owned = make(core, 1);
    CAckCountingDevice<Device>& device = *owned;
    device.SetIpAddress(peerAddress);
    // The connection's own push first, so that every iteration starts idle.
    uint64_t acks = device.Acks();
    device.Connect(1);
    if (!device.WaitForAcks(acks + acknowledged, 30s)) {
        state.SkipWithError("the first push did not finish");
        device.Disconnect();
        return;
    }
    std::this_thread::sleep_for(100ms);
    CUdpEcho echo;
    double floorMs = 0;
    std::size_t bytes = 0;
    for (const CMessage& frame : frames) {
        floorMs += frame.GetTimeout();
        bytes += frame.GetTotalLength();
    }
    const SMeans means = TimeBesideEcho(
        state, "a push did not finish", [&] { acks = device.Acks(); },
        [&] {
            device.Push();
            return device.WaitForAcks(acks + acknowledged, 30s);
        },
        [&] {
            for (const CMessage& frame : frames)
                echo.RoundTrip(frame);
        });
    state.counters["frames"] = static_cast<double>(frames.size());
    state.counters["bytes"] = static_cast<double>(bytes);
    SetRatioCounters(state, "push", means, floorMs);
    device.Disconnect();
}

} // namespace LoopbackBench
