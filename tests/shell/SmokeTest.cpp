// The real executable, offscreen, driven through its test control pipes.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/Rack.h"
#include "devices/selva/SelvaFamily.h"
#include "tests/support/ProgramUnderTest.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a search for a log line then fails in the
// test that asked for it.
std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A value that is missing or not an array gives an empty list, as QJsonValue::toArray does.
QStringList Strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

// Each test gets a temporary home of its own, which holds the system files, the program's data and
// its log, and is removed with the fixture.
class SmokeTest : public ::testing::Test
{
protected:
    std::string Home() const { return m_home.path().toStdString(); }
    // A system file of two Selva processors, written by a core of its own.
    std::string WriteSelvaSystem() const
    {
        const std::string file = Home() + "/Processors.qsy";
        // Declared before the core that is built on it, so that it is destroyed after that core.
        CFamilyRegistry registry;
        RegisterSelvaFamily(registry);
        CCoreEnvironment environment;
        // The writing core keeps its data in a folder apart from the one where the started
        // program's log is looked for.
        environment.dataFolderBase = Utf8ToCString(Home() + "/writer");
        CCore writer(registry, std::move(environment));
        for (int32_t model : {301, 305})
            writer.AddDevice(writer.CreateDevice(model, 0, ""), 0, false);
        // EXPECT is used because a fatal ASSERT cannot stand in a function that returns a value.
        EXPECT_EQ(writer.GetDevices().size(), 2u);
        EXPECT_TRUE(writer.SaveSystemFile(Utf8ToCString(file)));
        return file;
    }
    fs::path LogPath() const { return fs::path(Home()) / "data/Quorvale/QuorvaleControl/Logfile.txt"; }

    QTemporaryDir m_home;
};

} // namespace

TEST_F(SmokeTest, OpensTheFileOnItsCommandLineAndExitsCleanly)
{
    // The name has a space in it, so the path must reach the program as one argument and show up
    // whole in the title.
    const std::string file = Home() + "/Two Racks.qsy";
    {
        // The block ends the writing core before the program starts to read its file.
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(Home() + "/writer");
        CCore writer(GetFamilyRegistry(), std::move(environment));
        auto rack = std::make_unique<CRack>(&writer);
        rack->SetName("Stage");
        writer.AppendRack(std::move(rack));
        ASSERT_TRUE(writer.SaveSystemFile(Utf8ToCString(file)));
    }
    CProgramUnderTest program(QV_EXECUTABLE, Home(), {file});
    const QJsonObject state = program.State();
    EXPECT_EQ(state["title"].toString().toStdString(), "Quorvale Control - Two Racks.qsy");
    // Only "Stage" was appended; "Main Rack" is there without being added, and stays first.
    EXPECT_EQ(Strings(state["racks"]), (QStringList{"Main Rack", "Stage"}));
    EXPECT_FALSE(state["modified"].toBool());
    EXPECT_TRUE(state["boxes"].toArray().isEmpty());
    EXPECT_NE(ReadAll(LogPath()).find("Tervin Started"), std::string::npos);

    const std::string picture = Home() + "/right.png";
    // The program writes the picture to the given path itself; the size check only shows that
    // something was saved.
    EXPECT_EQ(program.Ask("grab right " + picture), "ok");
    EXPECT_GT(fs::file_size(picture), 0u);
    EXPECT_EQ(program.Ask("command 57616"), "refused"); // no recent file yet

    // The About box opens and its OK button closes it.
    auto windows = [&program] { return Strings(program.State()["windows"]); };
    // The answer does not mean that the box is already up, so the window list is polled, up to 100
    // times at 20 ms, about two seconds. The loop stops as soon as the title appears, and the
    // check after it decides.
    EXPECT_EQ(program.Ask("command 57664"), "ok");
    for (int i = 0; i < 100 && !windows().contains("About Quorvale Control"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(windows().contains("About Quorvale Control"));
    EXPECT_EQ(program.Ask("press 1"), "ok");
    // Closing is awaited in the same way, until the title has left the list.
    for (int i = 0; i < 100 && windows().contains("About Quorvale Control"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(windows().contains("About Quorvale Control"));
    // With the box gone there is no button left to press, which the program answers with "missing"
    // rather than an error of the pipe.
    EXPECT_EQ(program.Ask("press 1"), "missing");

    EXPECT_EQ(program.Ask("command 57665"), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
    // Read after the exit, because the closing line is written while the program shuts down.
    EXPECT_NE(ReadAll(LogPath()).find("Tervin Closed"), std::string::npos);
}

// Starts the program once for each bad file and expects one message box, an untitled system and a
// normal exit.
TEST_F(SmokeTest, ADamagedOrMissingFileIsReportedWithItsPathAndTheSystemIsUntitled)
{
    const std::string damaged = Home() + "/Broken.qsy";
    // The archive and file versions, then the file cut short.
    std::ofstream(damaged, std::ios::binary).write("\x01\0\0\0\x04\0\0\0\x01\0", 10);
    const std::string missing = Home() + "/No Such System.qsy";
    const std::pair<std::string, std::string> cases[] = {
        {damaged, "Error opening file, aborting\n" + damaged},
        {missing, "The file does not exist\n" + missing},
    };
    for (const auto& [file, box] : cases) {
        SCOPED_TRACE(file);
        CProgramUnderTest program(QV_EXECUTABLE, Home(), {file});
        const QJsonObject state = program.State();
        EXPECT_EQ(state["title"].toString().toStdString(), "Quorvale Control - Untitled");
        // Joining with a bar makes a second box visible: the text would then no longer equal the
        // one expected message.
        EXPECT_EQ(Strings(state["boxes"]).join('|').toStdString(), box);
        EXPECT_EQ(program.Ask("command 57665"), "ok");
        EXPECT_EQ(program.WaitForExit(), 0);
    }
}

TEST_F(SmokeTest, HelpAndVersionAnswerWithoutADisplayAndAnUnknownOptionIsAUsageError)
{
    struct SCase {
        const char* arguments;
        int status;
        const char* stream; // what is kept: stdout, or stderr
        std::string starts;
    };
    const std::string version = std::string("QuorvaleControl ") + QV_PROJECT_VERSION + "\n";
    // In the last case the order of the redirections matters: stderr is first sent to the pipe,
    // and only then is stdout dropped. The other way round both would be lost.
    const SCase cases[] = {
        {"--help", 0, "2>/dev/null", "Usage: QuorvaleControl [FILE.qsy]\n"},
        {"--version", 0, "2>/dev/null", version},
        {"--bogus", 2, "2>&1 >/dev/null", "QuorvaleControl: unknown option '--bogus'\nUsage: "},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.arguments);
        // Unsetting the display variables shows that these options are answered before any window
        // system is needed. The quotes keep a path with spaces in one piece.
        const std::string command = std::string("env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '") +
                                    QV_EXECUTABLE + "' " + c.arguments + " " + c.stream;
        FILE* pipe = popen(command.c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string output;
        char buffer[256];
        // Reads to the end before pclose, so that the program can write all its output without the
        // pipe closing on it.
        for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            output.append(buffer, n);
        const int status = pclose(pipe);
        ASSERT_TRUE(WIFEXITED(status));
        EXPECT_EQ(WEXITSTATUS(status), c.status);
        // Only the beginning is compared, as the usage text goes on after it.
        EXPECT_TRUE(output.starts_with(c.starts)) << output;
    }
}

// The file is written with a registry filled by the test, so loading both devices shows that the
// executable registers the family on its own.
TEST_F(SmokeTest, TheProgramKnowsTheSelvaFamily)
{
    CProgramUnderTest program(QV_EXECUTABLE, Home(), {WriteSelvaSystem()});
    const QJsonObject state = program.State();
    EXPECT_EQ(state["devices"].toInt(), 2);
    EXPECT_TRUE(state["boxes"].toArray().isEmpty());
    EXPECT_EQ(program.Ask("command 57665"), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(SmokeTest, AnOpenControlPanelClosesWithTheMainWindowAndTheProgramEnds)
{
    CProgramUnderTest program(QV_EXECUTABLE, Home(), {WriteSelvaSystem()});
    // The windows already open are counted first, so the test does not depend on how many there
    // are or on the panel's title.
    const qsizetype shown = Strings(program.State()["windows"]).size();
    // Panels are numbered from zero: with two devices 1 is the last, and 2 has nothing to open.
    EXPECT_EQ(program.Ask("panel 2"), "missing");
    ASSERT_EQ(program.Ask("panel 1"), "ok");
    // Opening is waited for, so that the exit command below really meets an open panel.
    ASSERT_TRUE(program.WaitFor(
        [shown](const QJsonObject& state) { return Strings(state["windows"]).size() == shown + 1; }));
    EXPECT_EQ(program.Ask("command 57665"), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_NE(ReadAll(LogPath()).find("Tervin Closed"), std::string::npos);
}
