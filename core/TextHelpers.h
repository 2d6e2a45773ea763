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
