// The install rules, run into a staging folder of the test's own.
#include <QCoreApplication>
#include <QMimeDatabase>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/ProgramNames.h"

namespace fs = std::filesystem;

namespace {

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool RunQuietly(const std::string& command) { return std::system((command + " >/dev/null 2>&1").c_str()) == 0; }

} // namespace

// The network, crypto and USB libraries cost the start nothing: only the
// update check's own module links the first, the second is loaded when a
// password is first derived, and only the bridge's module links libusb.
TEST(Install, TheProgramLinksNoNetworkCryptoOrUsbLibraryOfItsOwn)
{
    std::string needed;
    FILE* readelf = popen("readelf -d '" QV_EXECUTABLE "' 2>/dev/null", "r");
    ASSERT_NE(readelf, nullptr);
    char chunk[4096];
    for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, readelf)) > 0;)
        needed.append(chunk, got);
    ASSERT_EQ(pclose(readelf), 0);
    EXPECT_NE(needed.find("libQt6Widgets"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libQt6Network"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libcrypto"), std::string::npos) << needed;
    EXPECT_EQ(needed.find("libusb"), std::string::npos) << needed;
}

TEST(Install, StagedFilesValidateAndMapTheSystemFileType)
{
    QTemporaryDir staging;
    ASSERT_TRUE(staging.isValid());
    const std::string root = staging.path().toStdString();
    ASSERT_TRUE(RunQuietly("DESTDIR='" + root + "' '" QV_CMAKE_COMMAND "' --install '" QV_BUILD_DIR "'"));
    const fs::path share = fs::path(root + QV_INSTALL_PREFIX) / "share";

    const fs::path desktop = share / "applications/quorvale-control.desktop";
    ASSERT_TRUE(fs::exists(desktop));
    if (RunQuietly("command -v desktop-file-validate"))
        EXPECT_TRUE(RunQuietly("desktop-file-validate '" + desktop.string() + "'"));
    else
        ADD_FAILURE() << "desktop-file-validate is missing (desktop-file-utils)";
    const std::string entry = ReadAll(desktop);
    EXPECT_NE(entry.find("Exec=" QV_INSTALL_PREFIX "/bin/QuorvaleControl %f\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("MimeType=application/x-quorvale-system;"), std::string::npos);
    // The window class the program's windows carry is its application name.
    EXPECT_NE(entry.find("StartupWMClass=" + std::string(platform::kApplicationName) + "\n"), std::string::npos);

    EXPECT_TRUE(fs::exists(share / "icons/hicolor/256x256/apps/quorvale-control.png"));
    EXPECT_GT(fs::file_size(share / "quorvale-control/QuickStartGuide.pdf"), 1000u);
    EXPECT_EQ(ReadAll(share / "quorvale-control/QuickStartGuide.pdf").rfind("%PDF", 0), 0u);
    EXPECT_TRUE(fs::exists(share / "quorvale-control/Credits.txt"));
    EXPECT_TRUE(fs::exists(fs::path(root + QV_INSTALL_PREFIX) / "bin/QuorvaleControl"));
    // Where the installed program looks for its update check's network code.
    EXPECT_TRUE(fs::exists(fs::path(root + QV_INSTALL_PREFIX) / "bin" / QV_APPCAST_FETCH_FROM_BINDIR));
    // And for the code that reaches the bridges through libusb.
    EXPECT_TRUE(fs::exists(fs::path(root + QV_INSTALL_PREFIX) / "bin" / QV_USB_BRIDGE_MODULE_FROM_BINDIR));

    // A build configured without a rules folder installs none.
    if constexpr (sizeof(QV_UDEV_RULES_DIR) > 1) {
        const std::string rule = ReadAll(fs::path(root + QV_UDEV_RULES_DIR) / "70-quorvale-usb-bridge.rules");
        EXPECT_NE(rule.find(R"(ATTRS{idVendor}=="10c4", ATTRS{idProduct}=="87a0", TAG+="uaccess")"),
                  std::string::npos)
            << rule;
    }

    // The type as the desktop's MIME database reads it from the staged package.
    qputenv("XDG_DATA_DIRS", share.string().c_str());
    int argc = 1;
    char name[] = "install_test";
    char* argv[] = {name, nullptr};
    QCoreApplication app(argc, argv);
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("/nowhere/Hall.qsy"),
                                                           QMimeDatabase::MatchExtension);
    EXPECT_EQ(type.name().toStdString(), "application/x-quorvale-system");
}
