/*
 * Checks that text in fixed-size byte fields is read no further than the field and is cut between
 * whole UTF-8 characters when written.
 */
#include "devices/shared/FixedText.h"

#include <gtest/gtest.h>

#include "tests/support/ByteHelpers.h"

TEST(FixedText, ReadsWithinTheFieldWithOrWithoutATerminator)
{
    // The bytes after the terminator are leftovers and must not be read.
    const uint8_t terminated[6] = {'a', 'b', 0, 'x', 'y', 'z'};
    const uint8_t full[4] = {'w', 'x', 'y', 'z'};
    EXPECT_EQ(ReadFixedText(terminated, sizeof terminated), "ab");
    EXPECT_EQ(ReadFixedText(full, sizeof full), "wxyz");
}

TEST(FixedText, WritesCutForTheTerminatorAtACharacterBoundary)
{
    uint8_t field[5];
    WriteFixedText(field, sizeof field, "abcdefgh");
    EXPECT_EQ(Bytes(field, field + 5), Hex({'a', 'b', 'c', 'd', 0}));
    // "ab" then a two-byte e-acute then a three-byte euro: 4 bytes would split the euro.
    WriteFixedText(field, sizeof field, "ab\xC3\xA9\xE2\x82\xAC");
    EXPECT_EQ(Bytes(field, field + 5), Hex({'a', 'b', 0xC3, 0xA9, 0}));
    // Five bytes would end inside the second euro, so the cut falls back to 3.
    EXPECT_EQ(CutAtCharacter("\xE2\x82\xAC\xE2\x82\xAC", 5), "\xE2\x82\xAC");
}
