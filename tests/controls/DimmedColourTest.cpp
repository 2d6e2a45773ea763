#include <gtest/gtest.h>

#include "controls/DimmedColour.h"

// Each channel from itself: green is not taken from red.
TEST(DimmedColour, HalvesEachChannelOpaque)
{
    EXPECT_EQ(DimmedColour(CColour(0x40C08041u)).GetARGB(), 0xFF604020u);
    EXPECT_EQ(DimmedColour(CColour(0xFFFFFFFFu)).GetARGB(), 0xFF7F7F7Fu);
    EXPECT_EQ(DimmedColour(CColour(0x00000000u)).GetARGB(), 0xFF000000u);
}
