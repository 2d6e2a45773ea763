/*
 * Runs the update checker against a real HTTPS server on the loopback address, and tests version
 * comparison and feed parsing directly. The suite makes a temporary folder with a certificate
 * authority and a server certificate, and each fixture test starts a fresh server from them. A
 * test sets the feed body, builds a checker, trusts the authority if the case calls for it, sets
 * the address and wires the callbacks before it starts a check. Server and checker share one
 * thread, so a request moves on only while the test pumps the event loop.
 */
#include "platform/UpdateChecker.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>

#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "GuiTest.h"

namespace {

using platform::CUpdateChecker;

// Gives two items that carry their version in different ways: the old one as an element, the
// release as an attribute of its enclosure. The given version goes into the second, so the parser
// has to read both forms to find the newest.
std::string Feed(const std::string& version)
{
    return "<?xml version=\"1.0\"?>\n"
           "<rss version=\"2.0\" xmlns:rel=\"urn:feed\"><channel><title>Quorvale</title>"
           "<item><title>Older</title><rel:version>1.0</rel:version>"
           "<link>https://127.0.0.1/old</link></item>"
           "<item><title>Release</title><link>https://127.0.0.1/download</link>"
           "<enclosure url=\"https://127.0.0.1/setup.bin\" rel:version=\"" +
           version + "\" length=\"1\" type=\"application/octet-stream\"/></item>"
           "</channel></rss>\n";
}

// A loopback HTTPS server answering every request with one body, under a
// certificate signed by an authority the test made.
class CFeedServer
{
public:
    CFeedServer(const QString& certificate, const QString& key)
    {
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        QFile certFile(certificate), keyFile(key);
        certFile.open(QIODevice::ReadOnly);
        keyFile.open(QIODevice::ReadOnly);
        tls.setLocalCertificate(QSslCertificate(&certFile, QSsl::Pem));
        tls.setPrivateKey(QSslKey(&keyFile, QSsl::Ec, QSsl::Pem));
        m_server.setSslConfiguration(tls);
        // One signal may stand for several waiting connections, so the loop takes them until none
        // is left.
        QObject::connect(&m_server, &QTcpServer::pendingConnectionAvailable, &m_server, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection())
                Serve(socket);
        });
        // Port 0 lets the system pick a free one, which Url() reads back; the address is valid
        // only after this call.
        m_server.listen(QHostAddress::LocalHost, 0);
    }

    void SetBody(const std::string& body) { m_body = body; }
    // The host is written as the number because the certificate names that IP address, and the
    // name check compares the two.
    std::string Url() const { return "https://127.0.0.1:" + std::to_string(m_server.serverPort()) + "/feed.xml"; }
    int requests = 0;

private:
    void Serve(QTcpSocket* socket)
    {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            // A request may arrive in pieces, so they are gathered until the blank line that ends
            // the headers. The buffer belongs to the server and not to the socket, so it suits one
            // request at a time.
            m_request += socket->readAll();
            if (!m_request.contains("\r\n\r\n"))
                return;
            ++requests;
            m_request.clear();
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/xml\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(static_cast<int>(m_body.size())) + "\r\n\r\n" +
                          QByteArray::fromStdString(m_body));
            // Closes after the pending bytes are written, so the answer is not cut short.
            socket->disconnectFromHost();
        });
        // Deleted later through the event loop, since the socket is still emitting its own signal
        // here.
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QSslServer m_server;
    // Read when a request is answered, so SetBody changes what the next request gets without a new
    // server.
    std::string m_body;
    QByteArray m_request;
};

class UpdateCheckerTest : public GuiTest
{
protected:
    static void SetUpTestSuite()
    {
        // The automatic-check setting must not land in the user's own settings.
        s_dir = new QTemporaryDir;
        // Set ahead of the base set-up because Qt looks the folder up once and keeps the result.
        qputenv("XDG_CONFIG_HOME", (s_dir->path() + "/config").toLocal8Bit());
        GuiTest::SetUpTestSuite();
        const std::string d = s_dir->path().toStdString();
        const std::string script =
            "cd '" + d + "' && "
            "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout ca.key "
            "-out ca.pem -days 2 -subj /CN=qv-test-ca && "
            "openssl req -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -keyout server.key "
            "-out server.csr -subj /CN=127.0.0.1 && "
            "printf 'subjectAltName=IP:127.0.0.1\\nbasicConstraints=CA:FALSE\\n' > ext && "
            "openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -out server.pem "
            "-days 2 -extfile ext";
        // The brackets make the redirection cover the whole chain. The result is only kept here;
        // SetUp turns it into a failure of each test.
        s_certificatesMade = std::system(("(" + script + ") >/dev/null 2>&1").c_str()) == 0;
    }
    static void TearDownTestSuite()
    {
        GuiTest::TearDownTestSuite();
        // Deleting the object also removes the folder with its keys and settings, so it comes
        // after the base has finished.
        delete s_dir;
        s_dir = nullptr;
    }

    void SetUp() override
    {
        ASSERT_TRUE(s_certificatesMade) << "openssl could not make the test certificates";
        // A new server for each test starts with no requests counted, an empty body and a port of
        // its own.
        m_server.emplace(s_dir->path() + "/server.pem", s_dir->path() + "/server.key");
    }

    static std::string CaPem()
    {
        QFile file(s_dir->path() + "/ca.pem");
        file.open(QIODevice::ReadOnly);
        return file.readAll().toStdString();
    }

    // The checker's outcome once it told one, and the pages it opened.
    struct SRun {
        // Empty until the checker has spoken, which is what the waits below look for.
        std::optional<CUpdateChecker::SOutcome> outcome;
        std::vector<std::string> opened;
    };
    // Both callbacks hold run by reference, so it must be alive whenever the checker may speak.
    // The openPage value is the user's answer to whether the page should be opened.
    void Wire(CUpdateChecker& checker, SRun& run, bool openPage)
    {
        checker.SetUserInterface([&run, openPage](const CUpdateChecker::SOutcome& outcome, bool) {
            run.outcome = outcome;
            return openPage;
        });
        checker.SetUrlOpener([&run](const std::string& url) { run.opened.push_back(url); });
    }
    // Runs the event loop in slices of up to 20 ms until done() holds or 20 seconds have passed. A
    // timeout is not reported, so callers check the awaited value afterwards.
    static void PumpUntil(const std::function<bool()>& done)
    {
        QElapsedTimer timer;
        timer.start();
        while (!done() && timer.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }

    static QTemporaryDir* s_dir;
    static bool s_certificatesMade;
    // Optional because it can be built only once the certificates exist.
    std::optional<CFeedServer> m_server;
};

QTemporaryDir* UpdateCheckerTest::s_dir = nullptr;
bool UpdateCheckerTest::s_certificatesMade = false;

} // namespace

TEST(UpdateVersions, CompareDottedNumbers)
{
    struct SCase {
        const char* a;
        const char* b;
        int sign;
    };
    const SCase cases[] = {
        {"2.0.1.2481", "2.0.1.2481", 0}, {"2.0.1.2482", "2.0.1.2481", 1}, {"2.0.10", "2.0.9", 1},
        {"2.0", "2.0.0.0", 0},           {"1.9.9", "2.0", -1},            {"2.1-beta", "2.1", 0},
        {"", "0", 0},
    };
    for (const SCase& c : cases) {
        const int result = platform::CompareVersions(c.a, c.b);
        // Reduces the result to -1, 0 or 1, as only its sign is promised: -7 gives 0 - 1 = -1.
        EXPECT_EQ((result > 0) - (result < 0), c.sign) << c.a << " vs " << c.b;
    }
}

TEST(UpdateVersions, FeedGivesItsNewestReleaseAndOnlyAnHttpsPage)
{
    const auto release = platform::ParseAppcast(Feed("2.0.2"));
    ASSERT_TRUE(release);
    EXPECT_EQ(release->version, "2.0.2");
    EXPECT_EQ(release->title, "Release");
    // The page comes from the item's link, not from the enclosure's address.
    EXPECT_EQ(release->pageUrl, "https://127.0.0.1/download");

    const auto plain = platform::ParseAppcast(
        "<rss><channel><item><version>3</version><link>http://example.invalid/</link></item></channel></rss>");
    ASSERT_TRUE(plain);
    // A link without https is dropped but the release is still reported, so callers must expect an
    // empty page.
    EXPECT_EQ(plain->pageUrl, "");
    EXPECT_FALSE(platform::ParseAppcast("<rss><channel><item><title>x</title></item></channel></rss>"));
    // The version is readable here, but the document is cut off, so the whole feed is rejected.
    EXPECT_FALSE(platform::ParseAppcast("<rss><channel><item><version>3</version>"));
}

TEST_F(UpdateCheckerTest, TellsNewerSameAndOlderOverVerifiedTls)
{
    struct SCase {
        std::string feedVersion;
        CUpdateChecker::EResult result;
    };
    // Measured against 2.0.1.2481: an older feed version counts as up to date, the same as an
    // equal one.
    const SCase cases[] = {
        {"2.0.2", CUpdateChecker::EResult::Newer},
        {"2.0.1.2481", CUpdateChecker::EResult::UpToDate},
        {"1.9", CUpdateChecker::EResult::UpToDate},
    };
    for (const SCase& c : cases) {
        m_server->SetBody(Feed(c.feedVersion));
        CUpdateChecker checker("2.0.1.2481");
        checker.AddTrustedCertificates(CaPem());
        checker.SetAppcastUrl(m_server->Url());
        SRun run;
        Wire(checker, run, true);
        checker.CheckUpdateWithUi();
        PumpUntil([&] { return run.outcome.has_value(); });
        ASSERT_TRUE(run.outcome) << c.feedVersion;
        EXPECT_EQ(run.outcome->result, c.result) << c.feedVersion << ": " << run.outcome->error;
        // The user interface agrees to the page in each case, so an empty list shows that the
        // checker did not open one by itself.
        const bool newer = c.result == CUpdateChecker::EResult::Newer;
        EXPECT_EQ(run.opened, newer ? std::vector<std::string>{"https://127.0.0.1/download"}
                                    : std::vector<std::string>{})
            << c.feedVersion;
    }
}

TEST_F(UpdateCheckerTest, UntrustedCertificateIsRefused)
{
    // Version 9.0 would be reported as newer if the connection were accepted, so Failed can't be
    // mistaken for an ordinary answer. The authority is left out of the checker on purpose.
    m_server->SetBody(Feed("9.0"));
    CUpdateChecker checker("2.0.1.2481");
    checker.SetAppcastUrl(m_server->Url());
    SRun run;
    Wire(checker, run, true);
    checker.CheckUpdateWithUi();
    PumpUntil([&] { return run.outcome.has_value(); });
    ASSERT_TRUE(run.outcome);
    EXPECT_EQ(run.outcome->result, CUpdateChecker::EResult::Failed);
    EXPECT_TRUE(run.opened.empty());
}

TEST_F(UpdateCheckerTest, QuietCheckSpeaksOnlyOfANewerVersionAndDeclinedPageStaysShut)
{
    m_server->SetBody(Feed("2.0.1.2481"));
    CUpdateChecker checker("2.0.1.2481");
    checker.AddTrustedCertificates(CaPem());
    checker.SetAppcastUrl(m_server->Url());
    checker.SetAutomaticCheckForUpdates(true);
    SRun run;
    Wire(checker, run, false);
    // With the automatic check on, Init starts a quiet check and returns while it runs.
    checker.Init();
    EXPECT_TRUE(checker.IsChecking());
    // Waits on IsChecking because a quiet check that finds nothing newer tells no outcome to wait
    // for.
    PumpUntil([&] { return !checker.IsChecking(); });
    EXPECT_EQ(m_server->requests, 1);
    EXPECT_FALSE(run.outcome);

    // Asked while the quiet check runs, the user still hears its outcome.
    checker.Init();
    checker.CheckUpdateWithUi();
    PumpUntil([&] { return run.outcome.has_value(); });
    ASSERT_TRUE(run.outcome);
    EXPECT_EQ(run.outcome->result, CUpdateChecker::EResult::UpToDate);
    // The user's question joined the check already running: the count went from 1 to 2, not to 3.
    EXPECT_EQ(m_server->requests, 2);
    // Without this the next wait would end at once on the old outcome.
    run.outcome.reset();

    m_server->SetBody(Feed("2.1"));
    checker.Init();
    PumpUntil([&] { return run.outcome.has_value(); });
    ASSERT_TRUE(run.outcome);
    EXPECT_EQ(run.outcome->result, CUpdateChecker::EResult::Newer);
    // A newer version was found, but Wire was given false as the user's answer.
    EXPECT_TRUE(run.opened.empty());
}

TEST_F(UpdateCheckerTest, AutomaticSettingPersistsAndOffMeansNoCheck)
{
    {
        // This checker is gone before the next is built, so the value read below comes from the
        // stored settings.
        CUpdateChecker checker("2.0.1.2481");
        checker.SetAutomaticCheckForUpdates(false);
    }
    CUpdateChecker checker("2.0.1.2481");
    EXPECT_FALSE(checker.GetAutomaticCheckForUpdates());
    checker.SetAppcastUrl(m_server->Url());
    checker.Init();
    QCoreApplication::processEvents();
    EXPECT_EQ(m_server->requests, 0);
    // Switched on again because the setting lives in the suite's shared folder, where other tests
    // would find it off.
    checker.SetAutomaticCheckForUpdates(true);
    EXPECT_TRUE(checker.GetAutomaticCheckForUpdates());
}

TEST_F(UpdateCheckerTest, AddressWithoutHttpsHostIsNeverFetched)
{
    // A path without a host, a plain http address and an empty one.
    for (const char* url : {"/software/quorvale/quorvale_appcast.xml", "http://127.0.0.1:1/feed.xml", ""}) {
        CUpdateChecker checker("2.0.1.2481");
        checker.SetAppcastUrl(url);
        SRun run;
        Wire(checker, run, true);
        checker.CheckUpdateWithUi();
        // No pumping comes before this check: the outcome must be told before CheckUpdateWithUi
        // returns.
        ASSERT_TRUE(run.outcome) << url;
        EXPECT_EQ(run.outcome->result, CUpdateChecker::EResult::NoAddress) << url;
    }
}
