#pragma once
// The real executable, offscreen, driven through its test control pipes:
// requests go in on its descriptor 3, one answer line comes back on 4.
#include <chrono>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <poll.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

class CProgramUnderTest
{
public:
    // Its data and settings go below home; arguments follow the program's name.
    CProgramUnderTest(const char* executable, const std::string& home, const std::vector<std::string>& arguments = {})
    {
        int toChild[2], fromChild[2];
        if (pipe(toChild) != 0 || pipe(fromChild) != 0)
            return;
        std::vector<char*> argv{const_cast<char*>(executable)};
        for (const std::string& argument : arguments)
            argv.push_back(const_cast<char*>(argument.c_str()));
        argv.push_back(nullptr);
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
            execv(executable, argv.data());
            _exit(127);
        }
        close(toChild[0]);
        close(fromChild[1]);
        m_in = toChild[1];
        m_out = fromChild[0];
    }
    ~CProgramUnderTest()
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
    CProgramUnderTest(const CProgramUnderTest&) = delete;
    CProgramUnderTest& operator=(const CProgramUnderTest&) = delete;

    // One answer line; empty when the program said nothing within 30 s.
    std::string Ask(const std::string& request)
    {
        const std::string line = request + "\n";
        if (m_in < 0 || write(m_in, line.data(), line.size()) != static_cast<ssize_t>(line.size()))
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
    // A value as the program holds it, {"kind", "value"}; address is the six
    // numbers, space-separated.
    QJsonObject Value(const std::string& address)
    {
        return QJsonDocument::fromJson(QByteArray::fromStdString(Ask("get " + address))).object();
    }
    // Asks again every 50 ms until that answer comes, 5 s at most: for a
    // dialog that opens from the event loop.
    bool AskUntil(const std::string& request, const std::string& answer)
    {
        for (int round = 0; round < 100; ++round) {
            if (Ask(request) == answer)
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    // A pane's picture, written by the program to path; null when it said no.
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
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }
    pid_t Pid() const { return m_pid; }
    // The exit code, or -1 when it did not end within 30 s or ended by a signal.
    int WaitForExit()
    {
        for (int round = 0; round < 1500; ++round) {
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
