/*
 * Tests the JavaScript bridge of KXWebJsbridgeQzWebViewController through the WebTest fixture.
 * Pages served from ownOrigin() get answers, while pages and frames from foreignOrigin() have
 * every message rejected. The tests cover the signed cli value from getCli, dispatch by cli_jump,
 * the logout steps of cli_login, phone number checks for callTel, picture delivery and scaling,
 * and how the title, back item, close item and keys behave. Several tests replace shared services
 * (URL handler, camera, menu config, push client) and watch the navigation stack m_nav to see what
 * a message opened.
 */
#include "tests/core/web/WebFixture.h"

#include "core/GVGlobalConfig.h"
#include "core/UserInfoManager.h"
#include "core/ZiZavidadureAppConfigManager.h"
#include "platform/foundation/Digest.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/Values.h"
#include "platform/services/PushClient.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/navigation/NavigationBar.h"
#include "platform/ui/testing/TestDriver.h"
#include "platform/ui/web/JsBridge.h"
#include "platform/ui/web/WebView.h"

#include <QBuffer>
#include "platform/services/CameraService.h"

#include <QFileDialog>
#include <QImage>
#include <QLineEdit>
#include <QSignalSpy>

namespace {

// Registered under the action's class name below, so a pushed screen of this type shows that
// cli_jump reached the native leaf.
class ScheduleScreen : public platform::ViewController {};

// The path the bridge page's getCli on load is expected to have had signed.
const QString kPath = QStringLiteral("/ajax/AjaxKbgl/GetKbinfo");

// Decodes a "cli" value and checks its signature against the student's token.
void expectCliSignedFor(const QString& cli, const QString& path, const QString& uid, const QString& token)
{
    // An ASSERT in a void helper returns only from the helper; the caller's later checks still
    // run.
    const std::optional<QVariant> json = platform::parseJson(QByteArray::fromBase64(cli.toLatin1()));
    ASSERT_TRUE(json.has_value()) << "cli is no Base64 JSON";
    const QVariantMap object = json->toMap();
    EXPECT_EQ(object.value("uid").toString(), uid);
    const QString timestamp = object.value("timestamp").toString();
    EXPECT_FALSE(timestamp.isEmpty());
    EXPECT_EQ(object.value("from").toString(), "ios");
    // Rebuilds the signed text and compares its MD5 hex digest. For path "42" it reads
    // "42&uid=<uid>&timestamp=<timestamp>&token=<token>".
    const QString signText = QStringLiteral("%1&uid=%2&timestamp=%3&token=%4").arg(path, uid, timestamp, token);
    EXPECT_EQ(object.value("sign").toString(), platform::md5Hex(signText));
    // The token enters only through the hash and never appears in the cli value itself.
    EXPECT_FALSE(object.contains("token"));
}

} // namespace

TEST_F(WebTest, GetCliAnswersOwnHostPagesWithAVerifiableCli)
{
    KXWebJsbridgeQzWebViewController* vc = open(ownOrigin() + "/bridge.html");
    ASSERT_TRUE(waitForScript(vc, "typeof campusTest.replies.getCli === 'string'"));
    expectCliSignedFor(eval(vc, "campusTest.replies.getCli").toString(), kPath, kUid, kToken);

    // A number is signed in its text form.
    eval(vc, "campusTest.replies.getCli = undefined; campusTest.call('getCli', 42)");
    ASSERT_TRUE(waitForScript(vc, "typeof campusTest.replies.getCli === 'string'"));
    expectCliSignedFor(eval(vc, "campusTest.replies.getCli").toString(), "42", kUid, kToken);

    // A message without a handler name gets the acknowledgement.
    eval(vc, "campusTest.send('hello')");
    // A plain send with no handler name is answered under the key '(default)'.
    ASSERT_TRUE(waitForScript(vc, "typeof campusTest.replies['(default)'] === 'string'"));
    EXPECT_FALSE(eval(vc, "campusTest.replies['(default)']").toString().isEmpty());
}

TEST_F(WebTest, PagesOnAForeignOriginAreIgnored)
{
    int opened = 0;
    // Counts every URL the app tries to open; the comma expression still returns true.
    platform::OpenUrl::setURLHandler([&](const QUrl&) { return ++opened, true; });

    KXWebJsbridgeQzWebViewController* vc = open(foreignOrigin() + "/bridge.html");
    QSignalSpy rejected(vc->bridge(), &platform::JsBridge::messageRejected);
    // The page's own getCli on load, then every kind of message it can send.
    eval(vc, "campusTest.call('callTel', '10086'); campusTest.call('cli_login', {}); campusTest.send('hi');"
             "campusTest.call('getCli', '/x');");
    // The eval sends four messages, so at least four rejections are expected before the checks.
    ASSERT_TRUE(testsupport::waitUntil([&] { return rejected.count() >= 4; }, 8000)) << rejected.count();
    // A further 300 ms lets any answer or side effect that slipped through show up.
    testsupport::processEventsFor(300);

    EXPECT_EQ(eval(vc, "JSON.stringify(campusTest.replies)").toString(), "{}");
    EXPECT_EQ(opened, 0);
    // cli_login would have logged the student out, so still being logged in shows it was dropped.
    EXPECT_TRUE(UserInfoManager::sharedInstance().isUserLoginning());
    // The rejection carries the page's URL, and its port matches the foreign origin's.
    EXPECT_EQ(rejected.first().first().toUrl().port(), QUrl(foreignOrigin()).port());
}

TEST_F(WebTest, CliJumpDispatchesByActionNameOrPushesWebAddresses)
{
    // A held menu with one native leaf: type 1 opens it by its action name.
    platform::ViewController::registerClass<ScheduleScreen>(QStringLiteral("CurriculumViewController"));
    // The menu holds one leaf whose CmdAction is the value the type 1 jump sends.
    ZiZavidadureAppConfigManager::sharedInstance().setZiZavidadureDataInfo(QVariantMap{
        {"MenuList", QVariantList{QVariantMap{{"IsLeaf", true}, {"CmdAction", "ScheduleQuery"}, {"Name", "课表"}}}}});
    KXWebJsbridgeQzWebViewController* vc = open(ownOrigin() + "/bridge.html");

    eval(vc, "campusTest.call('cli_jump', {type: 1, value: 'ScheduleQuery'})");
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_nav->viewControllers().size() == 2; }, 8000));
    EXPECT_NE(dynamic_cast<ScheduleScreen*>(m_nav->topViewController()), nullptr);
    // Popping back to one screen lets the next wait for two detect a new push.
    m_nav->popViewControllerAnimated(false);
    testsupport::processEventsFor(50);

    // Neither unknown types nor addresses off the web open anything; the type
    // may come as text. The last message is the one that pushes, so once it
    // has, the others have been handled.
    const QString target = ownOrigin() + "/title.html?a=1";
    // Six messages: an unknown type, no type, javascript: and file: addresses, and a value that is
    // not a dictionary. Only the last, type '2' given as text with an own-origin http address,
    // should push.
    eval(vc, "campusTest.call('cli_jump', {type: 3, value: 'x'});"
             "campusTest.call('cli_jump', {value: 'x'});"
             "campusTest.call('cli_jump', {type: 2, value: 'javascript:alert(1)'});"
             "campusTest.call('cli_jump', {type: 2, value: 'file:///etc/passwd'});"
             "campusTest.call('cli_jump', 'not a dictionary');"
             "campusTest.call('cli_jump', {type: '2', value: '" + target + "'});");
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_nav->viewControllers().size() == 2; }, 8000));
    // Checking again after 200 ms makes sure no earlier message pushed a screen late.
    testsupport::processEventsFor(200);
    ASSERT_EQ(m_nav->viewControllers().size(), 2);
    auto* pushed = qobject_cast<KXWebJsbridgeQzWebViewController*>(m_nav->topViewController());
    ASSERT_NE(pushed, nullptr);
    EXPECT_EQ(pushed->url().toString(), target);   // as sent: no "cli" added
    // A null local title means the pushed screen takes its title from the page.
    EXPECT_TRUE(pushed->localTitle().isNull());
    EXPECT_NE(pushed->bridge(), nullptr);
    // The pushed page gets its own bridge and does not share the opener's.
    EXPECT_NE(pushed->bridge(), vc->bridge());
}

// Esc and Alt+Left do what a pushed page's back item does, also while the
// page itself has the keyboard (the browser engine sees the key first).
TEST_F(WebTest, EscAndAltLeftLeaveAPushedPage)
{
    open(ownOrigin() + "/bridge.html");
    for (const auto& [key, modifiers] : {std::pair{Qt::Key_Escape, Qt::NoModifier},
                                         std::pair{Qt::Key_Left, Qt::AltModifier}}) {
        SCOPED_TRACE(key);
        auto* pushed = new KXWebJsbridgeQzWebViewController(QUrl(ownOrigin() + "/title.html"));
        m_nav->pushViewController(pushed, false);
        ASSERT_TRUE(waitLoaded(pushed, false));
        // The tap gives the web view the keyboard, so the browser engine sees the key first.
        ASSERT_TRUE(platform::TestDriver::tap(pushed->webView()));
        ASSERT_TRUE(platform::TestDriver::pressKey(key, modifiers));
        // Each key must pop the pushed page and leave only the opener.
        ASSERT_TRUE(testsupport::waitUntil([&] { return m_nav->viewControllers().size() == 1; }, 8000));
    }
}

TEST_F(WebTest, CliLoginRunsTheThreeLogoutSteps)
{
    // Sets tags and an alias first, so clearing them can be observed.
    platform::PushClient::sharedInstance().setTagsAlias({"t"}, "nu1");
    QVariantList posted;
    QObject observer;
    platform::NotificationCenter::defaultCenter().addObserver(
        &observer, "loginStateChange", [&](const platform::Notification& n) { posted << n.object; });

    KXWebJsbridgeQzWebViewController* vc = open(ownOrigin() + "/bridge.html");
    eval(vc, "campusTest.call('cli_login', {})");
    ASSERT_TRUE(testsupport::waitUntil([&] { return !posted.isEmpty(); }, 8000));

    // Exactly one loginStateChange is posted, and its object is false.
    EXPECT_EQ(posted.size(), 1);
    EXPECT_EQ(posted.first(), QVariant(false));
    EXPECT_EQ(platform::PushClient::sharedInstance().alias(), "");
    EXPECT_TRUE(platform::PushClient::sharedInstance().tags().isEmpty());
    EXPECT_FALSE(UserInfoManager::sharedInstance().isUserLoginning());
    EXPECT_EQ(UserInfoManager::sharedInstance().user(), nullptr);
    // The page gets no reply to cli_login.
    EXPECT_TRUE(eval(vc, "campusTest.replies.cli_login === undefined").toBool());
}

TEST_F(WebTest, CallTelOffersOnlyPhoneNumbersToTheSystem)
{
    QStringList opened;
    platform::OpenUrl::setURLHandler([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    KXWebJsbridgeQzWebViewController* vc = open(ownOrigin() + "/bridge.html");

    struct Case {
        const char* number;
        bool dialled;
    } const cases[] = {
        {"+86 10-8888 6666", true}, {"10086", true},          {"10086;reboot", false},
        {"tel:10086", false},       {"https://x.test", false}, {"", false},
        {"  ", false},              {"12#34", false},
    };
    // All cases are sent in order. Only the two valid numbers and the repeat below are expected to
    // reach the handler.
    for (const Case& c : cases)
        eval(vc, QStringLiteral("campusTest.call('callTel', '%1')").arg(c.number));
    // Twice the same number: offered twice.
    eval(vc, "campusTest.call('callTel', '10086')");
    ASSERT_TRUE(testsupport::waitUntil([&] { return opened.size() >= 3; }, 8000));
    // After the third URL arrives, a further 300 ms makes sure nothing else follows.
    testsupport::processEventsFor(300);

    // Each offered number is prefixed with "tel:" and keeps its spaces, plus sign and hyphens.
    EXPECT_EQ(opened, (QStringList{"tel:+86 10-8888 6666", "tel:10086", "tel:10086"}));
    // The same table is checked directly against isDiallablePhoneNumber. Semicolons, "#", a "tel:"
    // or web address, and empty or blank text are all refused.
    for (const Case& c : cases)
        EXPECT_EQ(GVGlobalConfig::isDiallablePhoneNumber(c.number), c.dialled) << c.number;
}

TEST_F(WebTest, PicturesReachTheNamedPageHandlerScaledToFit500)
{
    const QString picturePath = m_dir.filePath("photo.png");
    // A 1000x750 picture saved to disk for the file dialog.
    QImage source(1000, 750, QImage::Format_RGB32);
    source.fill(Qt::darkGreen);
    ASSERT_TRUE(source.save(picturePath));

    KXWebJsbridgeQzWebViewController* vc = open(ownOrigin() + "/bridge.html");
    // A later request replaces the handler name of an earlier one.
    eval(vc, "WebViewJavascriptBridge.registerHandler('onOther', function (d) { campusTest.received.onOther = d; });"
             "campusTest.call('cli_select_pic_storage', 'onOther');");
    QFileDialog* dialog = nullptr;
    ASSERT_TRUE(testsupport::waitUntil([&] { return (dialog = m_window->findChild<QFileDialog*>()) != nullptr; }, 8000));
    // Cancelling the dialog must send nothing to 'onOther'.
    dialog->reject();   // cancelled: the page hears nothing
    platform::TestDriver::processEvents();

    // The camera: a fake one hands over the still.
    struct FakeCamera : platform::CameraService {
        QImage still;
        bool isAvailable() const override { return true; }
        void captureStill(QObject*, Completion completion) override { completion(still); }
    } camera;
    camera.still = source;
    // Set only for this test and cleared at the end, because the fake lives on the stack.
    platform::CameraService::setShared(&camera);
    eval(vc, "campusTest.call('cli_select_pic_photo', 'onPicture')");
    ASSERT_TRUE(waitForScript(vc, "typeof campusTest.received.onPicture === 'string'"));

    const QString dataUrl = eval(vc, "campusTest.received.onPicture").toString();
    const QString prefix = "data:image/jpeg;base64,";
    ASSERT_TRUE(dataUrl.startsWith(prefix));
    EXPECT_EQ(vc->callBackData(), dataUrl);
    QImage received;
    ASSERT_TRUE(received.loadFromData(QByteArray::fromBase64(dataUrl.mid(prefix.size()).toLatin1()), "JPEG"));
    // 1000x750 scaled by 0.5 to fit 500 gives 500x375.
    EXPECT_EQ(received.size(), QSize(500, 375));
    // The cancelled request sent nothing, and the photo went only to the handler named last.
    EXPECT_TRUE(eval(vc, "campusTest.received.onOther === undefined").toBool());
    platform::CameraService::setShared(nullptr);
}

TEST(KXWebJsbridgeQzWebViewControllerPicture, ScalesEveryPictureToFit500By500)
{
    const struct {
        QSize in, out;
    } cases[] = {{{4000, 3000}, {500, 375}}, {{100, 50}, {500, 250}}, {{300, 1000}, {150, 500}}};
    for (const auto& c : cases) {
        QImage picture(c.in, QImage::Format_RGB32);
        picture.fill(Qt::red);
        const QString url = KXWebJsbridgeQzWebViewController::pictureDataUrlString(picture);
        QImage decoded;
        // The text after the first comma is the Base64 JPEG data.
        ASSERT_TRUE(decoded.loadFromData(QByteArray::fromBase64(url.section(',', 1).toLatin1()), "JPEG"));
        EXPECT_EQ(decoded.size(), c.out) << c.in.width() << "x" << c.in.height();
    }
}

TEST_F(WebTest, TitleComesFromThePageUnlessAFixedTitleIsSet)
{
    // A null local title follows the page. A non-empty one stays fixed, and an empty but not null
    // one fixes the title as empty text.
    const struct {
        QString localTitle;
        QString first, second;
    } cases[] = {
        {QString(), "Page A", "Page B"},
        {QStringLiteral("固定标题"), "固定标题", "固定标题"},
        {QStringLiteral(""), "", ""},
    };
    for (const auto& c : cases) {
        KXWebJsbridgeQzWebViewController* vc = open(ownOrigin() + "/title.html", c.localTitle, false);
        platform::Label* barTitle = m_nav->navigationBar()->titleLabel();
        ASSERT_TRUE(testsupport::waitUntil([&] { return vc->title() == c.first && barTitle->text() == c.first; }, 8000))
            << vc->title().toStdString();
        // Following a link inside the page.
        eval(vc, "document.getElementById('next').click()");
        ASSERT_TRUE(testsupport::waitUntil([&] { return vc->webView()->url().path() == "/title2.html"; }, 8000));
        ASSERT_TRUE(testsupport::waitUntil(
            [&] { return !vc->isLoading() && vc->title() == c.second && barTitle->text() == c.second; }, 8000))
            << vc->title().toStdString();
        // After following the link the page has history, so the close item shows.
        EXPECT_FALSE(vc->closeButton()->isHidden());   // history: the close item shows
    }
    KXWebJsbridgeQzWebViewController* untitled = open(ownOrigin() + "/untitled.html", QString(), false);
    testsupport::processEventsFor(200);
    // A page without a title yields an empty title.
    EXPECT_EQ(untitled->title(), "");
}

TEST_F(WebTest, BackItemStepsThroughHistoryThenClosesTheScreen)
{
    // A separate navigation stack with a web root makes vc the second screen, so the back item can
    // finally pop it.
    auto* root = new KXWebJsbridgeQzWebViewController(QUrl(ownOrigin() + "/untitled.html"));
    m_nav = new platform::NavigationController(root);
    m_window->setRootViewController(m_nav);
    auto* vc = new KXWebJsbridgeQzWebViewController(QUrl(ownOrigin() + "/title.html"));
    m_nav->pushViewController(vc, false);
    ASSERT_TRUE(testsupport::waitUntil([&] { return vc->title() == "Page A"; }, 15000));
    // No history yet, so the close item is hidden.
    EXPECT_TRUE(vc->closeButton()->isHidden());

    eval(vc, "document.getElementById('next').click()");
    ASSERT_TRUE(testsupport::waitUntil([&] { return vc->title() == "Page B"; }, 8000));
    EXPECT_FALSE(vc->closeButton()->isHidden());
    // While the page has history the stack's pop gesture is off, so the swipe below steps back in
    // the page instead of popping the screen.
    EXPECT_FALSE(m_nav->interactivePopGestureEnabled());

    ASSERT_TRUE(platform::TestDriver::tap(vc->backButton()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return vc->title() == "Page A" && vc->closeButton()->isHidden(); }, 8000));
    EXPECT_TRUE(m_nav->interactivePopGestureEnabled());
    // With history, the back item goes back in the page and the screen stays.
    EXPECT_EQ(m_nav->viewControllers().size(), 2);

    // A swipe from the left edge over more than half the width goes back too.
    eval(vc, "document.getElementById('next').click()");
    ASSERT_TRUE(testsupport::waitUntil([&] { return vc->title() == "Page B"; }, 8000));
    QWidget* page = vc->webView();
    const QPoint from = page->mapTo(m_window.get(), QPoint(10, 200));
    // The swipe starts 10 px from the left edge and covers three quarters of the page width.
    platform::TestDriver::swipe(m_window.get(), from, from + QPoint(page->width() * 3 / 4, 0));
    ASSERT_TRUE(testsupport::waitUntil([&] { return vc->title() == "Page A"; }, 8000));

    // Without history, the back item pops the screen.
    ASSERT_TRUE(platform::TestDriver::tap(vc->backButton()));
    ASSERT_TRUE(testsupport::waitUntil([&] { return m_nav->viewControllers().size() == 1; }, 8000));
}

TEST_F(WebTest, AForeignFrameInsideAnOwnPageGetsNoBridge)
{
    KXWebJsbridgeQzWebViewController* vc =
        open(ownOrigin() + "/frame-host.html?src=" + foreignOrigin() + "/framed.html");
    ASSERT_TRUE(waitForScript(vc, "campusTest.framed !== null"));
    // The framed foreign page reports no frame of its own and no bridge object.
    EXPECT_EQ(eval(vc, "JSON.stringify(campusTest.framed)").toString(),
              "{\"framed\":\"none\",\"bridge\":\"undefined\"}");
}
