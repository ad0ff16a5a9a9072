#include "server/HttpEndpoint.h"
#include "server/StandInServers.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QCryptographicHash>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QTcpSocket>
#include <QUrl>
#include <memory>

using standin::ScriptedReply;
using standin::StandInServers;

namespace {

using Params = QList<QPair<QString, QString>>;

// Snapshot of a finished reply, taken before the QNetworkReply is deleted. status stays 0 when no
// HTTP status arrived, and contentLength is an invalid QVariant when the server sent no
// Content-Length. json() yields an empty object for a body that is not a JSON object, so lookups
// on it read as false or empty rather than crashing.
struct Reply {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QVariant contentLength;
    QByteArray disposition;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Written here from the rules, not taken from the server, so a wrong server check shows.
QByteArray formEncode(const Params& params)
{
    // Pairs are joined in the order given, with no leading '&'. Empty params give an empty result,
    // which send() uses to leave the '?' off a GET URL. toPercentEncoding leaves only unreserved
    // characters bare, so the '+', '/' and '=' of a base64 "cli" value and any space or Chinese
    // text go out percent-encoded.
    QByteArray out;
    for (const auto& p : params) {
        if (!out.isEmpty())
            out += '&';
        out += QUrl::toPercentEncoding(p.first) + '=' + QUrl::toPercentEncoding(p.second);
    }
    return out;
}

// Lower-case hex digest, which is the form every signature and password hash in these tests is
// compared in.
QString hex(const QByteArray& data, QCryptographicHash::Algorithm algorithm)
{
    return QString::fromLatin1(QCryptographicHash::hash(data, algorithm).toHex());
}

// Hashes only the first password.size() bytes of the UTF-8 encoding, so the count is in UTF-16
// units but the cut is in bytes. For ASCII the whole string is hashed. For "新密码abc1" (7 units, 13
// bytes) it hashes 7 bytes: the first two characters and the first byte of the third.
QString passwordHash(const QString& password)
{
    return hex(password.toUtf8().left(password.size()), QCryptographicHash::Sha512);
}

// Builds the campus "cli" parameter. The text "path&uid=U&timestamp=T&token=K" is hashed with MD5,
// putting "(null)" in place of an empty uid or token; for example path "/a", uid "7", token "t",
// time 100 signs "/a&uid=7&timestamp=100&token=t". The digest goes into a compact JSON object with
// the timestamp as a string, and the JSON is base64-encoded. "uid" is left out of the JSON when
// empty, as for password recovery.
QString cli(const QString& path, const QString& uid, const QString& token, qint64 timestamp)
{
    const QString ts = QString::number(timestamp);
    const QString signText = QStringLiteral("%1&uid=%2&timestamp=%3&token=%4")
                                 .arg(path, uid.isEmpty() ? "(null)" : uid, ts,
                                      token.isEmpty() ? "(null)" : token);
    QJsonObject o{{"timestamp", ts},
                  {"sign", hex(signText.toUtf8(), QCryptographicHash::Md5)},
                  {"ver", "1"},
                  {"from", "ios"},
                  {"imei", "test-device"}};
    if (!uid.isEmpty())
        o["uid"] = uid;
    return QString::fromLatin1(QJsonDocument(o).toJson(QJsonDocument::Compact).toBase64());
}

// Fields other than kind, code and message keep ScriptedReply's defaults; callers set body,
// delayMs or codeAsText afterwards where a case needs them.
ScriptedReply scripted(ScriptedReply::Kind kind, int code = 0, const QString& message = {})
{
    ScriptedReply r;
    r.kind = kind;
    r.code = code;
    r.message = message;
    return r;
}

// Used as a default argument, so it is read again on every call that omits the timestamp.
qint64 nowSeconds()
{
    return QDateTime::currentSecsSinceEpoch();
}

class StandInServersTest : public ::testing::Test {
protected:
    // ASSERT in SetUp stops the test before any request is sent if the servers fail to start.
    void SetUp() override { ASSERT_TRUE(servers.start()); }

    // Blocks until the reply finishes or 10 s pass. POST sends the form as the body. GET appends
    // it as a query already encoded, and QUrl::fromEncoded keeps the escapes from formEncode as
    // sent instead of encoding them again.
    Reply send(bool post, const QString& url, const Params& params = {})
    {
        QNetworkRequest request;
        QNetworkReply* reply = nullptr;
        if (post) {
            request.setUrl(QUrl(url));
            request.setHeader(QNetworkRequest::ContentTypeHeader, "application/x-www-form-urlencoded");
            reply = nam.post(request, formEncode(params));
        } else {
            const QByteArray query = formEncode(params);
            request.setUrl(QUrl::fromEncoded((url + (query.isEmpty() ? "" : "?")).toUtf8() + query));
            reply = nam.get(request);
        }
        Reply out;
        // EXPECT rather than ASSERT because the function returns a value; after a timeout the
        // fields below are read from an unfinished reply and the test fails on them.
        EXPECT_TRUE(testsupport::waitUntil([&] { return reply->isFinished(); }, 10000));
        out.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        out.error = reply->error();
        out.body = reply->readAll();
        out.contentLength = reply->header(QNetworkRequest::ContentLengthHeader);
        out.disposition = reply->rawHeader("Content-Disposition");
        // deleteLater because the reply is owned by nam and may still be referenced from the event
        // loop.
        reply->deleteLater();
        return out;
    }
    Reply campus(bool post, const QString& path, const Params& params = {})
    {
        return send(post, servers.campusBaseUrl() + path, params);
    }
    Reply notice(bool post, const QString& path, const Params& params = {})
    {
        return send(post, servers.noticeBaseUrl() + path, params);
    }

    // Sends the hashed password by GET with device id "test-device". The push test relies on that
    // id to tell a login from the same device apart from one on another.
    QJsonObject login(const QString& account = StandInServers::demoLoginName(),
                      const QString& password = StandInServers::demoPassword())
    {
        return campus(false, "/ajax/AjaxSystem/AppLogin",
                      {{"account", account}, {"password", passwordHash(password)}, {"imei", "test-device"}})
            .json();
    }

    // A signed campus POST as the client builds it.
    Reply signedCampus(const QString& path, const QJsonObject& user, Params params = {},
                       qint64 timestamp = nowSeconds())
    {
        // "cli" is always appended after the caller's own parameters, and its signature covers
        // only the path, uid, token and time, not those parameters.
        params.append({"cli", cli(path, user["uid"].toString(), user["token"].toString(), timestamp)});
        return campus(true, path, params);
    }

    // Started once per test in SetUp; the requests it records are what the tests check server-side
    // verdicts against.
    StandInServers servers;
    QNetworkAccessManager nam;
};

TEST_F(StandInServersTest, LoginChecksThePasswordHashAndIssuesTokens)
{
    const QJsonObject ok = login();
    ASSERT_TRUE(ok["Success"].toBool());
    const QJsonObject user = ok["ReturnObj"].toObject();
    // Every key the client needs later for the campus and notice signatures must be present and
    // non-empty.
    for (const char* key : {"uid", "token", "notice_mid", "notice_token", "notice_uid"})
        EXPECT_FALSE(user[key].toString().isEmpty()) << key;
    // Each login gets tokens of its own.
    EXPECT_NE(login().value("ReturnObj")["token"].toString(), user["token"].toString());

    // A password one character off is refused with the server's fixed error message.
    const QJsonObject wrong = login(StandInServers::demoLoginName(), "campus124");
    EXPECT_FALSE(wrong["Success"].toBool());
    EXPECT_EQ(wrong["Msg"].toString(), QStringLiteral("用户名或密码错误"));
    // The plain password is no substitute for its hash.
    const QJsonObject plain = campus(false, "/ajax/AjaxSystem/AppLogin",
                                     {{"account", StandInServers::demoLoginName()},
                                      {"password", StandInServers::demoPassword()}}).json();
    EXPECT_FALSE(plain["Success"].toBool());
}

TEST_F(StandInServersTest, ChangedPasswordIsHashedOverTheUtf16LengthPrefix)
{
    // The change is signed with the logged-in user's uid and token; the old password goes in
    // plain, the new one as given.
    const QJsonObject user = login()["ReturnObj"].toObject();
    const QString next = QStringLiteral("新密码abc1");   // 7 UTF-16 units, 13 UTF-8 bytes
    const QJsonObject changed = signedCampus("/ajax/AjaxSystem/AppChangePassword", user,
                                             {{"oldPassword", StandInServers::demoPassword()},
                                              {"newPassword", next}}).json();
    ASSERT_TRUE(changed["Success"].toBool()) << changed["Msg"].toString().toStdString();
    // Logging in with the new password works because login() hashes it the same truncated way the
    // server stored it.
    EXPECT_TRUE(login(StandInServers::demoLoginName(), next)["Success"].toBool());
    // A hash over all 13 UTF-8 bytes differs from the 7-byte prefix hash, and being refused proves
    // the server cut the stored hash at the UTF-16 length.
    const QString wholeHash = hex(next.toUtf8(), QCryptographicHash::Sha512);
    EXPECT_FALSE(campus(false, "/ajax/AjaxSystem/AppLogin",
                        {{"account", StandInServers::demoLoginName()}, {"password", wholeHash}})
                     .json()["Success"].toBool());
}

TEST_F(StandInServersTest, CampusSignatureIsVerifiedAgainstIssuedTokenAndClock)
{
    const QJsonObject user = login()["ReturnObj"].toObject();
    const QString path = "/ajax/AjaxSystem/GetStudentSimpleInfo";
    // The tampered copy keeps the uid but signs with a token the server never issued; the stranger
    // copy keeps the token under an unknown uid.
    QJsonObject tampered = user;
    tampered["token"] = user["token"].toString() + "0";
    QJsonObject stranger = user;
    stranger["uid"] = "99999";

    // 200 s of clock difference is accepted and 1000 s is refused, so the server's allowed window
    // lies between those two.
    struct Case { const char* name; QJsonObject who; qint64 timestamp; bool accepted; const char* msg; };
    const Case cases[] = {
        {"signed correctly", user, nowSeconds(), true, ""},
        {"within tolerance", user, nowSeconds() - 200, true, ""},
        {"tampered token", tampered, nowSeconds(), false, "sign error"},
        {"old timestamp", user, nowSeconds() - 1000, false, "sign error"},
        {"unknown uid", stranger, nowSeconds(), false, "uid error"},
    };
    for (const Case& c : cases) {
        // Cleared per case so the single record read below belongs to this request.
        servers.clearRequests();
        const QJsonObject reply = signedCampus(path, c.who, {}, c.timestamp).json();
        EXPECT_EQ(reply["Success"].toBool(), c.accepted) << c.name;
        if (c.accepted)
            EXPECT_EQ(reply["ReturnObj"]["Name"].toString(), QStringLiteral("张晓明")) << c.name;
        else
            EXPECT_EQ(reply["Msg"].toString(), QString::fromLatin1(c.msg)) << c.name;
        // Each signed request leaves exactly one record, with the server's verdict matching the
        // reply's Success.
        ASSERT_EQ(servers.requests().size(), 1) << c.name;
        const auto rec = servers.requests().first();
        EXPECT_TRUE(rec.signatureRequired);
        EXPECT_EQ(rec.signatureAccepted, c.accepted) << c.name;
        EXPECT_EQ(rec.path, path);
        // The token is only an input to the MD5 and never travels in the query.
        EXPECT_FALSE(rec.query.hasQueryItem("token"));
    }

    // Signed over another path: refused.
    Params params{{"cli", cli("/ajax/AjaxSystem/GetStudentBaseInfo", user["uid"].toString(),
                              user["token"].toString(), nowSeconds())}};
    // A cli signed for a different path is refused even with a valid uid, token and time.
    EXPECT_EQ(campus(true, path, params).json()["Msg"].toString(), "sign error");
    // No "cli" at all.
    EXPECT_EQ(campus(true, path).json()["Msg"].toString(), "sign error");
}

TEST_F(StandInServersTest, ServerClockOffsetMovesTimestampAndSignatureWindow)
{
    const QJsonObject user = login()["ReturnObj"].toObject();
    // The fractional offset shows up in GetTimestamp, which returns seconds as a double.
    servers.setClockOffsetSeconds(1000.5);
    const double serverTime = campus(false, "/ajax/AjaxSystem/GetTimestamp").json()["ReturnObj"].toDouble();
    // Allows 5 s for the round trip and scheduling between the server's clock read and the local
    // one.
    EXPECT_NEAR(serverTime, QDateTime::currentMSecsSinceEpoch() / 1000.0 + 1000.5, 5.0);

    const QString path = "/ajax/AjaxKbgl/GetSwitchNotify";
    // Local time is about 1000 s behind the shifted server clock, beyond the 200 s seen accepted
    // earlier, so the server refuses it.
    EXPECT_FALSE(signedCampus(path, user, {}, nowSeconds()).json()["Success"].toBool());
    // Signing with the time the server reported puts the request back inside its window.
    EXPECT_TRUE(signedCampus(path, user, {}, qint64(serverTime)).json()["Success"].toBool());
}

TEST_F(StandInServersTest, PasswordRecoveryIsSignedWithoutUser)
{
    const QString path = "/ajax/AjaxSystem/ForgetPwCheckAcount";
    // Signed with empty uid and token, so the sign text carries "(null)" for both and the JSON has
    // no uid.
    const QString signedValue = cli(path, {}, {}, nowSeconds());
    const QJsonObject reply = campus(true, path, {{"Acount", StandInServers::demoLoginName()},
                                                  {"IMEI", "test-device"},
                                                  {"cli", signedValue}}).json();
    // The server's record holds the cli decoded exactly as sent, so the percent-encoding of the
    // base64 characters made the round trip intact.
    EXPECT_EQ(servers.requests().last().query.queryItemValue("cli", QUrl::FullyDecoded), signedValue);
    EXPECT_TRUE(reply["Success"].toBool());
    EXPECT_EQ(reply["Msg"].toString(), QStringLiteral("验证通过"));
    EXPECT_EQ(reply["ReturnObj"].toString(), "13800138000");

    // Other operations need a user.
    const QString info = "/ajax/AjaxSystem/GetStudentSimpleInfo";
    // The same unsigned-user form on an ordinary operation is refused with "uid error", so only
    // password recovery accepts it.
    EXPECT_EQ(campus(true, info, {{"cli", cli(info, {}, {}, nowSeconds())}}).json()["Msg"].toString(),
              "uid error");
}

TEST_F(StandInServersTest, NoticeSignatureIsVerifiedAgainstNoticeToken)
{
    const QJsonObject user = login()["ReturnObj"].toObject();
    const QString uid = user["notice_uid"].toString();
    // The sign text lists _page_ before from_id, while the form below sends from_id first. Because
    // the server accepts it, its sign text does not follow the wire order. The token is appended
    // as "secrect", hashed with SHA-1, and never sent itself.
    auto listPage = [&](int page, const QString& token) {
        const QString text = QStringLiteral("/notice/list?_page_=%1&from_id=1001&uid=%2&secrect=%3")
                                 .arg(page).arg(uid, token);
        return notice(false, "/notice/list",
                      {{"from_id", "1001"}, {"_page_", QString::number(page)}, {"uid", uid},
                       {"sign", hex(text.toUtf8(), QCryptographicHash::Sha1)}}).json();
    };

    // Pages of 10, newest page first, each page oldest first; 23 notices in all.
    QList<int> sizes;
    // Tracks the oldest createtime of the previous page. Each later page's newest entry must be
    // older than that, so pages run back in time.
    qint64 previousOldest = std::numeric_limits<qint64>::max();
    for (int page = 1; page <= 4; ++page) {
        const QJsonObject reply = listPage(page, user["notice_token"].toString());
        ASSERT_TRUE(reply["success"].toBool()) << reply["error"].toString().toStdString();
        const QJsonArray list = reply["data"]["list"].toArray();
        EXPECT_EQ(reply["data"]["paging"]["each_num"].toInt(), 10);
        sizes << list.size();
        // Within a page, createtime must not decrease from one entry to the next.
        for (int i = 1; i < list.size(); ++i)
            EXPECT_LE(list[i - 1]["createtime"].toInteger(), list[i]["createtime"].toInteger());
        if (!list.isEmpty()) {
            EXPECT_LT(list.last()["createtime"].toInteger(), previousOldest);
            previousOldest = list.first()["createtime"].toInteger();
        }
    }
    // 23 notices at 10 per page give 10, 10, 3, and the fourth page comes back successful but
    // empty.
    EXPECT_EQ(sizes, (QList<int>{10, 10, 3, 0}));

    // One extra character in the token changes the SHA-1, so the server refuses the request and
    // records it as unaccepted.
    const QJsonObject refused = listPage(1, user["notice_token"].toString() + "x");
    EXPECT_FALSE(refused["success"].toBool());
    EXPECT_EQ(refused["error"].toString(), QStringLiteral("签名错误"));
    EXPECT_FALSE(servers.requests().last().signatureAccepted);
    for (const auto& rec : servers.requests())
        EXPECT_FALSE(rec.query.hasQueryItem("notice_token"));

    // A Chinese keyword is signed as text and percent-encoded only on the wire.
    const QString keyword = QStringLiteral("课表 已更新");
    // The keyword goes into the sign text raw, space and Chinese included. formEncode escapes it
    // only on the wire, so the server must decode before checking.
    const QString text = QStringLiteral("/notice/search?keyword=%1&uid=%2&secrect=%3")
                             .arg(keyword, uid, user["notice_token"].toString());
    const QJsonObject found = notice(false, "/notice/search",
                                     {{"keyword", keyword}, {"uid", uid},
                                      {"sign", hex(text.toUtf8(), QCryptographicHash::Sha1)}}).json();
    ASSERT_TRUE(found["success"].toBool());
    const QJsonArray results = found["data"].toArray();
    ASSERT_EQ(results.size(), 1);
    EXPECT_EQ(results[0]["from_id"].toString(), "1001");
    EXPECT_EQ(results[0]["s_count"].toInt(), 1);
}

TEST_F(StandInServersTest, ScriptedRepliesAreConsumedOnePerRequest)
{
    const QString path = "/ajax/AjaxSystem/GetTimestamp";
    // Five queued replies for one path, each consumed by exactly one request, in order: a numeric
    // Code, the same Code as text, an HTTP 500, a non-JSON body and a logout code.
    const ScriptedReply code300 = scripted(ScriptedReply::Kind::CampusCode, 300, "retry");
    ScriptedReply code300Text = code300;
    code300Text.codeAsText = true;
    const ScriptedReply http500 = scripted(ScriptedReply::Kind::HttpStatus, 500);
    ScriptedReply raw = scripted(ScriptedReply::Kind::RawBody);
    raw.body = "<html>gateway</html>";
    const ScriptedReply code100 = scripted(ScriptedReply::Kind::CampusCode, 100, QStringLiteral("请重新登录"));
    servers.scriptNextReplies(path, {code300, code300Text, http500, raw, code100});

    // The first request gets Code as a JSON number, and the next one, with codeAsText, gets it as
    // the string "300".
    EXPECT_EQ(campus(false, path).json()["Code"], QJsonValue(300));
    EXPECT_EQ(campus(false, path).json()["Code"], QJsonValue("300"));
    const Reply failed = campus(false, path);
    EXPECT_EQ(failed.status, 500);
    // An HTTP 500 is seen by QNetworkReply as an error as well as a status.
    EXPECT_NE(failed.error, QNetworkReply::NoError);
    const Reply rawReply = campus(false, path);
    EXPECT_EQ(rawReply.body, raw.body);
    EXPECT_TRUE(QJsonDocument::fromJson(rawReply.body).isNull());
    const QJsonObject logout = campus(false, path).json();
    EXPECT_EQ(logout["Code"].toInt(), 100);
    EXPECT_EQ(logout["Msg"].toString(), QStringLiteral("请重新登录"));
    // After five requests the queue is empty, and the path's normal handler answers again.
    EXPECT_TRUE(campus(false, path).json()["Success"].toBool());   // queue used up

    // Notice-side scripted errors come in the notice reply shape, with "success" and "error"
    // rather than "Success" and "Msg".
    const ScriptedReply signError = scripted(ScriptedReply::Kind::NoticeError, 0, QStringLiteral("签名错误"));
    servers.scriptNextReplies("/notice/group", {signError});
    const QJsonObject noticeReply = notice(false, "/notice/group").json();
    EXPECT_FALSE(noticeReply["success"].toBool());
    EXPECT_EQ(noticeReply["error"].toString(), QStringLiteral("签名错误"));

    // A Delay reply holds back the normal answer rather than replacing it, so Success is still
    // true. The check asks for 250 ms of the 300 to allow for timer slack.
    ScriptedReply delay = scripted(ScriptedReply::Kind::Delay);
    delay.delayMs = 300;
    servers.scriptNextReplies(path, {delay});
    QElapsedTimer timer;
    timer.start();
    EXPECT_TRUE(campus(false, path).json()["Success"].toBool());
    EXPECT_GE(timer.elapsed(), 250);
}

TEST_F(StandInServersTest, DownloadsWithAndWithoutLength)
{
    const QByteArray expected = StandInServers::sampleDownloadBody();
    // The sized file carries a Content-Length equal to the body.
    const Reply sized = send(false, servers.campusBaseUrl() + "/files/download/sized.txt");
    EXPECT_EQ(sized.body, expected);
    EXPECT_EQ(sized.contentLength.toLongLong(), expected.size());

    // The unsized file sends no Content-Length, yet the whole body arrives with no error.
    const Reply unsized = send(false, servers.campusBaseUrl() + "/files/download/unsized.txt");
    EXPECT_EQ(unsized.error, QNetworkReply::NoError);
    EXPECT_EQ(unsized.body, expected);
    EXPECT_FALSE(unsized.contentLength.isValid());

    // The hostile download is served from the notice base URL. Its Content-Disposition carries a
    // path-traversal filename, and the server records the request against the "static" host.
    const Reply hostile = send(false, servers.noticeBaseUrl() + "/files/download/hostile");
    EXPECT_TRUE(hostile.disposition.contains("../../evil.txt"));
    EXPECT_EQ(servers.requests().last().host, "static");

    // The slow file can be cancelled part-way.
    QNetworkReply* slow = nam.get(QNetworkRequest(QUrl(servers.campusBaseUrl() + "/files/download/slow.bin")));
    qint64 received = 0;
    QObject::connect(slow, &QNetworkReply::downloadProgress, [&](qint64 got, qint64) { received = got; });
    // Waits only for the first progress report, so the abort lands while the body is still
    // incomplete.
    ASSERT_TRUE(testsupport::waitUntil([&] { return received > 0; }, 5000));
    EXPECT_LT(received, expected.size());
    slow->abort();
    EXPECT_EQ(slow->error(), QNetworkReply::OperationCanceledError);
    slow->deleteLater();

    // GetStartPagePic returns the picture's URL in Msg; fetching that URL must return the picture,
    // checked by its leading signature bytes.
    const Reply launch = send(false, campus(true, "/ajax/AjaxSystem/GetStartPagePic").json()["Msg"].toString());
    EXPECT_EQ(launch.status, 200);
    EXPECT_TRUE(launch.body.startsWith("\xff\xd8\xff"));
}

TEST_F(StandInServersTest, FixturesCoverEveryRowKind)
{
    const QJsonObject user = login()["ReturnObj"].toObject();
    const QJsonObject menu = signedCampus("/ajax/AjaxSystem/GetKeltoAppMenuInfo", user).json()["ReturnObj"].toObject();
    QStringList leafKinds;
    // Recursive walk over the menu tree. Branches descend into ChildMenuList, and each leaf is
    // classified by the first rule that matches, so a schedule leaf is never also counted under
    // its URL.
    std::function<void(const QJsonArray&)> walk = [&](const QJsonArray& items) {
        for (const QJsonValue& v : items) {
            if (!v["IsLeaf"].toBool()) {
                walk(v["ChildMenuList"].toArray());
                continue;
            }
            const QString url = v["HtmlUrl"].toString();
            if (v["CmdAction"].toString() == "ScheduleQuery")
                leafKinds << "schedule";
            else if (url.startsWith(servers.campusBaseUrl()))
                leafKinds << "own host";
            else if (url.startsWith("http"))
                leafKinds << "other host";
            else if (!v.toObject().contains("HtmlUrl"))
                leafKinds << "no url";
        }
    };
    // Every one of the four leaf kinds has to occur at least once in the fixture menu.
    walk(menu["MenuList"].toArray());
    for (const char* kind : {"schedule", "own host", "other host", "no url"})
        EXPECT_TRUE(leafKinds.contains(kind)) << kind;

    const QString uid = user["notice_uid"].toString();
    const QString text = QStringLiteral("/notice/list?_page_=1&from_id=1001&uid=%1&secrect=%2")
                             .arg(uid, user["notice_token"].toString());
    // Fetches page 1 of sender 1001 with a signature built in the same key order as listPage
    // above.
    const QJsonArray list = notice(false, "/notice/list",
                                   {{"_page_", "1"}, {"from_id", "1001"}, {"uid", uid},
                                    {"sign", hex(text.toUtf8(), QCryptographicHash::Sha1)}})
                                .json().value("data")["list"].toArray();
    QStringList kinds;
    for (const QJsonValue& item : list) {
        const QJsonObject n = item["notice"].toObject();
        // The withdrawn state is tested first, so a withdrawn article counts only as withdrawn.
        // Action notices are told apart by their action type number.
        if (n["state"].toInt() == 1)
            kinds << "withdrawn";
        else if (n["type"].toInt() == 2)
            kinds << (n["mulit_text"]["msg_img"].toString().isEmpty() ? "article" : "article with picture");
        else if (n["mulit_text"]["action"].isObject())
            kinds << QStringLiteral("action %1").arg(n["mulit_text"]["action"]["type"].toInt());
        else
            kinds << "text";
    }
    for (const char* kind : {"withdrawn", "article", "article with picture", "action 1", "action 2", "text"})
        EXPECT_TRUE(kinds.contains(kind)) << kind;

    // The second student has no academic-affairs account: the timetable answers 502.
    const QJsonObject other = login("20260002", "campus456")["ReturnObj"].toObject();
    // The second student logs in and signs correctly, but the timetable reports failure with Code
    // 502.
    const QJsonObject unbound = signedCampus("/ajax/AjaxKbgl/GetKbinfo", other).json();
    EXPECT_FALSE(unbound["Success"].toBool());
    EXPECT_EQ(unbound["Code"].toInt(), 502);
    const QJsonObject timetable = signedCampus("/ajax/AjaxKbgl/GetKbinfo", user).json()["ReturnObj"].toObject();
    // The first student's timetable fixture has 20 weeks and 140 entries in its list.
    EXPECT_EQ(timetable["WeekList"].toArray().size(), 20);
    EXPECT_EQ(timetable["XLInfoList"].toArray().size(), 140);
}

// The notice groups count unread notices per student, a notice from a sender
// the student has not heard from starts a group of its own, and a login from
// another device reaches the older one as "action:logout".
TEST_F(StandInServersTest, PushesReachTheStudentsDevices)
{
    // Shortens how long /push/poll waits for a push, so polls that expect nothing return quickly.
    servers.setPushPollSeconds(0.3);
    const QJsonObject user = login()["ReturnObj"].toObject();
    const QString uid = user["notice_uid"].toString();
    // A device registers, then binds the student's notice uid as its alias; pushes for that uid go
    // to every registration holding it.
    const QString registration = notice(false, "/push/register").json().value("data")["registration_id"].toString();
    ASSERT_FALSE(registration.isEmpty());
    ASSERT_TRUE(notice(true, "/push/alias", {{"registration_id", registration}, {"alias", uid}}).json()["success"].toBool());
    const auto poll = [&] { return notice(false, "/push/poll", {{"registration_id", registration}}).json()["data"].toArray(); };
    // Fetches the signed group list and keys it by sender id, so a group can be looked up without
    // relying on order.
    const auto groups = [&] {
        const QString text = QStringLiteral("/notice/group?uid=%1&secrect=%2").arg(uid, user["notice_token"].toString());
        QHash<QString, QJsonObject> byId;
        for (const QJsonValue& g : notice(false, "/notice/group",
                                          {{"uid", uid}, {"sign", hex(text.toUtf8(), QCryptographicHash::Sha1)}})
                                       .json()["data"].toArray())
            byId.insert(g["from_id"].toString(), g.toObject());
        return byId;
    };

    QHash<QString, QJsonObject> before = groups();
    EXPECT_EQ(before.value("1002")["unread_count"].toInt(), 12);
    EXPECT_EQ(before.value("1003")["unread_count"].toInt(), 120);
    EXPECT_FALSE(before.contains("1099"));

    // Posting as the demo's README does, from a sender the student has not heard from.
    const QJsonObject posted = notice(true, "/push/debug/post-notice",
                                      {{"student", StandInServers::demoLoginName()}, {"from_id", "1099"},
                                       {"text", QStringLiteral("测试")}, {"from_name", QStringLiteral("保卫处")}})
                                   .json();
    // delivered counts the devices reached, here the one registration made above.
    EXPECT_EQ(posted["data"]["delivered"].toInt(), 1);
    const QJsonArray pushed = poll();
    ASSERT_EQ(pushed.size(), 1);
    EXPECT_EQ(pushed[0]["content"].toString(), QStringLiteral("测试"));
    EXPECT_EQ(pushed[0]["extras"]["from_id"].toString(), "1099");
    const QJsonObject created = groups().value("1099");
    EXPECT_EQ(created["from_info"]["name"].toString(), QStringLiteral("保卫处"));
    EXPECT_EQ(created["unread_count"].toInt(), 1);
    EXPECT_EQ(created["text"].toString(), QStringLiteral("测试"));
    // The group's newest_time and the push's extras carry the same value, which lets the app match
    // a push to its group.
    EXPECT_EQ(created["newest_time"].toInteger(), pushed[0]["extras"]["newest_time"].toInteger());
    // Two notices within one second still come one after the other.
    servers.postNoticeForStudent("20001", "1099", "second");
    // The second post gets a strictly later newest_time even when posted within the same second as
    // the first.
    EXPECT_GT(poll().at(0)["extras"]["newest_time"].toInteger(), created["newest_time"].toInteger());
    // Posting for an unknown student returns -1.
    EXPECT_EQ(servers.postNoticeForStudent("nobody", "1001", "x"), -1);

    // A new login from the same device tells nobody; one from another device
    // tells the student's devices.
    login();
    EXPECT_TRUE(poll().isEmpty());
    // The same account on a new device id triggers an "action:logout" push to the earlier device.
    ASSERT_TRUE(campus(false, "/ajax/AjaxSystem/AppLogin",
                       {{"account", StandInServers::demoLoginName()},
                        {"password", passwordHash(StandInServers::demoPassword())},
                        {"imei", "another-phone"}}).json()["Success"].toBool());
    const QJsonArray logout = poll();
    ASSERT_EQ(logout.size(), 1);
    EXPECT_EQ(logout[0]["content"].toString(), "action:logout");
    // The older device now learns from the login-state check that it was replaced.
    const QJsonObject judged = signedCampus("/ajax/AjaxSystem/JudgeConn", user, {{"account", "20260001"}}).json();
    EXPECT_TRUE(judged["Success"].toBool());
    EXPECT_NE(judged["Msg"].toString(), "success");
}

// A notice posted for one student reaches that student only: their device,
// their group list, the sender's notices and the search; another student sees
// none of it, from a sender new to both or from one both know.
TEST_F(StandInServersTest, ANoticePostedForOneStudentIsTheirsAlone)
{
    const QJsonObject first = login()["ReturnObj"].toObject();
    const QJsonObject second = login("20260002", "campus456")["ReturnObj"].toObject();
    // The query's keys are given in order, "uid" last, as the signature takes them.
    const auto signedNotice = [&](const QJsonObject& user, const QString& path, Params query) {
        query.append({"uid", user["notice_uid"].toString()});
        QStringList parts;
        for (const auto& [key, value] : query)
            parts << key + '=' + value;
        const QString text = path + '?' + parts.join('&') + "&secrect=" + user["notice_token"].toString();
        query.append({"sign", hex(text.toUtf8(), QCryptographicHash::Sha1)});
        return notice(false, path, query).json().value("data");
    };
    // Returns which of the three views show the notice, as "group,list,search", with an empty slot
    // for each view that does not; ",," means none do.
    const auto sees = [&](const QJsonObject& user, const QString& fromId, const QString& text) {
        bool inGroups = false, inList = false;
        for (const QJsonValue& g : signedNotice(user, "/notice/group", {}).toArray())
            inGroups = inGroups || (g["from_id"].toString() == fromId && g["text"].toString() == text);
        for (const QJsonValue& n : signedNotice(user, "/notice/list", {{"_page_", "1"}, {"from_id", fromId}}).toObject().value("list").toArray())
            inList = inList || n["notice"]["mulit_text"]["text"].toString() == text;
        const bool found = !signedNotice(user, "/notice/search", {{"keyword", text}}).toArray().isEmpty();
        return QStringList{inGroups ? "group" : "", inList ? "list" : "", found ? "search" : ""}.join(QLatin1Char(',')).toStdString();
    };

    // Covers a sender both students already know (1001) and one new to both (1099); the post
    // returns 0 in both cases here.
    for (const char* fromId : {"1001", "1099"}) {
        const QString text = QStringLiteral("只给一号同学的通知%1").arg(fromId);
        ASSERT_EQ(servers.postNoticeForStudent("20260001", fromId, text, QStringLiteral("保卫处")), 0);
        EXPECT_EQ(sees(first, fromId, text), "group,list,search") << fromId;
        EXPECT_EQ(sees(second, fromId, text), ",,") << fromId;
    }
    // The new sender is not in the other student's list at all.
    for (const QJsonValue& g : signedNotice(second, "/notice/group", {}).toArray())
        EXPECT_NE(g["from_id"].toString(), "1099");
}

// What the stand-in's service pages show a student is Chinese: the page of a
// service still being built, and the line saying whether the address was
// signed (well or badly). Only tags and attributes keep Latin letters.
TEST_F(StandInServersTest, ServicePagesSpeakChinese)
{
    const QJsonObject user = login()["ReturnObj"].toObject();
    const QString uid = user["uid"].toString();
    const QString token = user["token"].toString();
    // The first page is fetched without a cli, the second with a correct one, and the third with
    // one signed using a wrong token.
    const struct {
        const char* path;
        QString cli;
    } pages[] = {{"/web/exam.html", {}},
                 {"/web/map.html", cli("/web/map.html", uid, token, nowSeconds())},
                 {"/web/exam.html", cli("/web/exam.html", uid, token + "x", nowSeconds())}};
    for (const auto& page : pages) {
        const Reply reply = campus(false, page.path, page.cli.isEmpty() ? Params{} : Params{{"cli", page.cli}});
        ASSERT_EQ(reply.status, 200) << page.path;
        QString shown = QString::fromUtf8(reply.body);
        // \1 makes each style or script block end at its own closing tag. The lazy .*? stops at
        // the first such tag, and DotMatchesEverything lets a block span lines.
        shown.remove(QRegularExpression(QStringLiteral("<(style|script)[^>]*>.*?</\\1>"),
                                        QRegularExpression::DotMatchesEverythingOption));
        shown.remove(QRegularExpression(QStringLiteral("<[^>]*>")));
        // After tags and their contents are removed, any Latin letter left is visible text that is
        // not Chinese.
        EXPECT_FALSE(shown.contains(QRegularExpression(QStringLiteral("[A-Za-z]")))) << shown.toStdString();
        // The verdict line appears whenever a cli was sent, whether it checked out or not, and is
        // absent otherwise.
        EXPECT_EQ(reply.body.contains("cli-verdict"), !page.cli.isEmpty()) << page.path;
    }
}

// The groups come pinned first, then by their newest notice, newest first:
// where a push put an office in the app (right below the pinned ones), the
// next fetch leaves it.
TEST_F(StandInServersTest, GroupsArePinnedFirstThenNewestFirst)
{
    const QJsonObject user = login()["ReturnObj"].toObject();
    const QString uid = user["notice_uid"].toString();
    int pinned = 0;
    // Fetches the groups and checks each adjacent pair: pinned (true) before unpinned, and within
    // the same pin state newest_time not increasing. It also counts the pinned groups into pinned
    // for the checks below.
    const auto order = [&] {
        const QString text = QStringLiteral("/notice/group?uid=%1&secrect=%2").arg(uid, user["notice_token"].toString());
        QStringList ids;
        QList<std::pair<bool, qint64>> keys;
        for (const QJsonValue& g : notice(false, "/notice/group",
                                          {{"uid", uid}, {"sign", hex(text.toUtf8(), QCryptographicHash::Sha1)}})
                                       .json()["data"].toArray()) {
            ids << g["from_id"].toString();
            keys.append({g["is_top"].toBool(), g["newest_time"].toInteger()});
        }
        pinned = 0;
        for (int i = 0; i < keys.size(); ++i) {
            pinned += keys[i].first ? 1 : 0;
            if (i > 0) {
                EXPECT_TRUE(keys[i - 1].first > keys[i].first
                            || (keys[i - 1].first == keys[i].first && keys[i - 1].second >= keys[i].second))
                    << ids.join(' ').toStdString();
            }
        }
        return ids;
    };
    const QStringList before = order();
    // At least two unpinned groups are needed; otherwise moving the last one up to the first
    // unpinned slot could not be observed.
    ASSERT_GE(before.size() - pinned, 2);
    const QString last = before.last();
    // A fresh notice to the oldest unpinned group moves it to index pinned, the first place after
    // the pinned groups.
    ASSERT_GT(servers.postNoticeForStudent("20001", last, QStringLiteral("调课通知")), -1);
    EXPECT_EQ(order().indexOf(last), pinned);
    ASSERT_GT(servers.postNoticeForStudent("20001", "1099", QStringLiteral("失物招领"), QStringLiteral("保卫处")), -1);
    const QStringList withNew = order();
    EXPECT_EQ(withNew.size(), before.size() + 1);
    // A new sender's group takes that first unpinned slot and pushes the previous one down to
    // pinned + 1.
    EXPECT_EQ(withNew.indexOf("1099"), pinned);
    EXPECT_EQ(withNew.indexOf(last), pinned + 1);
}

// The demo's term puts now in its third week by the term's own zone
// (+08:00): on a Sunday evening UTC it is Monday there, a new week.
TEST(StandInTerm, NowIsInTheThirdWeekInTheTermsZone)
{
    // Each pair is a UTC instant and the term start expected for it. The first two sit either side
    // of midnight between Sunday and Monday at +08:00, where the start moves forward a week; the
    // later ones stay in that same week.
    const struct {
        const char* utc;
        const char* start;
    } cases[] = {
        {"2026-12-13T15:59:59Z", "2026-11-23"},   // Sunday 23:59 in +08:00
        {"2026-12-13T16:00:00Z", "2026-11-30"},   // Monday 00:00 in +08:00
        {"2026-12-13T22:30:00Z", "2026-11-30"},
        {"2026-12-14T03:00:00Z", "2026-11-30"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StandInServers::termStartAround(QDateTime::fromString(c.utc, Qt::ISODate)),
                  QDate::fromString(c.start, Qt::ISODate))
            << c.utc;
}

TEST_F(StandInServersTest, TlsServesWithTheTestCertificate)
{
    // A separate TLS server next to the fixture's plain one, so both run in the same test.
    StandInServers secure;
    standin::ServerOptions options;
    options.tls = true;
    ASSERT_TRUE(secure.start(options));
    ASSERT_TRUE(secure.campusBaseUrl().startsWith("https://"));

    QFile caFile(StandInServers::testCaCertificatePath());
    ASSERT_TRUE(caFile.open(QIODevice::ReadOnly));
    // Adds the test CA to the default trust store for the trusted request only; the other request
    // uses the plain defaults.
    QSslConfiguration withCa = QSslConfiguration::defaultConfiguration();
    withCa.addCaCertificates(QSslCertificate::fromData(caFile.readAll()));

    for (bool trusted : {true, false}) {
        // The untrusted request runs on a fresh manager, so it cannot ride a TLS session already
        // set up by the trusted one.
        QNetworkAccessManager nam;   // no connection reuse between the two
        QNetworkRequest request(QUrl(secure.campusBaseUrl() + "/ajax/AjaxSystem/GetTimestamp"));
        if (trusted)
            request.setSslConfiguration(withCa);
        QNetworkReply* reply = nam.get(request);
        ASSERT_TRUE(testsupport::waitUntil([&] { return reply->isFinished(); }, 10000));
        if (trusted) {
            EXPECT_EQ(reply->error(), QNetworkReply::NoError) << reply->errorString().toStdString();
            EXPECT_TRUE(QJsonDocument::fromJson(reply->readAll())["Success"].toBool());
        } else {
            // Without the test CA the server's certificate is not trusted, so the handshake itself
            // fails before any HTTP exchange.
            EXPECT_EQ(reply->error(), QNetworkReply::SslHandshakeFailedError);
        }
        reply->deleteLater();
    }
}

} // namespace

namespace {

// One connection to the server: sends each request after the previous
// answer has come, and gives back everything received once the server has
// closed or the time is up.
QByteArray exchange(const QString& baseUrl, const QList<QByteArray>& requests, int answersExpected)
{
    // Raw TCP on the base URL's port, so requests reach the server byte for byte and with no
    // length checks on this side. Returns an empty result if no connection is made within 5 s.
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, quint16(QUrl(baseUrl).port()));
    if (!testsupport::waitUntil([&] { return socket.state() == QAbstractSocket::ConnectedState; }, 5000))
        return {};
    QByteArray received;
    for (const QByteArray& request : requests) {
        // Answers are counted by their "HTTP/1.1 " status-line prefix; the next request is sent
        // only after one more shows up or the server closes.
        const int before = int(received.count("HTTP/1.1 "));
        socket.write(request);
        testsupport::waitUntil([&] {
            received += socket.readAll();
            return received.count("HTTP/1.1 ") > before || socket.state() == QAbstractSocket::UnconnectedState;
        }, 20000);
    }
    // When every request is expected to be answered, the wait ends on that count. With fewer
    // answers expected, it also waits for the server to close, so a trailing close is seen.
    testsupport::waitUntil([&] {
        received += socket.readAll();
        return int(received.count("HTTP/1.1 ")) >= answersExpected
               && (answersExpected == int(requests.size()) || socket.state() == QAbstractSocket::UnconnectedState);
    }, 10000);
    return received;
}

// Request line, a Host header, the caller's headers (each ending in CRLF), then the blank line
// that ends the header block.
QByteArray head(const QByteArray& requestLine, const QByteArray& headers = {})
{
    return requestLine + "\r\nHost: 127.0.0.1\r\n" + headers + "\r\n";
}

} // namespace

// The stand-in refuses a request before holding it in memory once its header
// block or body grows past the limits, and closes the connection; nothing of
// it reaches the handlers.
TEST_F(StandInServersTest, OversizedRequestsAreRefusedBeforeTheyAreRead)
{
    // The chunk loop runs while sent is at most maxBody, one MiB chunk at a time, so the chunks
    // total more than maxBody even though no Content-Length gives the size away.
    const qint64 maxBody = standin::HttpEndpoint::kMaxBodyBytes;
    QByteArray chunked = head("POST /ajax/AjaxSystem/AppLogin HTTP/1.1", "Transfer-Encoding: chunked\r\n");
    const QByteArray chunk = QByteArray(1024 * 1024, 'a');
    for (qint64 sent = 0; sent <= maxBody; sent += chunk.size())
        chunked += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    chunked += "0\r\n\r\n";
    // Body cases expect 413 and header cases 431. "unreadable length" gives a Content-Length that
    // does not parse as an integer, and "header without end" never sends the blank line, so only
    // its size can end it.
    const struct {
        const char* what;
        QByteArray request;
        const char* status;
    } cases[] = {
        {"declared body", head("POST /ajax/AjaxSystem/AppLogin HTTP/1.1",
                               "Content-Length: " + QByteArray::number(maxBody + 1) + "\r\n"), "413"},
        {"unreadable length", head("POST /ajax/AjaxSystem/AppLogin HTTP/1.1", "Content-Length: 1e9\r\n"), "413"},
        {"sent body", chunked, "413"},
        {"header block", head("GET /ajax/AjaxSystem/GetTimestamp HTTP/1.1",
                              "X-Pad: " + QByteArray(standin::HttpEndpoint::kMaxHeaderBytes, 'x') + "\r\n"), "431"},
        {"header without end", "GET / HTTP/1.1\r\nX-Pad: " + QByteArray(standin::HttpEndpoint::kMaxHeaderBytes + 10, 'x'),
         "431"},
    };
    for (const auto& c : cases) {
        // Each oversized request must be refused, closed with "Connection: close", and never
        // recorded as having reached a handler.
        servers.clearRequests();
        const QByteArray received = exchange(servers.campusBaseUrl(), {c.request}, 1);
        EXPECT_TRUE(received.startsWith("HTTP/1.1 " + QByteArray(c.status))) << c.what << ": " << received.left(80).toStdString();
        EXPECT_TRUE(received.contains("Connection: close")) << c.what;
        EXPECT_TRUE(servers.requests().isEmpty()) << c.what;
    }
}

// The limits count each request on its own: a kept-alive connection carries
// any number of requests under them, and an upload well under them arrives.
TEST_F(StandInServersTest, RequestsUnderTheLimitsPassOnAKeptAliveConnection)
{
    // Each request's header block is about two thirds of the limit, so three on one connection add
    // up to about twice it. They pass only because the limit is counted per request.
    const QByteArray padded = head("GET /ajax/AjaxSystem/GetTimestamp HTTP/1.1",
                                   "X-Pad: " + QByteArray(standin::HttpEndpoint::kMaxHeaderBytes * 2 / 3, 'x') + "\r\n");
    const QByteArray received = exchange(servers.campusBaseUrl(), {padded, padded, padded}, 3);
    EXPECT_EQ(received.count("HTTP/1.1 200"), 3) << received.left(200).toStdString();
    EXPECT_EQ(servers.requests().size(), 3);

    // One form field of 4 Mi characters plus its key; the server must answer 200 and record it, so
    // the body limit lies above that size.
    const Reply upload = campus(true, "/ajax/AjaxSystem/UploadAvatar",
                                {{"File", QString(4 * 1024 * 1024, QLatin1Char('A'))}});
    EXPECT_EQ(upload.status, 200);
    EXPECT_EQ(servers.requests().size(), 4);
}
