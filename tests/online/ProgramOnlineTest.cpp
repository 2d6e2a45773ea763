// The installed program itself online: QuorvaleControl runs offscreen in this
// test's own network, a simulated Selva answers from a peer namespace of the
// lab, and the test drives the program through its test control pipes. A
// build of the program with the Loma family registered finds a simulated
// Loma beside it.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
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
#include "tests/online/LabPeer.h"
#include "tests/peer/SimulatedLoma.h"
#include "tests/peer/SimulatedMirta.h"
#include "tests/peer/SimulatedIvra.h"
#include "tests/peer/SimulatedKora.h"
#include "tests/peer/SimulatedPaxo.h"
#include "tests/peer/SimulatedQuenta.h"
#include "tests/peer/SimulatedSelva.h"
#include "tests/peer/SimulatedZepa.h"
#include "tests/support/ProgramUnderTest.h"

namespace {

using namespace std::chrono_literals;

constexpr const char* kGoOnline = "command 32772";
constexpr const char* kExit = "command 57665";
constexpr const char* kUndo = "command 57643";
constexpr const char* kFileNew = "command 57600";
constexpr const char* kAddModel301 = "command 33301";
// Selva commands: the information record (or, with index -1, a channel's
// dump), the preset directory, and a pushed settings block.
constexpr int32_t kInformation = 104;
constexpr int32_t kDirectory = 118;
constexpr int32_t kSettingsBlock = 126;
// A matrix processor's current settings block, asked by its number.
constexpr int32_t kCurrentBlock = 140;
// The device-level commands of a Selva panel's buttons, and its preset
// slots: the selected one at index 100, a slot's name at sub 0 and whether
// it is used at sub 1.
constexpr int kStore = 13;
constexpr int kRecall = 14;
constexpr int kDelete = 15;
constexpr int kPresetSlots = 18;
constexpr int kSelectedSlot = 100;
constexpr int kCurrentPresetName = 31;
constexpr int kLock = 32;
// The PIN dialog's line, and the match dialog's Send Settings.
constexpr const char* kPinLine = "1196";
constexpr const char* kSendSettings = "1183";
// The Go Online dialog's "send" choice.
constexpr const char* kSendSystem = "1024";

std::string ReadAll(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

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
// A first tile's grey face, `edge` at its top and `middle` half-way down.
bool HasGreyFace(const QImage& left, int edge, int middle)
{
    const QRect tile = SelvaTile(left);
    auto seen = [](int level) { return level + (255 - level) * 0x50 / 255; };
    auto grey = [](const QColor& c, int level) {
        return std::abs(c.red() - level) <= 4 && std::abs(c.green() - level) <= 4 && std::abs(c.blue() - level) <= 4;
    };
    const int x = tile.width() - 40;
    return grey(left.pixelColor(x, tile.top() + 20), seen(middle)) &&
           grey(left.pixelColor(x, tile.top() + 1), seen(edge));
}
bool HasSelvaBackground(const QImage& left)
{
    return HasGreyFace(left, 50, 70);
}

// The online button as the toolbar lays it out for that strip width.
QRect OnlineButton(int width)
{
    const int x = std::max(width / 2 - 25, 542 + 20);
    return QRect(x, 10, 50, 30);
}

// A simulated Selva named "Balcony Fill" in a peer of the lab, and the
// program with its data and settings in a folder of the test's own.
class ProgramOnlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CNetnsLab::UnavailableReason().empty())
            GTEST_SKIP() << CNetnsLab::UnavailableReason();
        ASSERT_TRUE(home.isValid());
        lab = std::make_unique<CNetnsLab>();
        const int peer = lab->AddPeer();
        SSimulatedDeviceConfig config = CSimulatedSelva::DefaultConfig();
        selva = StartSimulatedInPeer<CSimulatedSelva>(*lab, peer, config);
        // Discovery's reply carries no name: this one comes with the pull.
        // As out of the box, each channel is linked with itself alone (an
        // edit reaches the channels its own link mask names).
        selva->EditModel([](SelvaPeer::CModel& model) {
            model.deviceName = "Balcony Fill";
            for (int c = 0; c < 12; ++c)
                model.presets[0].header.linkMasks[c] = static_cast<uint8_t>(1u << (c < 4 ? c : c - 4));
        });
        program = std::make_unique<CProgramUnderTest>(QV_PROGRAM, Folder());
    }
    void TearDown() override
    {
        if (program) {
            EXPECT_EQ(program->Ask(kExit), "ok");
            EXPECT_EQ(program->WaitForExit(), 0);
        }
    }

    std::string Folder() const { return home.path().toStdString(); }

    // Online with the Selva's pull ended; its id in the program, 0 without.
    int GoOnlineAndPull()
    {
        if (program->Ask(kGoOnline) != "ok")
            return 0;
        const bool pulled = program->WaitFor([](const QJsonObject& state) {
            const QJsonObject device = MainRackDevice(state);
            return state[QStringLiteral("online")].toBool() && device[QStringLiteral("connected")].toBool() &&
                   !device[QStringLiteral("loading")].toBool() &&
                   device[QStringLiteral("name")].toString() == QLatin1String("Balcony Fill");
        });
        return pulled ? MainRackDevice(program->State())[QStringLiteral("id")].toInt() : 0;
    }

    // The Selva's model once the condition holds of it, 5 s at most.
    bool SelvaComesTo(const std::function<bool(const SelvaPeer::CModel&)>& condition) const
    {
        for (int round = 0; round < 100; ++round) {
            if (selva->WithModel(condition))
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }
    QJsonValue ValueAt(const std::string& address) const { return program->Value(address)[QStringLiteral("value")]; }
    // A value of the program once it reads `expected`, 5 s at most.
    bool ProgramComesTo(const std::string& address, const QJsonValue& expected) const
    {
        for (int round = 0; round < 100; ++round) {
            if (ValueAt(address) == expected)
                return true;
            std::this_thread::sleep_for(50ms);
        }
        return false;
    }

    QTemporaryDir home;
    std::unique_ptr<CNetnsLab> lab;
    std::unique_ptr<CSimulatedSelva> selva;
    std::unique_ptr<CProgramUnderTest> program;
};

// A value's address in the program: device, channel, object, parameter,
// index, sub.
std::string Address(int device, int channel, int object, int parameter, int index, int sub)
{
    return std::to_string(device) + " " + std::to_string(channel) + " " + std::to_string(object) + " " +
           std::to_string(parameter) + " " + std::to_string(index) + " " + std::to_string(sub);
}

std::string Button(int device, int command)
{
    return "button " + std::to_string(device) + " " + std::to_string(command);
}

TEST_F(ProgramOnlineTest, GoOnlineFindsAndPullsTheSelvaShownLitInMainRackAndOfflineUnlit)
{
    CProgramUnderTest& program = *this->program;
    const std::string folder = Folder();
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
}

TEST_F(ProgramOnlineTest, AGainEditUndoPresetsAndAPinMadeInTheProgramReachTheSelva)
{
    const int id = GoOnlineAndPull();
    ASSERT_NE(id, 0) << program->Ask("state");
    auto inputGain = [](int preset, int input) {
        return [=](const SelvaPeer::CModel& m) { return m.presets[preset].settings.inputs[input].gain.gain; };
    };
    const std::string gain = Address(id, 1, 0, 0, 0, 0);
    const int32_t pulledGain = selva->WithModel(inputGain(0, 1));

    // Input B's gain, as its fader sets it, then its undo step.
    ASSERT_EQ(program->Ask("set " + gain + " -1500"), "ok");
    EXPECT_TRUE(SelvaComesTo([&](const SelvaPeer::CModel& m) { return inputGain(0, 1)(m) == -1500; }));
    EXPECT_EQ(ValueAt(gain), -1500);
    ASSERT_EQ(program->Ask(kUndo), "ok");
    EXPECT_TRUE(SelvaComesTo([&](const SelvaPeer::CModel& m) { return inputGain(0, 1)(m) == pulledGain; }));
    EXPECT_EQ(ValueAt(gain), pulledGain);

    // Stored in slot 5 (index 4): the device keeps it and confirms its name.
    ASSERT_EQ(program->Ask("set " + gain + " -1500"), "ok");
    ASSERT_EQ(program->Ask("set " + Address(id, -1, 0, kPresetSlots, kSelectedSlot, 0) + " 4"), "ok");
    ASSERT_EQ(program->Ask(Button(id, kStore)), "ok");
    EXPECT_TRUE(SelvaComesTo([&](const SelvaPeer::CModel& m) {
        return m.presets[5].headerSeen && inputGain(5, 1)(m) == -1500;
    }));
    const QString storedName = QString::fromStdString(selva->WithModel([](const SelvaPeer::CModel& m) {
        return m.presets[5].header.Name();
    }));
    EXPECT_FALSE(storedName.isEmpty());
    EXPECT_TRUE(ProgramComesTo(Address(id, -1, 0, kPresetSlots, 4, 1), 1));
    EXPECT_TRUE(ProgramComesTo(Address(id, -1, 0, kCurrentPresetName, 0, 0), storedName));

    // Changed, then recalled: the device takes the slot's settings back.
    ASSERT_EQ(program->Ask("set " + gain + " -300"), "ok");
    EXPECT_TRUE(SelvaComesTo([&](const SelvaPeer::CModel& m) { return inputGain(0, 1)(m) == -300; }));
    ASSERT_EQ(program->Ask(Button(id, kRecall)), "ok");
    EXPECT_TRUE(SelvaComesTo([&](const SelvaPeer::CModel& m) { return inputGain(0, 1)(m) == -1500; }));
    EXPECT_TRUE(ProgramComesTo(gain, -1500));

    // Deleted after its question (answered OK): gone from the device too.
    ASSERT_EQ(program->Ask(Button(id, kDelete)), "ok");
    EXPECT_TRUE(SelvaComesTo([](const SelvaPeer::CModel& m) { return !m.presets[5].headerSeen; }));
    EXPECT_TRUE(ProgramComesTo(Address(id, -1, 0, kPresetSlots, 4, 1), 0));
    EXPECT_TRUE(program->State()[QStringLiteral("boxes")].toArray().contains(
        QStringLiteral("This will permanently delete the currently selected preset. Continue?")));

    // Locked with a PIN typed twice into the modal PIN dialog.
    ASSERT_EQ(program->Ask(Button(id, kLock)), "ok");
    for (int entry = 0; entry < 2; ++entry) {
        ASSERT_TRUE(program->AskUntil(std::string("text ") + kPinLine + " 1234", "ok")) << entry;
        ASSERT_EQ(program->Ask("press 1"), "ok");
    }
    EXPECT_TRUE(SelvaComesTo([](const SelvaPeer::CModel& m) { return (m.lockWord & 0xFFFF) == 1234; }));
    // What is not in the system is missing.
    EXPECT_EQ(program->Ask("set " + Address(id + 100, 1, 0, 0, 0, 0) + " 0"), "missing");
    EXPECT_EQ(program->Ask(Button(id + 100, kStore)), "missing");
}

TEST_F(ProgramOnlineTest, AFoundSelvaTakesAPlaceholderThroughTheMatchDialogAndTheSystemSavedReopensEqual)
{
    ASSERT_EQ(program->Ask(kAddModel301), "ok");
    ASSERT_TRUE(program->WaitFor([](const QJsonObject& state) { return !MainRackDevice(state).isEmpty(); }));
    const QJsonObject placeholder = MainRackDevice(program->State());
    const int id = placeholder[QStringLiteral("id")].toInt();
    ASSERT_EQ(program->Ask("set " + Address(id, 2, 0, 0, 0, 0) + " -700"), "ok");

    // Going online with a device in the system asks whether to send the
    // system's settings: only then is a found device offered to it.
    ASSERT_EQ(program->Ask(kGoOnline), "ok");
    ASSERT_TRUE(program->AskUntil(std::string("press ") + kSendSystem, "ok"));
    ASSERT_EQ(program->Ask("press 1"), "ok");
    ASSERT_TRUE(program->WaitFor([](const QJsonObject& state) {
        return state[QStringLiteral("windows")].toArray().contains(QStringLiteral("Match Offline/Online Devices"));
    })) << program->Ask("state");
    ASSERT_EQ(program->Ask(std::string("press ") + kSendSettings), "ok");

    ASSERT_TRUE(program->WaitFor([](const QJsonObject& state) {
        return MainRackDevice(state)[QStringLiteral("connected")].toBool() &&
               !state[QStringLiteral("windows")].toArray().contains(QStringLiteral("Match Offline/Online Devices"));
    })) << program->Ask("state");
    EXPECT_EQ(program->State()[QStringLiteral("devices")].toInt(), 1);
    EXPECT_EQ(MainRackDevice(program->State())[QStringLiteral("id")].toInt(), id);
    EXPECT_TRUE(SelvaComesTo([](const SelvaPeer::CModel& m) {
        return m.presets[0].settings.inputs[2].gain.gain == -700;
    }));
    EXPECT_TRUE(SelvaComesTo([&](const SelvaPeer::CModel& m) {
        return m.deviceName == placeholder[QStringLiteral("name")].toString().toStdString();
    }));
    EXPECT_EQ(program->Ask(std::string("press ") + kSendSettings), "missing");

    // An edit online, then Save As; offline, a new system and the file
    // opened again: the same device with its values, and saved once more
    // the same bytes.
    const std::string gain = Address(id, 6, 0, 0, 0, 0);
    ASSERT_EQ(program->Ask("set " + gain + " -900"), "ok");
    EXPECT_TRUE(SelvaComesTo([](const SelvaPeer::CModel& m) {
        return m.presets[0].settings.outputs[2].gain.gain == -900;
    }));
    const std::string saved = Folder() + "/Front of House.qsy";
    auto titled = [](const char* name) {
        return [name](const QJsonObject& state) {
            return state[QStringLiteral("title")].toString() == QStringLiteral("Quorvale Control - ") + name &&
                   !state[QStringLiteral("modified")].toBool();
        };
    };
    ASSERT_EQ(program->Ask("saveas " + saved), "ok");
    ASSERT_TRUE(program->WaitFor(titled("Front of House.qsy"))) << program->Ask("state");
    EXPECT_EQ(program->Ask("open " + saved), "refused") << "online";
    ASSERT_EQ(program->Ask(kGoOnline), "ok");
    ASSERT_TRUE(program->WaitFor([](const QJsonObject& state) { return !state[QStringLiteral("online")].toBool(); }));
    ASSERT_EQ(program->Ask(kFileNew), "ok");
    ASSERT_TRUE(
        program->WaitFor([](const QJsonObject& state) { return state[QStringLiteral("devices")].toInt() == 0; }));
    ASSERT_EQ(program->Ask("open " + saved), "ok");
    ASSERT_TRUE(program->WaitFor(titled("Front of House.qsy"))) << program->Ask("state");
    const QJsonObject reopened = MainRackDevice(program->State());
    EXPECT_EQ(reopened[QStringLiteral("name")], placeholder[QStringLiteral("name")]);
    EXPECT_FALSE(reopened[QStringLiteral("connected")].toBool());
    const int reopenedId = reopened[QStringLiteral("id")].toInt();
    EXPECT_EQ(ValueAt(Address(reopenedId, 6, 0, 0, 0, 0)), -900);
    EXPECT_EQ(ValueAt(Address(reopenedId, 2, 0, 0, 0, 0)), -700);

    const std::string again = Folder() + "/Again.qsy";
    ASSERT_EQ(program->Ask("saveas " + again), "ok");
    ASSERT_TRUE(program->WaitFor(titled("Again.qsy"))) << program->Ask("state");
    const std::string bytes = ReadAll(saved);
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(ReadAll(again) == bytes) << "the file as saved again differs";
}

TEST_F(ProgramOnlineTest, AControlPanelAndTheMatchDialogCloseWithTheMainWindowAndTheProgramEnds)
{
    auto windows = [](const QJsonObject& state) { return state[QStringLiteral("windows")].toArray(); };
    const qsizetype shown = windows(program->State()).size();

    // An offline device of the simulator's model, its panel open.
    ASSERT_EQ(program->Ask(kAddModel301), "ok");
    ASSERT_EQ(program->Ask("panel 0"), "ok");
    ASSERT_TRUE(program->WaitFor([&](const QJsonObject& state) { return windows(state).size() == shown + 1; }));
    // Sending this system's settings offers the device found to the offline one.
    ASSERT_EQ(program->Ask(kGoOnline), "ok");
    ASSERT_TRUE(program->AskUntil(std::string("press ") + kSendSystem, "ok"));
    ASSERT_EQ(program->Ask("press 1"), "ok");
    ASSERT_TRUE(program->WaitFor([&](const QJsonObject& state) {
        return windows(state).contains(QStringLiteral("Match Offline/Online Devices"));
    })) << program->Ask("state");

    ASSERT_EQ(program->Ask(kExit), "ok");
    EXPECT_EQ(program->WaitForExit(), 0);
    program.reset();
}

// A simulated first wall panel named "Lobby" alone in a peer of the lab.
class ProgramZepaOnlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CNetnsLab::UnavailableReason().empty())
            GTEST_SKIP() << CNetnsLab::UnavailableReason();
        ASSERT_TRUE(home.isValid());
        lab = std::make_unique<CNetnsLab>();
        const int peer = lab->AddPeer();
        SSimulatedDeviceConfig config = CSimulatedZepa::DefaultConfig();
        zepa = StartSimulatedInPeer<CSimulatedZepa>(*lab, peer, config);
        zepa->EditModel([](ZepaPeer::CModel& model) { model.name = "Lobby"; });
        program = std::make_unique<CProgramUnderTest>(QV_PROGRAM, home.path().toStdString());
    }
    void TearDown() override
    {
        if (program) {
            EXPECT_EQ(program->Ask(kExit), "ok");
            EXPECT_EQ(program->WaitForExit(), 0);
        }
    }

    QTemporaryDir home;
    std::unique_ptr<CNetnsLab> lab;
    std::unique_ptr<CSimulatedZepa> zepa;
    std::unique_ptr<CProgramUnderTest> program;
};

TEST_F(ProgramZepaOnlineTest, GoOnlineFindsThePanelShownLitInMainRackAndOfflineUnlit)
{
    const std::string folder = home.path().toStdString();
    ASSERT_EQ(program->Ask(kGoOnline), "ok");
    ASSERT_TRUE(program->WaitFor([](const QJsonObject& state) {
        const QJsonObject device = MainRackDevice(state);
        return state[QStringLiteral("online")].toBool() && device[QStringLiteral("connected")].toBool() &&
               !device[QStringLiteral("loading")].toBool() &&
               device[QStringLiteral("name")].toString() == QLatin1String("Lobby");
    })) << program->Ask("state");
    ASSERT_TRUE(zepa->WaitForFrames(kDirectory, 1, 5s)) << "the page list was asked for";
    // The wall panel's header keeps the lamp where the processors' has it.
    QImage left = program->Grab("left", folder + "/zepa1.png");
    ASSERT_FALSE(left.isNull());
    EXPECT_GT(Lit(left, SelvaLamp(left), 1), 10) << "green lamp";
    EXPECT_EQ(Lit(left, SelvaLamp(left), 0), 0);

    ASSERT_EQ(program->Ask(kGoOnline), "ok");
    ASSERT_TRUE(program->WaitFor([](const QJsonObject& state) {
        return !state[QStringLiteral("online")].toBool() && !MainRackDevice(state).isEmpty() &&
               !MainRackDevice(state)[QStringLiteral("connected")].toBool();
    })) << program->Ask("state");
    left = program->Grab("left", folder + "/zepa2.png");
    EXPECT_GT(Lit(left, SelvaLamp(left), 0), 10) << "red lamp";
    EXPECT_EQ(Lit(left, SelvaLamp(left), 1), 0);
}

// The lamp of the rack's tile `at`, 40 px high each under the title bar, where
// the Selva tile has its own.
QRect LampOfTile(const QImage& left, int at)
{
    const QRect tile(0, 20 + 40 * at, left.width(), 40);
    return QRect(tile.right() + 1 - 20, tile.bottom() + 1 - 15, 10, 10);
}

// The devices of "Main Rack", as the state lists them.
QJsonArray MainRackDevices(const QJsonObject& state)
{
    const QJsonArray racks = state[QStringLiteral("sidebar")].toArray();
    if (racks.isEmpty() || racks[0].toObject()[QStringLiteral("rack")].toString() != QLatin1String("Main Rack"))
        return {};
    return racks[0].toObject()[QStringLiteral("devices")].toArray();
}

// A simulated Loma beside the Selva, with the program built with the Loma
// family registered (the program itself registers it once its panel stands):
// one more connected device in "Main Rack", its own tile lit green, red once
// offline.
TEST(ProgramOnlineLoma, GoOnlineFindsASimulatedLomaBesideTheSelvaShownLitAndOfflineUnlit)
{
    if (!CNetnsLab::UnavailableReason().empty())
        GTEST_SKIP() << CNetnsLab::UnavailableReason();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    CNetnsLab lab;
    const int selvaPeer = lab.AddPeer();
    const int lomaPeer = lab.AddPeer();
    SSimulatedDeviceConfig lomaConfig = CSimulatedLoma::DefaultConfig();
    const uint8_t raw[6] = {0x02, 0x4C, 0x00, 0x00, 0x00, 0x01};
    lomaConfig.mac = CMacAddress(raw);
    const auto selva = StartSimulatedInPeer<CSimulatedSelva>(lab, selvaPeer, CSimulatedSelva::DefaultConfig());
    const auto loma = StartSimulatedInPeer<CSimulatedLoma>(lab, lomaPeer, lomaConfig);
    selva->EditModel([](SelvaPeer::CModel& model) { model.deviceName = "Balcony Fill"; });
    loma->EditModel([](LomaPeer::CModel& model) { model.deviceName = "Stage Loma"; });
    const std::string folder = home.path().toStdString();
    CProgramUnderTest program(QV_PROGRAM_WITH_FAMILIES, folder);

    // The Loma's place in the rack, -1 until both are there.
    auto lomaAt = [](const QJsonObject& state, bool connected) {
        const QJsonArray devices = MainRackDevices(state);
        int at = -1;
        for (int n = 0; n < devices.size(); ++n) {
            const QJsonObject device = devices[n].toObject();
            if (device[QStringLiteral("connected")].toBool() != connected)
                return -1;
            if (device[QStringLiteral("name")].toString() == QLatin1String("Stage Loma"))
                at = n;
        }
        return devices.size() == 2 ? at : -1;
    };
    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    ASSERT_TRUE(program.WaitFor([&](const QJsonObject& state) {
        return state[QStringLiteral("online")].toBool() && lomaAt(state, true) >= 0;
    })) << program.Ask("state");
    EXPECT_EQ(program.State()[QStringLiteral("devices")].toInt(), 2);
    const int at = lomaAt(program.State(), true);
    QImage left = program.Grab("left", folder + "/loma1.png");
    ASSERT_FALSE(left.isNull());
    const QRect lamp = LampOfTile(left, at);
    EXPECT_GT(Lit(left, lamp, 1), 10) << "green lamp";
    EXPECT_EQ(Lit(left, lamp, 0), 0);

    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    ASSERT_TRUE(program.WaitFor([&](const QJsonObject& state) {
        return !state[QStringLiteral("online")].toBool() && lomaAt(state, false) >= 0;
    })) << program.Ask("state");
    left = program.Grab("left", folder + "/loma2.png");
    EXPECT_GT(Lit(left, lamp, 0), 10) << "red lamp";
    EXPECT_EQ(Lit(left, lamp, 1), 0);
    EXPECT_EQ(program.Ask(kExit), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
}

} // namespace

namespace {

// A simulated 501 named "Gallery Matrix" in a peer of the lab, and the
// program with the matrix family registered, in a folder of the test's own.
class ProgramMirtaOnlineTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!CNetnsLab::UnavailableReason().empty())
            GTEST_SKIP() << CNetnsLab::UnavailableReason();
        ASSERT_TRUE(home.isValid());
        lab = std::make_unique<CNetnsLab>();
        const int peer = lab->AddPeer();
        SSimulatedDeviceConfig config = CSimulatedMirta::DefaultConfig();
        mirta = StartSimulatedInPeer<CSimulatedMirta>(*lab, peer, config);
        // Discovery's reply carries no name: this one comes with the pull.
        mirta->EditModel([](MirtaPeer::CModel& model) {
            model.deviceName = "Gallery Matrix";
            for (int c = 0; c < 16; ++c)
                model.presets[0].header.linkMasks[c] = static_cast<uint8_t>(1u << (c % 8));
        });
        // Built beside the program (tests/online/CMakeLists.txt).
        program = std::make_unique<CProgramUnderTest>(QV_PROGRAM_WITH_FAMILIES, home.path().toStdString());
    }
    void TearDown() override
    {
        if (program) {
            EXPECT_EQ(program->Ask(kExit), "ok");
            EXPECT_EQ(program->WaitForExit(), 0);
        }
    }

    QTemporaryDir home;
    std::unique_ptr<CNetnsLab> lab;
    std::unique_ptr<CSimulatedMirta> mirta;
    std::unique_ptr<CProgramUnderTest> program;
};

TEST_F(ProgramMirtaOnlineTest, GoOnlineFindsAndPullsTheMirtaIntoMainRackAndGoesOfflineAgain)
{
    CProgramUnderTest& program = *this->program;
    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    ASSERT_TRUE(program.WaitFor([](const QJsonObject& state) {
        const QJsonObject device = MainRackDevice(state);
        return state[QStringLiteral("online")].toBool() && device[QStringLiteral("connected")].toBool() &&
               !device[QStringLiteral("loading")].toBool() &&
               device[QStringLiteral("name")].toString() == QLatin1String("Gallery Matrix");
    })) << program.Ask("state");
    EXPECT_EQ(program.State()[QStringLiteral("devices")].toInt(), 1);
    // The 501's row: the plain look's face, its model line in teal and the
    // lamp green.
    const std::string folder = home.path().toStdString();
    QImage left = program.Grab("left", folder + "/mirta1.png");
    ASSERT_FALSE(left.isNull());
    EXPECT_TRUE(HasGreyFace(left, 20, 40));
    EXPECT_GT(Teal(left, SelvaLabel(left)), 10) << "model label";
    EXPECT_GT(Lit(left, SelvaLamp(left), 1), 10) << "green lamp";
    EXPECT_EQ(Lit(left, SelvaLamp(left), 0), 0);
    // Pulled, not pushed: the preset directory and the seven blocks of the
    // channels' current settings were asked for, and no settings block came.
    ASSERT_TRUE(mirta->WaitForFrames(kDirectory, 1, 5s));
    std::set<uint32_t> blocks;
    for (const auto& received : mirta->Received())
        if (received.frame.GetCommand() == kCurrentBlock && received.frame.GetPayloadLength() == 4)
            blocks.insert(received.frame.GetPayload()[0]);
    EXPECT_EQ(blocks, (std::set<uint32_t>{0, 1, 2, 3, 4, 5, 6}));
    for (const auto& received : mirta->Received())
        EXPECT_NE(received.frame.GetCommand(), kSettingsBlock);

    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    ASSERT_TRUE(program.WaitFor([](const QJsonObject& state) {
        return !state[QStringLiteral("online")].toBool() && !MainRackDevice(state).isEmpty() &&
               !MainRackDevice(state)[QStringLiteral("connected")].toBool();
    })) << program.Ask("state");
    left = program.Grab("left", folder + "/mirta2.png");
    EXPECT_GT(Lit(left, SelvaLamp(left), 0), 10) << "red lamp";
    EXPECT_EQ(Lit(left, SelvaLamp(left), 1), 0);
}

} // namespace

// The program with the Kora family registered (tests/online/KoraProgramMain.cpp)
// finds a simulated 201 and pulls it: its name, the directory and the
// channel records, no settings block.
TEST(ProgramOnlineKora, GoOnlineFindsAndPullsTheKoraInMainRackAndOfflineDisconnectsIt)
{
    if (!CNetnsLab::UnavailableReason().empty())
        GTEST_SKIP() << CNetnsLab::UnavailableReason();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    CNetnsLab lab;
    const int peer = lab.AddPeer();
    SSimulatedDeviceConfig config = CSimulatedKora::DefaultConfig();
    const std::unique_ptr<CSimulatedKora> kora = StartSimulatedInPeer<CSimulatedKora>(lab, peer, config);
    KoraPeer::CModel model = kora->Model();
    model.deviceName = "Stage Kora";
    kora->SetModel(model);
    CProgramUnderTest program(QV_PROGRAM_WITH_FAMILIES, home.path().toStdString());

    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    ASSERT_TRUE(program.WaitFor([](const QJsonObject& state) {
        const QJsonObject device = MainRackDevice(state);
        return state[QStringLiteral("online")].toBool() && device[QStringLiteral("connected")].toBool() &&
               !device[QStringLiteral("loading")].toBool() &&
               device[QStringLiteral("name")].toString() == QLatin1String("Stage Kora");
    })) << program.Ask("state");
    EXPECT_EQ(program.State()[QStringLiteral("devices")].toInt(), 1);
    ASSERT_TRUE(kora->WaitForFrames(kDirectory, 1, 5s));
    const auto askedRecords = [&] {
        std::set<int32_t> channels;
        for (const auto& received : kora->Received())
            if (received.frame.GetCommand() == kInformation && received.frame.GetIndex() == -1)
                channels.insert(received.frame.GetTarget());
        return channels.size();
    };
    for (int round = 0; round < 50 && askedRecords() < 12; ++round)
        std::this_thread::sleep_for(100ms);
    EXPECT_EQ(askedRecords(), 12u);
    for (const auto& received : kora->Received())
        EXPECT_NE(received.frame.GetCommand(), kSettingsBlock);

    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    EXPECT_TRUE(program.WaitFor([](const QJsonObject& state) {
        return !state[QStringLiteral("online")].toBool() && !MainRackDevice(state).isEmpty() &&
               !MainRackDevice(state)[QStringLiteral("connected")].toBool();
    })) << program.Ask("state");
    EXPECT_EQ(program.Ask(kExit), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
}

namespace {

// The Quenta tile's dark face, (20, 20, 20) at its edges and (40, 40, 40) in
// the middle, under the sidebar's highlight of the selected device.
bool HasQuentaBackground(const QImage& left)
{
    const QRect tile = SelvaTile(left);
    auto seen = [](int level) { return level + (255 - level) * 0x50 / 255; };
    auto grey = [](const QColor& c, int level) {
        return std::abs(c.red() - level) <= 4 && std::abs(c.green() - level) <= 4 && std::abs(c.blue() - level) <= 4;
    };
    const int x = tile.width() - 40;
    return grey(left.pixelColor(x, tile.top() + 20), seen(40)) && grey(left.pixelColor(x, tile.top() + 1), seen(20));
}

// The program with the families still being built goes online and finds the
// one simulated device of the lab by its name: connected in Main Rack, its
// tile on its background with the model label in blue and the lamp green;
// then offline, the lamp red.
void ExpectFoundLitAndUnlitOffline(const std::string& folder, const char* name, const std::string& stem,
                                   bool (*background)(const QImage&))
{
    CProgramUnderTest program(QV_PROGRAM_WITH_FAMILIES, folder);

    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    ASSERT_TRUE(program.WaitFor([name](const QJsonObject& state) {
        const QJsonObject device = MainRackDevice(state);
        return state[QStringLiteral("online")].toBool() && device[QStringLiteral("connected")].toBool() &&
               !device[QStringLiteral("loading")].toBool() &&
               device[QStringLiteral("name")].toString() == QLatin1String(name);
    })) << program.Ask("state");
    EXPECT_EQ(program.State()[QStringLiteral("devices")].toInt(), 1);
    QImage left = program.Grab("left", folder + "/" + stem + "1.png");
    ASSERT_FALSE(left.isNull());
    EXPECT_TRUE(background(left));
    EXPECT_GT(Lit(left, SelvaLamp(left), 1), 10) << "green lamp";
    EXPECT_EQ(Lit(left, SelvaLamp(left), 0), 0);
    EXPECT_GT(Teal(left, SelvaLabel(left)), 10) << "model label";

    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    ASSERT_TRUE(program.WaitFor([](const QJsonObject& state) {
        return !state[QStringLiteral("online")].toBool() && !MainRackDevice(state).isEmpty() &&
               !MainRackDevice(state)[QStringLiteral("connected")].toBool();
    })) << program.Ask("state");
    left = program.Grab("left", folder + "/" + stem + "2.png");
    EXPECT_GT(Lit(left, SelvaLamp(left), 0), 10) << "red lamp";
    EXPECT_EQ(Lit(left, SelvaLamp(left), 1), 0);
    EXPECT_EQ(program.Ask(kExit), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
}

} // namespace

// The program with the Paxo family registered (tests/online/PaxoProgramMain.cpp)
// finds a simulated 319: its tile keeps the Selva header's layout, with the
// "Paxo Proto" label in blue under the name and the lamp green, red offline.
TEST(ProgramOnlinePaxo, GoOnlineFindsThePaxoShownLitWithItsLabelInMainRackAndOfflineUnlit)
{
    if (!CNetnsLab::UnavailableReason().empty())
        GTEST_SKIP() << CNetnsLab::UnavailableReason();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    CNetnsLab lab;
    const int peer = lab.AddPeer();
    SSimulatedDeviceConfig config = CSimulatedPaxo::DefaultConfig();
    const std::unique_ptr<CSimulatedPaxo> paxo = StartSimulatedInPeer<CSimulatedPaxo>(lab, peer, config);
    paxo->EditModel([](SelvaPeer::CModel& model) { model.deviceName = "Proto Fill"; });
    ExpectFoundLitAndUnlitOffline(home.path().toStdString(), "Proto Fill", "paxo", HasSelvaBackground);
}

// The program with the families still being built finds a simulated 502: its
// tile on the dark face with the blue model label, the lamp green, red offline.
TEST(ProgramOnlineQuenta, GoOnlineFindsTheQuentaShownLitInMainRackAndOfflineUnlit)
{
    if (!CNetnsLab::UnavailableReason().empty())
        GTEST_SKIP() << CNetnsLab::UnavailableReason();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    CNetnsLab lab;
    const int peer = lab.AddPeer();
    const std::unique_ptr<CSimulatedQuenta> quenta =
        StartSimulatedInPeer<CSimulatedQuenta>(lab, peer, CSimulatedQuenta::DefaultConfig());
    quenta->EditModel([](QuentaPeer::CModel& model) {
        model.deviceName = "Hall North";
        return 0;
    });
    ExpectFoundLitAndUnlitOffline(home.path().toStdString(), "Hall North", "quenta", HasQuentaBackground);
}

// The program with the touch panel's family registered finds a simulated
// Ivra alone in a peer: connected in "Main Rack", its tile with the "Ivra"
// caption in the accent under the name and the lamp green (its clock agrees),
// red once offline.
TEST(ProgramOnlineIvra, GoOnlineFindsTheTouchPanelShownLitWithItsCaptionInMainRackAndOfflineUnlit)
{
    if (!CNetnsLab::UnavailableReason().empty())
        GTEST_SKIP() << CNetnsLab::UnavailableReason();
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    CNetnsLab lab;
    const int peer = lab.AddPeer();
    const std::unique_ptr<CSimulatedIvra> ivra =
        StartSimulatedInPeer<CSimulatedIvra>(lab, peer, CSimulatedIvra::DefaultConfig());
    ivra->EditModel([](IvraPeer::CModel& model) { model.name = "Foyer"; });
    const std::string folder = home.path().toStdString();
    CProgramUnderTest program(QV_PROGRAM_WITH_FAMILIES, folder);

    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    ASSERT_TRUE(program.WaitFor([](const QJsonObject& state) {
        const QJsonObject device = MainRackDevice(state);
        return state[QStringLiteral("online")].toBool() && device[QStringLiteral("connected")].toBool() &&
               !device[QStringLiteral("loading")].toBool() &&
               device[QStringLiteral("name")].toString() == QLatin1String("Foyer");
    })) << program.Ask("state");
    ASSERT_TRUE(ivra->WaitForFrames(kDirectory, 1, 5s)) << "the page table was asked for";
    QImage left = program.Grab("left", folder + "/ivra1.png");
    ASSERT_FALSE(left.isNull());
    EXPECT_GT(Lit(left, SelvaLamp(left), 1), 10) << "green lamp";
    EXPECT_EQ(Lit(left, SelvaLamp(left), 0), 0);
    const QRect tile = SelvaTile(left);
    // Right of the 90-px picture.
    EXPECT_GT(Teal(left, QRect(100, tile.top() + 20, tile.width() - 140, 18)), 10) << "the caption";

    ASSERT_EQ(program.Ask(kGoOnline), "ok");
    ASSERT_TRUE(program.WaitFor([](const QJsonObject& state) {
        return !state[QStringLiteral("online")].toBool() && !MainRackDevice(state).isEmpty() &&
               !MainRackDevice(state)[QStringLiteral("connected")].toBool();
    })) << program.Ask("state");
    left = program.Grab("left", folder + "/ivra2.png");
    EXPECT_GT(Lit(left, SelvaLamp(left), 0), 10) << "red lamp";
    EXPECT_EQ(Lit(left, SelvaLamp(left), 1), 0);
    EXPECT_EQ(program.Ask(kExit), "ok");
    EXPECT_EQ(program.WaitForExit(), 0);
}
