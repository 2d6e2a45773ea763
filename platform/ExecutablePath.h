#pragma once
#include <string>

namespace platform {

// The running executable's full path in the file system's own bytes (UTF-8 on
// every system we ship for), or empty when the kernel does not tell.
std::string GetExecutablePath();
// The folder that holds the executable, without a trailing separator; empty
// when the path is unknown.
std::string GetExecutableFolder();

} // namespace platform
