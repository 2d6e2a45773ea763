#pragma once
// The program's command line: one optional system file, --help and
// --version.
#include <string>
#include <vector>

struct SCommandLine {
    enum class EAction { Run, Help, Version, Error };
    EAction action = EAction::Run;
    std::string file;  // Run: the system file to open, as given; may be empty
    std::string error; // Error: what was wrong, for the user
};

// The arguments after the program's name. "--" ends the options, so that a
// file whose name begins with '-' can be given.
SCommandLine ParseCommandLine(const std::vector<std::string>& arguments);
// A few lines, ending in a line feed.
std::string CommandLineUsage();
