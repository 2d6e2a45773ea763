#pragma once
// The core's network objects, for the core's own sources.
#include <array>
#include <cstdint>
#include <memory>
#include <string>

#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/thread/mutex.hpp>

#include "core/system/Core.h"
#include "core/transport/LocalAdapters.h"

struct CCore::SNetwork {
    static constexpr std::size_t kReceiveSize = 4096;

    struct SBroadcastSocket {
        std::unique_ptr<boost::asio::ip::udp::socket> socket; // null: no socket in this slot
        std::string adapter; // the address it is bound to
        std::array<uint8_t, kReceiveSize> buffer{};
        boost::asio::ip::udp::endpoint sender;
    };

    // The receive lock: every handler of the sockets and the timer holds it
    // for its whole run, and the user-interface thread holds it while it
    // starts, stops or sends. Comes before the device list in the lock order.
    boost::mutex mutex;
    // Advanced by every start and stop: a handler of another generation
    // finds its objects gone and touches nothing.
    uint64_t generation = 0;
    std::unique_ptr<boost::asio::steady_timer> discoveryTimer; // null while offline
    std::array<SBroadcastSocket, kMaxBroadcastAdapters> sockets;
    CP213xHandle bridge = 0; // 0 while closed
};
