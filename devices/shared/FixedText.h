#pragma once
// Text fields of fixed width in records and frames: read up to the first NUL
// or the field's end, whichever comes first, and written cut to leave room
// for the terminator, at a UTF-8 character boundary.
#include <cstddef>
#include <cstdint>
#include <string>

std::string ReadFixedText(const uint8_t* field, std::size_t width);
// Clears the field and writes at most width - 1 bytes of the text.
void WriteFixedText(uint8_t* field, std::size_t width, const std::string& text);
// The longest prefix of at most maxBytes bytes that does not end inside a
// UTF-8 sequence.
std::string CutAtCharacter(const std::string& text, std::size_t maxBytes);
