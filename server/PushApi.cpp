/*
 * Serves the push endpoints by writing each reply straight onto the request's socket. Each
 * registration lives in m_registrations under its id and holds an alias, tags, a badge, a queue of
 * messages, at most one waiting poll socket and that poll's timer. A poll is answered at once when
 * messages are queued. Otherwise it is held until pushToAlias queues a message for its alias or
 * the timer fires. postNoticeForStudent stores a notice in the database and then pushes it through
 * pushToAlias.
 */
#include "server/PushApi.h"

#include "server/ApiReply.h"
#include "server/HttpEndpoint.h"
#include "server/StandInDatabase.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QTcpSocket>
#include <QTimer>

namespace standin {

namespace {

ApiReply ok(const QJsonValue& data)
{
    return ApiReply::json({{"success", true}, {"data", data}, {"error", ""}});
}

// Sets the HTTP status as well as the envelope, so clients see the failure at both levels.
ApiReply fail(int status, const QString& error)
{
    ApiReply r = ApiReply::json({{"success", false}, {"data", QJsonValue::Null}, {"error", error}});
    r.status = status;
    return r;
}

} // namespace

PushApi::PushApi(StandInDatabase& db, Clock now, QObject* parent)
    : QObject(parent), m_db(db), m_now(std::move(now))
{
}

// Deletes timers still pending. A QPointer to a timer already deleted yields null, and deleting
// null does nothing.
PushApi::~PushApi()
{
    for (auto& r : m_registrations)
        delete r.waitTimer.data();
}

void PushApi::handle(const ApiRequest& request, QTcpSocket* socket)
{
    const QString& path = request.path;
    const bool get = request.method == QLatin1String("GET");
    const bool post = request.method == QLatin1String("POST");

    // The id is 8 hex digits of randomness followed by a 6-digit hex counter. For example,
    // 0x1a2b3c4d with counter 1 gives "1a2b3c4d000001", and the counter keeps ids distinct even if
    // the random part repeats.
    if (path == QLatin1String("/push/register") && get) {
        const QString id = QStringLiteral("%1%2")
                               .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'))
                               .arg(m_nextId++, 6, 16, QLatin1Char('0'));
        m_registrations.insert(id, Registration{});
        HttpEndpoint::writeReply(socket, ok(QJsonObject{{"registration_id", id}}));
        return;
    }

    const QString id = request.value(QStringLiteral("registration_id"));
    // The debug route needs no registration, so it is handled before the registration lookup.
    if (path == QLatin1String("/push/debug/post-notice") && post) {
        const int reached = postNoticeForStudent(request.value(QStringLiteral("student")),
                                                 request.value(QStringLiteral("from_id")),
                                                 request.value(QStringLiteral("text")),
                                                 request.value(QStringLiteral("from_name")));
        HttpEndpoint::writeReply(socket, reached < 0 ? fail(400, QStringLiteral("unknown student or no sender"))
                                                     : ok(QJsonObject{{"delivered", reached}}));
        return;
    }
    auto it = m_registrations.find(id);
    const bool known = it != m_registrations.end();

    if (path == QLatin1String("/push/alias") && post) {
        if (!known)
            return HttpEndpoint::writeReply(socket, fail(404, QStringLiteral("unknown registration")));
        // Alias and tags are replaced wholesale. Tags are split on commas, empty pieces are
        // dropped and duplicates collapse in the set.
        it->alias = request.value(QStringLiteral("alias"));
        const QString tags = request.value(QStringLiteral("tags"));
        it->tags.clear();
        for (const QString& t : tags.split(QLatin1Char(','), Qt::SkipEmptyParts))
            it->tags.insert(t);
        HttpEndpoint::writeReply(socket, ok(QJsonObject{{"alias", it->alias}}));
        return;
    }
    if (path == QLatin1String("/push/badge") && post) {
        if (!known)
            return HttpEndpoint::writeReply(socket, fail(404, QStringLiteral("unknown registration")));
        // A negative value, or text that toInt cannot read (which yields 0), both end up as 0.
        it->badge = qMax(0, request.value(QStringLiteral("badge")).toInt());
        HttpEndpoint::writeReply(socket, ok(QJsonObject{{"badge", it->badge}}));
        return;
    }
    if (path == QLatin1String("/push/poll") && get) {
        if (!known)
            return HttpEndpoint::writeReply(socket, fail(404, QStringLiteral("unknown registration")));
        // A newer poll replaces an older one still waiting.
        if (it->waiting)
            HttpEndpoint::writeReply(it->waiting, ok(QJsonArray()));
        // Stops the replaced poll's timer so that its timeout cannot answer the new socket early.
        delete it->waitTimer.data();
        it->waiting = socket;
        if (!it->queue.isEmpty()) {
            answerPoll(*it);
            return;
        }
        auto* timer = new QTimer(this);
        timer->setSingleShot(true);
        // The slot looks the registration up again by id instead of keeping a reference, because
        // inserting into the QHash can move its entries.
        connect(timer, &QTimer::timeout, this, [this, id] {
            auto r = m_registrations.find(id);
            if (r != m_registrations.end())
                answerPoll(*r);
        });
        // Defaults to 25 s, after which answerPoll sends whatever is queued, usually an empty
        // list.
        timer->start(int(m_pollSeconds * 1000));
        it->waitTimer = timer;
        return;
    }
    HttpEndpoint::writeReply(socket, ApiReply::text(404, "Not Found"));
}

void PushApi::answerPoll(Registration& r)
{
    delete r.waitTimer.data();
    QPointer<QTcpSocket> socket = r.waiting;
    r.waiting.clear();
    if (!socket || socket->state() != QAbstractSocket::ConnectedState)
        return;   // the messages stay queued for the next poll
    QJsonArray messages;
    for (const QJsonObject& m : r.queue)
        messages.append(m);
    // The queue is emptied only when there is a live socket to send it to.
    r.queue.clear();
    HttpEndpoint::writeReply(socket, ok(messages));
}

int PushApi::pushToAlias(const QString& alias, const QJsonObject& message)
{
    // Registrations that never set an alias hold an empty one, so an empty alias must not match
    // them.
    if (alias.isEmpty())
        return 0;
    int reached = 0;
    for (auto it = m_registrations.begin(); it != m_registrations.end(); ++it) {
        if (it->alias != alias)
            continue;
        it->queue.append(message);
        ++reached;
        // A waiting poll is answered inside this call. Otherwise the message waits in the queue
        // for the next poll.
        if (it->waiting)
            answerPoll(*it);
    }
    return reached;
}

int PushApi::postNoticeForStudent(const QString& student, const QString& fromId, const QString& text,
                                  const QString& fromName)
{
    // The student may be named by login account or by notice uid.
    const QVariantMap s = m_db.selectOne(
        QStringLiteral("SELECT notice_uid FROM students WHERE account = ? OR notice_uid = ?"), {student, student});
    if (s.isEmpty() || fromId.isEmpty())
        return -1;
    QVariantMap g = m_db.selectOne(QStringLiteral("SELECT name FROM notice_groups WHERE from_id = ?"), {fromId});
    if (g.isEmpty()) {
        // A sender the student has not heard from yet: its group starts now,
        // after the others and unpinned.
        const QString name = fromName.isEmpty() ? QStringLiteral("通知%1").arg(fromId) : fromName;
        // Places the new group after all others, or at 0 when the table is empty.
        const int ord = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(ord), -1) + 1 FROM notice_groups")).toInt();
        m_db.exec(QStringLiteral("INSERT INTO notice_groups VALUES(?,?,?,?,?,?)"),
                  {fromId, name, QVariant(), 12, 0, ord});
        g.insert(QStringLiteral("name"), name);
    }
    // Next id is the highest plus one, starting at 1.
    const qint64 id = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(id), 0) + 1 FROM notices")).toLongLong();
    // Times are whole seconds: a notice posted within the same second as
    // another still comes after it, so clients never see the same time twice
    // and the newest notice orders its office first.
    const qint64 newest = m_db.scalar(QStringLiteral("SELECT COALESCE(MAX(createtime), 0) FROM notices")).toLongLong();
    // Example: a clock reading of 1000.7 truncates to 1000. If the newest notice already has 1000,
    // this notice gets 1001.
    const qint64 createtime = qMax(qint64(m_now()), newest + 1);
    const QByteArray body = QJsonDocument(QJsonObject{{"text", text}, {"action", QJsonValue::Null}})
                                .toJson(QJsonDocument::Compact);
    m_db.exec(QStringLiteral("INSERT INTO notices(id, from_id, createtime, state, type, mulit_text) "
                             "VALUES(?,?,?,?,?,?)"),
              {id, fromId, createtime, 0, 1, QString::fromUtf8(body)});
    // Links the notice to this one student only.
    m_db.exec(QStringLiteral("INSERT INTO notice_recipients VALUES(?,?)"), {id, s.value("notice_uid")});
    // Same units as the group list's newest_time (milliseconds).
    const QJsonObject message{{"title", g.value("name").toString()},
                              {"content", text},
                              {"extras", QJsonObject{{"from_id", fromId}, {"newest_time", createtime * 1000}}}};
    // Aliases are matched exactly, so the notice uid is lower-cased to match the alias the client
    // binds.
    return pushToAlias(s.value("notice_uid").toString().toLower(), message);
}

int PushApi::pushLogoutToStudent(const QString& noticeUid)
{
    return pushToAlias(noticeUid.toLower(), QJsonObject{{"title", ""},
                                                       {"content", "action:logout"},
                                                       {"extras", QJsonObject()}});
}

// QHash::value returns a default Registration for an unknown id, so the result is an empty alias
// and a badge of 0.
QString PushApi::aliasOf(const QString& registrationId) const
{
    return m_registrations.value(registrationId).alias;
}

int PushApi::badgeOf(const QString& registrationId) const
{
    return m_registrations.value(registrationId).badge;
}

} // namespace standin
