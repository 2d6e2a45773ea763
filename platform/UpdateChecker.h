#pragma once
// The update check: reads the appcast over verified TLS, compares the newest
// version it lists with ours, tells the user and, when asked, opens the
// release's web page. It never downloads or runs code, so it never asks the
// program to shut down either.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// Dotted numeric versions, a missing part counting 0: negative, 0 or positive
// as a is older, the same or newer than b. Text after a part's digits is
// ignored.
int CompareVersions(const std::string& a, const std::string& b);

struct SAppcastRelease {
    std::string version;
    std::string title;
    std::string pageUrl; // the release's web page, https only; may be empty
};
// The newest release the feed lists; none for a feed without a versioned item
// or one that is not well-formed.
std::optional<SAppcastRelease> ParseAppcast(const std::string& xml);

// Where a program run from this folder looks for the check's network
// module, in turn: beside an installed program, then, only for a program
// run from the build itself, where the build made it.
std::vector<std::string> UpdateCheckModulePaths(const std::string& executableFolder);

// Loads the network module a check needs; the program's start runs it
// beside the first paint, which needs none of it. Any thread.
void PreloadUpdateCheckNetwork();

class CUpdateChecker
{
public:
    enum class EResult { Newer, UpToDate, Failed, NoAddress };
    struct SOutcome {
        EResult result = EResult::Failed;
        SAppcastRelease release;
        std::string error;
    };
    // Shows the outcome; true when the user wants the release's page.
    using UserInterface = std::function<bool(const SOutcome& outcome, bool withUi)>;
    using UrlOpener = std::function<void(const std::string& url)>;

    // Needs a running QApplication; user-interface thread only.
    explicit CUpdateChecker(std::string currentVersion);
    ~CUpdateChecker();
    CUpdateChecker(const CUpdateChecker&) = delete;
    CUpdateChecker& operator=(const CUpdateChecker&) = delete;

    // Only an https address is ever fetched.
    void SetAppcastUrl(const std::string& url);
    // Whether an address that would be fetched is set.
    bool HasAppcastUrl() const;
    // Starts a quiet check when automatic checks are on; an automatic check
    // only speaks when a newer version is there.
    void Init();
    // Kept for the program's sake; a checker that never installs anything
    // never calls them.
    void SetCanShutdownCallback(std::function<int()> callback);
    void SetShutdownRequestCallback(std::function<void()> callback);
    // A check that tells its outcome whatever it is.
    void CheckUpdateWithUi();
    // Kept in the user's settings, on by default.
    bool GetAutomaticCheckForUpdates() const;
    // A check asked while one runs joins it, speaking when either asked to.
    bool IsChecking() const;
    void SetAutomaticCheckForUpdates(bool on);

    // Certificates (PEM) trusted beside the system's authorities.
    void AddTrustedCertificates(const std::string& pem);
    // Default: message boxes and the desktop's browser.
    void SetUserInterface(UserInterface ui);
    void SetUrlOpener(UrlOpener opener);

    struct SImpl;

private:
    std::unique_ptr<SImpl> m_impl;
};

} // namespace platform
