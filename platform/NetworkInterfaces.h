#pragma once
// The network interfaces as the system lists them: the raw material from which
// the core picks the adapters it goes online on.
#include <string>
#include <vector>

// What carries an interface's link, as far as choosing adapters cares.
enum class EInterfaceHardware
{
    Ethernet,
    Wireless,
    Other,
};

struct CNetworkInterface
{
    std::string name;
    // The first IPv4 address in dotted text; empty when the interface has none.
    std::string ipv4;
    // Operationally up: switched on and with a link (a carrier), not merely
    // switched on.
    bool up = false;
    bool loopback = false;
    EInterfaceHardware hardware = EInterfaceHardware::Other;
};

namespace platform {

// Every interface once, in the order the system lists them (its interface
// index order). When the system cannot be asked, writes
// "GetAdaptersAddresses() failed..." to the standard error stream and answers
// none.
std::vector<CNetworkInterface> ReadNetworkInterfaces();

// The hardware of the interface called name, read from a sysfs net class
// folder ("/sys/class/net" on a live system): hardware type 1 is an Ethernet
// link, and a wireless one when the interface also has a "wireless" or
// "phy80211" entry. Anything unreadable, and a name that is no plain file name,
// is Other.
EInterfaceHardware ReadInterfaceHardware(const std::string& netClassFolder, const std::string& name);

} // namespace platform
