/*
 * Converts text between UTF-8 and wide strings, translates bytes to and from Base64, and picks
 * characters out of a string by index or from its end. Both text conversions go one code point at
 * a time through char32_t: DecodeUtf8 feeds AppendWide in one direction, and in the other
 * surrogate pairs are joined before AppendUtf8 writes the bytes. Malformed input is replaced
 * inside this path, so the public functions have no error to report. Nothing is kept between
 * calls.
 */
#include "core/codec/TextHelpers.h"

#include <cstdint>
#include <type_traits>

namespace {

constexpr char32_t kReplacement = 0xFFFD;

// Decodes one code point at text[i], advancing i past it. An ill-formed
// sequence yields U+FFFD and advances over its maximal well-formed prefix (at
// least one byte), so the decoder never reads past the end.
char32_t DecodeUtf8(const std::string& text, std::size_t& i)
{
    const auto byteAt = [&](std::size_t k) { return static_cast<uint8_t>(text[k]); };
    const uint8_t lead = byteAt(i++);
    if (lead < 0x80)
        return lead;

    int trailing = 0;
    char32_t cp = 0;
    uint8_t low = 0x80; // allowed range of the first continuation byte
    uint8_t high = 0xBF;
    // C0 and C1 are left out because they could only begin overlong forms of ASCII.
    if (lead >= 0xC2 && lead <= 0xDF) {
        trailing = 1;
        cp = lead & 0x1F;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        trailing = 2;
        cp = lead & 0x0F;
        if (lead == 0xE0)
            low = 0xA0; // no overlong forms
        else if (lead == 0xED)
            high = 0x9F; // no surrogates
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        trailing = 3;
        cp = lead & 0x07;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F; // nothing beyond U+10FFFF
    } else {
        // Stray continuation bytes, C0, C1 and F5 to FF end here with just the lead byte consumed.
        return kReplacement;
    }

    for (int n = 0; n < trailing; ++n) {
        if (i >= text.size())
            return kReplacement;
        const uint8_t b = byteAt(i);
        if (b < low || b > high)
            return kReplacement; // the offending byte starts the next sequence
        // Each byte adds six bits: for E2 82 AC, cp goes 0x2, 0x82, 0x20AC.
        cp = (cp << 6) | (b & 0x3F);
        ++i;
        // Only the first continuation byte can have a narrowed range; later ones take all of 80 to
        // BF.
        low = 0x80;
        high = 0xBF;
    }
    return cp;
}

void AppendUtf8(std::string& out, char32_t cp)
{
    // Surrogates have no UTF-8 form, so substituting here keeps the output well-formed whatever
    // the wide text held.
    if (cp >= 0xD800 && cp <= 0xDFFF)
        cp = kReplacement;
    if (cp > 0x10FFFF)
        cp = kReplacement;
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

void AppendWide(CString& out, char32_t cp)
{
    // A 32-bit wchar_t holds any code point; the split into surrogates matters only where wchar_t
    // is 16 bits.
    if constexpr (sizeof(wchar_t) >= 4) {
        out.push_back(static_cast<wchar_t>(cp));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<wchar_t>(cp));
    } else {
        // U+1F600 leaves 0xF600, whose upper ten bits give D83D and lower ten DE00.
        cp -= 0x10000;
        out.push_back(static_cast<wchar_t>(0xD800 + (cp >> 10)));
        out.push_back(static_cast<wchar_t>(0xDC00 + (cp & 0x3FF)));
    }
}

} // namespace

CString Utf8ToCString(const std::string& utf8)
{
    CString out;
    // Enough for the whole result, since no sequence gives more wide units than it has bytes.
    out.reserve(utf8.size());
    for (std::size_t i = 0; i < utf8.size();)
        AppendWide(out, DecodeUtf8(utf8, i));
    return out;
}

std::string StringFromCString(const CString& text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A negative wchar_t becomes a value far above 0x10FFFF here, which AppendUtf8 turns into
        // U+FFFD.
        char32_t cp = static_cast<char32_t>(static_cast<std::make_unsigned_t<wchar_t>>(text[i]));
        // A surrogate pair (from a UTF-16 source) joins into one code point.
        if (cp >= 0xD800 && cp <= 0xDBFF && i + 1 < text.size()) {
            const char32_t next = static_cast<char32_t>(text[i + 1]);
            if (next >= 0xDC00 && next <= 0xDFFF) {
                cp = 0x10000 + ((cp - 0xD800) << 10) + (next - 0xDC00);
                // Skips the low half, which would otherwise be read again as a lone surrogate.
                ++i;
            }
        }
        AppendUtf8(out, cp);
    }
    return out;
}

void AssignUtf8FromCString(std::string& target, const CString& text)
{
    std::string utf8 = StringFromCString(text);
    // Only U+0000 encodes to a zero byte, so cutting the UTF-8 here equals cutting the wide text
    // at its first 0.
    const std::size_t end = utf8.find('\0');
    if (end != std::string::npos)
        utf8.resize(end);
    target = std::move(utf8);
}

namespace {

constexpr char kBase64Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// The value of a Base64 character, or -1 for any other byte.
int Base64Value(unsigned char c)
{
    if (c >= 'A' && c <= 'Z')
        return c - 'A';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 26;
    if (c >= '0' && c <= '9')
        return c - '0' + 52;
    if (c == '+')
        return 62;
    if (c == '/')
        return 63;
    return -1;
}

} // namespace

std::string Base64Encode(const std::string& bytes)
{
    std::string out;
    out.reserve((bytes.size() + 2) / 3 * 4);
    std::size_t i = 0;
    const auto at = [&](std::size_t k) { return static_cast<uint32_t>(static_cast<uint8_t>(bytes[k])); };
    for (; i + 3 <= bytes.size(); i += 3) {
        const uint32_t group = (at(i) << 16) | (at(i + 1) << 8) | at(i + 2);
        // Shifts 18, 12, 6 and 0 take the four six-bit pieces from the top down.
        for (int shift = 18; shift >= 0; shift -= 6)
            out.push_back(kBase64Alphabet[(group >> shift) & 0x3F]);
    }
    const std::size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing low bytes count as zero: a lone 'M' (0x4D) makes the group 0x4D0000 and comes
        // out as "TQ==".
        const uint32_t group = (at(i) << 16) | (rest == 2 ? at(i + 1) << 8 : 0);
        out.push_back(kBase64Alphabet[(group >> 18) & 0x3F]);
        out.push_back(kBase64Alphabet[(group >> 12) & 0x3F]);
        out.push_back(rest == 2 ? kBase64Alphabet[(group >> 6) & 0x3F] : '=');
        out.push_back('=');
    }
    return out;
}

std::string Base64Decode(const std::string& text)
{
    std::string out;
    out.reserve(text.size() / 4 * 3 + 2);
    uint32_t group = 0;
    int count = 0;
    for (const char ch : text) {
        const int v = Base64Value(static_cast<unsigned char>(ch));
        if (v < 0)
            break;
        group = (group << 6) | static_cast<uint32_t>(v);
        if (++count == 4) {
            out.push_back(static_cast<char>(group >> 16));
            out.push_back(static_cast<char>(group >> 8));
            out.push_back(static_cast<char>(group));
            group = 0;
            count = 0;
        }
    }
    // Two characters carry 12 bits, the low 4 of them spare: "TQ" makes 1232, and 1232 >> 4 is 77,
    // 'M'.
    if (count == 2) {
        out.push_back(static_cast<char>(group >> 4));
    } else if (count == 3) {
        // Three carry 18 bits, the low 2 spare; the cast to char drops whatever lies above each
        // byte.
        out.push_back(static_cast<char>(group >> 10));
        out.push_back(static_cast<char>(group >> 2));
    }
    return out;
}

char GetCharAt(const std::string& text, int index)
{
    // A negative index becomes a huge unsigned number (-1 gives 4294967295), so one comparison
    // covers both ends.
    return static_cast<std::size_t>(static_cast<unsigned>(index)) < text.size() ? text[static_cast<std::size_t>(index)] : ' ';
}

std::string GetLastTwoChars(const std::string& text)
{
    // Counts bytes, not code points; the length test also keeps the subtraction from wrapping.
    return text.size() < 2 ? text : text.substr(text.size() - 2);
}
