// Going online the way the program is used, inside the test's own network:
// the core binds its broadcast sockets to the lab's interfaces (the only ones
// this process sees), simulated devices answer from peer namespaces, and the
// test's thread plays the user interface, pumping the main window's messages.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <QApplication>
#include <QDialog>
#include <QListWidget>
#include <QPushButton>

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <gtest/gtest.h>

#include "core/system/Core.h"
#include "core/system/MainWindowMessages.h"
#include "core/codec/ProtocolCommands.h"
#include "core/transport/TransportEnvironment.h"
#include "core/codec/TextHelpers.h"
#include "core/codec/WholeFile.h"
#include "platform/UsbBridge.h"
#include "shell/MatchDeviceOnlineDlg.h"
#include "tests/support/ByteHelpers.h"
#include "tests/netns/NetnsLab.h"
#include "tests/online/LabPeer.h"
#include "tests/online/OnlineTestDevice.h"
#include "tests/peer/SimulatedBridge.h"
#include "tests/peer/SimulatedDevice.h"
#include "tests/support/FakeMainWindow.h"
#include "tests/support/FakeSidebar.h"
#include "tests/support/OfflineNetwork.h"

namespace {

using namespace std::chrono_literals;
namespace asio = boost::asio;
using asio::ip::udp;
using Clock = std::chrono::steady_clock;

constexpr int32_t kSelva = 301;
constexpr int32_t kMirta = 501;
constexpr uint32_t kLocked = 0x4321;
const std::vector<uint32_t> kRefreshes = {UWM_REFRESH_SIDEBAR, UWM_REFRESH_TOOLBAR, UWM_DEVICE_TILE_CHANGED};

CMacAddress Mac(uint8_t last)
{
    const uint8_t raw[6] = {0x02, 0x51, 0x00, 0x00, 0x00, last};
    return CMacAddress(raw);
}

// Whether a socket without address reuse can take the core's broadcast port
// on that address: only while the core has none there.
bool PortIsFree(const std::string& address)
{
    asio::io_context io;
    udp::socket socket(io, udp::v4());
    boost::system::error_code error;
    socket.bind(udp::endpoint(asio::ip::make_address_v4(address), 7077), error);
    return !error;
}

class OnlineLab : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CNetnsLab::UnavailableReason().empty())
            GTEST_SKIP() << CNetnsLab::UnavailableReason();
        m_lab = std::make_unique<CNetnsLab>();
        COnlineTestDevice::Register(m_registry);
        m_registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(m_dataFolder.Path().string());
        environment.interfaceReader = [this] { return ReadAdapters(); };
        environment.usbBridge = m_bridge; // attached, with nothing behind it
        environment.timings = m_timings;
        AddTransport(environment);
        m_core = std::make_unique<CCore>(m_registry, std::move(environment));
        m_core->SetMainWindow(&m_window);
        m_window.SetCore(m_core.get());
    }

    void TearDown() override
    {
        if (m_core) {
            m_core->SetOnline(false);
            m_window.SetCore(nullptr);
            m_core->SetMainWindow(nullptr);
            m_core.reset();
        }
        m_peers.clear();
        m_extraLabs.clear();
        m_lab.reset();
    }

    // The interfaces the core sees: this network's own, unless a test fixed
    // a list. Any thread.
    std::vector<CNetworkInterface> ReadAdapters()
    {
        std::lock_guard lock(m_adaptersMutex);
        return m_fixedAdapters ? *m_fixedAdapters : platform::ReadNetworkInterfaces();
    }
    void FixAdapters(std::optional<std::vector<CNetworkInterface>> adapters)
    {
        std::lock_guard lock(m_adaptersMutex);
        m_fixedAdapters = std::move(adapters);
    }
    // A simulated device in a new peer of the lab; its information reply
    // carries the lock word at bytes 4 to 7.
    CSimulatedDevice& StartDevice(CNetnsLab& lab, int32_t modelCode, uint8_t macLast, uint32_t lockWord = 0,
                                  uint32_t infoLength = 92)
    {
        const int peer = lab.AddPeer();
        SSimulatedDeviceConfig config;
        config.modelCode = modelCode;
        config.mac = Mac(macLast);
        std::unique_ptr<CSimulatedDevice> device;
        device = StartSimulatedInPeer<CSimulatedDevice>(lab, peer, config);
        std::vector<uint8_t> info = CSimulatedDevice::DeviceInfoPayload(modelCode, config.mac, 92);
        info.resize(infoLength, 0);
        for (int i = 0; i < 4; ++i)
            info[4 + i] = static_cast<uint8_t>(lockWord >> (8 * i));
        device->SetDeviceInfoPayload(info);
        m_peers.push_back(std::move(device));
        return *m_peers.back();
    }
    CSimulatedDevice& StartDevice(int32_t modelCode, uint8_t macLast, uint32_t lockWord = 0, uint32_t infoLength = 92)
    {
        return StartDevice(*m_lab, modelCode, macLast, lockWord, infoLength);
    }
    // Its address, where it answers (its device port).
    static std::string AddressOf(const CSimulatedDevice& peer) { return peer.DeviceEndpoint().address().to_string(); }

    // A device of the system: a placeholder without a MAC, or hardware known
    // by its MAC without an address, as a system file gives it.
    COnlineTestDevice& AddToSystem(int32_t modelCode, std::optional<uint8_t> macLast = std::nullopt)
    {
        std::unique_ptr<CDevice> device = m_core->CreateDevice(modelCode, 0, "");
        if (macLast)
            device->SetMac(Mac(*macLast));
        return *static_cast<COnlineTestDevice*>(m_core->AddDevice(std::move(device), 0, false));
    }
    COnlineTestDevice* InSystem(uint8_t macLast)
    {
        return static_cast<COnlineTestDevice*>(m_core->FindDeviceByMac(Mac(macLast)));
    }
    bool Connected(uint8_t macLast)
    {
        COnlineTestDevice* device = InSystem(macLast);
        return device && device->IsConnected();
    }
    void GoOnline(uint32_t mode)
    {
        m_core->GetPreferences().goOnlineMode = mode;
        ASSERT_TRUE(m_core->SetOnline(true));
    }
    bool PumpUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
    {
        return m_window.PumpUntil(condition, timeout);
    }
    // The first frame of that command the simulated device took on its
    // device port, waiting for it.
    static bool Took(const CSimulatedDevice& peer, int32_t command, std::chrono::milliseconds timeout = 3s)
    {
        const auto frame = peer.WaitForFrame(command, timeout);
        return frame && frame->link == CSimulatedDevice::ELink::Device;
    }
    std::size_t CountPosts(uint32_t message, const void* device = nullptr) const
    {
        std::size_t count = 0;
        for (const CFakeMainWindow::SMessage& m : m_window.Posted())
            if (m.message == message && (!device || m.wParam == reinterpret_cast<uintptr_t>(device)))
                ++count;
        return count;
    }

    std::unique_ptr<CNetnsLab> m_lab;
    std::vector<std::unique_ptr<CNetnsLab>> m_extraLabs;
    std::vector<std::unique_ptr<CSimulatedDevice>> m_peers;
    const CTransportTimings m_timings = ShortTransportTimings();
    std::mutex m_adaptersMutex;
    std::optional<std::vector<CNetworkInterface>> m_fixedAdapters;
    std::shared_ptr<CSimulatedBridge> m_bridge = std::make_shared<CSimulatedBridge>();
    CTempDir m_dataFolder;
    CFamilyRegistry m_registry;
    CFakeMainWindow m_window;
    std::unique_ptr<CCore> m_core;
};

} // namespace

TEST_F(OnlineLab, DevicesAnsweringTheBroadcastJoinOrBindWithTheirDirectionAndLateOrSilentOnesAreFoundByTheRepeats)
{
    // Hardware of the system (as a file gives it: a MAC, no address) and new
    // hardware; the preferences send the system's settings.
    AddToSystem(kSelva, 0x01);
    CSimulatedDevice& known = StartDevice(kSelva, 0x01);
    CSimulatedDevice& fresh = StartDevice(kMirta, 0x02);
    GoOnline(CAppPreferences::kGoOnlineSend);
    EXPECT_EQ(m_core->GetSyncDirection(), 1);

    ASSERT_TRUE(PumpUntil([&] { return Connected(0x01) && Connected(0x02); }, 3s));
    EXPECT_EQ(m_core->GetDevices().size(), 2u);
    EXPECT_EQ(InSystem(0x01)->GetIpAddress(), AddressOf(known));
    EXPECT_EQ(InSystem(0x02)->GetIpAddress(), AddressOf(fresh));
    // The known device is sent the system's settings, the new one asked for its own.
    EXPECT_EQ(InSystem(0x01)->SyncDirections(), std::vector<int>{1});
    EXPECT_EQ(InSystem(0x02)->SyncDirections(), std::vector<int>{0});
    EXPECT_TRUE(Took(known, Command::SettingsBlock));
    EXPECT_TRUE(Took(fresh, Command::SyncRequest));

    // One more device appears, and one falls silent: the first is found by the
    // repeats, the second is disconnected and found again once it answers.
    fresh.SetSilent(true);
    CSimulatedDevice& late = StartDevice(kSelva, 0x03);
    ASSERT_TRUE(PumpUntil([&] { return Connected(0x03) && !Connected(0x02); }, 10s));
    EXPECT_EQ(InSystem(0x03)->GetIpAddress(), AddressOf(late));
    EXPECT_EQ(CountPosts(UWM_DEVICE_DISCONNECTED, InSystem(0x02)), 1u);

    fresh.SetSilent(false);
    ASSERT_TRUE(PumpUntil([&] { return Connected(0x02); }, 3s));
    EXPECT_EQ(CountPosts(UWM_DEVICE_CONNECTED, InSystem(0x02)), 2u);
    EXPECT_EQ(m_core->GetDevices().size(), 3u);
    EXPECT_TRUE(Connected(0x01));
}

TEST_F(OnlineLab, WhileSendingNewHardwareWithAPlaceholderWaitsButALockedDeviceAndASystemWithoutDevicesGet)
{
    COnlineTestDevice& placeholder = AddToSystem(kSelva);
    StartDevice(kSelva, 0x10);
    CSimulatedDevice& locked = StartDevice(kSelva, 0x11, kLocked);
    GoOnline(CAppPreferences::kGoOnlineSend);

    ASSERT_TRUE(PumpUntil([&] { return m_core->HasFoundDevices() && Connected(0x11); }, 3s));
    CDevice* waiting = m_core->GetFirstFoundDevice();
    EXPECT_EQ(waiting->GetMac(), Mac(0x10));
    EXPECT_FALSE(waiting->IsConnected());
    EXPECT_EQ(InSystem(0x10), nullptr);
    EXPECT_EQ(InSystem(0x11)->SyncDirections(), std::vector<int>{0});
    EXPECT_TRUE(Took(locked, Command::SyncRequest));
    EXPECT_TRUE(placeholder.GetMac().IsZero());

    // Without devices there is nothing to send: going online gets, and both join.
    ASSERT_TRUE(m_core->SetOnline(false));
    m_core->NewSystem(false);
    GoOnline(CAppPreferences::kGoOnlineSend);
    EXPECT_EQ(m_core->GetSyncDirection(), 0);
    ASSERT_TRUE(PumpUntil([&] { return Connected(0x10) && Connected(0x11); }, 3s));
    EXPECT_FALSE(m_core->HasFoundDevices());
    EXPECT_EQ(InSystem(0x10)->SyncDirections(), std::vector<int>{0});
}

TEST_F(OnlineLab, ADeviceOfTheSystemThatAnswersFromANewAddressIsUpdatedNotDuplicated)
{
    AddToSystem(kSelva, 0x01);
    StartDevice(kSelva, 0x01);
    GoOnline(CAppPreferences::kGoOnlineGet);
    ASSERT_TRUE(PumpUntil([&] { return Connected(0x01); }, 3s));
    const std::string before = InSystem(0x01)->GetIpAddress();

    // The device moves: the old address falls silent, the new one answers.
    m_peers.back().reset();
    CSimulatedDevice& moved = StartDevice(kSelva, 0x01);
    ASSERT_NE(AddressOf(moved), before);
    ASSERT_TRUE(PumpUntil([&] { return InSystem(0x01)->GetIpAddress() == AddressOf(moved); }, 8s));
    // The old connection ends (the old address is silent or refuses); the
    // next discovery connects the device at the new one.
    ASSERT_TRUE(PumpUntil([&] { return CountPosts(UWM_DEVICE_CONNECTED, InSystem(0x01)) == 2 && Connected(0x01); },
                          5s));
    EXPECT_TRUE(Took(moved, Command::SyncRequest));
    EXPECT_EQ(m_core->GetDevices().size(), 1u);
    EXPECT_FALSE(m_core->HasFoundDevices());
}

TEST_F(OnlineLab, GoingOfflineDisconnectsEveryDeviceClosesTheSocketsAndTheBridgeAndDropsTheFoundDevices)
{
    AddToSystem(kSelva);
    AddToSystem(kMirta, 0x01);
    CSimulatedDevice& known = StartDevice(kMirta, 0x01);
    CSimulatedDevice& fresh = StartDevice(kSelva, 0x10);
    GoOnline(CAppPreferences::kGoOnlineSend);
    ASSERT_TRUE(PumpUntil([&] { return Connected(0x01) && m_core->HasFoundDevices(); }, 3s));
    EXPECT_TRUE(m_bridge->IsOpen());
    EXPECT_FALSE(PortIsFree(m_lab->Address()));

    m_window.ClearPosted();
    ASSERT_TRUE(m_core->SetOnline(false));
    EXPECT_FALSE(m_core->IsOnline());
    for (const auto& device : m_core->GetDevices())
        EXPECT_FALSE(device->IsConnected());
    EXPECT_FALSE(m_core->HasFoundDevices());
    EXPECT_FALSE(m_bridge->IsOpen());
    EXPECT_EQ(m_core->GetUsbBridgeHandle(), 0u);
    EXPECT_TRUE(PortIsFree(m_lab->Address()));
    const std::vector<uint32_t> posted = m_window.PostedNumbers();
    ASSERT_GE(posted.size(), 3u);
    EXPECT_EQ(std::vector<uint32_t>(posted.end() - 3, posted.end()), kRefreshes);
    EXPECT_EQ(CountPosts(UWM_DEVICE_DISCONNECTED), m_core->GetDevices().size());

    // No discovery goes out any more.
    const uint64_t knownSeen = known.LastSequence();
    const uint64_t freshSeen = fresh.LastSequence();
    EXPECT_FALSE(fresh.WaitForFrame(Command::DeviceInfo, 1500ms, freshSeen));
    EXPECT_FALSE(known.WaitForFrame(Command::DeviceInfo, 0ms, knownSeen));
}

TEST_F(OnlineLab, CancellingTheGoOnlineDialogLeavesTheSystemOfflineAndSendsNothing)
{
    AddToSystem(kSelva, 0x01);
    CSimulatedDevice& device = StartDevice(kSelva, 0x01);
    m_core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineAsk;
    m_window.ClearPosted();

    EXPECT_FALSE(m_core->SetOnline(true));
    EXPECT_FALSE(m_core->IsOnline());
    EXPECT_EQ(m_window.opened, std::vector<std::string>{"Go Online"});
    EXPECT_TRUE(m_window.PostedNumbers().empty());
    EXPECT_TRUE(PortIsFree(m_lab->Address()));
    EXPECT_FALSE(device.WaitForFrame(Command::DeviceInfo, 500ms));
    EXPECT_FALSE(Connected(0x01));
}

TEST_F(OnlineLab, AWallPanelsRelayReachesEveryOtherDeviceOfTheSystemOfflineOnesIncluded)
{
    constexpr int32_t kWallPanel = 401;
    COnlineTestDevice& offline = AddToSystem(kSelva);
    COnlineTestDevice& wallPanel = AddToSystem(kWallPanel, 0x01);
    COnlineTestDevice& processor = AddToSystem(kMirta, 0x02);
    CSimulatedDevice& panel = StartDevice(kWallPanel, 0x01);
    CSimulatedDevice& other = StartDevice(kMirta, 0x02);
    GoOnline(CAppPreferences::kGoOnlineGet);
    ASSERT_TRUE(PumpUntil([&] { return Connected(0x01) && Connected(0x02); }, 3s));

    // An event from a device that is no wall panel reaches nobody, nor does
    // one too short to hold anything behind its first four bytes; the wall
    // panel's event reaches every other device from its offset 4 on.
    ASSERT_TRUE(other.SendRelay({0x0C, 0x00, 0x00, 0x00, 0x09, 0x09, 0x09, 0x09}));
    ASSERT_TRUE(panel.SendRelay({0x05, 0x00, 0x01}));
    const std::vector<uint8_t> event = {0x0C, 0x00, 0x00, 0x00, 0x07, 0x00, 0x00, 0x00, 0x01, 0x02, 0x03, 0x04};
    ASSERT_TRUE(panel.SendRelay(event));
    const std::vector<std::vector<uint8_t>> once = {std::vector<uint8_t>(event.begin() + 4, event.end())};
    EXPECT_TRUE(PumpUntil([&] { return offline.Relays() == once && processor.Relays() == once; }, 3s));
    m_window.PumpUntil([] { return false; }, 200ms);
    EXPECT_EQ(processor.Relays(), once);
    EXPECT_TRUE(wallPanel.Relays().empty());
    EXPECT_FALSE(offline.IsConnected());
    EXPECT_NE(m_core->GetLog().GetText().find("no wall panel"), std::string::npos);
}

TEST_F(OnlineLab, AReplyTooShortForTheModelCodeAndTheMacIsDropped)
{
    CSimulatedDevice& shortReply = StartDevice(kSelva, 0x20, 0, 65);
    StartDevice(kSelva, 0x21, 0, 66);
    GoOnline(CAppPreferences::kGoOnlineGet);
    ASSERT_TRUE(PumpUntil([&] { return Connected(0x21); }, 3s));
    ASSERT_TRUE(shortReply.WaitForFrame(Command::DeviceInfo, 0ms));
    m_window.PumpUntil([] { return false; }, 300ms);
    EXPECT_EQ(InSystem(0x20), nullptr);
    EXPECT_EQ(m_core->GetDevices().size(), 1u);
    EXPECT_EQ(CountPosts(UWM_DISCOVERY_REPLY), 1u); // dropped before it left the I/O thread
}

TEST_F(OnlineLab, OnlyTheFirstTwoAdaptersGetSockets)
{
    m_extraLabs.push_back(std::make_unique<CNetnsLab>());
    m_extraLabs.push_back(std::make_unique<CNetnsLab>());
    StartDevice(*m_lab, kSelva, 0x31);
    StartDevice(*m_extraLabs[0], kSelva, 0x32);
    CSimulatedDevice& third = StartDevice(*m_extraLabs[1], kSelva, 0x33);
    GoOnline(CAppPreferences::kGoOnlineGet);

    ASSERT_TRUE(PumpUntil([&] { return Connected(0x31) && Connected(0x32); }, 3s));
    EXPECT_FALSE(PortIsFree(m_extraLabs[0]->Address()));
    EXPECT_TRUE(PortIsFree(m_extraLabs[1]->Address()));
    EXPECT_FALSE(third.WaitForFrame(Command::DeviceInfo, 300ms));
    EXPECT_EQ(InSystem(0x33), nullptr);
}

TEST_F(OnlineLab, AnAdapterWhoseSocketCannotBeBoundLeavesTheOtherAndTheRepeatsRunning)
{
    m_extraLabs.push_back(std::make_unique<CNetnsLab>());
    CSimulatedDevice& unreached = StartDevice(*m_lab, kSelva, 0x41);
    StartDevice(*m_extraLabs[0], kSelva, 0x42);
    // Something else holds the first adapter's port without sharing it.
    asio::io_context io;
    udp::socket blocker(io, udp::v4());
    blocker.bind(udp::endpoint(asio::ip::make_address_v4(m_lab->Address()), 7077));
    GoOnline(CAppPreferences::kGoOnlineGet);

    ASSERT_TRUE(PumpUntil([&] { return Connected(0x42); }, 3s));
    StartDevice(*m_extraLabs[0], kSelva, 0x43);
    EXPECT_TRUE(PumpUntil([&] { return Connected(0x43); }, 8s));
    EXPECT_FALSE(unreached.WaitForFrame(Command::DeviceInfo, 0ms));
    EXPECT_EQ(InSystem(0x41), nullptr);
}

TEST_F(OnlineLab, WhenTheFirstAdapterGoesTheSecondGoesOnDiscovering)
{
    m_extraLabs.push_back(std::make_unique<CNetnsLab>());
    StartDevice(*m_lab, kSelva, 0x51);
    StartDevice(*m_extraLabs[0], kSelva, 0x52);
    GoOnline(CAppPreferences::kGoOnlineGet);
    ASSERT_TRUE(PumpUntil([&] { return Connected(0x51) && Connected(0x52); }, 3s));

    CNetnsLab::Ip({"link", "set", m_lab->InterfaceName(), "down"});
    StartDevice(*m_extraLabs[0], kSelva, 0x53);
    EXPECT_TRUE(PumpUntil([&] { return Connected(0x53); }, 8s));
}

TEST_F(OnlineLab, ADiscoveryThatCannotBeSentOnOneAdapterIsLoggedAndTheOtherGoesOn)
{
    m_extraLabs.push_back(std::make_unique<CNetnsLab>());
    StartDevice(*m_extraLabs[0], kSelva, 0x54);
    GoOnline(CAppPreferences::kGoOnlineGet);
    ASSERT_TRUE(PumpUntil([&] { return Connected(0x54); }, 3s));
    // The first lab's address goes from under its socket, while the adapter
    // list still names it: the sends there fail.
    FixAdapters(platform::ReadNetworkInterfaces());
    CNetnsLab::Ip({"addr", "flush", "dev", m_lab->InterfaceName()});
    StartDevice(*m_extraLabs[0], kSelva, 0x55);
    const bool found = PumpUntil([&] { return Connected(0x55); }, 8s);
    FixAdapters(std::nullopt);
    EXPECT_TRUE(found);
    std::vector<uint8_t> log;
    ReadWholeFile(CCore::GetLogFilePath(), 1 << 20, log);
    EXPECT_NE(std::string(log.begin(), log.end()).find("vSendDiscoveryMessage() error - "), std::string::npos);
}

// Not a check of speed: the time from going online until 20 devices are
// connected, printed beside what the discovery itself allows (the first
// request at once, the first repeat of these tests' short timings later).
TEST_F(OnlineLab, MeasureTheTimeUntilTwentyDevicesAreConnected)
{
    constexpr int kDevices = 20;
    for (int i = 0; i < kDevices; ++i)
        StartDevice(kSelva, static_cast<uint8_t>(0x60 + i));
    const auto allConnected = [&] {
        return m_core->GetDevices().size() == kDevices &&
               std::all_of(m_core->GetDevices().begin(), m_core->GetDevices().end(),
                           [](const auto& device) { return device->IsConnected(); });
    };
    const Clock::time_point start = Clock::now();
    GoOnline(CAppPreferences::kGoOnlineGet);
    ASSERT_TRUE(PumpUntil(allConnected, 10s));
    const auto took = std::chrono::duration_cast<std::chrono::microseconds>(Clock::now() - start);
    std::printf("[ MEASURE  ] %d devices connected %.1f ms after going online "
                "(discovery: the first request at 0 ms, the first repeat at %u ms)\n",
                kDevices, static_cast<double>(took.count()) / 1000.0, m_timings.discoveryFirstRepeatMs);
}

TEST_F(OnlineLab, TheMatchDialogIdentifiesAWaitingDeviceAndGivesItToThePlaceholder)
{
    static int argc = 1;
    static char name[] = "online_tests";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    std::unique_ptr<QApplication> app;
    if (!QCoreApplication::instance())
        app = std::make_unique<QApplication>(argc, argv);
    const auto previousShower = CMatchDeviceOnlineDlg::SetWindowShower([](QDialog&) {});

    COnlineTestDevice& placeholder = AddToSystem(kSelva);
    CSimulatedDevice& peer = StartDevice(kSelva, 0x10);
    GoOnline(CAppPreferences::kGoOnlineSend);
    ASSERT_TRUE(PumpUntil([&] { return m_core->HasFoundDevices(); }, 3s));

    {
        CMatchDeviceOnlineDlg dialog(*m_core, nullptr);
        dialog.Show(*m_core->GetFirstFoundDevice());
        auto* list = dialog.GetDialog()->findChild<QListWidget*>(QStringLiteral("1000"));
        ASSERT_NE(list, nullptr);
        ASSERT_EQ(list->count(), 1);
        EXPECT_EQ(list->item(0)->data(Qt::UserRole).toInt(), placeholder.GetId());

        const uint64_t seen = peer.LastSequence();
        dialog.GetDialog()->findChild<QPushButton*>(QStringLiteral("1163"))->click();
        const auto flash = peer.WaitForFrame(112, 3s, seen);
        ASSERT_TRUE(flash);
        EXPECT_EQ(flash->frame.GetTarget(), -1);
        EXPECT_TRUE(m_core->HasFoundDevices());

        dialog.GetDialog()->findChild<QPushButton*>(QStringLiteral("1183"))->click();
        EXPECT_FALSE(m_core->HasFoundDevices());
        EXPECT_FALSE(dialog.IsShown());
    }
    EXPECT_EQ(placeholder.GetMac(), Mac(0x10));
    EXPECT_EQ(placeholder.GetIpAddress(), AddressOf(peer));
    // Connected: its lamp is green.
    ASSERT_TRUE(PumpUntil([&] { return placeholder.IsConnected(); }, 3s));
    EXPECT_TRUE(Took(peer, Command::SettingsBlock));
    CMatchDeviceOnlineDlg::SetWindowShower(previousShower);
}
