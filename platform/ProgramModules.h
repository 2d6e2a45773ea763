#pragma once
// The program's own modules: code that links a library the start does not
// need (the network for the update check, libusb for the bridge), loaded
// when it is first needed instead of with the program.
#include <string>
#include <vector>

namespace platform {

// Where a program run from this folder looks for a module, in turn: at
// fromBindir, relative to the program's folder, beside an installed
// program; then, only for a program run from the build itself, where the
// build made it (buildPath).
std::vector<std::string> ProgramModulePaths(const std::string& executableFolder, const std::string& fromBindir,
                                            const std::string& buildPath);

// Opens the first of the paths that exists and returns its entry point; the
// module stays loaded for the rest of the run. Null when none opens or has
// the entry, with why in error, which names the module as what.
void* OpenProgramModule(const std::vector<std::string>& paths, const char* entry, const std::string& what,
                        std::string& error);

} // namespace platform
