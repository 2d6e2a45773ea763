// Going online and offline, and binding what discovery found, in the
// machine's own network: the cores' network lists no interface here (see
// OfflineNetwork.h), so no socket is ever opened. The broadcast path itself
// runs in the namespace lab (tests/online).
#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "core/system/Core.h"
#include "core/codec/DiscoveryFrames.h"
#include "core/system/DiscoveryReply.h"
#include "core/system/MainWindowMessages.h"
#include "core/codec/TextHelpers.h"
#include "platform/UsbBridge.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/OfflineNetwork.h"
#include "tests/core/system/SystemFixture.h"
#include "tests/peer/SimulatedBridge.h"
#include "tests/peer/SimulatedBridgeDevice.h"
#include "tests/peer/SimulatedDevice.h"

namespace {

using namespace std::chrono_literals;

constexpr uint32_t kLockedPin = 0x1234;
// The order counts, since the posted list is compared as a whole; here the toolbar comes before
// the tiles.
const std::vector<uint32_t> kRefreshes = {UWM_REFRESH_SIDEBAR, UWM_REFRESH_TOOLBAR, UWM_DEVICE_TILE_CHANGED};

// An information reply as a device sends it: the model code at payload byte
// 0, the test family's lock word at 4, the MAC at 60 to 65.
CMessage InfoReply(int32_t modelCode, uint8_t macLast, uint32_t lockWord = 0, uint32_t length = 66)
{
    // A shorter length cuts the fields it does not reach. With 65 the first five MAC bytes are
    // written and the last, at 65, is left out, which makes the shortest reply without a whole
    // MAC.
    Bytes payload(length, 0);
    // Low byte first: model 212 becomes D4 00 00 00.
    for (int i = 0; i < 4 && static_cast<uint32_t>(i) < length; ++i)
        payload[i] = static_cast<uint8_t>(static_cast<uint32_t>(modelCode) >> (8 * i));
    for (int i = 0; i < 4 && static_cast<uint32_t>(4 + i) < length; ++i)
        payload[4 + i] = static_cast<uint8_t>(lockWord >> (8 * i));
    const Bytes mac = Hex({0x00, 0x1B, 0x2C, 0x00, 0x00, macLast});
    for (int i = 0; i < 6 && static_cast<uint32_t>(60 + i) < length; ++i)
        payload[60 + i] = mac[i];
    return CMessage(-1, 0, 104, length, payload.data());
}

// A core with the test family, whose devices take the lock word of the reply
// they were made from, a sidebar and a main window that pumps the discovery
// replies back into the core. Its network finds no bridge unless given one.
class COnlineBench
{
public:
    explicit COnlineBench(std::shared_ptr<CUsbBridgeBackend> bridge = nullptr)
    {
        // Devices made from a reply are created inside the core, where a test cannot reach them in
        // time. The hook sets up each one as its family makes it, so that even a found device logs
        // its deletion and reads its lock word.
        for (int type = 1; type <= kDeviceFamilyCount; ++type)
            CTestDevice::Register(m_registry, type, [this](CTestDevice& d) {
                d.events = &events;
                d.lockWordFromReply = true;
            });
        m_registry.RegisterSystemPanel(ESystemPanel::Sidebar, [](CCore&) { return std::make_unique<CFakeSidebar>(); });
        CCoreEnvironment environment = OfflineNetworkEnvironment(ShortTransportTimings());
        // Each bench has a folder of its own, so a preferences file found there was written by the
        // test that is running.
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        if (bridge)
            environment.usbBridge = std::move(bridge);
        core = std::make_unique<CCore>(m_registry, std::move(environment));
        // The link goes both ways: the core posts to the window, and the window hands the queued
        // replies back to the core when pumped.
        core->SetMainWindow(&window);
        window.SetCore(core.get());
        // A fixed choice, so that going online does not open the dialog unless a test sets another
        // mode.
        core->GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
    }
    // Goes offline while the window is still attached, then cuts the link on both sides before the
    // core is deleted, so neither is left with a pointer to the other.
    ~COnlineBench()
    {
        core->SetOnline(false);
        window.SetCore(nullptr);
        core->SetMainWindow(nullptr);
        core.reset();
    }

    // Without a MAC the device is a placeholder, one that no hardware has been matched to. The
    // core owns the device; the cast holds because each family in the registry makes test devices.
    CTestDevice& Add(int32_t modelCode, std::optional<uint8_t> macLast = std::nullopt)
    {
        std::unique_ptr<CDevice> device = core->CreateDevice(modelCode, 0, "");
        if (macLast)
            device->SetMac(MacEndingIn(*macLast));
        return *static_cast<CTestDevice*>(core->AddDevice(std::move(device), 0, false));
    }
    CTestDevice& Last() { return *static_cast<CTestDevice*>(core->GetDevices().back().get()); }
    // Binds at once, without the window's queue, so a test needs no Pump() after it. A handle of 0
    // means that the reply came over the network.
    void Bind(const CMessage& reply, const std::string& ip, CP213xHandle usb = 0)
    {
        auto found = std::make_unique<CDiscoveryReply>();
        found->reply = reply;
        found->ipText = ip;
        found->usbHandle = usb;
        core->BindDiscoveryReply(std::move(found));
    }
    // Going online with that direction (the choice of the preferences).
    void GoOnline(int direction)
    {
        core->GetPreferences().goOnlineMode = static_cast<uint32_t>(direction);
        // With no device in the system the core falls back to direction 0, so a caller that wants
        // 1 must add a device first. A failed ASSERT leaves only this helper; the calling test
        // runs on.
        ASSERT_TRUE(core->SetOnline(true));
        ASSERT_EQ(core->GetSyncDirection(), direction);
    }

    CTempDir dataFolder;
    CFamilyRegistry m_registry;
    CFakeMainWindow window;
    std::vector<std::string> events;
    // Declared last and so destroyed first: the core refers to the registry, and its devices write
    // to the events while they are deleted.
    std::unique_ptr<CCore> core;
};

Bytes FrameBytesOf(const CMessage& message)
{
    return Bytes(message.GetFrame(), message.GetFrame() + message.GetTotalLength());
}

} // namespace

TEST(DiscoveryFrames, TheFirstFrameOfABroadcastDatagramSaysWhatItAsksFor)
{
    // Target -1, index 0 and the command, low byte first: 0x68 is 104 and 0x87 is 135. These 12
    // bytes are not yet a whole header, which needs the length word behind them.
    const Bytes header104 = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x68, 0x00, 0x00, 0x00});
    const Bytes header135 = Hex({0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x87, 0x00, 0x00, 0x00});
    const Bytes length66 = Hex({0x42, 0x00, 0x00, 0x00});
    const Bytes length65 = Hex({0x41, 0x00, 0x00, 0x00});
    // 66 bytes is the least that holds a MAC ending at byte 65.
    const Bytes identity(66, 0xAB);
    struct SCase {
        const char* what;
        Bytes datagram;
        EBroadcastFrame kind;
        uint32_t length;
    };
    // Each refused datagram breaks one rule. In the case with length 0xFFFFFFFF, adding the 16
    // header bytes in 32 bits would wrap to 15, less than the 17 bytes given, so a check made that
    // way would accept it. A second frame behind the first does not matter: the length stays 66.
    const std::vector<SCase> cases = {
        {"a reply holding model code and MAC", Concat({header104, length66, identity}), EBroadcastFrame::DeviceReply, 66},
        {"a reply with a second frame behind it",
         Concat({header104, length66, identity, header135, Hex({4, 0, 0, 0, 1, 2, 3, 4})}),
         EBroadcastFrame::DeviceReply, 66},
        {"a reply one byte too short for the MAC", Concat({header104, length65, Bytes(65, 0xAB)}),
         EBroadcastFrame::Ignored, 0},
        {"a reply whose length runs past the datagram", Concat({header104, length66, Bytes(65, 0xAB)}),
         EBroadcastFrame::Ignored, 0},
        {"a reply of length 0", Concat({header104, Hex({0, 0, 0, 0})}), EBroadcastFrame::Ignored, 0},
        {"a relay", Concat({header135, Hex({3, 0, 0, 0, 9, 8, 7})}), EBroadcastFrame::WallPanelRelay, 3},
        {"a relay of length 0", Concat({header135, Hex({0, 0, 0, 0})}), EBroadcastFrame::Ignored, 0},
        {"a hostile length", Concat({header135, Hex({0xFF, 0xFF, 0xFF, 0xFF, 1})}), EBroadcastFrame::Ignored, 0},
        {"another command", Concat({Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0xAE, 0x08, 0, 0}), length66, identity}),
         EBroadcastFrame::Ignored, 0},
        {"less than a header", Bytes(header104.begin(), header104.end()), EBroadcastFrame::Ignored, 0},
        {"nothing", Bytes{}, EBroadcastFrame::Ignored, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFrameView frame;
        const EBroadcastFrame kind = ReadBroadcastFrame(c.datagram.data(), c.datagram.size(), frame);
        EXPECT_EQ(kind, c.kind);
        // The frame is looked at only for the kinds that carry one.
        if (kind == EBroadcastFrame::Ignored)
            continue;
        EXPECT_EQ(frame.length, c.length);
        // The payload points into the datagram behind its 16 header bytes and is no copy, so the
        // datagram must live as long as the frame is used.
        EXPECT_EQ(frame.payload, c.datagram.data() + 16);
    }
}

TEST(DiscoveryFrames, TheBridgesAnswerIsAnInformationReplyCutToWhatWasRead)
{
    const Bytes identity(66, 0xCD);
    struct SCase {
        const char* what;
        Bytes read;
        bool reply;
        uint32_t length;
    };
    // Unlike a datagram, a bridge answer may claim more than was read. 0x012C is 300, but 256
    // bytes were read, so 256 - 16 = 240 are left and the frame is cut to that. The cut must still
    // leave the MAC: a claim of 66 with only 20 bytes behind the header is refused.
    const std::vector<SCase> cases = {
        {"a reply", Concat({Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x68, 0, 0, 0, 0x42, 0, 0, 0}), identity}), true, 66},
        {"a longer reply than was read",
         Concat({Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x68, 0, 0, 0, 0x2C, 0x01, 0, 0}), Bytes(240, 0xCD)}), true,
         240},
        {"target 0", Concat({Hex({0, 0, 0, 0, 0, 0, 0, 0, 0x68, 0, 0, 0, 0x42, 0, 0, 0}), identity}), false, 0},
        {"length 0", Concat({Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x68, 0, 0, 0, 0, 0, 0, 0}), identity}), false, 0},
        {"a meter frame", Concat({Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x6F, 0, 0, 0, 0x42, 0, 0, 0}), identity}),
         false, 0},
        {"too short for the MAC", Concat({Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x68, 0, 0, 0, 0x42, 0, 0, 0}),
                                          Bytes(20, 0xCD)}),
         false, 0},
        {"zeros", Bytes(256, 0), false, 0},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        CFrameView frame;
        EXPECT_EQ(ReadBridgeReply(c.read.data(), c.read.size(), frame), c.reply);
        // A refused answer says nothing about the frame, so its length is compared only for a
        // reply.
        if (c.reply) {
            EXPECT_EQ(frame.length, c.length);
        }
    }
}

TEST(GoingOnline, TheDirectionComesFromThePreferencesOrTheDialog)
{
    using SAnswer = CMainWindowInterface::SGoOnlineAnswer;
    struct SCase {
        const char* what;
        uint32_t mode;
        bool devices;
        std::optional<SAnswer> answer; // none: the dialog is cancelled
        bool goesOnline;
        int direction;
        bool asked;
        // Set only where the answer is to be remembered; otherwise the preference keeps the mode
        // of the case.
        std::optional<uint32_t> savedMode;
    };
    // Modes 0 and 1 are also the directions, and any other mode asks. An answer reads as get, then
    // remember: {false, true} goes online with direction 1 and saves mode 1. Without devices there
    // is nothing to send, so the direction is 0 and the dialog stays shut, whatever the mode.
    const std::vector<SCase> cases = {
        {"get", 0, true, std::nullopt, true, 0, false, std::nullopt},
        {"send", 1, true, std::nullopt, true, 1, false, std::nullopt},
        {"send without devices gets", 1, false, std::nullopt, true, 0, false, std::nullopt},
        {"ask without devices gets", 2, false, std::nullopt, true, 0, false, std::nullopt},
        {"ask, answered get", 2, true, SAnswer{true, false}, true, 0, true, std::nullopt},
        {"ask, answered send", 2, true, SAnswer{false, false}, true, 1, true, std::nullopt},
        {"ask, answered send and remembered", 2, true, SAnswer{false, true}, true, 1, true, 1u},
        {"ask, answered get and remembered", 2, true, SAnswer{true, true}, true, 0, true, 0u},
        {"ask, cancelled", 2, true, std::nullopt, false, 0, true, std::nullopt},
        {"a choice the dialog does not know asks", 7, true, SAnswer{false, false}, true, 1, true, std::nullopt},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        COnlineBench bench;
        // Null in the cases without devices, which then skip the check of the connects.
        CTestDevice* device = c.devices ? &bench.Add(TestModel::Selva, 1) : nullptr;
        bench.core->GetPreferences().goOnlineMode = c.mode;
        bench.window.goOnlineAnswer = c.answer;
        bench.window.ClearPosted();

        EXPECT_EQ(bench.core->SetOnline(true), c.goesOnline);
        EXPECT_EQ(bench.core->IsOnline(), c.goesOnline);
        EXPECT_EQ(bench.window.opened, c.asked ? std::vector<std::string>{"Go Online"} : std::vector<std::string>{});
        // A cancelled dialog leaves no trace: no message is posted and no device connects.
        EXPECT_EQ(bench.window.PostedNumbers(), c.goesOnline ? kRefreshes : std::vector<uint32_t>{});
        if (device) {
            EXPECT_EQ(device->ConnectDirections(), c.goesOnline ? std::vector<int>{c.direction} : std::vector<int>{});
        }
        if (c.goesOnline) {
            EXPECT_EQ(bench.core->GetSyncDirection(), c.direction);
        }

        const std::filesystem::path prefs = StringFromCString(CCore::GetAppPrefsPath());
        EXPECT_EQ(bench.core->GetPreferences().goOnlineMode, c.savedMode.value_or(c.mode));
        if (c.savedMode) {
            // The go-online mode lies at byte 77 of the 88-byte file.
            const Bytes file = ReadFileBytes(prefs);
            ASSERT_EQ(file.size(), 88u);
            EXPECT_EQ(Bytes(file.begin() + 77, file.begin() + 81), Hex({static_cast<int>(*c.savedMode), 0, 0, 0}));
        } else {
            // Going online by itself writes no preferences; only a remembered answer does.
            EXPECT_FALSE(std::filesystem::exists(prefs));
        }
    }
}

TEST(GoingOnline, GoingOfflineDisconnectsEveryDeviceAndDeletesTheFoundDevices)
{
    COnlineBench bench;
    // Device 1 has a MAC and device 2 is a placeholder. While sending, the reply from a MAC the
    // system does not know is therefore kept as a found device beside these two.
    bench.Add(TestModel::Selva, 1);
    bench.Add(TestModel::Selva);
    bench.GoOnline(1);
    bench.Bind(InfoReply(TestModel::Selva, 0x20), "10.0.0.20"); // waits for the placeholder
    ASSERT_TRUE(bench.core->HasFoundDevices());
    // Read now, because going offline deletes the found device.
    const int32_t found = bench.core->GetFirstFoundDevice()->GetId();
    bench.events.clear();
    bench.window.ClearPosted();

    EXPECT_TRUE(bench.core->SetOnline(false));
    EXPECT_FALSE(bench.core->IsOnline());
    EXPECT_FALSE(bench.core->HasFoundDevices());
    // The system's devices are disconnected in their order before the found device is deleted. It
    // has no disconnect of its own, as it was never connected.
    EXPECT_EQ(bench.events, (std::vector<std::string>{"disconnect 1", "disconnect 2", "delete " + std::to_string(found)}));
    for (const auto& device : bench.core->GetDevices())
        EXPECT_FALSE(device->IsConnected());
    // One message for each device of the system and none for the found one, then the refreshes.
    std::vector<uint32_t> posts = {UWM_DEVICE_DISCONNECTED, UWM_DEVICE_DISCONNECTED};
    posts.insert(posts.end(), kRefreshes.begin(), kRefreshes.end());
    EXPECT_EQ(bench.window.PostedNumbers(), posts);

    // A reply that was on its way is no longer bound.
    bench.Bind(InfoReply(TestModel::Selva, 0x21), "10.0.0.21");
    EXPECT_EQ(bench.core->GetDevices().size(), 2u);
    EXPECT_FALSE(bench.core->HasFoundDevices());
}

TEST(GoingOnline, ARepliesBindingFollowsTheSystemTheDirectionAndTheLock)
{
    // Joins makes a new device in the system, Waits keeps it among the found devices, Dropped
    // leaves nothing behind, and Updates gives the reply's address to a device that is already
    // there.
    enum class EOutcome { Joins, Waits, Dropped, Updates };
    struct SCase {
        const char* what;
        int direction;
        std::function<void(COnlineBench&)> arrange;
        bool firstOffline; // the first device closed after going online
        CMessage reply;
        CP213xHandle usb;
        EOutcome outcome;
        std::vector<int> connects; // of the device that joins or is updated
    };
    const auto placeholder = [](COnlineBench& b) { b.Add(TestModel::Selva); };
    const auto otherModel = [](COnlineBench& b) { b.Add(TestModel::Mirta); };
    const auto known = [](COnlineBench& b) { b.Add(TestModel::Selva, 0x30); };
    // Only the second of the two placeholders is invalid: one is enough to drop the reply, even
    // with a valid one beside it.
    const auto invalidPlaceholder = [](COnlineBench& b) {
        b.Add(TestModel::Selva);
        b.Add(TestModel::Selva).remoteItemsValid = false;
    };
    const CMessage fresh = InfoReply(TestModel::Selva, 0x30);
    // Most cases change one thing about the same reply. With a placeholder, direction 1 makes it
    // wait while direction 0 lets it join. New network hardware connects with 0 even while
    // sending; on the bridge it takes the sync direction. Connects of {1, 1} are going online and
    // then the reply after the device was closed; a device still connected has just the first.
    const std::vector<SCase> cases = {
        {"new hardware joins and is fetched", 0, otherModel, false, fresh, 0, EOutcome::Joins, {0}},
        {"while sending, new hardware without a placeholder joins and is fetched", 1, otherModel, false, fresh, 0,
         EOutcome::Joins, {0}},
        {"while sending, a placeholder of its model makes it wait", 1, placeholder, false, fresh, 0, EOutcome::Waits, {}},
        {"while fetching, a placeholder of its model does not matter", 0, placeholder, false, fresh, 0, EOutcome::Joins, {0}},
        {"a locked device joins even while sending", 1, placeholder, false, InfoReply(TestModel::Selva, 0x30, kLockedPin), 0,
         EOutcome::Joins, {0}},
        {"a placeholder with invalid remote items drops it", 1, invalidPlaceholder, false, fresh, 0, EOutcome::Dropped, {}},
        {"hardware of the system takes the address and connects with the sync direction", 1, known, true, fresh, 0,
         EOutcome::Updates, {1, 1}},
        {"a connected device of the system only takes the new address", 1, known, false, fresh, 0,
         EOutcome::Updates, {1}},
        {"a reply too short for the MAC is dropped", 0, otherModel, false, InfoReply(TestModel::Selva, 0x30, 0, 65), 0,
         EOutcome::Dropped, {}},
        {"a reply of a model no family makes is dropped", 0, otherModel, false, InfoReply(212, 0x30), 0, EOutcome::Dropped,
         {}},
        {"on the bridge new hardware joins with the sync direction", 1, placeholder, false, fresh, 7, EOutcome::Joins, {1}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        COnlineBench bench;
        c.arrange(bench);
        bench.GoOnline(c.direction);
        const std::size_t before = bench.core->GetDevices().size();
        // Refers to the device itself and not to its place in the list, so it stays valid when a
        // joining device makes the list grow.
        CTestDevice& first = *static_cast<CTestDevice*>(bench.core->GetDevices().front().get());
        if (c.firstOffline)
            first.SetConnected(false);
        const std::size_t undoBefore = bench.core->GetUndoEntries().size();
        bench.window.ClearPosted();

        // A reply from the bridge has no address text, only the handle. The 7 is just a number to
        // find again on the device, since this bench has no bridge.
        bench.Bind(c.reply, c.usb ? "" : "10.0.0.30", c.usb);
        const std::size_t after = bench.core->GetDevices().size();
        switch (c.outcome) {
        case EOutcome::Joins: {
            // Stops here if nothing joined, because Last() would then return a device that was
            // there before.
            ASSERT_EQ(after, before + 1);
            CTestDevice& joined = bench.Last();
            EXPECT_EQ(joined.GetMac(), MacEndingIn(0x30));
            EXPECT_EQ(joined.GetIpAddress(), c.usb ? "" : "10.0.0.30");
            EXPECT_EQ(joined.GetUsbHandle(), c.usb);
            EXPECT_EQ(joined.ConnectDirections(), c.connects);
            // A device that joins by itself can be undone like one that was added by hand.
            EXPECT_EQ(bench.core->GetUndoEntries().size(), undoBefore + 1);
            const std::vector<uint32_t> posted = bench.window.PostedNumbers();
            // Looks for the message anywhere in the list, so the order of the posts is left open
            // here.
            EXPECT_NE(std::find(posted.begin(), posted.end(), UWM_DEVICE_ADDED), posted.end());
            EXPECT_FALSE(bench.core->HasFoundDevices());
            break;
        }
        case EOutcome::Waits:
            EXPECT_EQ(after, before);
            ASSERT_TRUE(bench.core->HasFoundDevices());
            EXPECT_EQ(bench.core->GetFirstFoundDevice()->GetMac(), MacEndingIn(0x30));
            EXPECT_EQ(bench.core->GetFirstFoundDevice()->GetIpAddress(), "10.0.0.30");
            EXPECT_FALSE(bench.core->GetFirstFoundDevice()->IsConnected());
            break;
        case EOutcome::Dropped:
            EXPECT_EQ(after, before);
            EXPECT_FALSE(bench.core->HasFoundDevices());
            EXPECT_EQ(bench.core->GetUndoEntries().size(), undoBefore);
            break;
        case EOutcome::Updates:
            EXPECT_EQ(after, before);
            EXPECT_FALSE(bench.core->HasFoundDevices());
            EXPECT_EQ(first.GetIpAddress(), "10.0.0.30");
            EXPECT_TRUE(first.IsConnected());
            EXPECT_EQ(first.ConnectDirections(), c.connects);
            break;
        }
    }
}

// The USB probe against the simulated bridge, with a simulated device behind
// it that answers the discovery request.
class UsbProbe : public ::testing::Test
{
protected:
    using STransfer = CSimulatedBridge::STransfer;

    // Static, because it is called to initialise a member, before the fixture is complete.
    static SSimulatedDeviceConfig BridgeDevice()
    {
        SSimulatedDeviceConfig config;
        config.modelCode = TestModel::Selva;
        config.mac = MacEndingIn(0x40);
        return config;
    }

    void SetUp() override
    {
        // The device is put behind the bridge before the bench exists, so it can answer the first
        // probe, which is made while going online.
        m_adapter = std::make_unique<CSimulatedBridgeDevice>(m_bridge, m_device);
        m_bench = std::make_unique<COnlineBench>(m_bridge);
    }
    void TearDown() override
    {
        m_bench.reset(); // offline: nothing writes to the bridge any more
        m_adapter.reset();
    }

    // One probe of an open bridge: the request written, the answer read.
    static std::vector<STransfer> Probe() { return {{true, 20, true, 100}, {false, 256, true, 100}}; }

    // Shared, because the core's environment takes a share of the bridge while the test goes on
    // looking at its channels and transfers. It is declared before the adapter that uses it.
    std::shared_ptr<CSimulatedBridge> m_bridge = std::make_shared<CSimulatedBridge>();
    CSimulatedDevice m_device{BridgeDevice()}; // never started: it only talks through the bridge
    std::unique_ptr<CSimulatedBridgeDevice> m_adapter;
    std::unique_ptr<COnlineBench> m_bench;
};

TEST_F(UsbProbe, GoingOnlineOpensAndAsksTheBridgeAndItsDeviceJoinsWithTheSyncDirection)
{
    COnlineBench& bench = *m_bench;
    // Sending needs a device in the system; without one the direction would fall back to 0.
    bench.Add(TestModel::Mirta, 1);
    bench.GoOnline(1);

    EXPECT_EQ(m_bridge->OpenCount(), 1u);
    const CSimulatedBridge::SChannel channel = m_bridge->Channel(0);
    EXPECT_EQ(channel.controlByte, 0x0E);
    EXPECT_EQ(channel.chipSelect, 1);
    EXPECT_EQ(channel.delay, (SSpiDelay{3, 0, 10, 10}));
    EXPECT_EQ(m_bridge->Transfers(), Probe());
    ASSERT_EQ(m_device.Received().size(), 1u);
    // The bridge is asked with the same command 104 that a reply carries, with a 4-byte payload of
    // 0.
    EXPECT_EQ(FrameBytesOf(m_device.Received()[0].frame), Hex({0xFF, 0xFF, 0xFF, 0xFF, 0, 0, 0, 0, 0x68, 0, 0, 0,
                                                               0x04, 0, 0, 0, 0, 0, 0, 0}));

    // The reply only waits in the window's queue until here; the core binds it when the window is
    // pumped.
    ASSERT_EQ(bench.window.Pump(), 1u);
    ASSERT_EQ(bench.core->GetDevices().size(), 2u);
    CTestDevice& joined = bench.Last();
    EXPECT_EQ(joined.GetMac(), MacEndingIn(0x40));
    EXPECT_EQ(joined.GetIpAddress(), "");
    EXPECT_NE(bench.core->GetUsbBridgeHandle(), 0u);
    EXPECT_EQ(joined.GetUsbHandle(), bench.core->GetUsbBridgeHandle());
    // Connected with 1, where new hardware found on the network would have been fetched with 0.
    EXPECT_EQ(joined.ConnectDirections(), std::vector<int>{1});
    EXPECT_EQ(bench.core->GetUndoEntries().size(), 1u);
}

TEST_F(UsbProbe, AnOpenBridgeIsAskedAgainOnlyWhileNoConnectedDeviceUsesIt)
{
    COnlineBench& bench = *m_bench;
    bench.GoOnline(0);
    bench.window.Pump();
    ASSERT_EQ(bench.core->GetDevices().size(), 1u);
    CTestDevice& joined = bench.Last();
    ASSERT_TRUE(joined.IsConnected());

    m_bridge->ClearTransfers();
    bench.core->SendDiscoveryMessage();
    EXPECT_TRUE(m_bridge->Transfers().empty()); // the device's own transport has the bridge

    // Closed for silence, the device keeps its handle: the next discovery
    // finds it on the bridge again and it connects once more.
    joined.SetConnected(false);
    bench.core->SendDiscoveryMessage();
    EXPECT_EQ(m_bridge->Transfers(), Probe());
    EXPECT_EQ(m_bridge->OpenCount(), 1u);
    bench.window.Pump();
    // The answer carries the MAC of a device of the system, so it is matched to that one and no
    // second device is made.
    EXPECT_EQ(bench.core->GetDevices().size(), 1u);
    EXPECT_TRUE(joined.IsConnected());
    EXPECT_EQ(joined.ConnectDirections(), (std::vector<int>{0, 0}));
}

TEST_F(UsbProbe, ALostBridgeIsClosedOpenedAgainWhenItReturnsAndClosedOffline)
{
    COnlineBench& bench = *m_bench;
    bench.GoOnline(0);
    bench.window.Pump();
    ASSERT_EQ(bench.core->GetDevices().size(), 1u);
    CTestDevice& joined = bench.Last();
    const CP213xHandle first = bench.core->GetUsbBridgeHandle();
    // A connected device would keep the core from asking the bridge, and the loss would then not
    // be noticed by discovery.
    joined.SetConnected(false);

    m_bridge->SetAttached(false);
    bench.core->SendDiscoveryMessage();
    // The failed probe closes the bridge and sets the handle back to 0, which is what lets a later
    // discovery open it anew.
    EXPECT_EQ(bench.core->GetUsbBridgeHandle(), 0u);
    EXPECT_FALSE(m_bridge->IsOpen());
    bench.core->SendDiscoveryMessage(); // nothing attached: nothing opened
    EXPECT_EQ(m_bridge->OpenCount(), 1u);

    m_bridge->SetAttached(true);
    bench.core->SendDiscoveryMessage();
    EXPECT_EQ(m_bridge->OpenCount(), 2u);
    const CP213xHandle second = bench.core->GetUsbBridgeHandle();
    EXPECT_NE(second, 0u);
    // The new opening has another handle, so the device's old one is of no use; it gets the second
    // with the reply, when the window is pumped.
    EXPECT_NE(second, first);
    bench.window.Pump();
    EXPECT_EQ(bench.core->GetDevices().size(), 1u);
    EXPECT_EQ(joined.GetUsbHandle(), second);
    EXPECT_TRUE(joined.IsConnected());

    EXPECT_TRUE(bench.core->SetOnline(false));
    EXPECT_FALSE(m_bridge->IsOpen());
    EXPECT_EQ(bench.core->GetUsbBridgeHandle(), 0u);
    // Going offline clears the handle on the device too, so it does not keep one that has been
    // closed.
    EXPECT_EQ(joined.GetUsbHandle(), 0u);
}

TEST_F(UsbProbe, DiscoveryRepeatsAtTheFirstRepeatThenAtEachRepeatOfTheTimings)
{
    m_device.SetDropAll(true); // unanswered, so every discovery asks the bridge again
    COnlineBench& bench = *m_bench;
    bench.GoOnline(0);
    // A probe is one write and one read, so counting the writes counts the probes.
    const auto probes = [&] {
        std::vector<STransfer> writes;
        for (const STransfer& t : m_bridge->Transfers())
            if (t.write)
                writes.push_back(t);
        return writes;
    };
    // The repeats come from a timer, so the test polls for the third probe, and the deadline ends
    // the wait if it never comes.
    const auto deadline = std::chrono::steady_clock::now() + 3s; // well before the devices' own first repeat
    while (probes().size() < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(5ms);
    const std::vector<STransfer> asked = probes();
    // Must stop the test here, since the lines below read the second and third entries.
    ASSERT_GE(asked.size(), 3u);
    const CTransportTimings timings = ShortTransportTimings();
    // The timer is armed a moment before the first probe is stamped, so a
    // repeat may be stamped a hair under its period after it.
    const auto slack = 10ms;
    EXPECT_GE(asked[1].at - asked[0].at, std::chrono::milliseconds(timings.discoveryFirstRepeatMs) - slack);
    EXPECT_GE(asked[2].at - asked[1].at, std::chrono::milliseconds(timings.discoveryRepeatMs) - slack);
    // The first repeat waits for the first period, not the later one.
    EXPECT_GT(asked[1].at - asked[0].at, std::chrono::milliseconds(timings.discoveryRepeatMs) + slack);
}

TEST_F(UsbProbe, RepliesWithoutAMacAddNoDeviceAndEachRunOfThemIsLoggedOnce)
{
    const auto withMac = [&](const CMacAddress& mac) {
        m_device.SetDeviceInfoPayload(CSimulatedDevice::DeviceInfoPayload(TestModel::Selva, mac, 92));
    };
    COnlineBench& bench = *m_bench;
    // Counts how often the text stands in the whole log, each search starting one past the last
    // hit, so a count of 2 at the end includes the line of the first run.
    const auto logged = [&] {
        const std::string text = bench.core->GetLog().GetText();
        std::size_t count = 0;
        for (std::size_t at = text.find("without a MAC"); at != std::string::npos; at = text.find("without a MAC", at + 1))
            ++count;
        return count;
    };
    // The reply is long enough to hold a MAC, but carries an empty one. This is not the reply cut
    // short before its last MAC byte.
    withMac(CMacAddress());
    bench.GoOnline(0);
    // With the probe from going online that makes at least five such replies in a row, for one
    // line in the log. No device is connected, so each call does ask the bridge.
    for (int i = 0; i < 4; ++i)
        bench.core->SendDiscoveryMessage();
    bench.window.Pump();
    EXPECT_TRUE(bench.core->GetDevices().empty());
    EXPECT_EQ(logged(), 1u);

    // A reply with its MAC ends the run: the device joins, and the next
    // replies without one are a run of their own.
    withMac(MacEndingIn(0x40));
    bench.core->SendDiscoveryMessage();
    bench.window.Pump();
    ASSERT_EQ(bench.core->GetDevices().size(), 1u);
    bench.Last().SetConnected(false); // so that the bridge is asked again
    withMac(CMacAddress());
    // At least three more replies, but one run, so the log grows by a single line. They do not
    // touch the device that joined before.
    for (int i = 0; i < 3; ++i)
        bench.core->SendDiscoveryMessage();
    bench.window.Pump();
    EXPECT_EQ(bench.core->GetDevices().size(), 1u);
    EXPECT_EQ(logged(), 2u);
}
