#pragma once
#include <string>

namespace platform {

// UTF-8 to the wide characters of the window and font boundary; malformed
// sequences become replacement characters.
std::wstring WideFromUtf8(const std::string& text);

} // namespace platform
