/*
 * Builds raw meter frames of 32-bit little-endian words and checks what Meters4x8::Decode makes of
 * them: which word reaches which channel, object and index, which values the visibility lets
 * through, and how each kind of word becomes a level. The first test gives every word its own
 * value, so a level shows which word it came from. The second fills the whole frame with one value
 * and compares the two ways of reading the input reductions.
 */
#include <tuple>

#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "devices/proc4x8/Meters4x8.h"
#include "devices/shared/MeterWords.h"

namespace {

struct SMeterAddress {
    int32_t channel, object, index;
    bool operator==(const SMeterAddress&) const = default;
};

// Leaves out the device id, which the test compares separately on each value of the batch.
std::vector<SMeterAddress> Addresses(const CParameterValueBatch& batch)
{
    std::vector<SMeterAddress> out;
    for (const auto& v : batch)
        out.push_back({v.address.channel, v.address.object, v.address.index});
    return out;
}

TEST(Meters4x8, WordsLandOnTheirChannelsAndOnlyVisibleOnesAreDecoded)
{
    // 148 bytes are 37 words, the last being the error count. Word n holds (n + 1) << 20, so word
    // 13 holds 14 << 20 and word 36 holds 37 << 20.
    std::vector<uint8_t> payload(148);
    for (uint32_t n = 0; n < 37; ++n)
        PutU32LE(payload.data() + 4 * n, (n + 1) << 20);
    Meters4x8::SVisibility all{true, true, 2};
    auto decoded = Meters4x8::Decode(7, payload.data(), 148, all);
    ASSERT_TRUE(decoded);
    ASSERT_EQ(decoded->batch->size(), 27u);
    EXPECT_EQ(decoded->errorCount, static_cast<int32_t>(37u << 20));
    const auto addresses = Addresses(*decoded->batch);
    auto has = [&](SMeterAddress a) { return std::find(addresses.begin(), addresses.end(), a) != addresses.end(); };
    EXPECT_TRUE(has({2, 9, 1}));  // word 13
    EXPECT_TRUE(has({11, 8, 0})); // word 31
    EXPECT_TRUE(has({3, 10, 0})); // word 16
    for (const auto& v : *decoded->batch) {
        EXPECT_EQ(v.address.deviceId, 7);
        EXPECT_EQ(v.kind, ValueKind::Level);
        if (v.address.channel == 4 && v.address.object == 7) { // word 24
            EXPECT_EQ(v.level, MeterWords::OutputLevel(25u << 20));
        }
        if (v.address.channel == 4 && v.address.object == 8) { // word 20
            EXPECT_EQ(v.level, MeterWords::Reduction(21u << 20, 24));
        }
        if (v.address.channel == 1 && v.address.object == 7) { // word 5
            EXPECT_EQ(v.level, MeterWords::InputLevel(6u << 20));
        }
    }

    // Switching off the second flag and passing -1 for the third field takes the batch from 27
    // values to 20.
    auto levelsOnly = Meters4x8::Decode(7, payload.data(), 144, {true, false, -1});
    ASSERT_TRUE(levelsOnly);
    EXPECT_EQ(levelsOnly->batch->size(), 20u);
    EXPECT_FALSE(levelsOnly->errorCount) << "a 144-byte frame has no error count";

    // Default visibility lets nothing through, yet the decode succeeds with an empty batch, since
    // 147 bytes cover the 144 required. One byte under 144 fails even with everything visible.
    auto nothing = Meters4x8::Decode(7, payload.data(), 147, {});
    ASSERT_TRUE(nothing);
    EXPECT_TRUE(nothing->batch->empty());
    EXPECT_FALSE(Meters4x8::Decode(7, payload.data(), 143, all)) << "short frame";
}

// The input compressor and dynamic EQ words by the family's column: read
// unsigned (Selva), or signed with 0 and below the floor (Paxo); the other
// words alike in both.
TEST(Meters4x8, TheInputReductionColumnReadsItsWordsUnsignedOrSigned)
{
    constexpr int32_t kFloor = MeterWords::kZeroLevel;
    // Levels are hundredths of a decibel, 20 log10(word / reference), cut toward zero. 2^31 + 2^23
    // is 257 times 2^23, or 48.199 dB, hence 4819; against 2^24 the ratio is 128.5, hence 4217.
    // Read as signed, the same word is negative and drops to the floor.
    const struct Case {
        const char* what;
        uint32_t word;
        int32_t compressorUnsigned, compressorSigned; // against 2^23
        int32_t bandUnsigned, bandSigned;             // against 2^24
    } cases[] = {
        {"zero", 0, kFloor, kFloor, kFloor, kFloor},
        {"all ones", 0xFFFFFFFFu, 5418, kFloor, 4816, kFloor},
        {"2^23", 1u << 23, 0, 0, -602, -602},
        {"top bit set", 0x80000000u | (1u << 23), 4819, kFloor, 4217, kFloor},
        {"a negative word", static_cast<uint32_t>(-600), 5418, kFloor, 4816, kFloor},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<uint8_t> payload(144);
        for (uint32_t n = 0; n < 36; ++n)
            PutU32LE(payload.data() + 4 * n, c.word);
        for (auto [column, compressor, band] :
             {std::tuple{Meters4x8::EInputReductionWords::Unsigned, c.compressorUnsigned, c.bandUnsigned},
              std::tuple{Meters4x8::EInputReductionWords::Signed, c.compressorSigned, c.bandSigned}}) {
            auto decoded = Meters4x8::Decode(7, payload.data(), 144, {true, true, 3}, column);
            ASSERT_TRUE(decoded);
            for (const auto& v : *decoded->batch) {
                const int32_t object = v.address.object;
                // The order of the branches matters: the objects that depend on the column are
                // taken out first, so what remains below channel 4 must be an input level.
                if (object == ObjectNumber::ThirdMeter)
                    EXPECT_EQ(v.level, compressor) << v.address.channel;
                else if (object == ObjectNumber::DynamicEqMeter)
                    EXPECT_EQ(v.level, band) << v.address.index;
                else if (v.address.channel < 4)
                    EXPECT_EQ(v.level, MeterWords::InputLevel(c.word));
                else if (object == ObjectNumber::SecondMeter)
                    EXPECT_EQ(v.level, MeterWords::Reduction(c.word, 24)) << "output reductions stay unsigned";
                else
                    EXPECT_EQ(v.level, MeterWords::OutputLevel(c.word));
            }
        }
    }
}

} // namespace
