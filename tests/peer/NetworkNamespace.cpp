#include "tests/peer/NetworkNamespace.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

namespace {

bool StatNamespace(const char* path, struct stat& info, std::string* reason)
{
    if (stat(path, &info) == 0)
        return true;
    if (reason)
        *reason = std::string("cannot read ") + path + ": " + std::strerror(errno);
    return false;
}

bool SameFile(const struct stat& a, const struct stat& b)
{
    return a.st_ino == b.st_ino && a.st_dev == b.st_dev;
}

bool IsPinnedNamespace(const struct stat& own)
{
    for (const char* folder : {"/run/netns", "/var/run/netns"}) {
        std::error_code ec;
        std::filesystem::directory_iterator it(folder, ec);
        // Bounded: a folder of named namespaces holds a handful.
        for (int seen = 0; !ec && it != std::filesystem::directory_iterator() && seen < 4096;
             it.increment(ec), ++seen) {
            struct stat pinned{};
            if (stat(it->path().c_str(), &pinned) == 0 && SameFile(own, pinned))
                return true;
        }
    }
    return false;
}

} // namespace

ENetworkNamespace CurrentNetworkNamespace(std::string* reason)
{
    // thread-self, not self: a thread that entered a namespace with setns
    // creates its sockets there while the rest of the process stays behind.
    struct stat own{};
    struct stat initial{};
    if (!StatNamespace("/proc/thread-self/ns/net", own, nullptr) &&
        !StatNamespace("/proc/self/ns/net", own, reason))
        return ENetworkNamespace::Unknown;
    if (StatNamespace("/proc/1/ns/net", initial, reason))
        return SameFile(own, initial) ? ENetworkNamespace::Initial : ENetworkNamespace::Separate;
    // Where process 1 may not be looked at (a sandbox), a namespace that
    // "ip netns add" pinned is still known to be one made on purpose.
    return IsPinnedNamespace(own) ? ENetworkNamespace::Separate : ENetworkNamespace::Unknown;
}

bool IsSafeBindAddress(const boost::asio::ip::address_v4& address, std::string& reason)
{
    if (address.is_loopback())
        return true;
    std::string why;
    switch (CurrentNetworkNamespace(&why)) {
    case ENetworkNamespace::Separate:
        return true;
    case ENetworkNamespace::Initial:
        reason = "refusing to bind " + address.to_string() +
                 ": this is the machine's own network namespace, where a simulated device would answer "
                 "broadcasts on the real interfaces; run it inside a network namespace "
                 "(ip netns exec NAME ...) or bind a loopback address";
        return false;
    case ENetworkNamespace::Unknown:
        break;
    }
    reason = "refusing to bind " + address.to_string() +
             ": cannot tell whether this is a separate network namespace (" + why +
             "); bind a loopback address instead";
    return false;
}
