// The module behind IAppcastFetch; the only code of the program that links
// Qt Network.
#include "platform/AppcastFetch.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QUrl>

namespace platform {
namespace {

constexpr int kTransferTimeoutMs = 20000;

class CAppcastFetch final : public IAppcastFetch
{
public:
    // The pending reply goes with the manager, and tells nobody: m_context
    // goes first.
    ~CAppcastFetch() override = default;

    // Certificates add up over several calls. Start copies them into its request, so they must be
    // added before the fetch that needs them.
    void AddTrustedCertificates(const std::string& pem) override
    {
        m_trusted += QSslCertificate::fromData(QByteArray::fromStdString(pem), QSsl::Pem);
    }

    void Start(const std::string& url, Done done) override
    {
        QNetworkRequest request{QUrl(QString::fromStdString(url))};
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
        tls.setProtocol(QSsl::TlsV1_2OrLater);
        if (!m_trusted.isEmpty())
            tls.addCaCertificates(m_trusted);
        request.setSslConfiguration(tls);
        // Follows redirects, but not from https down to http.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
        request.setTransferTimeout(kTransferTimeoutMs);
        QNetworkReply* reply = m_network.get(request);
        m_running = reply;
        // The limit is checked as data arrives, so an oversized body is not downloaded to its end.
        // The abort makes finished report an error, so the caller gets no cut-off feed; exactly
        // 1048576 bytes still pass.
        QObject::connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
            if (received > kMaxFeedBytes)
                reply->abort();
        });
        QObject::connect(reply, &QNetworkReply::finished, &m_context, [this, reply, done = std::move(done)] {
            // Deferred, because this runs inside a signal of the reply itself.
            reply->deleteLater();
            // Cleared before done is called, so IsRunning is already false there and the callback
            // may start another fetch.
            m_running = nullptr;
            SResult result;
            if (reply->error() != QNetworkReply::NoError) {
                result.error = reply->errorString().toStdString();
            } else {
                result.ok = true;
                result.body = reply->read(kMaxFeedBytes).toStdString();
            }
            done(result);
        });
    }

    bool IsRunning() const override { return !m_running.isNull(); }

    void Abort() override
    {
        if (m_running)
            m_running->abort();
    }

private:
    QNetworkAccessManager m_network;
    QList<QSslCertificate> m_trusted;
    QPointer<QNetworkReply> m_running;
    // Must stay the last member: members are destroyed in reverse order, so the finished
    // connection is cut before m_network deletes a pending reply.
    QObject m_context;
};

} // namespace
} // namespace platform

// C linkage keeps the name unmangled, as the lookup by kMakeAppcastFetchName needs. The caller
// owns the returned object.
extern "C" __attribute__((visibility("default"))) platform::IAppcastFetch* QvMakeAppcastFetch()
{
    return new platform::CAppcastFetch;
}
