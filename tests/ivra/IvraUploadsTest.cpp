// The touch panel's upload checks and blocks, and the IP-command text, as
// bytes laid out by hand.
#include <gtest/gtest.h>

#include "devices/ivra/IvraUploads.h"
#include "tests/ivra/IvraUploadBytes.h"

using namespace IvraUpload;

// The size limits are 320 by 320 for a screensaver and 180 by 60 for a logo, both inclusive. The
// files have no image data and zero CRCs, so acceptance rests on the header fields and on the end
// chunk being the last bytes.
TEST(IvraPngCheck, AcceptsWhatThePanelShowsAndRefusesTheRest)
{
    struct Case {
        const char* what;
        Bytes file;
        EPicture picture;
        bool accepted;
    };
    // The image is otherwise acceptable, so the extra byte alone causes the refusal.
    Bytes appended = PngBytes(10, 10);
    appended.push_back(0);
    const Bytes whole = PngBytes(10, 10);
    const Case cases[] = {
        {"320 x 320 RGBA screensaver", PngBytes(320, 320), EPicture::Screensaver, true},
        {"321 x 1 screensaver", PngBytes(321, 1), EPicture::Screensaver, false},
        {"1 x 321 screensaver", PngBytes(1, 321), EPicture::Screensaver, false},
        {"180 x 60 logo", PngBytes(180, 60), EPicture::Logo, true},
        {"181 x 60 logo", PngBytes(181, 60), EPicture::Logo, false},
        {"180 x 61 logo", PngBytes(180, 61), EPicture::Logo, false},
        {"16-bit", PngBytes(10, 10, 16), EPicture::Screensaver, false},
        {"interlaced", PngBytes(10, 10, 8, 6, 1), EPicture::Screensaver, false},
        {"grey with alpha", PngBytes(10, 10, 8, 4), EPicture::Screensaver, false},
        {"grey", PngBytes(10, 10, 8, 0), EPicture::Screensaver, true},
        {"RGB", PngBytes(10, 10, 8, 2), EPicture::Logo, true},
        {"palette", PngBytes(10, 10, 8, 3), EPicture::Logo, true},
        {"a byte after the end chunk", appended, EPicture::Screensaver, false},
        {"cut short", Bytes(whole.begin(), whole.begin() + 20), EPicture::Logo, false},
        {"empty", Bytes{}, EPicture::Logo, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(IsAcceptablePng(c.file, c.picture), c.accepted) << c.what;
}

TEST(IvraUploadBlocks, CutTheFileInKilobytesWithTheLastZeroFilled)
{
    // The count is the length divided by 1024, rounded up: 2048 fills two blocks exactly and one
    // more byte opens a third.
    EXPECT_EQ(BlockCount(0), 0u);
    EXPECT_EQ(BlockCount(2048), 2u);
    EXPECT_EQ(BlockCount(2049), 3u);

    Bytes file(2049);
    // The pattern makes a shift by a byte visible. The last byte, at 2048, is 14339 modulo 256 =
    // 3, which can be told from the zero fill.
    for (std::size_t i = 0; i < file.size(); ++i)
        file[i] = static_cast<uint8_t>(i * 7 + 3);
    const Bytes first = BuildBlock(file, 0);
    // Three little-endian words precede the data: block number, number of blocks and count of file
    // bytes in the block, here 1024 as 0, 4, 0, 0.
    Bytes expected = Hex({0, 0, 0, 0, 3, 0, 0, 0, 0, 4, 0, 0});
    expected.insert(expected.end(), file.begin(), file.begin() + 1024);
    EXPECT_EQ(first, expected);

    const Bytes last = BuildBlock(file, 2);
    // The block keeps its full size of 12 + 1024 bytes, while its length word says 1, the file
    // bytes it really holds.
    ASSERT_EQ(last.size(), 1036u);
    EXPECT_EQ(Bytes(last.begin(), last.begin() + 13), Hex({2, 0, 0, 0, 3, 0, 0, 0, 1, 0, 0, 0, file[2048]}));
    EXPECT_EQ(Bytes(last.begin() + 13, last.end()), Bytes(1023, 0));
    // Blocks are numbered 0 to 2 here, so 3 is past the end and yields no bytes at all.
    EXPECT_TRUE(BuildBlock(file, 3).empty());
}

TEST(IvraFlashCheck, FieldsAndChecksum)
{
    const Bytes layout = FixtureLayout();
    // 80 bytes: the checksum is the sum of the layout's sixteen words.
    const Bytes eighty = FlashBytes(layout);
    ASSERT_EQ(eighty.size(), 80u);
    // The words 1 to 16 add up to 16 * 17 / 2 = 136. The sum is stored big-endian, although the
    // words it adds are read little-endian.
    EXPECT_EQ(Bytes(eighty.begin() + 12, eighty.begin() + 16), Hex({0, 0, 0, 136}));
    EXPECT_EQ(CheckFlashData(eighty, layout), EFlashCheck::Valid);

    struct Case {
        const char* what;
        std::size_t at;
        uint8_t value;
        EFlashCheck result;
    };
    // Each row changes one byte of the good file. The version is the two bytes at 2 and 3, so 01
    // 07 is refused while bytes 0 and 1 are ignored. The word at 4 is a minimum: 4 fails,
    // 0x01000005 passes. The changed layout byte would spoil the sum too, but the layout is
    // compared first, hence HeaderInvalid.
    const Case cases[] = {
        {"version 6", 3, 6, EFlashCheck::HeaderInvalid},
        {"version 7 in the high byte", 2, 1, EFlashCheck::HeaderInvalid},
        {"word at 4 is 4", 7, 4, EFlashCheck::HeaderInvalid},
        {"word at 4 is large", 4, 1, EFlashCheck::Valid},
        {"a layout byte", 40, 0xEE, EFlashCheck::HeaderInvalid},
        {"the checksum", 15, 0, EFlashCheck::ChecksumMismatch},
        {"the first word not examined", 0, 0x55, EFlashCheck::Valid},
    };
    for (const Case& c : cases) {
        Bytes file = eighty;
        file[c.at] = c.value;
        EXPECT_EQ(CheckFlashData(file, layout), c.result) << c.what;
    }
    // One byte less than the 16-byte header and the 64-byte layout together, so there is no full
    // layout to compare.
    EXPECT_EQ(CheckFlashData(Bytes(eighty.begin(), eighty.begin() + 79), layout), EFlashCheck::HeaderInvalid);

    // One to three trailing bytes count as a word filled with zeros.
    for (const Bytes& tail : {Hex({0x11}), Hex({0x11, 0x22}), Hex({0x11, 0x22, 0x33}), Hex({1, 2, 3, 4, 5})}) {
        Bytes file = FlashBytes(layout, tail);
        EXPECT_EQ(CheckFlashData(file, layout), EFlashCheck::Valid) << tail.size();
        // The tails end at different positions within a word; flipping the lowest bit must change
        // the sum at each of them.
        file.back() ^= 1;
        EXPECT_EQ(CheckFlashData(file, layout), EFlashCheck::ChecksumMismatch) << tail.size();
    }
    // The third byte of a little-endian word counts 0x80 << 16 = 0x800000, and the missing fourth
    // byte counts as zero.
    EXPECT_EQ(FlashChecksum(FlashBytes(layout, Hex({0, 0, 0x80}))), 136u + 0x800000u);
}

TEST(IvraFlashCheck, TheProgramsEmptyLayoutRefusesEveryFile)
{
    ASSERT_TRUE(ProgramFlashLayout().empty());
    // This file passes when checked with its own layout. An empty layout matches nothing, rather
    // than agreeing with every file because there are no bytes to compare.
    EXPECT_EQ(CheckFlashData(FlashBytes(FixtureLayout()), ProgramFlashLayout()), EFlashCheck::HeaderInvalid);
    EXPECT_EQ(CheckFlashData(FlashBytes(Bytes(64, 0)), ProgramFlashLayout()), EFlashCheck::HeaderInvalid);
}

TEST(IvraCommandText, HexAndAsciiBothWays)
{
    // The same vector is passed to each call, so Parse has to replace what an earlier call left in
    // it.
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(IvraCommandText::Parse(0, "01 0a FF", bytes));
    EXPECT_EQ(bytes, Hex({0x01, 0x0A, 0xFF}));
    EXPECT_EQ(IvraCommandText::Format(0, bytes), "01 0A FF ");
    // Characters 0 and 1 give 01, character 2 is skipped as a separator, 3 and 4 give AF, and the
    // last F is skipped.
    ASSERT_TRUE(IvraCommandText::Parse(0, "010aFF", bytes));
    EXPECT_EQ(bytes, Hex({0x01, 0xAF})) << "groups start at every third character";
    // A group that is not hexadecimal is left out and the rest is still read; it does not make the
    // call fail.
    ASSERT_TRUE(IvraCommandText::Parse(0, "01 zz 02", bytes));
    EXPECT_EQ(bytes, Hex({0x01, 0x02}));
    std::string many;
    for (int i = 0; i < 400; ++i)
        many += "5A,";
    // The 400 groups are cut to the 300 bytes a command can hold, and the call still succeeds. A
    // comma separates as well as a space.
    ASSERT_TRUE(IvraCommandText::Parse(0, many, bytes));
    EXPECT_EQ(bytes, Bytes(300, 0x5A));

    ASSERT_TRUE(IvraCommandText::Parse(1, "PLAY\\r", bytes));
    EXPECT_EQ(bytes, Hex({'P', 'L', 'A', 'Y', '\r'}));
    EXPECT_EQ(IvraCommandText::Format(1, bytes), "PLAY\\r");
    // A backslash and n become one byte; an escape that is not known keeps both of its characters.
    ASSERT_TRUE(IvraCommandText::Parse(1, "a\\nb\\x", bytes));
    EXPECT_EQ(bytes, Hex({'a', '\n', 'b', '\\', 'x'}));
    ASSERT_TRUE(IvraCommandText::Parse(1, std::string(320, 'q'), bytes));
    EXPECT_EQ(bytes.size(), 300u);

    // Formats other than 0 and 1 are refused when parsing and give empty text when formatting.
    EXPECT_FALSE(IvraCommandText::Parse(2, "01", bytes));
    EXPECT_EQ(IvraCommandText::Format(2, Hex({1})), "");
}
