// A simulated second-generation 4x8 processor in the lab's peer namespace,
// found by the core's discovery with the Selva family registered.
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/transport/TransportEnvironment.h"
#include "devices/selva/SelvaDevice.h"
#include "devices/selva/SelvaFamily.h"
#include "platform/NetworkInterfaces.h"
#include "tests/netns/NetnsLab.h"
#include "tests/peer/SimulatedBridge.h"
#include "tests/peer/SimulatedDevice.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/OfflineNetwork.h"

using namespace std::chrono_literals;

TEST(SelvaOnline, ADiscovered301JoinsAsASelvaDevice)
{
    if (!CNetnsLab::UnavailableReason().empty())
        GTEST_SKIP() << CNetnsLab::UnavailableReason();
    CNetnsLab lab;
    const int peer = lab.AddPeer();
    SSimulatedDeviceConfig config;
    config.address = lab.PeerAddress(peer);
    config.modelCode = 301;
    const uint8_t raw[6] = {0x02, 0x51, 0x00, 0x00, 0x00, 0x31};
    config.mac = CMacAddress(raw);
    std::unique_ptr<CSimulatedDevice> simulated;
    lab.RunInPeer(peer, [&] {
        simulated = std::make_unique<CSimulatedDevice>(config);
        std::string error;
        if (!simulated->Start(&error))
            throw std::runtime_error(error);
    });

    CFamilyRegistry registry;
    RegisterSelvaFamily(registry);
    registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
    CTempDir dataFolder;
    CCoreEnvironment environment;
    environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
    environment.interfaceReader = [] { return platform::ReadNetworkInterfaces(); };
    environment.usbBridge = std::make_shared<CSimulatedBridge>();
    environment.timings = ShortTransportTimings();
    AddTransport(environment);
    CFakeMainWindow window;
    {
        CCore core(registry, std::move(environment));
        core.SetMainWindow(&window);
        window.SetCore(&core);
        core.GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
        ASSERT_TRUE(core.SetOnline(true));
        const bool joined = window.PumpUntil(
            [&] {
                CDevice* device = core.FindDeviceByMac(config.mac);
                return device && device->IsConnected();
            },
            5s);
        CDevice* device = core.FindDeviceByMac(config.mac);
        EXPECT_TRUE(joined);
        auto* selva = dynamic_cast<CSelvaDevice*>(device);
        ASSERT_NE(selva, nullptr);
        EXPECT_EQ(selva->GetModelCode(), 301);
        EXPECT_EQ(selva->GetIpAddress(), simulated->DeviceEndpoint().address().to_string());
        core.SetOnline(false);
        window.SetCore(nullptr);
        core.SetMainWindow(nullptr);
    }
    simulated.reset();
}
