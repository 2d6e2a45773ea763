// The installed program itself online: QuorvaleControl runs offscreen in this
// test's own network, a simulated Selva answers from a peer namespace of the
// lab, and the test drives the program through its test control pipes.
#include <chrono>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include "tests/netns/NetnsLab.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/support/ProgramUnderTest.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kGoOnline = "command 32772";
constexpr const char* kExit = "command 57665";
// Selva commands: the information record (or, with index -1, a channel's
// dump), the preset directory, and a pushed settings block.
constexpr int32_t kInformation = 104;
constexpr int32_t kDirectory = 118;
constexpr int32_t kSettingsBlock = 126;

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

// The sidebar's first tile spans the pane under the rack's 20-px title bar
// and is 40 px high (96 DPI offscreen). The Selva header puts its 10-px lamp
// 10 px in from the right and from the bottom, and the model label in teal
// under the name, right of the brand image.
QRect SelvaTile(const QImage& left)
{
    return QRect(0, 20, left.width(), 40);
}
QRect SelvaLamp(const QImage& left)
{
    const QRect tile = SelvaTile(left);
    return QRect(tile.right() + 1 - 20, tile.bottom() + 1 - 15, 10, 10);
}
QRect SelvaLabel(const QImage& left)
{
    const QRect tile = SelvaTile(left);
    return QRect(tile.width() / 3, tile.top() + 20, tile.width() / 3, 20);
}
int Teal(const QImage& image, const QRect& area)
{
    int count = 0;
    for (int y = area.top(); y <= area.bottom() && y < image.height(); ++y) {
        for (int x = area.left(); x <= area.right() && x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            count += c.blue() > c.red() + 60 && c.green() > c.red() + 40;
        }
    }
    return count;
}

// The header's grey gradient of models 301 and 311, (50, 50, 50) at its edges
// and (70, 70, 70) in the middle, under the sidebar's highlight of the
// selected device (white at alpha 0x50).
bool HasSelvaBackground(const QImage& left)
{
    const QRect tile = SelvaTile(left);
    auto seen = [](int level) { return level + (255 - level) * 0x50 / 255; };
    auto grey = [](const QColor& c, int level) {
        return std::abs(c.red() - level) <= 4 && std::abs(c.green() - level) <= 4 && std::abs(c.blue() - level) <= 4;
    };
    const int x = tile.width() - 40;
    return grey(left.pixelColor(x, tile.top() + 20), seen(70)) && grey(left.pixelColor(x, tile.top() + 1), seen(50));
}

// The online button as the toolbar lays it out for that strip width.
QRect OnlineButton(int width)
{
    const int x = std::max(width / 2 - 25, 542 + 20);
    return QRect(x, 10, 50, 30);
}

// A simulated Selva of the default configuration, answering in a peer
// namespace of its own.
std::unique_ptr<CSimulatedSelva> StartSelva(CNetnsLab& lab)
{
    const int peer = lab.AddPeer();
    SSimulatedDeviceConfig config = CSimulatedSelva::DefaultConfig();
    config.address = lab.PeerAddress(peer);
    std::unique_ptr<CSimulatedSelva> selva;
    lab.RunInPeer(peer, [&] {
        selva = std::make_unique<CSimulatedSelva>(config);
        std::string error;
        if (!selva->Start(&error))
            throw std::runtime_error(error);
    });
    return selva;
}

TEST(ProgramOnlineTest, GoOnlineFindsAndPullsTheSelvaShownLitInMainRackAndOfflineUnlit)
{
    if (!CNetnsLab::UnavailableReason().empty())
        GTEST_SKIP() << CNetnsLab::UnavailableReason();
    CNetnsLab lab;
    const std::unique_ptr<CSimulatedSelva> selva = StartSelva(lab);
    // Discovery's reply carries no name: this one comes with the pull.
    selva->EditModel([](SelvaPeer::CModel& model) { model.deviceName = "Balcony Fill"; });

    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const std::string folder = home.path().toStdString();
    CProgramUnderTest program(QV_PROGRAM, folder);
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
        const QJsonObject device = MainRackDevice(state);
        return state[QStringLiteral("online")].toBool() && device[QStringLiteral("connected")].toBool() &&
               device[QStringLiteral("name")].toString() == QLatin1String("Balcony Fill");
    })) << program.Ask("state");
    EXPECT_EQ(program.State()[QStringLiteral("devices")].toInt(), 1);
    // Pulled, not pushed: the preset directory and the twelve channels'
    // dumps were asked for, and no settings block came.
    ASSERT_TRUE(selva->WaitForFrames(kDirectory, 1, 5s));
    const auto askedDumps = [&] {
        std::set<int32_t> channels;
        for (const auto& received : selva->Received())
            if (received.frame.GetCommand() == kInformation && received.frame.GetIndex() == -1)
                channels.insert(received.frame.GetTarget());
        return channels.size();
    };
    for (int round = 0; round < 50 && askedDumps() < 12; ++round)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(askedDumps(), 12u);
    for (const auto& received : selva->Received())
        EXPECT_NE(received.frame.GetCommand(), kSettingsBlock);
    QImage left = program.Grab("left", folder + "/left1.png");
    ASSERT_FALSE(left.isNull());
    EXPECT_TRUE(HasSelvaBackground(left));
    EXPECT_GT(Lit(left, SelvaLamp(left), 1), 10) << "green lamp";
    EXPECT_EQ(Lit(left, SelvaLamp(left), 0), 0);
    EXPECT_GT(Teal(left, SelvaLabel(left)), 10) << "model label";
    const QImage onlineBar = program.Grab("toolbar", folder + "/bar1.png");
    EXPECT_GT(Lit(onlineBar, OnlineButton(onlineBar.width()), 1), 20) << "online face";

    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    ASSERT_TRUE(program.WaitFor([](const QJsonObject& state) {
        return !state[QStringLiteral("online")].toBool() && !MainRackDevice(state).isEmpty() &&
               !MainRackDevice(state)[QStringLiteral("connected")].toBool();
    })) << program.Ask("state");
    left = program.Grab("left", folder + "/left2.png");
    EXPECT_TRUE(HasSelvaBackground(left));
    EXPECT_GT(Lit(left, SelvaLamp(left), 0), 10) << "red lamp";
    EXPECT_EQ(Lit(left, SelvaLamp(left), 1), 0);

    ASSERT_EQ(program.Ask(kExit), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
}

TEST(ProgramOnlineTest, AControlPanelAndTheMatchDialogCloseWithTheMainWindowAndTheProgramEnds)
{
    if (!CNetnsLab::UnavailableReason().empty())
        GTEST_SKIP() << CNetnsLab::UnavailableReason();
    CNetnsLab lab;
    const std::unique_ptr<CSimulatedSelva> selva = StartSelva(lab);
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    CProgramUnderTest program(QV_PROGRAM, home.path().toStdString());
    auto windows = [](const QJsonObject& state) { return state[QStringLiteral("windows")].toArray(); };
    const qsizetype shown = windows(program.State()).size();

    // An offline device of the simulator's model, its panel open.
    ASSERT_EQ(program.Ask("command " + std::to_string(33000 + CSimulatedSelva::DefaultConfig().modelCode)), "ok");
    ASSERT_EQ(program.Ask("panel 0"), "ok");
    ASSERT_TRUE(program.WaitFor([&](const QJsonObject& state) { return windows(state).size() == shown + 1; }));
    // Sending this system's settings offers the device found to the offline one.
    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    for (int round = 0; round < 100 && program.Ask("press 1024") != "ok"; ++round)
        std::this_thread::sleep_for(50ms);
    ASSERT_EQ(program.Ask("press 1"), "ok");
    ASSERT_TRUE(program.WaitFor([&](const QJsonObject& state) {
        return windows(state).contains(QStringLiteral("Match Offline/Online Devices"));
    })) << program.Ask("state");

    ASSERT_EQ(program.Ask(kExit), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
}

} // namespace
