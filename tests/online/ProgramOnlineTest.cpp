// The program itself online: the test build of the program (the installed
// one's sources with the test family) runs offscreen in this test's own
// network, a simulated device answers from a peer namespace of the lab, and
// the test drives the program through its test control pipes.
#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "tests/netns/NetnsLab.h"
#include "tests/peer/SimulatedDevice.h"

namespace {

using namespace std::chrono_literals;
using Clock = std::chrono::steady_clock;

constexpr const char* kGoOnline = "command 32772";
constexpr const char* kExit = "command 57665";

class CProgram
{
public:
    explicit CProgram(const std::string& home)
    {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            throw std::runtime_error("no pipes");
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
            execl(QV_TEST_PROGRAM, QV_TEST_PROGRAM, static_cast<char*>(nullptr));
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
    }
    ~CProgram()
    {
        if (m_pid > 0 && !m_exited) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, nullptr, 0);
        }
        close(m_in);
        close(m_out);
    }

    // One answer line; empty when none came within 30 s.
    std::string Ask(const std::string& request)
    {
        const std::string line = request + "\n";
        if (write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
            return {};
        std::string answer;
        const auto end = Clock::now() + 30s;
        while (Clock::now() < end) {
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
    QImage Grab(const std::string& pane, const std::string& path)
    {
        return Ask("grab " + pane + " " + path) == "ok" ? QImage(QString::fromStdString(path)) : QImage();
    }
    // Asks for the state every 100 ms until the condition holds, 15 s at most.
    bool WaitFor(const std::function<bool(const QJsonObject&)>& condition)
    {
        for (int round = 0; round < 150; ++round) {
            if (condition(State()))
                return true;
            std::this_thread::sleep_for(100ms);
        }
        return false;
    }
    int WaitForExit()
    {
        for (int round = 0; round < 1500; ++round) {
            int status = 0;
            if (waitpid(m_pid, &status, WNOHANG) == m_pid) {
                m_exited = true;
                return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
            }
            std::this_thread::sleep_for(20ms);
        }
        return -1;
    }

private:
    pid_t m_pid = -1;
    int m_in = -1;
    int m_out = -1;
    bool m_exited = false;
};

// The one device of "Main Rack", as the state lists it; null without.
QJsonObject MainRackDevice(const QJsonObject& state)
{
    const QJsonArray racks = state[QStringLiteral("sidebar")].toArray();
    if (racks.isEmpty() || racks[0].toObject()[QStringLiteral("rack")].toString() != QLatin1String("Main Rack"))
        return {};
    const QJsonArray devices = racks[0].toObject()[QStringLiteral("devices")].toArray();
    return devices.size() == 1 ? devices[0].toObject() : QJsonObject();
}

// Pixels of the area that are mostly of that channel (0 red, 1 green).
int Lit(const QImage& image, const QRect& area, int channel)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            const int main = channel == 0 ? c.red() : c.green();
            const int other = channel == 0 ? std::max(c.green(), c.blue()) : std::max(c.red(), c.blue());
            count += main > other + 80;
        }
    }
    return count;
}

// The sidebar's first tile sits under the rack's 20-px title bar; its lamp
// is 14 px square at x 8, centred in the 40-px tile (96 DPI offscreen).
const QRect kLamp(8, 33, 14, 14);

// The online button as the toolbar lays it out for that strip width.
QRect OnlineButton(int width)
{
    const int x = std::max(width / 2 - 25, 542 + 20);
    return QRect(x, 10, 50, 30);
}

TEST(ProgramOnlineTest, GoOnlineShowsTheFoundDeviceLitInMainRackAndOfflineUnlit)
{
    if (!CNetnsLab::UnavailableReason().empty())
        GTEST_SKIP() << CNetnsLab::UnavailableReason();
    CNetnsLab lab;
    const int peer = lab.AddPeer();
    SSimulatedDeviceConfig config;
    config.address = lab.PeerAddress(peer);
    config.modelCode = 301;
    std::unique_ptr<CSimulatedDevice> device;
    lab.RunInPeer(peer, [&] {
        device = std::make_unique<CSimulatedDevice>(config);
        std::string error;
        if (!device->Start(&error))
            throw std::runtime_error(error);
    });

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string folder = home.path().toStdString();
    CProgram program(folder);
    const QJsonObject start = program.State();
    ASSERT_EQ(start[QStringLiteral("left")].toString(), "Sidebar View");
    EXPECT_EQ(start[QStringLiteral("right")].toString(), "System Monitor");
    EXPECT_EQ(start[QStringLiteral("toolbar")].toString(), "Toolbar View");
    const QImage offlineBar = program.Grab("toolbar", folder + "/bar0.png");
    ASSERT_FALSE(offlineBar.isNull());
    EXPECT_EQ(Lit(offlineBar, OnlineButton(offlineBar.width()), 1), 0);

    // An empty system goes online without asking, fetching what it finds.
    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    ASSERT_TRUE(program.WaitFor([](const QJsonObject& state) {
        return state[QStringLiteral("online")].toBool() &&
               MainRackDevice(state)[QStringLiteral("connected")].toBool();
    })) << program.Ask("state");
    QImage left = program.Grab("left", folder + "/left1.png");
    ASSERT_FALSE(left.isNull());
    EXPECT_GT(Lit(left, kLamp, 1), 20) << "green lamp";
    EXPECT_EQ(Lit(left, kLamp, 0), 0);
    const QImage onlineBar = program.Grab("toolbar", folder + "/bar1.png");
    EXPECT_GT(Lit(onlineBar, OnlineButton(onlineBar.width()), 1), 20) << "online face";

    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    ASSERT_TRUE(program.WaitFor([](const QJsonObject& state) {
        return !state[QStringLiteral("online")].toBool() && !MainRackDevice(state).isEmpty() &&
               !MainRackDevice(state)[QStringLiteral("connected")].toBool();
    })) << program.Ask("state");
    left = program.Grab("left", folder + "/left2.png");
    EXPECT_GT(Lit(left, kLamp, 0), 20) << "red lamp";
    EXPECT_EQ(Lit(left, kLamp, 1), 0);

    ASSERT_EQ(program.Ask(kExit), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
}

} // namespace
