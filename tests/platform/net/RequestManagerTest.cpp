#include "platform/net/RequestManager.h"
#include "tests/platform/net/NetFixture.h"

#include "core/KXAPIManager.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpServer>

using platform::RequestManager;
using standin::ScriptedReply;
using ErrorKind = platform::RequestError::Kind;

namespace {

const QString kGetPath = QStringLiteral("/ajax/AjaxSystem/GetCodeItemByCodeCategoryName");
const QString kPostPath = QStringLiteral("/ajax/AjaxSystem/GetMobileVersion");

QString closedPortUrl()
{
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/x").arg(port);
}

class RequestManagerTest : public StandInTest {
protected:
    RequestManager& manager() { return RequestManager::sharedManager(); }
    QString campus(const QString& path) const { return m_servers.campusBaseUrl() + path; }
};

} // namespace

TEST_F(RequestManagerTest, FormValuesArriveIntactInTheQueryAndTheBody)
{
    const QString tricky = QStringLiteral("a b&c=d+e/f?g%h#i 中文");
    auto get = std::make_shared<Outcome>();
    manager().GET(campus(kGetPath), {{"name", tricky}, {"n", 2}, {"flag", true}}, recordInto(get));
    auto post = std::make_shared<Outcome>();
    manager().POST(campus(kPostPath), {{"AppType", tricky}}, recordInto(post));
    wait(get);
    wait(post);
    EXPECT_FALSE(get->error);
    EXPECT_FALSE(post->error);
    EXPECT_TRUE(get->reply.toMap().contains("Success"));

    const auto seenGet = requestsTo(kGetPath);
    ASSERT_EQ(seenGet.size(), 1);
    EXPECT_EQ(seenGet[0].method, "GET");
    EXPECT_EQ(seenGet[0].query.queryItemValue("name", QUrl::FullyDecoded), tricky);
    EXPECT_EQ(seenGet[0].query.queryItemValue("n"), "2");
    EXPECT_EQ(seenGet[0].query.queryItemValue("flag"), "1");
    const auto seenPost = requestsTo(kPostPath);
    ASSERT_EQ(seenPost.size(), 1);
    EXPECT_EQ(seenPost[0].method, "POST");
    EXPECT_EQ(seenPost[0].query.queryItemValue("AppType", QUrl::FullyDecoded), tricky);
}

TEST_F(RequestManagerTest, FailuresReachTheCompletionOnceAsErrors)
{
    ScriptedReply notJson;
    notJson.kind = ScriptedReply::Kind::RawBody;
    notJson.body = "<html>maintenance</html>";
    ScriptedReply serverError;
    serverError.kind = ScriptedReply::Kind::HttpStatus;
    serverError.code = 500;
    m_servers.scriptNextReplies(kGetPath, {notJson, serverError});

    struct Case { QString url; int httpStatus; };
    const Case cases[] = {{campus(kGetPath), 200}, {campus(kGetPath), 500}, {closedPortUrl(), 0}};
    for (const Case& c : cases) {
        auto outcome = std::make_shared<Outcome>();
        manager().GET(c.url, {}, recordInto(outcome));
        wait(outcome);
        testsupport::processEventsFor(50);
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->error.kind(), ErrorKind::Transport);
        EXPECT_EQ(outcome->error.httpStatus(), c.httpStatus);
        EXPECT_FALSE(outcome->reply.isValid());
        EXPECT_TRUE(outcome->onMainThread);
        EXPECT_FALSE(outcome->error.message().contains("127.0.0.1"));   // never the address
    }
}

// A reply far above any real one (a 10 MB string, as a hostile server sent)
// is a failed request, whether its length is announced or not; one just
// within the limit is a reply.
TEST_F(RequestManagerTest, RepliesAboveTheSizeLimitFail)
{
    const qint64 limit = RequestManager::kDefaultMaxReplyBytes;
    const auto jsonOfLength = [](qint64 bytes) {
        return QByteArray("{\"Success\":true,\"Msg\":\"") + QByteArray(bytes - 25, 'x') + "\"}";
    };
    ScriptedReply huge;
    huge.kind = ScriptedReply::Kind::RawBody;
    huge.body = jsonOfLength(10 * 1024 * 1024);
    ScriptedReply within = huge;
    within.body = jsonOfLength(limit);
    ASSERT_EQ(within.body.size(), limit);
    m_servers.scriptNextReplies(kGetPath, {huge, within});

    auto refused = std::make_shared<Outcome>();
    manager().GET(campus(kGetPath), {}, recordInto(refused));
    wait(refused, 10000);
    EXPECT_EQ(refused->calls, 1);
    EXPECT_EQ(refused->error.kind(), ErrorKind::Transport);
    EXPECT_FALSE(refused->reply.isValid());

    auto kept = std::make_shared<Outcome>();
    manager().GET(campus(kGetPath), {}, recordInto(kept));
    wait(kept, 10000);
    EXPECT_FALSE(kept->error) << kept->error.message().toStdString();
    EXPECT_EQ(kept->envelope().value("Msg").toString().size(), limit - 25);
    EXPECT_EQ(manager().requestsInFlight(), 0);
}

TEST_F(RequestManagerTest, HookCanStopDeliveryAndHandTheCompletionToAnotherRequest)
{
    QList<platform::RequestError::Kind> judged;
    manager().setReplyHook([&](const platform::RequestHandle& request, const platform::RequestError& error,
                               const QVariant&, platform::Completion& completion) {
        judged << error.kind();
        if (request.url().path() != kGetPath)
            return true;
        manager().POST(campus(kPostPath), {{"AppType", "x"}}, std::move(completion));
        return false;
    });
    auto outcome = std::make_shared<Outcome>();
    const auto first = manager().GET(campus(kGetPath), {}, recordInto(outcome));
    wait(outcome);
    testsupport::processEventsFor(50);
    manager().setReplyHook({});

    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->request.url().path(), kPostPath);   // the caller hears from the new request
    EXPECT_FALSE(outcome->request == first);
    EXPECT_EQ(judged.size(), 2);
    EXPECT_EQ(requestsTo(kPostPath).size(), 1);
}

// An upload: the multipart body reaches the stand-in's store byte for byte
// with a token it issued, is refused with one it did not, and its replies
// (from an outside store) pass no reply hook.
TEST_F(RequestManagerTest, MultipartUploadsKeepTheirBytesAndSkipTheHook)
{
    loginDemoStudent();
    auto token = std::make_shared<Outcome>();
    KXAPIManager::apiFeedbackQiniuTokenCompletionHandler(recordInto(token));
    wait(token);
    const QString issued = token->envelope().value("data").toMap().value("uptoken").toString();
    ASSERT_FALSE(issued.isEmpty());

    int judged = 0;
    manager().setReplyHook([&](const platform::RequestHandle&, const platform::RequestError&, const QVariant&,
                               platform::Completion&) {
        ++judged;
        return true;
    });
    // Bytes that look like the body's own delimiters.
    QByteArray data("\r\n--boundary\r\nContent-Disposition: form-data; name=\"token\"\r\n\r\n");
    for (int i = 0; i < 256; ++i)
        data += char(i);
    const QString endpoint = m_servers.noticeBaseUrl() + "/upload";
    auto upload = [&](const QString& withToken) {
        auto outcome = std::make_shared<Outcome>();
        manager().POSTMultipart(endpoint,
                                {{"token", withToken.toUtf8(), QString(), {}},
                                 {"file", data, "file", "application/octet-stream"}},
                                recordInto(outcome));
        return wait(outcome);
    };
    const auto good = upload(issued);
    const auto forged = upload("forged");
    manager().setReplyHook({});
    EXPECT_EQ(judged, 0);
    ASSERT_FALSE(good->error);
    const QString key = good->envelope().value("key").toString();
    ASSERT_FALSE(key.isEmpty());
    EXPECT_TRUE(forged->error);
    EXPECT_EQ(forged->error.httpStatus(), 401);

    auto stored = std::make_shared<QByteArray>();
    QNetworkAccessManager nam;
    QNetworkReply* reply = nam.get(QNetworkRequest(QUrl(m_servers.noticeBaseUrl() + "/files/uploads/" + key)));
    ASSERT_TRUE(testsupport::waitUntil([&] { return reply->isFinished(); }));
    EXPECT_EQ(reply->readAll(), data);
    reply->deleteLater();
}

TEST_F(RequestManagerTest, CancelReportsCancelledOnceAndNothingAfterwards)
{
    ScriptedReply slow;
    slow.kind = ScriptedReply::Kind::Delay;
    slow.delayMs = 300;
    m_servers.scriptNextReplies(kGetPath, {slow});

    auto running = std::make_shared<Outcome>();
    auto handle = manager().GET(campus(kGetPath), {}, recordInto(running));
    testsupport::waitUntil([&] { return requestsTo(kGetPath).size() == 1; });
    handle.cancel();
    EXPECT_EQ(running->calls, 0);   // never from inside cancel()

    auto notStarted = std::make_shared<Outcome>();
    auto idle = manager().GET(campus(kGetPath), {}, recordInto(notStarted), false);
    idle.cancel();
    idle.resume();

    wait(running);
    wait(notStarted);
    testsupport::processEventsFor(500);
    for (const auto& o : {running, notStarted}) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_EQ(o->error.kind(), ErrorKind::Cancelled);
    }
    EXPECT_TRUE(handle.isCancelled());
    EXPECT_EQ(requestsTo(kGetPath).size(), 1);
}

// No server takes a request line far longer than a few kilobytes: a GET
// whose parameters hold more than the limit fails later, as any failure,
// without a connection; one at the limit still goes out.
TEST_F(RequestManagerTest, AQueryLongerThanAnyServerTakesFailsUnsent)
{
    struct Case {
        qsizetype characters;
        bool sent;
    };
    for (const Case c : {Case{RequestManager::kLongestQuery, true}, Case{RequestManager::kLongestQuery + 1, false}}) {
        SCOPED_TRACE(c.characters);
        QTcpServer listener;
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost, 0));
        const QString url = QStringLiteral("http://127.0.0.1:%1/ajax/x").arg(listener.serverPort());
        auto outcome = std::make_shared<Outcome>();
        auto handle = manager().GET(url, {{"Code", QString(c.characters, QChar(0x5730))}, {"Level", 1}},
                                    recordInto(outcome));
        EXPECT_EQ(outcome->calls, 0);   // never from inside the call
        if (c.sent) {
            EXPECT_TRUE(testsupport::waitUntil([&] { return listener.hasPendingConnections(); }));
            handle.cancel();
            wait(outcome);
            continue;
        }
        wait(outcome);
        testsupport::processEventsFor(100);
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->error.kind(), ErrorKind::Transport);
        EXPECT_FALSE(listener.hasPendingConnections());
        EXPECT_EQ(manager().requestsInFlight(), 0);
    }
}
