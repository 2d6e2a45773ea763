/*
 * Builds a bridge in the calling process's network and joins peer namespaces to it by veth pairs,
 * mostly by running ip as a child process. The constructor makes the bridge, and AddPeer returns a
 * peer's index only once its bridge port forwards. That index then picks the namespace for a
 * thread, a child program or a further ip command. Names and addresses derive from a process-wide
 * lab number, and m_peers records each peer before its kernel objects are made, so Teardown can
 * also clear a half-built one.
 */
#include "tests/netns/NetnsLab.h"

#include "tests/netns/NetnsIsolation.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <iostream>
#include <stdexcept>
#include <thread>

#include <fcntl.h>
#include <net/if.h>
#include <sched.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

using namespace std::chrono_literals;

constexpr auto kCommandTimeout = 10s;
constexpr auto kLinkTimeout = 10s;
// Peers take the host numbers 10 to 209 (10 + 199), clear of the bridge's .1 and inside the /24.
constexpr int kFirstPeerHost = 10;
constexpr int kMaxPeers = 200;

// Counts up and is never turned back, so a later lab does not reuse an earlier one's names.
std::atomic<int> g_labCount{0};

// Takes the error as a value: callers save errno first, because building the text may overwrite
// it.
std::string ErrnoText(const std::string& what, int error)
{
    return what + ": " + std::strerror(error);
}

std::string Joined(const std::vector<std::string>& args)
{
    std::string text;
    for (const std::string& arg : args)
        text += (text.empty() ? "" : " ") + arg;
    return text;
}

// Any exit code but 0 becomes an exception that carries the command and its output, so callers
// need no check of their own.
std::string RunIp(const std::vector<std::string>& args)
{
    std::vector<std::string> argv = {netns::IpToolPath()};
    argv.insert(argv.end(), args.begin(), args.end());
    const CChildProcess::SResult result = CChildProcess::Run(argv, kCommandTimeout);
    if (result.exitCode != 0)
        throw std::runtime_error("ip " + Joined(args) + " failed (" + std::to_string(result.exitCode) +
                                 "): " + result.output);
    return result.output;
}

// The socket only carries the ioctl, which looks the name up in the calling thread's network. A
// missing interface makes the ioctl fail and counts as not running.
bool LinkRunning(const std::string& name)
{
    const int probe = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (probe < 0)
        return false;
    ifreq request{};
    // The request starts zeroed and at most IFNAMSIZ - 1 characters are copied, so the name stays
    // terminated.
    std::strncpy(request.ifr_name, name.c_str(), IFNAMSIZ - 1);
    const bool running = ioctl(probe, SIOCGIFFLAGS, &request) == 0 && (request.ifr_flags & IFF_UP) &&
                         (request.ifr_flags & IFF_RUNNING);
    close(probe);
    return running;
}

bool PortForwarding(const std::string& homeLink)
{
    // 3 is the bridge port state "forwarding".
    std::ifstream state("/sys/class/net/" + homeLink + "/brport/state");
    // The file exists only while the link is a bridge port; until then the read fails and the
    // answer is false.
    int value = -1;
    return (state >> value) && value == 3;
}

// Teardown goes on past a failure, which it only reports.
void IpQuietly(const std::vector<std::string>& args) noexcept
{
    try {
        RunIp(args);
    } catch (const std::exception& error) {
        std::cerr << "netns lab teardown: " << error.what() << std::endl;
    }
}

} // namespace

const std::string& CNetnsLab::UnavailableReason()
{
    return netns::EnterReason();
}

CNetnsLab::CNetnsLab()
{
    if (!UnavailableReason().empty())
        throw std::runtime_error(UnavailableReason());
    // The first lab gets 0, hence qvlab0 and 10.77.0.1. The address takes the number modulo 256 to
    // stay a valid octet, while the names keep it whole.
    m_number = g_labCount++;
    m_bridge = "qvlab" + std::to_string(m_number);
    m_address = "10.77." + std::to_string(m_number % 256) + ".1";
    try {
        Ip({"link", "add", "name", m_bridge, "type", "bridge"});
        Ip({"addr", "add", m_address + "/24", "dev", m_bridge});
        Ip({"link", "set", m_bridge, "up"});
    } catch (...) {
        // The destructor does not run for an object whose constructor throws, so a half-made
        // bridge is removed here.
        Teardown();
        throw;
    }
}

CNetnsLab::~CNetnsLab()
{
    Teardown();
}

// Serves both the destructor and a failed constructor, so each step first checks that its object
// exists. The links go before the namespaces, since a process still inside a namespace keeps it
// alive after its name is deleted.
void CNetnsLab::Teardown() noexcept
{
    // Deleting the home end of a veth pair deletes the peer's end with it.
    for (auto it = m_peers.rbegin(); it != m_peers.rend(); ++it) {
        if (if_nametoindex(it->homeLink.c_str()) != 0)
            IpQuietly({"link", "del", it->homeLink});
        if (it->netnsFd != -1)
            close(it->netnsFd);
        if (access(("/run/netns/" + it->name).c_str(), F_OK) == 0)
            IpQuietly({"netns", "del", it->name});
    }
    m_peers.clear();
    if (!m_bridge.empty() && if_nametoindex(m_bridge.c_str()) != 0)
        IpQuietly({"link", "del", m_bridge});
}

int CNetnsLab::AddPeer()
{
    if (PeerCount() >= kMaxPeers)
        throw std::runtime_error("a lab holds at most " + std::to_string(kMaxPeers) + " peers");
    const int index = PeerCount();
    // Added before anything is created, so that a throw further down still leaves Teardown a
    // record. Adding a peer may move the vector's elements: references from Peer, PeerAddress and
    // PeerNamespace hold only until the next AddPeer.
    SPeer& peer = m_peers.emplace_back();
    peer.name = m_bridge + "-" + std::to_string(index);
    peer.homeLink = m_bridge + "p" + std::to_string(index);
    peer.address = "10.77." + std::to_string(m_number % 256) + "." + std::to_string(kFirstPeerHost + index);
    Ip({"netns", "add", peer.name});
    // Kept open for StartInPeer; close-on-exec keeps it out of child programs.
    peer.netnsFd = open(("/run/netns/" + peer.name).c_str(), O_RDONLY | O_CLOEXEC);
    if (peer.netnsFd < 0) {
        const int error = errno;
        throw std::runtime_error(ErrnoText("opening the namespace " + peer.name, error));
    }
    // The far end is created directly inside the peer, so every peer can call its interface eth0
    // without a clash on the bridge's side.
    Ip({"link", "add", "name", peer.homeLink, "type", "veth", "peer", "name", kPeerInterface, "netns", peer.name});
    Ip({"link", "set", peer.homeLink, "master", m_bridge});
    Ip({"link", "set", peer.homeLink, "up"});
    IpInPeer(index, {"link", "set", "lo", "up"});
    IpInPeer(index, {"addr", "add", peer.address + "/24", "dev", kPeerInterface});
    IpInPeer(index, {"link", "set", kPeerInterface, "up"});
    // A port that is not forwarding yet drops frames, so a broadcast sent too early would be lost.
    WaitUntilForwarding(peer.homeLink);
    return index;
}

void CNetnsLab::WaitUntilForwarding(const std::string& homeLink) const
{
    // A veth end has its link only once both ends are up, and the kernel
    // reports link changes a little later.
    const auto deadline = std::chrono::steady_clock::now() + kLinkTimeout;
    while (!(LinkRunning(homeLink) && LinkRunning(m_bridge) && PortForwarding(homeLink))) {
        if (std::chrono::steady_clock::now() >= deadline)
            throw std::runtime_error(homeLink + " did not start forwarding in time");
        std::this_thread::sleep_for(10ms);
    }
}

const CNetnsLab::SPeer& CNetnsLab::Peer(int peer) const
{
    if (peer < 0 || peer >= PeerCount())
        throw std::out_of_range("no peer " + std::to_string(peer) + " in this lab");
    return m_peers[static_cast<size_t>(peer)];
}

const std::string& CNetnsLab::PeerAddress(int peer) const
{
    return Peer(peer).address;
}

const std::string& CNetnsLab::PeerNamespace(int peer) const
{
    return Peer(peer).name;
}

std::future<void> CNetnsLab::StartInPeer(int peer, std::function<void()> body)
{
    // The thread holds a descriptor of its own: the lab may go first.
    const int fd = fcntl(Peer(peer).netnsFd, F_DUPFD_CLOEXEC, 0);
    if (fd < 0) {
        const int error = errno;
        throw std::runtime_error(ErrnoText("duplicating the peer's namespace", error));
    }
    // Until the thread starts, this function owns fd and must close it if std::async throws; from
    // then on the thread closes it.
    try {
        return std::async(std::launch::async, [fd, body = std::move(body)] {
            // setns moves the calling thread alone, so the rest of the process stays in the lab's
            // network. The error is saved before close can change errno.
            const int error = setns(fd, CLONE_NEWNET) == 0 ? 0 : errno;
            close(fd);
            if (error != 0)
                throw std::runtime_error(ErrnoText("setns into the peer", error));
            body();
        });
    } catch (...) {
        close(fd);
        throw;
    }
}

CChildProcess CNetnsLab::SpawnInPeer(int peer, const std::vector<std::string>& argv, bool captureOutput) const
{
    // Without a slash, ip netns exec would search PATH for the program.
    if (argv.empty() || argv[0].empty() || argv[0][0] != '/')
        throw std::runtime_error("a program in a peer needs its absolute path");
    std::vector<std::string> command = {netns::IpToolPath(), "netns", "exec", Peer(peer).name};
    command.insert(command.end(), argv.begin(), argv.end());
    return CChildProcess(command, captureOutput);
}

std::string CNetnsLab::Ip(const std::vector<std::string>& args)
{
    return RunIp(args);
}

std::string CNetnsLab::IpInPeer(int peer, const std::vector<std::string>& args) const
{
    // The namespace option must precede the command: "ip -n qvlab0-0 link set lo up".
    std::vector<std::string> inPeer = {"-n", Peer(peer).name};
    inPeer.insert(inPeer.end(), args.begin(), args.end());
    return RunIp(inPeer);
}
