#include "platform/UpdateChecker.h"

#include <QApplication>
#include <QDesktopServices>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>
#include <QXmlStreamReader>

#include <cctype>
#include <vector>

#include "platform/MessageBox.h"
#include "platform/QtSettings.h"

namespace platform {
namespace {

constexpr qint64 kMaxFeedBytes = 1 << 20;
constexpr int kTransferTimeoutMs = 20000;
const char* const kAutomaticKey = "Updates/AutomaticCheck";

std::vector<unsigned long> VersionParts(const std::string& version)
{
    std::vector<unsigned long> parts;
    std::size_t at = 0;
    while (at < version.size()) {
        unsigned long value = 0;
        while (at < version.size() && std::isdigit(static_cast<unsigned char>(version[at]))) {
            value = value * 10 + static_cast<unsigned long>(version[at] - '0');
            if (value > 1000000000ul)
                value = 1000000000ul;
            ++at;
        }
        parts.push_back(value);
        while (at < version.size() && version[at] != '.')
            ++at;
        if (at < version.size())
            ++at;
    }
    return parts;
}

bool IsHttps(const QString& url)
{
    const QUrl parsed(url);
    return parsed.isValid() && parsed.scheme() == QLatin1String("https") && !parsed.host().isEmpty();
}

QString Text(const std::string& utf8) { return QString::fromStdString(utf8); }

// Through the program's message boxes, so a test's hook answers them.
bool DefaultUserInterface(const CUpdateChecker::SOutcome& outcome, bool withUi)
{
    using R = CUpdateChecker::EResult;
    SMessageBox box;
    switch (outcome.result) {
    case R::Newer:
        box.text = QStringLiteral("Quorvale Control %1 is available. Open its download page?")
                       .arg(Text(outcome.release.version))
                       .toStdWString();
        box.icon = EMessageBoxIcon::Question;
        box.buttons = EMessageBoxButtons::YesNo;
        return ShowMessageBox(box) == IDYES;
    case R::UpToDate:
        box.text = L"You are running the latest version.";
        break;
    case R::NoAddress:
        box.text = L"No address to check for updates is set.";
        break;
    case R::Failed:
        box.text = QStringLiteral("Could not check for updates: %1").arg(Text(outcome.error)).toStdWString();
        break;
    }
    if (withUi)
        ShowMessageBox(box);
    return false;
}

} // namespace

int CompareVersions(const std::string& a, const std::string& b)
{
    const auto left = VersionParts(a);
    const auto right = VersionParts(b);
    for (std::size_t i = 0; i < std::max(left.size(), right.size()); ++i) {
        const unsigned long l = i < left.size() ? left[i] : 0;
        const unsigned long r = i < right.size() ? right[i] : 0;
        if (l != r)
            return l < r ? -1 : 1;
    }
    return 0;
}

std::optional<SAppcastRelease> ParseAppcast(const std::string& xml)
{
    QXmlStreamReader reader(QByteArray::fromStdString(xml));
    std::optional<SAppcastRelease> newest;
    SAppcastRelease item;
    bool inItem = false;
    QString channelLink;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement()) {
            const auto name = reader.name();
            if (name == QLatin1String("item")) {
                inItem = true;
                item = {};
            } else if (name == QLatin1String("enclosure") && inItem) {
                // The package itself is never fetched; only its version counts.
                for (const auto& attribute : reader.attributes()) {
                    if (attribute.name() == QLatin1String("version") && item.version.empty())
                        item.version = attribute.value().toString().trimmed().toStdString();
                }
            } else if (name == QLatin1String("version") && inItem) {
                item.version = reader.readElementText().trimmed().toStdString();
            } else if (name == QLatin1String("title") && inItem) {
                item.title = reader.readElementText().trimmed().toStdString();
            } else if (name == QLatin1String("link")) {
                const QString link = reader.readElementText().trimmed();
                if (IsHttps(link)) {
                    if (inItem)
                        item.pageUrl = link.toStdString();
                    else
                        channelLink = link;
                }
            }
        } else if (reader.isEndElement() && reader.name() == QLatin1String("item")) {
            inItem = false;
            if (!item.version.empty() && (!newest || CompareVersions(item.version, newest->version) > 0))
                newest = item;
        }
    }
    if (reader.hasError())
        return std::nullopt;
    if (newest && newest->pageUrl.empty())
        newest->pageUrl = channelLink.toStdString();
    return newest;
}

struct CUpdateChecker::SImpl {
    std::string currentVersion;
    QString appcastUrl;
    QNetworkAccessManager network;
    QList<QSslCertificate> trusted;
    QPointer<QNetworkReply> running;
    bool runningWithUi = false;
    UserInterface ui = DefaultUserInterface;
    UrlOpener opener = [](const std::string& url) { QDesktopServices::openUrl(QUrl(Text(url))); };
    std::function<int()> canShutdown;
    std::function<void()> shutdownRequest;

    void Start(bool withUi);
    void Finish(QNetworkReply* reply, bool withUi);
    void Tell(const SOutcome& outcome, bool withUi)
    {
        if (!withUi && outcome.result != EResult::Newer)
            return;
        if (ui(outcome, withUi) && outcome.result == EResult::Newer && IsHttps(Text(outcome.release.pageUrl)))
            opener(outcome.release.pageUrl);
    }
};

void CUpdateChecker::SImpl::Start(bool withUi)
{
    if (running) {
        runningWithUi = runningWithUi || withUi;
        return;
    }
    if (!IsHttps(appcastUrl)) {
        Tell({EResult::NoAddress, {}, {}}, withUi);
        return;
    }
    QNetworkRequest request{QUrl(appcastUrl)};
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    tls.setProtocol(QSsl::TlsV1_2OrLater);
    if (!trusted.isEmpty())
        tls.addCaCertificates(trusted);
    request.setSslConfiguration(tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTransferTimeoutMs);
    QNetworkReply* reply = network.get(request);
    running = reply;
    runningWithUi = withUi;
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxFeedBytes)
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply] { Finish(reply, runningWithUi); });
}

void CUpdateChecker::SImpl::Finish(QNetworkReply* reply, bool withUi)
{
    reply->deleteLater();
    running = nullptr;
    SOutcome outcome;
    if (reply->error() != QNetworkReply::NoError) {
        outcome.error = reply->errorString().toStdString();
    } else if (const auto release = ParseAppcast(reply->read(kMaxFeedBytes).toStdString())) {
        outcome.release = *release;
        outcome.result = CompareVersions(release->version, currentVersion) > 0 ? EResult::Newer : EResult::UpToDate;
    } else {
        outcome.error = "the update feed could not be read";
    }
    Tell(outcome, withUi);
}

CUpdateChecker::CUpdateChecker(std::string currentVersion) : m_impl(std::make_unique<SImpl>())
{
    m_impl->currentVersion = std::move(currentVersion);
}

CUpdateChecker::~CUpdateChecker()
{
    if (m_impl->running)
        m_impl->running->abort();
}

void CUpdateChecker::SetAppcastUrl(const std::string& url) { m_impl->appcastUrl = Text(url); }

bool CUpdateChecker::HasAppcastUrl() const { return IsHttps(m_impl->appcastUrl); }

void CUpdateChecker::Init()
{
    if (GetAutomaticCheckForUpdates())
        m_impl->Start(false);
}

void CUpdateChecker::SetCanShutdownCallback(std::function<int()> callback) { m_impl->canShutdown = std::move(callback); }

void CUpdateChecker::SetShutdownRequestCallback(std::function<void()> callback)
{
    m_impl->shutdownRequest = std::move(callback);
}

void CUpdateChecker::CheckUpdateWithUi() { m_impl->Start(true); }

bool CUpdateChecker::IsChecking() const { return !m_impl->running.isNull(); }

bool CUpdateChecker::GetAutomaticCheckForUpdates() const
{
    return UserSettings().value(QLatin1String(kAutomaticKey), true).toBool();
}

void CUpdateChecker::SetAutomaticCheckForUpdates(bool on)
{
    UserSettings().setValue(QLatin1String(kAutomaticKey), on);
}

void CUpdateChecker::AddTrustedCertificates(const std::string& pem)
{
    m_impl->trusted += QSslCertificate::fromData(QByteArray::fromStdString(pem), QSsl::Pem);
}

void CUpdateChecker::SetUserInterface(UserInterface ui) { m_impl->ui = std::move(ui); }

void CUpdateChecker::SetUrlOpener(UrlOpener opener) { m_impl->opener = std::move(opener); }

} // namespace platform
