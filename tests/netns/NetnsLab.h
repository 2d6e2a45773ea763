#pragma once
// A small network of namespaces for online tests.
//
// A test executable registered with OWN_MAIN and linked with netns_main
// (qv_add_test_executable(online_tests OWN_MAIN SOURCES ... LIBS netns_main
// core)) runs in a network of its own, whose only interface at start is
// loopback. A lab adds a bridge there, the application's one adapter
// (Address(), on 10.77.<n>.0/24), and named peer namespaces (PeerNamespace(i),
// pinned in the process's own /run/netns) joined to it by veth pairs, each
// seeing one interface "eth0" with PeerAddress(i). A broadcast sent from the bridge reaches every peer and
// nothing else: the machine's real interfaces are not in this network at all.
//
// How an online test uses it:
//
//     void SetUp() override {
//         if (!CNetnsLab::UnavailableReason().empty())
//             GTEST_SKIP() << CNetnsLab::UnavailableReason();
//     }
//     ...
//     CNetnsLab lab;
//     const int device = lab.AddPeer();
//     CChildProcess peer = lab.SpawnInPeer(device, {peerProgramPath, ...});
//     // or: auto done = lab.StartInPeer(device, [&] { ...a simulated device... });
//     // Go online: in this namespace the adapter list (ReadNetworkInterfaces
//     // and FilterLocalAdapters) holds lab.Address() only, so discovery goes
//     // out on the lab's interface and nowhere else.
//
// The lab removes what it made when it goes, also when the test fails; what a
// crash leaves ends with the test process and its namespaces.
#include "tests/netns/ChildProcess.h"

#include <functional>
#include <future>
#include <string>
#include <vector>

class CNetnsLab
{
public:
    // Empty when labs can be built in this process; else the reason to skip.
    static const std::string& UnavailableReason();

    // The bridge, up and with its address; it has a link once a peer joins.
    // Throws std::runtime_error when the lab cannot be built.
    CNetnsLab();
    ~CNetnsLab();
    CNetnsLab(const CNetnsLab&) = delete;
    CNetnsLab& operator=(const CNetnsLab&) = delete;

    // A new peer namespace joined to the bridge, its interface up with its
    // address; answers the peer's index (0, 1, ...) once the bridge forwards
    // to it. Throws std::runtime_error when that fails or takes too long.
    int AddPeer();
    int PeerCount() const { return static_cast<int>(m_peers.size()); }

    const std::string& InterfaceName() const { return m_bridge; }
    const std::string& Address() const { return m_address; }
    const std::string& PeerAddress(int peer) const;
    const std::string& PeerNamespace(int peer) const;
    static constexpr const char* kPeerInterface = "eth0";

    // Runs body on a thread of its own inside the peer's network (sockets it
    // opens live there). The future waits for the thread when it goes and
    // rethrows what body threw; body never runs anywhere else.
    std::future<void> StartInPeer(int peer, std::function<void()> body);
    void RunInPeer(int peer, std::function<void()> body) { StartInPeer(peer, std::move(body)).get(); }

    // A child program inside the peer's network, started by "ip netns exec"
    // so that it also sees the peer's sysfs (see CChildProcess).
    CChildProcess SpawnInPeer(int peer, const std::vector<std::string>& argv, bool captureOutput = false) const;

    // iproute2's ip with these arguments, in the calling thread's network
    // (the test's, outside StartInPeer bodies) or in a peer's; answers its
    // output, throws std::runtime_error when it fails.
    static std::string Ip(const std::vector<std::string>& args);
    std::string IpInPeer(int peer, const std::vector<std::string>& args) const;

private:
    struct SPeer
    {
        std::string name;
        int netnsFd = -1;
        std::string homeLink;
        std::string address;
    };

    const SPeer& Peer(int peer) const;
    void WaitUntilForwarding(const std::string& homeLink) const;
    void Teardown() noexcept;

    int m_number = 0;
    std::string m_bridge;
    std::string m_address;
    std::vector<SPeer> m_peers;
};
