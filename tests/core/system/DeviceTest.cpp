/*
 * Pins down what the device base class does by itself: its default answers, saved record, message
 * queue, load and transfer counting, and behaviour on disconnect. Tests that look at window
 * messages attach a fake window to a core and detach it at the end; the others pass a null core.
 * Messages enter through QueueMessage or SendGlobalToggle and are read back through Queue(), with
 * no real transport to drain them. Expected values often depend on the calls made earlier in the
 * same test, so statements cannot be reordered freely.
 */
#include "core/codec/ByteOrder.h"
#include "core/system/Core.h"
#include "core/system/DSPDevice.h"
#include "core/system/MainWindowMessages.h"
#include "core/codec/ProtocolCommands.h"
#include "core/system/SnapshotBlob.h"
#include "core/codec/XPArchive.h"
#include "tests/support/ByteHelpers.h"
#include "tests/support/FakeDeviceConnection.h"
#include "tests/support/FakeMainWindow.h"

#include <stdexcept>

#include <gtest/gtest.h>

namespace {

// A family that overrides only what it must, so the base answers the rest.
class CBareDevice : public CDSPDevice
{
public:
    // The defaults are the values later expectations compare with: 301, 7 and "Amp" must come back
    // unchanged after the no-ops and after a failed read.
    CBareDevice(CCore* core, int32_t modelCode = 301, int32_t id = 7, const std::string& name = "Amp")
        : CDSPDevice(core, modelCode, id, name, CMacAddress())
    {
    }
    int DrawTile(CGraphics*, const CRectangle&) override { return 0; }
    int DrawTileChannelNames(CGraphics*, bool, const CPointValue&) override { return 0; }
    CRectangle DrawTileMeters(CGraphics*, const CRectangle&) override { return {}; }

    // The base's GetStatusText depends on this answer, so the flag alone switches the text between
    // empty and the update notice.
    bool IsFirmwareUpdateAvailable() override { return updateAvailable; }

    // The transport's state, as the families set it.
    void BeginLoad(uint32_t expected) { StartLoading(expected); }
    void BeginTransfer(uint32_t steps) { StartTransfer(steps); }
    uint32_t CountStep() { return CountTransferStep(); }
    // Before anything is queued: a fake connection, connected.
    void SetConnected()
    {
        auto connection = std::make_unique<CFakeDeviceConnection>();
        connection->SetConnected(true);
        // The connection is moved into the device, so a test keeps no handle to the fake and can
        // observe it only through the device.
        SetConnection(std::move(connection));
    }
    // The vector is a snapshot of plain pointers, while the messages are handed over as
    // unique_ptr. Call it again after a change to the queue, since a replaced or dropped message
    // leaves its old pointer behind.
    std::vector<const CMessage*> Queue() const { return GetQueuedMessages(); }

    bool updateAvailable = false;
};

// Copies the whole frame, header and payload together, so that one comparison covers both.
Bytes FrameBytes(const CMessage& m)
{
    return Bytes(m.GetFrame(), m.GetFrame() + m.GetTotalLength());
}

// The value becomes the payload, which lets a test tell apart two messages with equal headers. A
// message built with keep set is not replaced by a later one with the same header.
std::unique_ptr<CMessage> Frame(int32_t target, int32_t index, int32_t command, uint32_t value, bool keep = false)
{
    auto m = std::make_unique<CMessage>(target, index, command, value, true);
    m->SetKeepQueued(keep);
    return m;
}

} // namespace

TEST(Device, BaseAnswersEveryOperationHarmlessly)
{
    // With a null core, the calls below also show that the base's defaults work without one.
    CBareDevice d(nullptr);
    const CParameterAddress a(7, 1, ObjectNumber::Gain, 0, 0, 0);
    const CParameterValue v(a, -600);

    EXPECT_FALSE(d.ObjectQuery());
    EXPECT_EQ(d.CreateSnapshotBlob(), nullptr);
    for (int n : {d.GetNumNetworkInputs(), d.GetNumNetworkOutputs(), d.GetNumChannels(), d.GetChannelCapacity(),
                  d.GetNumInputs(), d.GetNumOutputs(), d.GetDeviceType()})
        EXPECT_EQ(n, 0);
    EXPECT_EQ(d.GetControlPanel(), nullptr);
    EXPECT_FALSE(d.IsChannelClipping(0));
    EXPECT_EQ(d.GetParameterValue(a), CParameterValue());
    EXPECT_FALSE(d.IsParameterEnabled(a));
    EXPECT_FALSE(d.IsParameterHidden(a));
    EXPECT_FALSE(d.IsParameterLocked(a));
    EXPECT_FALSE(d.IsLocked());
    EXPECT_FALSE(d.UpgradeFirmware(L"/nowhere/Firmware.bin"));
    EXPECT_EQ(d.GetFirmwareVersion(), 0u);
    EXPECT_EQ(d.GetStatusText(), "");
    EXPECT_EQ(d.GetChannelName(3), "");
    EXPECT_EQ(d.GetLinkBehaviour(v), LinkBehaviour::Linked);
    EXPECT_EQ(d.GetTileMeterRect(CRectangle(0, 0, 100, 40)), CRectangle());
    EXPECT_EQ(d.GetPresetItemText(0), "");
    EXPECT_EQ(d.GetGainItemText(0, 0, 0), "");
    EXPECT_EQ(d.GetMuteItemText(0, 0, 0), "");
    // Unlike the mostly negative answers around it, this one is true by default, even though the
    // item lists below come back empty.
    EXPECT_TRUE(d.AreRemoteItemsValid());
    EXPECT_FALSE(d.HasRemoteFileInfo());
    EXPECT_FALSE(d.OnParameterMessage(CMessage(1, 0, 0, 0u, true)));

    std::vector<CRemotePresetEntry> presets;
    std::vector<CRemoteItemEntry> gains, mutes;
    d.GetPresetItems(presets);
    EXPECT_EQ(d.GetGainItems(gains, 0), 0);
    d.GetMuteItems(mutes);
    EXPECT_TRUE(presets.empty() && gains.empty() && mutes.empty());

    // The no-ops change nothing that can be seen.
    d.ObjectNotify(1);
    d.ApplySnapshotBlob(CSnapshotBlob(7, {1, 2}));
    d.OnDeviceMessage(Command::DeviceInfo, 0, nullptr);
    d.ShowControlPanel();
    d.SetParameterValue(v, true, false);
    d.ReservedOperation();
    d.ClearBusy();
    d.PasteDevice(&d, 0);
    d.PasteChannel(&d, 0, 1, 0);
    d.SetRemoteItemDeviceModel(1, CMacAddress(), 301);
    d.UploadRemoteFile();
    d.StorePreset(3);
    d.StoreCurrentPreset();
    d.DeletePreset();
    d.SwitchSampleRate();
    d.ResetToDefaults();
    d.SetBusy();
    d.OnChannelMenuCommand(2, 1);
    d.SyncToDevice(0);
    d.SetPresetModified(true);
    // The value of -600 passed to SetParameterValue was not stored: reading the same address still
    // gives a default value.
    EXPECT_EQ(d.GetParameterValue(a), CParameterValue());
    EXPECT_FALSE(d.IsLoading());
    EXPECT_FALSE(d.IsConnected());
    EXPECT_TRUE(d.Queue().empty());
    EXPECT_EQ(d.GetName(), "Amp");
    EXPECT_EQ(d.GetModelCode(), 301);
    EXPECT_EQ(d.GetId(), 7);
    EXPECT_TRUE(d.GetMac().IsZero());
    EXPECT_EQ(d.GetIpAddress(), "");
    EXPECT_EQ(d.GetUsbHandle(), 0u);
}

TEST(Device, StatusTextTellsOfAFirmwareUpdate)
{
    CBareDevice d(nullptr);
    d.updateAvailable = true;
    EXPECT_EQ(d.GetStatusText(), "Firmware update available");
}

TEST(Device, RecordWritesVersionNameAndModelCode)
{
    CBareDevice d(nullptr, 301, 7, "Amp 1");
    CXPArchive ar;
    ASSERT_TRUE(d.Serialize(ar));
    // Integers are little-endian and the string is its length followed by its characters, without
    // a terminator. 301 is 0x12D, hence the bytes 2D 01 00 00.
    EXPECT_EQ(Written(ar), Hex({0x01, 0x00, 0x00, 0x00,                     // archive version
                                0x01, 0x00, 0x00, 0x00,                     // record version
                                0x05, 0x00, 0x00, 0x00, 'A', 'm', 'p', ' ', '1', // plain string
                                0x2D, 0x01, 0x00, 0x00}));                  // 301
}

TEST(Device, RecordReadsVersion1AndLeavesEverythingElseAsItWas)
{
    // Each record starts with the archive version; the record version, name length, name and model
    // code follow as far as the case supplies them. "No model code" holds a readable name but must
    // still leave "Amp" in place, so a reader may not apply the name until the whole record has
    // been read. "Name past the end" announces 255 characters and supplies one.
    struct SCase {
        const char* what;
        Bytes record;
        const char* name;
        int32_t modelCode;
    } cases[] = {
        {"version 1", Hex({1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 'D', 'S', 'P', 0x35, 0x01, 0, 0}), "DSP", 309},
        {"version 2", Hex({1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0, 'D', 'S', 'P', 0x35, 0x01, 0, 0}), "Amp", 301},
        {"no model code", Hex({1, 0, 0, 0, 1, 0, 0, 0, 3, 0, 0, 0, 'D', 'S', 'P'}), "Amp", 301},
        {"name past the end", Hex({1, 0, 0, 0, 1, 0, 0, 0, 0xFF, 0, 0, 0, 'D'}), "Amp", 301},
        {"empty", Hex({1, 0, 0, 0}), "Amp", 301},
    };
    for (const SCase& c : cases) {
        CBareDevice d(nullptr, 301, 7, "Amp");
        CXPArchive ar(c.record.data(), c.record.size());
        // The label doubles as the expected result: only the case called exactly "version 1" may
        // succeed, so renaming it changes the test.
        EXPECT_EQ(d.Serialize(ar), std::string(c.what) == "version 1") << c.what;
        EXPECT_EQ(d.GetName(), c.name) << c.what;
        EXPECT_EQ(d.GetModelCode(), c.modelCode) << c.what;
    }
}

TEST(Device, QueueReplacesAnEqualHeaderAndPutsTheNewMessageSecond)
{
    CBareDevice d(nullptr);
    CDevice::CScopedLock lock(d);
    d.QueueMessage(Frame(1, 0, 5, 10));
    EXPECT_EQ(d.Queue().size(), 1u); // an empty queue takes it first

    d.QueueMessage(Frame(2, 0, 5, 20));
    // The new message goes behind the first one and ahead of the rest, so targets 1, 2 and 3
    // queued in turn end up as 1, 3, 2.
    d.QueueMessage(Frame(3, 0, 5, 30, true));
    ASSERT_EQ(d.Queue().size(), 3u);
    EXPECT_EQ(d.Queue()[0]->GetTarget(), 1);
    EXPECT_EQ(d.Queue()[1]->GetTarget(), 3);
    EXPECT_EQ(d.Queue()[2]->GetTarget(), 2);

    // An equal header replaces the queued one; a kept one stays.
    d.QueueMessage(Frame(1, 0, 5, 11));
    d.QueueMessage(Frame(3, 0, 5, 31));
    const auto q = d.Queue();
    ASSERT_EQ(q.size(), 4u);
    const std::pair<int32_t, uint32_t> order[] = {{3, 30}, {3, 31}, {1, 11}, {2, 20}};
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(q[i]->GetTarget(), order[i].first) << i;
        EXPECT_EQ(GetU32LE(q[i]->GetPayload()), order[i].second) << i;
    }

    // Another length is another header.
    auto longer = std::make_unique<CMessage>(2, 0, 5, 8u, Bytes(8, 0).data());
    d.QueueMessage(std::move(longer));
    EXPECT_EQ(d.Queue().size(), 5u);
}

TEST(Device, CountReplyEndsTheLoadAtTheLastAwaitedReply)
{
    CFamilyRegistry registry;
    CCore core(registry);
    CFakeMainWindow window;
    core.SetMainWindow(&window);
    CBareDevice d(&core);
    d.BeginLoad(3);
    d.CountReply();
    d.CountReply();
    EXPECT_TRUE(d.IsLoading());
    EXPECT_TRUE(window.Posted().empty());
    d.CountReply();
    EXPECT_FALSE(d.IsLoading());
    EXPECT_EQ(window.PostedNumbers(), std::vector<uint32_t>{UWM_DEVICE_LOAD_COMPLETE});
    // The window is declared after the core and so destroyed before it; detaching keeps the core
    // from holding a dangling pointer.
    core.SetMainWindow(nullptr);
}

TEST(Device, DisconnectDropsTheQueueAndTellsTheMainWindow)
{
    CFamilyRegistry registry;
    CCore core(registry);
    CFakeMainWindow window;
    core.SetMainWindow(&window);
    CBareDevice d(&core);
    d.SetConnected();
    // The load still awaits two replies when the connection ends. Disconnecting must clear the
    // loading state without posting a load-complete message, which the single posted message below
    // confirms.
    d.BeginLoad(2);
    d.SetUsbHandle(5);
    {
        // The inner block releases the lock before Disconnect is called.
        CDevice::CScopedLock lock(d);
        d.QueueMessage(Frame(1, 0, 5, 10));
    }
    d.Disconnect();
    EXPECT_FALSE(d.IsConnected());
    EXPECT_FALSE(d.IsLoading());
    EXPECT_EQ(d.GetUsbHandle(), 0u);
    EXPECT_TRUE(d.Queue().empty());
    const auto posted = window.Posted();
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].message, UWM_DEVICE_DISCONNECTED);
    // The message carries the device's address, which tells the receiver which device went away.
    EXPECT_EQ(posted[0].wParam, reinterpret_cast<uintptr_t>(&d));
    core.SetMainWindow(nullptr);
}

TEST(Device, GlobalToggleQueuesCommand123WithTheLowByte)
{
    CBareDevice d(nullptr);
    // Of 0x1201 only the low byte 0x01 is sent, widened to a four-byte payload; 0x12 is dropped.
    d.SendGlobalToggle(0x1201);
    const auto q = d.Queue();
    ASSERT_EQ(q.size(), 1u);
    EXPECT_EQ(FrameBytes(*q[0]), Hex({0xFF, 0xFF, 0xFF, 0xFF, // target -1
                                      0x00, 0x00, 0x00, 0x00, // index 0
                                      0x7B, 0x00, 0x00, 0x00, // command 123
                                      0x04, 0x00, 0x00, 0x00, // length
                                      0x01, 0x00, 0x00, 0x00}));
    EXPECT_TRUE(q[0]->ExpectsReply());
}

TEST(Device, TransferProgressIsTheCountedShareOfTheTotalSteps)
{
    CBareDevice d(nullptr);
    d.BeginTransfer(3);
    // The percentage is truncated: one step of three is 33 and two are 66. It is not capped, so a
    // fourth step gives 133.
    EXPECT_EQ(d.CountStep(), 33u);
    EXPECT_EQ(d.CountStep(), 66u);
    EXPECT_EQ(d.CountStep(), 100u);
    EXPECT_EQ(d.CountStep(), 133u); // an acknowledgement more than awaited
    d.BeginTransfer(0);
    EXPECT_EQ(d.CountStep(), 0u); // nothing to divide by
}

// The default environment makes no network: the state changes and the
// devices are asked, but nothing connects and the queue is the device's own.
TEST(Device, WithoutANetworkGoingOnlineConnectsNothing)
{
    CFamilyRegistry registry;
    CCore core(registry);
    CFakeMainWindow window;
    core.SetMainWindow(&window);
    core.GetPreferences().goOnlineMode = CAppPreferences::kGoOnlineGet;
    // The core takes ownership, so d is a borrowed pointer. The downcast holds because the object
    // was created as a CBareDevice.
    CBareDevice* d = static_cast<CBareDevice*>(core.AddDevice(std::make_unique<CBareDevice>(&core), 0, false));
    d->SetIpAddress("127.0.0.1");
    // Clears whatever adding the device and setting its address posted, so the exact list below
    // reflects only SetOnline.
    window.ClearPosted();

    ASSERT_TRUE(core.SetOnline(true));
    EXPECT_TRUE(core.IsOnline());
    EXPECT_FALSE(d->IsConnected());
    EXPECT_FALSE(d->HasTransport());
    EXPECT_EQ(window.PostedNumbers(), (std::vector<uint32_t>{UWM_REFRESH_SIDEBAR, UWM_REFRESH_TOOLBAR,
                                                             UWM_DEVICE_TILE_CHANGED}));
    // With no connection to take it, the message waits in the device's own queue until going
    // offline empties it below.
    d->SendGlobalToggle(1);
    EXPECT_EQ(d->Queue().size(), 1u);
    core.SendDiscoveryMessage();
    EXPECT_EQ(core.GetUsbBridgeHandle(), 0u);
    std::vector<std::string> adapters;
    core.GetLocalAdapters(adapters);
    EXPECT_TRUE(adapters.empty());
    EXPECT_FALSE(core.IsIoThread());
    EXPECT_THROW(core.GetIoContext(), std::logic_error);

    ASSERT_TRUE(core.SetOnline(false));
    EXPECT_FALSE(core.IsOnline());
    EXPECT_TRUE(d->Queue().empty());
    core.SetMainWindow(nullptr);
}
