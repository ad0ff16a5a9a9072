/*
 * Drives the login screen, the version check and the launch picture through the app fixture.
 * TestDriver types text and taps controls, while the fixture's servers record every request and
 * can be scripted to answer the next call to a path with a raw body, an HTTP status, a delay or a
 * campus-code refusal. The helpers count recorded requests by path and queue a version reply, so
 * each test can check both what is on screen and what was sent. The update tests post
 * "loginStateChange" so the login screen runs the check again, then wait on
 * CheckVersion::isChecking before looking for the sheet.
 */
#include "AppFixture.h"

#include "account/NewLoginViewController.h"
#include "core/AppVersionView.h"
#include "core/CheckVersion.h"
#include "core/MainViewController.h"
#include "core/StartAdManager.h"
#include "core/StartAdViewController.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/PropertyList.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/kernel/View.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <gtest/gtest.h>

using platform::TestDriver;

namespace {

// These are compared for exact equality with each recorded request's path, so they must match the
// app's request paths character for character.
const QString kLoginPath = QStringLiteral("/ajax/AjaxSystem/AppLogin");
const QString kVersionPath = QStringLiteral("/ajax/AjaxSystem/GetMobileVersion");

// Adds each comparison as 0 or 1. The log builds up over the fixture's life until clearRequests
// empties it, so a test that counts only later traffic clears it first.
int countRequests(AppFixture& f, const QString& path)
{
    int n = 0;
    for (const auto& r : f.servers().requests())
        n += r.path == path;
    return n;
}

void scriptVersion(AppFixture& f, const QJsonObject& version)
{
    // Wraps the version object in the envelope the app parses (Success, ReturnObj, Msg, Code) and
    // queues it as a raw body for the next reply on the version path.
    standin::ScriptedReply reply;
    reply.kind = standin::ScriptedReply::Kind::RawBody;
    reply.body = QJsonDocument(QJsonObject{{"Success", true}, {"ReturnObj", version}, {"Msg", ""}, {"Code", 0}})
                     .toJson(QJsonDocument::Compact);
    f.servers().scriptNextReplies(kVersionPath, {reply});
}

// Returns the first AppVersionView under the window, or null when none is shown. The update tests
// read null as "no sheet".
AppVersionView* sheet(AppFixture& f)
{
    return TestDriver::find<AppVersionView>(f.window());
}

} // namespace

// The button is enabled exactly while both fields hold text the user typed
// (or, for the account, a remembered name once a password is typed).
TEST(LoginScreen, EnableRuleFollowsUserEdits)
{
    AppFixture f;
    LoginScreenViews s = f.openLoginScreen();
    ASSERT_TRUE(s.found());
    EXPECT_FALSE(s.button->isEnabled());
    TestDriver::type(s.user, "2");
    EXPECT_FALSE(s.button->isEnabled());
    TestDriver::type(s.pass, "p");
    EXPECT_TRUE(s.button->isEnabled());
    // Deleting the only password character empties that field again, so the rule must be checked
    // again on every edit, not only when text is added.
    TestDriver::backspace(s.pass);
    EXPECT_FALSE(s.button->isEnabled());
    TestDriver::type(s.pass, "p");
    // With the password typed again, emptying the account field must also disable the button.
    TestDriver::backspace(s.user);
    EXPECT_FALSE(s.button->isEnabled());
    // Disabled: a tap sends nothing.
    f.servers().clearRequests();
    TestDriver::tap(s.button);
    testsupport::processEventsFor(100);
    EXPECT_EQ(countRequests(f, kLoginPath), 0);
}

TEST(LoginScreen, RememberedAccountIsPrefilledAndCountsOncePasswordTyped)
{
    // The account is stored before the fixture opens the screen, so the screen reads it while it
    // is built. The password stays empty, so one typed character is enough to enable the button.
    UserInfoManager::setCurrentLoginedUserTelephone("20260001");
    AppFixture f;
    LoginScreenViews s = f.openLoginScreen();
    ASSERT_TRUE(s.found());
    EXPECT_EQ(s.user->text(), "20260001");
    EXPECT_TRUE(s.pass->text().isEmpty());
    EXPECT_FALSE(s.button->isEnabled());
    TestDriver::type(s.pass, "c");
    EXPECT_TRUE(s.button->isEnabled());
}

// Every frame of the login screen follows the view's width and height; the
// stack has its bar hidden and swipe-back off.
TEST(LoginScreen, LayoutFollowsTheViewAndStackIsLocked)
{
    AppFixture f;
    [[maybe_unused]] LoginScreenViews s = f.openLoginScreen();
    auto* login = qobject_cast<NewLoginViewController*>(f.rootScreen());
    ASSERT_NE(login, nullptr);
    // Pending layout runs before the sizes are read. The width check keeps the W - 40 and W - 99
    // widths positive.
    TestDriver::processEvents();
    const int W = login->view()->width();
    const int H = login->view()->height();
    ASSERT_GT(W, 100);
    EXPECT_EQ(login->logoLabel()->geometry(), QRect(20, 70, W - 40, 80));
    EXPECT_EQ(login->textFieldBoard()->geometry(), QRect(20, 195, W - 40, 100));
    EXPECT_EQ(login->usernameTextFieldBgImageView()->geometry(), QRect(0, 0, W - 40, 43));
    EXPECT_EQ(login->passwordTextFieldBgImageView()->geometry(), QRect(0, 57, W - 40, 43));
    // Text fields start 59 points into the board and end exactly at its right edge, since 59 + (W
    // - 99) = W - 40. For example, W = 320 gives a field 221 wide. Each field sits one point lower
    // than its background row.
    EXPECT_EQ(login->usernameTextField()->geometry(), QRect(59, 1, W - 99, 43));
    EXPECT_EQ(login->passwordTextField()->geometry(), QRect(59, 58, W - 99, 43));
    EXPECT_EQ(login->logInButton()->geometry(), QRect(20, 325, W - 40, 43));
    // The button is anchored to the bottom-right corner with 20-point margins. With W = 320 and H
    // = 568 the frame is (220, 521, 80, 27).
    EXPECT_EQ(login->retievePasswordBtn()->geometry(), QRect(W - 20 - 80, H - 20 - 27, 80, 27));
    // Icons and separators sit centred on their rows.
    for (QWidget* row : {static_cast<QWidget*>(login->usernameTextFieldBgImageView()),
                         static_cast<QWidget*>(login->passwordTextFieldBgImageView())}) {
        int icons = 0, lines = 0;
        // Only the board's direct children are scanned. Each row needs exactly one 25x25 icon 9
        // points below its top and exactly one 1-wide separator at 9 or 10 points, so either
        // offset passes.
        for (QWidget* w : login->textFieldBoard()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (w->geometry() == QRect(13, row->y() + 9, 25, 25))
                ++icons;
            if (w->geometry() == QRect(50, row->y() + 9, 1, 24) || w->geometry() == QRect(50, row->y() + 10, 1, 24))
                ++lines;
        }
        EXPECT_EQ(icons, 1);
        EXPECT_EQ(lines, 1);
    }
    platform::NavigationController* nav = f.rootNavigation();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(nav->isNavigationBarHidden());
    EXPECT_FALSE(nav->interactivePopGestureEnabled());
}

// A successful login stores the record, then remembers the account, then
// announces exactly one login with YES.
TEST(LoginScreen, SuccessStoresRecordThenAccountThenAnnounces)
{
    AppFixture f;
    LoginScreenViews s = f.openLoginScreen();
    ASSERT_TRUE(s.found());
    // The observer records the login state and the stored account at the moment the notification
    // fires. This shows whether both were already stored when the login was announced.
    struct Seen {
        bool loggedIn;
        QString account;
        QVariant object;
    };
    QList<Seen> seen;
    QObject owner;
    platform::NotificationCenter::defaultCenter().addObserver(&owner, "loginStateChange",
                                                              [&](const platform::Notification& n) {
        seen.append({UserInfoManager::sharedInstance().isUserLoginning(),
                     UserInfoManager::getCurrentLoginedUserTelephone(), n.object});
    });
    TestDriver::type(s.user, standin::StandInServers::demoLoginName());
    TestDriver::type(s.pass, standin::StandInServers::demoPassword());
    ASSERT_TRUE(TestDriver::tap(s.button));
    // After the first announcement, another 100 ms of events are processed so that a second
    // posting would fail the size check.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !seen.isEmpty(); }));
    testsupport::processEventsFor(100);
    ASSERT_EQ(seen.size(), 1);
    EXPECT_TRUE(seen.first().loggedIn);
    EXPECT_EQ(seen.first().account, standin::StandInServers::demoLoginName());
    // The object must be a real bool, not a string or number that only converts to true.
    EXPECT_EQ(seen.first().object.typeId(), QMetaType::Bool);
    EXPECT_TRUE(seen.first().object.toBool());
}

// A refused login shows the server's message and stores nothing; a
// transport failure shows the fixed network text.
TEST(LoginScreen, FailuresShowToastsAndStoreNothing)
{
    AppFixture f;
    LoginScreenViews s = f.openLoginScreen();
    ASSERT_TRUE(s.found());
    TestDriver::type(s.user, "20260001");
    TestDriver::type(s.pass, "wrong");
    TestDriver::tap(s.button);
    // The server's refusal text is searched for anywhere in the window. The session and the
    // remembered account must stay empty, and the root must stay on the login screen.
    EXPECT_TRUE(testsupport::waitUntil([&] { return TestDriver::findByText("用户名或密码错误", f.window()); }));
    EXPECT_FALSE(UserInfoManager::sharedInstance().isUserLoginning());
    EXPECT_TRUE(UserInfoManager::getCurrentLoginedUserTelephone().isEmpty());
    EXPECT_EQ(f.rootScreenClass(), "NewLoginViewController");

    // The fixture clock moves two seconds ahead. The next login reply is then a 503 status, so
    // this attempt fails at the transport level rather than with a server message.
    f.advance(2.0);
    standin::ScriptedReply down;
    down.kind = standin::ScriptedReply::Kind::HttpStatus;
    down.code = 503;
    f.servers().scriptNextReplies(kLoginPath, {down});
    TestDriver::tap(s.button);
    EXPECT_TRUE(testsupport::waitUntil(
        [&] { return TestDriver::findByText("当前网络不可用，请检查您的网络设置", f.window()); }));
    // After the failure, the typed password is kept and the button stays enabled.
    EXPECT_EQ(s.pass->text(), "wrong");
    EXPECT_TRUE(s.button->isEnabled());
}

// The automatic update check at the login screen: a newer build shows the
// sheet, a mandatory one hides "稍后", the same build shows nothing.
TEST(UpdateCheck, SheetFollowsVersionAndMandatoryFlag)
{
    // versionNumber is a QJsonValue so that both numbers and strings are tried. For example, the
    // string "99" is below build 100, so even a mandatory flag shows nothing.
    struct Case {
        QJsonValue versionNumber;
        bool isMust;
        bool sheetShown;
    };
    // The app's build is 100. A mandatory sheet has no way out, so it comes last.
    const Case cases[] = {{101, false, true}, {100, false, false}, {"99", true, false}, {"101", true, true}};
    AppFixture f;
    f.launch();
    // Four seconds of fixture time bring launch to the login screen. The check started there must
    // finish before any reply is scripted, so each scripted reply reaches its own case's request.
    f.advance(4.0);
    ASSERT_EQ(f.rootScreenClass(), "NewLoginViewController");
    testsupport::waitUntil([&] { return !CheckVersion::isChecking(); });
    for (const Case& c : cases) {
        scriptVersion(f, {{"VersionNumber", c.versionNumber}, {"IsMust", c.isMust},
                          {"UpdateDetail", "<p>新版本</p>"}, {"DownLoadPath", "https://example.edu/app"}});
        // Every new login screen runs the check.
        platform::NotificationCenter::defaultCenter().postNotificationName("loginStateChange", false);
        // isChecking is already true when the post returns, so the check starts within the posting
        // call.
        ASSERT_TRUE(CheckVersion::isChecking());
        testsupport::waitUntil([&] { return !CheckVersion::isChecking(); });
        f.advance(1.0);
        AppVersionView* view = sheet(f);
        ASSERT_EQ(view != nullptr, c.sheetShown) << c.versionNumber.toVariant().toString().toStdString();
        if (view) {
            EXPECT_EQ(view->cancelBtn()->isVisible(), !c.isMust);
            const int W = f.window()->width();
            // A lone OK button spans the width minus 18-point margins, and otherwise it shares the
            // row with cancel. With W = 320 it is 284 wide for a mandatory sheet and (320 - 46) /
            // 2 = 137 otherwise.
            EXPECT_EQ(view->okBtn()->width(), c.isMust ? W - 36 : (W - 46) / 2);
            // The sheet's bottom edge maps to the window's bottom edge, so the sheet is docked at
            // the bottom.
            EXPECT_EQ(view->mapTo(f.window(), QPoint(0, view->height())).y(), f.window()->height());
            // "稍后" closes the sheet; around a mandatory one a click does nothing.
            if (c.isMust)
                TestDriver::tapAt(f.window(), QPoint(f.window()->width() / 2, 100));
            else
                ASSERT_TRUE(TestDriver::tap(view->cancelBtn()));
            f.advance(1.0);
            TestDriver::processEvents();
            EXPECT_EQ(sheet(f) != nullptr, c.isMust);
        }
    }
}

// "升级" hands over only web addresses; a mandatory sheet ends the app either way.
TEST(UpdateCheck, UpgradeOpensOnlyWebAddressesAndMandatoryQuits)
{
    struct Case {
        QString path;
        bool isMust;
        bool opened;
    };
    // Only the http and https cases expect the handler to be called. The mandatory flag alone
    // decides the exit, so the file case opens nothing yet still exits with status 0.
    const Case cases[] = {{"https://example.edu/app.ipa", false, true},
                          {"http://example.edu/app", true, true},
                          {"file:///etc/passwd", true, false},
                          {"itms-services://?action=download", false, false}};
    QList<QUrl> opened;
    QList<int> exits;
    // Both seams are replaced so taps record URLs and exit statuses instead of opening anything or
    // ending the test process. Both are restored after the loop.
    platform::OpenUrl::setURLHandler([&](const QUrl& url) { opened.append(url); return true; });
    AppVersionView::setTerminator([&](int status) { exits.append(status); });
    platform::Window window;
    window.makeKeyAndVisible();
    for (const Case& c : cases) {
        opened.clear();
        exits.clear();
        // The sheet is built straight from a ReturnObj-shaped map, without any check, and placed
        // so its bottom meets the window's bottom.
        AppVersionView view({{"VersionNumber", 101}, {"IsMust", c.isMust}, {"DownLoadPath", c.path}}, &window);
        view.move(0, window.height() - AppVersionView::kHeight);
        view.show();
        ASSERT_TRUE(TestDriver::tap(view.okBtn()));
        EXPECT_EQ(opened.size(), c.opened ? 1 : 0) << c.path.toStdString();
        // Exits are compared as whole lists, so a second call to the terminator fails just as a
        // missing one does.
        EXPECT_EQ(exits, c.isMust ? QList<int>{0} : QList<int>{}) << c.path.toStdString();
    }
    AppVersionView::resetSeams();
    platform::OpenUrl::setURLHandler({});
}

// Two screens created back to back share one version request.
TEST(UpdateCheck, OneRequestAtATime)
{
    AppFixture f;
    // The version reply is delayed 300 ms so the launch check is still running when both
    // notifications are posted.
    standin::ScriptedReply slow;
    slow.kind = standin::ScriptedReply::Kind::Delay;
    slow.delayMs = 300;
    f.servers().scriptNextReplies(kVersionPath, {slow});
    ASSERT_TRUE(f.loginThroughApi());
    f.launch();
    f.advance(4.0);   // the shell's check starts
    platform::NotificationCenter::defaultCenter().postNotificationName("loginStateChange", false);
    platform::NotificationCenter::defaultCenter().postNotificationName("loginStateChange", true);
    testsupport::waitUntil([&] { return !CheckVersion::isChecking(); });
    // Launch and the two notifications together must produce a single version request.
    EXPECT_EQ(countRequests(f, kVersionPath), 1);
}

// The start picture: a successful reply rewrites "AppStartAd" with its one
// address, a refused one leaves the file; the frames leave 110 points.
TEST(LaunchPicture, FileFollowsSuccessfulRepliesAndFramesLeaveTheBottom)
{
    // The default size is set before the fixture builds its window, so the frames below are
    // checked against 320 by 568.
    platform::Window::setDefaultSize(QSize(320, 568));
    AppFixture f;
    const QString picPath = QStringLiteral("/ajax/AjaxSystem/GetStartPagePic");
    // An old one-entry list is written first, and the scripted refusal must leave it unchanged.
    ASSERT_TRUE(platform::writePlistFile(StartAdManager::pathForAppStartAd(), QVariantList{"http://old/a.png"},
                                         platform::PlistFormat::Xml));
    standin::ScriptedReply refused;
    refused.kind = standin::ScriptedReply::Kind::CampusCode;
    refused.message = "无";
    f.servers().scriptNextReplies(picPath, {refused});
    f.launch();
    // The test waits for exactly one picture request, then 100 ms more so any write the reply
    // would cause has happened.
    ASSERT_TRUE(testsupport::waitUntil([&] { return countRequests(f, picPath) == 1; }));
    testsupport::processEventsFor(100);
    EXPECT_EQ(platform::readPlistFile(StartAdManager::pathForAppStartAd())->toList(), QVariantList{"http://old/a.png"});

    auto* screen = qobject_cast<StartAdViewController*>(f.window()->rootViewController());
    ASSERT_NE(screen, nullptr);
    screen->layoutViewNow();
    // The background leaves 110 points at the bottom: 568 - 110 = 458. The picture is full width
    // and about 320 × 4/3 ≈ 426.67 high, with one point allowed either way.
    EXPECT_EQ(screen->adImageViewBackGroundView()->frame(), QRectF(0, 0, 320, 458));
    EXPECT_EQ(StartAdManager::sharedInstance().adImageView()->width(), 320);
    EXPECT_NEAR(StartAdManager::sharedInstance().adImageView()->height(), 426.67, 1.0);

    // The first launch used up the refusal, so the test waits until the restarted app has stored
    // exactly one address built from the campus base URL.
    f.restart();
    const QString expected = f.servers().campusBaseUrl() + "/files/images/launch.jpg";
    ASSERT_TRUE(testsupport::waitUntil([&] {
        const auto stored = platform::readPlistFile(StartAdManager::pathForAppStartAd());
        return stored && stored->toList() == QVariantList{expected};
    }));
    // The manager's in-memory entries must match what was written to the file.
    EXPECT_EQ(StartAdManager::sharedInstance().appStartAdEntries(), QStringList{expected});
}
