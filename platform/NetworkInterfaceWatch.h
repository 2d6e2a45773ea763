#pragma once
// The machine's interfaces as ReadNetworkInterfaces lists them, kept between
// reads: listing them walks every interface and its sysfs folder, which on a
// machine with many links costs more than the rounds that ask each second.
#include <cstdint>
#include <mutex>
#include <vector>

#include "platform/NetworkInterfaces.h"

namespace platform {

class CNetworkInterfaceWatch
{
public:
    // Subscribes to the kernel's link and address announcements of the
    // calling thread's network.
    CNetworkInterfaceWatch();
    ~CNetworkInterfaceWatch();
    CNetworkInterfaceWatch(const CNetworkInterfaceWatch&) = delete;
    CNetworkInterfaceWatch& operator=(const CNetworkInterfaceWatch&) = delete;

    // Any thread: listed again when a link or an address was announced since
    // the last list, when announcements were lost, and every time when they
    // cannot be had; else the last list.
    std::vector<CNetworkInterface> Read();
    // How often Read listed the interfaces.
    uint64_t GetListings() const;

private:
    // The lock held: whether anything was announced, draining what was.
    bool TakeAnnouncements();

    mutable std::mutex m_mutex;
    int m_socket = -1;
    bool m_listed = false;
    std::vector<CNetworkInterface> m_interfaces;
    uint64_t m_listings = 0;
};

} // namespace platform
