#include "core/UserInfoManager.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "core/web/KXWebJsbridgeQzWebViewController.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/testing/TestDriver.h"
#include "server/SignatureCheck.h"
#include "tests/support/MenuFixture.h"
#include "tests/support/TestScreens.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrlQuery>

namespace {

ZiZavidadureAppConfigManager& manager()
{
    return ZiZavidadureAppConfigManager::sharedInstance();
}

// The "cli" of an address, decoded; empty when it has none.
QJsonObject cliOf(const QUrl& url)
{
    const QString cli = QUrlQuery(url).queryItemValue("cli", QUrl::FullyDecoded);
    if (cli.isEmpty())
        return {};
    return QJsonDocument::fromJson(QByteArray::fromBase64(cli.toLatin1())).object();
}

} // namespace

class DispatchTest : public MenuTest {
protected:
    void SetUp() override
    {
        MenuTest::SetUp();
        ASSERT_TRUE(loginDemoStudent());
        manager().initialLocalData();
    }

    // Dispatches from the root screen and returns what got pushed (none when
    // nothing did). The campus menu whose taps dispatch comes with its own
    // screen; until then the tests call what its tap calls.
    platform::ViewController* dispatch(const QString& action)
    {
        manager().gotoActionForActionName(action, root());
        platform::TestDriver::processEvents();
        return nav()->viewControllers().size() > 1 ? nav()->topViewController() : nullptr;
    }

    KXWebJsbridgeQzWebViewController* dispatchWeb(const QString& action)
    {
        return qobject_cast<KXWebJsbridgeQzWebViewController*>(dispatch(action));
    }

    // The cli was made for this page path by the logged-in student, as the
    // campus server checks it.
    static void expectSignedFor(const QUrl& url, const QString& path)
    {
        const QJsonObject cli = cliOf(url);
        ASSERT_FALSE(cli.isEmpty()) << url.toString().toStdString();
        const auto user = UserInfoManager::sharedInstance().user();
        EXPECT_EQ(cli.value("uid").toString(), user->uid);
        EXPECT_EQ(cli.value("sign").toString(),
                  standin::SignatureCheck::cliSign(path, user->uid, cli.value("timestamp").toString(), user->token));
    }
};

TEST_F(DispatchTest, NativeActionPushesTheTimetable)
{
    ASSERT_TRUE(refreshAndWait());
    platform::ViewController* pushed = dispatch("ScheduleQuery");
    ASSERT_TRUE(pushed);
    EXPECT_TRUE(qobject_cast<TimetableScreen*>(pushed));
    EXPECT_EQ(nav()->viewControllers().size(), 2);
}

TEST_F(DispatchTest, OwnHostLeavesOpenSignedAndForeignOnesUnsigned)
{
    ASSERT_TRUE(refreshAndWait());
    const QString campus = m_servers.campusBaseUrl();
    const QString notice = m_servers.noticeBaseUrl();

    // Host 1, no query: "?cli=".
    auto* score = dispatchWeb("ScoreQuery");
    ASSERT_TRUE(score);
    EXPECT_TRUE(score->url().toString().startsWith(campus + "/web/score.html?cli="));
    expectSignedFor(score->url(), "/web/score.html");
    nav()->popToRootViewControllerAnimated(false);

    // Host 1 with a query: the path alone is signed, "&cli=" follows the query.
    auto* card = dispatchWeb("CampusCard");
    ASSERT_TRUE(card);
    EXPECT_TRUE(card->url().toString().startsWith(campus + "/web/card.html?from=menu&cli="));
    expectSignedFor(card->url(), "/web/card.html");
    nav()->popToRootViewControllerAnimated(false);

    // Host 2, below a node.
    auto* repair = dispatchWeb("DormRepair");
    ASSERT_TRUE(repair);
    EXPECT_TRUE(repair->url().toString().startsWith(notice + "/web/repair.html?cli="));
    expectSignedFor(repair->url(), "/web/repair.html");
    nav()->popToRootViewControllerAnimated(false);

    // A foreign host gets the address as it is.
    auto* library = dispatchWeb("Library");
    ASSERT_TRUE(library);
    EXPECT_EQ(library->url(), QUrl("http://127.0.0.1:9/web/library.html"));   // the foreign origin's place
    EXPECT_TRUE(cliOf(library->url()).isEmpty());
}

TEST_F(DispatchTest, SignedPageAddressIsAcceptedByTheCampusServer)
{
    // The signing rule of leaves on an operation the server verifies: the
    // signed address of a campus operation is accepted as a request.
    const QString address =
        ZiZavidadureAppConfigManager::webAddressForActionInfoItem(QVariantMap{
            {"HtmlUrl", m_servers.campusBaseUrl() + "/ajax/AjaxSystem/GetKeltoAppMenuInfo"}});
    ASSERT_TRUE(address.contains("?cli="));
    m_servers.clearRequests();
    bool done = false;
    QNetworkAccessManager network;
    QNetworkReply* reply = network.get(QNetworkRequest(QUrl(address)));
    QObject::connect(reply, &QNetworkReply::finished, [&] { done = true; });
    ASSERT_TRUE(testsupport::waitUntil([&] { return done; }, 5000));
    const auto seen = requestsTo("/ajax/AjaxSystem/GetKeltoAppMenuInfo");
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().signatureAccepted) << seen.first().rejection.toStdString();
    reply->deleteLater();
}

TEST_F(DispatchTest, NamesWithoutAnOpenableLeafOpenNothing)
{
    ASSERT_TRUE(refreshAndWait());
    EXPECT_FALSE(dispatch("NoSuchAction"));
    EXPECT_FALSE(dispatch("ComingSoon"));   // a leaf without "HtmlUrl"
    EXPECT_FALSE(dispatch("CampusNews"));   // only in the second list
    EXPECT_FALSE(dispatch(""));

    // Leaves the app may not open, and a leaf without a screen to push from.
    EXPECT_TRUE(ZiZavidadureAppConfigManager::webAddressForActionInfoItem(
                    QVariantMap{{"HtmlUrl", "javascript:alert(1)"}}).isEmpty());
    EXPECT_TRUE(ZiZavidadureAppConfigManager::webAddressForActionInfoItem(
                    QVariantMap{{"HtmlUrl", "file:///etc/passwd"}}).isEmpty());
    EXPECT_TRUE(ZiZavidadureAppConfigManager::webAddressForActionInfoItem(
                    QVariantMap{{"HtmlUrl", QVariant::fromValue(nullptr)}}).isEmpty());
    // An own host's name inside a foreign address does not make it own.
    const QString lookalike = "http://evil.example/" + m_servers.campusBaseUrl() + "/web/score.html";
    EXPECT_EQ(ZiZavidadureAppConfigManager::webAddressForActionInfoItem(QVariantMap{{"HtmlUrl", lookalike}}),
              lookalike);
    manager().gotoActionForActionName("ScoreQuery", nullptr);
    EXPECT_EQ(nav()->viewControllers().size(), 1);
}

TEST_F(DispatchTest, WithoutAMenuItFetchesFirstUnderABusyOverlay)
{
    ASSERT_FALSE(manager().ziZavidadureDataInfo().isValid());
    manager().gotoActionForActionName("ScoreQuery", root());
    EXPECT_EQ(platform::ProgressHUD::allHUDsForView(nav()->view()).size(), 1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return nav()->viewControllers().size() == 2; }, 8000));
    EXPECT_TRUE(platform::ProgressHUD::allHUDsForView(nav()->view()).isEmpty());
    auto* web = qobject_cast<KXWebJsbridgeQzWebViewController*>(nav()->topViewController());
    ASSERT_TRUE(web);
    expectSignedFor(web->url(), "/web/score.html");
    // The fetch is kept like a refresh.
    EXPECT_TRUE(manager().ziZavidadureDataInfo().toMap().contains("MenuList"));
    EXPECT_EQ(manager().userPickedApps(), (QStringList{"ScheduleQuery", "ScoreQuery", "CampusCard"}));
}

TEST_F(DispatchTest, FailedFetchHidesTheOverlayAndOpensNothing)
{
    // Refused server time, then a refusal, then a transport error.
    const struct {
        const char* path;
        standin::ScriptedReply reply;
        const char* toast;   // "" when none is expected
    } cases[] = {
        {"/ajax/AjaxSystem/GetTimestamp", {standin::ScriptedReply::Kind::CampusCode, 0, "x"},
         "当前网络不可用，请检查您的网络设置"},
        {"/ajax/AjaxSystem/GetKeltoAppMenuInfo", {standin::ScriptedReply::Kind::CampusCode, 0, "菜单维护中"},
         "菜单维护中"},
        {"/ajax/AjaxSystem/GetKeltoAppMenuInfo", {standin::ScriptedReply::Kind::HttpStatus, 502},
         "当前网络不可用，请检查您的网络设置"},
    };
    for (const auto& c : cases) {
        m_servers.clearRequests();
        m_servers.scriptNextReplies(c.path, {c.reply});
        manager().gotoActionForActionName("ScoreQuery", root());
        ASSERT_EQ(platform::ProgressHUD::allHUDsForView(nav()->view()).size(), 1) << c.path;
        EXPECT_TRUE(testsupport::waitUntil(
            [&] { return platform::ProgressHUD::allHUDsForView(nav()->view()).isEmpty(); }, 8000))
            << c.path;
        EXPECT_TRUE(hudTexts().contains(QString::fromUtf8(c.toast))) << c.toast;
        EXPECT_EQ(nav()->viewControllers().size(), 1);
        EXPECT_FALSE(manager().ziZavidadureDataInfo().isValid());
    }
}
