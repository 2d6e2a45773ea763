// What the platform gives the shell: timers by id, message boxes a test
// answers, and logind's sleep signal (over a private bus with a fake logind).
#include <optional>
#include <vector>

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>
#include <QDBusVirtualObject>
#include <QProcess>
#include <QTest>
#include <poll.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/ColourDialog.h"
#include "platform/MessageBox.h"
#include "platform/PowerEvents.h"
#include "platform/WindowTimers.h"
#include "tests/support/GuiTest.h"

namespace {

class ShellPlatformTest : public GuiTest
{
};

// logind's manager as far as the power events go: Inhibit hands out the
// write end of a pipe whose read end tells when it was let go.
class CFakeLogind : public QDBusVirtualObject
{
public:
    ~CFakeLogind() override
    {
        // The write ends were closed as they were handed out, so the read ends are what is left to
        // close here.
        for (int fd : readEnds)
            close(fd);
    }
    QString introspect(const QString&) const override { return {}; }
    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override
    {
        // False tells Qt that this object did not handle the call.
        if (message.member() != QStringLiteral("Inhibit"))
            return false;
        inhibits.push_back(message.arguments());
        int ends[2];
        if (pipe(ends) != 0)
            return false;
        readEnds.push_back(ends[0]);
        // QDBusUnixFileDescriptor holds a duplicate of the descriptor it is given, so ends[1]
        // still belongs to this function afterwards.
        connection.send(message.createReply(QVariant::fromValue(QDBusUnixFileDescriptor(ends[1]))));
        close(ends[1]); // the caller's copy is the only one left
        return true;
    }
    // The caller has closed the last inhibitor it was given.
    bool LastReleased() const
    {
        // The read end of a pipe reports POLLHUP once the last write end is closed. The timeout of
        // 0 makes this a look and not a wait: while the caller holds its end, poll returns 0 and
        // the answer is false. At least one Inhibit must have been answered before, since back()
        // needs an element.
        pollfd p{readEnds.back(), POLLIN, 0};
        return poll(&p, 1, 0) == 1 && (p.revents & POLLHUP) != 0;
    }
    std::vector<QList<QVariant>> inhibits;
    std::vector<int> readEnds;
};

} // namespace

TEST_F(ShellPlatformTest, TimersTickByIdUntilKilledAndMayBeKilledFromTheirOwnTick)
{
    std::vector<uint32_t> ticks;
    // The handler has to reach the timers it is passed to, so it goes through a pointer that is
    // filled in right after construction and before a timer is set.
    CWindowTimers* self = nullptr;
    CWindowTimers timers([&](uint32_t id) {
        ticks.push_back(id);
        // The second tick kills its own timer from inside the handler, which is why ticks must end
        // up as exactly two entries of 78.
        if (id == 78 && std::count(ticks.begin(), ticks.end(), 78u) == 2)
            self->KillTimer(78);
    });
    self = &timers;
    EXPECT_FALSE(timers.IsTimerSet(77));
    EXPECT_EQ(timers.GetTimerInterval(77), 0u);
    timers.SetTimer(78, 5);
    // A minute is far longer than this test runs, so 77 adds no tick; it is there to show that
    // killing 78 leaves it set.
    timers.SetTimer(77, 60000);
    EXPECT_EQ(timers.GetTimerInterval(78), 5u);
    timers.SetTimer(77, 120000); // re-armed
    EXPECT_EQ(timers.GetTimerInterval(77), 120000u);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !timers.IsTimerSet(78); }, 2000));
    // Room for several more 5 ms intervals: a timer that outlived its kill would add a third 78.
    QTest::qWait(30);
    EXPECT_EQ(ticks, (std::vector<uint32_t>{78, 78}));
    timers.KillTimer(77);
    EXPECT_FALSE(timers.IsTimerSet(77));
    timers.KillTimer(5); // never set
}

TEST_F(ShellPlatformTest, AHookAnswersMessageBoxesInPlaceOfTheUser)
{
    std::vector<SMessageBox> seen;
    // Setting a hook hands back the one it replaces. That one is kept and put back at the end,
    // because this lambda refers to a local vector.
    const MessageBoxHook previous = SetMessageBoxHook([&](const SMessageBox& box) {
        seen.push_back(box);
        return IDNO;
    });
    SMessageBox box;
    box.text = L"This file has been modified, do you want to save it?";
    box.caption = L"Close File";
    box.icon = EMessageBoxIcon::Question;
    box.buttons = EMessageBoxButtons::YesNoCancel;
    EXPECT_EQ(ShowMessageBox(box), IDNO);
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].caption, L"Close File");
    EXPECT_EQ(seen[0].buttons, EMessageBoxButtons::YesNoCancel);
    // The hook returned here is the test's own, so a non-empty one shows that it was still
    // installed.
    EXPECT_TRUE(static_cast<bool>(SetMessageBoxHook(previous)));
}

TEST_F(ShellPlatformTest, AHookChoosesColoursInPlaceOfTheUserAndTheChoiceIsOpaque)
{
    std::vector<uint32_t> offered;
    // The hook gives answer, and ChooseColour must then return chosen. For 0x40102030 the top byte
    // becomes FF and the other three stay, giving 0xFF102030; no answer stays no answer.
    struct SCase {
        const char* what;
        std::optional<uint32_t> answer;
        std::optional<uint32_t> chosen;
    } cases[] = {
        {"an opaque colour as it is", 0xFF102030u, 0xFF102030u},
        {"a translucent one made opaque", 0x40102030u, 0xFF102030u},
        {"cancelled", std::nullopt, std::nullopt},
    };
    const ColourDialogHook previous = SetColourDialogHook([&](uint32_t initial) {
        offered.push_back(initial);
        // The push just before makes size minus one the index of the running case: 0 on the first
        // call. This counts on one question per ChooseColour, which the three entries expected
        // below confirm.
        return cases[offered.size() - 1].answer;
    });
    for (const SCase& c : cases)
        EXPECT_EQ(ChooseColour(0xFF00FF00u), c.chosen) << c.what;
    EXPECT_EQ(offered, (std::vector<uint32_t>(3, 0xFF00FF00u)));
    EXPECT_TRUE(static_cast<bool>(SetColourDialogHook(previous)));
}

TEST_F(ShellPlatformTest, WithoutABusThePowerEventsStaySilent)
{
    CLogindPowerEvents events("unix:path=/nonexistent/bus");
    EXPECT_FALSE(events.IsConnected());
    std::vector<int> raised;
    // A handler may be set without a connection; the event pass after it gives anything queued a
    // chance to arrive.
    events.SetHandler([&](int event) { raised.push_back(event); });
    QCoreApplication::processEvents();
    EXPECT_TRUE(raised.empty());
}

TEST_F(ShellPlatformTest, LogindsSleepSignalRaisesSuspendAndResumeAndTheInhibitorWaitsForTheHandler)
{
    QProcess daemon;
    // The daemon prints its address as a line on standard output, which is how the test learns
    // where to connect.
    daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                  QStringLiteral("--print-address")});
    if (!daemon.waitForStarted(3000) || !daemon.waitForReadyRead(3000))
        GTEST_SKIP() << "no dbus-daemon to run a private bus";
    const QString address = QString::fromUtf8(daemon.readLine()).trimmed();
    {
        // The block ends the life of the events object and the fake before the named connection is
        // dropped and the daemon is stopped.
        QDBusConnection fakeBus = QDBusConnection::connectToBus(address, QStringLiteral("fake-logind"));
        ASSERT_TRUE(fakeBus.isConnected());
        CFakeLogind logind;
        // The name and the object are in place before the power events connect, so their first
        // Inhibit finds someone to answer it.
        ASSERT_TRUE(fakeBus.registerService(QStringLiteral("org.freedesktop.login1")));
        ASSERT_TRUE(fakeBus.registerVirtualObject(QStringLiteral("/org/freedesktop/login1"), &logind));

        CLogindPowerEvents events(address.toStdString());
        EXPECT_TRUE(events.IsConnected());
        std::vector<int> raised;
        std::vector<bool> heldDuringHandler;
        events.SetHandler([&](int event) {
            raised.push_back(event);
            // Asked while the handler runs, so it tells whether sleep is still being held back at
            // that moment.
            heldDuringHandler.push_back(!logind.LastReleased());
        });
        ASSERT_TRUE(QTest::qWaitFor([&] { return logind.inhibits.size() == 1; }, 3000));
        // Inhibit takes what, who, why and mode in that order, hence the indices 0 and 3.
        EXPECT_EQ(logind.inhibits[0].value(0).toString(), QStringLiteral("sleep"));
        EXPECT_EQ(logind.inhibits[0].value(3).toString(), QStringLiteral("delay"));
        // Gives an inhibitor dropped too early the time to show before the check.
        QTest::qWait(50);
        EXPECT_FALSE(logind.LastReleased());

        auto sleep = [&](bool sleeping) {
            QDBusMessage signal = QDBusMessage::createSignal(
                QStringLiteral("/org/freedesktop/login1"), QStringLiteral("org.freedesktop.login1.Manager"),
                QStringLiteral("PrepareForSleep"));
            // logind sends true before the machine sleeps and false after it wakes.
            signal << sleeping;
            fakeBus.send(signal);
        };
        sleep(true);
        ASSERT_TRUE(QTest::qWaitFor([&] { return raised.size() == 1; }, 3000));
        EXPECT_EQ(raised[0], PowerEvent::Suspend);
        // The release follows the handler's return, so it is waited for and not expected at once.
        EXPECT_TRUE(QTest::qWaitFor([&] { return logind.LastReleased(); }, 3000));
        sleep(false);
        ASSERT_TRUE(QTest::qWaitFor([&] { return raised.size() == 2; }, 3000));
        EXPECT_EQ(raised[1], PowerEvent::ResumeAutomatic);
        EXPECT_TRUE(QTest::qWaitFor([&] { return logind.inhibits.size() == 2; }, 3000));
        // At suspend the inhibitor was still held. At resume the first was long released and the
        // second not yet taken, so the second entry is false.
        EXPECT_EQ(heldDuringHandler, (std::vector<bool>{true, false}));
        // The fake lives on the stack, so the bus has to let go of it before the block ends.
        fakeBus.unregisterObject(QStringLiteral("/org/freedesktop/login1"));
    }
    // Qt keeps a named connection open until it is dropped by that name, even when the
    // QDBusConnection objects are gone.
    QDBusConnection::disconnectFromBus(QStringLiteral("fake-logind"));
    daemon.kill();
    daemon.waitForFinished(3000);
}
