/*
 * Checks how the account screens handle replies that fail, come late, or come after their screen
 * has gone. Each case pairs an open function, which logs in if needed and builds the navigation
 * stack, with a send function that taps the screen's button; the tests loop over these rows
 * against replies scripted on the fixture's servers. One test makes the server-time query fail
 * before a signed request and checks that no busy overlay stays; the other delays a reply, closes
 * the screen with its back arrow, and checks that only the toast follows. Each row ends by
 * advancing time so toasts and countdowns do not leak into the next row.
 */
#include "tests/account/AccountFixture.h"

#include "account/ChangePasswordViewController.h"
#include "account/ForgetPasswordViewController.h"
#include "account/NewLoginViewController.h"
#include "account/PasswordTextFieldTableViewCell.h"
#include "account/PhoneVerificationViewController.h"
#include "core/GVGlobalConfig.h"
#include "platform/ui/controls/CountdownButton.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/testing/TestDriver.h"

#include <functional>

using platform::TestDriver;

namespace {

// Both kinds of server-time failure are expected to end in this one toast.
const QString kNetworkToast = QStringLiteral("当前网络不可用，请检查您的网络设置");

// A reply of kind Delay; scripted with scriptNextReplies, it holds only the next reply on its path
// for ms milliseconds.
standin::ScriptedReply delayed(int ms)
{
    standin::ScriptedReply reply;
    reply.kind = standin::ScriptedReply::Kind::Delay;
    reply.delayMs = ms;
    return reply;
}

} // namespace

// How the account screens take replies that come late or not at all.
class RepliesTest : public AccountTest {
protected:
    // One request of a screen: how to open the screen, make it send, and
    // the path the request goes to.
    struct Request {
        // Used only in the trace, to tell which row failed.
        const char* name;
        QString path;
        // Returns nullptr when its login fails, which the test then asserts against.
        std::function<platform::ViewController*(RepliesTest&)> open;
        std::function<void(platform::ViewController*)> send;
    };

    // Three rows: the recovery code, the binding code and the password change; each path is the
    // signed request that must not go out when the time query fails.
    static QList<Request> requests()
    {
        return {
            {"recovery code", kForgetSendCode,
             [](RepliesTest& t) -> platform::ViewController* {
                 t.showRoot(new platform::ViewController);
                 auto* step2 = new ForgetPasswordViewController;
                 step2->phoneTextField()->setText(QStringLiteral("13800138000"));   // as step 1 does
                 // The recovery screen is given the account name directly, as the earlier step
                 // would hand it over.
                 step2->setUsername(standin::StandInServers::demoLoginName());
                 t.nav()->pushViewController(step2, false);
                 return step2;
             },
             [](platform::ViewController* vc) {
                 TestDriver::tap(static_cast<ForgetPasswordViewController*>(vc)->verificationBtn());
             }},
            {"binding code", kBindSendCode,
             [](RepliesTest& t) -> platform::ViewController* {
                 // The second student is used so the prefilled number is free and the request
                 // needs no card.
                 if (!t.login(kSecondStudent, kSecondPassword))
                     return nullptr;
                 t.showRoot(new platform::ViewController);
                 auto* screen = new PhoneVerificationViewController;
                 screen->phoneTextField()->setText(QStringLiteral("13900139002"));   // as an opener prefills it
                 t.nav()->pushViewController(screen, false);
                 return screen;
             },
             [](platform::ViewController* vc) {
                 TestDriver::tap(static_cast<PhoneVerificationViewController*>(vc)->verificationBtn());
             }},
            {"password change", kChangePassword,
             [](RepliesTest& t) -> platform::ViewController* {
                 if (!t.loginDemoStudent())
                     return nullptr;
                 t.showRoot(new platform::ViewController);
                 auto* screen = new ChangePasswordViewController;
                 t.nav()->pushViewController(screen, false);
                 TestDriver::processEvents();
                 // The old password must match the demo student's current one for the request to
                 // be a real change.
                 TestDriver::type(screen->oldPasswordCell()->textField(), standin::StandInServers::demoPassword());
                 TestDriver::type(screen->passwordCell()->textField(), QStringLiteral("newpass1"));
                 return screen;
             },
             [](platform::ViewController* vc) { TestDriver::tap(static_cast<ChangePasswordViewController*>(vc)->subBtn()); }},
        };
    }
};

// A server-time query that fails (transport error, or refused) before a
// signed request: the screen's overlay goes and the network toast shows.
TEST_F(RepliesTest, FailingServerTimeLeavesNoBusyOverlay)
{
    // A transport failure, given as an HTTP status.
    standin::ScriptedReply broken;
    broken.kind = standin::ScriptedReply::Kind::HttpStatus;
    broken.code = 500;
    // A reply the server answers but refuses; only its message is set.
    standin::ScriptedReply refused;   // {"Success": false}
    refused.message = QStringLiteral("busy");
    for (const Request& r : requests()) {
        // Every row runs twice, once per failure kind, and each pass opens a fresh screen.
        for (const auto& [kind, reply] : {std::pair{"transport", broken}, std::pair{"refused", refused}}) {
            SCOPED_TRACE(std::string(r.name) + ", " + kind);
            platform::ViewController* screen = r.open(*this);
            ASSERT_NE(screen, nullptr);
            TestDriver::processEvents();
            // Clearing the record makes the counts below cover this send only.
            m_servers.clearRequests();
            GVGlobalConfig::setCurrentWdqNetworkTimestamp(0);   // the next signed request asks the time first
            // The failure is scripted for the time query, so the screen fails before its own
            // request.
            m_servers.scriptNextReplies(kTimestamp, {reply});
            r.send(screen);
            // Waits up to 8000 ms for the toast, which marks the end of the failed attempt.
            ASSERT_TRUE(TestDriver::waitUntil([&] { return !toastTexts().isEmpty(); }, 8000));
            EXPECT_EQ(busyOverlays(screen), 0);
            EXPECT_EQ(toastTexts(), QStringList{kNetworkToast});
            // One time query and no signed request: the failure stops the chain before the request
            // path is called.
            EXPECT_EQ(requestsTo(kTimestamp).size(), 1);
            EXPECT_TRUE(requestsTo(r.path).isEmpty());
            // The screen stays on top; a failed attempt neither pops nor pushes.
            EXPECT_EQ(nav()->topViewController(), screen);
            advance(61);   // toasts and countdowns end
        }
    }
}

// A screen closed with its back arrow before its reply: the reply's toast
// still shows, and nothing else happens (no pop, no push, no login).
TEST_F(RepliesTest, ScreenClosedBeforeTheReplyShowsOnlyTheToast)
{
    // Like Request, plus the toast expected after the late reply.
    struct Case {
        const char* name;
        QString path;
        QString toast;
        std::function<platform::ViewController*(RepliesTest&)> open;
        std::function<void(platform::ViewController*)> send;
    };
    // Three screens whose successful replies would otherwise pop, push or log in.
    const Case cases[] = {
        {"recovery reset", kForgetCheckCode, QStringLiteral("密码重置成功"),
         [](RepliesTest& t) -> platform::ViewController* {
             // The login screen is the root and the reset screen's delegate, so a success that
             // reached it would show in the stack or as a new login.
             auto* login = new NewLoginViewController;
             t.showRoot(login);
             auto* step2 = new ForgetPasswordViewController;
             step2->setDelegate(login);   // as step 1 hands them over
             step2->phoneTextField()->setText(QStringLiteral("13800138000"));
             step2->setUsername(standin::StandInServers::demoLoginName());
             // A plain screen under the closed one lets the test see whether anything else is
             // popped after the back arrow.
             t.nav()->pushViewController(new platform::ViewController, false);
             t.nav()->pushViewController(step2, false);
             TestDriver::processEvents();
             // A code is requested and typed in first, so the delayed reset request would succeed.
             TestDriver::tap(step2->verificationBtn());
             t.waitForReply(kForgetSendCode, 1, step2);
             t.advance(2);
             TestDriver::type(step2->codeTextField(),
                              t.m_servers.smsCode(standin::StandInServers::demoLoginName(), kForgetSendCode));
             TestDriver::type(step2->passwordTextField(), QStringLiteral("newpass1"));
             return step2;
         },
         [](platform::ViewController* vc) { TestDriver::tap(static_cast<ForgetPasswordViewController*>(vc)->actionButton()); }},
        {"binding check", kBindCheckCode, QStringLiteral("绑定成功"),
         [](RepliesTest& t) -> platform::ViewController* {
             if (!t.login(kSecondStudent, kSecondPassword))
                 return nullptr;
             t.showRoot(new platform::ViewController);
             // The extra plain screen serves the same purpose as in the recovery case.
             t.nav()->pushViewController(new platform::ViewController, false);
             auto* screen = new PhoneVerificationViewController;
             t.nav()->pushViewController(screen, false);
             TestDriver::processEvents();
             TestDriver::type(screen->phoneTextField(), QStringLiteral("13900139002"));
             TestDriver::tap(screen->verificationBtn());
             t.waitForReply(kBindSendCode, 1, screen);
             t.advance(2);
             TestDriver::type(screen->verificationTextField(), t.m_servers.smsCode(kSecondStudent, kBindSendCode));
             return screen;
         },
         [](platform::ViewController* vc) { TestDriver::tap(static_cast<PhoneVerificationViewController*>(vc)->submitBtn()); }},
        {"password change", kChangePassword, QStringLiteral("密码修改成功"),
         [](RepliesTest& t) -> platform::ViewController* {
             // The demo student's password has just been reset.
             if (!t.login(kSecondStudent, kSecondPassword))
                 return nullptr;
             t.showRoot(new platform::ViewController);
             t.nav()->pushViewController(new platform::ViewController, false);
             auto* screen = new ChangePasswordViewController;
             t.nav()->pushViewController(screen, false);
             TestDriver::processEvents();
             TestDriver::type(screen->oldPasswordCell()->textField(), kSecondPassword);
             TestDriver::type(screen->passwordCell()->textField(), QStringLiteral("newpass1"));
             return screen;
         },
         [](platform::ViewController* vc) { TestDriver::tap(static_cast<ChangePasswordViewController*>(vc)->subBtn()); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // QPointer becomes null once the screen is destroyed, which the wait below relies on.
        QPointer<platform::ViewController> screen = c.open(*this);
        ASSERT_TRUE(screen);
        // Stack size and login count are taken before sending, to compare after the reply.
        const int stack = int(nav()->viewControllers().size());
        const int logins = int(requestsTo(QStringLiteral("/ajax/AjaxSystem/AppLogin")).size());
        // A 400 ms delay leaves time to close the screen before the reply arrives.
        m_servers.scriptNextReplies(c.path, {delayed(400)});
        const int before = int(requestsTo(c.path).size());
        c.send(screen);
        // Waits until the request has left, so the reply is still pending when the back arrow is
        // tapped.
        ASSERT_TRUE(TestDriver::waitUntil([&] { return requestsTo(c.path).size() == before + 1; }, 8000));
        // The back arrow is found by its object name within the window.
        QWidget* back = TestDriver::findByName(QStringLiteral("NavigationBarBackButton"), window());
        ASSERT_TRUE(TestDriver::tap(back));
        TestDriver::processEvents();
        // The screen must be destroyed, not just hidden, before its reply comes.
        ASSERT_TRUE(TestDriver::waitUntil([&] { return !screen; }));
        // The back arrow removed exactly one screen.
        EXPECT_EQ(nav()->viewControllers().size(), stack - 1);
        ASSERT_TRUE(TestDriver::waitUntil([&] { return !toastTexts().isEmpty(); }, 8000));
        // A short extra wait gives any later pop, push or login the chance to show.
        testsupport::processEventsFor(100);
        EXPECT_EQ(toastTexts(), QStringList{c.toast});
        EXPECT_EQ(nav()->viewControllers().size(), stack - 1);
        // No new login was sent by the late reply.
        EXPECT_EQ(requestsTo(QStringLiteral("/ajax/AjaxSystem/AppLogin")).size(), logins);
        advance(61);
    }
}
