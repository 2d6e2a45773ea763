#pragma once
#include <string>

#include "platform/CString.h"

// Text inside the program is UTF-8 in std::string; CString appears only where
// text crosses into the window and file-dialog layer. Invalid input never
// fails: each ill-formed UTF-8 sequence (and each lone surrogate or code point
// beyond U+10FFFF in a wide string) becomes U+FFFD.
CString Utf8ToCString(const std::string& utf8);
std::string StringFromCString(const CString& text);
// The UTF-8 form of the wide string, ending at its first 0 character.
void AssignUtf8FromCString(std::string& target, const CString& text);

// RFC 4648 Base64 with the standard alphabet and "=" padding, no line breaks.
std::string Base64Encode(const std::string& bytes);
// Lenient: takes characters from the start while they are Base64 characters
// and stops silently at the first "=" or any other character. A final group
// of two or three characters gives one or two bytes, a single one nothing.
std::string Base64Decode(const std::string& text);

// The character at index, or a space when index (taken as unsigned) is not
// below the length.
char GetCharAt(const std::string& text, int index);
// The last two characters; a shorter text is returned whole.
std::string GetLastTwoChars(const std::string& text);
