#include "tests/netns/NetnsIsolation.h"

#include "tests/netns/ChildProcess.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <net/if.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

namespace netns {

namespace {

constexpr const char* kNamedNamespaces = "/run/netns";

std::string g_reason = "the test executable did not enter a network of its own";

std::string Failed(const char* what)
{
    const int error = errno;
    return std::string(what) + " failed: " + std::strerror(error);
}

bool SameNamespace(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Only loopback may exist in a fresh namespace; anything else means we are
// not where we think we are.
bool OnlyLoopbackExists()
{
    struct if_nameindex* names = if_nameindex();
    if (!names)
        return false;
    int count = 0;
    bool onlyLo = true;
    for (const struct if_nameindex* entry = names; entry->if_index != 0; ++entry, ++count)
        onlyLo = onlyLo && std::strcmp(entry->if_name, "lo") == 0;
    if_freenameindex(names);
    return onlyLo && count == 1;
}

std::string Enter()
{
    if (geteuid() != 0)
        return "network namespace tests need root";
    if (IpToolPath().empty())
        return "network namespace tests need iproute2's ip";
    struct stat before{};
    if (stat("/proc/self/ns/net", &before) != 0)
        return Failed("reading the network namespace");
    if (unshare(CLONE_NEWNET | CLONE_NEWNS) != 0)
        return Failed("unshare(CLONE_NEWNET | CLONE_NEWNS)");
    // First cut the propagation to the machine's mount table, then mount a
    // sysfs that shows this namespace's interfaces.
    if (mount(nullptr, "/", nullptr, MS_REC | MS_SLAVE, nullptr) != 0)
        return Failed("making the mount namespace private");
    if (umount2("/sys", MNT_DETACH) != 0 && errno != EINVAL)
        return Failed("detaching /sys");
    if (mount("sysfs", "/sys", "sysfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, nullptr) != 0)
        return Failed("mounting sysfs");
    // Named namespaces ("ip netns add") are pinned in a folder of this process
    // alone: no name meets another run's, and none outlives the process.
    if (mkdir(kNamedNamespaces, 0755) != 0 && errno != EEXIST)
        return Failed("making the named namespace folder");
    if (mount("tmpfs", kNamedNamespaces, "tmpfs", MS_NOSUID | MS_NODEV | MS_NOEXEC, "mode=0755") != 0)
        return Failed("mounting the named namespace folder");
    struct stat after{};
    if (stat("/proc/self/ns/net", &after) != 0 || SameNamespace(before, after) || !OnlyLoopbackExists())
        return "the new network namespace is not a fresh one";
    const auto up = CChildProcess::Run({IpToolPath(), "link", "set", "lo", "up"}, std::chrono::seconds(10));
    if (up.exitCode != 0)
        return "bringing up loopback failed: " + up.output;
    return {};
}

} // namespace

std::string EnterOwnNetwork()
{
    try {
        g_reason = Enter();
    } catch (const std::exception& error) {
        g_reason = error.what();
    }
    return g_reason;
}

const std::string& EnterReason()
{
    return g_reason;
}

const std::string& IpToolPath()
{
    static const std::string path = [] {
        for (const char* candidate : {"/usr/sbin/ip", "/sbin/ip", "/usr/bin/ip", "/bin/ip"})
            if (access(candidate, X_OK) == 0)
                return std::string(candidate);
        return std::string();
    }();
    return path;
}

} // namespace netns
