#include "platform/net/RequestManager.h"

#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/Values.h"
#include "platform/net/CappedReplyBody.h"

#include <QHttpMultiPart>
#include <QMetaEnum>
#include <QPointer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslCertificate>
#include <QThreadPool>

namespace platform {

namespace {

// What a request keeps while it runs; separate from RequestState so that the
// lambdas stored in the state do not keep the state alive.
struct Flight {
    QPointer<QNetworkReply> reply;
    Completion completion;
    bool counted = false;   // counted in requestsInFlight()
};

QString valueText(const QVariant& value)
{
    const int type = value.typeId();
    if (type == QMetaType::QVariantMap || type == QMetaType::QVariantList
        || type == QMetaType::QStringList)
        return QString::fromUtf8(compactJson(value));
    return availableStringValue(value);
}

RequestError notJson(int status)
{
    return RequestError::transport(QStringLiteral("the reply is not JSON"), status);
}

void endFlight(Flight& flight, int& inFlight)
{
    if (flight.counted) {
        flight.counted = false;
        --inFlight;
    }
}

} // namespace

RequestManager& RequestManager::sharedManager()
{
    // Lives until the program's application scope ends (its manager's
    // worker thread must end before the application object does).
    static QPointer<RequestManager> manager;
    if (!manager) {
        manager = new RequestManager;
        deleteWithApplicationScope(manager);
    }
    return *manager;
}

RequestManager::RequestManager()
    : m_nam(new QNetworkAccessManager(this))
    , m_decoders(new QThreadPool(this))
{
    // One thread: big replies are rare, and one at a time they keep their order.
    m_decoders->setMaxThreadCount(1);
}

RequestManager::~RequestManager()
{
    // A decode still running posts its outcome to this manager: it must end
    // while the manager exists; what it posted is dropped with the manager.
    m_decoders->clear();
    m_decoders->waitForDone();
}

QSslConfiguration RequestManager::sslConfiguration() const
{
    if (!m_ssl)
        m_ssl = QSslConfiguration::defaultConfiguration();
    return *m_ssl;
}

void RequestManager::applySslConfiguration(QNetworkRequest& request) const
{
    // Once made (or given a private CA) it goes on every request, which
    // covers a redirect from http to https too.
    if (m_ssl || request.url().scheme() == QLatin1String("https"))
        request.setSslConfiguration(sslConfiguration());
}

bool RequestManager::addCaCertificatesFromFile(const QString& pemPath)
{
    const QList<QSslCertificate> certs = QSslCertificate::fromPath(pemPath, QSsl::Pem);
    if (certs.isEmpty())
        return false;
    QSslConfiguration ssl = sslConfiguration();
    QList<QSslCertificate> all = ssl.caCertificates();
    if (all.isEmpty())
        all = QSslConfiguration::systemCaCertificates();
    all += certs;
    ssl.setCaCertificates(all);
    m_ssl = ssl;
    return true;
}

QByteArray RequestManager::formEncode(const QVariantMap& params)
{
    QByteArray out;
    for (auto it = params.constBegin(); it != params.constEnd(); ++it) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(it.key());
        out += '=';
        out += QUrl::toPercentEncoding(valueText(it.value()));
    }
    return out;
}

QUrl RequestManager::urlWithQuery(const QString& url, const QVariantMap& params)
{
    QByteArray encoded = url.toUtf8();
    if (!params.isEmpty()) {
        encoded += encoded.contains('?') ? '&' : '?';
        encoded += formEncode(params);
    }
    return QUrl::fromEncoded(encoded);
}

RequestError RequestManager::errorFor(QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status != 0 && (status < 200 || status > 299))
        return RequestError::transport(QStringLiteral("HTTP status %1").arg(status), status);
    if (reply->error() == QNetworkReply::NoError)
        return RequestError();
    // The enum's name, not errorString(): that one quotes the address.
    const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(reply->error());
    return RequestError::transport(QStringLiteral("network error: %1")
                                       .arg(name ? QString::fromLatin1(name)
                                                 : QString::number(reply->error())),
                                   status);
}

RequestHandle RequestManager::GET(const QString& url, const QVariantMap& params,
                                  Completion completion, bool startImmediately)
{
    return send(Method::Get, url, params, std::move(completion), startImmediately);
}

RequestHandle RequestManager::POST(const QString& url, const QVariantMap& params,
                                   Completion completion, bool startImmediately)
{
    return send(Method::Post, url, params, std::move(completion), startImmediately);
}

RequestHandle RequestManager::send(Method method, const QString& url, const QVariantMap& params,
                                   Completion completion, bool startImmediately)
{
    const bool isPost = method == Method::Post;
    auto state = std::make_shared<detail::RequestState>();
    state->method = isPost ? QStringLiteral("POST") : QStringLiteral("GET");
    state->url = isPost ? QUrl::fromEncoded(url.toUtf8()) : urlWithQuery(url, params);

    QNetworkRequest request(state->url);
    request.setTransferTimeout(m_timeoutMs);
    applySslConfiguration(request);
    request.setRawHeader("Accept", "application/json");
    QByteArray body;
    if (isPost) {
        request.setHeader(QNetworkRequest::ContentTypeHeader,
                          QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
        body = formEncode(params);
    }

    Poster post;
    if (isPost)
        post = [body](QNetworkAccessManager* nam, const QNetworkRequest& r) { return nam->post(r, body); };
    return run(state, request, std::move(post), true, std::move(completion), startImmediately);
}

RequestHandle RequestManager::POSTMultipart(const QString& url, const QList<MultipartPart>& parts,
                                            Completion completion, bool startImmediately)
{
    auto state = std::make_shared<detail::RequestState>();
    state->method = QStringLiteral("POST");
    state->url = QUrl::fromEncoded(url.toUtf8());
    QNetworkRequest request(state->url);
    request.setTransferTimeout(m_timeoutMs);
    applySslConfiguration(request);
    request.setRawHeader("Accept", "application/json");
    Poster post = [parts](QNetworkAccessManager* nam, const QNetworkRequest& r) {
        auto* body = new QHttpMultiPart(QHttpMultiPart::FormDataType);
        for (const MultipartPart& part : parts) {
            QHttpPart http;
            // Names and file names are quoted; a quote or line break in
            // them would end the header early.
            const auto quoted = [](QString text) {
                text.remove(QLatin1Char('"')).remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
                return text.toUtf8();
            };
            QByteArray disposition = "form-data; name=\"" + quoted(part.name) + '"';
            if (!part.fileName.isNull())
                disposition += "; filename=\"" + quoted(part.fileName) + '"';
            http.setHeader(QNetworkRequest::ContentDispositionHeader, disposition);
            if (!part.contentType.isEmpty())
                http.setHeader(QNetworkRequest::ContentTypeHeader, part.contentType);
            http.setBody(part.data);
            body->append(http);
        }
        QNetworkReply* reply = nam->post(r, body);
        body->setParent(reply);
        return reply;
    };
    return run(state, request, std::move(post), false, std::move(completion), startImmediately);
}

RequestHandle RequestManager::run(const std::shared_ptr<detail::RequestState>& state, const QNetworkRequest& request,
                                  Poster post, bool judged, Completion completion, bool startImmediately)
{
    auto flight = std::make_shared<Flight>();
    flight->completion = std::move(completion);
    std::weak_ptr<detail::RequestState> weak = state;

    state->start = [this, weak, flight, request, post, judged]() {
        auto state = weak.lock();
        if (!state)
            return;
        // A reply far above any real one is cut off as it arrives, before it
        // is held whole, parsed and perhaps cached.
        CappedReplyBody* body = CappedReplyBody::send(
            m_nam, [&] { return post ? post(m_nam, request) : m_nam->get(request); }, m_maxReplyBytes);
        QNetworkReply* reply = body->reply();
        flight->reply = reply;
        flight->counted = true;
        ++m_inFlight;
        connect(reply, &QNetworkReply::finished, this, [this, state, flight, reply, body, judged]() {
            reply->deleteLater();
            const QByteArray bytes = body->takeBody();
            if (state->finished) {
                endFlight(*flight, m_inFlight);
                return;
            }
            const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            RequestError error = body->isTooLarge()
                                     ? RequestError::transport(QStringLiteral("the reply is too large"), status)
                                     : errorFor(reply);
            if (!error && bytes.size() > kInlineDecodeBytes) {
                // Still in flight (and cancellable) until the decoded body is delivered.
                decodeOnWorker(bytes, [this, state, flight, status, judged](std::optional<QVariant> parsed) {
                    if (!state->finished)
                        deliver(state, parsed ? RequestError() : notJson(status),
                                parsed ? *parsed : QVariant(), flight->completion, judged);
                    endFlight(*flight, m_inFlight);
                });
                return;
            }
            QVariant value;
            if (!error) {
                if (auto parsed = parseJson(bytes))
                    value = std::move(*parsed);
                else
                    error = notJson(status);
            }
            deliver(state, error, value, flight->completion, judged);
            // After the completion: a request it sends in turn is counted first.
            endFlight(*flight, m_inFlight);
        });
    };

    state->cancel = [this, weak, flight]() {
        auto state = weak.lock();
        if (!state || state->finished)
            return;
        state->finished = true;
        if (QNetworkReply* reply = flight->reply) {
            reply->disconnect(this);
            reply->abort();
            reply->deleteLater();
        }
        endFlight(*flight, m_inFlight);
        // Later, so that a caller that cancels from inside its own code is not re-entered.
        QMetaObject::invokeMethod(this, [state, flight]() {
            Completion completion = std::move(flight->completion);
            if (completion)
                completion(RequestError::cancelled(), QVariant(), false, RequestHandle(state));
        }, Qt::QueuedConnection);
    };

    RequestHandle handle(state);
    if (startImmediately)
        handle.resume();
    return handle;
}

void RequestManager::decodeOnWorker(const QByteArray& bytes, std::function<void(std::optional<QVariant>)> onMain)
{
    ++m_decodesPending;
    auto deliverOnMain = [this, onMain = std::move(onMain)](std::optional<QVariant> parsed) {
        --m_decodesPending;
        onMain(std::move(parsed));
    };
    // The worker touches only the bytes. It moves the main thread's part on
    // unused, so that what that part holds (the request) is never released
    // on the worker; the manager outlives the worker (see the destructor).
    m_decoders->start([this, bytes, deliverOnMain = std::move(deliverOnMain)]() mutable {
        std::optional<QVariant> parsed = parseJson(bytes);
        QMetaObject::invokeMethod(
            this,
            [deliverOnMain = std::move(deliverOnMain), parsed = std::move(parsed)]() mutable {
                deliverOnMain(std::move(parsed));
            },
            Qt::QueuedConnection);
    });
}

void RequestManager::deliver(const std::shared_ptr<detail::RequestState>& state, RequestError error,
                             const QVariant& value, Completion& completion, bool judged)
{
    state->finished = true;
    const RequestHandle handle(state);
    if (m_hook && judged) {
        const ReplyHook hook = m_hook;   // the hook may replace itself
        if (!hook(handle, error, value, completion))
            return;
    }
    Completion deliverTo = std::move(completion);
    if (deliverTo)
        deliverTo(error, value, false, handle);
}

} // namespace platform
