#include "platform/services/PushClient.h"

#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/Values.h"
#include "platform/net/CappedReplyBody.h"
#include "platform/net/RequestManager.h"

#include <QCoreApplication>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringList>
#include <QThreadPool>

namespace platform {

const QString PushClient::NetworkDidLoginNotification = QStringLiteral("kJPFNetworkDidLoginNotification");
const QString PushClient::NetworkDidReceiveMessageNotification =
    QStringLiteral("kJPFNetworkDidReceiveMessageNotification");
const QString PushClient::NetworkDidReceiveMessagesNotification =
    QStringLiteral("kJPFNetworkDidReceiveMessagesNotification");

namespace {
// The endpoint holds a poll for about 25 s; allow for that and a slow answer.
const int kPollTimeoutMs = 40000;
const int kRequestTimeoutMs = 15000;
// After a failed registration or poll the client waits, twice as long after
// each further failure, so an endpoint that answers nonsense is not hammered.
const double kFirstRetrySeconds = 3.0;
const double kLongestRetrySeconds = 300.0;

// The "data" of a {"success", "data"} body, or none.
std::optional<QVariant> replyData(const QByteArray& body)
{
    const auto parsed = parseJson(body);
    if (!parsed)
        return std::nullopt;
    const QVariantMap map = parsed->toMap();
    if (!boolValue(map.value(QStringLiteral("success"))))
        return std::nullopt;
    return map.value(QStringLiteral("data"));
}

// The body of a finished reply of ours; none when it failed or passed the cap.
std::optional<QByteArray> replyBody(QNetworkReply* reply)
{
    CappedReplyBody* body = CappedReplyBody::of(reply);
    const QByteArray bytes = body ? body->takeBody() : QByteArray();
    if (!body || body->isTooLarge() || reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    return bytes;
}

std::optional<QVariant> replyData(QNetworkReply* reply)
{
    const std::optional<QByteArray> body = replyBody(reply);
    return body ? replyData(*body) : std::nullopt;
}

// The custom messages of a poll reply; not ok when it is no message list.
struct PollMessages {
    bool ok = false;
    QVariantList messages;
};

PollMessages readPoll(const QByteArray& body)
{
    PollMessages read;
    const std::optional<QVariant> data = replyData(body);
    read.ok = data && data->typeId() == QMetaType::QVariantList;
    if (read.ok) {
        for (const QVariant& message : data->toList())
            if (message.typeId() == QMetaType::QVariantMap && !message.toMap().isEmpty())
                read.messages.append(message);
    }
    return read;
}

// A poll this long can carry many thousand messages, too long to read on the
// main thread; shorter ones are read at once.
constexpr qsizetype kLargePollBytes = 256 * 1024;

// One thread that reads the large poll replies. Owned by the application,
// whose end waits for a read still running.
QThreadPool* pollReader()
{
    static QThreadPool* pool = [] {
        auto* p = new QThreadPool(QCoreApplication::instance());
        p->setMaxThreadCount(1);
        return p;
    }();
    return pool;
}
} // namespace

PushClient& PushClient::sharedInstance()
{
    static QPointer<PushClient> instance;
    if (!instance) {
        instance = new PushClient;
        deleteWithApplicationScope(instance);
    }
    return *instance;
}

QNetworkAccessManager* PushClient::network()
{
    // Its own manager: the shared one carries the app's reply hook and timeout.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    return m_network;
}

QNetworkReply* PushClient::capped(const std::function<QNetworkReply*(QNetworkAccessManager*)>& send)
{
    // The endpoint's replies are held to the cap of the app's own replies,
    // cut off as they arrive: a poll is a list of messages, never megabytes.
    QNetworkAccessManager* manager = network();
    return CappedReplyBody::send(manager, [&] { return send(manager); }, RequestManager::kDefaultMaxReplyBytes)
        ->reply();
}

QNetworkReply* PushClient::get(const QString& path, const QVariantMap& params, int timeoutMs)
{
    QNetworkRequest request(RequestManager::urlWithQuery(m_endpoint + path, params));
    request.setTransferTimeout(timeoutMs);
    return capped([&](QNetworkAccessManager* manager) { return manager->get(request); });
}

QNetworkReply* PushClient::post(const QString& path, const QVariantMap& params)
{
    QNetworkRequest request{QUrl(m_endpoint + path)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kRequestTimeoutMs);
    return capped([&](QNetworkAccessManager* manager) {
        return manager->post(request, RequestManager::formEncode(params));
    });
}

void PushClient::setupWithOption(const QVariantMap& launchOptions, const QString& appKey, const QString& channel,
                                 bool apsForProduction, const QString& endpoint)
{
    Q_UNUSED(launchOptions);
    m_appKey = appKey;
    m_channel = channel;
    m_production = apsForProduction;
    QString base = endpoint;
    while (base.endsWith(QLatin1Char('/')))
        base.chop(1);
    if (base == m_endpoint && (m_registering || m_polling)) {
        // A new set-up of a running client reports its login again.
        if (!m_registrationId.isEmpty() && !m_registering)
            NotificationCenter::defaultCenter().postNotificationName(NetworkDidLoginNotification);
        return;
    }
    stop();
    m_endpoint = base;
    if (m_endpoint.isEmpty())
        return;
    if (m_registrationId.isEmpty())
        registerDevice();
    else {
        NotificationCenter::defaultCenter().postNotificationName(NetworkDidLoginNotification);
        poll();
    }
}

void PushClient::stop()
{
    ++m_generation;
    m_retrySeconds = kFirstRetrySeconds;
    if (m_registering)
        m_registering->abort();
    if (m_polling)
        m_polling->abort();
    m_endpoint.clear();
}

void PushClient::retryLater(void (PushClient::*step)())
{
    const quint64 generation = m_generation;
    const double wait = m_retrySeconds;
    m_retrySeconds = qMin(m_retrySeconds * 2, kLongestRetrySeconds);
    after(wait, this, [this, step, generation] {
        if (generation == m_generation && !m_endpoint.isEmpty())
            (this->*step)();
    });
}

void PushClient::registerDevice()
{
    QNetworkReply* reply = get(QStringLiteral("/register"), {}, kRequestTimeoutMs);
    m_registering = reply;
    const quint64 generation = m_generation;
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
        reply->deleteLater();
        if (generation != m_generation)
            return;
        m_registering.clear();
        const auto data = replyData(reply);
        const QString id = data ? availableStringValue(data->toMap().value(QStringLiteral("registration_id")))
                                : QString();
        if (id.isEmpty()) {
            retryLater(&PushClient::registerDevice);
            return;
        }
        m_registrationId = id;
        m_retrySeconds = kFirstRetrySeconds;
        if (m_aliasPending)
            sendAlias();
        if (m_badgePending)
            sendBadge();
        NotificationCenter::defaultCenter().postNotificationName(NetworkDidLoginNotification);
        poll();
    });
}

void PushClient::poll()
{
    if (m_polling)
        return;
    QNetworkReply* reply = get(QStringLiteral("/poll"), {{QStringLiteral("registration_id"), m_registrationId}},
                               kPollTimeoutMs);
    m_polling = reply;
    const quint64 generation = m_generation;
    connect(reply, &QNetworkReply::finished, this, [this, reply, generation] {
        reply->deleteLater();
        if (generation != m_generation)
            return;
        // The finished reply lives on until deleted; it must not count as a poll still running.
        m_polling.clear();
        const std::optional<QByteArray> received = replyBody(reply);
        if (!received) {
            retryLater(&PushClient::poll);
            return;
        }
        const QByteArray body = *received;
        if (body.size() <= kLargePollBytes) {
            const PollMessages read = readPoll(body);
            deliverPoll(read.ok, read.messages);
            return;
        }
        QPointer<PushClient> self(this);
        pollReader()->start([self, generation, body] {
            const PollMessages read = readPoll(body);
            QMetaObject::invokeMethod(QCoreApplication::instance(), [self, generation, read] {
                if (self && generation == self->m_generation)
                    self->deliverPoll(read.ok, read.messages);
            }, Qt::QueuedConnection);
        });
    });
}

void PushClient::deliverPoll(bool ok, const QVariantList& messages)
{
    if (!ok) {
        retryLater(&PushClient::poll);
        return;
    }
    m_retrySeconds = kFirstRetrySeconds;
    // Poll again first, so a handler that stops the client stops it for good.
    poll();
    // All of a poll at once: the list applies them together and redraws once.
    if (!messages.isEmpty())
        NotificationCenter::defaultCenter().postNotificationName(NetworkDidReceiveMessagesNotification, QVariant(),
                                                                 {{QStringLiteral("messages"), messages}});
}

void PushClient::setTagsAlias(const QSet<QString>& tags, const QString& alias)
{
    m_tags = tags;
    m_alias = alias;
    m_aliasPending = true;
    if (!m_registrationId.isEmpty() && !m_endpoint.isEmpty())
        sendAlias();
    emit aliasChanged(alias);
}

void PushClient::sendAlias()
{
    QStringList tags(m_tags.begin(), m_tags.end());
    tags.sort();
    m_aliasPending = false;
    QNetworkReply* reply = post(QStringLiteral("/alias"), {{QStringLiteral("registration_id"), m_registrationId},
                                                           {QStringLiteral("alias"), m_alias},
                                                           {QStringLiteral("tags"), tags.join(QLatin1Char(','))}});
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

void PushClient::setBadge(int badge)
{
    m_badge = qMax(0, badge);
    m_badgePending = true;
    if (!m_registrationId.isEmpty() && !m_endpoint.isEmpty())
        sendBadge();
}

void PushClient::sendBadge()
{
    m_badgePending = false;
    QNetworkReply* reply = post(QStringLiteral("/badge"), {{QStringLiteral("registration_id"), m_registrationId},
                                                           {QStringLiteral("badge"), m_badge}});
    connect(reply, &QNetworkReply::finished, reply, &QObject::deleteLater);
}

} // namespace platform
