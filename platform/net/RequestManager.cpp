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

// The characters of the parameters' texts, which their encoded form
// takes at least.
qsizetype textLength(const QVariantMap& params)
{
    qsizetype length = 0;
    for (const QVariant& value : params)
        if (value.typeId() == QMetaType::QString)
            length += value.toString().size();
    return length;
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
    // No server takes a request line this long (they refuse far shorter
    // ones): it fails as it starts, never built nor sent.
    const bool tooLong = !isPost && textLength(params) > kLongestQuery;
    auto state = std::make_shared<detail::RequestState>();
    state->method = isPost ? QStringLiteral("POST") : QStringLiteral("GET");
    state->url = isPost || tooLong ? QUrl::fromEncoded(url.toUtf8()) : urlWithQuery(url, params);

    QNetworkRequest request(state->url);
    request.setTransferTimeout(m_timeoutMs);
    applySslConfiguration(request);
    request.setRawHeader("Accept", "application/json");
    if (tooLong)
        return run(state, request, {}, true, std::move(completion), startImmediately, {},
                   RequestError::transport(QStringLiteral("the request is too long")));
    if (!isPost)
        return run(state, request, {}, true, std::move(completion), startImmediately);

    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QByteArrayLiteral("application/x-www-form-urlencoded; charset=utf-8"));
    auto body = std::make_shared<QByteArray>();
    Poster post = [body](QNetworkAccessManager* nam, const QNetworkRequest& r) { return nam->post(r, *body); };
    if (textLength(params) <= kInlineDecodeBytes) {
        *body = formEncode(params);
        return run(state, request, std::move(post), true, std::move(completion), startImmediately);
    }
    // Made on the worker once the request starts; it goes out when made.
    return run(state, request, std::move(post), true, std::move(completion), startImmediately,
               [body, params] { *body = formEncode(params); });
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
                                  Poster post, bool judged, Completion completion, bool startImmediately,
                                  std::function<void()> prepareOnWorker, std::optional<RequestError> refusal)
{
    auto flight = std::make_shared<Flight>();
    flight->completion = std::move(completion);
    std::weak_ptr<detail::RequestState> weak = state;

    auto sendNow = [this, flight, request, post, judged, refusal](const std::shared_ptr<detail::RequestState>& state) {
        // Cancelled while its body was being made: nothing goes out.
        if (state->finished) {
            endFlight(*flight, m_inFlight);
            return;
        }
        if (refusal) {
            // Later, as any failure; cancellable until then.
            QMetaObject::invokeMethod(this, [this, state, flight, judged, refusal] {
                if (!state->finished)
                    deliver(state, *refusal, QVariant(), flight->completion, judged);
                endFlight(*flight, m_inFlight);
            }, Qt::QueuedConnection);
            return;
        }
        // A reply far above any real one is cut off as it arrives, before it
        // is held whole, parsed and perhaps cached.
        CappedReplyBody* body = CappedReplyBody::send(
            m_nam, [&] { return post ? post(m_nam, request) : m_nam->get(request); }, m_maxReplyBytes);
        QNetworkReply* reply = body->reply();
        flight->reply = reply;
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

    state->start = [this, weak, flight, sendNow, prepareOnWorker]() {
        auto state = weak.lock();
        if (!state)
            return;
        flight->counted = true;
        ++m_inFlight;
        if (prepareOnWorker)
            onWorker(prepareOnWorker, [sendNow, state] { sendNow(state); });
        else
            sendNow(state);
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
    auto parsed = std::make_shared<std::optional<QVariant>>();
    onWorker([bytes, parsed] { *parsed = parseJson(bytes); },
             [parsed, onMain = std::move(onMain)] { onMain(std::move(*parsed)); });
}

void RequestManager::onWorker(std::function<void()> work, std::function<void()> onMain)
{
    ++m_decodesPending;
    // The worker touches only what `work` holds. It moves `onMain` on
    // unused, so that what that holds (the request) is never released on
    // the worker; the manager outlives the worker (see the destructor).
    m_decoders->start([this, work = std::move(work), onMain = std::move(onMain)]() mutable {
        work();
        QMetaObject::invokeMethod(
            this,
            [this, onMain = std::move(onMain)] {
                --m_decodesPending;
                onMain();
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
