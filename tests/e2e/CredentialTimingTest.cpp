#include "AppFixture.h"

#include "core/KXAPIManager.h"
#include "core/UserInfoManager.h"
#include "platform/foundation/NotificationCenter.h"
#include "platform/ui/kernel/ViewController.h"
#include "platform/ui/kernel/Window.h"
#include "platform/ui/testing/TestDriver.h"
#include "tests/support/TestSupport.h"

#include <QCoreApplication>
#include <QPointer>
#include <QTimer>
#include <gtest/gtest.h>

using platform::TestDriver;

namespace {

// The app's clock in one-second steps, with the event loop running between
// them so that credential-store jobs start and answer as they would.
void runClockFor(AppFixture& f, double seconds)
{
    for (double t = 0; t < seconds; t += 1.0) {
        TestDriver::processEvents();
        f.advance(1.0);
    }
    TestDriver::processEvents();
}

// What else happens while the login's tokens are being stored.
enum class Meanwhile { Nothing, LoginStateChangeNo, SignErrorLogout };

struct Expected {
    const char* rootAfter;
    QStringList storedKeys;
    const char* rootAtNextStart;
};

// The student logs in through the login screen while the keyring takes 30 s
// for each job; once the store has started on the tokens, `meanwhile`
// happens. Nothing may touch the ended login screen, the store's jobs keep
// their order, and the next start shows what had the last word.
void loginWhileTheTokensAreStored(Meanwhile meanwhile, const Expected& expected)
{
    AppFixture f;
    bool writing = false;
    const auto entries = testsupport::useSlowCredentialStore(30.0, [&](const QString& job, const QString& key) {
        if (job != "write" || key != "token" || writing)
            return;
        writing = true;
        // On the event loop's next turn, as a timer or a reply would come in:
        // a store that waited in a nested loop would run it inside the login's
        // completion, under the screen's feet.
        QTimer::singleShot(0, qApp, [meanwhile] {
            if (meanwhile == Meanwhile::LoginStateChangeNo)
                platform::NotificationCenter::defaultCenter().postNotificationName("loginStateChange", false);
            else if (meanwhile == Meanwhile::SignErrorLogout)
                KXAPIManager::checkIfsignErrorLogout(QStringLiteral("签名错误"));
        });
    });
    f.launch();
    f.advance(4.0);
    ASSERT_EQ(f.rootScreenClass(), "NewLoginViewController");
    QPointer<platform::ViewController> loginScreen = f.rootScreen();

    QWidget* account = TestDriver::findByName("usernameTextField", f.window());
    QWidget* password = TestDriver::findByName("passwordTextField", f.window());
    ASSERT_TRUE(account && password);
    TestDriver::tap(account);
    TestDriver::type(account, standin::StandInServers::demoLoginName());
    TestDriver::tap(password);
    TestDriver::type(password, standin::StandInServers::demoPassword());
    ASSERT_TRUE(TestDriver::tapText("登录", f.window()));
    ASSERT_TRUE(TestDriver::waitUntil([&] { return writing; }, 10000));
    TestDriver::processEvents();

    // The record is whole at once, whatever the keyring is still doing.
    EXPECT_TRUE(entries->isEmpty());
    EXPECT_FALSE(loginScreen);
    EXPECT_EQ(f.rootScreenClass(), expected.rootAfter);
    EXPECT_EQ(UserInfoManager::sharedInstance().isUserLoginning(), meanwhile != Meanwhile::SignErrorLogout);

    // The writes, then a logout's removes, one after the other.
    runClockFor(f, 4 * 30.0);
    QStringList stored = entries->keys();
    stored.sort();
    EXPECT_EQ(stored, expected.storedKeys);
    EXPECT_EQ(f.rootScreenClass(), expected.rootAfter);

    // The next start: the launch screen comes at once while the store reads
    // the tokens back, 30 s per read; the switch after 4 s waits for them.
    bool loaded = false;
    UserInfoManager::loadStoredSecrets([&] { loaded = true; });
    f.restart();
    const QString launchScreen = f.rootScreenClass();
    EXPECT_FALSE(launchScreen.isEmpty()) << "the launch screen without waiting";
    f.advance(4.0);
    EXPECT_FALSE(loaded);
    EXPECT_EQ(f.rootScreenClass(), launchScreen) << "the switch waits for the tokens";
    runClockFor(f, 2 * 30.0);
    ASSERT_TRUE(loaded);
    TestDriver::processEvents();
    EXPECT_EQ(f.rootScreenClass(), expected.rootAtNextStart);
}

} // namespace

TEST(CredentialTiming, SlowKeyringKeepsTheLoginForTheNextStart)
{
    loginWhileTheTokensAreStored(Meanwhile::Nothing,
                                 {"MainViewController", {"notice_token", "token"}, "MainViewController"});
}

TEST(CredentialTiming, LoginStateChangeNoWhileTheTokensAreStored)
{
    loginWhileTheTokensAreStored(Meanwhile::LoginStateChangeNo,
                                 {"NewLoginViewController", {"notice_token", "token"}, "MainViewController"});
}

TEST(CredentialTiming, ForcedLogoutWhileTheTokensAreStored)
{
    loginWhileTheTokensAreStored(Meanwhile::SignErrorLogout, {"NewLoginViewController", {}, "NewLoginViewController"});
}
