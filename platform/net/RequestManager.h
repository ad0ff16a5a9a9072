#pragma once

#include "platform/net/RequestError.h"
#include "platform/net/RequestHandle.h"

#include <QObject>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>
#include <QVariant>
#include <QVariantMap>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QThreadPool;

namespace platform {

// Completion of a request: error (none on success), the parsed JSON reply
// (invalid on error), the from-cache flag (always false: there is no reply
// cache) and the request that answered. Runs on the main thread, at most once.
using Completion = std::function<void(const RequestError& error, const QVariant& reply,
                                      bool fromCache, const RequestHandle& request)>;

// Runs on the main thread for every reply that arrives through the manager,
// before its completion. Returning false stops the delivery: the hook then
// owns `completion` (it may move it into another request, or call it itself);
// a completion the hook leaves behind is dropped.
using ReplyHook = std::function<bool(const RequestHandle& request, const RequestError& error,
                                     const QVariant& reply, Completion& completion)>;

// One part of a multipart/form-data body: a form field, or a file when it
// carries a file name.
struct MultipartPart {
    QString name;
    QByteArray data;
    QString fileName;
    QByteArray contentType;   // empty: none is sent
};

// The shared request manager: one QNetworkAccessManager for the process, form
// parameters (query string for GET, form body for POST, or a multipart body),
// JSON replies.
class RequestManager : public QObject {
    Q_OBJECT
public:
    enum class Method { Get, Post };

    static RequestManager& sharedManager();

    RequestHandle GET(const QString& url, const QVariantMap& params, Completion completion,
                      bool startImmediately = true);
    RequestHandle POST(const QString& url, const QVariantMap& params, Completion completion,
                       bool startImmediately = true);
    RequestHandle send(Method method, const QString& url, const QVariantMap& params,
                       Completion completion, bool startImmediately = true);
    // A multipart/form-data POST (uploads to an outside store). Its reply
    // does not pass the reply hook, which judges the app's own servers.
    RequestHandle POSTMultipart(const QString& url, const QList<MultipartPart>& parts, Completion completion,
                                bool startImmediately = true);

    // The one process-wide reply hook; an empty function removes it.
    void setReplyHook(ReplyHook hook) { m_hook = std::move(hook); }
    bool hasReplyHook() const { return bool(m_hook); }

    // TLS: certificates are always validated. A private CA can be trusted in
    // addition to the system's (PEM file); false when the file gave none.
    bool addCaCertificatesFromFile(const QString& pemPath);
    QSslConfiguration sslConfiguration() const;
    // Sets the TLS configuration on a request that needs it. Plain http
    // requests leave it alone, so that a start without https never loads
    // the TLS library.
    void applySslConfiguration(QNetworkRequest& request) const;

    // Replies longer than this fail as a transport error, cut off as they
    // arrive (downloads, which go through the Downloader, have no limit).
    static constexpr qint64 kDefaultMaxReplyBytes = 4 * 1024 * 1024;
    void setMaxReplyBytes(qint64 bytes) { m_maxReplyBytes = bytes; }
    qint64 maxReplyBytes() const { return m_maxReplyBytes; }

    // A GET whose parameters hold more characters than this fails as a
    // transport error without being sent: no server takes such a request line.
    static constexpr qint64 kLongestQuery = 64 * 1024;

    void setTimeoutSeconds(double seconds) { m_timeoutMs = int(seconds * 1000); }
    int timeoutMSecs() const { return m_timeoutMs; }

    QNetworkAccessManager* networkAccessManager() const { return m_nam; }

    // Requests sent and not yet answered or cancelled (tests wait for none).
    int requestsInFlight() const { return m_inFlight; }

    // Bodies longer than this are decoded on a worker, so that a big reply
    // does not hold the window; shorter ones are decoded as they arrive. A
    // form POST whose values hold more characters is encoded there too.
    static constexpr qint64 kInlineDecodeBytes = 64 * 1024;
    // The worker's pool (one thread; tests may hold it busy) and the bodies
    // handed to it (replies to decode, forms to encode) whose outcome has not
    // been delivered yet.
    QThreadPool* decodePool() const { return m_decoders; }
    int decodesPending() const { return m_decodesPending; }

    ~RequestManager() override;

    // application/x-www-form-urlencoded text of the parameters, keys in
    // ascending order, every value percent-encoded (RFC 3986 unreserved kept).
    static QByteArray formEncode(const QVariantMap& params);
    // `url` with the encoded parameters appended as (or to) its query.
    static QUrl urlWithQuery(const QString& url, const QVariantMap& params);
    // A readable message for a failed reply that never includes its address.
    static RequestError errorFor(QNetworkReply* reply);

private:
    RequestManager();
    // Sends what `post` makes (a reply from the access manager) when the
    // request starts; GET when `post` is empty.
    using Poster = std::function<QNetworkReply*(QNetworkAccessManager*, const QNetworkRequest&)>;
    // `prepareOnWorker`, when given, runs on the worker once the request
    // starts (it makes what `post` sends); the request goes out after it.
    // With a `refusal`, nothing goes out: the request fails with it.
    RequestHandle run(const std::shared_ptr<detail::RequestState>& state, const QNetworkRequest& request,
                      Poster post, bool judged, Completion completion, bool startImmediately,
                      std::function<void()> prepareOnWorker = {}, std::optional<RequestError> refusal = {});
    // Decodes a big body on the worker; `onMain` gets the outcome later on
    // the main thread (never if the manager is deleted first).
    void decodeOnWorker(const QByteArray& bytes, std::function<void(std::optional<QVariant>)> onMain);
    // Runs `work` on the worker, then `onMain` on the main thread (never if
    // the manager is deleted first).
    void onWorker(std::function<void()> work, std::function<void()> onMain);
    void deliver(const std::shared_ptr<detail::RequestState>& state, RequestError error, const QVariant& value,
                 Completion& completion, bool judged);

    QNetworkAccessManager* m_nam = nullptr;
    QThreadPool* m_decoders = nullptr;
    int m_decodesPending = 0;
    mutable std::optional<QSslConfiguration> m_ssl;   // made on first use
    ReplyHook m_hook;
    int m_timeoutMs = 60000;
    int m_inFlight = 0;
    qint64 m_maxReplyBytes = kDefaultMaxReplyBytes;
};

} // namespace platform
