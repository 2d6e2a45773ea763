/*
 * Checks the conversions between UTF-8 strings and wide CString text in both directions. Valid
 * text must survive unchanged, and malformed input turns into U+FFFD instead of failing.
 */
#include "core/TextHelpers.h"

#include <gtest/gtest.h>

TEST(TextHelpers, NonAsciiTextSurvivesTheWideRoundTrip)
{
    // The literal is split because the hex escape would otherwise take the following e as another
    // digit.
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
    // A cut-off but valid beginning gives one replacement: E2 82 becomes one. Bytes that cannot
    // continue a valid form count singly, so ED A0 80 becomes three.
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
    // Just beyond the last code point, 0x10FFFF; holding it takes a 32-bit wchar_t.
    wide.push_back(static_cast<wchar_t>(0x110000));
    wide.push_back(L'b');
    EXPECT_EQ(StringFromCString(wide), "a\xEF\xBF\xBD\xEF\xBF\xBD" "b");

    // A UTF-16 surrogate pair joins into one code point.
    CString pair;
    // 0x10000 + (0x3C << 10) + 0x39A = 0x1F39A.
    pair.push_back(static_cast<wchar_t>(0xD83C));
    pair.push_back(static_cast<wchar_t>(0xDF9A));
    EXPECT_EQ(StringFromCString(pair), "\xF0\x9F\x8E\x9A");
}

TEST(TextHelpers, AssignUtf8EndsAtTheFirstZero)
{
    std::string target = "old";
    // The explicit length of 10 keeps the zero and the tail in the CString, so the cut happens in
    // the conversion.
    AssignUtf8FromCString(target, CString(L"Rack\u00E9\0tail", 10));
    EXPECT_EQ(target, "Rack\xC3\xA9");
    AssignUtf8FromCString(target, L"");
    EXPECT_EQ(target, "");
}
