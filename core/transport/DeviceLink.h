#pragma once
// The I/O objects of a device's transport, for CDevice's own sources.
#include <memory>

#include <boost/asio/ip/udp.hpp>
#include <boost/asio/steady_timer.hpp>

#include "core/system/Device.h"

struct CDevice::SLink {
    // Created on the first UDP connect and kept across connect retries.
    std::unique_ptr<boost::asio::ip::udp::socket> socket;
    // The queue tick, also the 3 s connect retry and the bridge's settle wait.
    std::unique_ptr<boost::asio::steady_timer> tickTimer;
};
