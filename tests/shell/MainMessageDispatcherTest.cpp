// The main window's messages, its two timers and its power events, over a
// real core with real views and control dialogs.
#include <QDir>
#include <QTest>
#include <chrono>
#include <thread>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/DiscoveryReply.h"
#include "platform/PowerEvents.h"
#include "platform/QtHostWindow.h"
#include "tests/shell/ShellFixture.h"
#include "tests/support/FakeControlPanel.h"

namespace {

// Two different rectangles, so a recorded redraw list shows which meter was drawn and in what
// order.
const CRectangle kMeterRect(10, 10, 40, 30);
const CRectangle kOtherMeterRect(50, 10, 80, 30);

// Only the device id and the channel vary in the address, so two values share an address exactly
// when both of these match. The batch tests rely on this to make a repeated channel count as a
// second value for the same parameter.
CParameterValue Value(int32_t deviceId, int32_t channel, int32_t value)
{
    CParameterValue v;
    v.address = CParameterAddress(deviceId, channel, 7, 0, 0, 0);
    v.value = value;
    return v;
}

// Callers release() the result into wParam, because a message carries a bare number. From then on
// the batch belongs to the message, and the test must not touch or free it.
std::unique_ptr<CParameterValueBatch> Batch(std::initializer_list<CParameterValue> values)
{
    auto batch = std::make_unique<CParameterValueBatch>();
    batch->assign(values.begin(), values.end());
    return batch;
}

// The parameter is a void pointer, so the number is the address as the caller's own pointer type
// sees it. A caller that needs the address of a particular base class has to cast before the call.
uintptr_t W(const void* pointer)
{
    return reinterpret_cast<uintptr_t>(pointer);
}

CMessage InfoReply(int32_t modelCode, uint8_t macLast)
{
    std::vector<uint8_t> payload(66, 0);
    // The model code goes into bytes 0 to 3, lowest byte first: 301 is 0x12D, which gives 2D 01 00
    // 00. The cast to unsigned comes before the shift, so a negative code would not drag its sign
    // along.
    for (int i = 0; i < 4; ++i)
        payload[static_cast<size_t>(i)] = static_cast<uint8_t>(static_cast<uint32_t>(modelCode) >> (8 * i));
    const uint8_t mac[6] = {0x00, 0x1B, 0x2C, 0x00, 0x00, macLast};
    // The MAC fills bytes 60 to 65, the last six of the 66, so macLast lands in the final byte.
    for (int i = 0; i < 6; ++i)
        payload[static_cast<size_t>(60 + i)] = mac[i];
    return CMessage(-1, 0, 104, 66, payload.data());
}

// Records the core's batch flags at each value it is given; `during` runs
// after the first one, as a message box opened by an apply would.
class CFlagDevice : public CTestDevice
{
public:
    using CTestDevice::CTestDevice;
    // The defaulted equality lets a test compare a whole list at once, so order, values and both
    // flags are checked together.
    struct SSeen {
        int32_t value;
        bool deferring;
        bool deviceBatch;
        bool operator==(const SSeen&) const = default;
    };
    void SetParameterValue(const CParameterValue& value, bool send, bool messageFlag) override
    {
        CCore* core = CCore::GetGlobalCore();
        // The flags are read before the base class runs, so the record shows the state in which
        // the core made the call. It is also stored before `during` starts, which is why a nested
        // loop already sees one entry.
        seen.push_back({value.value, core->IsDeferringRedraws(), core->IsApplyingDeviceBatch()});
        CTestDevice::SetParameterValue(value, send, messageFlag);
        if (during) {
            // The callback is moved into a local before it runs, so values that arrive while it is
            // running, or later in the same batch, do not start it again. A test that wants
            // another interruption has to assign `during` anew.
            auto run = std::move(during);
            run();
        }
    }
    std::vector<SSeen> seen;
    std::function<void()> during;
};

// Raises whatever event a test names, as the system's power events would.
class CFakePowerEvents : public CPowerEventSource
{
public:
    // Each call replaces the handler. An empty one detaches the listener, and the power test looks
    // for that after the dispatcher is destroyed.
    void SetHandler(Handler h) override { handler = std::move(h); }
    void Raise(int event)
    {
        if (handler)
            handler(event);
    }
    Handler handler;
};

class DispatcherTest : public ShellTest
{
protected:
    // Adds a device whose panel is already in place when the core receives it, and returns a
    // reference into the object the core now owns. The reference is good only as long as that
    // device exists.
    CFlagDevice& AddFlagDevice()
    {
        const auto id = core->TakeNextId();
        auto device = std::make_unique<CFlagDevice>(core.get(), 301, id);
        device->panel = std::make_unique<CShellPanel>(core.get(), "Flags");
        // Taken before the move below: afterwards the unique_ptr is null, while the device itself
        // stays at the same address.
        CFlagDevice& ref = *device;
        core->AddDevice(std::move(device), 0, false);
        // Works off what adding the device posted, so that it does not show up in a test's own
        // counts.
        Pump();
        return ref;
    }
};

} // namespace

// Each row is passed straight to OnMessage and judged by the return value and by how often each
// pane was redrawn in full. The rows differ chiefly in wParam: a live device, null, or an address
// the system does not know.
TEST_F(DispatcherTest, PaneMessagesRedrawWhatTheTableSaysAndTheRestDoNothing)
{
    CTestDevice& device = AddDevice();
    // Unlike null, this is a plausible pointer that matches no device. The two must be told apart:
    // for +22 null redraws the whole monitor, while an unknown address draws nothing.
    int gone = 0; // an address that is no device of the system
    struct SCase {
        const char* what;
        uint32_t message;
        uintptr_t wParam;
        intptr_t lParam;
        intptr_t result;
        int left, right, toolbar;
        std::vector<CShellMonitorPanel::STile> tiles;
    };
    // In the +22 rows lParam 1 asks for the whole tile and 0 for its meters only. The flag in an
    // expected tile says the same: true means drawn in full.
    const std::vector<SCase> cases = {
        {"+1 a device", UWM_DEVICE_ADDED, W(&device), 0, 1, 1, 1, 0, {}},
        {"+1 no device", UWM_DEVICE_ADDED, 0, 0, 1, 0, 0, 0, {}},
        {"+1 a device that is gone", UWM_DEVICE_ADDED, W(&gone), 0, 1, 0, 0, 0, {}},
        {"+17 connected", UWM_DEVICE_CONNECTED, W(&device), 0, 1, 1, 0, 0, {{&device, true}}},
        {"+18 disconnected", UWM_DEVICE_DISCONNECTED, W(&device), 0, 1, 1, 0, 0, {{&device, true}}},
        {"+18 no device", UWM_DEVICE_DISCONNECTED, 0, 0, 1, 1, 0, 0, {}},
        {"+17 a device that is gone", UWM_DEVICE_CONNECTED, W(&gone), 0, 1, 1, 0, 0, {}},
        {"+22 a tile in full", UWM_DEVICE_TILE_CHANGED, W(&device), 1, 1, 0, 0, 0, {{&device, true}}},
        {"+22 a tile's meters wait for the frame tick", UWM_DEVICE_TILE_CHANGED, W(&device), 0, 1, 0, 0, 0, {}},
        {"+22 no device", UWM_DEVICE_TILE_CHANGED, 0, 0, 1, 0, 1, 0, {}},
        {"+22 a device that is gone", UWM_DEVICE_TILE_CHANGED, W(&gone), 1, 1, 0, 0, 0, {}},
        {"+23 sidebar", UWM_REFRESH_SIDEBAR, 0, 0, 1, 1, 0, 0, {}},
        {"+24 toolbar", UWM_REFRESH_TOOLBAR, 0, 0, 1, 0, 0, 1, {}},
        {"+27 main panel", UWM_REFRESH_MAIN_PANEL, 0, 0, 1, 0, 1, 0, {}},
        {"+3", WM_USER + 3, 5, 5, 1, 0, 0, 0, {}},
        {"+4", WM_USER + 4, 5, 5, 1, 0, 0, 0, {}},
        {"+5", WM_USER + 5, 5, 5, 1, 0, 0, 0, {}},
        {"+28", UWM_DEVICE_STATUS_RECORD, 5, 5, 0, 0, 0, 0, {}},
        {"+29", UWM_DEVICE_STATUS_WORD, 5, 5, 0, 0, 0, 0, {}},
        {"+32", UWM_DEVICE_COMMAND_155, 5, 5, 0, 0, 0, 0, {}},
        {"+33", UWM_DEVICE_COMMAND_156, 5, 5, 0, 0, 0, 0, {}},
        {"+34", UWM_DEVICE_COMMAND_157, 5, 5, 0, 0, 0, 0, {}},
        {"+37", UWM_SYSTEM_DEVICES_CHANGED, 5, 5, 0, 0, 0, 0, {}},
        {"device change", CMainMessageDispatcher::WM_DEVICECHANGE, 7, 0, 0, 0, 0, 0, {}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Counts are cleared for each row, so every expectation is for that one message and not a
        // running total.
        ClearPaneCounts();
        EXPECT_EQ(dispatcher->OnMessage(c.message, c.wParam, c.lParam), c.result);
        EXPECT_EQ(Sidebar().fullRedraws, c.left);
        EXPECT_EQ(Monitor().fullRedraws, c.right);
        EXPECT_EQ(Toolbar().fullRedraws, c.toolbar);
        EXPECT_EQ(Monitor().tiles, c.tiles);
    }

    // The tiles are the monitor's only while it is the current panel.
    core->SetCurrentPanel(&Sidebar());
    // Cleared after the switch, so that a redraw caused by changing the panel is not counted
    // below.
    ClearPaneCounts();
    dispatcher->OnMessage(UWM_DEVICE_CONNECTED, W(&device), 0);
    dispatcher->OnMessage(UWM_DEVICE_TILE_CHANGED, 0, 0);
    EXPECT_TRUE(Monitor().tiles.empty());
    EXPECT_EQ(Monitor().fullRedraws, 0);
    // One redraw is what +17 alone gives the sidebar in the table. The +22 without a device, which
    // redraws the monitor when that is current, adds nothing here.
    EXPECT_EQ(Sidebar().fullRedraws, 1);
}

// Meter updates that come within one frame time draw each device's meters
// once, on the tick; a full tile drawn meanwhile takes its device's turn.
TEST_F(DispatcherTest, TileMeterUpdatesWithinAFrameDrawEachDeviceOnceOnTheTick)
{
    CTestDevice& first = AddDevice();
    CTestDevice& second = AddDevice();
    CTestDevice& third = AddDevice();
    ClearPaneCounts();
    // Five updates for three devices leave each waiting once, in order of first arrival: first,
    // second, third. The repeats of first and second add nothing.
    for (CTestDevice* device : {&first, &second, &first, &third, &second})
        dispatcher->OnMessage(UWM_DEVICE_TILE_CHANGED, W(device), 0);
    dispatcher->OnMessage(UWM_DEVICE_TILE_CHANGED, W(&third), 1);
    EXPECT_EQ(Monitor().tiles, (std::vector<CShellMonitorPanel::STile>{{&third, true}}));
    // The full draw removed only the third device from those waiting. Two are left, so the timer
    // has to stay set.
    EXPECT_TRUE(dispatcher->GetTimers().IsTimerSet(CMainMessageDispatcher::kTileMetersTimer));

    // The tick is called directly instead of waiting for the timer, which keeps the result
    // independent of real time.
    dispatcher->OnTimer(CMainMessageDispatcher::kTileMetersTimer);
    EXPECT_EQ(Monitor().tiles,
              (std::vector<CShellMonitorPanel::STile>{{&third, true}, {&first, false}, {&second, false}}));
    // With nothing left waiting the timer is stopped, so it does not keep ticking while no meters
    // change.
    EXPECT_FALSE(dispatcher->GetTimers().IsTimerSet(CMainMessageDispatcher::kTileMetersTimer));

    // A device removed before the tick is not drawn.
    ClearPaneCounts();
    dispatcher->OnMessage(UWM_DEVICE_TILE_CHANGED, W(&first), 0);
    // Kept until the end, so that its address is no other device's.
    const std::unique_ptr<CDevice> removed = core->RemoveDevice(first.GetId(), false);
    ASSERT_NE(removed, nullptr);
    // The removal's own messages are handled and their redraws cleared first, so that anything
    // seen after the tick must come from the tick.
    Pump();
    ClearPaneCounts();
    dispatcher->OnTimer(CMainMessageDispatcher::kTileMetersTimer);
    EXPECT_TRUE(Monitor().tiles.empty());
}

// Meter frames posted from the I/O thread within one frame time come in one
// wake: every batch is applied in order, so each address ends at its latest
// value, and each device's tile meters are drawn once after them, without
// the tick. A message posted after them is handled after them, at once.
TEST_F(DispatcherTest, MeterFramesWithinAFrameTimeApplyEveryValueAndDrawEachTileOnceAfterThem)
{
    CFlagDevice& first = AddFlagDevice();
    CFlagDevice& second = AddFlagDevice();
    // For each step posts, per device, a batch with v on channel 1 and -v on channel 2, then that
    // device's tile update. Steps 1 to 3 thus queue 12 messages, with the values ahead of the tile
    // that shows them.
    auto postFrames = [&](int32_t from, int32_t to) {
        std::thread io([&] {
            for (int32_t v = from; v <= to; ++v)
                for (CFlagDevice* device : {&first, &second}) {
                    const int32_t id = device->GetId();
                    dispatcher->PostMeterMessage(UWM_APPLY_DEVICE_VALUES,
                                                 W(Batch({Value(id, 1, v), Value(id, 2, -v)}).release()), 0);
                    // The cast makes the number the address of the CDevice part, which is how the
                    // receiver will look for it among the system's devices.
                    dispatcher->PostMeterMessage(UWM_DEVICE_TILE_CHANGED, W(static_cast<CDevice*>(device)), 0);
                }
        });
        // Joining here means every message is queued before the main thread runs its event loop
        // again, so the frames meet in one wake.
        io.join();
    };
    // Runs the event loop until the condition holds or five seconds have passed, since the moment
    // of the meter wake is not under the test's control. The condition is checked once more at the
    // end, so success in the last round still counts.
    auto pumpUntil = [](auto done) {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done() && std::chrono::steady_clock::now() < deadline)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        return done();
    };
    auto values = [](const CFlagDevice& device) {
        std::vector<int32_t> seen;
        for (const CFlagDevice::SSeen& s : device.seen)
            seen.push_back(s.value);
        return seen;
    };
    // Both channels of all three frames: a later value for the same address must not swallow an
    // earlier one.
    const std::vector<int32_t> threeFrames{1, -1, 2, -2, 3, -3};
    ClearPaneCounts();

    postFrames(1, 3);
    ASSERT_TRUE(pumpUntil([&] { return Monitor().tiles.size() >= 2; }));
    EXPECT_EQ(values(first), threeFrames);
    EXPECT_EQ(values(second), threeFrames);
    EXPECT_EQ(Monitor().tiles, (std::vector<CShellMonitorPanel::STile>{{&first, false}, {&second, false}}));
    // The tiles were drawn at the end of the wake itself, so no tick may be left pending to draw
    // them a second time.
    EXPECT_FALSE(dispatcher->GetTimers().IsTimerSet(CMainMessageDispatcher::kTileMetersTimer));

    first.seen.clear();
    second.seen.clear();
    Monitor().tiles.clear();
    postFrames(4, 4);
    // Sent through the ordinary queue behind the meter messages. It must not overtake them, or the
    // first tile would be drawn in full with values from before step 4.
    dispatcher->PostMessage(UWM_DEVICE_TILE_CHANGED, W(static_cast<CDevice*>(&first)), 1);
    ASSERT_TRUE(pumpUntil([&] { return Monitor().tiles.size() >= 2; }));
    EXPECT_EQ(values(first), (std::vector<int32_t>{4, -4}));
    EXPECT_EQ(values(second), (std::vector<int32_t>{4, -4}));
    // The full tile draws its meters too; the other waits for the wake's end.
    EXPECT_EQ(Monitor().tiles, (std::vector<CShellMonitorPanel::STile>{{&first, true}, {&second, false}}));
}

TEST_F(DispatcherTest, ControlDialogMessagesReachOnlyTheDialogsThatAreOpen)
{
    CTestDevice& first = AddDevice();
    CTestDevice& second = AddDevice();
    CControlDialog& a = OpenDialog(first);
    CControlDialog& b = OpenDialog(second);
    // The list keeps the order of opening, and the comparison depends on that.
    ASSERT_EQ(dispatcher->GetControlDialogs(), (std::vector<CControlDialog*>{&a, &b}));
    EXPECT_TRUE(PanelOf(first).IsShownInWindow());
    EXPECT_EQ(core->GetOpenPanels().size(), 2u);
    // Opening the windows causes redraws of its own. They are worked off and cleared so that the
    // counts below start from zero.
    Pump();
    PanelOf(first).ClearCounts();
    PanelOf(second).ClearCounts();

    // Opening an open panel again brings its window forward instead.
    core->ShowPanel(first.panel.get());
    EXPECT_EQ(dispatcher->GetControlDialogs().size(), 2u);

    // The two messages are alike once they are handled: each redraws in full only the panel named
    // in wParam. The refresh of all dialogs then adds one to both counts.
    dispatcher->OnMessage(UWM_REDRAW_PANEL, W(first.panel.get()), 0);
    dispatcher->OnMessage(UWM_REDRAW_PANEL_POSTED, W(second.panel.get()), 0);
    EXPECT_EQ(PanelOf(first).fullRedraws, 1);
    EXPECT_EQ(PanelOf(second).fullRedraws, 1);
    dispatcher->OnMessage(UWM_REFRESH_ALL_CONTROL_DIALOGS, 0, 0);
    EXPECT_EQ(PanelOf(first).fullRedraws, 2);
    EXPECT_EQ(PanelOf(second).fullRedraws, 2);

    // The rectangle is allocated with new because the message takes ownership of it. The address
    // of kMeterRect itself must never be passed, as the receiver frees what it gets.
    dispatcher->OnMessage(UWM_INVALIDATE_PANEL_RECT, W(first.panel.get()),
                          reinterpret_cast<intptr_t>(new CRectangle(kMeterRect)));
    EXPECT_EQ(PanelOf(first).redraws.back(), kMeterRect);

    // The message carries no text. The name has to be changed first, since the dialog asks the
    // panel for it when it sets the window title.
    PanelOf(second).name = "Renamed";
    dispatcher->OnMessage(UWM_PANEL_NAME_CHANGED, W(second.panel.get()), 0);
    EXPECT_EQ(b.GetWindow().GetWindowTitle(), L"Renamed");
    dispatcher->OnMessage(UWM_BRING_CONTROL_DIALOG_TO_TOP, W(second.panel.get()), 0);
    // A null panel has to be tolerated; getting past this call is the whole check.
    dispatcher->OnMessage(UWM_BRING_CONTROL_DIALOG_TO_TOP, 0, 0);

    // +11 (and +9, +10) close a listed dialog; a second close is ignored.
    EXPECT_EQ(dispatcher->OnMessage(UWM_CLOSE_CONTROL_DIALOG, W(&a), 0), 1);
    // Only the old address is sent again. The result is 1 both times, so it does not tell whether
    // a dialog was closed; the list of dialogs does.
    EXPECT_EQ(dispatcher->OnMessage(UWM_CLOSE_CONTROL_DIALOG, W(&a), 0), 1);
    EXPECT_FALSE(PanelOf(first).IsShownInWindow());
    EXPECT_EQ(PanelOf(first).GetHostWindow(), nullptr);
    EXPECT_EQ(core->GetOpenPanels(), std::vector<CControlPanelInterface*>{second.panel.get()});
    EXPECT_EQ(dispatcher->GetControlDialogs(), std::vector<CControlDialog*>{&b});

    // A panel whose window is closed hears nothing, and its rectangle is
    // freed all the same.
    PanelOf(first).ClearCounts();
    dispatcher->OnMessage(UWM_REDRAW_PANEL, W(first.panel.get()), 0);
    dispatcher->OnMessage(UWM_INVALIDATE_PANEL_RECT, W(first.panel.get()),
                          reinterpret_cast<intptr_t>(new CRectangle(kMeterRect)));
    // With no panel at all the rectangle still has to be taken over and freed.
    dispatcher->OnMessage(UWM_INVALIDATE_PANEL_RECT, 0, reinterpret_cast<intptr_t>(new CRectangle(kMeterRect)));
    dispatcher->OnMessage(UWM_PANEL_NAME_CHANGED, W(first.panel.get()), 0);
    EXPECT_EQ(PanelOf(first).fullRedraws, 0);
    EXPECT_TRUE(PanelOf(first).redraws.empty());

    EXPECT_EQ(dispatcher->OnMessage(UWM_CLOSE_CONTROL_DIALOG_ALT2, W(&b), 0), 1);
    EXPECT_TRUE(dispatcher->GetControlDialogs().empty());
    EXPECT_TRUE(core->GetOpenPanels().empty());

    // +7 and +8 open as +6 does, +9 closes as +11 does.
    for (uint32_t open : {UWM_OPEN_CONTROL_DIALOG_ALT1, UWM_OPEN_CONTROL_DIALOG_ALT2}) {
        // Opening takes the panel in wParam, while closing takes the dialog. Mixing them up gives
        // an address that is not in the list being searched.
        EXPECT_EQ(dispatcher->OnMessage(open, W(first.panel.get()), 0), 1);
        ASSERT_EQ(dispatcher->GetControlDialogs().size(), 1u);
        // The return value is only 1, so the new dialog has to be picked out of the list.
        CControlDialog* opened = dispatcher->GetControlDialogs()[0];
        EXPECT_EQ(opened->GetPanel(), first.panel.get());
        EXPECT_TRUE(PanelOf(first).IsShownInWindow());
        dispatcher->OnMessage(UWM_CLOSE_CONTROL_DIALOG_ALT1, W(opened), 0);
        EXPECT_TRUE(dispatcher->GetControlDialogs().empty());
    }
}

TEST_F(DispatcherTest, ARemovedDeviceLeavesTheListsAndItsWindowGoesWithThePanel)
{
    CTestDevice& device = AddDevice();
    CControlDialog& dialog = OpenDialog(device);
    // A QPointer turns null when its widget is destroyed. That lets the test see the window go
    // without touching the dialog, which may be gone as well.
    QPointer<QWidget> window = platform::FrameWidget(dialog.GetWindow());
    ASSERT_TRUE(window);
    // The core sends +2 and then has the panel close its window.
    std::unique_ptr<CDevice> removed = core->RemoveDevice(device.GetId(), false);
    EXPECT_TRUE(dispatcher->GetControlDialogs().empty());
    EXPECT_TRUE(core->GetOpenPanels().empty());
    EXPECT_FALSE(window);
    removed.reset();

    // +2 on its own drops the dialog but leaves its window.
    CTestDevice& other = AddDevice();
    CControlDialog& kept = OpenDialog(other);
    // Here wParam is the panel, not the device.
    dispatcher->OnMessage(UWM_DEVICE_REMOVED, W(other.panel.get()), 0);
    EXPECT_TRUE(dispatcher->GetControlDialogs().empty());
    EXPECT_TRUE(core->GetOpenPanels().empty());
    // The dialog is off the list yet still exists with its window, so nothing that goes through
    // the list can close it any more. The test has to destroy the window itself.
    EXPECT_TRUE(kept.GetWindow().IsVisible());
    kept.DestroyWindow();
}

TEST_F(DispatcherTest, BatchesApplyInOrderUnderBothFlagsAndRedrawEachRectangleOnceAfter)
{
    CFlagDevice& device = AddFlagDevice();
    auto& panel = static_cast<CShellPanel&>(*device.panel);
    // Value() is used only to build the address, so the 0 has no meaning here.
    const CParameterAddress meter = Value(device.GetId(), 1, 0).address;
    const CParameterAddress other = Value(device.GetId(), 2, 0).address;
    panel.Add(kMeterRect, meter, false, true);
    panel.Add(kOtherMeterRect, other, false, true);
    // The same parameter is also shown in the monitor, so one value has views to redraw in two
    // different panels.
    Monitor().Add(kMeterRect, meter, false, true);
    CFlagDevice& second = AddFlagDevice();
    auto& secondPanel = static_cast<CShellPanel&>(*second.panel);
    secondPanel.Add(kMeterRect, Value(second.GetId(), 1, 0).address, false, true);
    core->ShowPanel(device.panel.get());
    core->ShowPanel(second.panel.get());
    Pump();
    panel.ClearCounts();
    secondPanel.ClearCounts();
    Monitor().ClearCounts();

    // Five values for two devices are interleaved, and channel 1 of each device appears twice.
    // Every value must be applied, 10 as well as 30, but the rectangle they share is drawn once.
    dispatcher->OnMessage(UWM_APPLY_DEVICE_VALUES,
                          W(Batch({Value(device.GetId(), 1, 10), Value(second.GetId(), 1, 11),
                                   Value(device.GetId(), 2, 20), Value(device.GetId(), 1, 30),
                                   Value(second.GetId(), 1, 31)}).release()),
                          0);
    // Each device sees its own values in the order of the batch, all under both flags. The flags
    // are down again by the time OnMessage returns.
    EXPECT_EQ(device.seen, (std::vector<CFlagDevice::SSeen>{{10, true, true}, {20, true, true}, {30, true, true}}));
    EXPECT_EQ(second.seen, (std::vector<CFlagDevice::SSeen>{{11, true, true}, {31, true, true}}));
    EXPECT_EQ(secondPanel.meterRedraws, std::vector<CRectangle>{kMeterRect});
    EXPECT_FALSE(core->IsDeferringRedraws());
    EXPECT_FALSE(core->IsApplyingDeviceBatch());
    // Rectangles come in the order in which they were first touched: channel 1 by the 10, then
    // channel 2 by the 20. The later 30 neither moves nor repeats the first one.
    EXPECT_EQ(panel.meterRedraws, (std::vector<CRectangle>{kMeterRect, kOtherMeterRect}));
    EXPECT_TRUE(panel.redraws.empty());
    EXPECT_EQ(Monitor().redraws, std::vector<CRectangle>{kMeterRect});
    EXPECT_TRUE(panel.GetDeferredRects().empty());
    Pump(); // nothing was posted one rectangle at a time
    EXPECT_EQ(panel.meterRedraws.size(), 2u);

    // +20 goes through SetParameterValue, with the deferred flag alone.
    device.seen.clear();
    panel.ClearCounts();
    panel.owned[0]->changes.clear();
    dispatcher->OnMessage(UWM_APPLY_VALUES, W(Batch({Value(device.GetId(), 1, 40)}).release()), 0);
    // Redraws are deferred as in a device batch, but the second flag stays down, so code that asks
    // the core can tell these values from ones reported by a device.
    EXPECT_EQ(device.seen, (std::vector<CFlagDevice::SSeen>{{40, true, false}}));
    EXPECT_EQ(device.setCalls.back().send, true);
    EXPECT_FALSE(core->IsDeferringRedraws());

    // +19 one value, no batch.
    device.seen.clear();
    // A single value is heap-allocated too and belongs to the message. Neither flag is raised, as
    // there is nothing to gather redraws over.
    dispatcher->OnMessage(UWM_APPLY_VALUE, W(new CParameterValue(Value(device.GetId(), 2, 50))), 0);
    EXPECT_EQ(device.seen, (std::vector<CFlagDevice::SSeen>{{50, false, false}}));
}

TEST_F(DispatcherTest, ADeviceBatchDuringAnotherWaitsAndANewerValueReplacesTheOneWaiting)
{
    CFlagDevice& device = AddFlagDevice();
    const int32_t id = device.GetId();
    // While the first value is applied a box runs the event loop, in which
    // two more device batches arrive.
    device.during = [&] {
        dispatcher->PostMessage(UWM_APPLY_DEVICE_VALUES, W(Batch({Value(id, 1, 2), Value(id, 2, 3)}).release()), 0);
        dispatcher->PostMessage(UWM_APPLY_DEVICE_VALUES, W(Batch({Value(id, 1, 4), Value(id, 3, 5)}).release()), 0);
        // Handles both posted batches while the outer OnMessage is still in its first value, which
        // is the nesting under test.
        Pump();
        EXPECT_EQ(device.seen.size(), 1u); // nothing applied inside the box
    };
    dispatcher->OnMessage(UWM_APPLY_DEVICE_VALUES, W(Batch({Value(id, 1, 1), Value(id, 4, 9)}).release()), 0);
    // The outer batch finishes first with 1 and 9. Waiting are then channel 1 with 2 and channel 2
    // with 3; the second batch turns the 2 into 4 and appends channel 3 with 5, so 4, 3, 5 follow.
    std::vector<int32_t> applied;
    for (const auto& seen : device.seen) {
        applied.push_back(seen.value);
        // The values that had to wait are applied under both flags as well, just like those of the
        // batch that held them up.
        EXPECT_TRUE(seen.deferring && seen.deviceBatch);
    }
    // Channel 1's waiting 2 was replaced by 4 in its place.
    EXPECT_EQ(applied, (std::vector<int32_t>{1, 9, 4, 3, 5}));
    EXPECT_FALSE(core->IsDeferringRedraws());

    // A device batch during a batch of +20 waits for it too.
    device.seen.clear();
    // This time the nested batch is passed directly to OnMessage instead of being posted, and it
    // has to wait all the same.
    device.during = [&] {
        dispatcher->OnMessage(UWM_APPLY_DEVICE_VALUES, W(Batch({Value(id, 1, 7)}).release()), 0);
    };
    dispatcher->OnMessage(UWM_APPLY_VALUES, W(Batch({Value(id, 2, 6), Value(id, 3, 8)}).release()), 0);
    // The 7 comes after the 8 and has both flags up, although the batch it waited for ran under
    // only one: a waiting batch keeps its own kind.
    EXPECT_EQ(device.seen, (std::vector<CFlagDevice::SSeen>{{6, true, false}, {8, true, false}, {7, true, true}}));
}

TEST_F(DispatcherTest, PostedMessagesFromAnyThreadAreHandledInOrderAndUnhandledRecordsFreed)
{
    CFlagDevice& device = AddFlagDevice();
    const int32_t id = device.GetId();
    std::thread io([&] {
        for (int32_t v = 1; v <= 3; ++v)
            dispatcher->PostMessage(UWM_APPLY_DEVICE_VALUES, W(Batch({Value(id, 1, v)}).release()), 0);
    });
    // All three batches are in the queue before any is handled, so their order is purely the order
    // of posting.
    io.join();
    Pump();
    // Batches that arrive one after another are not merged, even for the same address. The size is
    // asserted because the next line reads the third entry.
    ASSERT_EQ(device.seen.size(), 3u);
    EXPECT_EQ(device.seen[2].value, 3);

    // Values for a device that is gone are freed unapplied.
    dispatcher->OnMessage(UWM_APPLY_DEVICE_VALUES, W(Batch({Value(id + 50, 1, 9)}).release()), 0);
    // The unchanged count shows that nothing was applied. That the records were also freed shows
    // up only in a run that checks for leaks.
    dispatcher->OnMessage(UWM_APPLY_VALUE, W(new CParameterValue(Value(id + 50, 1, 9))), 0);
    EXPECT_EQ(device.seen.size(), 3u);

    // Whatever is still queued when the window goes is freed unhandled.
    dispatcher->PostMessage(UWM_APPLY_VALUE, W(new CParameterValue(Value(id, 1, 8))), 0);
    // These posts cover the different kinds of record a message can own. Each has its own type, so
    // the queue has to free each one according to its message number.
    dispatcher->PostMessage(UWM_APPLY_VALUES, W(Batch({Value(id, 1, 8)}).release()), 0);
    dispatcher->PostMessage(UWM_INVALIDATE_PANEL_RECT, 0, reinterpret_cast<intptr_t>(new CRectangle(kMeterRect)));
    dispatcher->PostMessage(UWM_DISCOVERY_REPLY, 0, reinterpret_cast<intptr_t>(new CDiscoveryReply));
    auto handOver = std::make_unique<SDeviceHandOver>();
    handOver->deviceId = id;
    // Fails the test if it is ever run, since dropping the record must not apply it.
    handOver->apply = [](CDevice&) { ADD_FAILURE() << "applied after the window went"; };
    dispatcher->PostMessage(UWM_DEVICE_HANDOVER, 0, reinterpret_cast<intptr_t>(handOver.release()));
    // The core is detached first, so that it never holds a pointer to a destroyed dispatcher. A
    // new one is put in place at the end, leaving the fixture as the test found it.
    core->SetMainWindow(nullptr);
    dispatcher.reset();
    EXPECT_EQ(device.seen.size(), 3u);
    dispatcher = std::make_unique<CMainMessageDispatcher>(*core, frame);
    core->SetMainWindow(dispatcher.get());
}

TEST_F(DispatcherTest, AtCloseOnlyTheQueuedValuesAreApplied)
{
    CFlagDevice& device = AddFlagDevice();
    const int32_t id = device.GetId();
    ClearPaneCounts();
    dispatcher->PostMessage(UWM_REFRESH_SIDEBAR, 0, 0);
    dispatcher->PostMessage(UWM_APPLY_VALUE, W(new CParameterValue(Value(id, 1, 1))), 0);
    dispatcher->PostMessage(UWM_INVALIDATE_PANEL_RECT, 0, reinterpret_cast<intptr_t>(new CRectangle(kMeterRect)));
    dispatcher->PostMessage(UWM_APPLY_VALUES, W(Batch({Value(id, 1, 2)}).release()), 0);
    dispatcher->PostMessage(UWM_APPLY_DEVICE_VALUES, W(Batch({Value(id, 1, 3)}).release()), 0);
    // Picks the three kinds of value message out of the queue in the order they were posted. The
    // sidebar refresh and the rectangle lying between them are passed over.
    dispatcher->DispatchQueuedValues();
    // Runs the loop once more to show that the messages passed over do not turn up later.
    Pump();
    ASSERT_EQ(device.seen.size(), 3u);
    EXPECT_EQ(device.seen[2].value, 3);
    EXPECT_EQ(Sidebar().fullRedraws, 0);
}

TEST_F(DispatcherTest, HandOversRunOnlyForDevicesOfTheSystem)
{
    CTestDevice& device = AddDevice();
    std::vector<CDevice*> applied;
    // Both calls give the same instance, so only the id decides: the second one names a device
    // that does not exist. OnMessage runs the record before it returns, so capturing `applied` by
    // reference is enough.
    auto post = [&](int32_t id) {
        auto handOver = std::make_unique<SDeviceHandOver>();
        handOver->deviceId = id;
        handOver->deviceInstance = device.GetInstance();
        handOver->apply = [&](CDevice& d) { applied.push_back(&d); };
        dispatcher->OnMessage(UWM_DEVICE_HANDOVER, 0, reinterpret_cast<intptr_t>(handOver.release()));
    };
    post(device.GetId());
    post(device.GetId() + 100);
    EXPECT_EQ(applied, std::vector<CDevice*>{&device});
    // A throwing apply is logged and the loop goes on.
    auto throwing = std::make_unique<SDeviceHandOver>();
    // Id and instance are both valid, so the record gets as far as its apply and the exception
    // really is thrown.
    throwing->deviceId = device.GetId();
    throwing->deviceInstance = device.GetInstance();
    throwing->apply = [](CDevice&) { throw std::runtime_error("bad record"); };
    dispatcher->OnMessage(UWM_DEVICE_HANDOVER, 0, reinterpret_cast<intptr_t>(throwing.release()));
    // The exception is caught inside the core and leaves its trace in the log; had it escaped
    // OnMessage, this line would not be reached.
    EXPECT_NE(LogText().find("CCore::RunHandOver"), std::string::npos);
}

TEST_F(DispatcherTest, DiscoveryRepliesGoToTheCoreWhichAddsTheNewDevice)
{
    ASSERT_TRUE(core->SetOnline(true));
    auto reply = std::make_unique<CDiscoveryReply>();
    // The model code is read from the first four payload bytes, so the 301 given here is the one
    // expected of the new device below.
    reply->reply = InfoReply(301, 0x42);
    reply->ipText = "10.0.0.42";
    dispatcher->PostMessage(UWM_DISCOVERY_REPLY, 0, reinterpret_cast<intptr_t>(reply.release()));
    Pump();
    ASSERT_EQ(core->GetDevices().size(), 1u);
    EXPECT_EQ(core->GetDevices()[0]->GetModelCode(), 301);
    // Undoes the SetOnline(true) above, so the test does not end with the system online.
    core->SetOnline(false);
}

TEST_F(DispatcherTest, LoadCompleteRefreshesTheOpenWallPanels)
{
    for (int i = 0; i < 2; ++i) {
        std::unique_ptr<CDevice> device = core->CreateDevice(ModelCode::Zepa, 0, "");
        // The cast is unchecked and relies on the core's factory making a CTestDevice for this
        // model. The panel has to be set before the device is moved into the core.
        auto& wallPanel = static_cast<CTestDevice&>(*device);
        wallPanel.panel = std::make_unique<CFakeControlPanel>();
        core->AddOpenPanel(wallPanel.panel.get());
        core->AddDevice(std::move(device), 0, false);
    }
    // Adding the devices may already have updated the views, so the counters are reset only after
    // both are in.
    for (const auto& device : core->GetDevices())
        static_cast<CFakeControlPanel*>(device->GetControlPanel())->updateViewCalls = 0;
    dispatcher->OnMessage(UWM_DEVICE_LOAD_COMPLETE, 0, 0);
    for (const auto& device : core->GetDevices())
        EXPECT_EQ(static_cast<CFakeControlPanel*>(device->GetControlPanel())->updateViewCalls, 1);
    // The core's list of open panels holds plain pointers, so each panel is taken off it while its
    // device still exists.
    for (const auto& device : core->GetDevices())
        core->RemoveOpenPanel(device->GetControlPanel());
}

TEST_F(DispatcherTest, TheUpdaterShutdownEndsTheWindowOnlyWhenTheUserGoesOn)
{
    // The first answer is no: the question is asked but the window stays. The second is yes, hence
    // two questions and one end.
    frame.saveAnswer = false;
    dispatcher->OnMessage(UWM_UPDATER_SHUTDOWN, 0, 0);
    EXPECT_EQ(frame.ends, 0);
    frame.saveAnswer = true;
    dispatcher->OnMessage(UWM_UPDATER_SHUTDOWN, 0, 0);
    EXPECT_EQ(frame.saveQuestions, 2);
    EXPECT_EQ(frame.ends, 1);
}

TEST_F(DispatcherTest, MessageBoxesAreWarningsWithOkOrOkAndCancel)
{
    // Only the first box has a prepared answer. The second offers just OK and has to return true
    // without one.
    boxAnswers = {IDCANCEL};
    EXPECT_FALSE(CCore::ShowMessageBox("Continue?", true));
    EXPECT_TRUE(CCore::ShowMessageBox("Done", false));
    ASSERT_EQ(boxes.size(), 2u);
    EXPECT_EQ(boxes[0].text, L"Continue?");
    EXPECT_EQ(boxes[0].buttons, EMessageBoxButtons::OkCancel);
    EXPECT_EQ(boxes[0].icon, EMessageBoxIcon::Warning);
    EXPECT_EQ(boxes[1].buttons, EMessageBoxButtons::Ok);
}

TEST_F(DispatcherTest, AutosaveSavesATitledSystemUnderItsTitleAndGoesOnAfterAFailure)
{
    core->GetPreferences().autosaveMinutes = 5;
    dispatcher->StartTimers();
    // Five minutes are 5 * 60 * 1000 = 300000 milliseconds.
    EXPECT_EQ(dispatcher->GetTimers().GetTimerInterval(CMainMessageDispatcher::kAutosaveTimer), 300000u);
    EXPECT_EQ(dispatcher->GetTimers().GetTimerInterval(CMainMessageDispatcher::kFoundDeviceTimer), 1000u);

    // Untitled: never saved.
    AddDevice();
    // The device just added makes the system modified, so it is the missing title alone that
    // prevents the save.
    dispatcher->OnTimer(CMainMessageDispatcher::kAutosaveTimer);
    EXPECT_TRUE(frame.titles.empty());
    EXPECT_TRUE(core->IsModified());

    const std::string path = dataFolder + "/autosaved.qsy";
    ASSERT_TRUE(core->SaveSystemFile(Utf8ToCString(path)));
    // Saving cleared the modified mark. Adding a device sets it again, so that the mark being
    // clear at the end can only be the autosave's doing.
    AddDevice();
    ASSERT_TRUE(core->IsModified());
    dispatcher->OnTimer(CMainMessageDispatcher::kAutosaveTimer);
    // Two titles: the notice while saving, then the ordinary title put back.
    EXPECT_EQ(frame.titles, (std::vector<CString>{Utf8ToCString("Autosaving file " + path), L"(title)"}));
    EXPECT_FALSE(core->IsModified());

    // The file's folder is gone: the core says so and the timer runs on.
    QDir(QString::fromStdString(dataFolder)).removeRecursively();
    AddDevice();
    frame.titles.clear();
    dispatcher->OnTimer(CMainMessageDispatcher::kAutosaveTimer);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_NE(StringFromCString(boxes[0].text).find("Error saving file"), std::string::npos);
    // The ordinary title is put back after a failed save too, so the window does not go on saying
    // that it is saving.
    EXPECT_EQ(frame.titles.size(), 2u);
    EXPECT_TRUE(dispatcher->GetTimers().IsTimerSet(CMainMessageDispatcher::kAutosaveTimer));
}

TEST_F(DispatcherTest, TheMatchDialogComesBackWhileFoundDevicesWait)
{
    dispatcher->OnTimer(CMainMessageDispatcher::kFoundDeviceTimer);
    EXPECT_TRUE(frame.match.filled.empty());

    auto found = core->CreateDevice(301, 0, "");
    // Ownership moves to the core below, so the plain pointer is kept to recognise the device in
    // the dialog.
    CDevice* first = found.get();
    core->AddFoundDevice(std::move(found));
    // The timer runs every 1000 ms and the wait allows 1500, which leaves half a second for a slow
    // machine.
    dispatcher->StartTimers();
    // Within a second of the device being found.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !frame.match.filled.empty(); }, 1500));
    EXPECT_EQ(frame.match.filled, std::vector<CDevice*>{first});
    // Not refilled while it is shown.
    dispatcher->OnTimer(CMainMessageDispatcher::kFoundDeviceTimer);
    EXPECT_EQ(frame.match.filled.size(), 1u);
    // Closed: back at the next tick.
    frame.match.shown = false;
    dispatcher->OnTimer(CMainMessageDispatcher::kFoundDeviceTimer);
    // The same device is still waiting, so closing the dialog only puts the question off until the
    // next tick.
    EXPECT_EQ(frame.match.filled.size(), 2u);
    core->ClearFoundDevices();
}

TEST_F(DispatcherTest, PowerEventsAreLoggedAndASuspendTakesTheSystemOfflineUntilTheResume)
{
    CFakePowerEvents power;
    dispatcher->SetPowerEventSource(&power);
    struct SCase {
        int event;
        const char* logged;
    };
    const std::vector<SCase> cases = {
        {PowerEvent::QuerySuspend, "Going into suspend"},
        {PowerEvent::Suspend, "Going into suspend"},
        {PowerEvent::QuerySuspendFailed, "PBT_APMQUERYSUSPENDFAILED"},
        {PowerEvent::ResumeCritical, "PBT_APMRESUMECRITICAL"},
        {PowerEvent::ResumeSuspend, "Leaving suspend"},
        {PowerEvent::ResumeAutomatic, "Leaving suspend"},
        {PowerEvent::BatteryLow, "PBT_APMBATTERYLOW"},
        {PowerEvent::PowerStatusChange, "PBT_APMPOWERSTATUSCHANGE"},
        {PowerEvent::OemEvent, "PBT_APMOEMEVENT"},
        {5, "Unhandled power event"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.event);
        // Several rows expect the same text, so the search starts where the log ended before this
        // event. Otherwise an earlier row's entry would satisfy a later one.
        const size_t before = LogText().size();
        power.Raise(c.event);
        EXPECT_NE(LogText().find(c.logged, before), std::string::npos);
        EXPECT_FALSE(core->IsOnline()); // offline: nothing to take down or bring back
        EXPECT_FALSE(dispatcher->IsSuspended());
    }
    // The same numbers as a window message.
    size_t before = LogText().size();
    EXPECT_EQ(dispatcher->OnMessage(CMainMessageDispatcher::WM_POWERBROADCAST, PowerEvent::BatteryLow, 0), 0);
    EXPECT_NE(LogText().find("PBT_APMBATTERYLOW", before), std::string::npos);

    // Suspend, then a failed query: still offline. Two resumes: online once.
    ASSERT_TRUE(core->SetOnline(true));
    // Unlike in the table, the system is online now, so the suspend has something to take down and
    // the dispatcher remembers that it did.
    power.Raise(PowerEvent::Suspend);
    EXPECT_FALSE(core->IsOnline());
    EXPECT_TRUE(dispatcher->IsSuspended());
    before = LogText().size();
    power.Raise(PowerEvent::QuerySuspend);
    EXPECT_EQ(LogText().find("Going into suspend", before), std::string::npos); // once per suspend
    // A failed query is no resume: the system has already suspended, so only a resume event may
    // bring it back.
    power.Raise(PowerEvent::QuerySuspendFailed);
    EXPECT_FALSE(core->IsOnline());
    power.Raise(PowerEvent::ResumeAutomatic);
    EXPECT_TRUE(core->IsOnline());
    EXPECT_FALSE(dispatcher->IsSuspended());
    // Taken offline by hand, so that a second resume acting again would show. It finds no suspend
    // to undo and must leave the user's choice alone.
    core->SetOnline(false);
    power.Raise(PowerEvent::ResumeSuspend);
    EXPECT_FALSE(core->IsOnline());

    // A dispatcher that goes lets go of its source.
    core->SetMainWindow(nullptr);
    // The source is a local of this test and the fixture's dispatcher outlives the test body, so
    // the link has to be cut here. The dispatcher's destructor does it by clearing the handler.
    dispatcher.reset();
    EXPECT_FALSE(static_cast<bool>(power.handler));
    dispatcher = std::make_unique<CMainMessageDispatcher>(*core, frame);
    core->SetMainWindow(dispatcher.get());
}
