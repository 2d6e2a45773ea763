// The real executable, offscreen, driven through its test control pipes.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "core/codec/TextHelpers.h"
#include "core/system/Core.h"
#include "core/system/Rack.h"
#include "devices/selva/SelvaFamily.h"

namespace fs = std::filesystem;

namespace {

class CRunningProgram
{
public:
    CRunningProgram(const std::string& home, const std::string& file)
    {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(toChild[0], 3);
            dup2(fromChild[1], 4);
            for (int fd = 5; fd < 256; ++fd)
                close(fd);
            setenv("QT_QPA_PLATFORM", "offscreen", 1);
            setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
            setenv("XDG_CONFIG_HOME", (home + "/config").c_str(), 1);
            setenv("QV_TEST_CONTROL", "3:4", 1);
            execl(QV_EXECUTABLE, QV_EXECUTABLE, file.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
    }
    ~CRunningProgram()
    {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        if (m_in >= 0)
            close(m_in);
        if (m_out >= 0)
            close(m_out);
    }

    // One answer line; empty when the program said nothing within the time.
    std::string Ask(const std::string& request)
    {
        const std::string line = request + "\n";
        if (write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return {};
        std::string answer;
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            pollfd ready{m_out, POLLIN, 0};
            if (poll(&ready, 1, 100) <= 0)
                continue;
            char c;
            if (read(m_out, &c, 1) != 1)
                break;
            if (c == '\n')
                return answer;
            answer += c;
        }
        return answer;
    }
    QJsonObject State() { return QJsonDocument::fromJson(QByteArray::fromStdString(Ask("state"))).object(); }

    // The exit code, or -1 when it did not end in time or ended by a signal.
    int WaitForExit()
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (std::chrono::steady_clock::now() < end) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    bool m_exited = false;
};

std::string ReadAll(const fs::path& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

QStringList Strings(const QJsonValue& value)
{
    QStringList list;
    for (const QJsonValue& item : value.toArray())
        list << item.toString();
    return list;
}

class SmokeTest : public ::testing::Test
{
protected:
    std::string Home() const { return m_home.path().toStdString(); }
    fs::path LogPath() const { return fs::path(Home()) / "data/Quorvale/Quorvale/Logfile.txt"; }

    QTemporaryDir m_home;
};

} // namespace

TEST_F(SmokeTest, OpensTheFileOnItsCommandLineAndExitsCleanly)
{
    const std::string file = Home() + "/Two Racks.qsy";
    {
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(Home() + "/writer");
        CCore writer(GetFamilyRegistry(), std::move(environment));
        auto rack = std::make_unique<CRack>(&writer);
        rack->SetName("Stage");
        writer.AppendRack(std::move(rack));
        ASSERT_TRUE(writer.SaveSystemFile(Utf8ToCString(file)));
    }
    CRunningProgram program(Home(), file);
    const QJsonObject state = program.State();
    EXPECT_EQ(state["title"].toString().toStdString(), "Quorvale Control - Two Racks.qsy");
    EXPECT_EQ(Strings(state["racks"]), (QStringList{"Main Rack", "Stage"}));
    EXPECT_FALSE(state["modified"].toBool());
    EXPECT_TRUE(state["boxes"].toArray().isEmpty());
    EXPECT_NE(ReadAll(LogPath()).find("Tervin Started"), std::string::npos);

    const std::string picture = Home() + "/right.png";
    EXPECT_EQ(program.Ask("grab right " + picture), "ok");
    EXPECT_GT(fs::file_size(picture), 0u);
    EXPECT_EQ(program.Ask("command 57616"), "refused"); // no recent file yet

    // The About box opens and its OK button closes it.
    auto windows = [&program] { return Strings(program.State()["windows"]); };
    EXPECT_EQ(program.Ask("command 57664"), "ok");
    for (int i = 0; i < 100 && !windows().contains("About Quorvale Control"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_TRUE(windows().contains("About Quorvale Control"));
    EXPECT_EQ(program.Ask("press 1"), "ok");
    for (int i = 0; i < 100 && windows().contains("About Quorvale Control"); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(windows().contains("About Quorvale Control"));
    EXPECT_EQ(program.Ask("press 1"), "missing");

    EXPECT_EQ(program.Ask("command 57665"), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
    EXPECT_NE(ReadAll(LogPath()).find("Tervin Closed"), std::string::npos);
}

TEST_F(SmokeTest, ADamagedFileIsReportedAndTheSystemIsUntitled)
{
    const std::string file = Home() + "/Broken.qsy";
    // The archive and file versions, then the file cut short.
    std::ofstream(file, std::ios::binary).write("\x01\0\0\0\x04\0\0\0\x01\0", 10);
    CRunningProgram program(Home(), file);
    const QJsonObject state = program.State();
    EXPECT_EQ(state["title"].toString().toStdString(), "Quorvale Control - Untitled");
    EXPECT_EQ(Strings(state["boxes"]).join('|').toStdString(), "Error opening file, aborting");
    EXPECT_EQ(program.Ask("command 57665"), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST_F(SmokeTest, TheProgramKnowsTheSelvaFamily)
{
    const std::string file = Home() + "/Processors.qsy";
    {
        CFamilyRegistry registry;
        RegisterSelvaFamily(registry);
        CCoreEnvironment environment;
        environment.dataFolderBase = Utf8ToCString(Home() + "/writer");
        CCore writer(registry, std::move(environment));
        for (int32_t model : {301, 305})
            writer.AddDevice(writer.CreateDevice(model, 0, ""), 0, false);
        ASSERT_EQ(writer.GetDevices().size(), 2u);
        ASSERT_TRUE(writer.SaveSystemFile(Utf8ToCString(file)));
    }
    CRunningProgram program(Home(), file);
    const QJsonObject state = program.State();
    EXPECT_EQ(state["devices"].toInt(), 2);
    EXPECT_TRUE(state["boxes"].toArray().isEmpty());
    EXPECT_EQ(program.Ask("command 57665"), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
}
