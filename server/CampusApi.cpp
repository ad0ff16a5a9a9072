/*
 * Serves a campus app's JSON operations from a StandInDatabase, each registered by path with its
 * HTTP method, whether it is signed, and a handler. A caller first gets a SignatureVerdict from
 * verify, which checks the Base64 JSON cli parameter against the session tokens of its uid and the
 * injected clock, then passes that verdict to handle. handle checks path and method, turns a
 * rejected verdict into a failure envelope, loads the student row for a verified uid and runs the
 * handler. Handlers answer in a Success/ReturnObj/Msg/Code envelope and share the database tables
 * for sessions, one-time SMS codes, students and courses. Two optional callbacks report issued
 * codes and logins from another device.
 */
#include "server/CampusApi.h"

#include "server/SignatureCheck.h"
#include "server/StandInDatabase.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTimeZone>
#include <QUuid>
#include <cmath>

namespace standin {

namespace {

// Reply messages for signature failures, and for a missing or unknown uid, which verifyCli reports
// separately.
const QString kSignError = QStringLiteral("sign error");
const QString kUidError = QStringLiteral("uid error");

// Text that is not a JSON object, including empty text, gives an empty object, which callers treat
// as not found.
QJsonObject parseObject(const QString& text)
{
    return QJsonDocument::fromJson(text.toUtf8()).object();
}

QString compact(const QJsonObject& o)
{
    return QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact));
}

bool isTrueText(const QString& s)
{
    // Case-insensitive "true" or exactly "1"; anything else, including empty text, is false.
    return s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
}

QString serverDate(const QDate& date)
{
    // Midnight of the date at UTC+8 as milliseconds since the epoch, wrapped as /Date(ms+0800)/;
    // 1970-01-02 gives /Date(57600000+0800)/.
    const qint64 ms = QDateTime(date, QTime(0, 0), QTimeZone(8 * 3600)).toMSecsSinceEpoch();
    return QStringLiteral("/Date(%1+0800)/").arg(ms);
}

bool isPhoneNumber(const QString& s)
{
    // A 1 followed by exactly ten more digits; a ten-digit number or one starting with another
    // digit fails.
    static const QRegularExpression re(QStringLiteral("^1\\d{10}$"));
    return re.match(s).hasMatch();
}

} // namespace

CampusApi::CampusApi(StandInDatabase& db, Clock now, int toleranceSeconds)
    : m_db(db), m_now(std::move(now)), m_tolerance(toleranceSeconds)
{
    // Every operation is registered during construction, so knows and verify see the full table
    // from then on.
    addOperations();
}

QJsonObject CampusApi::success(const QJsonValue& returnObj, const QString& msg)
{
    // Code is 0 on success; ReturnObj may be any JSON value, including null.
    return {{"Success", true}, {"ReturnObj", returnObj}, {"Msg", msg}, {"Code", 0}};
}

QJsonObject CampusApi::failure(const QString& msg, int code)
{
    return {{"Success", false}, {"ReturnObj", QJsonValue::Null}, {"Msg", msg}, {"Code", code}};
}

bool CampusApi::knows(const QString& path) const
{
    return m_operations.contains(path);
}

void CampusApi::add(const QString& path, const QString& method, bool isSigned, Handler handler,
                    bool signedWithoutUser)
{
    // insert replaces an existing entry, so a second add for the same path overrides the first.
    m_operations.insert(path, Operation{method, isSigned, signedWithoutUser, std::move(handler)});
}

SignatureVerdict CampusApi::verify(const ApiRequest& request) const
{
    SignatureVerdict v;
    const auto op = m_operations.constFind(request.path);
    // An unknown path or an unsigned operation returns the verdict untouched; only signed
    // operations go through verifyCli.
    if (op == m_operations.constEnd() || !op->isSigned)
        return v;
    return verifyCli(request, op->signedWithoutUser);
}

SignatureVerdict CampusApi::verifyCli(const ApiRequest& request, bool signedWithoutUser) const
{
    SignatureVerdict v;
    // Starts as a required rejection carrying the sign-error message; each check below returns
    // early with a reason, and only the end marks it accepted and clears the message.
    v.required = true;
    v.replyMessage = kSignError;

    const QString cli = request.value(QStringLiteral("cli"));
    if (cli.isEmpty()) {
        v.rejection = QStringLiteral("no cli");
        return v;
    }
    const auto decoded = QByteArray::fromBase64Encoding(
        cli.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    // Any space in cli is rejected even when decoding succeeded; a Base64 '+' left unescaped in a
    // form body turns into a space in decodeForm and ends here.
    if (!decoded || cli.contains(QLatin1Char(' '))) {
        v.rejection = QStringLiteral("cli is not Base64");
        return v;
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(*decoded, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject()) {
        v.rejection = QStringLiteral("cli is not a JSON object");
        return v;
    }
    const QJsonObject o = doc.object();
    // Every member must be a JSON string, so an unquoted numeric timestamp is rejected and only
    // its quoted form passes.
    for (auto it = o.begin(); it != o.end(); ++it) {
        if (!it.value().isString()) {
            v.rejection = QStringLiteral("cli member %1 is not a string").arg(it.key());
            return v;
        }
    }
    // uid is optional at this point; its absence is handled below.
    for (const char* key : {"timestamp", "sign", "ver", "from", "imei"}) {
        if (!o.contains(QLatin1String(key))) {
            v.rejection = QStringLiteral("cli lacks %1").arg(QLatin1String(key));
            return v;
        }
    }
    const QString timestamp = o.value("timestamp").toString();
    const QString sign = o.value("sign").toString();
    v.imei = o.value("imei").toString();

    // One to twelve digits with no sign or fraction, so "12.5" and "-3" are rejected.
    static const QRegularExpression digits(QStringLiteral("^\\d{1,12}$"));
    if (!digits.match(timestamp).hasMatch()) {
        v.rejection = QStringLiteral("timestamp is not whole seconds");
        return v;
    }

    // Without uid, only operations registered with signedWithoutUser pass, and the sign is then
    // computed with an empty uid and an empty token.
    if (!o.contains(QLatin1String("uid"))) {
        if (!signedWithoutUser) {
            v.replyMessage = kUidError;
            v.rejection = QStringLiteral("no uid");
            return v;
        }
        if (SignatureCheck::cliSign(request.path, {}, timestamp, {}) != sign) {
            v.rejection = QStringLiteral("sign mismatch");
            return v;
        }
    } else {
        const QString uid = o.value("uid").toString();
        // A uid can have several sessions, one per login; the sign matches when any session's
        // token produces it, so tokens from earlier logins keep verifying.
        const auto sessions =
            m_db.select(QStringLiteral("SELECT token FROM sessions WHERE uid = ?"), {uid});
        if (sessions.isEmpty()) {
            v.replyMessage = kUidError;
            v.rejection = QStringLiteral("unknown uid");
            return v;
        }
        bool matched = false;
        // The || short-circuits, so no further cliSign is computed once one token matches.
        for (const QVariantMap& s : sessions)
            matched = matched
                || SignatureCheck::cliSign(request.path, uid, timestamp, s.value("token").toString())
                    == sign;
        if (!matched) {
            v.rejection = QStringLiteral("sign mismatch");
            return v;
        }
        v.uid = uid;
    }
    // The clock is checked only after the signature; with tolerance 300 and now 1000, timestamps
    // 700 through 1300 pass and 1301 fails.
    if (std::fabs(timestamp.toDouble() - m_now()) > m_tolerance) {
        v.rejection = QStringLiteral("timestamp out of range");
        return v;
    }
    v.accepted = true;
    v.replyMessage.clear();
    return v;
}

ApiReply CampusApi::handle(const ApiRequest& request, const SignatureVerdict& verdict)
{
    const auto op = m_operations.constFind(request.path);
    // Checks run in this order: unknown path 404, wrong method 405, then a signature failure as a
    // JSON envelope with HTTP 200.
    if (op == m_operations.constEnd())
        return ApiReply::text(404, "Not Found");
    if (op->method != request.method)
        return ApiReply::text(405, "Method Not Allowed");
    if (verdict.required && !verdict.accepted)
        return ApiReply::json(failure(verdict.replyMessage));
    QVariantMap student;
    // Only a verified uid loads a student, so unsigned and signed-without-user operations get an
    // empty map and find the student themselves; cli_imei carries this request's device into
    // handlers such as JudgeConn.
    if (!verdict.uid.isEmpty()) {
        student = studentByUid(verdict.uid);
        student.insert(QStringLiteral("cli_imei"), verdict.imei);
    }
    // Handler results are wrapped as JSON with the default status 200.
    return ApiReply::json(op->handler(request, student));
}

QVariantMap CampusApi::studentByUid(const QString& uid) const
{
    return m_db.selectOne(QStringLiteral("SELECT * FROM students WHERE uid = ?"), {uid});
}

QVariantMap CampusApi::studentByAccount(const QString& account) const
{
    // Students log in with the student number or the identity-card number.
    const QVariantMap byNumber =
        m_db.selectOne(QStringLiteral("SELECT * FROM students WHERE account = ?"), {account});
    // An empty account stops before the scan, since it would otherwise match any student whose
    // base_info lacks IDCardNo.
    if (!byNumber.isEmpty() || account.isEmpty())
        return byNumber;
    // The identity-card number exists only inside the base_info JSON, so the fallback parses each
    // student in turn and returns the first match.
    for (const QVariantMap& s : m_db.select(QStringLiteral("SELECT * FROM students")))
        if (parseObject(s.value("base_info").toString()).value("IDCardNo").toString() == account)
            return s;
    return {};
}

void CampusApi::issueCode(const QVariantMap& student, const QString& path, const QString& phone,
                          const QString& purpose)
{
    // A uniformly random number below 1000000, zero-padded to six digits: 42 becomes 000042.
    const QString code = QStringLiteral("%1").arg(QRandomGenerator::global()->bounded(1000000), 6, 10, QLatin1Char('0'));
    m_db.exec(QStringLiteral("INSERT OR REPLACE INTO sms_codes VALUES(?,?,?,?,?)"),
              {student.value("uid"), path, code, phone, purpose});
    // The callback, when set, receives the account rather than the uid, together with the path,
    // phone and code.
    if (m_codeIssued)
        m_codeIssued(student.value("account").toString(), path, phone, code);
}

QVariantMap CampusApi::takeCode(const QVariantMap& student, const QString& path, const QString& code,
                                const QString& purpose)
{
    const QVariantMap issued = m_db.selectOne(
        QStringLiteral("SELECT code, phone, purpose FROM sms_codes WHERE uid = ? AND path = ?"),
        {student.value("uid"), path});
    // A code counts only when it equals the stored code and was issued for the same purpose, so a
    // Bind code cannot confirm a Revoke; an empty code is refused outright.
    if (issued.isEmpty() || code.isEmpty() || issued.value("code").toString() != code
        || issued.value("purpose").toString() != purpose)
        return {};
    // Deleted once used, so each code works a single time; a wrong guess leaves it in place.
    m_db.exec(QStringLiteral("DELETE FROM sms_codes WHERE uid = ? AND path = ?"), {student.value("uid"), path});
    // The issued row is returned so callers use the phone the code was sent to, not one supplied
    // with the check.
    return issued;
}

QString CampusApi::pendingCode(const QString& account, const QString& path) const
{
    return m_db.scalar(QStringLiteral("SELECT c.code FROM sms_codes c JOIN students s ON s.uid = c.uid "
                                      "WHERE s.account = ? AND c.path = ?"),
                       {account, path}).toString();
}

QJsonObject CampusApi::baseInfo(const QVariantMap& student) const
{
    return parseObject(student.value("base_info").toString());
}

QJsonArray CampusApi::codeItems(const QString& category) const
{
    QJsonArray items;
    for (const QVariantMap& r : m_db.select(
             QStringLiteral("SELECT id, name FROM code_items WHERE category = ? ORDER BY ord"),
             {category}))
        items.append(QJsonObject{{"Id", r.value("id").toString()}, {"Name", r.value("name").toString()}});
    return items;
}

QJsonObject CampusApi::timetable(const QString& uid) const
{
    // Term start and week count come from the stored term document; a missing weeks value reads as
    // 0 and yields empty lists.
    const QJsonObject term = m_db.document(QStringLiteral("term")).toObject();
    const QDate start = QDate::fromString(term.value("term_start").toString(), Qt::ISODate);
    const int weeks = term.value("weeks").toInt();
    QList<QJsonObject> courses;
    // Courses are parsed once, in id order, and reused for every day of every week.
    for (const QVariantMap& r : m_db.select(
             QStringLiteral("SELECT record FROM courses WHERE uid = ? ORDER BY id"), {uid}))
        courses.append(parseObject(r.value("record").toString()));

    QJsonArray weekList;
    QJsonArray days;
    // Week w begins 7 × (w − 1) days after term_start, so with term_start on day D, week 3 runs
    // from D + 14 to D + 20.
    for (int w = 1; w <= weeks; ++w) {
        const QDate monday = start.addDays(7 * (w - 1));
        weekList.append(QJsonObject{{"Week", w},
                                    {"BeginDate", serverDate(monday)},
                                    {"EndDate", serverDate(monday.addDays(6))}});
        for (int d = 1; d <= 7; ++d) {
            const QDate date = monday.addDays(d - 1);
            QJsonArray dayCourses;
            for (const QJsonObject& c : courses) {
                // Odd weeks use IsOddWeek and even weeks IsEvenWeek; a course held in weeks 1–16
                // with only IsOddWeek set shows in weeks 1, 3, …, 15 on its DayOfWeek.
                const bool parity = (w % 2 == 1) ? c.value("IsOddWeek").toBool()
                                                 : c.value("IsEvenWeek").toBool();
                if (c.value("DayOfWeek").toInt() == d && c.value("BeginWeek").toInt() <= w
                    && w <= c.value("EndWeek").toInt() && parity)
                    dayCourses.append(c);
            }
            // One entry per day of every week, so the list holds weeks × 7 days, each with the
            // courses matched above.
            days.append(QJsonObject{{"HowWeek", w},
                                    {"DayOfWeek", d},
                                    {"Day", date.day()},
                                    {"Month", date.month()},
                                    {"Date", serverDate(date)},
                                    {"DayCourseList", dayCourses}});
        }
    }
    return {{"WeekList", weekList}, {"XLInfoList", days}};
}

void CampusApi::addOperations()
{
    const QString sys = QStringLiteral("/ajax/AjaxSystem/");
    const QString kb = QStringLiteral("/ajax/AjaxKbgl/");

    // ---- unsigned
    add(sys + "AppLogin", "GET", false, [this](const ApiRequest& r, const QVariantMap&) {
        // The account may be the student number or the identity-card number; the password is
        // compared as sent with password_hash, with no hashing here.
        const QVariantMap s = studentByAccount(r.value("account"));
        if (s.isEmpty() || s.value("password_hash").toString() != r.value("password"))
            return failure(QStringLiteral("用户名或密码错误"));
        const QString token = SignatureCheck::randomToken();
        const QString noticeToken = SignatureCheck::randomToken();
        // The newest session is read before the new one is inserted, so its imei belongs to the
        // previous login; rowid orders logins with equal created values.
        const QVariantMap before = m_db.selectOne(
            QStringLiteral("SELECT imei FROM sessions WHERE uid = ? ORDER BY created DESC, rowid DESC LIMIT 1"),
            {s.value("uid")});
        // Each login adds a session and keeps the older ones, so earlier tokens still pass
        // verifyCli.
        m_db.exec(QStringLiteral("INSERT INTO sessions VALUES(?,?,?,?,?,?)"),
                  {s.value("uid"), token, s.value("notice_uid"), noticeToken, r.value("imei"), m_now()});
        // Only a login from a different device than the previous login triggers
        // m_otherDeviceLogin, with the notice uid; a student's first login does not.
        if (!before.isEmpty() && before.value("imei").toString() != r.value("imei") && m_otherDeviceLogin)
            m_otherDeviceLogin(s.value("notice_uid").toString());
        return success(QJsonObject{{"uid", s.value("uid").toString()},
                                   {"token", token},
                                   {"notice_mid", s.value("notice_mid").toString()},
                                   {"notice_token", noticeToken},
                                   {"notice_uid", s.value("notice_uid").toString()},
                                   {"name", s.value("name").toString()}},
                       QStringLiteral("登录成功"));
    });
    add(sys + "GetTimestamp", "GET", false, [this](const ApiRequest&, const QVariantMap&) {
        // Rounded to milliseconds: 1.23456 becomes 1.235.
        return success(std::round(m_now() * 1000.0) / 1000.0);
    });
    add(sys + "GetMobileVersion", "POST", false, [this](const ApiRequest& r, const QVariantMap&) {
        // Only one AppType is accepted; the version document is returned as stored.
        if (r.value("AppType") != QLatin1String("keltovmd-ios"))
            return failure(QStringLiteral("未知的应用类型"));
        return success(m_db.document(QStringLiteral("version")));
    });
    add(sys + "GetStartPagePic", "POST", false, [this](const ApiRequest&, const QVariantMap&) {
        // The picture is carried in Msg while ReturnObj stays null.
        QJsonObject o = success(QJsonValue::Null);
        o["Msg"] = m_db.document(QStringLiteral("start_picture")).toString();
        return o;
    });
    add(sys + "GetCodeItemByCodeCategoryName", "GET", false,
        [this](const ApiRequest& r, const QVariantMap&) { return success(codeItems(r.value("name"))); });
    add(sys + "GetPlaceList", "GET", false, [this](const ApiRequest& r, const QVariantMap&) {
        QJsonArray places;
        // Children of the given Code, ordered by code; a Code with no children gives an empty
        // list.
        for (const QVariantMap& p : m_db.select(
                 QStringLiteral("SELECT code, level, name FROM places WHERE parent = ? ORDER BY code"),
                 {r.value("Code")}))
            places.append(QJsonObject{{"Code", p.value("code").toString()},
                                      {"Level", p.value("level").toInt()},
                                      {"Name", p.value("name").toString()}});
        return success(places);
    });

    // ---- signed, about the student
    add(sys + "JudgeConn", "POST", true, [this](const ApiRequest& r, const QVariantMap& s) {
        Q_UNUSED(r);
        // Another device logged in after this one when the newest login's device differs.
        const QString latestImei = m_db.scalar(
            QStringLiteral("SELECT imei FROM sessions WHERE uid = ? ORDER BY created DESC, rowid DESC LIMIT 1"),
            {s.value("uid")}).toString();
        // cli_imei is this request's device; once another device logs in, the newest session's
        // imei differs and the success envelope carries the other-device message instead of
        // "success".
        return success(QJsonValue::Null, latestImei == s.value("cli_imei").toString() ? QStringLiteral("success")
                                                                : QStringLiteral("您的账号已在其他设备登录"));
    });
    add(sys + "GetStudentSimpleInfo", "POST", true, [](const ApiRequest&, const QVariantMap& s) {
        return success(QJsonObject{{"Name", s.value("name").toString()},
                                   {"Photo", s.value("photo").toString()},
                                   {"BindTelephone", s.value("bind_telephone").toString()}});
    });
    add(sys + "GetStudentBaseInfo", "POST", true,
        [this](const ApiRequest&, const QVariantMap& s) { return success(baseInfo(s)); });
    add(sys + "SaveOrUpdateStudentInfo", "POST", true,
        [this](const ApiRequest& r, const QVariantMap& s) { return saveOrUpdateStudentInfo(r, s); });
    // Bound state is derived from the stored names: an empty name means not bound.
    add(sys + "GetBindAccountInfo", "POST", true, [](const ApiRequest&, const QVariantMap& s) {
        const QString jwch = s.value("jwch_user").toString();
        const QString exp = s.value("experiment_user").toString();
        return success(QJsonObject{{"IsBindJwch", !jwch.isEmpty()}, {"JwchUserName", jwch},
                                   {"IsBindExperiment", !exp.isEmpty()}, {"ExperimentUserName", exp}});
    });
    add(sys + "BindAccount", "POST", true, [this](const ApiRequest& r, const QVariantMap& s) {
        // Each Kind names the request fields, outside_accounts kind and SQL for one outside
        // system; the first kind whose type field is BindNew or Revoke is handled and later kinds
        // are ignored.
        struct Kind { const char* type; const char* name; const char* password; const char* kind; const char* sql;
                      const char* wrong; };
        const Kind kinds[] = {
            {"jwchBindType", "jwchAccName", "jwchAccPassword", "jwch",
             "UPDATE students SET jwch_user = ? WHERE uid = ?", "教务处账号或密码错误"},
            {"oemsBindType", "oemsAccName", "oemsAccPassword", "experiment",
             "UPDATE students SET experiment_user = ? WHERE uid = ?", "大物实验账号或密码错误"}};
        for (const Kind& k : kinds) {
            const QString type = r.value(QLatin1String(k.type));
            const QString sql = QString::fromLatin1(k.sql);
            if (type == QLatin1String("BindNew")) {
                // The outside system checks name and password exactly as typed.
                const QString name = r.value(QLatin1String(k.name));
                // held is invalid when no outside_accounts row exists for this student, kind and
                // name, which fails the same way as a wrong password.
                const QVariant held = m_db.scalar(
                    QStringLiteral("SELECT password FROM outside_accounts WHERE uid = ? AND kind = ? AND name = ?"),
                    {s.value("uid"), QString::fromLatin1(k.kind), name});
                if (name.isEmpty() || !held.isValid() || held.toString() != r.value(QLatin1String(k.password)))
                    return failure(QString::fromUtf8(k.wrong));
                m_db.exec(sql, {name, s.value("uid")});
                return success(QJsonValue::Null, QStringLiteral("绑定成功"));
            }
            if (type == QLatin1String("Revoke")) {
                // Revoke stores an empty name, which reads back as unbound.
                m_db.exec(sql, {QString(), s.value("uid")});
                return success(QJsonValue::Null, QStringLiteral("解绑成功"));
            }
        }
        // Neither type field was BindNew or Revoke.
        return failure(QStringLiteral("参数错误"));
    });
    add(sys + "GetKeltoAppMenuInfo", "POST", true, [this](const ApiRequest&, const QVariantMap&) {
        return success(m_db.document(QStringLiteral("menu")));
    });
    add(sys + "AppChangePassword", "POST", true, [this](const ApiRequest& r, const QVariantMap& s) {
        // The old password arrives plain and is hashed with passwordHash before comparing, unlike
        // the comparison in AppLogin.
        if (SignatureCheck::passwordHash(r.value("oldPassword")) != s.value("password_hash").toString())
            return failure(QStringLiteral("原密码错误"));
        const QString next = r.value("newPassword");
        // Length counts UTF-16 code units of the plain password, 6 to 18 inclusive.
        if (next.size() < 6 || next.size() > 18)
            return failure(QStringLiteral("新密码长度应为6-18位"));
        m_db.exec(QStringLiteral("UPDATE students SET password_hash = ? WHERE uid = ?"),
                  {SignatureCheck::passwordHash(next), s.value("uid")});
        return success(QJsonValue::Null, QStringLiteral("密码修改成功"));
    });
    add(sys + "GetStudentInfoByLevel", "POST", true, [](const ApiRequest& r, const QVariantMap& s) {
        bool ok = false;
        const int level = r.value("Level").toInt(&ok);
        if (!ok)
            return failure(QStringLiteral("参数错误"));
        // The reply is a query-string fragment: Level 2 for account S1 gives
        // &Level=2&StudentNo=S1.
        return success(QStringLiteral("&Level=%1&StudentNo=%2").arg(level).arg(s.value("account").toString()));
    });
    add(sys + "UploadAvatar", "POST", true, [this](const ApiRequest& r, const QVariantMap& s) {
        const auto bytes = QByteArray::fromBase64Encoding(r.value("File").toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        constexpr qsizetype kMaxAvatarBytes = 4 * 1024 * 1024;
        // The file must be strict Base64 whose decoded bytes start with the JPEG marker FF D8 FF,
        // and it may be at most 4 MiB once decoded.
        if (!bytes || !bytes.decoded.startsWith("\xff\xd8\xff"))
            return failure(QStringLiteral("图片格式错误"));
        if (bytes.decoded.size() > kMaxAvatarBytes)
            return failure(QStringLiteral("图片过大"));
        // A random suffix gives each upload a new path; files from earlier uploads are not
        // deleted.
        const QString path = QStringLiteral("/files/avatars/%1-%2.jpg")
                                 .arg(s.value("uid").toString(), SignatureCheck::randomToken(4));
        m_db.exec(QStringLiteral("INSERT OR REPLACE INTO files VALUES(?,?,?)"),
                  {path, QStringLiteral("image/jpeg"), bytes.decoded});
        const QString url = QStringLiteral("{campus}") + path;
        m_db.exec(QStringLiteral("UPDATE students SET photo = ? WHERE uid = ?"), {url, s.value("uid")});
        return success(url, QStringLiteral("头像上传成功"));
    });

    // ---- phone binding and password recovery: every code request issues a
    // new code for the student on that path; a check spends it
    const QString bindSendPath = sys + "BindTelSendCode";
    // Codes are stored under the send path, so the check operations capture the same path to find
    // them.
    const QString forgetSendPath = sys + "ForgetPwSendCode";
    add(sys + "CheckBindTel", "POST", true, [this](const ApiRequest&, const QVariantMap& s) {
        const QString bound = s.value("bind_telephone").toString();
        // Msg is the text "true" or "false" for whether a phone is bound; when none is bound,
        // ReturnObj offers the Telephone from base_info.
        if (!bound.isEmpty())
            return success(bound, QStringLiteral("true"));
        return success(baseInfo(s).value("Telephone").toString(), QStringLiteral("false"));
    });
    // bindSendPath is captured by value because the handler outlives addOperations.
    add(bindSendPath, "POST", true, [this, bindSendPath](const ApiRequest& r, const QVariantMap& s) {
        const QString type = r.value("BindType");
        // ConfirmBind follows a Bind that answered with the other holder, and skips that check
        // below.
        if (type != QLatin1String("Bind") && type != QLatin1String("Revoke") && type != QLatin1String("ConfirmBind"))
            return failure(QStringLiteral("参数错误"));
        // Revoking proves the number that is bound now, whatever is sent.
        const QString phone = type == QLatin1String("Revoke") ? s.value("bind_telephone").toString()
                                                              : r.value("BindTelephone");
        if (!isPhoneNumber(phone))
            return failure(QStringLiteral("手机号码格式不正确"));
        if (type == QLatin1String("Bind")) {
            // A number of another student is bound only once the student confirms.
            const QVariantMap other = m_db.selectOne(
                QStringLiteral("SELECT name, bind_telephone FROM students WHERE bind_telephone = ? AND uid <> ?"),
                {phone, s.value("uid")});
            if (!other.isEmpty())
                return success(QJsonObject{{"Name", other.value("name").toString()},
                                           {"BindTelephone", other.value("bind_telephone").toString()}},
                               QStringLiteral("要求确认"));
        }
        // ConfirmBind issues a Bind code, so BindTelCheckCode only has to tell Revoke from Bind.
        issueCode(s, bindSendPath, phone, type == QLatin1String("Revoke") ? type : QStringLiteral("Bind"));
        return success(QJsonValue::Null, QStringLiteral("验证码已发送"));
    });
    add(sys + "BindTelCheckCode", "POST", true, [this, bindSendPath](const ApiRequest& r, const QVariantMap& s) {
        if (r.value("Code").isEmpty())
            return failure(QStringLiteral("请输入验证码"));
        // The code must have been issued for the same purpose: a Bind code fails a Revoke check
        // and the reverse.
        const bool revoke = r.value("BindType") == QLatin1String("Revoke");
        const QVariantMap issued = takeCode(s, bindSendPath, r.value("Code"),
                                            revoke ? QStringLiteral("Revoke") : QStringLiteral("Bind"));
        if (issued.isEmpty())
            return failure(QStringLiteral("验证码错误"));
        if (revoke) {
            m_db.exec(QStringLiteral("UPDATE students SET bind_telephone = '' WHERE uid = ?"), {s.value("uid")});
            return success(QJsonValue::Null, QStringLiteral("解绑成功"));
        }
        // A number moves to its new owner.
        const QString phone = issued.value("phone").toString();
        // Clearing the number from all students first leaves this student as its only holder.
        m_db.exec(QStringLiteral("UPDATE students SET bind_telephone = '' WHERE bind_telephone = ?"), {phone});
        m_db.exec(QStringLiteral("UPDATE students SET bind_telephone = ? WHERE uid = ?"), {phone, s.value("uid")});
        return success(QJsonValue::Null, QStringLiteral("绑定成功"));
    });

    // Password recovery is signed without a user.
    add(sys + "ForgetPwCheckAcount", "POST", true, [this](const ApiRequest& r, const QVariantMap&) {
        // Acount may be the student number or the identity-card number; the reply gives the bound
        // phone, or the stored customer_service_phone document when none is bound.
        const QVariantMap s = studentByAccount(r.value("Acount"));
        if (s.isEmpty())
            return failure(QStringLiteral("账号不存在"));
        const QString phone = s.value("bind_telephone").toString();
        if (phone.isEmpty())
            return success(m_db.document(QStringLiteral("customer_service_phone")).toString(),
                           QStringLiteral("未绑定手机号"));
        return success(phone, QStringLiteral("验证通过"));
    }, true);
    add(forgetSendPath, "POST", true, [this, forgetSendPath](const ApiRequest& r, const QVariantMap&) {
        const QVariantMap s = studentByAccount(r.value("Acount"));
        if (s.isEmpty())
            return failure(QStringLiteral("账号不存在"));
        const QString phone = s.value("bind_telephone").toString();
        if (phone.isEmpty())
            return failure(QStringLiteral("未绑定手机号"));
        issueCode(s, forgetSendPath, phone, QString());
        // The message shows only the first three and last four digits: 13812345678 gives
        // 138****5678.
        return success(QJsonValue::Null, QStringLiteral("验证码已发送至%1****%2").arg(phone.left(3), phone.right(4)));
    }, true);
    add(sys + "ForgetPwCheckCode", "POST", true, [this, forgetSendPath](const ApiRequest& r, const QVariantMap&) {
        const QVariantMap s = studentByAccount(r.value("Acount"));
        if (s.isEmpty())
            return failure(QStringLiteral("账号不存在"));
        // NewPassword must be 128 lowercase hex digits and is stored as password_hash unchanged.
        static const QRegularExpression hex(QStringLiteral("^[0-9a-f]{128}$"));
        if (!hex.match(r.value("NewPassword")).hasMatch())
            return failure(QStringLiteral("密码格式错误"));
        // Checked after the format so a badly formed password leaves the code unspent.
        if (takeCode(s, forgetSendPath, r.value("Code"), QString()).isEmpty())
            return failure(QStringLiteral("验证码错误"));
        m_db.exec(QStringLiteral("UPDATE students SET password_hash = ? WHERE uid = ?"),
                  {r.value("NewPassword"), s.value("uid")});
        return success(QJsonValue::Null, QStringLiteral("密码重置成功"));
    }, true);

    // ---- timetable; a student without an academic-affairs account gets 502
    auto needsJwch = [](Handler h) {
        return [h](const ApiRequest& r, const QVariantMap& s) {
            if (s.value("jwch_user").toString().isEmpty())
                return failure(QStringLiteral("请先绑定教务系统账号"), 502);
            return h(r, s);
        };
    };
    add(kb + "GetKbinfo", "POST", true, needsJwch([this](const ApiRequest&, const QVariantMap& s) {
        return success(timetable(s.value("uid").toString()));
    }));
    add(kb + "GetOtherCourse", "POST", true, needsJwch([this](const ApiRequest& r, const QVariantMap&) {
        // date must be yyyy-MM-dd and section a whole number; offered courses match on the date's
        // weekday, 1 for Monday through 7 for Sunday, and on a section range containing section.
        const QDate date = QDate::fromString(r.value("date"), QStringLiteral("yyyy-MM-dd"));
        bool ok = false;
        const int section = r.value("section").toInt(&ok);
        if (!date.isValid() || !ok)
            return failure(QStringLiteral("参数错误"));
        QJsonArray offered;
        for (const QVariantMap& row : m_db.select(QStringLiteral("SELECT record FROM offered_courses ORDER BY id"))) {
            const QJsonObject c = parseObject(row.value("record").toString());
            if (c.value("DayOfWeek").toInt() == date.dayOfWeek()
                && c.value("BeginSection").toInt() <= section && section <= c.value("EndSection").toInt())
                offered.append(c);
        }
        return success(offered);
    }));
    add(kb + "AddCourse", "POST", true, needsJwch([this](const ApiRequest& r, const QVariantMap& s) {
        // Copies an offered course by Id; the parity flags may be overridden from the request, and
        // Type 2 marks it as added, which RemoveCourse requires.
        QJsonObject c = parseObject(m_db.scalar(QStringLiteral("SELECT record FROM offered_courses WHERE id = ?"),
                                                {r.value("Id").toInt()}).toString());
        if (c.isEmpty())
            return failure(QStringLiteral("课程不存在"));
        if (r.has("IsOddWeek"))
            c["IsOddWeek"] = isTrueText(r.value("IsOddWeek"));
        if (r.has("IsEvenWeek"))
            c["IsEvenWeek"] = isTrueText(r.value("IsEvenWeek"));
        c["Type"] = 2;
        // Checked before inserting, so a clashing course is never stored.
        if (slotTaken(s.value("uid").toString(), c))
            return failure(QStringLiteral("该时段已有课程"));
        // The row is inserted first to obtain an id, read back as MAX(id), which is then stored
        // inside the record as Id.
        m_db.exec(QStringLiteral("INSERT INTO courses(uid, record) VALUES(?, '')"), {s.value("uid")});
        const qint64 id = m_db.scalar(QStringLiteral("SELECT MAX(id) FROM courses")).toLongLong();
        c["Id"] = id;
        m_db.exec(QStringLiteral("UPDATE courses SET record = ? WHERE id = ?"), {compact(c), id});
        return success(timetable(s.value("uid").toString()), QStringLiteral("添加成功"));
    }));
    add(kb + "RemoveCourse", "POST", true, needsJwch([this](const ApiRequest& r, const QVariantMap& s) {
        // The lookup includes the student's uid, so another student's course id gives an empty
        // record and a not-found failure.
        const QString record = m_db.scalar(QStringLiteral("SELECT record FROM courses WHERE id = ? AND uid = ?"),
                                           {r.value("Id").toLongLong(), s.value("uid")}).toString();
        if (record.isEmpty())
            return failure(QStringLiteral("课程不存在"));
        // Only courses of Type 2, the ones added through AddCourse, can be removed.
        if (parseObject(record).value("Type").toInt() != 2)
            return failure(QStringLiteral("该课程不能删除"));
        m_db.exec(QStringLiteral("DELETE FROM courses WHERE id = ?"), {r.value("Id").toLongLong()});
        return success(timetable(s.value("uid").toString()), QStringLiteral("删除成功"));
    }));
    add(kb + "SetCourseRemark", "POST", true, needsJwch([this](const ApiRequest& r, const QVariantMap& s) {
        const qint64 id = r.value("Id").toLongLong();
        // Restricted to the student's own courses, as in RemoveCourse.
        QJsonObject c = parseObject(m_db.scalar(QStringLiteral("SELECT record FROM courses WHERE id = ? AND uid = ?"),
                                                {id, s.value("uid")}).toString());
        if (c.isEmpty())
            return failure(QStringLiteral("课程不存在"));
        c["Remark"] = r.value("Remark");
        m_db.exec(QStringLiteral("UPDATE courses SET record = ? WHERE id = ?"), {compact(c), id});
        return success(timetable(s.value("uid").toString()), QStringLiteral("保存成功"));
    }));
    add(kb + "GetSwitchNotify", "POST", true, [](const ApiRequest&, const QVariantMap& s) {
        // Reports the stored notify_on as a boolean; SetSwitchNotify stores it inverted from
        // IsClose.
        return success(s.value("notify_on").toInt() != 0);
    });
    add(kb + "SetSwitchNotify", "POST", true, [this](const ApiRequest& r, const QVariantMap& s) {
        const QString isClose = r.value("IsClose");
        if (isClose != QLatin1String("true") && isClose != QLatin1String("false"))
            return failure(QStringLiteral("参数错误"));
        m_db.exec(QStringLiteral("UPDATE students SET notify_on = ? WHERE uid = ?"),
                  {isClose == QLatin1String("false") ? 1 : 0, s.value("uid")});
        return success(QJsonValue::Null, QStringLiteral("设置成功"));
    });
}

// A course takes its slot in every week it is held: another course on the
// same day whose sections overlap, in a week both are held, clashes with it.
bool CampusApi::slotTaken(const QString& uid, const QJsonObject& course) const
{
    // heldIn applies the same week range and odd/even rule as timetable.
    auto heldIn = [](const QJsonObject& c, int week) {
        return c.value("BeginWeek").toInt() <= week && week <= c.value("EndWeek").toInt()
            && (week % 2 == 1 ? c.value("IsOddWeek").toBool() : c.value("IsEvenWeek").toBool());
    };
    // The course being added is not stored yet, so it cannot clash with itself.
    for (const QVariantMap& row : m_db.select(QStringLiteral("SELECT record FROM courses WHERE uid = ?"), {uid})) {
        const QJsonObject held = parseObject(row.value("record").toString());
        // Skips courses on another day or with disjoint section ranges: sections 1–2 and 3–4 do
        // not clash, while 1–3 and 3–4 share section 3.
        if (held.value("DayOfWeek").toInt() != course.value("DayOfWeek").toInt()
            || held.value("EndSection").toInt() < course.value("BeginSection").toInt()
            || course.value("EndSection").toInt() < held.value("BeginSection").toInt())
            continue;
        // Only weeks both ranges cover can clash; weeks 1–8 odd-only against weeks 2–10 even-only
        // share weeks 2–8 but no week in which both are held.
        const int first = qMax(held.value("BeginWeek").toInt(), course.value("BeginWeek").toInt());
        const int last = qMin(held.value("EndWeek").toInt(), course.value("EndWeek").toInt());
        for (int week = first; week <= last; ++week)
            if (heldIn(held, week) && heldIn(course, week))
                return true;
    }
    return false;
}

} // namespace standin
