/*
 * Checks the path of FIR coefficients from a text file to the device. ReadCoefficientText turns
 * text into fixed-point taps or refuses it, FindPeakTap and ComputeFirAlignmentDelays work out how
 * far each output must be delayed, and the Build functions lay out the payloads. Taps are integers
 * scaled by 2^24, and eight outputs of 1024 taps lie one after another in a single array. Buffers
 * are often filled with a marker first, so that an element left unwritten or wrongly touched shows
 * up.
 */
#include <gtest/gtest.h>

#include <string>

#include "devices/proc4x8/FirCoefficients.h"
#include "tests/support/RecordBytes.h"

namespace {

using R = CFirCoefficients::EReadResult;
using Taps = std::array<int32_t, CFirCoefficients::kMaxTaps>;

// n copies of "0.001" separated by line feeds, with the given ending.
std::string Numbers(int n, const std::string& ending)
{
    std::string text;
    for (int i = 0; i < n; ++i)
        text += (i ? "\n" : "") + std::string("0.001");
    return text + ending;
}

int Count(const Taps& taps, int32_t value)
{
    return static_cast<int>(std::count(taps.begin(), taps.end(), value));
}

} // namespace

TEST(FirCoefficients, TapCountsAndMaskBits)
{
    EXPECT_EQ(CFirCoefficients::GetFirTapCount(0), 0u);
    EXPECT_EQ(CFirCoefficients::GetFirTapCount(1), 256u);
    EXPECT_EQ(CFirCoefficients::GetFirTapCount(2), 512u);
    EXPECT_EQ(CFirCoefficients::GetFirTapCount(3), 1024u);
    EXPECT_EQ(CFirCoefficients::GetFirTapCount(4), 0u);
    EXPECT_EQ(CFirCoefficients::GetFirTapCount(255), 0u);
    EXPECT_EQ(CFirCoefficients::CountMaskBits(0), 0);
    EXPECT_EQ(CFirCoefficients::CountMaskBits(0x44), 2);
    EXPECT_EQ(CFirCoefficients::CountMaskBits(0xFF), 8);
}

TEST(FirCoefficients, TheReaderFollowsItsGrammar)
{
    const int32_t kMilli = 16777; // trunc(0.001 x 2^24)
    struct Case {
        const char* name;
        std::string text;
        uint32_t maxCount;
        R result;
        int count; // coefficients read, the rest zero
    };
    // A coefficient ends at a comma or a line end, with at most one blank before it. One final
    // line end is free, but a further empty line counts as a zero: after 256 numbers it is the
    // 257th and fails, after 10 it looks like padding. Text that breaks the grammar is also
    // reported as TooMany. The limit of 4 applies to the signed total, so 3 + 3 - 2.5 = 3.5 passes
    // although it reaches 6 on the way. 128 and -127 add up to 1, which leaves the range as the
    // only reason to refuse them.
    const Case cases[] = {
        {"exactly maxCount and one line feed", Numbers(256, "\n"), 256, R::Read, 256},
        {"one more empty line is one more coefficient", Numbers(256, "\n\n"), 256, R::TooMany, 0},
        {"fewer with an empty line add a zero", Numbers(10, "\n\n"), 256, R::Read, 10},
        {"no line end at the end", Numbers(3, ""), 256, R::Read, 3},
        {"one row of commas", "0.001,0.001,0.001", 256, R::Read, 3},
        {"a blank before the separator", "0.001 ,0.001 \n0.001", 256, R::Read, 3},
        {"a tab between numbers", "0.001\t0.001", 256, R::TooMany, 0},
        {"two blanks before the comma", "0.001  ,0.001", 256, R::TooMany, 0},
        {"a semicolon list", "0.001;0.001", 256, R::TooMany, 0},
        {"a header word", "taps\n0.001", 256, R::TooMany, 0},
        {"more than maxCount", Numbers(513, ""), 512, R::TooMany, 0},
        {"a sum of exactly 4", "1,1,1,0.5,0.5", 256, R::Read, 0},
        {"a sum just over 4", "2,2.0000001", 256, R::GainTooHigh, 0},
        {"negative values lower the sum", "3\n3\n-2.5", 256, R::Read, 0},
        {"infinity", "0.5,inf", 256, R::OutOfRange, 0},
        {"not a number", "nan", 256, R::OutOfRange, 0},
        {"beyond a double", "1e400", 256, R::OutOfRange, 0},
        {"below a double reads as 0", "1e-400", 256, R::Read, 0},
        {"128 has no fixed-point form", "128,-127", 256, R::OutOfRange, 0},
        {"-128 neither", "-128", 256, R::OutOfRange, 0},
        {"an empty file", "", 256, R::Read, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Taps taps;
        // No text in the table yields -5, so any that remain were not written: all 1024 must
        // survive a refusal, and none may survive a successful read.
        taps.fill(-5);
        const R result = CFirCoefficients::ReadCoefficientText(c.text, taps, c.maxCount);
        EXPECT_EQ(result, c.result);
        if (result != R::Read) {
            EXPECT_EQ(Count(taps, -5), 1024) << "unchanged";
            continue;
        }
        EXPECT_EQ(Count(taps, -5), 0);
        // A count of 0 on a row that reads well means the taps are not compared, not that there
        // were none: "3\n3\n-2.5" holds three.
        if (c.count > 0) {
            EXPECT_EQ(Count(taps, kMilli), c.count);
            EXPECT_EQ(Count(taps, 0), 1024 - c.count);
        }
    }
}

TEST(FirCoefficients, ValuesAreScaledBy2To24AndTruncated)
{
    Taps taps{};
    // CR and LF together make one separator; otherwise an extra zero would push -0.125 from
    // taps[2] to taps[3].
    ASSERT_EQ(CFirCoefficients::ReadCoefficientText("0.5,0.25\r\n-0.125\r\n", taps, 1024), R::Read);
    EXPECT_EQ(taps[0], 8388608);
    EXPECT_EQ(taps[1], 4194304);
    EXPECT_EQ(taps[2], -2097152);
    EXPECT_EQ(taps[3], 0);
    // The closing -127 keeps the sum at about 2.5; without it 127.9999999 would break the limit of
    // 4. That value scales to 2147483646.3, just inside int32_t.
    ASSERT_EQ(CFirCoefficients::ReadCoefficientText("1e-7,-1e-7, 1.5E0\n127.9999999\n-127", taps, 1024), R::Read);
    EXPECT_EQ(taps[0], 1) << "1.6777 truncated toward zero";
    EXPECT_EQ(taps[1], -1);
    EXPECT_EQ(taps[2], 25165824);
    EXPECT_EQ(taps[3], 2147483646);
    EXPECT_EQ(taps[4], -127 * 16777216);
}

TEST(FirCoefficients, ErrorTextsAreTheUsersOwn)
{
    EXPECT_STREQ(CFirCoefficients::ReadErrorText(R::TooMany),
                 "Error Reading FIR coefficients file - too many coefficients");
    EXPECT_STREQ(CFirCoefficients::ReadErrorText(R::GainTooHigh),
                 "Error Reading FIR coefficients file - filter gain too high");
}

TEST(FirCoefficients, PeakTapsAndAlignmentDelays)
{
    std::array<int32_t, 8 * 1024> c{};
    // {0, -0.9, 0.9}: the first of the equal magnitudes.
    c[1] = -15099494;
    c[2] = 15099494;
    // The last argument limits the search: with 512 taps the tie between taps 1 and 2 goes to the
    // earlier one, with 1 only tap 0 is seen, and with 0 the answer is still 0.
    EXPECT_EQ(CFirCoefficients::FindPeakTap(std::span<const int32_t, 1024>(c.data(), 1024), 512), 1u);
    EXPECT_EQ(CFirCoefficients::FindPeakTap(std::span<const int32_t, 1024>(c.data(), 1024), 1), 0u);
    EXPECT_EQ(CFirCoefficients::FindPeakTap(std::span<const int32_t, 1024>(c.data(), 1024), 0), 0u);

    c.fill(0);
    auto peak = [&](int output, int tap) { c[output * 1024 + tap] = 1000; };
    peak(0, 10);
    peak(1, 40);
    peak(4, 0);
    // A peak past the taps examined does not count.
    c[4 * 1024 + 600] = 5000;
    struct Case {
        const char* name;
        uint8_t mode;
        uint8_t mask;
        uint32_t taps;
        bool automatic;
        CFirCoefficients::Delays expected;
    };
    // Mask 0x13 selects outputs 0, 1 and 4, with peaks at 10, 40 and 0. The automatic part lines
    // them up with the latest peak, giving 30, 0 and 40, and outputs without FIR wait the full 40.
    // The mode then adds its own small delays: in mode 2 that is 1 for outputs 0 and 1, nothing
    // for 4 and 2 for the rest, hence 31, 1, 40 and 42. Manual leaves just these additions.
    const Case cases[] = {
        {"mode 2, automatic", 2, 0x13, 512, true, {31, 1, 42, 42, 40, 42, 42, 42}},
        {"mode 2, manual", 2, 0x13, 512, false, {1, 1, 2, 2, 0, 2, 2, 2}},
        {"mode 0 keeps the base delays", 0, 0x13, 512, true, {30, 0, 40, 40, 40, 40, 40, 40}},
        {"mode 3 with four outputs", 3, 0x0F, 1024, false, {1, 0, 0, 0, 2, 2, 2, 2}},
        {"mode 1 with all eight", 1, 0xFF, 256, false, {1, 1, 1, 1, 0, 0, 0, 0}},
        {"no output", 2, 0x00, 512, true, {2, 2, 2, 2, 2, 2, 2, 2}},
        {"an unknown mode adds only for outputs without FIR", 7, 0x01, 512, false, {0, 2, 2, 2, 2, 2, 2, 2}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CFirCoefficients::Delays delays;
        // 999 is in no expected row, so the function has to set all eight delays, including those
        // of outputs outside the mask.
        delays.fill(999);
        CFirCoefficients::ComputeFirAlignmentDelays(c, k.mode, k.mask, k.taps, delays, k.automatic);
        EXPECT_EQ(delays, k.expected);
    }
}

TEST(FirCoefficients, PayloadsAreLaidOutAsTheTablesSay)
{
    // 0x0809 has two different bytes, so swapped bytes in a 16-bit field would be noticed.
    const CFirCoefficients::Delays delays = {1, 2, 3, 4, 5, 6, 7, 0x0809};
    EXPECT_EQ(CFirCoefficients::BuildConfigPayload(4, 2, 0x13, 0x3, delays),
              CRecordBytes().U32(4).U8(2).U8(0x13).U32(3).U16(1).U16(2).U16(3).U16(4).U16(5).U16(6).U16(7).U16(0x0809).bytes);

    std::array<int32_t, 256> run{};
    run[0] = -1;
    run[255] = 0x01020304;
    CRecordBytes chunk;
    chunk.U32(0).U32(6).U32(0xFFFFFFFF).Repeat(0, 254 * 4).U32(0x01020304);
    EXPECT_EQ(CFirCoefficients::BuildChunkPayload(0, 6, run), chunk.bytes);

    CFirCoefficients::Names names;
    names[0] = "a.csv";
    // Longer than its 64-byte field: the name is cut to 63 characters and must not run on. The
    // size is 4 + 8 x 64 = 516.
    names[7] = std::string(70, 'n');
    CRecordBytes expected;
    expected.U32(12).Text("a.csv", 64);
    for (int k = 1; k < 7; ++k)
        expected.Repeat(0, 64);
    expected.Text(std::string(63, 'n'), 64);
    const Bytes payload = CFirCoefficients::BuildNamesPayload(12, names);
    EXPECT_EQ(payload.size(), 516u);
    EXPECT_EQ(payload, expected.bytes);
}
