#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/services/PushClient.h"
#include "tests/platform/net/NetFixture.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QObject>

using standin::ScriptedReply;
using Kind = ScriptedReply::Kind;
using ErrorKind = platform::RequestError::Kind;

namespace {

const QString kSimpleInfo = QStringLiteral("/ajax/AjaxSystem/GetStudentSimpleInfo");
const QString kTimetable = QStringLiteral("/ajax/AjaxKbgl/GetKbinfo");
const QString kTimestamp = QStringLiteral("/ajax/AjaxSystem/GetTimestamp");
const QString kCodeItems = QStringLiteral("/ajax/AjaxSystem/GetCodeItemByCodeCategoryName");

ScriptedReply campusCode(int code, int delayMs = 0, bool asText = false)
{
    ScriptedReply r;
    r.kind = Kind::CampusCode;
    r.code = code;
    r.message = QStringLiteral("code %1").arg(code);
    r.delayMs = delayMs;
    r.codeAsText = asText;
    return r;
}

ScriptedReply httpStatus(int status, const QString& body = QString())
{
    ScriptedReply r;
    r.kind = Kind::HttpStatus;
    r.code = status;
    r.message = body;
    return r;
}

class ReplyJudgingTest : public StandInTest {
protected:
    void SetUp() override
    {
        StandInTest::SetUp();
        m_servers.setClockOffsetSeconds(5);
        loginDemoStudent();
    }

    std::shared_ptr<Outcome> simpleInfo()
    {
        auto outcome = std::make_shared<Outcome>();
        KXAPIManager::apiGetStudentSimpleInfoCompletionHandler(recordInto(outcome));
        return outcome;
    }

    QStringList paths() const
    {
        QStringList list;
        for (const auto& r : m_servers.requests())
            list << r.path;
        return list;
    }
};

} // namespace

TEST_F(ReplyJudgingTest, SignedRequestWaitsForTheServerTimeUnlessTheOffsetIsAboveOneTenth)
{
    struct Case { double offset; bool waits; };
    const Case cases[] = {{0.0, true}, {0.1, true}, {-5.0, true}, {5.0, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.offset);
        GVGlobalConfig::setCurrentWdqNetworkTimestamp(c.offset);
        m_servers.clearRequests();
        auto outcome = std::make_shared<Outcome>();
        const auto handle = KXAPIManager::apiGetStudentSimpleInfoCompletionHandler(recordInto(outcome));
        EXPECT_EQ(handle.isNull(), c.waits);
        wait(outcome);
        ASSERT_EQ(outcome->calls, 1);
        EXPECT_TRUE(outcome->envelope().value("Success").toBool());
        EXPECT_EQ(paths(), (c.waits ? QStringList{kTimestamp, kSimpleInfo} : QStringList{kSimpleInfo}));
        if (c.waits) {
            EXPECT_NEAR(GVGlobalConfig::currentWdqNetworkTimestamp(), 5.0, 1.0);
        }
    }
}

TEST_F(ReplyJudgingTest, AFailedTimeQueryReachesTheWaitingCaller)
{
    struct Case { ScriptedReply timeReply; ErrorKind kind; };
    const Case cases[] = {{campusCode(0), ErrorKind::Server}, {httpStatus(500), ErrorKind::Transport}};
    for (const Case& c : cases) {
        GVGlobalConfig::setCurrentWdqNetworkTimestamp(0);
        m_servers.clearRequests();
        m_servers.scriptNextReplies(kTimestamp, {c.timeReply});
        auto outcome = wait(simpleInfo());
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->error.kind(), c.kind);
        EXPECT_EQ(paths(), QStringList{kTimestamp});   // the signed request is not sent
    }
}

TEST_F(ReplyJudgingTest, Code300ResendsTheAnsweredRequestNotTheMostRecentOne)
{
    GVGlobalConfig::setCurrentWdqNetworkTimestamp(5);
    m_servers.scriptNextReplies(kSimpleInfo, {campusCode(300, 300)});
    QElapsedTimer elapsed;   // real seconds that pass also move the resend's timestamp
    elapsed.start();
    auto first = simpleInfo();
    testsupport::waitUntil([&] { return requestsTo(kSimpleInfo).size() == 1; });
    GVGlobalConfig::setCurrentWdqNetworkTimestamp(65);   // the resend must carry a "cli" made now
    auto later = std::make_shared<Outcome>();   // the most recent signed request when the 300 comes
    KXAPIManager::apiAjaxKbglGetKbinfoCompletionHandler(recordInto(later));
    wait(first);
    wait(later);
    testsupport::processEventsFor(100);

    ASSERT_EQ(first->calls, 1);
    EXPECT_FALSE(first->error);
    EXPECT_TRUE(first->envelope().value("Success").toBool());
    EXPECT_TRUE(first->envelope().value("ReturnObj").toMap().contains("Name"));   // a summary, not a timetable
    EXPECT_EQ(first->request.url().path(), kSimpleInfo);
    EXPECT_EQ(later->calls, 1);

    const auto resent = requestsTo(kSimpleInfo);
    ASSERT_EQ(resent.size(), 2);
    EXPECT_TRUE(resent[1].signatureAccepted);
    const auto timestamp = [](const standin::RecordedRequest& r) {
        const QByteArray json = QByteArray::fromBase64(r.query.queryItemValue("cli", QUrl::FullyDecoded).toLatin1());
        return QJsonDocument::fromJson(json).object().value("timestamp").toString().toLongLong();
    };
    const qint64 moved = timestamp(resent[1]) - timestamp(resent[0]);
    EXPECT_GE(moved, 59);
    EXPECT_LE(moved, 61 + elapsed.elapsed() / 1000);
    EXPECT_EQ(requestsTo(kTimetable).size(), 1);
}

TEST_F(ReplyJudgingTest, Code300IsResentAtMostThreeTimesInARow)
{
    GVGlobalConfig::setCurrentWdqNetworkTimestamp(5);
    m_servers.scriptNextReplies(kSimpleInfo, {campusCode(300), campusCode(300, 0, true), campusCode(300),
                                              campusCode(300, 0, true)});
    auto outcome = wait(simpleInfo());
    testsupport::processEventsFor(100);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->error.kind(), ErrorKind::Server);
    EXPECT_EQ(requestsTo(kSimpleInfo).size(), 4);

    // Three in a row and then a real answer: the caller gets the answer.
    m_servers.clearRequests();
    m_servers.scriptNextReplies(kSimpleInfo, {campusCode(300), campusCode(300), campusCode(300)});
    outcome = wait(simpleInfo());
    EXPECT_FALSE(outcome->error);
    EXPECT_TRUE(outcome->envelope().value("Success").toBool());
    EXPECT_EQ(requestsTo(kSimpleInfo).size(), 4);
}

TEST_F(ReplyJudgingTest, TheResendWaitsForTheServerTimeWhenTheOffsetIsUnknown)
{
    GVGlobalConfig::setCurrentWdqNetworkTimestamp(5);
    m_servers.clearRequests();
    m_servers.scriptNextReplies(kSimpleInfo, {campusCode(300, 200)});
    auto outcome = simpleInfo();
    GVGlobalConfig::setCurrentWdqNetworkTimestamp(0);   // e.g. a refresh learnt a tiny offset meanwhile
    wait(outcome);
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_TRUE(outcome->envelope().value("Success").toBool());
    EXPECT_EQ(paths(), (QStringList{kSimpleInfo, kTimestamp, kSimpleInfo}));
}

TEST_F(ReplyJudgingTest, Code300OnOtherRequestsIsDeliveredAsItCame)
{
    GVGlobalConfig::setCurrentWdqNetworkTimestamp(5);
    wait(simpleInfo());   // the hook is installed from here on
    m_servers.clearRequests();
    m_servers.scriptNextReplies(kCodeItems, {campusCode(300)});
    m_servers.scriptNextReplies("/notice/group", {campusCode(300)});
    auto unsignedCampus = std::make_shared<Outcome>();
    KXAPIManager::apiGetCodeItemByCodeCategoryName("x", recordInto(unsignedCampus));
    auto notice = std::make_shared<Outcome>();
    KXAPIManager::apiGetNoticeGroupCompletionHandler(recordInto(notice));
    wait(unsignedCampus);
    wait(notice);
    testsupport::processEventsFor(100);
    for (const auto& o : {unsignedCampus, notice}) {
        EXPECT_EQ(o->calls, 1);
        EXPECT_FALSE(o->error);
        EXPECT_EQ(o->envelope().value("Code").toInt(), 300);
    }
    EXPECT_EQ(m_servers.requests().size(), 2);
}

TEST_F(ReplyJudgingTest, Code100LogsOutInThreeOrderedStepsAndStillReachesTheCaller)
{
    GVGlobalConfig::setCurrentWdqNetworkTimestamp(5);
    platform::PushClient::sharedInstance().setTagsAlias({"t"}, "20001");
    QStringList steps;
    QObject owner;
    QObject::connect(&platform::PushClient::sharedInstance(), &platform::PushClient::aliasChanged, &owner,
                     [&](const QString& alias) {
                         steps << QStringLiteral("alias '%1' tags %2 user %3")
                                      .arg(alias)
                                      .arg(platform::PushClient::sharedInstance().tags().size())
                                      .arg(UserInfoManager::sharedInstance().user() ? "in" : "out");
                     });
    platform::NotificationCenter::defaultCenter().addObserver(
        &owner, "loginStateChange", [&](const platform::Notification& n) {
            steps << QStringLiteral("notified object %1 user %2")
                         .arg(n.object.isValid() ? "set" : "none")
                         .arg(UserInfoManager::sharedInstance().user() ? "in" : "out");
        });

    m_servers.scriptNextReplies(kSimpleInfo, {campusCode(100, 0, true)});
    auto outcome = std::make_shared<Outcome>();
    KXAPIManager::apiGetStudentSimpleInfoCompletionHandler(
        [&, record = recordInto(outcome)](const platform::RequestError& e, const QVariant& r, bool c,
                                          const platform::RequestHandle& h) {
            steps << QStringLiteral("completion");
            record(e, r, c, h);
        });
    wait(outcome);

    EXPECT_EQ(steps, (QStringList{"alias '' tags 0 user in", "notified object none user out", "completion"}));
    EXPECT_EQ(outcome->calls, 1);
    EXPECT_EQ(outcome->envelope().value("Msg").toString(), "code 100");
    EXPECT_FALSE(UserInfoManager::sharedInstance().isUserLoginning());
}

TEST_F(ReplyJudgingTest, BeforeAnySignedRequestAndOnTransportErrorsNothingIsJudged)
{
    // Only the unsigned login has been sent: no hook yet.
    m_servers.scriptNextReplies(kCodeItems, {campusCode(100), campusCode(300)});
    for (int i = 0; i < 2; ++i) {
        auto outcome = std::make_shared<Outcome>();
        KXAPIManager::apiGetCodeItemByCodeCategoryName("x", recordInto(outcome));
        wait(outcome);
        EXPECT_EQ(outcome->calls, 1);
    }
    EXPECT_TRUE(UserInfoManager::sharedInstance().user());
    EXPECT_EQ(requestsTo(kCodeItems).size(), 2);

    // With the hook installed, an HTTP error whose body looks like a 100 or 300 is just an error.
    GVGlobalConfig::setCurrentWdqNetworkTimestamp(5);
    wait(simpleInfo());
    m_servers.clearRequests();
    m_servers.scriptNextReplies(kSimpleInfo, {httpStatus(500, R"({"Success":false,"Code":100})"),
                                              httpStatus(502, R"({"Success":false,"Code":300})")});
    for (int i = 0; i < 2; ++i) {
        auto outcome = wait(simpleInfo());
        EXPECT_EQ(outcome->calls, 1);
        EXPECT_EQ(outcome->error.kind(), ErrorKind::Transport);
        EXPECT_FALSE(outcome->reply.isValid());
    }
    testsupport::processEventsFor(100);
    EXPECT_EQ(requestsTo(kSimpleInfo).size(), 2);
    EXPECT_TRUE(UserInfoManager::sharedInstance().user());
}

TEST_F(ReplyJudgingTest, SignErrorCheckOfNoticeReplies)
{
    struct Case { QVariantMap reply; bool logsOut; };
    const Case cases[] = {
        {{{"success", false}, {"error", "签名错误"}}, true},
        {{{"success", false}, {"Code", "100"}}, true},
        {{{"success", false}, {"error", "没有权限"}}, false},
        {{{"success", false}, {"error", QVariant::fromValue(nullptr)}}, false},
    };
    for (const Case& c : cases) {
        loginDemoStudent();
        EXPECT_EQ(KXAPIManager::checkIfsignErrorLogoutWithResult(c.reply), c.logsOut);
        EXPECT_EQ(!UserInfoManager::sharedInstance().user(), c.logsOut);
    }
}
