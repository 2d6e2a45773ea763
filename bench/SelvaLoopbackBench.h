#pragma once
// What the benches that time a whole exchange with the simulated Selva on
// loopback share: the core's environment, a count of what the device saw
// come back, a bare UDP echo to set the exchange beside, the timing loop and
// its counters.
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "core/codec/Message.h"
#include "core/system/CoreEnvironment.h"
#include "core/transport/TransportEnvironment.h"

namespace SelvaLoopbackBench {

using Clock = std::chrono::steady_clock;

// The real transport with no interface to broadcast on.
inline CCoreEnvironment LoopbackEnvironment()
{
    CCoreEnvironment environment;
    environment.interfaceReader = [] { return std::vector<CNetworkInterface>(); };
    AddTransport(environment);
    return environment;
}

// Events counted on the I/O thread, waited for on the bench's.
class CEventCount
{
public:
    void Add()
    {
        {
            std::lock_guard lock(m_mutex);
            ++m_count;
        }
        m_arrived.notify_one();
    }
    uint64_t Count()
    {
        std::lock_guard lock(m_mutex);
        return m_count;
    }
    bool WaitFor(uint64_t count, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock(m_mutex);
        return m_arrived.wait_for(lock, timeout, [&] { return m_count >= count; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_arrived;
    uint64_t m_count = 0;
};

// Answers every datagram with itself, from a thread of its own; an empty
// datagram ends it.
class CUdpEcho
{
public:
    CUdpEcho()
        : m_echo(m_io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0)),
          m_client(m_io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0))
    {
        m_client.connect(m_echo.local_endpoint());
        m_thread = std::thread([this] {
            std::vector<uint8_t> buffer(65536);
            udp::endpoint from;
            boost::system::error_code ec;
            for (;;) {
                const std::size_t n = m_echo.receive_from(boost::asio::buffer(buffer), from, 0, ec);
                if (ec || n == 0)
                    break;
                m_echo.send_to(boost::asio::buffer(buffer.data(), n), from, 0, ec);
            }
        });
    }
    ~CUdpEcho()
    {
        boost::system::error_code ec;
        m_client.send(boost::asio::buffer(m_buffer.data(), 0), 0, ec);
        m_thread.join();
    }
    // The frame there and back, padded to the answer's size where that is
    // the longer.
    void RoundTrip(const CMessage& frame, uint32_t replyLength = 0)
    {
        if (replyLength <= frame.GetTotalLength()) {
            m_client.send(boost::asio::buffer(frame.GetFrame(), frame.GetTotalLength()));
        } else {
            std::memcpy(m_buffer.data(), frame.GetFrame(), frame.GetTotalLength());
            m_client.send(boost::asio::buffer(m_buffer.data(), replyLength));
        }
        benchmark::DoNotOptimize(m_client.receive(boost::asio::buffer(m_reply)));
    }

private:
    using udp = boost::asio::ip::udp;
    boost::asio::io_context m_io;
    udp::socket m_echo;
    udp::socket m_client;
    std::thread m_thread;
    std::vector<uint8_t> m_buffer = std::vector<uint8_t>(65536);
    std::vector<uint8_t> m_reply = std::vector<uint8_t>(65536);
};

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

} // namespace SelvaLoopbackBench
