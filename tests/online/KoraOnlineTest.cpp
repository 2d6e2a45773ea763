// A simulated first-generation processor in the lab's peer namespace, found
// by the core's discovery with the Kora family registered.
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/transport/TransportEnvironment.h"
#include "devices/kora/KoraDevice.h"
#include "devices/kora/KoraFamily.h"
#include "platform/NetworkInterfaces.h"
#include "tests/netns/NetnsLab.h"
#include "tests/peer/SimulatedBridge.h"
#include "tests/peer/SimulatedKora.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/OfflineNetwork.h"

using namespace std::chrono_literals;

TEST(KoraOnline, ADiscovered201JoinsAsAKoraDevice)
{
    if (!CNetnsLab::UnavailableReason().empty())
        GTEST_SKIP() << CNetnsLab::UnavailableReason();
    CNetnsLab lab;
    const int peer = lab.AddPeer();
    SSimulatedDeviceConfig config = CSimulatedKora::DefaultConfig();
    config.address = lab.PeerAddress(peer);
    const uint8_t raw[6] = {0x02, 0x4B, 0x00, 0x00, 0x00, 0x01};
    config.mac = CMacAddress(raw);
    std::unique_ptr<CSimulatedKora> simulated;
    lab.RunInPeer(peer, [&] {
        simulated = std::make_unique<CSimulatedKora>(config);
        std::string error;
        if (!simulated->Start(&error))
            throw std::runtime_error(error);
    });

    CFamilyRegistry registry;
    RegisterKoraFamily(registry);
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
        EXPECT_TRUE(joined);
        auto* kora = dynamic_cast<CKoraDevice*>(core.FindDeviceByMac(config.mac));
        ASSERT_NE(kora, nullptr);
        EXPECT_EQ(kora->GetModelCode(), 201);
        EXPECT_EQ(kora->GetNumOutputs(), 8);
        EXPECT_EQ(kora->GetIpAddress(), simulated->DeviceEndpoint().address().to_string());
        core.SetOnline(false);
        window.SetCore(nullptr);
        core.SetMainWindow(nullptr);
    }
    simulated.reset();
}
