#include "platform/NetworkInterfaces.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <stdlib.h>

namespace {

namespace fs = std::filesystem;

// A stand-in for the sysfs net class folder, removed again.
class FakeNetClass
{
public:
    FakeNetClass()
    {
        std::string pattern = (fs::temp_directory_path() / "qv-netclass-XXXXXX").string();
        if (mkdtemp(pattern.data()))
            m_root = pattern;
    }
    ~FakeNetClass()
    {
        std::error_code ignored;
        fs::remove_all(m_root, ignored);
    }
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
    sysfs.Add("sit0", "776\n", "wireless");
    sysfs.Add("odd0", "1x\n");
    sysfs.Add("empty0", "");
    sysfs.Add("none0", nullptr);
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
