#pragma once
// The wide string of the window and file-dialog boundary. Inside the program
// text is UTF-8 in std::string; this type appears only where text leaves it.
#include <string>

using CString = std::wstring;
