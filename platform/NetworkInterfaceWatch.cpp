#include "platform/NetworkInterfaceWatch.h"

#include <array>
#include <cerrno>

#include <linux/netlink.h>
#include <linux/rtnetlink.h>
#include <sys/socket.h>
#include <unistd.h>

namespace platform {

CNetworkInterfaceWatch::CNetworkInterfaceWatch()
{
    m_socket = socket(AF_NETLINK, SOCK_RAW | SOCK_NONBLOCK | SOCK_CLOEXEC, NETLINK_ROUTE);
    if (m_socket < 0)
        return;
    sockaddr_nl local{};
    local.nl_family = AF_NETLINK;
    local.nl_groups = RTMGRP_LINK | RTMGRP_IPV4_IFADDR;
    if (bind(m_socket, reinterpret_cast<const sockaddr*>(&local), sizeof local) != 0) {
        close(m_socket);
        m_socket = -1;
    }
}

CNetworkInterfaceWatch::~CNetworkInterfaceWatch()
{
    if (m_socket >= 0)
        close(m_socket);
}

bool CNetworkInterfaceWatch::TakeAnnouncements()
{
    if (m_socket < 0)
        return true;
    bool announced = false;
    std::array<char, 8192> buffer;
    for (;;) {
        const ssize_t got = recv(m_socket, buffer.data(), buffer.size(), 0);
        if (got > 0 || (got < 0 && errno == EINTR)) {
            announced = announced || got > 0;
            continue;
        }
        // An overflowed queue lost announcements; any other failure cannot
        // tell either.
        if (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)
            announced = true;
        return announced;
    }
}

std::vector<CNetworkInterface> CNetworkInterfaceWatch::Read()
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // Drained before the list is taken, so that what changes meanwhile is
    // still announced for the next read.
    if (TakeAnnouncements() || !m_listed) {
        m_interfaces = ReadNetworkInterfaces();
        // None is what a failed listing answers: asked again next time.
        m_listed = !m_interfaces.empty();
        ++m_listings;
    }
    return m_interfaces;
}

uint64_t CNetworkInterfaceWatch::GetListings() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_listings;
}

} // namespace platform
