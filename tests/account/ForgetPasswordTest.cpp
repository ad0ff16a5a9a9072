#include "tests/account/AccountFixture.h"

#include "account/ForgetPasswordAcountViewController.h"
#include "account/ForgetPasswordViewController.h"
#include "account/NewLoginViewController.h"
#include "platform/ui/controls/CountdownButton.h"
#include "platform/ui/controls/Label.h"
#include "platform/ui/controls/TextField.h"
#include "platform/ui/kernel/OpenUrl.h"
#include "platform/ui/overlays/AlertView.h"
#include "platform/ui/testing/TestDriver.h"

#include <QAccessible>
#include <QJsonDocument>
#include <QJsonObject>

using platform::TestDriver;

namespace {

standin::ScriptedReply campusReply(bool success, const QString& msg, const QJsonValue& returnObj)
{
    standin::ScriptedReply reply;
    reply.kind = standin::ScriptedReply::Kind::RawBody;
    reply.body = QJsonDocument(QJsonObject{{"Success", success}, {"Msg", msg}, {"ReturnObj", returnObj}, {"Code", 0}})
                     .toJson(QJsonDocument::Compact);
    return reply;
}

standin::ScriptedReply httpError()
{
    standin::ScriptedReply reply;
    reply.kind = standin::ScriptedReply::Kind::HttpStatus;
    reply.code = 500;
    return reply;
}

} // namespace

class ForgetPasswordTest : public AccountTest {
protected:
    // The login screen, then step 1 through its "忘记密码".
    ForgetPasswordAcountViewController* openStep1()
    {
        m_login = new NewLoginViewController;
        showRoot(m_login);
        if (!TestDriver::tapText(QStringLiteral("忘记密码")))
            return nullptr;
        TestDriver::waitUntil([&] { return nav()->viewControllers().size() == 2; });
        return qobject_cast<ForgetPasswordAcountViewController*>(nav()->topViewController());
    }

    // Step 1 typed and sent as a student does; the answer decides what follows.
    void checkAccount(ForgetPasswordAcountViewController* step1, const QString& account)
    {
        const int before = int(requestsTo(kForgetCheckAcount).size());
        TestDriver::type(step1->usernameTextField(), account);
        TestDriver::tap(step1->actionButton());
        waitForReply(kForgetCheckAcount, before + 1, step1);
    }

    ForgetPasswordViewController* openStep2(const QString& account)
    {
        ForgetPasswordAcountViewController* step1 = openStep1();
        if (!step1)
            return nullptr;
        checkAccount(step1, account);
        TestDriver::waitUntil([&] { return nav()->viewControllers().size() == 3; });
        return qobject_cast<ForgetPasswordViewController*>(nav()->topViewController());
    }

    QPointer<NewLoginViewController> m_login;
};

// "验证通过" opens step 2 with the bound number read-only; the code button
// is enabled at once for an 11-character number, the reset button only once
// code and password are typed.
TEST_F(ForgetPasswordTest, AccountCheckOpensStep2WithTheBoundPhoneReadOnly)
{
    ForgetPasswordAcountViewController* step1 = openStep1();
    ASSERT_NE(step1, nullptr);
    EXPECT_FALSE(nav()->isNavigationBarHidden());
    EXPECT_EQ(step1->title(), "忘记密码");
    EXPECT_FALSE(step1->actionButton()->isEnabled());
    TestDriver::type(step1->usernameTextField(), standin::StandInServers::demoLoginName());
    EXPECT_TRUE(step1->actionButton()->isEnabled());
    TestDriver::tap(step1->actionButton());
    ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->viewControllers().size() == 3; }));

    auto* step2 = qobject_cast<ForgetPasswordViewController*>(nav()->topViewController());
    ASSERT_NE(step2, nullptr);
    EXPECT_EQ(step2->delegate(), m_login.data());
    EXPECT_EQ(step2->username(), standin::StandInServers::demoLoginName());
    EXPECT_EQ(step2->phoneTextField()->text(), "13800138000");
    EXPECT_TRUE(step2->verificationBtn()->isEnabled());
    EXPECT_FALSE(step2->actionButton()->isEnabled());
    // Read-only: a click and keys leave the number as it is.
    TestDriver::type(step2->phoneTextField(), "9");
    EXPECT_EQ(step2->phoneTextField()->text(), "13800138000");

    TestDriver::type(step2->codeTextField(), "1");
    EXPECT_FALSE(step2->actionButton()->isEnabled());
    TestDriver::type(step2->passwordTextField(), "x");
    EXPECT_TRUE(step2->actionButton()->isEnabled());
    TestDriver::backspace(step2->codeTextField());
    EXPECT_FALSE(step2->actionButton()->isEnabled());

    // Back to step 1: the account stays as typed.
    nav()->popViewControllerAnimated(false);
    TestDriver::processEvents();
    EXPECT_EQ(step1->usernameTextField()->text(), standin::StandInServers::demoLoginName());
}

// Only a number of exactly 11 characters lets the student ask for a code.
TEST_F(ForgetPasswordTest, CodeButtonNeedsAnElevenCharacterNumber)
{
    const struct {
        QJsonValue number;
        QString shown;
        bool enabled;
    } cases[] = {{"1380013800", "1380013800", false},
                 {"13800138000", "13800138000", true},
                 {"138001380000", "138001380000", false},
                 {QJsonValue::Null, "", false}};
    ForgetPasswordAcountViewController* step1 = openStep1();
    ASSERT_NE(step1, nullptr);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.shown.toStdString());
        m_servers.scriptNextReplies(kForgetCheckAcount, {campusReply(true, QStringLiteral("验证通过"), c.number)});
        checkAccount(step1, QStringLiteral("2"));
        ASSERT_TRUE(TestDriver::waitUntil([&] { return nav()->viewControllers().size() == 3; }));
        auto* step2 = qobject_cast<ForgetPasswordViewController*>(nav()->topViewController());
        ASSERT_NE(step2, nullptr);
        EXPECT_EQ(step2->phoneTextField()->text(), c.shown);
        EXPECT_EQ(step2->verificationBtn()->isEnabled(), c.enabled);
        nav()->popViewControllerAnimated(false);
        TestDriver::processEvents();
    }
}

// No phone bound: the alert names the customer service's number; "取消"
// only closes it, "联系客服" hands exactly that number to the dialer, and a
// number with other characters reaches nothing.
TEST_F(ForgetPasswordTest, WithoutBoundPhoneTheAlertOffersToCallCustomerService)
{
    QStringList opened;
    platform::OpenUrl::setURLHandler([&](const QUrl& url) {
        opened << url.toString();
        return true;
    });
    const struct {
        QString number;
        QString dialled;
    } cases[] = {{"", "tel:0571-88888888"},   // the stand-in's own answer
                 {"+86 571 8888 8888", "tel:+86 571 8888 8888"},
                 {"0571-8888;reboot", ""},
                 {"javascript:alert(1)", ""}};
    ForgetPasswordAcountViewController* step1 = openStep1();
    ASSERT_NE(step1, nullptr);
    TestDriver::type(step1->usernameTextField(), kSecondStudent);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number.toStdString());
        const QString number = c.number.isEmpty() ? QStringLiteral("0571-88888888") : c.number;
        const QString title =
            QStringLiteral("抱歉，该账号还未绑定手机号，无法找回，你可以联系客服人员找回密码。\n电话：%1").arg(number);

        // Cancelled first: nothing is called.
        for (const QString& button : {QStringLiteral("取消"), QStringLiteral("联系客服")}) {
            if (!c.number.isEmpty())
                m_servers.scriptNextReplies(kForgetCheckAcount,
                                            {campusReply(true, QStringLiteral("未绑定手机号"), c.number)});
            const int before = int(requestsTo(kForgetCheckAcount).size());
            TestDriver::tap(step1->actionButton());
            ASSERT_TRUE(waitForReply(kForgetCheckAcount, before + 1, step1));
            platform::AlertView* alert = shownAlert();
            ASSERT_NE(alert, nullptr);
            EXPECT_NE(TestDriver::findByText(title, alert), nullptr);
            ASSERT_TRUE(TestDriver::tapText(button, alert));
            TestDriver::processEvents();
            EXPECT_EQ(shownAlert(), nullptr);
            if (button == QStringLiteral("取消")) {
                EXPECT_TRUE(opened.isEmpty());
            }
        }
        EXPECT_EQ(opened, c.dialled.isEmpty() ? QStringList() : QStringList{c.dialled});
        EXPECT_EQ(nav()->viewControllers().size(), 2);
        opened.clear();
    }
    platform::OpenUrl::setURLHandler({});
}

// The other answers of the account check: the server's refusal as a toast,
// an answer it does not know about silently, a transport error as the
// network toast; the student stays on step 1 every time.
TEST_F(ForgetPasswordTest, OtherAccountCheckAnswersKeepTheStudentOnStep1)
{
    const struct {
        const char* name;
        standin::ScriptedReply reply;
        QStringList toasts;
    } cases[] = {
        {"refused", campusReply(false, QStringLiteral("账号不存在"), QJsonValue::Null), {QStringLiteral("账号不存在")}},
        {"unknown answer", campusReply(true, QStringLiteral("其他"), QStringLiteral("13800138000")), {}},
        {"transport", httpError(), {QStringLiteral("当前网络不可用，请检查您的网络设置")}},
    };
    ForgetPasswordAcountViewController* step1 = openStep1();
    ASSERT_NE(step1, nullptr);
    TestDriver::type(step1->usernameTextField(), QStringLiteral("20269999"));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        m_servers.scriptNextReplies(kForgetCheckAcount, {c.reply});
        const int before = int(requestsTo(kForgetCheckAcount).size());
        TestDriver::tap(step1->actionButton());
        ASSERT_TRUE(waitForReply(kForgetCheckAcount, before + 1, step1));
        TestDriver::processEvents();
        EXPECT_EQ(toastTexts(), c.toasts);
        EXPECT_EQ(shownAlert(), nullptr);
        EXPECT_EQ(nav()->viewControllers().size(), 2);
        advance(2);   // the toast goes
    }
}

// The code request names the account step 1 checked (here the identity-card
// number), not the phone text; the countdown shows "获取验证码" for the first
// second, then 59 down to 1 seconds, and gives button and phone field back
// after 60 seconds.
TEST_F(ForgetPasswordTest, CodeRequestSendsTheStep1AccountAndCountsDown)
{
    const QString idCard = QStringLiteral("330106200801011234");
    ForgetPasswordViewController* step2 = openStep2(idCard);
    ASSERT_NE(step2, nullptr);
    platform::CountdownButton* button = step2->verificationBtn();
    ASSERT_TRUE(TestDriver::tap(button));
    ASSERT_TRUE(waitForReply(kForgetSendCode, 1, step2));
    const auto sent = requestsTo(kForgetSendCode);
    ASSERT_EQ(sent.size(), 1);
    EXPECT_EQ(sent[0].query.queryItemValue("Acount", QUrl::FullyDecoded), idCard);
    EXPECT_FALSE(sent[0].query.hasQueryItem("BindTelephone"));
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("验证码已发送至138****8000")});
    EXPECT_FALSE(m_servers.smsCode(standin::StandInServers::demoLoginName(), kForgetSendCode).isEmpty());

    const struct {
        double at;   // seconds after the tap
        QString title;
        bool enabled;
    } timeline[] = {{0.0, "获取验证码", false}, {0.9, "获取验证码", false}, {1.0, "59秒", false},
                    {2.0, "58秒", false},     {58.0, "2秒", false},      {59.0, "1秒", false},
                    {59.9, "1秒", false},     {60.0, "获取验证码", true}};
    double now = 0;
    for (const auto& t : timeline) {
        SCOPED_TRACE(t.at);
        advance(t.at - now);
        now = t.at;
        EXPECT_EQ(button->currentTitle(), t.title);
        // A screen reader reads what the button shows.
        EXPECT_EQ(QAccessible::queryAccessibleInterface(button)->text(QAccessible::Name), t.title);
        EXPECT_EQ(button->isEnabled(), t.enabled);
        // The number is locked while the count runs.
        EXPECT_EQ(step2->phoneTextField()->isUserInteractionEnabled(), t.enabled);
    }
    // Once free, the number can be edited, and the 11-character rule applies again.
    TestDriver::backspace(step2->phoneTextField());
    EXPECT_EQ(step2->phoneTextField()->text(), "1380013800");
    EXPECT_FALSE(button->isEnabled());
}

// The countdown starts with the tap and runs although the request failed.
TEST_F(ForgetPasswordTest, CountdownRunsAlthoughTheCodeRequestFailed)
{
    ForgetPasswordViewController* step2 = openStep2(standin::StandInServers::demoLoginName());
    ASSERT_NE(step2, nullptr);
    m_servers.scriptNextReplies(kForgetSendCode, {httpError()});
    ASSERT_TRUE(TestDriver::tap(step2->verificationBtn()));
    ASSERT_TRUE(waitForReply(kForgetSendCode, 1, step2));
    TestDriver::processEvents();
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("当前网络不可用，请检查您的网络设置")});
    advance(1);
    EXPECT_EQ(step2->verificationBtn()->currentTitle(), "59秒");
    EXPECT_FALSE(step2->verificationBtn()->isEnabled());
}

// A refused reset leaves the student on step 2 with every field as typed.
TEST_F(ForgetPasswordTest, WrongCodeKeepsStep2AsTyped)
{
    ForgetPasswordViewController* step2 = openStep2(standin::StandInServers::demoLoginName());
    ASSERT_NE(step2, nullptr);
    TestDriver::tap(step2->verificationBtn());
    ASSERT_TRUE(waitForReply(kForgetSendCode, 1, step2));
    const QString code = m_servers.smsCode(standin::StandInServers::demoLoginName(), kForgetSendCode);
    const QString wrong = code == QLatin1String("000000") ? QStringLiteral("000001") : QStringLiteral("000000");
    advance(2);   // the toast, which takes the clicks while it shows, goes
    TestDriver::type(step2->codeTextField(), wrong);
    TestDriver::type(step2->passwordTextField(), QStringLiteral("newpass1"));
    TestDriver::tap(step2->actionButton());
    ASSERT_TRUE(waitForReply(kForgetCheckCode, 1, step2));
    TestDriver::processEvents();
    EXPECT_EQ(toastTexts(), QStringList{QStringLiteral("验证码错误")});
    EXPECT_EQ(nav()->topViewController(), step2);
    EXPECT_EQ(step2->codeTextField()->text(), wrong);
    EXPECT_EQ(step2->passwordTextField()->text(), "newpass1");
    EXPECT_TRUE(serverAcceptsLogin(standin::StandInServers::demoLoginName(), standin::StandInServers::demoPassword()));
}

// The eye shows and hides the new password, its picture following.
TEST_F(ForgetPasswordTest, EyeShowsAndHidesTheNewPassword)
{
    ForgetPasswordViewController* step2 = openStep2(standin::StandInServers::demoLoginName());
    ASSERT_NE(step2, nullptr);
    TestDriver::type(step2->passwordTextField(), QStringLiteral("secret"));
    EXPECT_TRUE(step2->passwordTextField()->isSecureTextEntry());
    TestDriver::tap(step2->eyeBtn());
    EXPECT_FALSE(step2->passwordTextField()->isSecureTextEntry());
    EXPECT_FALSE(step2->passwordTextField()->hasFocus());
    EXPECT_EQ(step2->eyeBtn()->backgroundImage().pixmap().toImage(),
              platform::Image::named(QStringLiteral("login_pwd_show")).pixmap().toImage());
    TestDriver::tap(step2->eyeBtn());
    EXPECT_TRUE(step2->passwordTextField()->isSecureTextEntry());
    EXPECT_EQ(step2->passwordTextField()->text(), "secret");
}

// The card nothing shows: "前往登录" closes it and goes back one screen;
// its close button only closes it.
TEST_F(ForgetPasswordTest, CardGoesBackOneScreenOrOnlyCloses)
{
    ForgetPasswordViewController* step2 = openStep2(standin::StandInServers::demoLoginName());
    ASSERT_NE(step2, nullptr);
    for (const bool toLogin : {false, true}) {
        SCOPED_TRACE(toLogin);
        step2->alertViewWithText(QStringLiteral("密码已重置"));
        TestDriver::processEvents();
        auto* card = TestDriver::find<ForgetPasswordVCAlertView>();
        ASSERT_NE(card, nullptr);
        EXPECT_EQ(card->width(), step2->view()->width() - 40);
        EXPECT_EQ(card->height(), 200);
        EXPECT_EQ(card->titleLabel()->text(), "密码已重置");
        TestDriver::tap(toLogin ? static_cast<QWidget*>(card->actionButton()) : card->closeBtn());
        TestDriver::processEvents();
        EXPECT_EQ(TestDriver::find<ForgetPasswordVCAlertView>(), nullptr);
        EXPECT_EQ(nav()->viewControllers().size(), toLogin ? 2 : 3);
    }
}
