// A panel's events reach the processors of the system once each, by the
// panel's own road and by the core's, and the processors' gain changes reach
// every panel as a gains report.
#include "tests/zepa/ZepaFixture.h"

#include <chrono>
#include <cstring>
#include <future>

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

#include "core/codec/ByteOrder.h"
#include "core/codec/GainObj.h"
#include "core/codec/ProtocolCommands.h"
#include "devices/selva/SelvaDevice.h"
#include "devices/selva/SelvaFamily.h"
#include "tests/support/OfflineNetwork.h"
#include "tests/support/RemoteRecordBytes.h"

namespace {

const uint8_t kMacA[6] = {0x00, 0x1C, 0x44, 0x01, 0x02, 0x03};
const uint8_t kMacB[6] = {0x00, 0x1C, 0x44, 0x09, 0x09, 0x09};
// No test adds a device with this address, so an entry that carries it matches nothing.
const uint8_t kAbsent[6] = {0x00, 0x1C, 0x44, 0x77, 0x77, 0x77};

Bytes Mac(const uint8_t* mac)
{
    return Bytes(mac, mac + 6);
}

// Packs each value as four little-endian bytes, negatives included, so event fields can be written
// as a list of numbers and joined with the six-byte addresses.
Bytes Words(std::initializer_list<int64_t> words)
{
    Bytes out;
    for (int64_t w : words)
        out = Concat({out, Le32(w)});
    return out;
}

// A panel's event payload: record length and page index (not read), the
// type at 8, the name, then the type's fields from 72.
Bytes Event(uint32_t type, const Bytes& fields)
{
    // The zero fill also ends the name: only the five letters of "Stage" are copied to 12, and the
    // bytes from 17 to 71 stay zero.
    Bytes b(72, 0);
    PutU32LE(b.data(), 0x1F4);
    PutU32LE(b.data() + 4, 2);
    PutU32LE(b.data() + 8, type);
    std::memcpy(b.data() + 12, "Stage", 5);
    return Concat({b, fields});
}

class CQueueSelva : public CSelvaDevice
{
public:
    CQueueSelva(CCore* core, int32_t id, const CMacAddress& mac) : CSelvaDevice(core, 301, id, "Rack", mac) {}
    std::size_t QueuedCount()
    {
        // The core runs an I/O thread beside the test's own, so the queue is read under the
        // device's lock.
        CScopedLock lock(*this);
        return GetQueuedMessages().size();
    }
};

// A core with its network's I/O thread (and no network to reach), the
// family, the Selva family and a test family for the other wall panel.
class ZepaRelay : public ::testing::Test
{
protected:
    ZepaRelay()
    {
        RegisterZepaFamily(registry);
        RegisterSelvaFamily(registry);
        CTestDevice::Register(registry, DeviceType::Ivra);
        CTestDevice::Register(registry, DeviceType::Loma);
        CCoreEnvironment environment = OfflineNetworkEnvironment();
        environment.dataFolderBase = Utf8ToCString(dataFolder.Path().string());
        core = std::make_unique<CCore>(registry, std::move(environment));
        core->SetMainWindow(&window);
        window.SetCore(core.get());
        // The raw pointer is taken before the move because the core owns the device afterwards. It
        // is good only until the core is reset.
        auto owned = std::make_unique<CZepaProbe>(core.get(), core->TakeNextId());
        zepa = owned.get();
        core->AppendDevice(std::move(owned));
    }
    ~ZepaRelay() override
    {
        // The order matters: work still waiting for the window is pumped while the core exists,
        // then the core lets go of the window, and only then is it destroyed, with the window,
        // registry and data folder still alive.
        window.Pump();
        core->SetMainWindow(nullptr);
        core.reset();
    }

    CQueueSelva& AddSelva(const uint8_t* mac)
    {
        auto device = std::make_unique<CQueueSelva>(core.get(), core->TakeNextId(), CMacAddress(mac));
        CQueueSelva& ref = *device;
        core->AppendDevice(std::move(device));
        return ref;
    }
    // The cast is unchecked, so the model code must belong to one of the families registered
    // through CTestDevice.
    CTestDevice& AddTest(int32_t modelCode)
    {
        return *static_cast<CTestDevice*>(core->AddDevice(core->CreateDevice(modelCode, 0, ""), 0, false));
    }
    // The relay runs on the I/O thread: what was posted there before has run
    // once this returns.
    void DrainIo()
    {
        std::promise<void> done;
        auto ran = done.get_future();
        boost::asio::post(core->GetIoContext(), [&done] { done.set_value(); });
        ASSERT_EQ(ran.wait_for(std::chrono::seconds(5)), std::future_status::ready);
    }
    // Plays one event through both threads. The I/O thread is drained before the window is pumped,
    // since a pump made too early could miss what the relay hands on to it.
    void FromPanel(const Bytes& event)
    {
        zepa->Frame(Command::WallPanelRelay, event);
        DrainIo();
        window.Pump();
    }

    CTempDir dataFolder;
    CFamilyRegistry registry;
    CFakeMainWindow window;
    std::unique_ptr<CCore> core;
    CZepaProbe* zepa = nullptr;
};

} // namespace

TEST_F(ZepaRelay, EachDeviceButTheWallPanelsGetsThePanelsEventOnceBehindItsFirstWord)
{
    CTestDevice& loma = AddTest(203);
    CTestDevice& ivra = AddTest(ModelCode::Ivra);
    auto other = std::make_unique<CZepaProbe>(core.get(), core->TakeNextId());
    CZepaProbe* otherZepa = other.get();
    core->AppendDevice(std::move(other));
    // One entry of 26 bytes, an address and five words, follows the count. With the 72-byte head
    // the event is 72 + 4 + 26 = 102 bytes, the length expected below.
    const Bytes event = Event(3, Concat({Words({1}), Mac(kMacA), Words({301, 0, 4, 0, 1})}));
    FromPanel(event);
    EXPECT_EQ(loma.deviceMessages, std::vector<int32_t>{Command::WallPanelRelay}) << "offline, once";
    EXPECT_EQ(loma.deviceMessageLengths, std::vector<uint32_t>{static_cast<uint32_t>(event.size())});
    EXPECT_TRUE(ivra.deviceMessages.empty());
    EXPECT_TRUE(otherZepa->Queued().empty());

    // An event whose count runs past the payload goes to no one.
    FromPanel(Event(3, Concat({Words({2}), Mac(kMacA), Words({301, 0, 4, 0, 1})})));
    // The count claims two entries, 52 bytes, where only 26 follow. The total stays at the one
    // message from before, so the entry that did fit was not relayed either.
    EXPECT_EQ(loma.deviceMessages.size(), 1u);
}

TEST_F(ZepaRelay, ThePartsCasesMirrorIntoTheSelvaModelsWithoutMessagingThem)
{
    CQueueSelva& a = AddSelva(kMacA);
    CQueueSelva& b = AddSelva(kMacB);
    for (CQueueSelva* device : {&a, &b})
        device->SetPresetUsed(4, true);

    // Each entry is an address and a preset word. The absent device sits in the middle, so the
    // last entry is reached only if an unmatched one is stepped over.
    FromPanel(Event(1, Concat({Words({3}), Mac(kMacA), Words({4}), Mac(kAbsent), Words({4}), Mac(kMacB), Words({4})})));
    // The event counts presets from 0 and the info from 1, so 4 shows as 5.
    EXPECT_EQ(a.GetInfo().currentPreset, 5);
    EXPECT_EQ(b.GetInfo().currentPreset, 5);

    // This reference is held across the events below, so the checks see the device's settings as
    // each event leaves them.
    CSelvaSettings& s = a.GetCurrentSettings();
    // The fourth word is the count, and the level, -800, comes after the three entries. In an
    // entry, the word after 301 is the kind: 0 picks a channel's gain, and 1 a cross point by
    // output channel and input. Channel 4 is output index 0, so 4 and 2 give CrossPoint(2, 0).
    FromPanel(Event(2, Concat({Words({-8000, 1000, 50, 3}), Mac(kMacA), Words({301, 0, 5, 0, 0}), Mac(kMacA),
                               Words({301, 1, 4, 2, 0}), Mac(kMacA), Words({301, 12, 6, 1, 0}), Words({-800})})));
    EXPECT_EQ(s.gains[5].GetSettings().gain, -800);
    EXPECT_EQ(s.crossPoints[CSelvaSettings::CrossPoint(2, 0)].GetSettings().gain, -800);
    EXPECT_EQ(s.crossPoints[CSelvaSettings::CrossPoint(1, 2)].GetSettings().gain, 0) << "kind 12: nothing";

    // The last word of the entry is the state: 1 sets the mute flag and the 0 sent next clears it.
    FromPanel(Event(3, Concat({Words({1}), Mac(kMacA), Words({301, 0, 9, 0, 1})})));
    EXPECT_TRUE(s.gains[9].GetSettings().flags & CGainObj::kMute);
    FromPanel(Event(3, Concat({Words({1}), Mac(kMacA), Words({301, 0, 9, 0, 0})})));
    EXPECT_FALSE(s.gains[9].GetSettings().flags & CGainObj::kMute);

    // Output 6 (channel 6 is output 3) listens to inputs A and D.
    FromPanel(Event(4, Concat({Words({1}), Mac(kMacA), Words({301, 1, 6, 0}), Words({2}), Mac(kMacA),
                               Words({301, 1, 6, 0}), Mac(kMacA), Words({301, 1, 6, 3})})));
    // Two counted lists were sent, first the output and then the inputs it keeps. Channel 6 is
    // output index 2, and inputs 0 and 3 were listed, so 1 and 2 must be the muted ones.
    for (int input = 0; input < 4; ++input) {
        const bool muted = s.crossPoints[CSelvaSettings::CrossPoint(input, 2)].GetSettings().flags & CGainObj::kMute;
        EXPECT_EQ(muted, input == 1 || input == 2) << input;
    }
    EXPECT_EQ(a.QueuedCount() + b.QueuedCount(), 0u) << "the devices made these changes themselves";
    EXPECT_TRUE(zepa->Queued().empty()) << "no gains report back";
}

TEST_F(ZepaRelay, AnOutputFaderMovedInTheProcessorsPanelReportsToEveryPanelAndAMuteDoesNot)
{
    CQueueSelva& selva = AddSelva(kMacA);
    auto second = std::make_unique<CZepaProbe>(core.get(), core->TakeNextId());
    CZepaProbe* otherZepa = second.get();
    core->AppendDevice(std::move(second));
    std::vector<CRectangle> rects;
    // The third address field is the channel and the fourth the parameter, 0 for the level and 1
    // for the mute below. Nothing is drained or pumped here, so the report must be queued by the
    // time this call returns.
    core->SetParameterValue(CParameterValue(CParameterAddress(selva.GetId(), 6, 0, 0, 0, 0), -600), rects, nullptr,
                            true, false, true);
    for (CZepaProbe* panel : {zepa, otherZepa}) {
        const std::vector<CMessage> queued = panel->Queued();
        // This must be an ASSERT, as the lines below index the first message and would read past
        // an empty vector.
        ASSERT_EQ(queued.size(), 1u);
        EXPECT_EQ(queued[0].GetCommand(), Command::RemoteGains);
        EXPECT_EQ(queued[0].GetPayloadLength(), 192u);
        EXPECT_FALSE(queued[0].ExpectsReply());
        // Levels start at byte 16 with four bytes a channel, so channel 6 is at 16 + 24 = 40.
        EXPECT_EQ(GetI32LE(queued[0].GetPayload() + 16 + 6 * 4), -600) << "channel 6's level";
        // Without this the level's report would still be queued and the empty checks after the
        // mute would fail.
        panel->ClearQueue();
    }
    core->SetParameterValue(CParameterValue(CParameterAddress(selva.GetId(), 6, 0, 1, 0, 0), 1, ValueKind::OnOff),
                            rects, nullptr, true, false, true);
    EXPECT_TRUE(zepa->Queued().empty());
    EXPECT_TRUE(otherZepa->Queued().empty());
}
