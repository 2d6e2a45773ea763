/*
 * Checks which network interfaces are offered as local adapters for discovery. The first two tests
 * hand made-up lists straight to the filter, and the last goes through a core whose interface
 * reader is replaced. None of them reads the machine's real interfaces, so the results are the
 * same on every host.
 */
#include "core/transport/LocalAdapters.h"

#include <gtest/gtest.h>

#include "core/system/Core.h"
#include "core/transport/TransportEnvironment.h"

namespace {

using H = EInterfaceHardware;

// The loopback flag comes last here, so that it can default to false, but sits before the hardware
// in the struct.
CNetworkInterface Adapter(const char* name, const char* ipv4, bool up, H hardware, bool loopback = false)
{
    return CNetworkInterface{name, ipv4, up, loopback, hardware};
}

} // namespace

TEST(LocalAdapters, KeepsUsableAdaptersInTheSystemsOrderAndAllOfThem)
{
    // The wireless adapter stands before the wired ones, so a filter that sorted by hardware would
    // fail.
    const std::vector<CNetworkInterface> list = {
        Adapter("lo", "127.0.0.1", true, H::Other, true),
        Adapter("wlan0", "192.168.1.20", true, H::Wireless),
        Adapter("eth0", "10.0.0.5", true, H::Ethernet),
        Adapter("eth1", "172.16.4.9", true, H::Ethernet),
    };
    // All three come back: the cut to the first two belongs to going online.
    EXPECT_EQ(FilterLocalAdapters(list),
              (std::vector<std::string>{"192.168.1.20", "10.0.0.5", "172.16.4.9"}));
    EXPECT_EQ(kMaxBroadcastAdapters, 2u);
}

TEST(LocalAdapters, DropsAdaptersThatCannotCarryDiscovery)
{
    // Each entry has one reason to be dropped: the loopback one claims Ethernet hardware, so only
    // its flag can exclude it.
    const struct {
        const char* what;
        CNetworkInterface adapter;
    } cases[] = {
        {"down", Adapter("eth0", "10.0.0.5", false, H::Ethernet)},
        {"loopback", Adapter("lo", "127.0.0.1", true, H::Ethernet, true)},
        {"address 0.0.0.0", Adapter("eth0", "0.0.0.0", true, H::Ethernet)},
        {"no IPv4 address", Adapter("eth0", "", true, H::Ethernet)},
        {"other hardware", Adapter("tun0", "10.8.0.2", true, H::Other)},
    };
    // The usable eth9 beside each case shows that one bad adapter does not empty the whole list.
    for (const auto& c : cases) {
        const std::vector<CNetworkInterface> list = {Adapter("eth9", "10.1.1.1", true, H::Ethernet), c.adapter};
        EXPECT_EQ(FilterLocalAdapters(list), std::vector<std::string>{"10.1.1.1"}) << c.what;
    }
    EXPECT_TRUE(FilterLocalAdapters({}).empty());
}

TEST(LocalAdapters, TheCoreListsWhatItsEnvironmentsReaderFinds)
{
    CCoreEnvironment environment;
    // eth1 is down, so the single address expected below shows that the core filters what the
    // reader returns.
    environment.interfaceReader = [] {
        return std::vector<CNetworkInterface>{Adapter("eth0", "10.0.0.5", true, H::Ethernet),
                                              Adapter("eth1", "10.0.0.6", false, H::Ethernet)};
    };
    AddTransport(environment);
    const CFamilyRegistry empty;
    const CCore core(empty, std::move(environment)); // never online: nothing is bound
    std::vector<std::string> adapters;
    core.GetLocalAdapters(adapters);
    EXPECT_EQ(adapters, std::vector<std::string>{"10.0.0.5"});
}
