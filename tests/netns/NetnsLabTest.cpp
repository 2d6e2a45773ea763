/*
 * Tests the lab against the kernel's own networking: a broadcast and its replies, the adapter
 * reader, child programs in a peer, and teardown. Each test builds its own lab, but all share the
 * process's network, so whatever a test adds beside the lab it must also remove. Simulated devices
 * run on threads inside the peers and signal when their socket is bound, before the test sends.
 * Link changes arrive late, so the adapter test polls for them.
 */
#include "tests/netns/NetnsLab.h"

#include "core/transport/LocalAdapters.h"
#include "platform/NetworkInterfaces.h"
#include "tests/netns/NetnsIsolation.h"

#include <boost/asio.hpp>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <future>
#include <optional>
#include <thread>

#include <net/if.h>
#include <signal.h>

namespace {

using namespace std::chrono_literals;
namespace asio = boost::asio;
using asio::ip::udp;

constexpr unsigned short kDevicePort = 7076;
constexpr unsigned short kAdapterPort = 7077;

class NetnsLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so no lab is built where the
        // constructor would throw.
        if (!CNetnsLab::UnavailableReason().empty())
            GTEST_SKIP() << CNetnsLab::UnavailableReason();
    }
};

std::vector<std::string> InterfaceNames()
{
    std::vector<std::string> names;
    // The array ends at an entry with index 0. A null list gives no names, which the comparisons
    // with "lo" below would report as a difference.
    if (struct if_nameindex* list = if_nameindex()) {
        for (const struct if_nameindex* entry = list; entry->if_index != 0; ++entry)
            names.emplace_back(entry->if_name);
        if_freenameindex(list);
    }
    return names;
}

// Answers a copy, so a result stays valid when the list it came from is replaced.
std::optional<CNetworkInterface> Find(const std::vector<CNetworkInterface>& list, const std::string& name)
{
    for (const CNetworkInterface& entry : list)
        if (entry.name == name)
            return entry;
    return std::nullopt;
}

// Reads the interfaces until pred holds of them, for at most 10 s: the kernel
// reports link changes a little after they happen.
std::vector<CNetworkInterface> ReadUntil(const std::function<bool(const std::vector<CNetworkInterface>&)>& pred)
{
    const auto deadline = std::chrono::steady_clock::now() + 10s;
    std::vector<CNetworkInterface> list = platform::ReadNetworkInterfaces();
    while (!pred(list) && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(20ms);
        list = platform::ReadNetworkInterfaces();
    }
    // After the time limit this is simply the last reading, whether or not pred holds; the
    // caller's expectations must catch that.
    return list;
}

// What a device does on discovery, reduced to the network: answer the one
// broadcast it hears to whoever sent it.
struct SListener
{
    // Set once, after the bind, so each listener can run only once. If Run throws earlier, the
    // test's wait for it times out.
    std::promise<void> bound;
    std::string heard;
    std::string heardFrom;

    // Handles a single datagram. run_for returns as soon as the handler is done, since no work is
    // left, or after 10 s with heard still empty. The buffer, sender and reply outlive the handler
    // because it only runs inside run_for.
    void Run(const std::string& reply)
    {
        asio::io_context io;
        udp::socket socket(io, udp::v4());
        socket.set_option(asio::socket_base::reuse_address(true));
        // Bound to any address: a socket bound to the peer's own address would not be given a
        // datagram sent to 255.255.255.255.
        socket.bind(udp::endpoint(udp::v4(), kDevicePort));
        bound.set_value();
        char buffer[64];
        udp::endpoint sender;
        socket.async_receive_from(asio::buffer(buffer), sender, [&](boost::system::error_code error, size_t n) {
            if (error)
                return;
            heard.assign(buffer, n);
            heardFrom = sender.address().to_string();
            socket.send_to(asio::buffer(reply), sender);
        });
        io.run_for(10s);
    }
};

} // namespace

TEST_F(NetnsLab, BroadcastFromTheLabInterfaceReachesEveryPeerAndTheirRepliesComeBack)
{
    CNetnsLab lab;
    SListener listeners[2];
    // Declared after the listeners and so destroyed first: each future waits for its thread, which
    // still uses its listener if an assertion leaves the test early.
    std::future<void> devices[2];
    for (int i = 0; i < 2; ++i) {
        const int peer = lab.AddPeer();
        devices[i] = lab.StartInPeer(peer, [&listener = listeners[i], i] { listener.Run("reply " + std::to_string(i)); });
        ASSERT_EQ(listeners[i].bound.get_future().wait_for(10s), std::future_status::ready);
    }

    asio::io_context io;
    udp::socket app(io, udp::v4());
    app.set_option(asio::socket_base::reuse_address(true));
    app.set_option(asio::socket_base::broadcast(true));
    // Binding to the bridge's address sends the broadcast out on the bridge and gives the
    // listeners the sender address checked below.
    app.bind(udp::endpoint(asio::ip::make_address_v4(lab.Address()), kAdapterPort));
    app.send_to(asio::buffer(std::string("discover")), udp::endpoint(asio::ip::address_v4::broadcast(), kDevicePort));

    std::vector<std::string> replies;
    char buffer[64];
    udp::endpoint sender;
    // Starts the next receive itself until two replies are in, then stops io. A reply that arrives
    // before the first receive waits in the bound socket.
    std::function<void(boost::system::error_code, size_t)> onReply = [&](boost::system::error_code error, size_t n) {
        if (error)
            return;
        replies.push_back(std::string(buffer, n) + " from " + sender.address().to_string());
        if (replies.size() < 2)
            app.async_receive_from(asio::buffer(buffer), sender, onReply);
        else
            io.stop();
    };
    app.async_receive_from(asio::buffer(buffer), sender, onReply);
    io.run_for(10s);
    // get() joins the thread and rethrows its error; only after that may heard and heardFrom be
    // read here.
    for (auto& device : devices)
        device.get();

    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(listeners[i].heard, "discover");
        EXPECT_EQ(listeners[i].heardFrom, lab.Address());
    }
    // The replies may arrive in either order.
    std::sort(replies.begin(), replies.end());
    EXPECT_EQ(replies, (std::vector<std::string>{"reply 0 from " + lab.PeerAddress(0),
                                                 "reply 1 from " + lab.PeerAddress(1)}));
}

TEST_F(NetnsLab, AdapterReaderListsTheLabInterfaceAndAVethWithItsAddressButNotLoopback)
{
    CNetnsLab lab;
    lab.AddPeer();
    // A pair of the test's own: qvt0 carries an address, qvt1 none.
    CNetnsLab::Ip({"link", "add", "name", "qvt0", "type", "veth", "peer", "name", "qvt1"});
    CNetnsLab::Ip({"addr", "add", "10.78.0.1/24", "dev", "qvt0"});
    CNetnsLab::Ip({"link", "set", "qvt0", "up"});
    CNetnsLab::Ip({"link", "set", "qvt1", "up"});

    // Find is tested before its result is used, because an interface not listed yet gives an empty
    // optional.
    auto list = ReadUntil([](const auto& l) { return Find(l, "qvt0") && Find(l, "qvt0")->up; });
    const auto lo = Find(list, "lo");
    const auto bridge = Find(list, lab.InterfaceName());
    const auto veth = Find(list, "qvt0");
    const auto bare = Find(list, "qvt1");
    ASSERT_TRUE(lo && bridge && veth && bare);
    EXPECT_TRUE(lo->loopback);
    EXPECT_EQ(lo->ipv4, "127.0.0.1");
    EXPECT_EQ(lo->hardware, EInterfaceHardware::Other);
    EXPECT_EQ(bridge->ipv4, lab.Address());
    EXPECT_TRUE(bridge->up);
    EXPECT_EQ(bridge->hardware, EInterfaceHardware::Ethernet);
    EXPECT_EQ(veth->ipv4, "10.78.0.1");
    EXPECT_TRUE(veth->up);
    EXPECT_FALSE(veth->loopback);
    EXPECT_EQ(veth->hardware, EInterfaceHardware::Ethernet);
    EXPECT_EQ(bare->ipv4, "");
    // The reader lists every interface, but the filter drops loopback and those without an
    // address, here qvt1 and the bridge's end of the peer link.
    EXPECT_EQ(FilterLocalAdapters(list), (std::vector<std::string>{lab.Address(), "10.78.0.1"}));

    // Its other end going down takes qvt0's link away: switched on is not up.
    CNetnsLab::Ip({"link", "set", "qvt1", "down"});
    list = ReadUntil([](const auto& l) { return Find(l, "qvt0") && !Find(l, "qvt0")->up; });
    EXPECT_EQ(FilterLocalAdapters(list), std::vector<std::string>{lab.Address()});
    // Takes qvt1 along. The teardown test expects only "lo" in this same network, so the pair must
    // not stay.
    CNetnsLab::Ip({"link", "del", "qvt0"});
}

TEST_F(NetnsLab, ChildProgramRunsInsideItsPeerAndSeesItsSysfs)
{
    CNetnsLab lab;
    lab.AddPeer();
    // The second peer is used, so the test also shows that the index picks the right namespace.
    const int peer = lab.AddPeer();
    CChildProcess addresses = lab.SpawnInPeer(peer, {netns::IpToolPath(), "-4", "-o", "addr", "show"}, true);
    EXPECT_EQ(addresses.Wait(10s), 0);
    EXPECT_NE(addresses.Output().find(std::string(CNetnsLab::kPeerInterface) + "    inet " + lab.PeerAddress(peer) +
                                      "/24"),
              std::string::npos)
        << addresses.Output();
    EXPECT_EQ(addresses.Output().find(lab.Address() + "/"), std::string::npos) << addresses.Output();

    CChildProcess sysfs = lab.SpawnInPeer(peer, {"/bin/ls", "/sys/class/net"}, true);
    EXPECT_EQ(sysfs.Wait(10s), 0);
    // The bridge's name would show up here if the child saw the sysfs of the lab's own network.
    EXPECT_EQ(sysfs.Output(), "eth0\nlo\n");
}

TEST_F(NetnsLab, TeardownRemovesEverythingTheLabMadeAlsoWhenTheTestThrows)
{
    pid_t sleeperPid = 0;
    {
        CNetnsLab lab;
        lab.AddPeer();
        lab.AddPeer();
        // Declared after the lab, so the sleeper is destroyed before its peer is torn down.
        CChildProcess sleeper = lab.SpawnInPeer(1, {"/bin/sleep", "30"});
        sleeperPid = sleeper.Pid();
        // No exit code yet: the sleeper is still running, so its end below is the work of the
        // cleanup.
        EXPECT_EQ(sleeper.Wait(0ms), std::nullopt);
        EXPECT_FALSE(std::filesystem::is_empty("/run/netns"));
    }
    // Signal 0 only asks whether the process exists. A zombie would still be found, so the child
    // must have been reaped as well.
    EXPECT_NE(kill(sleeperPid, 0), 0);
    EXPECT_EQ(InterfaceNames(), std::vector<std::string>{"lo"});
    EXPECT_TRUE(std::filesystem::is_empty("/run/netns"));

    // The interface does not exist, so ip fails and the exception unwinds through the lab's
    // destructor.
    EXPECT_THROW(
        {
            CNetnsLab lab;
            lab.AddPeer();
            lab.IpInPeer(0, {"link", "set", "qvnosuch0", "up"});
        },
        std::runtime_error);
    EXPECT_EQ(InterfaceNames(), std::vector<std::string>{"lo"});
    EXPECT_TRUE(std::filesystem::is_empty("/run/netns"));
}
