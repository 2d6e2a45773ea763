/*
 * Lists where a module may lie, then loads the first candidate that opens and has the wanted entry
 * point. A candidate that fails is passed over for the next.
 */
#include "platform/ProgramModules.h"

#include <dlfcn.h>
#include <filesystem>
#include <system_error>

namespace platform {

std::vector<std::string> ProgramModulePaths(const std::string& executableFolder, const std::string& fromBindir,
                                            const std::string& buildPath)
{
    std::vector<std::string> paths;
    if (executableFolder.empty())
        return paths;
    paths.push_back((std::filesystem::path(executableFolder) / fromBindir).string());
    // An installed program never loads code out of a build folder.
    std::error_code unresolved;
    const std::filesystem::path build = std::filesystem::weakly_canonical(QV_BUILD_TREE, unresolved);
    // With a build tree of /b, a program in /b/bin gives "bin" and counts as inside, while one in
    // /usr/bin gives "../usr/bin" and does not.
    const std::filesystem::path inBuild =
        std::filesystem::path(executableFolder).lexically_normal().lexically_relative(build);
    if (!inBuild.empty() && *inBuild.begin() != "..")
        paths.push_back(buildPath);
    return paths;
}

void* OpenProgramModule(const std::vector<std::string>& paths, const char* entry, const std::string& what,
                        std::string& error)
{
    // Stands if no path exists; otherwise the last failure replaces it. Success does not clear it,
    // so only the returned pointer tells.
    error = what + " was not found";
    for (const std::string& path : paths) {
        std::error_code missing;
        if (!std::filesystem::exists(path, missing))
            continue;
        // RTLD_NOW makes unresolved functions fail here, not at their first call.
        void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!handle) {
            const char* why = dlerror();
            error = why ? why : what + " could not be loaded";
            continue;
        }
        if (void* found = dlsym(handle, entry))
            return found;
        error = what + " has no entry point";
        dlclose(handle);
    }
    return nullptr;
}

} // namespace platform
