/*
 * Reads the /proc/self/exe link, which Linux points at the running program, and takes the folder
 * from it; a failed read gives an empty string, not an exception.
 */
#include "platform/ExecutablePath.h"

#include <filesystem>
#include <system_error>

namespace platform {

std::string GetExecutablePath()
{
    std::error_code error;
    const std::filesystem::path path = std::filesystem::read_symlink("/proc/self/exe", error);
    return error ? std::string() : path.string();
}

std::string GetExecutableFolder()
{
    const std::string path = GetExecutablePath();
    if (path.empty())
        return {};
    return std::filesystem::path(path).parent_path().string();
}

} // namespace platform
