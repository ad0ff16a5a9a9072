#pragma once

#include "server/ApiRequest.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>

class QTcpSocket;

namespace standin {

class StandInDatabase;

// The push service the app's push client talks to, on the notice host:
// GET /push/register gives a registration id; POST /push/alias binds an alias
// and tags to it; POST /push/badge keeps the badge; GET /push/poll answers the
// queued custom messages of a registration, holding the request until one
// arrives or the poll time is over (then an empty list). POST
// /push/debug/post-notice (student, from_id, text, optional from_name) adds a
// notice and pushes it, for the demo.
class PushApi : public QObject {
    Q_OBJECT
public:
    using Clock = std::function<double()>;

    PushApi(StandInDatabase& db, Clock now, QObject* parent = nullptr);
    ~PushApi() override;

    static bool knows(const QString& path) { return path.startsWith(QLatin1String("/push/")); }
    // Answers on the socket itself (the poll may answer later).
    void handle(const ApiRequest& request, QTcpSocket* socket);

    // Adds a notice from `fromId` and pushes it to the student's alias (the
    // lower-case notice uid). The student is named by login name or notice uid.
    // A sender without a group yet gets one, named `fromName` (or after its
    // id). Returns the number of registrations it reached, -1 when the student
    // is unknown or no sender is given.
    int postNoticeForStudent(const QString& student, const QString& fromId, const QString& text,
                             const QString& fromName = QString());
    // Tells the student's devices that the account has logged in elsewhere
    // (the custom message "action:logout").
    int pushLogoutToStudent(const QString& noticeUid);
    // Queues a custom message for every registration with this alias.
    int pushToAlias(const QString& alias, const QJsonObject& message);

    QString aliasOf(const QString& registrationId) const;
    int badgeOf(const QString& registrationId) const;
    int registrationCount() const { return int(m_registrations.size()); }
    void setPollSeconds(double seconds) { m_pollSeconds = seconds; }

private:
    struct Registration {
        QString alias;
        QSet<QString> tags;
        int badge = 0;
        QList<QJsonObject> queue;
        QPointer<QTcpSocket> waiting;
        QPointer<QObject> waitTimer;
    };
    void answerPoll(Registration& r);

    StandInDatabase& m_db;
    Clock m_now;
    QHash<QString, Registration> m_registrations;
    double m_pollSeconds = 25.0;
    quint64 m_nextId = 1;
};

} // namespace standin
