/*
 * Hand-built device frames go through ChannelFrames4x8::Decode, and the list of addressed values
 * that comes back is checked. Put places words at chosen offsets in a zeroed buffer, and
 * ExpectValue compares one decoded value with an SExpected row. The first two tests decode a whole
 * input and a whole output channel, where a value's place in the list matters as much as its
 * address. The last runs single-block frames, some of which must give no frame.
 */
#include <gtest/gtest.h>

#include "core/codec/ByteOrder.h"
#include "devices/proc4x8/ChannelFrames4x8.h"

namespace {

using Bytes = std::vector<uint8_t>;

// Rows are filled by position, so the field order is part of the expectations below. sub stays 0
// except for cross-points, where it carries the input.
struct SExpected {
    int32_t object, parameter, index, sub, kind, number;
};

void ExpectValue(const CParameterValue& v, const SExpected& e)
{
    SCOPED_TRACE(testing::Message() << "object " << e.object << " parameter " << e.parameter << " band " << e.index);
    EXPECT_EQ(v.address.object, e.object);
    EXPECT_EQ(v.address.parameter, e.parameter);
    EXPECT_EQ(v.address.index, e.index);
    EXPECT_EQ(v.address.sub, e.sub);
    EXPECT_EQ(v.kind, e.kind);
    // A decoded value keeps its number in level or in value depending on its kind, so only the
    // field that fits the expected kind is compared.
    EXPECT_EQ(e.kind == ValueKind::Level ? v.level : v.value, e.number);
}

// The cast keeps the two's complement pattern, so -350 is stored as 0xFFFFFEA2. The caller must
// leave four bytes from offset on, as the size is not checked.
void Put(Bytes& b, uint32_t offset, int32_t value)
{
    PutU32LE(b.data() + offset, static_cast<uint32_t>(value));
}

constexpr int32_t L = ValueKind::Level;

TEST(ChannelFrames4x8, InputDumpFollowsItsTableWithThresholdsMadeAbsolute)
{
    Bytes p(464);
    Put(p, 0, -350);                  // gain
    p[12] = 0x03;                     // mute and polarity
    Put(p, 16, -1000);                // compressor threshold, relative
    Put(p, 32, 4);                    // ratio
    Put(p, 40 + 44 + 20, -500);       // band 1 threshold
    Put(p, 40 + 88 + 40, static_cast<int32_t>(0xA5000012)); // band 2 mode word
    Put(p, 172 + 20 * 3 + 4, 250000); // band 3 frequency
    p[172 + 20 * 3 + 16] = 1;         // band 3 bypass byte
    Put(p, 336, 8000);                // high-pass frequency
    Put(p, 344 + 4 * 27, -1200);      // GEQ band 27
    p[456] = 1;
    Put(p, 460, 1234);

    auto frame = ChannelFrames4x8::Decode(9, 1, -1, 104, p.data(), 464, 2200);
    ASSERT_TRUE(frame);
    EXPECT_TRUE(frame->dump);
    const auto& v = frame->values;
    // 8 for gain and compressor, 3 x 12, 8 x 5 filter bands, 3 high-pass, 28 GEQ, one switch and
    // one delay. The indexes below are sums of these block sizes.
    ASSERT_EQ(v.size(), 117u);
    for (const auto& value : v) {
        EXPECT_EQ(value.address.deviceId, 9);
        EXPECT_EQ(value.address.channel, 1);
    }
    ExpectValue(v[0], {0, 0, 0, 0, L, -350});
    ExpectValue(v[1], {0, 1, 0, 0, ValueKind::OnOff, 1});
    ExpectValue(v[2], {0, 2, 0, 0, ValueKind::OnOff, 1});
    ExpectValue(v[3], {5, 0, 0, 0, L, 1200});
    ExpectValue(v[7], {5, 1, 0, 0, ValueKind::Ratio, 4});
    ExpectValue(v[8 + 12 + 5], {6, 5, 1, 0, L, 1700});
    // One word gives two values: of 0xA5000012 the low byte goes to parameter 10, and the top four
    // bits, left in place, go to parameter 12. The 5 next to them shows up in neither.
    ExpectValue(v[8 + 24 + 10], {6, 10, 2, 0, ValueKind::Enumeration, 0x12});
    ExpectValue(v[8 + 24 + 11], {6, 12, 2, 0, ValueKind::Enumeration, static_cast<int32_t>(0xA0000000)});
    ExpectValue(v[44 + 15 + 1], {3, 2, 3, 0, ValueKind::Frequency, 250000});
    ExpectValue(v[44 + 15 + 4], {3, 5, 3, 0, ValueKind::OnOff, 1});
    ExpectValue(v[84 + 1], {3, 2, 8, 0, ValueKind::Frequency, 8000});
    ExpectValue(v[87 + 27], {11, 0, 27, 0, L, -1200});
    ExpectValue(v[115], {11, 1, 0, 0, ValueKind::OnOff, 1});
    ExpectValue(v[116], {2, 0, 0, 0, ValueKind::Delay, 1234});
}

TEST(ChannelFrames4x8, OutputDumpPutsLocksAndTheLimiterModeFirstAndMarksItsCrossPoints)
{
    Bytes p(480);
    p[20 * 5 + 17] = 0x81;      // band 5 lock
    Put(p, 20 * 5 + 8, -600);   // band 5 gain
    p[329] = 0x90;              // high-pass lock
    Put(p, 336, 1800000);       // low-pass frequency
    p[357] = 0x80;              // gain lock
    p[356] = 0x01;              // muted
    Put(p, 360, -300);          // limiter threshold
    Put(p, 380, 1);             // automatic
    Put(p, 388 + 32, -1500);    // input C to this output
    p[388 + 32 + 12] = 0x04;    // any flag mutes it
    p[460] = 0x80;
    Put(p, 452, 777);

    auto frame = ChannelFrames4x8::Decode(9, 6, -1, 104, p.data(), 480, 2200);
    ASSERT_TRUE(frame);
    const auto& v = frame->values;
    // An output band gives six values against an input band's five, because its lock byte is
    // reported too, ahead of the others. Band 5 therefore starts at 6 x 5.
    ASSERT_EQ(v.size(), 96 + 4 + 4 + 4 + 7 + 8 + 2);
    ExpectValue(v[6 * 5], {3, 6, 5, 0, ValueKind::Enumeration, 0x81});
    ExpectValue(v[6 * 5 + 3], {3, 1, 5, 0, L, -600});
    ExpectValue(v[96], {3, 6, 16, 0, ValueKind::Enumeration, 0x90});
    ExpectValue(v[100 + 2], {3, 2, 17, 0, ValueKind::Frequency, 1800000});
    ExpectValue(v[104], {0, 6, 0, 0, ValueKind::Enumeration, 0x80});
    ExpectValue(v[106], {0, 1, 0, 0, ValueKind::OnOff, 1});
    ExpectValue(v[108], {4, 7, 0, 0, ValueKind::Enumeration, 0});
    // The automatic flag comes before the threshold in the list although it lies 20 bytes after it
    // in the frame.
    ExpectValue(v[109], {4, 5, 0, 0, ValueKind::OnOff, 1});
    ExpectValue(v[110], {4, 0, 0, 0, L, 1900});
    // The cross-points fill a half-open range: 96 + 4 + 4 + 4 + 7 = 115, plus gain and mute for
    // four inputs. Input C's pair starts at 115 + 2 x 2.
    EXPECT_EQ(frame->matrixBegin, 115u);
    EXPECT_EQ(frame->matrixEnd, 123u);
    ExpectValue(v[115 + 4], {1, 0, 0, 2, L, -1500});
    ExpectValue(v[115 + 5], {1, 1, 0, 2, ValueKind::OnOff, 1});
    ExpectValue(v[123], {2, 2, 0, 0, ValueKind::Enumeration, 0x80});
    ExpectValue(v[124], {2, 0, 0, 0, ValueKind::Delay, 777});
}

TEST(ChannelFrames4x8, SingleBlocksAndWhatIsDropped)
{
    struct SCase {
        const char* what;
        int32_t target, index, command;
        uint32_t length;
        int32_t band; // written at offset 0
        int values;   // -1: dropped
    };
    // With index 3 the first word names the band: inputs accept 0 to 8, outputs go up to 17. Lock
    // values belong to dumps only, so the output low-pass gives 3 values here against 4 there, and
    // the limiter 6 against 7.
    const SCase cases[] = {
        {"gain", 1, 0, 5, 13, 0, 3},
        {"gain one byte short", 1, 0, 5, 12, 0, -1},
        {"delay", 7, 2, 0, 4, 0, 1},
        {"input parametric band", 0, 3, 0, 24, 7, 5},
        {"input high-pass", 0, 3, 0, 13, 8, 3},
        {"input band 9", 0, 3, 0, 24, 9, -1},
        {"output low-pass", 4, 3, 0, 13, 17, 3},
        {"output band 18", 4, 3, 0, 24, 18, -1},
        {"negative band", 4, 3, 0, 24, -1, -1},
        {"limiter on an output", 11, 4, 0, 24, 0, 6},
        {"limiter on an input", 3, 4, 0, 24, 0, -1},
        {"compressor block is not a single block", 0, 5, 0, 64, 0, -1},
        {"target 12", 12, 0, 0, 16, 0, -1},
        {"negative target", -2, 0, 0, 16, 0, -1},
        {"dump one byte short", 0, -1, 104, 463, 0, -1},
        {"index -1 of another command", 0, -1, 105, 464, 0, -1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.what);
        Bytes p(std::max<uint32_t>(c.length, 4));
        Put(p, 0, c.band);
        auto frame = ChannelFrames4x8::Decode(1, c.target, c.index, c.command, p.data(), c.length, 2200);
        if (c.values < 0) {
            EXPECT_FALSE(frame);
            continue;
        }
        ASSERT_TRUE(frame);
        EXPECT_FALSE(frame->dump);
        EXPECT_EQ(frame->values.size(), static_cast<size_t>(c.values));
    }

    Bytes limiter(24);
    Put(limiter, 0, -1000);
    Put(limiter, 20, 1);
    // Only a last argument other than 2200 can show the fixed base: adding 1000 to -1000 would
    // give 0, not 1200.
    auto frame = ChannelFrames4x8::Decode(1, 5, 4, 0, limiter.data(), 24, 1000);
    ASSERT_TRUE(frame);
    ExpectValue(frame->values[0], {4, 5, 0, 0, ValueKind::OnOff, 1});
    ExpectValue(frame->values[1], {4, 0, 0, 0, L, 1200}) ; // limiters keep 2200 whatever the model
}

} // namespace
