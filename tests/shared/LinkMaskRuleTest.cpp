/*
 * Ticks and unticks boxes of a link grid and checks the bit masks that result. Bit m of a mask
 * stands for member m, members of one group hold the same mask, and an unlinked member holds just
 * its own bit. ApplyBox keeps all members of a group in step, IsLeader reads the outcome, and
 * Reset dissolves the groups.
 */
#include "devices/shared/LinkMaskRule.h"

#include <array>

#include <gtest/gtest.h>

using Masks = std::array<uint8_t, 8>;

TEST(LinkMaskRule, TickingMergesGroupsAndUntickingSplitsOneMemberOff)
{
    // Outputs 3 and 4 linked.
    Masks masks{0x01, 0x02, 0x0C, 0x0C, 0x10, 0x20, 0x40, 0x80};
    // Member 0 (0x01) joins the group of 2 (0x0C); the union 0x0D goes to 0, 2 and 3.
    LinkMaskRule::ApplyBox(masks, 0, 2, true);
    EXPECT_EQ(masks, (Masks{0x0D, 0x02, 0x0D, 0x0D, 0x10, 0x20, 0x40, 0x80}));
    // The column's member leaves: 3 falls back to 0x08, and the others drop bit 3, 0x0D to 0x05.
    LinkMaskRule::ApplyBox(masks, 0, 3, false);
    EXPECT_EQ(masks, (Masks{0x05, 0x02, 0x05, 0x08, 0x10, 0x20, 0x40, 0x80}));

    // Joining two groups of two joins all four.
    Masks pairs{0x03, 0x03, 0x0C, 0x0C, 0x10, 0x20, 0x40, 0x80};
    LinkMaskRule::ApplyBox(pairs, 1, 3, true);
    EXPECT_EQ(pairs, (Masks{0x0F, 0x0F, 0x0F, 0x0F, 0x10, 0x20, 0x40, 0x80}));
}

TEST(LinkMaskRule, DiagonalAndOutOfRangeBoxesChangeNothing)
{
    const Masks start{0x05, 0x02, 0x05, 0x08, 0x10, 0x20, 0x40, 0x80};
    for (auto [row, column, ticked] : {std::tuple{2, 2, false}, {2, 2, true}, {0, 8, true}, {-1, 0, true}}) {
        Masks masks = start;
        LinkMaskRule::ApplyBox(masks, row, column, ticked);
        EXPECT_EQ(masks, start) << row << "," << column;
    }
    // The limit is the array's length, so column 5 is outside with four members.
    std::array<uint8_t, 4> inputs{0x01, 0x02, 0x04, 0x08};
    LinkMaskRule::ApplyBox(inputs, 0, 5, true);
    EXPECT_EQ(inputs, (std::array<uint8_t, 4>{0x01, 0x02, 0x04, 0x08}));
}

TEST(LinkMaskRule, TheLowestMemberLeadsAndResetLeavesEveryoneAlone)
{
    // Mask 0x30 holds bits 4 and 5, so 4 leads and 5 follows.
    Masks masks{0x05, 0x02, 0x05, 0x08, 0x30, 0x30, 0x40, 0x80};
    const bool leaders[8] = {true, true, false, true, true, false, true, true};
    for (int m = 0; m < 8; ++m)
        EXPECT_EQ(LinkMaskRule::IsLeader(masks, m), leaders[m]) << m;
    LinkMaskRule::Reset(masks);
    EXPECT_EQ(masks, (Masks{0x01, 0x02, 0x04, 0x08, 0x10, 0x20, 0x40, 0x80}));
}

TEST(LinkMaskRule, SixteenMembersUseTheWholeWord)
{
    std::array<uint16_t, 16> masks{};
    LinkMaskRule::Reset(masks);
    EXPECT_EQ(masks[15], 0x8000);
    LinkMaskRule::ApplyBox(masks, 0, 3, true);
    // Bits 0, 3 and 5 give 0x01 + 0x08 + 0x20 = 0x29.
    LinkMaskRule::ApplyBox(masks, 0, 5, true);
    for (int member : {0, 3, 5})
        EXPECT_EQ(masks[member], 0x29) << member;
    LinkMaskRule::ApplyBox(masks, 0, 3, false);
    EXPECT_EQ(masks[0], 0x21);
    EXPECT_EQ(masks[5], 0x21);
    EXPECT_EQ(masks[3], 0x8);

    // The members above the eighth link and lead as the lower ones do.
    LinkMaskRule::ApplyBox(masks, 12, 15, true);
    EXPECT_EQ(masks[12], 0x9000);
    EXPECT_EQ(masks[15], 0x9000);
    EXPECT_TRUE(LinkMaskRule::IsLeader(std::span<const uint16_t>(masks), 12));
    EXPECT_FALSE(LinkMaskRule::IsLeader(std::span<const uint16_t>(masks), 15));
    LinkMaskRule::ApplyBox(masks, 0, 16, true);
    EXPECT_EQ(masks[0], 0x21);
}
