/*
 * Checks a feed for a newer version and reports the outcome. CUpdateChecker keeps its state in
 * SImpl, where Start refuses an address that is not https and has the network module fetch the
 * feed; Finish parses the answer, compares versions and hands the outcome to Tell, which decides
 * whether the user hears of it and whether a page is opened. One fetch runs at a time, and a
 * request made meanwhile joins it through runningWithUi.
 */
#include "platform/UpdateChecker.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrl>
#include <QXmlStreamReader>

#include <cctype>
#include <mutex>
#include <vector>

#include "platform/AppcastFetch.h"
#include "platform/ExecutablePath.h"
#include "platform/MessageBox.h"
#include "platform/ProgramModules.h"
#include "platform/QtSettings.h"

namespace platform {
namespace {

const char* const kAutomaticKey = "Updates/AutomaticCheck";

// Splits at the dots and keeps the digits each part starts with: "2.10b.3" gives 2, 10 and 3, and
// a part without leading digits gives 0. A trailing dot adds no part, and an empty string gives
// none.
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

struct SFetchModule {
    std::once_flag loaded;
    MakeAppcastFetchFunction make = nullptr;
    std::string error;
};

// Loaded once and kept for the rest of the run; any thread may ask.
SFetchModule& FetchModule()
{
    static SFetchModule module;
    // Threads that ask during the load wait for it here, so PreloadUpdateCheckNetwork and a first
    // check cannot load the module twice. A failed attempt is not repeated.
    std::call_once(module.loaded, [] {
        module.make = reinterpret_cast<MakeAppcastFetchFunction>(
            OpenProgramModule(UpdateCheckModulePaths(GetExecutableFolder()), kMakeAppcastFetchName,
                              "the update check's network module", module.error));
    });
    return module;
}

} // namespace

std::vector<std::string> UpdateCheckModulePaths(const std::string& executableFolder)
{
    return ProgramModulePaths(executableFolder, QV_APPCAST_FETCH_FROM_BINDIR, QV_APPCAST_FETCH_BUILD_PATH);
}

void PreloadUpdateCheckNetwork()
{
    (void)FetchModule();
}

// Parts compare as numbers, so "1.10" is newer than "1.9"; the shorter list is filled up with 0,
// which makes "2" equal to "2.0".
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

// Walks the feed once, filling item between an item's start and end tags and keeping the newest so
// far. Names are compared without their namespace prefix. readElementText reads through the
// element's own end tag, so the loop goes on behind it.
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
                    // The version element wins over this attribute in either order: here only an
                    // empty version is filled, while the element overwrites.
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
            // The order of the feed does not matter; of two items with equal versions the first
            // stays.
            if (!item.version.empty() && (!newest || CompareVersions(item.version, newest->version) > 0))
                newest = item;
        }
    }
    // A feed broken near its end is refused whole, even when complete items came before, and so is
    // one with a child element inside a text read above.
    if (reader.hasError())
        return std::nullopt;
    // The fallback waits until the loop is over because the channel's link may follow the items.
    if (newest && newest->pageUrl.empty())
        newest->pageUrl = channelLink.toStdString();
    return newest;
}

struct CUpdateChecker::SImpl {
    std::string currentVersion;
    QString appcastUrl;
    std::unique_ptr<IAppcastFetch> fetch;
    bool runningWithUi = false;
    UserInterface ui = DefaultUserInterface;
    UrlOpener opener = [](const std::string& url) { QDesktopServices::openUrl(QUrl(Text(url))); };
    std::function<int()> canShutdown;
    std::function<void()> shutdownRequest;

    // Null, with the error told, when the network module cannot be had.
    IAppcastFetch* Fetch(std::string* error = nullptr)
    {
        if (!fetch) {
            SFetchModule& module = FetchModule();
            if (module.make)
                fetch.reset(module.make());
            else if (error)
                *error = module.error;
        }
        return fetch.get();
    }
    bool IsRunning() const { return fetch && fetch->IsRunning(); }
    void Start(bool withUi);
    void Finish(const IAppcastFetch::SResult& fetched, bool withUi);
    void Tell(const SOutcome& outcome, bool withUi)
    {
        if (!withUi && outcome.result != EResult::Newer)
            return;
        // The interface can be the caller's own, so its yes counts only for a newer version with
        // an https page.
        if (ui(outcome, withUi) && outcome.result == EResult::Newer && IsHttps(Text(outcome.release.pageUrl)))
            opener(outcome.release.pageUrl);
    }
};

void CUpdateChecker::SImpl::Start(bool withUi)
{
    if (IsRunning()) {
        // A quiet check from Init that the user joins by CheckUpdateWithUi goes from false to true
        // and then tells its outcome; a quiet request never silences a check that speaks.
        runningWithUi = runningWithUi || withUi;
        return;
    }
    if (!IsHttps(appcastUrl)) {
        Tell({EResult::NoAddress, {}, {}}, withUi);
        return;
    }
    std::string error;
    IAppcastFetch* fetcher = Fetch(&error);
    if (!fetcher) {
        Tell({EResult::Failed, {}, error}, withUi);
        return;
    }
    // Set before the fetch starts because the callback reads it. The lambda takes the value when
    // the fetch ends, not now, so that a request joined meanwhile counts.
    runningWithUi = withUi;
    fetcher->Start(appcastUrl.toStdString(),
                   [this](const IAppcastFetch::SResult& fetched) { Finish(fetched, runningWithUi); });
}

void CUpdateChecker::SImpl::Finish(const IAppcastFetch::SResult& fetched, bool withUi)
{
    // The result starts as Failed, so a failed fetch and an unreadable feed set only the error. A
    // well-formed feed without a versioned item ends as unreadable too.
    SOutcome outcome;
    if (!fetched.ok) {
        outcome.error = fetched.error;
    } else if (const auto release = ParseAppcast(fetched.body)) {
        outcome.release = *release;
        // With 1.10 running and 1.9 the newest listed, the comparison gives -1, so an older feed
        // counts as up to date.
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
    // The fetch's callback holds a pointer to SImpl, so a running fetch is aborted while SImpl
    // still exists.
    if (m_impl->IsRunning())
        m_impl->fetch->Abort();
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

bool CUpdateChecker::IsChecking() const { return m_impl->IsRunning(); }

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
    // The certificates go to the same fetcher that later checks use, made here if there is none
    // yet. Without the network module the call does nothing.
    if (IAppcastFetch* fetcher = m_impl->Fetch())
        fetcher->AddTrustedCertificates(pem);
}

void CUpdateChecker::SetUserInterface(UserInterface ui) { m_impl->ui = std::move(ui); }

void CUpdateChecker::SetUrlOpener(UrlOpener opener) { m_impl->opener = std::move(opener); }

} // namespace platform
