/*
 * Checks where the program looks for its loadable modules and how it opens one. An installed
 * program gets a single candidate path in its own folder, while one run from the build gets a
 * second, the module built with it. Opening tries the candidates in order, and when none serves it
 * leaves a reason in the error string.
 */
#include "platform/ProgramModules.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "platform/ExecutablePath.h"
#include "platform/LibUsbBridgeBackend.h"
#include "platform/UpdateChecker.h"
#include "platform/UsbBridge.h"
#include "tests/support/ByteHelpers.h"

TEST(ProgramModules, AnInstalledProgramLooksOnlyBesideItself)
{
    for (const auto modulePaths : {platform::UpdateCheckModulePaths, platform::UsbBridgeModulePaths}) {
        for (const char* installed : {"/usr/local/bin", "/opt/q/bin"}) {
            const auto paths = modulePaths(installed);
            ASSERT_EQ(paths.size(), 1u) << installed;
            EXPECT_EQ(paths[0].rfind(std::string(installed) + "/", 0), 0u) << paths[0];
        }
        // With no known folder there is nothing to look beside, so there are no candidates at all.
        EXPECT_TRUE(modulePaths("").empty());

        // This test runs from the build, which may use the module it built.
        const auto fromBuild = modulePaths(platform::GetExecutableFolder());
        ASSERT_EQ(fromBuild.size(), 2u);
        EXPECT_TRUE(std::filesystem::exists(fromBuild[1])) << fromBuild[1];
    }
}

TEST(ProgramModules, OpensTheFirstThatLoadsAndTellsWhyNoneDid)
{
    CTempDir folder;
    const std::string notCode = (folder.Path() / "module.so").string();
    // The temporary stream closes at the end of this statement, so the text is on disk before
    // anything tries to load the file.
    std::ofstream(notCode) << "not a library";
    const std::string missing = (folder.Path() / "missing.so").string();
    // The last candidate for the build folder is the built module, a real library for the cases
    // that need one.
    const std::string usb = platform::UsbBridgeModulePaths(platform::GetExecutableFolder()).back();

    struct SCase {
        std::vector<std::string> paths;
        const char* entry;
        bool opens;
        std::string error; // empty: the loader's own words
    };
    // A missing file, a file that does not load and a library without the entry each give a
    // different error. The last case puts two bad paths ahead of the good one, to show that they
    // do not stop the search.
    const SCase cases[] = {
        {{}, kLibUsbBridgeBackendName, false, "the bridge module was not found"},
        {{missing}, kLibUsbBridgeBackendName, false, "the bridge module was not found"},
        {{notCode}, kLibUsbBridgeBackendName, false, ""},
        {{usb}, "NoSuchEntry", false, "the bridge module has no entry point"},
        {{missing, notCode, usb}, kLibUsbBridgeBackendName, true, ""},
    };
    for (const SCase& c : cases) {
        std::string error;
        void* entry = platform::OpenProgramModule(c.paths, c.entry, "the bridge module", error);
        EXPECT_EQ(entry != nullptr, c.opens) << c.paths.size() << " " << c.entry;
        if (c.opens)
            continue;
        if (c.error.empty()) {
            // The loader's wording is not fixed, so only the name of the file it rejected is
            // looked for.
            EXPECT_NE(error.find("module.so"), std::string::npos) << error;
        } else {
            EXPECT_EQ(error, c.error);
        }
    }
}
