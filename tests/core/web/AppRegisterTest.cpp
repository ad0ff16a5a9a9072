/*
 * Tests the registration flow a bridge page starts with cli_app_register: the app sends
 * /open/app_register to the notice host, then GetStudentInfoByLevel to the campus host, and loads
 * the registration address in the same web view. The fixture starts the servers with a foreign
 * origin, logs the demo student in through the real login call, and then clears the recorded
 * requests, so each test counts only the requests it triggers. Scripted replies make either step
 * refuse, fail with an HTTP status, or answer late. The helpers read toast texts from the progress
 * HUDs that belong to no view, and filter recorded requests by path.
 */
#include "tests/core/web/WebFixture.h"

#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/web/JsBridge.h"
#include "platform/ui/web/WebView.h"
#include "server/StandInServers.h"

#include <QSignalSpy>

using standin::ScriptedReply;

namespace {

// Path of the first step; every test expects exactly one such request, or none when the page is
// refused.
const QString kRegister = QStringLiteral("/open/app_register");
const QString kStudentInfo = QStringLiteral("/ajax/AjaxSystem/GetStudentInfoByLevel");
// The toast expected whenever either step gets an HTTP error status (500 and 502 below); the
// comparison is exact.
const QString kNetworkError = QStringLiteral("当前网络不可用，请检查您的网络设置");

// Toasts are the HUDs attached to no view (nullptr). Both label and details text are collected,
// and empty strings from HUDs that set only one of them are dropped, so isEmpty() and contains()
// see only real text.
QStringList shownToasts()
{
    QStringList texts;
    for (platform::ProgressHUD* hud : platform::ProgressHUD::allHUDsForView(nullptr))
        texts << hud->labelText() << hud->detailsLabelText();
    texts.removeAll(QString());
    return texts;
}

// Hides each toast at once (no animation), so a toast left by an earlier case cannot satisfy the
// next case's wait.
void hideToasts()
{
    for (platform::ProgressHUD* hud : platform::ProgressHUD::allHUDsForView(nullptr))
        hud->hide(false);
}

} // namespace

// The stand-in servers are the app's hosts 1 and 2 (with a foreign origin
// beside them), and the demo student is logged in through the real login.
class AppRegisterTest : public WebTest {
public:
    // The fixture's two app hosts are the running servers, so bridge pages served there count as
    // the app's own origin.
    QString appHost1() const override { return m_servers.campusBaseUrl(); }
    QString appHost2() const override { return m_servers.noticeBaseUrl(); }

protected:
    // The servers start before WebTest::SetUp because appHost1() and appHost2() read their
    // addresses.
    void SetUp() override
    {
        standin::ServerOptions options;
        options.foreignOrigin = true;
        ASSERT_TRUE(m_servers.start(options));
        WebTest::SetUp();
        // A failed ASSERT inside WebTest::SetUp only returns from that function; this stops SetUp
        // before it tries to log in on a broken fixture.
        if (HasFatalFailure())
            return;
        ASSERT_TRUE(loginDemoStudent());
        // Drops the login's own requests, so requestsTo() sees only what the test causes.
        m_servers.clearRequests();
    }

    // Fails on a 5 s timeout, a request error, or a reply whose "Success" is not true. Otherwise
    // it stores "ReturnObj" as the user and succeeds only if the manager accepted it as a user.
    bool loginDemoStudent()
    {
        bool done = false;
        QVariant reply;
        KXAPIManager::apiUserLonginWithLoginName(
            standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword(),
            [&](const platform::RequestError& error, const QVariant& r, bool, const platform::RequestHandle&) {
                done = true;
                // On error the reply stays an invalid QVariant, so the Success check below fails.
                if (!error)
                    reply = r;
            });
        if (!testsupport::waitUntil([&] { return done; }, 5000) || !reply.toMap().value("Success").toBool())
            return false;
        UserInfoManager::sharedInstance().setUserWithInfo(reply.toMap().value("ReturnObj"));
        return UserInfoManager::sharedInstance().user() != nullptr;
    }

    // Exact path match, keeping the order in which the servers recorded the requests.
    QList<standin::RecordedRequest> requestsTo(const QString& path) const
    {
        QList<standin::RecordedRequest> matching;
        for (const auto& r : m_servers.requests())
            if (r.path == path)
                matching << r;
        return matching;
    }

    standin::StandInServers m_servers;
};

TEST_F(AppRegisterTest, RegistrationAddressReplacesTheAskingPage)
{
    const QString page = m_servers.campusBaseUrl() + "/campuslife/bridge.html";
    KXWebJsbridgeQzWebViewController* vc = open(page);
    // The argument holds a space, an ampersand and an equals sign. It must arrive as one
    // percent-encoded query value (demo%20app%26x%3D1), not split into extra parameters. Level and
    // StudentNo come from the student info reply.
    eval(vc, "campusTest.call('cli_app_register', 'demo app&x=1')");

    // The registration address with the student part appended as it comes.
    const QString expected = m_servers.noticeBaseUrl()
                             + "/web/register.html?app_param=demo%20app%26x%3D1&Level=2&StudentNo=20260001";
    // Compares the fully encoded form, so %26 and %3D are checked literally. Waiting for
    // !isLoading() as well makes sure the load has finished.
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return vc->webView()->url().toString(QUrl::FullyEncoded) == expected && !vc->isLoading(); }, 10000))
        << vc->webView()->url().toString().toStdString();

    const auto registers = requestsTo(kRegister);
    ASSERT_EQ(registers.size(), 1);
    EXPECT_EQ(registers[0].host, "notice");
    EXPECT_TRUE(registers[0].signatureAccepted) << registers[0].rejection.toStdString();
    // After the server decodes it, the value is exactly what the page passed.
    EXPECT_EQ(registers[0].query.queryItemValue("app_param", QUrl::FullyDecoded), "demo app&x=1");
    const auto infos = requestsTo(kStudentInfo);
    ASSERT_EQ(infos.size(), 1);
    EXPECT_EQ(infos[0].host, "campus");
    EXPECT_TRUE(infos[0].signatureAccepted) << infos[0].rejection.toStdString();
    EXPECT_EQ(infos[0].query.queryItemValue("Level"), "2");

    // On success the screen's own overlay is gone and no toast is left.
    EXPECT_TRUE(platform::ProgressHUD::allHUDsForView(vc->view()).isEmpty());
    EXPECT_TRUE(shownToasts().isEmpty()) << shownToasts().join(' ').toStdString();
    // Loaded in the same screen: back returns to the page that asked.
    EXPECT_EQ(m_nav->viewControllers().size(), 1);
    // The address was loaded into this web view's history rather than pushed as a new screen, so
    // going back must reach the page that asked.
    ASSERT_TRUE(vc->webView()->canGoBack());
    vc->webView()->goBack();
    ASSERT_TRUE(testsupport::waitUntil([&] { return vc->webView()->url().toString() == page; }, 8000));
}

TEST_F(AppRegisterTest, RefusedOrFailedRepliesShowTheirTextAndKeepThePage)
{
    struct Case {
        const char* name;
        QString path;
        ScriptedReply reply;
        QString toast;
        bool secondSent;
    };
    // Sets only the three fields the cases vary; the other ScriptedReply fields keep their
    // defaults.
    auto scripted = [](ScriptedReply::Kind kind, int code, const QString& message) {
        ScriptedReply reply;
        reply.kind = kind;
        reply.code = code;
        reply.message = message;
        return reply;
    };
    const ScriptedReply refused = scripted(ScriptedReply::Kind::NoticeError, 0, "应用未开放注册");
    const ScriptedReply down = scripted(ScriptedReply::Kind::HttpStatus, 500, {});
    const ScriptedReply unknown = scripted(ScriptedReply::Kind::CampusCode, 0, "学生信息不存在");
    const ScriptedReply gateway = scripted(ScriptedReply::Kind::HttpStatus, 502, {});
    // secondSent records the order of the steps. The student info request goes out only after
    // registration succeeds, so a failed first step must leave its count at 0.
    const QList<Case> cases{
        {"register refused", kRegister, refused, "应用未开放注册", false},
        {"register unreachable", kRegister, down, kNetworkError, false},
        {"student info refused", kStudentInfo, unknown, "学生信息不存在", true},
        {"student info unreachable", kStudentInfo, gateway, kNetworkError, true},
    };

    const QString page = m_servers.campusBaseUrl() + "/campuslife/bridge.html";
    KXWebJsbridgeQzWebViewController* vc = open(page);
    // One screen serves all cases. Toasts and recorded requests are reset before each case, and
    // the scripted reply covers only the next request on that path.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        hideToasts();
        m_servers.clearRequests();
        m_servers.scriptNextReplies(c.path, {c.reply});
        eval(vc, "campusTest.call('cli_app_register', 'demo-app')");
        ASSERT_TRUE(testsupport::waitUntil([&] { return shownToasts().contains(c.toast); }, 8000))
            << shownToasts().join(' ').toStdString();
        // An extra 200 ms lets any late request or navigation show up before the counts are
        // checked.
        testsupport::processEventsFor(200);
        EXPECT_EQ(requestsTo(kRegister).size(), 1);
        EXPECT_EQ(requestsTo(kStudentInfo).size(), c.secondSent ? 1 : 0);
        EXPECT_TRUE(platform::ProgressHUD::allHUDsForView(vc->view()).isEmpty());
        EXPECT_EQ(vc->webView()->url().toString(), page);
        // The page never hears back.
        EXPECT_FALSE(eval(vc, "'cli_app_register' in campusTest.replies").toBool());
    }
}

TEST_F(AppRegisterTest, StandInServesTheBridgePageOnBothHostsAndAForeignOrigin)
{
    struct Case {
        QString url;
        bool bridged;
    };
    // bridged says whether the page's messages should be answered at all.
    const QList<Case> cases{
        {m_servers.campusBaseUrl() + "/campuslife/bridge.html", true},
        {m_servers.noticeBaseUrl() + "/web/bridge.html", true},
        {m_servers.foreignBaseUrl() + "/campuslife/bridge.html", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url.toStdString());
        m_servers.clearRequests();
        KXWebJsbridgeQzWebViewController* vc = open(c.url);
        // The links between the three origins are filled in.
        EXPECT_EQ(eval(vc, "document.querySelectorAll('#hosts a')[2].href").toString(),
                  m_servers.foreignBaseUrl() + "/campuslife/bridge.html");
        EXPECT_EQ(eval(vc, "document.querySelectorAll('#hosts a')[1].href").toString(),
                  m_servers.noticeBaseUrl() + "/web/bridge.html");
        if (c.bridged) {
            // On an own host the page's getCli on load gets a string reply, which shows the bridge
            // answered.
            ASSERT_TRUE(waitForScript(vc, "typeof campusTest.replies.getCli === 'string'"));
            continue;
        }
        // A foreign page cannot make the app ask the servers for anything.
        // Messages are handled in order: once the one after it is refused, so was it.
        QSignalSpy rejected(vc->bridge(), &platform::JsBridge::messageRejected);
        eval(vc, "campusTest.call('cli_app_register', 'demo-app'); campusTest.send('after')");
        // Two rejections are expected: the call and the 'after' message. Because messages are
        // handled in order, the second rejection means the call was refused and is not still
        // pending.
        ASSERT_TRUE(testsupport::waitUntil([&] { return rejected.count() >= 2; }, 8000));
        // A further 300 ms, so a request that got through would have been recorded.
        testsupport::processEventsFor(300);
        EXPECT_TRUE(requestsTo(kRegister).isEmpty());
        EXPECT_EQ(eval(vc, "JSON.stringify(campusTest.replies)").toString(), "{}");
        EXPECT_EQ(vc->webView()->url().toString(), c.url);
    }
}

TEST_F(AppRegisterTest, ARefusalAfterTheScreenHasGoneStillShowsItsToast)
{
    KXWebJsbridgeQzWebViewController* vc = open(m_servers.campusBaseUrl() + "/campuslife/bridge.html");
    ScriptedReply slowRefusal;
    slowRefusal.kind = ScriptedReply::Kind::NoticeError;
    slowRefusal.message = QStringLiteral("应用未开放注册");
    // The 500 ms delay keeps the refusal in flight while the screen is replaced.
    slowRefusal.delayMs = 500;
    m_servers.scriptNextReplies(kRegister, {slowRefusal});
    eval(vc, "campusTest.call('cli_app_register', 'demo-app')");
    // Waiting until the request is recorded shows it was sent before the screen goes away.
    ASSERT_TRUE(testsupport::waitUntil([&] { return requestsTo(kRegister).size() == 1; }, 8000));

    // The QPointer turns null only when the controller is deleted, so the wait below proves the
    // screen is gone, not just hidden.
    QPointer<KXWebJsbridgeQzWebViewController> gone(vc);
    m_nav->setViewControllers({new platform::ViewController}, false);
    ASSERT_TRUE(platform::TestDriver::waitUntil([&] { return gone.isNull(); }, 3000));
    // The toast belongs to no view, so it can still appear after its screen has been deleted.
    EXPECT_TRUE(testsupport::waitUntil([&] { return shownToasts().contains("应用未开放注册"); }, 8000));
}

// Two registrations at once: each keeps its own overlay until its own reply.
TEST_F(AppRegisterTest, OverlappingRegistrationsEachHideOnlyTheirOwnOverlay)
{
    KXWebJsbridgeQzWebViewController* vc = open(m_servers.campusBaseUrl() + "/campuslife/bridge.html");
    auto refusal = [](const QString& message, int delayMs) {
        ScriptedReply reply;
        reply.kind = ScriptedReply::Kind::NoticeError;
        reply.message = message;
        reply.delayMs = delayMs;
        return reply;
    };
    const QString quick = QStringLiteral("先到的拒绝"), slow = QStringLiteral("后到的拒绝");
    // The scripted replies are used in request order: 'first' gets the quick refusal after 300 ms,
    // 'second' the slow one after 1500 ms.
    m_servers.scriptNextReplies(kRegister, {refusal(quick, 300), refusal(slow, 1500)});
    // Counts the HUDs on the screen's own view, one per running request; these are separate from
    // the toasts.
    auto overlays = [&] { return platform::ProgressHUD::allHUDsForView(vc->view()).size(); };

    eval(vc, "campusTest.call('cli_app_register', 'first'); campusTest.call('cli_app_register', 'second')");
    // Both overlays must be up together before either reply arrives.
    ASSERT_TRUE(testsupport::waitUntil([&] { return overlays() == 2; }, 8000)) << overlays();
    ASSERT_TRUE(testsupport::waitUntil([&] { return shownToasts().contains(quick); }, 8000));
    EXPECT_EQ(overlays(), 1);   // the slower step still shows its own

    ASSERT_TRUE(testsupport::waitUntil([&] { return shownToasts().contains(slow); }, 8000));
    // Only the slow reply removes the last overlay, so each reply hid only its own.
    EXPECT_EQ(overlays(), 0);
}
