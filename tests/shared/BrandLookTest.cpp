#include "devices/shared/BrandLook.h"

#include <gtest/gtest.h>

TEST(BrandLook, AccentColourByBrandGroup)
{
    struct Case {
        int32_t model;
        uint32_t accent;
    };
    const Case cases[] = {
        {201, 0xFF009CBE}, {301, 0xFF009CBE}, {501, 0xFF009CBE}, // the firm's own brand
        {202, 0xFFC12978}, {305, 0xFFC12978}, {521, 0xFFC12978}, // A
        {241, 0xFF8BA18B}, {505, 0xFF8BA18B}, {526, 0xFF8BA18B}, // D
        {239, 0xFF009CBE}, {317, 0xFF009CBE},                    // G
        {204, 0xFFFFFFFF}, {303, 0xFFFFFFFF}, {318, 0xFFFFFFFF}, // B, C, the maker's line
        {320, 0xFFFFFFFF}, {235, 0xFFFFFFFF}, {0, 0xFFFFFFFF},   // E, F, none
    };
    for (const Case& k : cases)
        EXPECT_EQ(BrandAccentColour(k.model), k.accent) << k.model;
}
