#include "core/transport/LocalAdapters.h"

#include <boost/thread/lock_guard.hpp>
#include <boost/thread/mutex.hpp>

namespace {

boost::mutex g_readerMutex;
NetworkInterfaceReader g_reader;

} // namespace

std::vector<std::string> FilterLocalAdapters(const std::vector<CNetworkInterface>& interfaces)
{
    std::vector<std::string> addresses;
    for (const CNetworkInterface& adapter : interfaces) {
        const bool linkKind = adapter.hardware == EInterfaceHardware::Ethernet ||
                              adapter.hardware == EInterfaceHardware::Wireless;
        if (adapter.up && !adapter.loopback && linkKind && !adapter.ipv4.empty() && adapter.ipv4 != "0.0.0.0")
            addresses.push_back(adapter.ipv4);
    }
    return addresses;
}

NetworkInterfaceReader SetNetworkInterfaceReader(NetworkInterfaceReader reader)
{
    boost::lock_guard<boost::mutex> lock(g_readerMutex);
    NetworkInterfaceReader previous = std::move(g_reader);
    g_reader = std::move(reader);
    return previous;
}

std::vector<CNetworkInterface> ReadInterfacesForGoingOnline()
{
    NetworkInterfaceReader reader;
    {
        boost::lock_guard<boost::mutex> lock(g_readerMutex);
        reader = g_reader;
    }
    return reader ? reader() : platform::ReadNetworkInterfaces();
}
