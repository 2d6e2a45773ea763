// What the devices' frame handlers hand to the user-interface thread: the
// hand-overs and the value batches, run when the main window pumps them.
#include "tests/core/system/SystemFixture.h"

#include <functional>

#include "core/codec/TextHelpers.h"
#include "tests/support/ByteHelpers.h"

namespace {

class HandOvers : public SystemFixture
{
protected:
    HandOvers() { window.SetCore(core.get()); }
    ~HandOvers() override { window.SetCore(nullptr); }
};

using DeviceMutex = SystemFixture;

// A panel that, the first time it is asked about a meter, runs what the test
// gave it: a message box opened there would pump messages just so.
class CPumpingPanel : public CFakeControlPanel
{
public:
    void OnMeterParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects) override
    {
        CFakeControlPanel::OnMeterParameterChanged(value, rects);
        if (std::function<void()> once = std::move(onFirstMeter)) {
            onFirstMeter = nullptr;
            once();
        }
    }

    std::function<void()> onFirstMeter;
};

CParameterValue Gain(int32_t deviceId, int32_t channel, int32_t value)
{
    return CParameterValue(CParameterAddress(deviceId, channel, ObjectNumber::Gain, 1, 0, 0), value);
}

std::unique_ptr<CParameterValueBatch> Batch(const std::vector<CParameterValue>& values)
{
    return std::make_unique<CParameterValueBatch>(values);
}

} // namespace

// Posted while each device was in the system; by the time the window runs
// them one device was deleted and its id taken by a new one, one was parked
// in the undo history, and only the one still there is reached.
TEST_F(HandOvers, RunOnlyWhileTheDeviceThatPostedThemIsInTheSystem)
{
    auto probe = std::make_shared<SHandOverProbe>();
    CTestDevice& kept = Add();
    CTestDevice& deleted = Add();
    CTestDevice& parked = Add();
    const int32_t deletedId = deleted.GetId();
    for (CTestDevice* device : {&kept, &deleted, &parked})
        EXPECT_TRUE(HandOverCommand(*device, 104, probe));
    core->RemoveDevice(deletedId, false).reset();
    core->RemoveDevice(parked.GetId(), true);
    ASSERT_NE(core->AddDevice(core->CreateDevice(TestModel::Selva, deletedId, ""), 0, false), nullptr);

    EXPECT_EQ(window.Pump(), 3u);
    EXPECT_EQ(probe->applied, (std::vector<std::pair<int32_t, int32_t>>{{kept.GetId(), 104}}));
    EXPECT_EQ(probe->freed.load(), 3);

    // A window that takes nothing: the record is freed at once.
    window.acceptPosts = false;
    EXPECT_FALSE(HandOverCommand(kept, 104, probe));
    EXPECT_EQ(probe->freed.load(), 4);
    EXPECT_EQ(probe->applied.size(), 1u);
}

// The second batch arrives while the first is being applied and a nested
// message loop runs: it waits for the first to finish and is never dropped.
TEST_F(HandOvers, ABatchArrivingWhileAnotherIsAppliedFollowsItInOrder)
{
    CTestDevice& device = Add();
    const int32_t id = device.GetId();
    CPumpingPanel panel;
    core->AddOpenPanel(&panel);
    panel.onFirstMeter = [&] {
        EXPECT_TRUE(device.PostValueBatch(Batch({Gain(id, 0, -30), Gain(id, 1, -40)})));
        EXPECT_EQ(window.Pump(), 1u);
    };
    EXPECT_TRUE(device.PostValueBatch(Batch({Gain(id, 0, -10), Gain(id, 1, -20)})));

    EXPECT_EQ(window.Pump(), 1u);
    std::vector<int32_t> applied;
    for (const CTestDevice::SSetCall& call : device.setCalls) {
        EXPECT_FALSE(call.send);
        applied.push_back(call.value.level);
    }
    EXPECT_EQ(applied, (std::vector<int32_t>{-10, -20, -30, -40}));
    EXPECT_EQ(panel.meterChanged.size(), 4u);
    EXPECT_FALSE(core->IsApplyingDeviceBatch());
    core->RemoveOpenPanel(&panel);
}

// Every road of the core into a device's settings holds that device's mutex
// for the call, so no family has to take it there.
TEST_F(DeviceMutex, TheCoreHoldsItAroundEveryCallIntoADevicesSettings)
{
    CTestDevice& device = Add();
    CTestDevice& source = Add();
    const CParameterValue gain = Gain(device.GetId(), 0, -60);
    device.snapshotBytes = std::vector<uint8_t>{1, 2};

    Set(gain);
    EXPECT_EQ(core->GetParameterValue(gain.address).level, -60);
    EXPECT_TRUE(CCore::IsParameterEnabled(gain.address));
    CParameterRouter& router = *core;
    EXPECT_FALSE(router.IsParameterHidden(gain.address));
    EXPECT_FALSE(router.IsParameterLocked(gain.address));
    core->ApplyDeviceBatch(Batch({Gain(device.GetId(), 1, -5)}));
    core->NewSnapshot();
    core->SetSelectedSnapshot(0);
    core->RecallSnapshot();
    core->PasteDevice(device, source, 0x4);
    core->PasteChannel(device, source, 1, 2, 0);
    core->PasteChannel(source, device, 2, 1, 0); // the other way round takes them in the same order

    EXPECT_EQ(device.setCalls.size(), 2u);
    EXPECT_EQ(device.appliedBlobs.size(), 1u);
    EXPECT_EQ(device.pastes.size(), 2u);
    EXPECT_EQ(source.pastes.size(), 1u);
    EXPECT_TRUE(device.unlockedCalls.empty()) << device.unlockedCalls.front();
    EXPECT_TRUE(source.unlockedCalls.empty()) << source.unlockedCalls.front();

    // The system file, written and read back.
    const CTempDir folder;
    const CString path = Utf8ToCString((folder.Path() / "system.qsy").string());
    ASSERT_TRUE(core->SaveSystemFile(path));
    EXPECT_TRUE(device.unlockedCalls.empty()) << device.unlockedCalls.front();
    ASSERT_TRUE(core->OpenSystemFile(path));
    ASSERT_EQ(core->GetDevices().size(), 2u);
    for (const auto& loaded : core->GetDevices())
        EXPECT_TRUE(static_cast<CTestDevice&>(*loaded).unlockedCalls.empty());
}
