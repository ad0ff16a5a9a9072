#include "platform/services/PushClient.h"

#include "platform/foundation/ApplicationScope.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Timer.h"
#include "platform/foundation/Values.h"
#include "platform/net/RequestManager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QStringList>

namespace platform {

const QString PushClient::NetworkDidLoginNotification = QStringLiteral("kJPFNetworkDidLoginNotification");
const QString PushClient::NetworkDidReceiveMessageNotification =
    QStringLiteral("kJPFNetworkDidReceiveMessageNotification");

namespace {
// The endpoint holds a poll for about 25 s; allow for that and a slow answer.
const int kPollTimeoutMs = 40000;
const int kRequestTimeoutMs = 15000;
// After a failed registration or poll the client waits, twice as long after
// each further failure, so an endpoint that answers nonsense is not hammered.
const double kFirstRetrySeconds = 3.0;
const double kLongestRetrySeconds = 300.0;

// The "data" of a {"success", "data"} reply, or none.
std::optional<QVariant> replyData(QNetworkReply* reply)
{
    if (reply->error() != QNetworkReply::NoError)
        return std::nullopt;
    const auto parsed = parseJson(reply->readAll());
    if (!parsed)
        return std::nullopt;
    const QVariantMap map = parsed->toMap();
    if (!boolValue(map.value(QStringLiteral("success"))))
        return std::nullopt;
    return map.value(QStringLiteral("data"));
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

QNetworkReply* PushClient::get(const QString& path, const QVariantMap& params, int timeoutMs)
{
    QNetworkRequest request(RequestManager::urlWithQuery(m_endpoint + path, params));
    request.setTransferTimeout(timeoutMs);
    return network()->get(request);
}

QNetworkReply* PushClient::post(const QString& path, const QVariantMap& params)
{
    QNetworkRequest request{QUrl(m_endpoint + path)};
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArrayLiteral("application/x-www-form-urlencoded"));
    request.setTransferTimeout(kRequestTimeoutMs);
    return network()->post(request, RequestManager::formEncode(params));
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
        const auto data = replyData(reply);
        if (!data || data->typeId() != QMetaType::QVariantList) {
            retryLater(&PushClient::poll);
            return;
        }
        m_retrySeconds = kFirstRetrySeconds;
        // Poll again first, so a handler that stops the client stops it for good.
        poll();
        for (const QVariant& message : data->toList()) {
            const QVariantMap map = message.toMap();
            if (!map.isEmpty())
                NotificationCenter::defaultCenter().postNotificationName(NetworkDidReceiveMessageNotification,
                                                                         QVariant(), map);
        }
    });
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
