/*
 * Builds reports for three level counts and compares them byte for byte with ones written out by
 * hand: a 16-byte head, then four bytes per level.
 */
#include <gtest/gtest.h>

#include <vector>

#include "devices/shared/GainsReport.h"
#include "tests/support/RecordBytes.h"

namespace {

TEST(GainsReport, SizesFollowTheLevelCountBehindTheHeaderWords)
{
    const uint8_t raw[6] = {0xA1, 0xB2, 0xC3, 0xD4, 0xE5, 0xF6};
    const CMacAddress mac(raw);
    // Each size is 16 + 4 * count: 4 bytes of id, 6 of address, 2 zero bytes and 4 of count make
    // 16, so 44 levels give 192.
    for (auto [count, size] : {std::pair<std::size_t, std::size_t>{44, 192}, {144, 592}, {528, 2128}}) {
        SCOPED_TRACE(count);
        std::vector<int32_t> levels(count);
        for (std::size_t i = 0; i < count; ++i)
            levels[i] = -static_cast<int32_t>(i) * 10;
        CRecordBytes expected;
        expected.U32(0x1F3).U8(0xA1).U8(0xB2).U8(0xC3).U8(0xD4).U8(0xE5).U8(0xF6).U8(0).U8(0).U32(static_cast<uint32_t>(count));
        for (int32_t level : levels)
            expected.U32(static_cast<uint32_t>(level));
        const std::vector<uint8_t> report = BuildGainsReport(0x1F3, mac, levels);
        EXPECT_EQ(report.size(), size);
        EXPECT_EQ(report, expected.bytes);
    }
}

} // namespace
