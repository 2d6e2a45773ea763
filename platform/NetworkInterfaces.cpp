/*
 * Folds the entries of getifaddrs(), which come one per address, into one record per interface
 * name, and classifies each new name from its sysfs folder. Nothing is kept between calls: each
 * one walks the list and reads the files again.
 */
#include "platform/NetworkInterfaces.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <fstream>
#include <iostream>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>

namespace platform {

namespace {

constexpr const char* kNetClassFolder = "/sys/class/net";
// ARPHRD_ETHER: wired Ethernet, and also wireless, bridges and virtual pairs.
constexpr int kEthernetHardwareType = 1;

// The name becomes a single path component under the class folder, so it must not lead elsewhere:
// "eth0" passes, "..", "a/b" and an empty name do not.
bool IsPlainFileName(const std::string& name)
{
    return !name.empty() && name != "." && name != ".." && name.find('/') == std::string::npos &&
           name.find('\0') == std::string::npos;
}

// True only if the number fills the whole text once trailing newlines and spaces are cut: "1\n"
// gives 1, while "1x" and an empty file fail. On "1x" type has already been set to 1, so use it
// only after true.
bool ReadHardwareType(const std::filesystem::path& file, int& type)
{
    std::ifstream in(file);
    char text[32] = {};
    // A file shorter than the buffer sets the stream's fail state, which is the normal case here;
    // gcount() still tells how much arrived, and is 0 if the file did not open.
    in.read(text, sizeof(text) - 1);
    const char* end = text + in.gcount();
    while (end > text && (end[-1] == '\n' || end[-1] == ' '))
        --end;
    const auto [stop, error] = std::from_chars(text, end, type);
    return end > text && error == std::errc() && stop == end;
}

} // namespace

EInterfaceHardware ReadInterfaceHardware(const std::string& netClassFolder, const std::string& name)
{
    if (!IsPlainFileName(name))
        return EInterfaceHardware::Other;
    const std::filesystem::path folder = std::filesystem::path(netClassFolder) / name;
    int type = 0;
    if (!ReadHardwareType(folder / "type", type) || type != kEthernetHardwareType)
        return EInterfaceHardware::Other;
    // With an error code exists() does not throw; a folder that cannot be examined counts as
    // having no such entry, which leaves Ethernet.
    std::error_code error;
    if (std::filesystem::exists(folder / "wireless", error) || std::filesystem::exists(folder / "phy80211", error))
        return EInterfaceHardware::Wireless;
    return EInterfaceHardware::Ethernet;
}

std::vector<CNetworkInterface> ReadNetworkInterfaces()
{
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) {
        std::cerr << "GetAdaptersAddresses() failed..." << std::endl;
        return {};
    }
    std::vector<CNetworkInterface> interfaces;
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        if (!entry->ifa_name)
            continue;
        const std::string name = entry->ifa_name;
        // An interface with several addresses comes up several times. Its flags and hardware are
        // taken from the first entry; later ones can only supply a missing IPv4 address.
        auto it = std::find_if(interfaces.begin(), interfaces.end(),
                               [&](const CNetworkInterface& known) { return known.name == name; });
        if (it == interfaces.end()) {
            CNetworkInterface added;
            added.name = name;
            // IFF_RUNNING is the kernel's "operationally up": a link is there.
            added.up = (entry->ifa_flags & IFF_UP) && (entry->ifa_flags & IFF_RUNNING);
            added.loopback = (entry->ifa_flags & IFF_LOOPBACK) != 0;
            added.hardware = ReadInterfaceHardware(kNetClassFolder, name);
            it = interfaces.insert(interfaces.end(), std::move(added));
        }
        // ifa_addr may be null for an interface without an address, so it is tested before the
        // family.
        if (it->ipv4.empty() && entry->ifa_addr && entry->ifa_addr->sa_family == AF_INET) {
            char text[INET_ADDRSTRLEN] = {};
            const auto* address = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr);
            if (inet_ntop(AF_INET, &address->sin_addr, text, sizeof(text)))
                it->ipv4 = text;
        }
    }
    freeifaddrs(list);
    return interfaces;
}

} // namespace platform
