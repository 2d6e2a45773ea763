/*
 * Turns the program's arguments into one action in a single pass, where the first argument that
 * asks for help, asks for the version or is wrong decides the result at once, and otherwise the
 * optional file is returned to run with.
 */
#include "shell/CommandLine.h"

SCommandLine ParseCommandLine(const std::vector<std::string>& arguments)
{
    SCommandLine line;
    bool options = true;
    for (const std::string& argument : arguments) {
        // Only the first "--" is swallowed; a second one is taken as a file name.
        if (options && argument == "--") {
            options = false;
        } else if (options && (argument == "--help" || argument == "-h")) {
            return {SCommandLine::EAction::Help, {}, {}};
        } else if (options && argument == "--version") {
            return {SCommandLine::EAction::Version, {}, {}};
        } else if (options && argument.size() > 1 && argument[0] == '-') {
            // The size test lets a lone "-" through as a file name.
            return {SCommandLine::EAction::Error, {}, "unknown option '" + argument + "'"};
        } else if (argument.empty()) {
            return {SCommandLine::EAction::Error, {}, "an empty file name"};
        } else if (!line.file.empty()) {
            return {SCommandLine::EAction::Error, {}, "more than one file: '" + line.file + "', '" + argument + "'"};
        } else {
            line.file = argument;
        }
    }
    return line;
}

std::string CommandLineUsage()
{
    return "Usage: QuorvaleControl [FILE.qsy]\n"
           "Opens the system file FILE.qsy, or starts with an untitled system.\n"
           "\n"
           "  -h, --help  show this help and exit\n"
           "  --version   show the version and exit\n";
}
