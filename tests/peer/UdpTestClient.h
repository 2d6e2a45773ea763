#pragma once
// The program's side of a loopback exchange with a simulated device: one UDP
// socket on 127.0.0.1 with bounded receives.
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <vector>

class CUdpTestClient
{
public:
    CUdpTestClient()
        : m_socket(m_io, boost::asio::ip::udp::endpoint(boost::asio::ip::make_address_v4("127.0.0.1"), 0))
    {
    }

    boost::asio::ip::udp::endpoint Endpoint() const { return m_socket.local_endpoint(); }

    void Send(const boost::asio::ip::udp::endpoint& to, const std::vector<uint8_t>& datagram)
    {
        m_socket.send_to(boost::asio::buffer(datagram), to);
    }

    // The next datagram within the timeout, with its sender in from.
    std::optional<std::vector<uint8_t>> Receive(std::chrono::milliseconds timeout,
                                                boost::asio::ip::udp::endpoint* from = nullptr)
    {
        pollfd ready{m_socket.native_handle(), POLLIN, 0};
        if (poll(&ready, 1, static_cast<int>(timeout.count())) != 1)
            return std::nullopt;
        std::vector<uint8_t> buffer(65536);
        boost::asio::ip::udp::endpoint sender;
        boost::system::error_code ec;
        const std::size_t size = m_socket.receive_from(boost::asio::buffer(buffer), sender, 0, ec);
        if (ec)
            return std::nullopt;
        buffer.resize(size);
        if (from)
            *from = sender;
        return buffer;
    }

    // Throws away what has arrived so far; answers how many there were.
    int Drain()
    {
        int count = 0;
        while (count < 10000 && Receive(std::chrono::milliseconds(0)))
            ++count;
        return count;
    }

private:
    boost::asio::io_context m_io;
    boost::asio::ip::udp::socket m_socket;
};
