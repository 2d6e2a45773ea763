#pragma once
// Which of the PC's interfaces going online binds broadcast sockets to.
#include "platform/NetworkInterfaces.h"

#include <cstddef>
#include <string>
#include <vector>

// Going online uses this many adapters at most. The filter below keeps them
// all; starting the network and each discovery take the first ones of its list.
constexpr std::size_t kMaxBroadcastAdapters = 2;

// The dotted IPv4 addresses of the usable adapters, in the system's order: up,
// Ethernet or wireless, not loopback, with an IPv4 address other than 0.0.0.0.
std::vector<std::string> FilterLocalAdapters(const std::vector<CNetworkInterface>& interfaces);
