#pragma once
// What the benches that time a whole exchange with a simulated device on
// loopback share: the core's environment, a count of what the device saw
// come back, a bare UDP echo to set the exchange beside, the timing loop and
// its counters.
#include <chrono>
#include <string>
#include <vector>

#include <benchmark/benchmark.h>

#include "bench/EventCount.h"
#include "bench/UdpEcho.h"
#include "core/system/CoreEnvironment.h"
#include "core/transport/TransportEnvironment.h"

namespace LoopbackBench {

using Clock = std::chrono::steady_clock;

// The real transport with no interface to broadcast on.
inline CCoreEnvironment LoopbackEnvironment()
{
    CCoreEnvironment environment;
    environment.interfaceReader = [] { return std::vector<CNetworkInterface>(); };
    AddTransport(environment);
    return environment;
}

// Mean milliseconds an iteration.
struct SMeans {
    double exchangeMs = 0;
    double echoMs = 0;
};

// Each iteration: prepare untimed, then the exchange (false: it did not
// finish, which ends the run with `failure`) as the iteration's time, then
// the echo.
template <class Prepare, class Exchange, class Echo>
SMeans TimeBesideEcho(benchmark::State& state, const char* failure, Prepare prepare, Exchange exchange, Echo echo)
{
    double exchangeTotal = 0, echoTotal = 0;
    for (auto _ : state) {
        prepare();
        const Clock::time_point start = Clock::now();
        if (!exchange()) {
            state.SkipWithError(failure);
            break;
        }
        const Clock::time_point exchanged = Clock::now();
        echo();
        const Clock::time_point echoed = Clock::now();
        const double seconds = std::chrono::duration<double>(exchanged - start).count();
        state.SetIterationTime(seconds);
        exchangeTotal += seconds * 1e3;
        echoTotal += std::chrono::duration<double>(echoed - exchanged).count() * 1e3;
    }
    const double n = static_cast<double>(state.iterations());
    return {n > 0 ? exchangeTotal / n : 0, n > 0 ? echoTotal / n : 0};
}

// `<name>_ms`, "echo_ms", "floor_ms" and the exchange's ratios to the echo
// and to the floor (the sum of the frames' wait periods).
inline void SetRatioCounters(benchmark::State& state, const std::string& name, const SMeans& means, double floorMs)
{
    state.counters[name + "_ms"] = means.exchangeMs;
    state.counters["echo_ms"] = means.echoMs;
    state.counters["floor_ms"] = floorMs;
    state.counters[name + "_per_echo"] = means.echoMs > 0 ? means.exchangeMs / means.echoMs : 0;
    state.counters[name + "_per_floor"] = floorMs > 0 ? means.exchangeMs / floorMs : 0;
}

} // namespace LoopbackBench
