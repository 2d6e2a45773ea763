// The test control's channel: only an inherited pipe pair switches it on, so
// nothing on a socket, local or not, can reach it.
#include <QString>
#include <QTemporaryFile>

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "shell/TestControl.h"

namespace {

// Closes what it was given when it goes out of scope, so also when an ASSERT leaves the test
// early.
class Descriptors
{
public:
    ~Descriptors()
    {
        for (int fd : m_fds)
            close(fd);
    }
    // Returns the descriptor so that the opening call can be wrapped. A failed call's -1 is stored
    // too; closing that only returns an error.
    int Keep(int fd)
    {
        m_fds.push_back(fd);
        return fd;
    }

private:
    std::vector<int> m_fds;
};

// Descriptors 3 and 6 give "3:6", input first.
QString Pair(int in, int out)
{
    return QString::number(in) + QLatin1Char(':') + QString::number(out);
}

} // namespace

TEST(TestControlChannel, TakesAPipePairAndNothingElse)
{
    Descriptors fds;
    int pipeA[2], pipeB[2], sockets[2];
    ASSERT_EQ(pipe(pipeA), 0);
    ASSERT_EQ(pipe(pipeB), 0);
    ASSERT_EQ(socketpair(AF_UNIX, SOCK_STREAM, 0, sockets), 0);
    for (int fd : {pipeA[0], pipeA[1], pipeB[0], pipeB[1], sockets[0], sockets[1]})
        fds.Keep(fd);
    const int udp = fds.Keep(socket(AF_INET, SOCK_DGRAM, 0));
    ASSERT_GE(udp, 0);
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    const int regular = fds.Keep(open(file.fileName().toLocal8Bit().constData(), O_RDWR));
    ASSERT_GE(regular, 0);

    // The read end of one pipe and the write end of the other.
    const auto taken = TestControlPipes(Pair(pipeA[0], pipeB[1]));
    ASSERT_TRUE(taken);
    EXPECT_EQ(*taken, std::make_pair(pipeA[0], pipeB[1]));

    // Several entries pair a good pipe end with one bad descriptor, on either side, so a check of
    // only one half would let some of them through.
    const QString refused[] = {
        QString(),
        QString::number(pipeA[0]),
        QStringLiteral("x:y"),
        Pair(-1, pipeB[1]),
        Pair(pipeA[0], 250), // not open
        Pair(sockets[0], sockets[1]),
        Pair(pipeA[0], sockets[1]),
        Pair(udp, pipeB[1]),
        Pair(pipeA[0], regular),
    };
    for (const QString& setting : refused)
        EXPECT_FALSE(TestControlPipes(setting)) << setting.toStdString();
}
