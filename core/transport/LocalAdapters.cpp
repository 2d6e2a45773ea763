/*
 * Narrows the interface list to bindable addresses in a single pass and keeps its order, because
 * callers that take just the first entries depend on it; no match gives an empty list.
 */
#include "core/transport/LocalAdapters.h"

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
