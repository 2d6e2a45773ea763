/*
 * Gives a benchmark a bare loopback UDP round trip as a yardstick. RoundTrip sends on one socket
 * and blocks until the echo thread has returned the datagram through the other. Both sides use
 * synchronous calls, so the io_context is never run. The destructor's empty datagram gets the
 * thread out of its blocking receive, so that it can be joined before the sockets are destroyed.
 */
#pragma once
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include <benchmark/benchmark.h>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include "core/codec/Message.h"

// Answers every datagram with itself, from a thread of its own; an empty
// datagram ends it.
class CUdpEcho
{
public:
    CUdpEcho()
        : m_echo(m_io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0)),
          m_client(m_io, udp::endpoint(boost::asio::ip::address_v4::loopback(), 0))
    {
        // Port 0 lets the system pick both ports, so the echo's port is known only once its socket
        // is bound.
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
            // Bytes past the frame are whatever the buffer holds, zeros or the tail of an earlier
            // frame. replyLength must not exceed the buffer's 65536 bytes.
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
