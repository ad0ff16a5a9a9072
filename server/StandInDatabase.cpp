#include "server/StandInDatabase.h"

#include "server/SignatureCheck.h"

#include <QAtomicInt>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUuid>

namespace standin {

// A fresh UUID in the connection name keeps two instances from sharing or replacing each other's
// entry in Qt's process-wide connection list.
StandInDatabase::StandInDatabase()
    : m_connection(QStringLiteral("standin-") + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
}

StandInDatabase::~StandInDatabase()
{
    {
        // The handle lives only in this block so that no copy is alive when removeDatabase runs,
        // which Qt would report as a connection still in use.
        QSqlDatabase db = QSqlDatabase::database(m_connection, false);
        if (db.isValid())
            db.close();
    }
    QSqlDatabase::removeDatabase(m_connection);
}

bool StandInDatabase::open(const QString& path, const QString& fixturePath)
{
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    // An empty path gives ":memory:", a database that exists only for this connection and vanishes
    // when it closes.
    db.setDatabaseName(path.isEmpty() ? QStringLiteral(":memory:") : path);
    if (!db.open())
        return false;
    if (!createSchema())
        return false;
    // Seeding only when no student exists keeps a reopened database file from being loaded a
    // second time.
    if (scalar(QStringLiteral("SELECT COUNT(*) FROM students")).toInt() == 0)
        return seed(fixturePath);
    return true;
}

// Binds values in list order to the ? placeholders, so binds must match the statement's
// placeholders in count and order.
static bool prepareAndRun(QSqlQuery& q, const QString& sql, const QVariantList& binds)
{
    if (!q.prepare(sql))
        return false;
    for (const QVariant& v : binds)
        q.addBindValue(v);
    return q.exec();
}

QList<QVariantMap> StandInDatabase::select(const QString& sql, const QVariantList& binds) const
{
    QList<QVariantMap> rows;
    QSqlQuery q(QSqlDatabase::database(m_connection));
    // A failed statement logs and returns an empty list, the same result as a query with no rows.
    if (!prepareAndRun(q, sql, binds)) {
        qWarning("stand-in database: %s", qPrintable(q.lastError().text()));
        return rows;
    }
    while (q.next()) {
        QVariantMap row;
        const QSqlRecord rec = q.record();
        // Columns are keyed by field name; two result columns with the same name keep only the
        // later value.
        for (int i = 0; i < rec.count(); ++i)
            row.insert(rec.fieldName(i), q.value(i));
        rows.append(row);
    }
    return rows;
}

QVariantMap StandInDatabase::selectOne(const QString& sql, const QVariantList& binds) const
{
    const auto rows = select(sql, binds);
    return rows.isEmpty() ? QVariantMap() : rows.first();
}

QVariant StandInDatabase::scalar(const QString& sql, const QVariantList& binds) const
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    // Unlike select and exec, a failure here is not logged: a bad statement and an empty result
    // both give an invalid QVariant.
    if (!prepareAndRun(q, sql, binds) || !q.next())
        return {};
    return q.value(0);
}

bool StandInDatabase::exec(const QString& sql, const QVariantList& binds)
{
    QSqlQuery q(QSqlDatabase::database(m_connection));
    if (!prepareAndRun(q, sql, binds)) {
        qWarning("stand-in database: %s", qPrintable(q.lastError().text()));
        return false;
    }
    return true;
}

QJsonValue StandInDatabase::document(const QString& name) const
{
    const QByteArray text =
        scalar(QStringLiteral("SELECT json FROM documents WHERE name = ?"), {name}).toByteArray();
    if (text.isEmpty())
        return {};
    // Wrapped so that plain values (texts, numbers) round-trip too.
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

void StandInDatabase::setDocument(const QString& name, const QJsonValue& value)
{
    // Stored text is the value's compact JSON without the array wrapper: "x" becomes ["x"] and is
    // stored as "x" with its quotes, 3 as 3.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    const QByteArray text = wrapped.mid(1, wrapped.size() - 2);
    // INSERT OR REPLACE makes setDocument overwrite a document of the same name instead of failing
    // on the primary key.
    exec(QStringLiteral("INSERT OR REPLACE INTO documents(name, json) VALUES(?, ?)"),
         {name, QString::fromUtf8(text)});
}

bool StandInDatabase::createSchema()
{
    // IF NOT EXISTS lets open run this on a file that already holds the tables without losing
    // data; existing tables are not altered to a changed layout.
    const char* statements[] = {
        "CREATE TABLE IF NOT EXISTS students(account TEXT PRIMARY KEY, password_hash TEXT, "
        "uid TEXT UNIQUE, notice_uid TEXT UNIQUE, notice_mid TEXT, name TEXT, photo TEXT, "
        "bind_telephone TEXT, jwch_user TEXT, experiment_user TEXT, notify_on INTEGER, "
        "base_info TEXT)",
        "CREATE TABLE IF NOT EXISTS sessions(uid TEXT, token TEXT, notice_uid TEXT, "
        "notice_token TEXT, imei TEXT, created REAL)",
        "CREATE TABLE IF NOT EXISTS documents(name TEXT PRIMARY KEY, json TEXT)",
        "CREATE TABLE IF NOT EXISTS code_items(category TEXT, ord INTEGER, id TEXT, name TEXT)",
        "CREATE TABLE IF NOT EXISTS places(code TEXT PRIMARY KEY, parent TEXT, level INTEGER, "
        "name TEXT)",
        "CREATE TABLE IF NOT EXISTS courses(id INTEGER PRIMARY KEY AUTOINCREMENT, uid TEXT, "
        "record TEXT)",
        "CREATE TABLE IF NOT EXISTS offered_courses(id INTEGER PRIMARY KEY, record TEXT)",
        "CREATE TABLE IF NOT EXISTS notice_groups(from_id TEXT PRIMARY KEY, name TEXT, "
        "icon TEXT, type INTEGER, cli_cache INTEGER, ord INTEGER)",
        // time_ms and id_text: the notice goes out with its time in
        // milliseconds and its id as text, as some of the real server's do.
        "CREATE TABLE IF NOT EXISTS notices(id INTEGER PRIMARY KEY, from_id TEXT, "
        "createtime INTEGER, state INTEGER, type INTEGER, mulit_text TEXT, "
        "time_ms INTEGER DEFAULT 0, id_text INTEGER DEFAULT 0)",
        // The one student a notice was posted for (a notice uid); empty for all.
        "CREATE TABLE IF NOT EXISTS notice_recipients(notice_id INTEGER PRIMARY KEY, notice_uid TEXT)",
        "CREATE TABLE IF NOT EXISTS notice_reads(notice_uid TEXT, notice_id INTEGER, "
        "PRIMARY KEY(notice_uid, notice_id))",
        "CREATE TABLE IF NOT EXISTS group_pins(notice_uid TEXT, from_id TEXT, "
        "PRIMARY KEY(notice_uid, from_id))",
        "CREATE TABLE IF NOT EXISTS services(id TEXT PRIMARY KEY, ord INTEGER, record TEXT)",
        "CREATE TABLE IF NOT EXISTS my_services(notice_uid TEXT, app_id TEXT, "
        "PRIMARY KEY(notice_uid, app_id))",
        "CREATE TABLE IF NOT EXISTS feedback(id INTEGER PRIMARY KEY AUTOINCREMENT, "
        "notice_uid TEXT, createtime INTEGER, is_answer INTEGER, c_type INTEGER, c_data TEXT)",
        "CREATE TABLE IF NOT EXISTS sms_codes(uid TEXT, path TEXT, code TEXT, phone TEXT, purpose TEXT, "
        "PRIMARY KEY(uid, path))",
        "CREATE TABLE IF NOT EXISTS device_bindings(notice_uid TEXT PRIMARY KEY, imei TEXT, "
        "registration_id TEXT)",
        "CREATE TABLE IF NOT EXISTS files(path TEXT PRIMARY KEY, content_type TEXT, data BLOB)",
        // Every upload token issued, so that the upload endpoint can check it.
        "CREATE TABLE IF NOT EXISTS upload_tokens(token TEXT PRIMARY KEY, notice_uid TEXT)",
        "CREATE TABLE IF NOT EXISTS outside_accounts(uid TEXT, kind TEXT, name TEXT, password TEXT, "
        "PRIMARY KEY(uid, kind, name))",
    };
    // Stops at the first statement that fails, keeping the tables created before it.
    for (const char* sql : statements)
        if (!exec(QString::fromLatin1(sql)))
            return false;
    return true;
}

// Turns a fixture value into column text: objects and arrays as compact JSON, anything else
// through QVariant, so a string is stored without quotes.
static QString compact(const QJsonValue& v)
{
    if (v.isObject())
        return QString::fromUtf8(QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact));
    if (v.isArray())
        return QString::fromUtf8(QJsonDocument(v.toArray()).toJson(QJsonDocument::Compact));
    return v.toVariant().toString();
}

bool StandInDatabase::seed(const QString& fixturePath)
{
    QFile file(fixturePath);
    // A missing fixture file, or one whose top level is not a non-empty object, makes open fail.
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QJsonObject fx = QJsonDocument::fromJson(file.readAll()).object();
    if (fx.isEmpty())
        return false;

    // One transaction wraps all the inserts; the result of each exec is not checked, and seed
    // returns what the commit returns.
    QSqlDatabase::database(m_connection).transaction();
    // Collects each student's notice uid in fixture order; the pins, reads and added services
    // below are given to all of them, and feedback to the first.
    QStringList noticeUids;
    for (const QJsonValue& s : fx.value("students").toArray()) {
        const QJsonObject o = s.toObject();
        noticeUids << o.value("notice_uid").toString();
        // Column order matches the students table: the password is stored as passwordHash of the
        // fixture's clear text, and notify_on as 1 or 0.
        exec(QStringLiteral("INSERT INTO students VALUES(?,?,?,?,?,?,?,?,?,?,?,?)"),
             {o.value("account").toString(),
              SignatureCheck::passwordHash(o.value("password").toString()),
              o.value("uid").toString(), o.value("notice_uid").toString(),
              o.value("notice_mid").toString(), o.value("name").toString(),
              o.value("photo").toString(), o.value("bind_telephone").toString(),
              o.value("jwch_user").toString(), o.value("experiment_user").toString(),
              o.value("notify_on").toBool() ? 1 : 0, compact(o.value("base_info"))});
        // The accounts the student holds in the outside systems.
        const QJsonObject outside = o.value("outside_accounts").toObject();
        // Each key of outside_accounts is a kind, and its value holds the name and password,
        // stored against the student's uid.
        for (auto it = outside.begin(); it != outside.end(); ++it)
            exec(QStringLiteral("INSERT INTO outside_accounts VALUES(?,?,?,?)"),
                 {o.value("uid").toString(), it.key(), it.value().toObject().value("name").toString(),
                  it.value().toObject().value("password").toString()});
    }
    const QJsonObject codes = fx.value("code_lists").toObject();
    for (auto it = codes.begin(); it != codes.end(); ++it) {
        // ord restarts at 0 for each category so items keep their fixture order within it.
        int ord = 0;
        for (const QJsonValue& item : it.value().toArray())
            exec(QStringLiteral("INSERT INTO code_items VALUES(?,?,?,?)"),
                 {it.key(), ord++, item["Id"].toString(), item["Name"].toString()});
    }
    for (const QJsonValue& p : fx.value("places").toArray())
        exec(QStringLiteral("INSERT INTO places VALUES(?,?,?,?)"),
             {p["Code"].toString(), p["Parent"].toString(), p["Level"].toInt(),
              p["Name"].toString()});

    for (const char* name : {"version", "start_picture", "menu", "customer_service_phone"})
        setDocument(QString::fromLatin1(name), fx.value(QLatin1String(name)));

    const QJsonObject tt = fx.value("timetable").toObject();
    setDocument(QStringLiteral("term"),
                QJsonObject{{"term_start", tt.value("term_start")}, {"weeks", tt.value("weeks")}});
    // The timetable answers only once the academic-affairs account is
    // bound; the second student binds theirs in the app.
    const QJsonArray students = fx.value("students").toArray();
    // The first student's uid gets the courses list and the second's gets second_student_courses,
    // so the order of students in the fixture decides who owns which timetable.
    const std::pair<QString, const char*> timetables[] = {
        {students.at(0)["uid"].toString(), "courses"},
        {students.at(1)["uid"].toString(), "second_student_courses"},
    };
    // Course rows keep the fixture's Id as their primary key and the whole course object as record
    // text.
    for (const auto& [uid, key] : timetables)
        for (const QJsonValue& c : tt.value(QLatin1String(key)).toArray())
            exec(QStringLiteral("INSERT INTO courses(id, uid, record) VALUES(?,?,?)"), {c["Id"].toInt(), uid, compact(c)});
    for (const QJsonValue& c : tt.value("offered").toArray())
        exec(QStringLiteral("INSERT INTO offered_courses VALUES(?,?)"), {c["Id"].toInt(), compact(c)});

    int ord = 0;
    for (const QJsonValue& g : fx.value("notice_groups").toArray()) {
        const QJsonObject o = g.toObject();
        // ord counts groups in fixture order; a null icon is stored as SQL NULL rather than empty
        // text.
        exec(QStringLiteral("INSERT INTO notice_groups VALUES(?,?,?,?,?,?)"),
             {o["from_id"].toString(), o["name"].toString(),
              o["icon"].isNull() ? QVariant() : QVariant(o["icon"].toString()),
              o["type"].toInt(), o["cli_cache"].toBool() ? 1 : 0, ord++});
        if (o["is_top"].toBool())
            for (const QString& nu : noticeUids)
                exec(QStringLiteral("INSERT INTO group_pins VALUES(?,?)"), {nu, o["from_id"].toString()});
    }
    for (const QJsonValue& n : fx.value("notices").toArray()) {
        const QJsonObject o = n.toObject();
        exec(QStringLiteral("INSERT INTO notices VALUES(?,?,?,?,?,?,?,?)"),
             {o["id"].toInteger(), o["from_id"].toString(), o["createtime"].toInteger(),
              o["state"].toInt(), o["type"].toInt(), compact(o["mulit_text"]),
              o["time_ms"].toBool() ? 1 : 0, o["id_text"].toBool() ? 1 : 0});
        if (o["read"].toBool())
            for (const QString& nu : noticeUids)
                exec(QStringLiteral("INSERT INTO notice_reads VALUES(?,?)"), {nu, o["id"].toInteger()});
    }
    // Runs of plain unread notices, so that groups can hold many without
    // writing each one out: ids and times count up from the first.
    for (const QJsonValue& run : fx.value("notice_series").toArray()) {
        const QJsonObject o = run.toObject();
        // Example: first_id 100, first_createtime 1000, step_seconds 60, count 3 and text "Notice
        // %1" give ids 100 to 102 at 1000, 1060 and 1120 reading "Notice 1" to "Notice 3".
        const qint64 firstId = o["first_id"].toInteger();
        const qint64 firstTime = o["first_createtime"].toInteger();
        const qint64 step = o["step_seconds"].toInteger();
        const QString text = o["text"].toString();
        // Each generated notice has state 0 and type 1, its mulit_text holds the text with a null
        // action, and time_ms and id_text take their default 0.
        for (int i = 0; i < o["count"].toInt(); ++i)
            exec(QStringLiteral("INSERT INTO notices(id, from_id, createtime, state, type, mulit_text) "
                                "VALUES(?,?,?,?,?,?)"),
                 {firstId + i, o["from_id"].toString(), firstTime + i * step, 0, 1,
                  compact(QJsonObject{{"text", text.arg(i + 1)}, {"action", QJsonValue::Null}})});
    }
    ord = 0;
    for (const QJsonValue& s : fx.value("services").toArray()) {
        QJsonObject o = s.toObject();
        // The id goes through QVariant so that a numeric fixture id is stored as text.
        const QString id = o["id"].toVariant().toString();
        const bool added = o["is_added"].toBool();
        // is_added is a per-student flag, kept in my_services rather than in the stored record.
        o.remove("is_added");
        exec(QStringLiteral("INSERT INTO services VALUES(?,?,?)"), {id, ord++, compact(o)});
        if (added)
            for (const QString& nu : noticeUids)
                exec(QStringLiteral("INSERT INTO my_services VALUES(?,?)"), {nu, id});
    }
    const QJsonObject fb = fx.value("feedback").toObject();
    setDocument(QStringLiteral("feedback_admin"), fb.value("admin"));
    // Every feedback entry is filed under the first student's notice uid, or under empty text when
    // there are no students.
    for (const QJsonValue& e : fb.value("entries").toArray())
        exec(QStringLiteral("INSERT INTO feedback(notice_uid, createtime, is_answer, c_type, c_data) "
                            "VALUES(?,?,?,?,?)"),
             {noticeUids.value(0), e["createtime"].toInteger(), e["is_answer"].toBool() ? 1 : 0,
              e["c_type"].toInt(), e["c_data"].toString()});
    return QSqlDatabase::database(m_connection).commit();
}

} // namespace standin
