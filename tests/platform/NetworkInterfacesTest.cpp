/*
 * Checks how interfaces are classified and how often they are listed. Classification runs against
 * a temporary folder laid out like the sysfs net class, so it needs no real hardware. The watch is
 * tested on the real kernel, in a network namespace entered by one thread, where the loopback link
 * is brought up and the count of listings shows when the cached result was used.
 */
#include "platform/NetworkInterfaces.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <net/if.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/NetworkInterfaceWatch.h"

namespace {

namespace fs = std::filesystem;

// A stand-in for the sysfs net class folder, removed again.
class FakeNetClass
{
public:
    FakeNetClass()
    {
        // mkdtemp replaces the X characters in place, so pattern holds the real path afterwards.
        // On failure m_root stays empty, which the test asserts against before adding entries.
        std::string pattern = (fs::temp_directory_path() / "qv-netclass-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_root = pattern;
    }
    ~FakeNetClass()
    {
        std::error_code ignored;
        // The error_code overload reports failure without throwing, as an exception must not leave
        // a destructor.
        fs::remove_all(m_root, ignored);
    }
    // A null typeText creates the interface folder without a type file, while an empty string
    // creates the file with nothing in it; the reader must cope with both. The extra entry is made
    // as a folder.
    void Add(const std::string& name, const char* typeText, const char* extraEntry = nullptr)
    {
        fs::create_directories(m_root / name);
        if (typeText)
            std::ofstream(m_root / name / "type") << typeText;
        if (extraEntry)
            fs::create_directories(m_root / name / extraEntry);
    }
    std::string Root() const { return m_root.string(); }

private:
    fs::path m_root;
};

} // namespace

TEST(NetworkInterfaces, HardwareComesFromTheSysfsTypeAndWirelessEntries)
{
    FakeNetClass sysfs;
    ASSERT_FALSE(sysfs.Root().empty());
    sysfs.Add("eth0", "1\n");
    sysfs.Add("wlan0", "1\n", "wireless");
    sysfs.Add("wlp2s0", "1\n", "phy80211");
    sysfs.Add("lo", "772\n");
    // A wireless entry counts only together with type 1, so this one is still Other.
    sysfs.Add("sit0", "776\n", "wireless");
    sysfs.Add("odd0", "1x\n");
    sysfs.Add("empty0", "");
    sysfs.Add("none0", nullptr);
    // Too large for any built-in integer type, so it must end as Other and not wrap round to some
    // valid type.
    sysfs.Add("big0", "99999999999999999999\n");

    const struct {
        const char* name;
        EInterfaceHardware hardware;
    } cases[] = {
        {"eth0", EInterfaceHardware::Ethernet},  {"wlan0", EInterfaceHardware::Wireless},
        {"wlp2s0", EInterfaceHardware::Wireless}, {"lo", EInterfaceHardware::Other},
        {"sit0", EInterfaceHardware::Other},     {"odd0", EInterfaceHardware::Other},
        {"empty0", EInterfaceHardware::Other},   {"none0", EInterfaceHardware::Other},
        {"big0", EInterfaceHardware::Other},     {"missing0", EInterfaceHardware::Other},
        // A name must not lead the read anywhere else in the tree.
        {"", EInterfaceHardware::Other},         {".", EInterfaceHardware::Other},
        {"..", EInterfaceHardware::Other},       {"../" , EInterfaceHardware::Other},
        {"x/../eth0", EInterfaceHardware::Other},
    };
    for (const auto& c : cases)
        EXPECT_EQ(platform::ReadInterfaceHardware(sysfs.Root(), c.name), c.hardware) << '"' << c.name << '"';
}

// Discovery asks for the interfaces every second: they are listed again only
// after the kernel announced a change of a link or an address. Run in a
// network of this test's own, made for one thread, where only the loopback
// link is.
TEST(NetworkInterfaces, TheWatchListsAgainOnlyAfterALinkOrAddressChange)
{
    std::string skipped;
    // unshare moves only the calling thread into the new network, so the rest of the test process
    // keeps its own. The skip reason is carried out in a string because GTEST_SKIP here would
    // return from the lambda and not from the test.
    std::thread([&] {
        if (unshare(CLONE_NEWNET) != 0) {
            skipped = "no network of its own (needs root)";
            return;
        }
        platform::CNetworkInterfaceWatch watch;
        const auto loopback = [&] {
            const std::vector<CNetworkInterface> listed = watch.Read();
            const auto lo = std::find_if(listed.begin(), listed.end(), [](const auto& i) { return i.loopback; });
            return lo == listed.end() ? CNetworkInterface{} : *lo;
        };
        EXPECT_FALSE(loopback().up);
        EXPECT_FALSE(loopback().up);
        // The first read lists the interfaces and the second is answered from that listing, so two
        // reads cost one.
        EXPECT_EQ(watch.GetListings(), 1u) << "nothing changed";

        const int control = socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        ASSERT_GE(control, 0);
        ifreq request{};
        std::strcpy(request.ifr_name, "lo");
        ASSERT_EQ(ioctl(control, SIOCGIFFLAGS, &request), 0);
        // Adds the flag to those just read, because the set call writes the whole flag word.
        request.ifr_flags = static_cast<short>(request.ifr_flags | IFF_UP);
        ASSERT_EQ(ioctl(control, SIOCSIFFLAGS, &request), 0);
        close(control);

        const CNetworkInterface up = loopback();
        EXPECT_TRUE(up.up);
        // The kernel gives the loopback link this address when it comes up, so the new listing
        // shows an address change as well as a link change.
        EXPECT_EQ(up.ipv4, "127.0.0.1");
        const uint64_t listings = watch.GetListings();
        // Only a lower bound, as the link and the address may be announced separately. The exact
        // count is kept to show that a further read adds none.
        EXPECT_GE(listings, 2u);
        loopback();
        EXPECT_EQ(watch.GetListings(), listings) << "the change was taken once";
    }).join();
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
}
