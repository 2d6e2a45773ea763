// The undo history's rules, with an applier that only records.
#include <gtest/gtest.h>

#include "core/system/UndoHistory.h"
#include "tests/core/system/SystemFixture.h"

namespace {

// Leaves every address part but the id at zero, so two entries differ only in id and value.
CParameterValue Value(int32_t id, int32_t value)
{
    return CParameterValue(CParameterAddress(id, 0, 0, 0, 0, 0), value, ValueKind::Ratio);
}

// Gives -1 for an entry without values. The tests push only positive values, so an empty entry
// cannot pass for one of them.
int32_t FirstValue(const CUndoRedoObject& entry)
{
    return entry.GetValues().empty() ? -1 : entry.GetValues()[0]->value;
}

// Answers each entry with an inverse holding its value + 100, and tries to
// record a gesture of its own meanwhile, as a change made by applying does.
class CRecordingApplier
{
public:
    explicit CRecordingApplier(CUndoHistory& history) : m_history(history) {}

    CUndoHistory::Apply Function()
    {
        // The history calls this in the middle of Undo or Redo, where the test body cannot look,
        // so what it sees is kept in members. It captures the applier itself, which must therefore
        // outlive the step.
        return [this](CUndoRedoObject& entry) {
            applied.push_back(FirstValue(entry));
            recordedWhileApplying = m_history.Push(std::make_unique<CUndoRedoObject>(Value(9, 9)));
            applying = m_history.IsApplying();
            return std::make_unique<CUndoRedoObject>(Value(1, FirstValue(entry) + 100));
        };
    }

    std::vector<int32_t> applied;
    // Starts as the opposite of what the first check expects, so that check also fails if the
    // applier never ran.
    bool recordedWhileApplying = true;
    bool applying = false;

private:
    CUndoHistory& m_history;
};

std::vector<int32_t> Values(const CUndoHistory::Entries& entries)
{
    std::vector<int32_t> values;
    for (const auto& entry : entries)
        values.push_back(FirstValue(*entry));
    return values;
}

} // namespace

TEST(UndoHistory, EachStepMovesTheInverseOfTheTopEntryToTheOtherStack)
{
    CUndoHistory history;
    CRecordingApplier applier(history);
    EXPECT_FALSE(history.Push(nullptr));
    EXPECT_TRUE(history.Push(std::make_unique<CUndoRedoObject>(Value(1, 1))));
    EXPECT_TRUE(history.Push(std::make_unique<CUndoRedoObject>(Value(1, 2))));

    // The stack holds 1 and 2. Undo applies the 2, drops the entry and puts the applier's answer,
    // 2 + 100 = 102, on redo; the 1 stays where it was.
    EXPECT_TRUE(history.Undo(false, applier.Function()));
    EXPECT_FALSE(applier.recordedWhileApplying);
    EXPECT_TRUE(applier.applying);
    EXPECT_FALSE(history.IsApplying());
    EXPECT_EQ(Values(history.GetUndoEntries()), std::vector<int32_t>{1});
    EXPECT_EQ(Values(history.GetRedoEntries()), std::vector<int32_t>{102});

    // Redo applies the 102 and its inverse 202 goes back on top of the 1. The original 2 never
    // returns, because a step stores what the applier answers and not the entry it took.
    EXPECT_TRUE(history.Redo(applier.Function()));
    EXPECT_FALSE(applier.recordedWhileApplying);
    EXPECT_EQ(Values(history.GetUndoEntries()), (std::vector<int32_t>{1, 202}));
    EXPECT_TRUE(history.GetRedoEntries().empty());
    // With redo empty the step reports false without calling the applier, as the two applied
    // values below confirm.
    EXPECT_FALSE(history.Redo(applier.Function()));
    EXPECT_EQ(applier.applied, (std::vector<int32_t>{2, 102}));
}

TEST(UndoHistory, ANewGestureEmptiesRedo)
{
    CUndoHistory history;
    CRecordingApplier applier(history);
    history.Push(std::make_unique<CUndoRedoObject>(Value(1, 1)));
    history.Undo(false, applier.Function());
    ASSERT_TRUE(history.CanRedo());
    history.Push(std::make_unique<CUndoRedoObject>(Value(1, 3)));
    EXPECT_FALSE(history.CanRedo());
    EXPECT_EQ(Values(history.GetUndoEntries()), std::vector<int32_t>{3});
}

TEST(UndoHistory, OnlineAnAdditionStaysButOtherEntriesAreUndone)
{
    // An addition's entry takes a plain pointer to the device, so the device is declared before
    // the history and outlives it.
    CTestDevice added(nullptr, TestModel::Selva, 1);
    CUndoHistory history;
    CRecordingApplier applier(history);
    history.Push(std::make_unique<CUndoRedoObject>(Value(1, 1)));
    history.Push(std::make_unique<CUndoRedoObject>(&added));

    // The value entry lies below the addition. Only the top entry counts, so online the addition
    // blocks the step and keeps what is under it from being undone out of order.
    EXPECT_FALSE(history.CanUndo(true));
    EXPECT_FALSE(history.Undo(true, applier.Function()));
    EXPECT_TRUE(applier.applied.empty());
    EXPECT_EQ(history.GetUndoEntries().size(), 2u);
    EXPECT_TRUE(history.CanUndo(false));
    EXPECT_FALSE(CUndoHistory().CanUndo(false));
}

TEST(UndoHistory, ClearingDeletesTheNewestFirstWithTheDevicesRemovalsOwn)
{
    // The devices write here as they are deleted, so the list must outlive each history that owns
    // one.
    std::vector<std::string> events;
    const auto removed = [&events](int32_t id) {
        auto device = std::make_unique<CTestDevice>(nullptr, TestModel::Selva, id);
        device->events = &events;
        return std::make_unique<CUndoRedoObject>(std::unique_ptr<CDevice>(std::move(device)));
    };
    CUndoHistory history;
    history.Push(removed(1));
    history.Push(removed(2));
    history.Clear();
    EXPECT_EQ(events, (std::vector<std::string>{"delete 2", "delete 1"}));
    EXPECT_TRUE(history.GetUndoEntries().empty());

    {
        CUndoHistory gone;
        gone.Push(removed(4));
    }
    EXPECT_EQ(events.back(), "delete 4"); // a history that goes takes its devices along
}
