// The identify request as it leaves a broadcast socket: one datagram to the
// device's port 7077. Both ends are loopback sockets this test binds.
#include <chrono>
#include <thread>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>

#include <gtest/gtest.h>

#include "core/codec/Message.h"
#include "core/transport/CoreNetwork.h"

namespace {

namespace asio = boost::asio;
using asio::ip::udp;

TEST(FlashIdTest, OneDatagramCarriesCommand112ToTheDevicesPort7077)
{
    asio::io_context io;
    // Bound before anything is sent, so the datagram waits in this socket's buffer until it is
    // read. The two ends use different loopback addresses, which lets the sender be recognised
    // below.
    udp::socket device(io, udp::endpoint(asio::ip::make_address_v4("127.77.0.3"), 7077));
    device.non_blocking(true);
    udp::socket broadcast(io, udp::endpoint(asio::ip::make_address_v4("127.77.0.2"), 0));

    const CMessage message(-1, 0, 112, 0u, true);
    ASSERT_TRUE(CCoreNetwork::SendToDevicePort(broadcast, "127.77.0.3", message.GetFrame(), message.GetTotalLength()));
    // A text that is no address reports false. That it sends nothing is seen at the end, where no
    // second datagram is waiting.
    EXPECT_FALSE(CCoreNetwork::SendToDevicePort(broadcast, "not an address", message.GetFrame(),
                                                message.GetTotalLength()));

    std::array<uint8_t, 64> received{};
    udp::endpoint from;
    // Starts as would_block so that the loop is entered. It then polls up to 100 times with 10 ms
    // between, about a second, and a lost datagram fails the test instead of hanging it.
    boost::system::error_code error = asio::error::would_block;
    std::size_t length = 0;
    for (int i = 0; i < 100 && error == asio::error::would_block; ++i) {
        length = device.receive_from(asio::buffer(received), from, 0, error);
        if (error == asio::error::would_block)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_FALSE(error) << error.message();
    // Target -1, index 0, command 112, a 4-byte payload of 0.
    const std::vector<uint8_t> expected = {0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x70, 0x00,
                                           0x00, 0x00, 0x04, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00};
    // 16 header bytes and 4 of payload, numbers low byte first: 112 is 0x70.
    EXPECT_EQ(std::vector<uint8_t>(received.begin(), received.begin() + static_cast<std::ptrdiff_t>(length)), expected);
    EXPECT_EQ(from.address().to_string(), "127.77.0.2");
    // Only the one.
    device.receive_from(asio::buffer(received), from, 0, error);
    EXPECT_EQ(error, asio::error::would_block);
}

} // namespace
