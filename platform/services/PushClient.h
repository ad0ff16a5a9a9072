#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <QVariantMap>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

// Client of the push service. The phone's push service is not on this
// machine: this client registers with the push endpoint of the notice server
// stand-in, keeps the registration id, alias, tags and the server-side badge,
// and long-polls the endpoint for custom messages. It posts its notices on
// the default notification centre: NetworkDidLoginNotification once it holds
// a registration id, NetworkDidReceiveMessageNotification with the message
// ("title", "content", "extras") as user information for one custom message,
// and NetworkDidReceiveMessagesNotification once per poll with every message
// of the poll, in order, under "messages" (the client posts only this one).
// A failed registration or poll is tried again after 3 s, and after twice the
// wait on each further failure, up to five minutes; a success starts over.
namespace platform {

class PushClient : public QObject {
    Q_OBJECT
public:
    enum NotificationType { TypeBadge = 1, TypeSound = 2, TypeAlert = 4 };

    static const QString NetworkDidLoginNotification;
    static const QString NetworkDidReceiveMessageNotification;
    static const QString NetworkDidReceiveMessagesNotification;

    static PushClient& sharedInstance();

    void registerForRemoteNotificationTypes(int types) { m_types = types; }
    int notificationTypes() const { return m_types; }

    // Starts the client: registers with `endpoint` (the push endpoint's base
    // address, e.g. "http://host:port/push") and then polls it. Calling it
    // again with the same endpoint keeps the running registration.
    void setupWithOption(const QVariantMap& launchOptions, const QString& appKey, const QString& channel,
                         bool apsForProduction, const QString& endpoint);
    QString appKey() const { return m_appKey; }
    QString channel() const { return m_channel; }
    bool isProduction() const { return m_production; }
    QString endpoint() const { return m_endpoint; }
    bool isSetUp() const { return !m_endpoint.isEmpty(); }
    // Stops polling and forgets the endpoint (the registration id stays).
    void stop();

    void registerDeviceToken(const QByteArray& token) { m_deviceToken = token; }
    QByteArray deviceToken() const { return m_deviceToken; }
    // A remote-notification payload the system handed over; kept, nothing shown.
    void handleRemoteNotification(const QVariantMap& payload) { m_lastRemote = payload; }
    QVariantMap lastRemoteNotification() const { return m_lastRemote; }

    QString registrationID() const { return m_registrationId; }
    void setRegistrationID(const QString& id) { m_registrationId = id; }

    // Sets the alias (and tags) the service delivers by; an empty alias and no
    // tags detach the device from the student. Sent once registered.
    void setTagsAlias(const QSet<QString>& tags, const QString& alias);
    QString alias() const { return m_alias; }
    QSet<QString> tags() const { return m_tags; }

    // The badge the service keeps for this device.
    void setBadge(int badge);
    void resetBadge() { setBadge(0); }
    int badge() const { return m_badge; }

signals:
    void aliasChanged(const QString& alias);

private:
    PushClient() = default;
    QNetworkAccessManager* network();
    void registerDevice();
    void poll();
    void deliverPoll(bool ok, const QVariantList& messages);
    void sendAlias();
    void sendBadge();
    void retryLater(void (PushClient::*step)());
    // Sends what `send` makes on the client's manager, its reply capped.
    QNetworkReply* capped(const std::function<QNetworkReply*(QNetworkAccessManager*)>& send);
    QNetworkReply* get(const QString& path, const QVariantMap& params, int timeoutMs);
    QNetworkReply* post(const QString& path, const QVariantMap& params);

    QNetworkAccessManager* m_network = nullptr;
    QString m_appKey, m_channel, m_endpoint;
    bool m_production = false;
    int m_types = 0;
    QByteArray m_deviceToken;
    QVariantMap m_lastRemote;
    QString m_registrationId;
    QString m_alias;
    QSet<QString> m_tags;
    bool m_aliasPending = false;
    int m_badge = 0;
    bool m_badgePending = false;
    QPointer<QNetworkReply> m_registering;
    QPointer<QNetworkReply> m_polling;
    quint64 m_generation = 0;   // bumped by stop() so late replies are ignored
    double m_retrySeconds = 3.0;   // the wait before the next retry
};

} // namespace platform
