// The selections' two rules: what a new system resets, and where the
// snapshot selection goes when its snapshot is deleted.
#include <gtest/gtest.h>

#include "core/system/UiSelections.h"

TEST(UiSelections, ANewSystemResetsTheSelectionsButNotThePassingStates)
{
    CUiSelections selections;
    selections.SetSelectedLinkGroup(1);
    selections.SetSelectedSnapshot(2);
    selections.SetSelectedRemoteUser(3);
    selections.SetSelectedRemotePage(4);
    selections.SetSelectedPageItem(5);
    selections.SetRemoteFileTarget(6);
    selections.SetStartupComplete(true);
    selections.SetDeferringRedraws(true);
    selections.SetApplyingDeviceBatch(true);

    selections.ResetForNewSystem();
    EXPECT_EQ(selections.GetSelectedLinkGroup(), 0);
    EXPECT_EQ(selections.GetSelectedSnapshot(), 0);
    EXPECT_EQ(selections.GetSelectedRemoteUser(), 0);
    EXPECT_EQ(selections.GetSelectedRemotePage(), 0);
    EXPECT_EQ(selections.GetSelectedPageItem(), 0);
    EXPECT_EQ(selections.GetRemoteFileTarget(), 0);
    EXPECT_TRUE(selections.IsStartupComplete());
    EXPECT_TRUE(selections.IsDeferringRedraws());
    EXPECT_TRUE(selections.IsApplyingDeviceBatch());
}

TEST(UiSelections, TheSnapshotSelectionFollowsTheLastSnapshotBackAndRestsOnZero)
{
    struct SCase {
        int32_t selected;
        std::size_t remaining;
        int32_t expected;
    };
    const SCase cases[] = {
        {1, 3, 1}, // a middle one went: the next moves under the selection
        {2, 2, 1}, // the last one went
        {0, 1, 0},
        {0, 0, 0}, // none left: nothing selected
        {1, 1, 0},
    };
    for (const SCase& c : cases) {
        CUiSelections selections;
        selections.SetSelectedSnapshot(c.selected);
        selections.FollowDeletedSnapshot(c.remaining);
        EXPECT_EQ(selections.GetSelectedSnapshot(), c.expected) << c.selected << " of " << c.remaining;
    }
}
