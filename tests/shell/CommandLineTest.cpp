// What the program's arguments ask for.
#include <gtest/gtest.h>

#include "shell/CommandLine.h"

namespace {

using EAction = SCommandLine::EAction;

// Runs ParseCommandLine over a table of argument lists and compares the action with the file name
// or error text that goes with it.
TEST(CommandLine, OneFileHelpVersionAndEverythingElseAnError)
{
    struct SCase {
        std::vector<std::string> arguments;
        EAction action;
        std::string fileOrError;
    };
    // The order of arguments matters: "--" ends the options, so "--help" after it is a file, while
    // "-h" counts even behind a file name. A lone "-" is a file name too, but an empty string is
    // an error.
    const SCase cases[] = {
        {{}, EAction::Run, ""},
        {{"Hall.qsy"}, EAction::Run, "Hall.qsy"},
        {{"--", "-odd.qsy"}, EAction::Run, "-odd.qsy"},
        {{"-"}, EAction::Run, "-"},
        {{"--help"}, EAction::Help, ""},
        {{"Hall.qsy", "-h"}, EAction::Help, ""},
        {{"--version"}, EAction::Version, ""},
        {{"--", "--help"}, EAction::Run, "--help"},
        {{"--bogus"}, EAction::Error, "unknown option '--bogus'"},
        {{"-platform", "offscreen"}, EAction::Error, "unknown option '-platform'"},
        {{"a.qsy", "b.qsy"}, EAction::Error, "more than one file: 'a.qsy', 'b.qsy'"},
        {{""}, EAction::Error, "an empty file name"},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.arguments));
        const SCommandLine line = ParseCommandLine(c.arguments);
        EXPECT_EQ(line.action, c.action);
        // One column holds both texts, since just one matters for each action: the error for
        // Error, otherwise the file, which stays empty for Help and Version.
        EXPECT_EQ(c.action == EAction::Error ? line.error : line.file, c.fileOrError);
    }
    EXPECT_TRUE(CommandLineUsage().starts_with("Usage: QuorvaleControl [FILE.qsy]\n"));
}

} // namespace
