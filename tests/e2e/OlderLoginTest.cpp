#include "AppFixture.h"

#include "account/LoginViewController.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/Digest.h"
#include "platform/ui/controls/Button.h"
#include "platform/ui/controls/ImageView.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/navigation/NavigationController.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

using platform::TestDriver;

namespace {

const QString kLoginPath = QStringLiteral("/ajax/AjaxSystem/AppLogin");

// The app started and signed out; the older login screen, created by its
// name, becomes the root of a new stack as the root switch would make it.
LoginViewController* openOlderLoginScreen(AppFixture& f)
{
    f.launch();
    f.advance(4.0);
    auto* login = qobject_cast<LoginViewController*>(
        platform::ViewController::createByName(QStringLiteral("LoginViewController")));
    if (!login)
        return nullptr;
    f.window()->setRootViewController(new platform::NavigationController(login));
    TestDriver::processEvents();
    return login;
}

} // namespace

// Typed and clicked as a student does, the older screen logs in as the new
// one: the request, the stored record and remembered account, the tab shell.
TEST(OlderLoginScreen, LogsInThroughTheSameRequestAsTheNewScreen)
{
    AppFixture f;
    LoginViewController* login = openOlderLoginScreen(f);
    ASSERT_NE(login, nullptr);
    f.servers().clearRequests();
    const QString account = standin::StandInServers::demoLoginName();
    const QString password = standin::StandInServers::demoPassword();

    ASSERT_TRUE(TestDriver::tap(login->usernameTextField()));
    TestDriver::type(login->usernameTextField(), account);
    ASSERT_TRUE(TestDriver::tap(login->passwordTextField()));
    EXPECT_FALSE(login->logInButton()->isEnabled());
    TestDriver::type(login->passwordTextField(), password);
    EXPECT_TRUE(login->logInButton()->isEnabled());
    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("登录")));

    ASSERT_TRUE(TestDriver::waitUntil([&] { return f.rootScreenClass() == "MainViewController"; }, 8000))
        << f.rootScreenClass().toStdString();
    QList<standin::RecordedRequest> logins;
    for (const auto& r : f.servers().requests())
        if (r.path == kLoginPath)
            logins << r;
    ASSERT_EQ(logins.size(), 1);
    EXPECT_EQ(logins[0].query.queryItemValue("account"), account);
    EXPECT_EQ(logins[0].query.queryItemValue("password"), platform::sha512Hex(password.toUtf8()));
    EXPECT_TRUE(UserInfoManager::sharedInstance().isUserLoginning());
    EXPECT_EQ(UserInfoManager::getCurrentLoginedUserTelephone(), account);
}

// Its own looks: picture, white board of 90, the button 20 below it and the
// hint under the button, nearer on a phone of at most 960 display pixels.
TEST(OlderLoginScreen, LayoutFollowsTheViewAndTheDisplayHeight)
{
    const struct {
        QSize window;
        int hintGap;
    } cases[] = {{{375, 667}, 25}, {{414, 736}, 25}, {{320, 480}, 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.window.width());
        platform::Window window(c.window);
        window.makeKeyAndVisible();
        auto* login = new LoginViewController;
        auto* nav = new platform::NavigationController(login);
        window.setRootViewController(nav);
        TestDriver::processEvents();
        login->layoutViewNow();
        const int W = login->view()->width();
        const int H = login->view()->height();
        EXPECT_EQ(login->logoImageView()->geometry(), QRect(qRound((W - 182) / 2.0), 50, 182, 109));
        EXPECT_EQ(login->textFieldBoard()->geometry(), QRect(10, 195, W - 20, 90));
        EXPECT_EQ(login->usernameTextField()->geometry().bottom() + 1, 45);
        EXPECT_EQ(login->passwordTextField()->geometry().top(), 45);
        EXPECT_EQ(login->usernameTextField()->height(), 44);
        EXPECT_EQ(login->vLine()->geometry(), QRect(0, 45, W - 20, 1));
        EXPECT_EQ(login->logInButton()->geometry(), QRect(10, 305, W - 20, 45));
        EXPECT_EQ(login->tipsLabel()->geometry(), QRect(qRound((W - 300) / 2.0), 350 + c.hintGap, 300, 20));
        EXPECT_EQ(login->retievePasswordBtn()->geometry(), QRect(W - 10 - 80, H - 20 - 27, 80, 27));
        EXPECT_TRUE(nav->isNavigationBarHidden());
        EXPECT_FALSE(nav->interactivePopGestureEnabled());
        window.setRootViewController(nullptr);
        TestDriver::processEvents();
    }
}

// "忘记密码" goes straight to the new-password screen, with neither account
// nor delegate, and coming back fills in the account remembered meanwhile,
// bar hidden again.
TEST(OlderLoginScreen, RecoveryPushesByNameAndReturningPrefillsAgain)
{
    AppFixture f;
    LoginViewController* login = openOlderLoginScreen(f);
    ASSERT_NE(login, nullptr);
    platform::NavigationController* nav = login->navigationController();
    ASSERT_NE(nav, nullptr);
    EXPECT_TRUE(login->usernameTextField()->text().isEmpty());

    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("忘记密码")));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav->viewControllers().size() == 2; }));
    platform::ViewController* recovery = nav->topViewController();
    EXPECT_EQ(recovery->className(), "ForgetPasswordViewController");
    EXPECT_EQ(recovery->property("delegate").value<QObject*>(), nullptr);
    EXPECT_EQ(recovery->property("username").toString(), "");

    UserInfoManager::setCurrentLoginedUserTelephone(QStringLiteral("20269999"));
    nav->setNavigationBarHidden(false, false);
    nav->popViewControllerAnimated(false);
    TestDriver::processEvents();
    EXPECT_EQ(login->usernameTextField()->text(), "20269999");
    EXPECT_TRUE(nav->isNavigationBarHidden());
}
