/*
 * Drives undo and redo through a whole core, with test devices, panels and a main window that
 * record what reaches them. A test pushes an entry holding the state before a change, makes the
 * change, then steps back and forth and compares levels, device calls, posted messages and both
 * stacks. A value entry trades its values for the current ones. A device entry moves the device
 * between the core and a stack, and whichever of them owns it when the stacks are cleared decides
 * whether it is deleted.
 */
#include "tests/core/system/SystemFixture.h"

#include <algorithm>

namespace {

using UndoRedo = SystemFixture;

CParameterAddress Gain(int32_t id, int32_t channel, int32_t parameter = 0)
{
    return CParameterAddress(id, channel, ObjectNumber::Gain, parameter, 0, 0);
}

CParameterAddress Frequency(int32_t id, int32_t channel)
{
    return CParameterAddress(id, channel, ObjectNumber::Filter, 1, 0, 0);
}

int32_t LevelOf(CCore& core, const CParameterAddress& address)
{
    return core.GetParameterValue(address).level;
}

// What each step posts at its end, even when there was nothing to undo. The order counts, since
// the posted list is compared as a whole.
const std::vector<uint32_t> kRefreshes{UWM_REFRESH_SIDEBAR, UWM_DEVICE_TILE_CHANGED, UWM_REFRESH_TOOLBAR};

// A control panel that pushes an undo entry whenever it is told of a change,
// as a careless control might while an entry is being applied.
class CPushingPanel : public CFakeControlPanel
{
public:
    explicit CPushingPanel(CCore& core) : m_core(core) {}
    void OnParameterChanged(const CParameterValue& value, std::vector<CRectangle>& rects) override
    {
        CFakeControlPanel::OnParameterChanged(value, rects);
        // During a step this push arrives while the core is still applying the entry. If it were
        // accepted, it would add a gesture nobody made and empty redo.
        m_core.PushUndo(std::make_unique<CUndoRedoObject>(value));
    }

private:
    CCore& m_core;
};

} // namespace

TEST_F(UndoRedo, AGestureIsUndoneAndRedoneAsOneStep)
{
    CTestDevice& device = Add();
    device.Store(CParameterValue(Gain(1, 0), -100));

    // A fader drag: the value before it is recorded once, then it moves.
    core->PushUndo(std::make_unique<CUndoRedoObject>(core->GetParameterValue(Gain(1, 0))));
    for (int32_t level : {-200, -300, -400})
        Set(CParameterValue(Gain(1, 0), level));
    EXPECT_TRUE(core->CanUndo());
    EXPECT_FALSE(core->CanRedo());
    // Clears what the drag left behind, so that the single set call and the messages below come
    // from the undo alone.
    device.setCalls.clear();
    window.ClearPosted();

    core->Undo();
    EXPECT_EQ(LevelOf(*core, Gain(1, 0)), -100);
    ASSERT_EQ(device.setCalls.size(), 1u);
    EXPECT_TRUE(device.setCalls[0].send); // it reaches the device like any change
    EXPECT_FALSE(core->CanUndo());
    EXPECT_TRUE(core->CanRedo());
    // One toolbar refresh comes ahead of the usual three here; an undo that changes no value posts
    // the three alone.
    std::vector<uint32_t> expected{UWM_REFRESH_TOOLBAR};
    expected.insert(expected.end(), kRefreshes.begin(), kRefreshes.end());
    EXPECT_EQ(window.PostedNumbers(), expected);

    // The inverse was taken from the level at the moment of the undo, so redo goes straight to
    // -400 and the -200 and -300 of the drag are never seen.
    core->Redo();
    EXPECT_EQ(LevelOf(*core, Gain(1, 0)), -400);
    EXPECT_TRUE(core->CanUndo());
    EXPECT_FALSE(core->CanRedo());
    core->Undo();
    EXPECT_EQ(LevelOf(*core, Gain(1, 0)), -100);
}

TEST_F(UndoRedo, AnEntryOfSeveralValuesRestoresThemAllAndItsInverseHoldsTheCurrentOnes)
{
    CTestDevice& device = Add();
    device.Store(CParameterValue(Gain(1, 5), -600));
    device.Store(CParameterValue(Frequency(1, 5), 100000, ValueKind::Frequency));
    auto entry = std::make_unique<CUndoRedoObject>();
    entry->AddValue(core->GetParameterValue(Gain(1, 5)));
    entry->AddValue(std::make_unique<CParameterValue>(core->GetParameterValue(Frequency(1, 5))));
    // A null value is ignored: the inverse below holds two values, not three.
    entry->AddValue(nullptr);
    core->PushUndo(std::move(entry));
    Set(CParameterValue(Gain(1, 5), -300));
    Set(CParameterValue(Frequency(1, 5), 250000, ValueKind::Frequency));

    core->Undo();
    EXPECT_EQ(LevelOf(*core, Gain(1, 5)), -600);
    EXPECT_EQ(core->GetParameterValue(Frequency(1, 5)).value, 100000);
    ASSERT_EQ(core->GetRedoEntries().size(), 1u);
    const auto& inverse = core->GetRedoEntries()[0]->GetValues();
    ASSERT_EQ(inverse.size(), 2u);
    EXPECT_EQ(*inverse[0], CParameterValue(Gain(1, 5), -300));
    EXPECT_EQ(inverse[1]->value, 250000);
}

TEST_F(UndoRedo, UndoingValuesThatAreAlreadyCurrentWritesNothing)
{
    CTestDevice& device = Add();
    device.Store(CParameterValue(Gain(1, 0), -100));
    // The entry holds the level the device already has. The step still moves an inverse to redo,
    // but no set call is made and the system does not become modified.
    core->PushUndo(std::make_unique<CUndoRedoObject>(CParameterValue(Gain(1, 0), -100)));
    core->SetModified(false);

    core->Undo();
    EXPECT_TRUE(device.setCalls.empty());
    EXPECT_FALSE(core->IsModified());
    ASSERT_EQ(core->GetRedoEntries().size(), 1u);
    EXPECT_EQ(*core->GetRedoEntries()[0]->GetValues()[0], CParameterValue(Gain(1, 0), -100));
}

TEST_F(UndoRedo, EmptyStacksChangeNothingButStillRefresh)
{
    core->Undo();
    EXPECT_EQ(window.PostedNumbers(), kRefreshes);
    window.ClearPosted();
    core->Redo();
    EXPECT_EQ(window.PostedNumbers(), kRefreshes);
    EXPECT_FALSE(core->CanUndo());
    EXPECT_FALSE(core->CanRedo());
}

TEST_F(UndoRedo, ANewEntryEmptiesRedoAndNothingIsRecordedWhileApplying)
{
    CTestDevice& device = Add();
    device.Store(CParameterValue(Gain(1, 0), -100));
    CPushingPanel panel(*core);
    core->AddOpenPanel(&panel);

    core->PushUndo(std::make_unique<CUndoRedoObject>(CParameterValue(Gain(1, 0), -500)));
    core->PushUndo(nullptr);
    ASSERT_EQ(core->GetUndoEntries().size(), 1u);
    core->Undo(); // the panel's push during the write is dropped
    // The level went from -100 to -500, so the panel was told once and did try to push; the empty
    // undo stack then shows that its entry was refused.
    EXPECT_EQ(panel.changed.size(), 1u);
    EXPECT_TRUE(core->GetUndoEntries().empty());
    ASSERT_EQ(core->GetRedoEntries().size(), 1u);
    core->Redo();
    EXPECT_EQ(core->GetUndoEntries().size(), 1u);
    EXPECT_TRUE(core->GetRedoEntries().empty());
    core->Undo();
    ASSERT_EQ(core->GetRedoEntries().size(), 1u);

    // The core keeps a plain pointer to this local panel, so it is taken out before the panel
    // goes.
    core->RemoveOpenPanel(&panel);
    window.ClearPosted();
    core->PushUndo(std::make_unique<CUndoRedoObject>(CParameterValue(Gain(1, 0), -700)));
    EXPECT_TRUE(core->GetRedoEntries().empty());
    EXPECT_EQ(window.PostedNumbers(), std::vector<uint32_t>{UWM_REFRESH_TOOLBAR});
}

TEST_F(UndoRedo, AnUndoneRemovalComesBackIntoTheFirstRackAndConnectsWhenOnline)
{
    Add();
    CTestDevice& device = Add();
    // The device is moved to a second rack first. Otherwise its return into the first rack could
    // not be told from a return to where it was.
    auto second = std::make_unique<CRack>(core.get());
    CRack& rack = *second;
    core->AppendRack(std::move(second));
    core->GetRacks()[0]->RemoveDevice(&device);
    rack.AddDevice(&device);

    core->SetOnline(true);
    device.SetConnected(true);
    // The undo entry owns the device from here on, which keeps the reference to it valid while it
    // is out of the system. The undo must bring back this very object, not a copy.
    core->RemoveDevice(device.GetId(), true);
    EXPECT_EQ(core->GetDevices().size(), 1u);
    EXPECT_FALSE(device.IsConnected());

    events.clear();
    core->Undo();
    ASSERT_EQ(core->GetDevices().size(), 2u);
    EXPECT_EQ(core->GetDevices().back().get(), &device);
    EXPECT_EQ(core->GetRacks()[0]->GetDevices().back(), &device);
    EXPECT_TRUE(rack.GetDevices().empty());
    // Connected by going online, and again by the undo.
    EXPECT_EQ(device.ConnectDirections(), (std::vector<int>{0, core->GetSyncDirection()}));
    ASSERT_EQ(core->GetRedoEntries().size(), 1u);
    EXPECT_EQ(core->GetRedoEntries()[0]->GetType(), CUndoRedoObject::kDeviceAdded);

    // Redo of the removal is allowed online; it disconnects the device again.
    ASSERT_TRUE(core->CanRedo());
    core->Redo();
    EXPECT_EQ(core->GetDevices().size(), 1u);
    EXPECT_EQ(events, (std::vector<std::string>{"connect 2", "disconnect 2"}));
    ASSERT_EQ(core->GetUndoEntries().size(), 1u);
    EXPECT_EQ(core->GetUndoEntries()[0]->GetType(), CUndoRedoObject::kDeviceRemoved);
    EXPECT_EQ(core->GetUndoEntries()[0]->GetDevice(), &device);
}

TEST_F(UndoRedo, OnlineAnAdditionIsNotUndone)
{
    // The second argument records the addition as an undo entry; a plain Add() leaves the stacks
    // alone.
    CTestDevice& device = Add(TestModel::Selva, true);
    EXPECT_TRUE(core->CanUndo());
    core->SetOnline(true);
    EXPECT_FALSE(core->CanUndo());
    window.ClearPosted();
    core->Undo();
    EXPECT_EQ(core->GetDevices().size(), 1u);
    EXPECT_EQ(core->GetUndoEntries().size(), 1u);
    EXPECT_EQ(window.PostedNumbers(), kRefreshes);

    core->SetOnline(false);
    core->Undo(); // offline the addition is undone: the redo entry keeps the device
    EXPECT_TRUE(core->GetDevices().empty());
    ASSERT_EQ(core->GetRedoEntries().size(), 1u);
    EXPECT_EQ(core->GetRedoEntries()[0]->GetDevice(), &device);
    core->Redo();
    EXPECT_EQ(core->GetDevices().size(), 1u);
}

TEST_F(UndoRedo, ClearingDeletesOnlyTheDevicesThatRemovalEntriesOwn)
{
    Add(TestModel::Selva, true); // 1: its addition stays at the bottom
    Add();
    core->RemoveDevice(2, true);
    Add(TestModel::Selva, true); // 3
    core->Undo();                // 3 leaves: the redo stack owns it
    core->Undo();                // 2 comes back
    core->Redo();                // 2 leaves again: the undo stack owns it
    // Undo now holds the addition of 1 and the removal of 2, and redo holds the removal of 3. The
    // core still owns device 1, so its entry must not delete it.
    ASSERT_EQ(core->GetDevices().size(), 1u);
    ASSERT_EQ(core->GetUndoEntries().size(), 2u);
    ASSERT_EQ(core->GetRedoEntries().size(), 1u);
    ASSERT_EQ(core->GetRedoEntries()[0]->GetType(), CUndoRedoObject::kDeviceRemoved);
    events.clear();

    core->ClearUndoRedo();
    // Sorted, because which of the two stacks is emptied first is not part of the rule.
    std::sort(events.begin(), events.end());
    EXPECT_EQ(events, (std::vector<std::string>{"delete 2", "delete 3"}));
    EXPECT_FALSE(core->CanUndo());
    EXPECT_FALSE(core->CanRedo());
    EXPECT_EQ(core->GetDevices().size(), 1u);

    // A new system empties the stacks the same way.
    Add();
    // The new device got id 4: the ids of the deleted 2 and 3 are not used again.
    core->RemoveDevice(4, true);
    events.clear();
    core->NewSystem(false);
    std::sort(events.begin(), events.end());
    // Device 1 goes with the system that owned it, device 4 with the removal entry that owned it.
    EXPECT_EQ(events, (std::vector<std::string>{"delete 1", "delete 4"}));
    EXPECT_FALSE(core->CanUndo());
}
