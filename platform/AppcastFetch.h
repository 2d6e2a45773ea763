#pragma once
// The update check's network side: one GET of the appcast over verified TLS.
// It lives in a module of its own, loaded only when the check first needs
// it, so that the network libraries cost the program's start nothing.
#include <functional>
#include <string>

namespace platform {

class IAppcastFetch
{
public:
    struct SResult {
        bool ok = false;
        std::string body; // at most kMaxFeedBytes
        std::string error;
    };
    using Done = std::function<void(const SResult& result)>;

    static constexpr long long kMaxFeedBytes = 1 << 20;

    virtual ~IAppcastFetch() = default;
    // Certificates (PEM) trusted beside the system's authorities.
    virtual void AddTrustedCertificates(const std::string& pem) = 0;
    // An https address; done is called once, on the user-interface thread,
    // unless the fetch is aborted or the fetcher goes first.
    virtual void Start(const std::string& url, Done done) = 0;
    virtual bool IsRunning() const = 0;
    virtual void Abort() = 0;
};

// The module's one entry point, looked up by this name.
using MakeAppcastFetchFunction = IAppcastFetch* (*)();
inline constexpr const char* kMakeAppcastFetchName = "QvMakeAppcastFetch";

} // namespace platform
