#include "AppFixture.h"

#include "account/ForgetPasswordAcountViewController.h"
#include "account/ForgetPasswordViewController.h"
#include "account/NewLoginViewController.h"
#include "account/PhoneVerificationViewController.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "core/KXDataCacheManager.h"
#include "core/MainViewController.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/foundation/UserDefaults.h"
#include "platform/foundation/Values.h"
#include "platform/services/PushClient.h"
#include "platform/ui/controls/CountdownButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Animation.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/overlays/ProgressHUD.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QDir>
#include <gtest/gtest.h>

using platform::TestDriver;

namespace {

// Recorded requests are matched against these paths exactly; their parameters are then read as
// query items by name.
const QString kForgetSendCode = QStringLiteral("/ajax/AjaxSystem/ForgetPwSendCode");
const QString kForgetCheckCode = QStringLiteral("/ajax/AjaxSystem/ForgetPwCheckCode");
const QString kBindSendCode = QStringLiteral("/ajax/AjaxSystem/BindTelSendCode");
const QString kCheckBindTel = QStringLiteral("/ajax/AjaxSystem/CheckBindTel");
const QString kLogin = QStringLiteral("/ajax/AjaxSystem/AppLogin");
const QString kSecondStudent = QStringLiteral("20260002");
const QString kSecondPassword = QStringLiteral("campus456");

// Returns every recorded request to this path, in the order requests() returns them. Counts only
// grow during a test, so the tests wait for a specific size or for a size taken earlier plus one.
QList<standin::RecordedRequest> requestsTo(AppFixture& f, const QString& path)
{
    QList<standin::RecordedRequest> matching;
    for (const auto& r : f.servers().requests())
        if (r.path == path)
            matching << r;
    return matching;
}

// Logs in through the API directly, without any screen. It returns true only if there was no error
// and the response's Success is true. A timeout in waitUntil leaves accepted false, so it reads as
// a refusal.
bool serverAcceptsLogin(const QString& name, const QString& password)
{
    bool done = false;
    bool accepted = false;
    KXAPIManager::apiUserLonginWithLoginName(
        name, password, [&](const platform::RequestError& e, const QVariant& r, bool, const platform::RequestHandle&) {
            accepted = !e && platform::boolValue(r.toMap().value("Success"));
            done = true;
        });
    testsupport::waitUntil([&] { return done; });
    return accepted;
}

// False for a null screen, and false while any ProgressHUD is on the screen's view.
bool noOverlay(platform::ViewController* screen)
{
    return screen && platform::ProgressHUD::allHUDsForView(screen->view()).isEmpty();
}

// The app started, signed out, then the student logs in by typing and clicking.
bool logInOnTheScreen(AppFixture& f, const QString& account, const QString& password)
{
    // Four seconds of app clock let the launch finish; if the root is then not the login screen,
    // this returns false without typing.
    f.launch();
    f.advance(4.0);
    auto* login = qobject_cast<NewLoginViewController*>(f.rootScreen());
    if (!login)
        return false;
    TestDriver::type(login->usernameTextField(), account);
    TestDriver::type(login->passwordTextField(), password);
    TestDriver::tap(login->logInButton());
    // Success means the root became the tab shell within 8 s of the tap.
    return TestDriver::waitUntil([&] { return f.rootScreenClass() == "MainViewController"; }, 8000);
}

// The phone-verification screen the shell presents, once it shows.
PhoneVerificationViewController* presentedVerification(AppFixture& f)
{
    // The wait's result is ignored: the function returns nullptr if nothing was presented, if the
    // presented screen is not a navigation controller, or if its top screen is not the
    // verification screen.
    platform::NavigationController* shellNav = f.rootNavigation();
    TestDriver::waitUntil([&] { return shellNav && shellNav->presentedViewController(); }, 8000);
    auto* modal = shellNav ? qobject_cast<platform::NavigationController*>(shellNav->presentedViewController()) : nullptr;
    return modal ? qobject_cast<PhoneVerificationViewController*>(modal->topViewController()) : nullptr;
}

} // namespace

// Recovery as a student does it: account, "下一步", the bound number read-only,
// "获取验证码" (for the account, not the number), code and new password,
// "重置密码并登录"; the login screen then logs in by itself and the tab shell
// follows. The stand-in refuses the old password from then on.
TEST(AccountFlow, PasswordRecoveryLogsInWithTheNewPassword)
{
    AppFixture f;
    f.launch();
    f.advance(4.0);
    auto* login = qobject_cast<NewLoginViewController*>(f.rootScreen());
    ASSERT_NE(login, nullptr);
    platform::NavigationController* nav = f.rootNavigation();
    const QString account = standin::StandInServers::demoLoginName();
    const QString newPassword = QStringLiteral("Fresh2026");

    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("忘记密码")));
    auto* step1 = qobject_cast<ForgetPasswordAcountViewController*>(nav->topViewController());
    ASSERT_NE(step1, nullptr);
    TestDriver::type(step1->usernameTextField(), account);
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("下一步")));
    // A stack of three means login, account step and the second step, so the push after "下一步" has
    // happened.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav->viewControllers().size() == 3; }, 8000));
    auto* step2 = qobject_cast<ForgetPasswordViewController*>(nav->topViewController());
    ASSERT_NE(step2, nullptr);
    EXPECT_EQ(step2->phoneTextField()->text(), "13800138000");
    // The bound number is shown but cannot be edited.
    EXPECT_FALSE(step2->phoneTextField()->isUserInteractionEnabled());
    EXPECT_TRUE(step2->verificationBtn()->isEnabled());

    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("获取验证码")));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestsTo(f, kForgetSendCode).size() == 1 && noOverlay(step2); }, 8000));
    // The code request names the account under "Acount", not the phone number.
    EXPECT_EQ(requestsTo(f, kForgetSendCode)[0].query.queryItemValue("Acount"), account);
    // The code is read back from the servers for this account and endpoint; it must have six
    // characters.
    const QString code = f.servers().smsCode(account, kForgetSendCode);
    ASSERT_EQ(code.size(), 6);
    f.advance(2.0);   // the toast goes
    TestDriver::type(step2->codeTextField(), code);
    TestDriver::type(step2->passwordTextField(), newPassword);
    f.advance(1.0);
    // A screenshot goes to the fixture's shots directory; nothing is asserted about it.
    TestDriver::render(f.window(), AppFixture::shotsDir() + QStringLiteral("/recovery-step2.png"));

    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("重置密码并登录")));
    // Reaching the shell without any tap on "登录" shows that the reset logged in by itself.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return f.rootScreenClass() == "MainViewController"; }, 8000))
        << f.rootScreenClass().toStdString();
    // The reset's toast stays in sight above the new root for its 1.5 s.
    {
        QWidget* label = TestDriver::findByText(QStringLiteral("密码重置成功"), f.window());
        ASSERT_TRUE(label);
        // The toast label's centre in window coordinates, where the pointer test below probes.
        const QPoint middle = label->mapTo(f.window(), label->rect().center());
        // What the pointer finds there belongs to the toast, not to the new root.
        auto seen = [&] {
            // Walks from the deepest widget at that point up toward the window. The first
            // ProgressHUD met decides: it counts only if it contains the label, and a point owned
            // by the new root's widgets gives false.
            for (QWidget* w = f.window()->childAt(middle); w && w != f.window(); w = w->parentWidget())
                if (w->inherits("platform::ProgressHUD"))
                    return w->isAncestorOf(label);
            return false;
        };
        EXPECT_TRUE(seen());
        TestDriver::render(f.window(), AppFixture::shotsDir() + QStringLiteral("/recovery-toast.png"));
        // 1.4 s and then 0.2 s more bracket the toast's 1.5 s: still there and on top at 1.4 s,
        // gone by 1.6 s.
        f.advance(1.4);
        EXPECT_TRUE(TestDriver::findByText(QStringLiteral("密码重置成功"), f.window())) << "still there at 1.4 s";
        EXPECT_TRUE(seen()) << "still on top at 1.4 s";
        f.advance(0.2);
        EXPECT_FALSE(TestDriver::findByText(QStringLiteral("密码重置成功"), f.window())) << "gone after 1.5 s";
    }
    const auto resets = requestsTo(f, kForgetCheckCode);
    ASSERT_EQ(resets.size(), 1);
    EXPECT_EQ(resets[0].query.queryItemValue("Code"), code);
    // The new password travels only as its SHA-512 string, both in the reset and in the login that
    // follows.
    EXPECT_EQ(resets[0].query.queryItemValue("NewPassword"), GVGlobalConfig::getSHA512String(newPassword));
    const auto logins = requestsTo(f, kLogin);
    ASSERT_EQ(logins.size(), 1);   // no tap on "登录": the recovery logged in
    EXPECT_EQ(logins[0].query.queryItemValue("account"), account);
    EXPECT_EQ(logins[0].query.queryItemValue("password"), GVGlobalConfig::getSHA512String(newPassword));
    EXPECT_TRUE(UserInfoManager::sharedInstance().isUserLoginning());
    // Both checks go straight to the server, so they test its stored password, not the app's
    // state.
    EXPECT_FALSE(serverAcceptsLogin(account, standin::StandInServers::demoPassword()));
    EXPECT_TRUE(serverAcceptsLogin(account, newPassword));
}

// A student without a verified phone: the shell presents "手机验证" with the
// number to prefill, once however often it is asked; binding dismisses it,
// isShowing turns NO only once the dismissal is over, and the check that
// follows finds the number bound.
TEST(AccountFlow, MandatoryBindingPresentsOnceAndDismissesAfterBinding)
{
    AppFixture f;
    ASSERT_TRUE(logInOnTheScreen(f, kSecondStudent, kSecondPassword));
    PhoneVerificationViewController* screen = presentedVerification(f);
    ASSERT_NE(screen, nullptr);
    platform::NavigationController* shellNav = f.rootNavigation();
    auto* shell = qobject_cast<MainViewController*>(f.rootScreen());
    ASSERT_NE(shell, nullptr);
    // The shell keeps the presented screen as its phoneVerificationVC; the same instance is
    // expected again at the end of the test.
    EXPECT_EQ(shell->phoneVerificationVC(), screen);
    EXPECT_EQ(screen->title(), "手机验证");
    EXPECT_EQ(screen->titleLabel()->text(), "为了您账号的安全，请输入本人手机号进行验证");
    EXPECT_EQ(screen->phoneTextField()->text(), "13900139002");
    EXPECT_TRUE(screen->isShowing());
    EXPECT_TRUE(screen->verificationBtn()->isEnabled());
    ASSERT_NE(screen->navigationItem()->rightBarButtonItem(), nullptr);
    EXPECT_EQ(screen->navigationItem()->rightBarButtonItem()->title(), "退出");
    TestDriver::processEvents();
    TestDriver::render(f.window(), AppFixture::shotsDir() + QStringLiteral("/phone-verification-mandatory.png"));

    // Asked again meanwhile: nothing changes.
    platform::ViewController* modal = shellNav->presentedViewController();
    // A second request while the screen shows must leave both the modal and the prefilled number
    // as they are.
    platform::NotificationCenter::defaultCenter().postNotificationName(kBindPhoneNumber, QStringLiteral("13000000000"));
    TestDriver::processEvents();
    EXPECT_EQ(shellNav->presentedViewController(), modal);
    EXPECT_EQ(screen->phoneTextField()->text(), "13900139002");

    ASSERT_TRUE(TestDriver::tap(screen->verificationBtn()));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestsTo(f, kBindSendCode).size() == 1 && noOverlay(screen); }, 8000));
    f.advance(2.0);
    TestDriver::type(screen->verificationTextField(), f.servers().smsCode(kSecondStudent, kBindSendCode));
    // The check count is taken before submitting, so the later wait looks for exactly one more
    // check.
    const int checksBefore = int(requestsTo(f, kCheckBindTel).size());

    // The dismissal animates on the app's clock, so its end can be seen.
    platform::Animation::setEnabled(true);
    ASSERT_TRUE(TestDriver::tap(screen->submitBtn()));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return TestDriver::findByText(QStringLiteral("绑定成功"), f.window()); }, 8000));
    EXPECT_TRUE(screen->isShowing());
    EXPECT_NE(shellNav->presentedViewController(), nullptr);
    f.advance(1.0);
    platform::Animation::setEnabled(false);
    EXPECT_EQ(shellNav->presentedViewController(), nullptr);
    EXPECT_FALSE(screen->isShowing());

    // Back on screen, the shell checks again; the number is bound now.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestsTo(f, kCheckBindTel).size() == checksBefore + 1; }, 8000));
    // Gives any late presentation 300 ms to appear before asserting that nothing was presented.
    testsupport::processEventsFor(300);
    EXPECT_EQ(shellNav->presentedViewController(), nullptr);
    EXPECT_TRUE(UserInfoManager::sharedInstance().isUserLoginning());

    // Asked once more, the shell shows the same screen again, with the new number.
    platform::NotificationCenter::defaultCenter().postNotificationName(kBindPhoneNumber, QStringLiteral("13000000000"));
    // Once dismissed, a new request brings back the very same screen instance, now with the new
    // number shown.
    EXPECT_EQ(presentedVerification(f), screen);
    EXPECT_TRUE(screen->isShowing());
    EXPECT_EQ(screen->phoneTextField()->text(), "13000000000");
    EXPECT_TRUE(screen->phoneTextField()->isVisible());
}

// Every return of the shell to the screen runs the check: after a pushed
// screen is closed, and after a modal one is dismissed.
TEST(AccountFlow, EachReturnToTheShellChecksTheBoundPhone)
{
    AppFixture f;
    ASSERT_TRUE(logInOnTheScreen(f, standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword()));
    // The first check follows the login; each step below must add exactly one more.
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestsTo(f, kCheckBindTel).size() == 1; }, 8000));
    platform::NavigationController* shellNav = f.rootNavigation();
    shellNav->pushViewController(new platform::ViewController, false);
    TestDriver::processEvents();
    // Closing a pushed screen through its back button counts as a return to the shell.
    ASSERT_TRUE(TestDriver::tap(TestDriver::findByName(QStringLiteral("NavigationBarBackButton"), f.window())));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestsTo(f, kCheckBindTel).size() == 2; }, 8000));
    // Presenting and dismissing a modal without animation counts as another return.
    shellNav->presentViewController(new platform::NavigationController(new platform::ViewController), false);
    TestDriver::processEvents();
    shellNav->dismissViewControllerAnimated(false);
    ASSERT_TRUE(TestDriver::waitUntil([&] { return requestsTo(f, kCheckBindTel).size() == 3; }, 8000));
    testsupport::processEventsFor(200);
    EXPECT_EQ(shellNav->presentedViewController(), nullptr);   // a bound phone: nothing to verify
}

// Signing out of the mandatory screen: "确定退出?", "取消" keeps everything,
// "退出" ends on the login screen with the record cleared and the
// conversation caches gone.
TEST(AccountFlow, SignOutFromTheMandatoryScreen)
{
    AppFixture f;
    ASSERT_TRUE(logInOnTheScreen(f, kSecondStudent, kSecondPassword));
    PhoneVerificationViewController* screen = presentedVerification(f);
    ASSERT_NE(screen, nullptr);
    // Chat caches are seeded and the chatview file is asserted to exist, so that its absence after
    // sign-out proves a deletion.
    KXDataCacheManager::saveCurrentUserChatViewCacheWithData(QVariantList{QVariantMap{{"id", 1}}}, "1001");
    KXDataCacheManager::saveCurrentUserChatListCacheWithData(QVariantList{QVariantMap{{"from_id", "1001"}}});
    const QDir documents(platform::documentsDirectory());
    auto chatviewFiles = [&] { return documents.entryList({QStringLiteral("*chatview_*")}, QDir::Files); };
    ASSERT_FALSE(chatviewFiles().isEmpty());

    auto tapLogout = [&] {
        // "退出" is looked up inside the navigation controller's view, so the bar button is tapped
        // and not the alert's button of the same text.
        QWidget* bar = screen->navigationController()->view();
        return TestDriver::tap(TestDriver::findByText(QStringLiteral("退出"), bar));
    };
    ASSERT_TRUE(tapLogout());
    platform::AlertView* alert = f.window()->findChild<platform::AlertView*>();
    ASSERT_NE(alert, nullptr);
    EXPECT_NE(TestDriver::findByText(QStringLiteral("确定退出?"), alert), nullptr);
    // "取消" must leave the login and the shell as they were.
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("取消"), alert));
    TestDriver::processEvents();
    EXPECT_TRUE(UserInfoManager::sharedInstance().isUserLoginning());
    EXPECT_EQ(f.rootScreenClass(), "MainViewController");

    ASSERT_TRUE(tapLogout());
    // The first alert may still be a child of the window, so only a visible one is taken; if
    // several are visible, the last one found wins.
    alert = nullptr;
    for (auto* a : f.window()->findChildren<platform::AlertView*>())
        if (a->isVisible())
            alert = a;
    ASSERT_NE(alert, nullptr);
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("退出"), alert));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return f.rootScreenClass() == "NewLoginViewController"; }));
    EXPECT_FALSE(UserInfoManager::sharedInstance().isUserLoginning());
    EXPECT_EQ(UserInfoManager::sharedInstance().user(), nullptr);
    // Sign-out empties the stored userInfo and sets the push alias to the empty string.
    EXPECT_TRUE(platform::UserDefaults::standardUserDefaults().objectForKey("userInfo").toMap().isEmpty());
    EXPECT_EQ(platform::PushClient::sharedInstance().alias(), "");
    // Chatview caches are deleted, but chat list files survive sign-out.
    EXPECT_TRUE(chatviewFiles().isEmpty());
    EXPECT_FALSE(documents.entryList({QStringLiteral("*chatlist*")}, QDir::Files).isEmpty());
    EXPECT_EQ(f.rootNavigation()->presentedViewController(), nullptr);
}
