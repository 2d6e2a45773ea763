/*
 * Copies text between strings and fixed-width fields; the writer leaves a terminator in any field
 * that has a width, while the reader also takes a field without one.
 */
#include "devices/shared/FixedText.h"

#include <cstring>

std::string ReadFixedText(const uint8_t* field, std::size_t width)
{
    const void* nul = std::memchr(field, 0, width);
    const std::size_t length = nul ? static_cast<const uint8_t*>(nul) - field : width;
    return std::string(reinterpret_cast<const char*>(field), length);
}

std::string CutAtCharacter(const std::string& text, std::size_t maxBytes)
{
    if (text.size() <= maxBytes)
        return text;
    // text[end] is the first byte dropped. Bytes 61 C3 A9 cut at 2 would drop A9, a continuation
    // byte, so end moves to 1 and only 61 stays.
    std::size_t end = maxBytes;
    // Step back over continuation bytes so that a cut never splits a character.
    while (end > 0 && (static_cast<uint8_t>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.substr(0, end);
}

void WriteFixedText(uint8_t* field, std::size_t width, const std::string& text)
{
    std::memset(field, 0, width);
    // Without this return, width - 1 would wrap round to a huge limit.
    if (width == 0)
        return;
    const std::string cut = CutAtCharacter(text, width - 1);
    std::memcpy(field, cut.data(), cut.size());
}
