#pragma once
// Where a simulated device may bind. A device that listens on a real
// interface of the machine would answer the broadcasts of everything on that
// network, so outside a network namespace of its own it may only bind loopback.
#include <boost/asio/ip/address_v4.hpp>

#include <string>

enum class ENetworkNamespace {
    Initial,  // the one of process 1: the machine's own interfaces
    Separate, // a namespace made for the test or run
    Unknown,  // could not tell: process 1 may not be looked at, and the
              // namespace is none of those that "ip netns add" pinned
};

// The network namespace of the calling thread, which is the one its sockets
// land in. reason, when given, says why it is Unknown.
ENetworkNamespace CurrentNetworkNamespace(std::string* reason = nullptr);

// True when binding the address from this thread is allowed: a loopback
// address anywhere, any other only inside a separate namespace. Otherwise
// false with a sentence for the user in reason.
bool IsSafeBindAddress(const boost::asio::ip::address_v4& address, std::string& reason);
