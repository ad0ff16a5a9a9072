/*
 * Drives the phone-binding screens through the test driver against the fixture's scripted servers,
 * and checks their buttons, countdown, toasts, confirmation card and the requests they send. The
 * fixture helpers log a student in over a plain root screen, push a binding screen, request a code
 * and submit the code the servers recorded; each waits for its reply before returning. boundPhone
 * asks the server what number is bound, so each flow is checked on the server side as well as on
 * screen. Tests advance time between steps, because toasts hold taps while they show and the code
 * button counts down.
 */
#include "tests/account/AccountFixture.h"

#include "account/PhoneVerificationAlertView.h"
#include "account/PhoneVerificationViewController.h"
#include "account/VerifiedMobileViewController.h"
#include "core/GVGlobalConfig.h"
#include "core/KXAPIManager.h"
#include "platform/foundation/Values.h"
#include "platform/ui/controls/CountdownButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/navigation/BarButtonItem.h"
#include "platform/ui/navigation/NavigationItem.h"
#include "platform/ui/testing/TestDriver.h"

using platform::TestDriver;

// Fixture for the binding flows; every test starts with SetUpFor or its own login, and the helpers
// below assume that order.
class PhoneVerificationTest : public AccountTest {
protected:
    // Logged in as `student`, a plain screen at the bottom of the stack.
    void SetUpFor(const QString& student, const QString& password)
    {
        // ASSERT_TRUE inside a void helper returns only from the helper, so the test body still
        // runs after a failed login, with the failure recorded.
        ASSERT_TRUE(login(student, password));
        // The plain root makes "back at the root" checkable: after a successful bind the tests
        // expect a stack of exactly one screen.
        showRoot(new platform::ViewController);
    }

    PhoneVerificationViewController* pushBindingScreen(const QString& prefill = {})
    {
        // Built here the way an opener would build it, with the binding title, so the screen is in
        // binding mode rather than in revoke mode.
        auto* screen = new PhoneVerificationViewController;
        screen->setTitle(QStringLiteral("绑定手机号码"));
        // An empty prefill leaves the field untouched, which is how the second screen in the first
        // test starts with both buttons disabled.
        if (!prefill.isEmpty())
            screen->phoneTextField()->setText(prefill);   // as an opener prefills it
        // Pushed without animation so the screen is on top at once; processEvents then lets it lay
        // out before anything is tapped.
        nav()->pushViewController(screen, false);
        TestDriver::processEvents();
        return screen;
    }

    // A code request by the button, answered.
    void requestCode(PhoneVerificationViewController* screen)
    {
        // Counting first makes the wait target exactly one more request, so it also works when
        // earlier requests exist, as in the confirmation test.
        const int before = int(requestsTo(kBindSendCode).size());
        TestDriver::tap(screen->verificationBtn());
        waitForReply(kBindSendCode, before + 1, screen);
    }

    // The code the stand-in sent, typed, then "提交", answered.
    void submitCode(PhoneVerificationViewController* screen, const QString& student)
    {
        advance(2);   // toasts take the clicks while they show
        // The code comes from the servers' record for this student on the send-code path, so the
        // check request carries the code that was actually sent.
        TestDriver::type(screen->verificationTextField(), m_servers.smsCode(student, kBindSendCode));
        const int before = int(requestsTo(kBindCheckCode).size());
        TestDriver::tap(screen->submitBtn());
        waitForReply(kBindCheckCode, before + 1, screen);
        // Extra events after the reply let the toast appear and any pop or push land before the
        // caller inspects the stack.
        TestDriver::processEvents();
    }

    // What CheckBindTel says now for the logged-in student: "Msg" and "ReturnObj".
    QPair<QString, QString> boundPhone()
    {
        // The API call is asynchronous; the flag and the reply map are captured by reference, so
        // waitUntil must finish before they go out of scope.
        bool done = false;
        QVariantMap envelope;
        KXAPIManager::apiAjaxSystemCheckBindTelCompletionHandler(
            [&](const platform::RequestError&, const QVariant& reply, bool, const platform::RequestHandle&) {
                envelope = reply.toMap();
                done = true;
            });
        testsupport::waitUntil([&] { return done; });
        // Tests compare the pair to ("true", number) after a bind and expect "false" in Msg while
        // nothing is bound.
        return {platform::availableStringValue(envelope.value("Msg")),
                platform::availableStringValue(envelope.value("ReturnObj"))};
    }

    // Looks up the confirmation card currently shown; tests rely on it returning nullptr once the
    // card has closed.
    static PhoneVerificationAlertView* card() { return TestDriver::find<PhoneVerificationAlertView>(); }
};

// Only lengths count: 11 characters of any kind enable "获取验证码", and with
// a code "提交"; 10 or 12 disable both. A prefilled number counts at once.
TEST_F(PhoneVerificationTest, ButtonsFollowTheLengthOfTheNumber)
{
    // The demo student is used here only for the button states; no code is requested, so whose
    // number it is does not matter.
    SetUpFor(standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword());
    // Prefilled with 11 characters: the code button is enabled at once, while submit stays
    // disabled because the code field is still empty.
    PhoneVerificationViewController* prefilled = pushBindingScreen(QStringLiteral("13900139002"));
    EXPECT_TRUE(prefilled->verificationBtn()->isEnabled());
    EXPECT_FALSE(prefilled->submitBtn()->isEnabled());
    // Popped so the next screen starts fresh with empty fields.
    nav()->popViewControllerAnimated(false);

    PhoneVerificationViewController* screen = pushBindingScreen();
    EXPECT_FALSE(screen->verificationBtn()->isEnabled());
    EXPECT_FALSE(screen->submitBtn()->isEnabled());
    // Each row gives the number, the code and the two expected button states; "1380013800a" has 11
    // characters including a letter and still enables both, so only the length is checked.
    const struct {
        QString phone;
        QString code;
        bool codeButton;
        bool submit;
    } cases[] = {{"1380013800", "", false, false},   {"1380013800", "1", false, false},
                 {"13800138000", "", true, false},   {"13800138000", "1", true, true},
                 {"1380013800a", "1", true, true},   {"138001380000", "1", false, false}};
    for (const auto& c : cases) {
        // The trace names the failing row, e.g. "138001380000/1" for the 12-character case.
        SCOPED_TRACE((c.phone + "/" + c.code).toStdString());
        // Cleared and typed again as a student does.
        TestDriver::backspace(screen->phoneTextField(), int(screen->phoneTextField()->text().size()));
        TestDriver::backspace(screen->verificationTextField(), int(screen->verificationTextField()->text().size()));
        TestDriver::type(screen->phoneTextField(), c.phone);
        if (!c.code.isEmpty())
            TestDriver::type(screen->verificationTextField(), c.code);
        // Submit needs both conditions: "13800138000" with code "1" enables it, while the same
        // number with no code leaves it disabled.
        EXPECT_EQ(screen->verificationBtn()->isEnabled(), c.codeButton);
        EXPECT_EQ(screen->submitBtn()->isEnabled(), c.submit);
    }
}

// When the count ends, the code button is enabled whatever the number holds,
// until the number is edited again.
TEST_F(PhoneVerificationTest, CountdownEndEnablesTheButtonUntilTheNextEdit)
{
    // The second student is used so the number 13900139002 is free and the code request succeeds
    // without a card.
    SetUpFor(kSecondStudent, kSecondPassword);
    PhoneVerificationViewController* screen = pushBindingScreen();
    TestDriver::type(screen->phoneTextField(), QStringLiteral("13900139002"));
    requestCode(screen);
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("验证码已发送")});
    // True while the button shows the countdown instead of its normal title.
    EXPECT_TRUE(screen->verificationBtnIsSecond());
    // Time is now 2 seconds after the request, the starting point of the timeline below.
    advance(2);
    // Leaves 10 digits; the button must stay disabled both for the countdown and for the length.
    TestDriver::backspace(screen->phoneTextField());
    EXPECT_FALSE(screen->verificationBtn()->isEnabled());
    const struct {
        double at;
        QString title;
        bool enabled;
    } timeline[] = {{2, "58秒", false}, {59, "1秒", false}, {60, "获取验证码", true}};
    double now = 2;
    for (const auto& t : timeline) {
        // Advances by the gap from the previous row, e.g. 59 - 2 = 57 seconds for the second row.
        advance(t.at - now);
        now = t.at;
        EXPECT_EQ(screen->verificationBtn()->currentTitle(), t.title) << t.at;
        EXPECT_EQ(screen->verificationBtn()->isEnabled(), t.enabled) << t.at;
    }
    EXPECT_FALSE(screen->verificationBtnIsSecond());
    // Confirms the number really is still 10 characters, so the enabled button came from the
    // countdown ending and not from the length.
    EXPECT_EQ(screen->phoneTextField()->text().size(), 10);
    // Any edit re-applies the length rule: 9 digits disables the button again.
    TestDriver::backspace(screen->phoneTextField());
    EXPECT_FALSE(screen->verificationBtn()->isEnabled());
}

// A number another student holds: the card asks, and the countdown starts
// with it. Its first answer sends "ConfirmBind" while the count runs, and a
// code arrives; binding then moves the number.
TEST_F(PhoneVerificationTest, ConfirmationCardAndCountdownStartTogether)
{
    SetUpFor(kSecondStudent, kSecondPassword);
    PhoneVerificationViewController* screen = pushBindingScreen();
    // This number is already held by another student on the servers, so the request answers with a
    // card instead of a code.
    TestDriver::type(screen->phoneTextField(), QStringLiteral("13800138000"));
    requestCode(screen);
    ASSERT_NE(card(), nullptr);
    EXPECT_TRUE(toastTexts().isEmpty());
    // No code has been recorded yet; the first request only produced the question.
    EXPECT_TRUE(m_servers.smsCode(kSecondStudent, kBindSendCode).isEmpty());
    const QString question = QStringLiteral("手机号13800138000已绑定张晓明同学账号，你是否之前绑定该账号？");
    EXPECT_EQ(card()->titleLabel()->text(), question);
    const QColor highlight = GVGlobalConfig::colorWithHexString(QStringLiteral("#ff992c"));
    // Two highlighted ranges, the holder's name first and then the number; only the name's colour
    // is compared with the highlight.
    const auto ranges = card()->titleLabel()->coloredRanges();
    ASSERT_EQ(ranges.size(), 2);
    EXPECT_EQ(question.mid(ranges[0].start, ranges[0].length), QStringLiteral("张晓明"));
    EXPECT_EQ(question.mid(ranges[1].start, ranges[1].length), QStringLiteral("13800138000"));
    EXPECT_EQ(ranges[0].color, highlight);
    // The countdown already runs from the first request, before the card is answered.
    EXPECT_FALSE(screen->verificationBtn()->isEnabled());
    advance(1);
    EXPECT_EQ(screen->verificationBtn()->currentTitle(), "59秒");

    // The card's action button is the first answer, which sends the confirming request.
    ASSERT_TRUE(TestDriver::tap(card()->actionButton()));
    // Two send-code requests in total: the original one and the ConfirmBind one.
    ASSERT_TRUE(waitForReply(kBindSendCode, 2, screen));
    TestDriver::processEvents();
    EXPECT_EQ(card(), nullptr);
    const auto sent = requestsTo(kBindSendCode);
    EXPECT_EQ(sent[1].query.queryItemValue("BindType"), "ConfirmBind");
    EXPECT_EQ(sent[1].query.queryItemValue("BindTelephone"), "13800138000");
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("验证码已发送")});
    EXPECT_FALSE(m_servers.smsCode(kSecondStudent, kBindSendCode).isEmpty());
    // One countdown, started again by the second code.
    advance(1);
    // After the second code the count starts over: one second later it reads "59秒" again instead
    // of continuing from the first count.
    EXPECT_EQ(screen->verificationBtn()->currentTitle(), "59秒");
    // 60 seconds after the restart, the count has ended and the button is enabled.
    advance(59);
    EXPECT_TRUE(screen->verificationBtn()->isEnabled());

    submitCode(screen, kSecondStudent);
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("绑定成功")});
    // Binding pops back to the plain root, leaving a single screen.
    EXPECT_EQ(nav()->viewControllers().size(), 1);
    EXPECT_EQ(boundPhone(), qMakePair(QStringLiteral("true"), QStringLiteral("13800138000")));
}

// The card's second answer only closes it; the first count runs on.
TEST_F(PhoneVerificationTest, SecondAnswerOfTheCardOnlyClosesIt)
{
    SetUpFor(kSecondStudent, kSecondPassword);
    PhoneVerificationViewController* screen = pushBindingScreen();
    TestDriver::type(screen->phoneTextField(), QStringLiteral("13800138000"));
    requestCode(screen);
    ASSERT_NE(card(), nullptr);
    // Five seconds pass before the card is closed, so the count should read 55 afterwards.
    advance(5);
    ASSERT_TRUE(TestDriver::tap(card()->closeBtn()));
    TestDriver::processEvents();
    EXPECT_EQ(card(), nullptr);
    testsupport::processEventsFor(100);
    // Closing sent nothing: only the first send-code request exists.
    EXPECT_EQ(requestsTo(kBindSendCode).size(), 1);
    // 60 minus the 5 seconds already passed; closing the card neither stops nor restarts the
    // count.
    EXPECT_EQ(screen->verificationBtn()->currentTitle(), "55秒");
    EXPECT_EQ(nav()->topViewController(), screen);
}

// Change of number: the bound number proved ("Revoke", no number sent, no
// toast), then the binding step pushed, the new number bound, and the stack
// back at its root with the stand-in holding the new number.
TEST_F(PhoneVerificationTest, ChangeOfNumberRevokesThenBindsAndPopsToTheRoot)
{
    SetUpFor(standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword());
    const QString demo = standin::StandInServers::demoLoginName();
    // Shows a bound number, from which the change of number starts.
    auto* bound = new VerifiedMobileViewController;
    bound->setVerifiedPhoneNumber(QStringLiteral("13800138000"));
    nav()->pushViewController(bound, false);
    TestDriver::processEvents();
    EXPECT_EQ(bound->title(), "手机号码");
    EXPECT_EQ(bound->phoneLabel()->text(), "13800138000");
    // The top label is shown and the bottom one hidden for a bound number.
    EXPECT_TRUE(bound->topLabel()->isVisible());
    EXPECT_FALSE(bound->bottomLabel()->isVisible());

    ASSERT_TRUE(TestDriver::tapText(QStringLiteral("更换手机号码")));
    auto* first = qobject_cast<PhoneVerificationViewController*>(nav()->topViewController());
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->title(), "更换手机号码");
    EXPECT_EQ(first->titleLabel()->text(), "为了保证你的帐号安全，更换手机前请先进行安全验证");
    // In revoke mode the screen proves the bound number instead of binding a new one.
    EXPECT_TRUE(first->isForRevoke());
    EXPECT_EQ(first->navigationItem()->rightBarButtonItem(), nullptr);
    // Typing does not change the number: the field keeps the bound number, as the next line
    // checks.
    TestDriver::type(first->phoneTextField(), "9");
    EXPECT_EQ(first->phoneTextField()->text(), "13800138000");

    requestCode(first);
    auto sent = requestsTo(kBindSendCode);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].query.queryItemValue("BindType"), "Revoke");
    // The revoke request carries the type only; the server already knows the bound number.
    EXPECT_FALSE(sent[0].query.hasQueryItem("BindTelephone"));
    submitCode(first, demo);
    const auto checks = requestsTo(kBindCheckCode);
    ASSERT_EQ(checks.size(), 1);
    EXPECT_EQ(checks[0].query.queryItemValue("BindType"), "Revoke");
    // A successful revoke check shows no toast and pushes the binding step instead.
    EXPECT_TRUE(toastTexts().isEmpty());

    auto* second = qobject_cast<PhoneVerificationViewController*>(nav()->topViewController());
    ASSERT_NE(second, nullptr);
    ASSERT_NE(second, first);
    // Four screens: the root, the bound-number screen, the revoke step and the new binding step.
    EXPECT_EQ(nav()->viewControllers().size(), 4);
    EXPECT_EQ(second->title(), "绑定手机号码");
    EXPECT_EQ(second->titleLabel()->text(), "请输入您要绑定的手机号码");
    EXPECT_FALSE(second->isForRevoke());
    EXPECT_TRUE(second->phoneTextField()->text().isEmpty());
    TestDriver::type(second->phoneTextField(), QStringLiteral("13700137000"));
    requestCode(second);
    sent = requestsTo(kBindSendCode);
    EXPECT_EQ(sent.last().query.queryItemValue("BindType"), "Bind");
    EXPECT_EQ(sent.last().query.queryItemValue("BindTelephone"), "13700137000");
    submitCode(second, demo);
    EXPECT_EQ(requestsTo(kBindCheckCode).last().query.queryItemValue("BindType"), "Bind");
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("绑定成功")});
    // The final bind pops all the way back, past both steps and the bound-number screen.
    EXPECT_EQ(nav()->viewControllers().size(), 1);
    EXPECT_EQ(boundPhone(), qMakePair(QStringLiteral("true"), QStringLiteral("13700137000")));
}

// Refused and failed checks keep the screen as it was; submitting hides the
// error line, which nothing shows.
TEST_F(PhoneVerificationTest, FailedCodeChecksKeepTheScreen)
{
    SetUpFor(kSecondStudent, kSecondPassword);
    // Prefilled, so the code button can be tapped at once without typing.
    PhoneVerificationViewController* screen = pushBindingScreen(QStringLiteral("13900139002"));
    requestCode(screen);
    advance(2);
    // Made visible by hand so the test can see the submit tap hide it.
    screen->showErrerTipsWithText(QStringLiteral("x"));   // nothing in the app shows it
    EXPECT_TRUE(screen->errerTipsLabel()->isVisible());

    // A 502 status is scripted for the next check reply only; the following check reaches the
    // servers as usual.
    standin::ScriptedReply broken;
    broken.kind = standin::ScriptedReply::Kind::HttpStatus;
    broken.code = 502;
    m_servers.scriptNextReplies(kBindCheckCode, {broken});
    // "1" is not the sent code, so the second check is refused.
    TestDriver::type(screen->verificationTextField(), QStringLiteral("1"));
    TestDriver::tap(screen->submitBtn());
    ASSERT_TRUE(waitForReply(kBindCheckCode, 1, screen));
    TestDriver::processEvents();
    // Submitting hid the error line, whatever the reply was.
    EXPECT_FALSE(screen->errerTipsLabel()->isVisible());
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("当前网络不可用，请检查您的网络设置")});
    // The network toast must end first, or it would take the next tap.
    advance(2);
    TestDriver::tap(screen->submitBtn());
    ASSERT_TRUE(waitForReply(kBindCheckCode, 2, screen));
    TestDriver::processEvents();
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("验证码错误")});
    EXPECT_EQ(nav()->topViewController(), screen);
    // A refused check keeps the typed code and the screen on top, and the server still reports no
    // binding.
    EXPECT_EQ(screen->verificationTextField()->text(), "1");
    EXPECT_EQ(boundPhone().first, "false");
}
