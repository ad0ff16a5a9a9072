/*
 * Serves the notice app's API from a table of paths, each with its HTTP method and handler, filled
 * once by the constructor. verify must run before handle: it matches the request's "sign" against
 * the notice token of each session bound to the given uid. handle then checks path, method and
 * verdict in that order, and passes the verdict's uid to the handler as the student's notice uid.
 * Handlers read and write through StandInDatabase and wrap results in the
 * {"success","data","error"} envelope. The kSeenBy filter is shared by the listing, search and
 * search-list queries so they agree on which notices a student can see.
 */
#include "server/NoticeApi.h"

#include "server/SignatureCheck.h"
#include "server/StandInDatabase.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include <algorithm>

namespace standin {

namespace {

// Page size for notice and feedback pages, also sent back as "each_num". Page n covers OFFSET
// (n-1)*10, so page 3 holds rows 20 to 29 of the newest-first order.
const int kPageSize = 10;

// A notice the student may see: one for every student, or one posted for them
// (bound to the student's notice uid).
const QLatin1String kSeenBy("id NOT IN (SELECT notice_id FROM notice_recipients WHERE notice_uid <> ? COLLATE NOCASE)");

// Text that fails to parse, or parses to something other than an object, yields an empty object.
// Callers then read missing keys as empty strings or 0 instead of failing.
QJsonObject parseObject(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

// ok and fail wrap a payload in the envelope as a JSON reply; fail always sends null data with the
// given error.
ApiReply ok(const QJsonValue& data)
{
    return ApiReply::json(NoticeApi::success(data));
}

ApiReply fail(const QString& error)
{
    return ApiReply::json(NoticeApi::failure(error));
}

// Accepts only integer text of 1 or more, so "0", "-2", "" and "abc" are refused and the OFFSET
// built from the page is never negative.
bool readPage(const QString& text, int* page)
{
    bool okNumber = false;
    *page = text.toInt(&okNumber);
    return okNumber && *page >= 1;
}

} // namespace

NoticeApi::NoticeApi(StandInDatabase& db, Clock now) : m_db(db), m_now(std::move(now))
{
    // The table is filled here, so knows, verify and handle all work as soon as the object exists.
    addOperations();
}

QJsonObject NoticeApi::success(const QJsonValue& data)
{
    // Both envelopes always carry all three keys: "error" is empty on success, and "data" is null
    // on failure.
    return {{"success", true}, {"data", data}, {"error", ""}};
}

QJsonObject NoticeApi::failure(const QString& error)
{
    return {{"success", false}, {"data", QJsonValue::Null}, {"error", error}};
}

// This path is outside the signed table. It is gated by a token that the upload-token operation
// stored earlier. The token is not removed here, so the same token can serve further uploads. Its
// replies use a bare {"error"} object, not the envelope.
ApiReply NoticeApi::handleUpload(const QString& token, const QByteArray& data)
{
    // The store's own error replies: 401 for a token it does not know.
    const auto refuse = [](int status, const char* error) {
        ApiReply r = ApiReply::json(QJsonObject{{"error", QString::fromLatin1(error)}});
        r.status = status;
        return r;
    };
    // An empty token is refused before any lookup, and so is any token with no row in
    // upload_tokens.
    if (token.isEmpty()
        || m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM upload_tokens WHERE token = ?"), {token}).toInt() == 0)
        return refuse(401, "bad token");
    if (data.isEmpty())
        return refuse(400, "no file");
    // Named by content, as the store does when no key is given.
    const QString key = QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha1).toHex());
    // The content type is taken from the leading bytes: the JPEG and PNG signatures are
    // recognised, and anything else is stored as octet-stream.
    QByteArray type = "application/octet-stream";
    if (data.startsWith("\xff\xd8\xff"))
        type = "image/jpeg";
    else if (data.startsWith("\x89PNG"))
        type = "image/png";
    // Identical bytes give the same SHA-1 key and so the same path, /files/uploads/ followed by 40
    // hex digits. INSERT OR REPLACE turns a repeat upload into an overwrite of one row instead of
    // a failed insert.
    m_db.exec(QStringLiteral("INSERT OR REPLACE INTO files VALUES(?,?,?)"),
              {QStringLiteral("/files/uploads/") + key, type, data});
    // "hash" and "key" both carry the same hex digest.
    return ApiReply::json(QJsonObject{{"hash", key}, {"key", key}});
}

bool NoticeApi::knows(const QString& path) const
{
    return m_operations.contains(path);
}

// For a path outside the table the verdict goes back as constructed, without "required" set. Once
// the path is known, the reply message is set at the start and cleared only on acceptance, so
// every rejection carries it.
SignatureVerdict NoticeApi::verify(const ApiRequest& request) const
{
    SignatureVerdict v;
    if (!knows(request.path))
        return v;
    v.required = true;
    v.replyMessage = QStringLiteral("签名错误");
    const QString uid = request.value(QStringLiteral("uid"));
    const QString sign = request.value(QStringLiteral("sign"));
    if (uid.isEmpty() || sign.isEmpty()) {
        v.rejection = QStringLiteral("no uid or sign");
        return v;
    }
    const auto sessions = m_db.select(
        QStringLiteral("SELECT notice_token FROM sessions WHERE notice_uid = ?"), {uid});
    if (sessions.isEmpty()) {
        v.rejection = QStringLiteral("unknown uid");
        return v;
    }
    // One notice uid can have several sessions, one per login. The signature is tried against each
    // session's token, and the first match accepts.
    for (const QVariantMap& s : sessions) {
        if (SignatureCheck::noticeSign(request.path, request.params,
                                       s.value("notice_token").toString()) == sign) {
            v.accepted = true;
            v.uid = uid;
            v.replyMessage.clear();
            return v;
        }
    }
    v.rejection = QStringLiteral("sign mismatch");
    return v;
}

// Unknown path (404) and wrong method (405) are answered as plain text before the verdict is
// looked at. A failed signature gets the envelope, carrying the verdict's message.
ApiReply NoticeApi::handle(const ApiRequest& request, const SignatureVerdict& verdict)
{
    const auto op = m_operations.constFind(request.path);
    if (op == m_operations.constEnd())
        return ApiReply::text(404, "Not Found");
    if (op->method != request.method)
        return ApiReply::text(405, "Method Not Allowed");
    if (!verdict.accepted)
        return fail(verdict.replyMessage);
    return op->handler(request, verdict.uid);
}

// Looks up the sender's group by from_id. With no matching row, the name comes out empty and the
// icon null. An SQL NULL icon becomes a JSON null rather than "". The type is added only where a
// caller asks for it (group and search lists).
QJsonObject NoticeApi::senderInfo(const QString& fromId, bool withType) const
{
    const QVariantMap g = m_db.selectOne(
        QStringLiteral("SELECT name, icon, type FROM notice_groups WHERE from_id = ?"), {fromId});
    QJsonObject info{{"name", g.value("name").toString()},
                     {"icon", g.value("icon").isNull() ? QJsonValue(QJsonValue::Null)
                                                       : QJsonValue(g.value("icon").toString())}};
    if (withType)
        info.insert("type", g.value("type").toInt());
    return info;
}

// Per-row flags pick the wire format. A nonzero id_text sends the id as a string (42 becomes
// "42"). A nonzero time_ms turns seconds into milliseconds (1700000000 becomes 1700000000000).
QJsonObject NoticeApi::noticeItem(const QVariantMap& row) const
{
    const qint64 id = row.value("id").toLongLong();
    const qint64 time = row.value("createtime").toLongLong();
    return {{"id", row.value("id_text").toInt() ? QJsonValue(QString::number(id)) : QJsonValue(id)},
            {"createtime", row.value("time_ms").toInt() ? time * 1000 : time},
            {"notice", QJsonObject{{"state", row.value("state").toInt()},
                                   {"type", row.value("type").toInt()},
                                   {"from_info", senderInfo(row.value("from_id").toString(), false)},
                                   {"mulit_text", parseObject(row.value("mulit_text").toString())}}}};
}

// Counts and records the notices newly read by this uid. Withdrawn rows (state 1) are never
// marked. Rows already in notice_reads are skipped, so fetching the same page twice gives 0 the
// second time.
int NoticeApi::markRead(const QString& noticeUid, const QList<QVariantMap>& rows)
{
    int newlyRead = 0;
    for (const QVariantMap& r : rows) {
        if (r.value("state").toInt() == 1)
            continue;
        const bool wasRead = m_db.scalar(
            QStringLiteral("SELECT COUNT(*) FROM notice_reads WHERE notice_uid = ? AND notice_id = ?"),
            {noticeUid, r.value("id")}).toInt() > 0;
        if (!wasRead) {
            m_db.exec(QStringLiteral("INSERT INTO notice_reads VALUES(?,?)"), {noticeUid, r.value("id")});
            ++newlyRead;
        }
    }
    return newlyRead;
}

void NoticeApi::addOperations()
{
    // QHash::insert replaces, so adding a path a second time keeps only the later operation.
    auto add = [this](const QString& path, const QString& method, Handler h) {
        m_operations.insert(path, Operation{method, std::move(h)});
    };

    add("/notice/group", "GET", [this](const ApiRequest&, const QString& nu) {
        // Pinned groups first, then the others; each part by its newest
        // notice, newest first, as the real server orders them (a push moves
        // a group up in the app, and the next fetch must agree).
        QList<QJsonObject> pinned, others;
        // A group's newest notice is ordered by createtime, with id breaking ties. A group with no
        // notices at all is still listed, with an empty preview and newest_time 0.
        for (const QVariantMap& g : m_db.select(QStringLiteral("SELECT from_id, cli_cache FROM notice_groups ORDER BY ord"))) {
            const QString fromId = g.value("from_id").toString();
            const QVariantMap newest = m_db.selectOne(
                QStringLiteral("SELECT * FROM notices WHERE from_id = ? AND %1 ORDER BY createtime DESC, id DESC LIMIT 1")
                    .arg(kSeenBy), {fromId, nu});
            // A sender whose every notice went to other students is not in this one's list.
            if (newest.isEmpty()
                && m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM notices WHERE from_id = ?"), {fromId}).toInt() > 0)
                continue;
            const QJsonObject text = parseObject(newest.value("mulit_text").toString());
            // Type-2 notices preview their title and the others their text. A withdrawn newest
            // notice shows a fixed withdrawal text instead.
            QString preview = newest.value("type").toInt() == 2 ? text.value("title").toString()
                                                                : text.value("text").toString();
            if (newest.value("state").toInt() == 1)
                preview = QStringLiteral("此通知已撤回");
            // Unread counts visible, non-withdrawn notices with no read row for this uid. The bind
            // order is fromId, then nu for kSeenBy, then nu for the read lookup.
            const int unread = m_db.scalar(
                QStringLiteral("SELECT COUNT(*) FROM notices WHERE from_id = ? AND state <> 1 AND %1 AND id NOT IN "
                               "(SELECT notice_id FROM notice_reads WHERE notice_uid = ?)").arg(kSeenBy),
                {fromId, nu, nu}).toInt();
            // Pins are kept per notice uid, so one student's pin does not move the group for
            // anyone else.
            const bool top = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM group_pins WHERE notice_uid = ? AND from_id = ?"),
                                         {nu, fromId}).toInt() > 0;
            const QJsonObject row{{"from_id", fromId},
                                  {"from_info", senderInfo(fromId, true)},
                                  {"text", preview},
                                  // milliseconds here, seconds in the lists: clients read both
                                  {"newest_time", newest.value("createtime").toLongLong() * 1000},
                                  {"unread_count", unread},
                                  {"is_top", top},
                                  {"cli_cache", g.value("cli_cache").toInt() != 0}};
            (top ? pinned : others).append(row);
        }
        // stable_sort keeps the groups' ord order among equal times. Two groups with no notices
        // (both newest_time 0) therefore stay in table order.
        const auto newestFirst = [](const QJsonObject& a, const QJsonObject& b) {
            return a.value("newest_time").toInteger() > b.value("newest_time").toInteger();
        };
        std::stable_sort(pinned.begin(), pinned.end(), newestFirst);
        std::stable_sort(others.begin(), others.end(), newestFirst);
        QJsonArray groups;
        for (const QJsonObject& g : pinned + others)
            groups.append(g);
        return ok(groups);
    });
    add("/notice/list", "GET", [this](const ApiRequest& r, const QString& nu) {
        int page = 0;
        if (!readPage(r.value("_page_"), &page))
            return fail(QStringLiteral("参数错误"));
        const QString fromId = r.value("from_id");
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM notice_groups WHERE from_id = ?"), {fromId}).toInt() == 0)
            return fail(QStringLiteral("分组不存在"));
        // "total" counts every visible notice of the group, withdrawn ones included, matching the
        // rows the pages can return.
        const int total = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM notices WHERE from_id = ? AND %1").arg(kSeenBy),
                                      {fromId, nu}).toInt();
        const auto rows = m_db.select(
            QStringLiteral("SELECT * FROM notices WHERE from_id = ? AND %1 ORDER BY createtime DESC, id DESC LIMIT ? OFFSET ?")
                .arg(kSeenBy),
            {fromId, nu, kPageSize, (page - 1) * kPageSize});
        QJsonArray list;
        // The page is fetched newest first, so that LIMIT and OFFSET take the newest notices, and
        // it is then sent in reverse.
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)   // oldest of the page first
            list.append(noticeItem(*it));
        // Fetching a page marks its notices read, which lowers that group's unread_count on the
        // next group fetch.
        const int readCount = markRead(nu, rows);
        return ok(QJsonObject{{"list", list},
                              {"paging", QJsonObject{{"each_num", kPageSize}, {"page", page}, {"total", total}}},
                              {"read_count", readCount}});
    });
    add("/notice/group2top", "GET", [this](const ApiRequest& r, const QString& nu) {
        const QString fromId = r.value("from_id");
        const QString isTop = r.value("is_top");
        // Only the exact texts "0" and "1" are accepted. INSERT OR IGNORE makes a second pin
        // harmless, and removing a pin that was never set does nothing.
        if (isTop != QLatin1String("0") && isTop != QLatin1String("1"))
            return fail(QStringLiteral("参数错误"));
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM notice_groups WHERE from_id = ?"), {fromId}).toInt() == 0)
            return fail(QStringLiteral("分组不存在"));
        if (isTop == QLatin1String("1"))
            m_db.exec(QStringLiteral("INSERT OR IGNORE INTO group_pins VALUES(?,?)"), {nu, fromId});
        else
            m_db.exec(QStringLiteral("DELETE FROM group_pins WHERE notice_uid = ? AND from_id = ?"), {nu, fromId});
        return ok(QJsonValue::Null);
    });
    add("/notice/bind_imei", "GET", [this](const ApiRequest& r, const QString& nu) {
        // The device values are stored as sent, with no field checked first.
        m_db.exec(QStringLiteral("INSERT OR REPLACE INTO device_bindings VALUES(?,?,?)"),
                  {nu, r.value("imei"), r.value("registration_id")});
        return ok(QJsonValue::Null);
    });
    // The keyword is trimmed and split on plain spaces only. Each word must then occur, ignoring
    // case, somewhere in the text, title and msg_text joined by newlines. Withdrawn and unseen
    // notices are left out.
    add("/notice/search", "GET", [this](const ApiRequest& r, const QString& nu) {
        const QString keyword = r.value("keyword").trimmed();
        if (keyword.isEmpty())
            return fail(QStringLiteral("请输入关键字"));
        // Every word of the search text has to occur.
        const QStringList words = keyword.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        QJsonArray results;
        for (const QVariantMap& g : m_db.select(QStringLiteral("SELECT from_id FROM notice_groups ORDER BY ord"))) {
            const QString fromId = g.value("from_id").toString();
            QStringList ids;
            for (const QVariantMap& n : m_db.select(
                     QStringLiteral("SELECT id, mulit_text FROM notices WHERE from_id = ? AND state <> 1 AND %1 "
                                    "ORDER BY createtime").arg(kSeenBy), {fromId, nu})) {
                const QJsonObject t = parseObject(n.value("mulit_text").toString());
                const QString all = t.value("text").toString() + QLatin1Char('\n') + t.value("title").toString()
                    + QLatin1Char('\n') + t.value("msg_text").toString();
                bool every = true;
                for (const QString& word : words)
                    every = every && all.contains(word, Qt::CaseInsensitive);
                if (every)
                    ids << n.value("id").toString();
            }
            // Only groups with hits are listed. "mnids" holds their ids in createtime order,
            // comma-joined, to be sent back to the search-list path.
            if (!ids.isEmpty())
                results.append(QJsonObject{{"from_id", fromId},
                                           {"from_info", senderInfo(fromId, true)},
                                           {"s_count", ids.size()},
                                           {"mnids", ids.join(QLatin1Char(','))}});
        }
        return ok(results);
    });
    add("/notice/search_list", "GET", [this](const ApiRequest& r, const QString& nu) {
        QList<QVariantMap> rows;
        // Every id is checked again against from_id and visibility, and one failing either check
        // is dropped without error. Text that is not a number converts to 0.
        for (const QString& id : r.value("mnids").split(QLatin1Char(','), Qt::SkipEmptyParts)) {
            const QVariantMap n = m_db.selectOne(
                QStringLiteral("SELECT * FROM notices WHERE id = ? AND from_id = ? AND %1").arg(kSeenBy),
                {id.trimmed().toLongLong(), r.value("from_id"), nu});
            if (!n.isEmpty())
                rows.append(n);
        }
        // Oldest first, like a list page. std::sort is not stable, so notices with equal
        // createtime may come in either order.
        std::sort(rows.begin(), rows.end(), [](const QVariantMap& a, const QVariantMap& b) {
            return a.value("createtime").toLongLong() < b.value("createtime").toLongLong();
        });
        QJsonArray list;
        for (const QVariantMap& n : rows)
            list.append(noticeItem(n));
        return ok(QJsonObject{{"list", list}, {"read_count", markRead(nu, rows)}});
    });
    // Scans every type-2 notice and answers with the first whose article_iden equals "iden". Title
    // and msg_text are HTML-escaped, so markup in them shows as text. When nothing matches, a
    // plain 404 follows.
    add("/notice/article", "GET", [this](const ApiRequest& r, const QString&) {
        const QString iden = r.value("iden");
        for (const QVariantMap& n : m_db.select(QStringLiteral("SELECT * FROM notices WHERE type = 2"))) {
            const QJsonObject t = parseObject(n.value("mulit_text").toString());
            if (t.value("article_iden").toString() != iden)
                continue;
            const QString html = QStringLiteral(
                "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1</title></head>"
                "<body><h1>%1</h1><p>%2</p></body></html>")
                .arg(t.value("title").toString().toHtmlEscaped(), t.value("msg_text").toString().toHtmlEscaped());
            return ApiReply::text(200, html.toUtf8(), "text/html; charset=utf-8");
        }
        return ApiReply::text(404, "Not Found");
    });

    add("/feedback/list", "GET", [this](const ApiRequest& r, const QString& nu) {
        int page = 0;
        // Uses the same paging rule as the notice list, but sends no total. Rows are fetched
        // newest first and sent oldest first.
        if (!readPage(r.value("_page_"), &page))
            return fail(QStringLiteral("参数错误"));
        const auto rows = m_db.select(
            QStringLiteral("SELECT * FROM feedback WHERE notice_uid = ? ORDER BY createtime DESC, id DESC LIMIT ? OFFSET ?"),
            {nu, kPageSize, (page - 1) * kPageSize});
        QJsonArray list;
        for (auto it = rows.crbegin(); it != rows.crend(); ++it)
            list.append(QJsonObject{{"id", it->value("id").toLongLong()},
                                    {"createtime", it->value("createtime").toLongLong()},
                                    {"is_answer", it->value("is_answer").toInt() != 0},
                                    {"c_type", it->value("c_type").toInt()},
                                    {"c_data", it->value("c_data").toString()}});
        return ok(QJsonObject{{"list", list},
                              {"paging", QJsonObject{{"each_num", kPageSize}, {"page", page}}},
                              {"admin", m_db.document(QStringLiteral("feedback_admin"))}});
    });
    add("/feedback/new", "POST", [this](const ApiRequest& r, const QString& nu) {
        const QString type = r.value("c_type");
        // c_type must be exactly "1" or "2", and content that is only whitespace is refused.
        if (type != QLatin1String("1") && type != QLatin1String("2"))
            return fail(QStringLiteral("参数错误"));
        if (r.value("c_data").trimmed().isEmpty())
            return fail(QStringLiteral("内容不能为空"));
        // createtime is stored in milliseconds taken from the clock's seconds (12.3456 s becomes
        // 12345), while notices use seconds. New rows start unanswered.
        m_db.exec(QStringLiteral("INSERT INTO feedback(notice_uid, createtime, is_answer, c_type, c_data) VALUES(?,?,0,?,?)"),
                  {nu, qint64(m_now() * 1000), type.toInt(), r.value("c_data")});
        return ok(QJsonValue::Null);
    });
    add("/feedback/qiniu_token", "GET", [this](const ApiRequest&, const QString& nu) {
        // Each call stores a fresh random token bound to this uid, and that token later authorises
        // handleUpload. The domain text, placeholder included, is returned as written.
        const QString token = SignatureCheck::randomToken();
        m_db.exec(QStringLiteral("INSERT INTO upload_tokens VALUES(?,?)"), {token, nu});
        return ok(QJsonObject{{"uptoken", token}, {"domain", QStringLiteral("{notice}/files/uploads")}});
    });

    // Walks every service in ord order and marks whether this uid has added it; with onlyAdded
    // set, services not added are skipped.
    auto services = [this](const QString& nu, bool onlyAdded) {
        QJsonArray out;
        for (const QVariantMap& s : m_db.select(QStringLiteral("SELECT id, record FROM services ORDER BY ord"))) {
            const bool added = m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM my_services WHERE notice_uid = ? AND app_id = ?"),
                                           {nu, s.value("id")}).toInt() > 0;
            if (onlyAdded && !added)
                continue;
            QJsonObject record = parseObject(s.value("record").toString());
            // One record comes without its flag, as older records of the real server do.
            if (!record.take("omit_is_added").toBool())
                record.insert("is_added", added);
            out.append(record);
        }
        return out;
    };
    add("/open/myapplist", "GET", [services](const ApiRequest&, const QString& nu) { return ok(services(nu, true)); });
    add("/open/applist", "GET", [services](const ApiRequest&, const QString& nu) { return ok(services(nu, false)); });
    add("/open/addmyapp", "GET", [this](const ApiRequest& r, const QString& nu) {
        // A service with no record, or an empty one, counts as missing. INSERT OR IGNORE makes
        // adding the same service twice harmless. The reply data is the service's app_url.
        const QString record = m_db.scalar(QStringLiteral("SELECT record FROM services WHERE id = ?"), {r.value("app_id")}).toString();
        if (record.isEmpty())
            return fail(QStringLiteral("服务不存在"));
        m_db.exec(QStringLiteral("INSERT OR IGNORE INTO my_services VALUES(?,?)"), {nu, r.value("app_id")});
        return ok(parseObject(record).value("app_url").toString());
    });
    add("/open/delmyapp", "GET", [this](const ApiRequest& r, const QString& nu) {
        // An unknown service id fails, while a known one that was never added is still answered
        // with success.
        if (m_db.scalar(QStringLiteral("SELECT COUNT(*) FROM services WHERE id = ?"), {r.value("app_id")}).toInt() == 0)
            return fail(QStringLiteral("服务不存在"));
        m_db.exec(QStringLiteral("DELETE FROM my_services WHERE notice_uid = ? AND app_id = ?"), {nu, r.value("app_id")});
        return ok(QJsonValue::Null);
    });
    add("/open/app_register", "GET", [](const ApiRequest& r, const QString&) {
        // app_param is percent-encoded so it survives inside the query string: "a b&c" becomes
        // "a%20b%26c".
        const QString param = QString::fromLatin1(QUrl::toPercentEncoding(r.value("app_param")));
        return ok(QJsonObject{{"uinfo_level", 2},
                              {"register_url", QStringLiteral("{notice}/web/register.html?app_param=") + param}});
    });
}

} // namespace standin
