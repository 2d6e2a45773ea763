/*
 * Pins how text crosses between UTF-8 strings and the wide CString, how Base64 is written and read
 * back, and what the small character getters return past a string's ends. Malformed input is
 * expected to give a defined result instead of an error: U+FFFD, a shortened decode or a blank.
 * The tests share no state, and several run a table of inputs and expected outputs through one
 * function.
 */
#include "core/codec/TextHelpers.h"

#include <gtest/gtest.h>

TEST(TextHelpers, NonAsciiTextSurvivesTheWideRoundTrip)
{
    // The literal is split after \x9F because a hex escape takes as many hex digits as follow, and
    // the next letter, e, is one.
    const std::string utf8 = "Gr\xC3\xBC\xC3\x9F" "e \xE2\x82\xAC \xF0\x9F\x8E\x9A";
    const CString wide = Utf8ToCString(utf8);
    EXPECT_EQ(wide, CString(L"Gr\u00FC\u00DFe \u20AC \U0001F39A"));
    EXPECT_EQ(StringFromCString(wide), utf8);
    EXPECT_EQ(Utf8ToCString(""), CString());
}

TEST(TextHelpers, InvalidUtf8BecomesReplacementCharacters)
{
    struct Case {
        std::string in;
        CString out;
    };
    // A sequence that starts validly and breaks off gives one U+FFFD, while bytes that cannot
    // belong together give one each: E2 82 gives one, but ED A0 80 gives three, since A0 may not
    // follow ED.
    const Case cases[] = {
        {"a\x80z", L"a\uFFFDz"},                      // lone continuation byte
        {"\xC3", L"\uFFFD"},                          // truncated at the end
        {"\xE2\x82", L"\uFFFD"},                      // truncated three-byte form
        {"\xE2\x82z", L"\uFFFDz"},                    // interrupted
        {"\xC0\xAF", L"\uFFFD\uFFFD"},                // overlong
        {"\xED\xA0\x80", L"\uFFFD\uFFFD\uFFFD"},      // encoded surrogate
        {"\xF4\x90\x80\x80", L"\uFFFD\uFFFD\uFFFD\uFFFD"}, // beyond U+10FFFF
        {"\xFF\xFE", L"\uFFFD\uFFFD"},
        {std::string("a\0b", 3), CString(L"a\0b", 3)}, // a zero byte is kept
    };
    for (const Case& c : cases)
        EXPECT_EQ(Utf8ToCString(c.in), c.out);
}

TEST(TextHelpers, InvalidWideCharactersBecomeReplacementCharacters)
{
    CString wide = L"a";
    wide.push_back(static_cast<wchar_t>(0xD800)); // lone surrogate
    wide.push_back(static_cast<wchar_t>(0x110000));
    wide.push_back(L'b');
    EXPECT_EQ(StringFromCString(wide), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");

    // A UTF-16 surrogate pair joins into one code point.
    CString pair;
    // 0xD83C contributes 0x3C << 10 = 0xF000 and 0xDF9A contributes 0x39A; adding 0x10000 gives
    // U+1F39A.
    pair.push_back(static_cast<wchar_t>(0xD83C));
    pair.push_back(static_cast<wchar_t>(0xDF9A));
    EXPECT_EQ(StringFromCString(pair), "\xF0\x9F\x8E\x9A");
}

TEST(TextHelpers, AssignUtf8EndsAtTheFirstZero)
{
    std::string target = "old";
    // The explicit length of 10 carries the zero and "tail" into the CString; a plain literal
    // would end at the zero and prove nothing.
    AssignUtf8FromCString(target, CString(L"Rack\u00E9\0tail", 10));
    EXPECT_EQ(target, "Rack\xC3\xA9");
    AssignUtf8FromCString(target, L"");
    EXPECT_EQ(target, "");
}

TEST(Base64, EncodePadsTheLastGroup)
{
    struct Case {
        std::string in, out;
    };
    // The bytes 00 FF FE split into the six-bit values 0, 15, 63 and 62, "AP/+", which brings in
    // both non-alphanumeric characters.
    const Case cases[] = {
        {"", ""},
        {"M", "TQ=="},
        {"Ma", "TWE="},
        {"Man", "TWFu"},
        {"Mann", "TWFubg=="},
        {std::string("\x00\xFF\xFE\x7F", 4), "AP/+fw=="},
        {"secret pass", "c2RdcjB4XDMap2W="},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Base64Encode(c.in), c.out) << c.out;
        EXPECT_EQ(Base64Decode(c.out), c.in) << c.out;
    }
}

TEST(Base64, DecodeIsLenient)
{
    struct Case {
        const char* name;
        std::string in, out;
    };
    const Case cases[] = {
        {"stops at a blank", "TWFu TWFu", "Man"},
        {"stops at padding", "TQ==TWFu", "M"},
        {"starts with padding", "=TWFu", ""},
        {"padding optional (one byte)", "TQ", "M"},
        {"padding optional (two bytes)", "TWE", "Ma"},
        {"single character", "T", ""},
        {"five characters", "TWFuT", "Man"},
        {"stops at a non-ASCII byte", "TWFu\xC3\xA9TWFu", "Man"},
        {"stops at a zero", std::string("TWFu\0TWFu", 9), "Man"},
        {"garbage", "!@#$", ""},
        {"url-safe alphabet is not ours", "TW-u", "M"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Base64Decode(c.in), c.out) << c.name;

    // Every byte value as input, alone and after a group: never out of bounds.
    for (int b = 0; b < 256; ++b) {
        const std::string one(1, static_cast<char>(b));
        const bool base64 = (b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') ||
                            b == '+' || b == '/';
        // One character carries six bits, too few for a byte.
        EXPECT_TRUE(Base64Decode(one).empty()) << b;
        // A Base64 character completes the first group, so eight characters give six bytes;
        // anything else, '=' included, stops the decode after the two bytes of "TWE".
        EXPECT_EQ(Base64Decode("TWE" + one + "TWFu").size(), base64 ? 6u : 2u) << b;
    }
}

TEST(TextHelpers, GetCharAtAndLastTwoChars)
{
    const std::string s = "12.5k";
    EXPECT_EQ(GetCharAt(s, 0), '1');
    EXPECT_EQ(GetCharAt(s, 4), 'k');
    EXPECT_EQ(GetCharAt(s, 5), ' ');
    EXPECT_EQ(GetCharAt(s, -1), ' ');
    EXPECT_EQ(GetCharAt("", 0), ' ');
    EXPECT_EQ(GetLastTwoChars(s), "5k");
    EXPECT_EQ(GetLastTwoChars("ms"), "ms");
    EXPECT_EQ(GetLastTwoChars("s"), "s");
}
